#pragma once

#include <memory>
#include <string>

#include "support/Loopback.h"

namespace sifterly::test {

// Python's http.server serving the files of a folder on 127.0.0.1 (a free
// port), started by the constructor and stopped when the object goes. It
// answers HTTP/1.0 with Content-Type and Content-Length, 404 for a missing
// file and 301 to "dir/" for a folder asked without its slash.
class PythonHttpServer {
 public:
  explicit PythonHttpServer(const std::string& folder);
  ~PythonHttpServer();

  int port() const { return port_; }
  // "http://127.0.0.1:PORT" followed by path.
  std::string url(const std::string& path = "/") const;

 private:
  int port_ = 0;
  std::unique_ptr<ChildProcess> process_;
};

}  // namespace sifterly::test

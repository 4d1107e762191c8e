/*
 * Starts python3's http.server as a child process that serves a folder on a loopback port, and
 * builds URLs for it. The constructor tries up to five ports, because a port found free may be
 * taken before the child binds it, and throws when none comes up.
 */
#include "support/PythonHttpServer.h"

#include <stdexcept>

namespace sifterly::test {

PythonHttpServer::PythonHttpServer(const std::string& folder) {
  // The port may be taken between choosing and binding it: try a few.
  for (int attempt = 0; attempt < 5; ++attempt) {
    port_ = freeLoopbackPort();
    process_ = std::make_unique<ChildProcess>(
        std::vector<std::string>{"python3", "-m", "http.server", std::to_string(port_), "--bind",
                                 "127.0.0.1", "--directory", folder});
    if (waitForLoopbackPort(port_, 20000, process_->pid())) return;
    process_.reset();
  }
  throw std::runtime_error("python3 -m http.server did not start");
}

PythonHttpServer::~PythonHttpServer() = default;

std::string PythonHttpServer::url(const std::string& path) const {
  return "http://127.0.0.1:" + std::to_string(port_) + path;
}

}  // namespace sifterly::test

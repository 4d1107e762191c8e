#pragma once

#include <memory>
#include <string>

#include "support/Loopback.h"
#include "support/TempDir.h"

namespace sifterly::test {

// The tinyproxy HTTP proxy (Debian package "tinyproxy") on 127.0.0.1 (a free
// port), with its own configuration and log in a TempDir, started by the
// constructor and stopped when the object goes. It accepts clients from
// 127.0.0.1 only and forwards to any host, so a test points it at a server of
// its own on this machine.
class TinyProxy {
 public:
  TinyProxy();
  ~TinyProxy();

  int port() const { return port_; }
  // The proxy's log so far (each forwarded request is noted there).
  std::string log() const;
  static bool available();  // the program is installed

 private:
  TempDir dir_;
  int port_ = 0;
  std::unique_ptr<ChildProcess> process_;
};

}  // namespace sifterly::test

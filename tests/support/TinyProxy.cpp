/*
 * Runs tinyproxy as a child process, with a configuration written into its own TempDir, and reads
 * its log back. Each of up to five attempts picks a port, rewrites the configuration for that port
 * and starts the child. The constructor returns once the port accepts connections and throws after
 * five failures.
 */
#include "support/TinyProxy.h"

#include <unistd.h>

#include <fstream>
#include <sstream>
#include <stdexcept>

namespace sifterly::test {

bool TinyProxy::available() {
  // Only these two fixed locations are checked.
  return ::access("/usr/bin/tinyproxy", X_OK) == 0 || ::access("/usr/sbin/tinyproxy", X_OK) == 0;
}

TinyProxy::TinyProxy() {
  for (int attempt = 0; attempt < 5; ++attempt) {
    port_ = freeLoopbackPort();
    // The file is truncated on each attempt, so it always names the port being tried.
    dir_.write("tinyproxy.conf", "Port " + std::to_string(port_) +
                                     "\n"
                                     "Listen 127.0.0.1\n"
                                     "Timeout 30\n"
                                     "MaxClients 20\n"
                                     "Allow 127.0.0.1\n"
                                     "LogLevel Info\n"
                                     "LogFile \"" +
                                     dir_.file("tinyproxy.log") + "\"\n");
    // -d keeps it in the foreground, as our child, so it can be stopped.
    process_ = std::make_unique<ChildProcess>(
        std::vector<std::string>{"tinyproxy", "-d", "-c", dir_.file("tinyproxy.conf")},
        dir_.file("tinyproxy.out"));
    if (waitForLoopbackPort(port_, 20000, process_->pid())) return;
    process_.reset();
  }
  throw std::runtime_error("tinyproxy did not start");
}

TinyProxy::~TinyProxy() {
  // The child is dropped in the destructor body, before dir_, which holds its configuration and
  // log, is removed.
  process_.reset();
}

std::string TinyProxy::log() const {
  // A log that has not been written yet gives an empty string.
  std::ifstream in(dir_.file("tinyproxy.log"));
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

}  // namespace sifterly::test

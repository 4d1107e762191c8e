#pragma once

#include <string>
#include <vector>

namespace sifterly::test {

// Helpers for servers that tests start on this machine. Nothing here ever
// reaches beyond 127.0.0.1.

// A TCP port on 127.0.0.1 that was free a moment ago. Another process may
// take it before it is used, so starters retry with a new one on failure.
int freeLoopbackPort();
// True once something accepts connections on 127.0.0.1:port, false after
// timeoutMs or as soon as the process pid (when not 0) has ended.
bool waitForLoopbackPort(int port, int timeoutMs, int pid = 0);

// A child process started from an argument list, with its standard output
// and error appended to logPath (or discarded when empty). Stopped with
// SIGTERM (then SIGKILL) when the object goes.
class ChildProcess {
 public:
  ChildProcess(const std::vector<std::string>& argv, const std::string& logPath = "");
  ~ChildProcess();
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  int pid() const { return pid_; }
  bool running();
  // Waits for the process to end by itself; its exit status (128 + signal
  // when killed), or -1 after timeoutMs (the process is then stopped).
  int wait(int timeoutMs);
  // Stops the process and waits for it; safe to call more than once.
  void stop();

 private:
  int pid_ = 0;
};

}  // namespace sifterly::test

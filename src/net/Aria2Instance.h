#pragma once

#include <memory>
#include <string>

class QProcess;

namespace sifterly {

// An aria2 of the program's own: `aria2c --enable-rpc` on a free loopback
// port with a random secret, started when no aria2 answers at the
// configured address, kept for the session and ended with it. aria2 is also
// told to end with this process (--stop-with-process), so that a crash
// leaves no aria2 behind.
class Aria2Instance {
 public:
  Aria2Instance();
  // Ends aria2 (asked over RPC, then terminated when it lingers).
  ~Aria2Instance();
  Aria2Instance(const Aria2Instance&) = delete;
  Aria2Instance& operator=(const Aria2Instance&) = delete;

  // Starts aria2c (program, "aria2c" from $PATH by default) and waits until
  // it answers over RPC. Throws Exception when it cannot be started or does
  // not answer within timeoutMs.
  void Start(const std::string& program = "aria2c", int timeoutMs = 10000);
  bool Running() const;
  void Stop();

  const std::string& Address() const { return address_; }
  const std::string& Secret() const { return secret_; }
  long long Pid() const;

 private:
  std::unique_ptr<QProcess> process_;
  std::string address_;
  std::string secret_;
};

}  // namespace sifterly

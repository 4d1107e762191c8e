#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

class QSocketNotifier;

namespace sifterly {

// Resolves a host name to IPv4 addresses in dotted form, in the order found.
// Returns 0, or a lookup error code (11001 "Host not found", ...). It runs on
// a worker thread, so it must not touch anything but its arguments.
using HostResolver = std::function<int(const std::string& host, std::vector<std::string>& out)>;

// Replaces the resolver used by every later lookup and returns the one in
// place (empty for the system's). An empty resolver restores the system's.
// Tests install one that fails, waits or answers at once, so that no test
// depends on a real name service.
HostResolver setHostResolver(HostResolver resolver);
// Resolves on the calling thread (blocking) with the current resolver.
int resolveHost(const std::string& host, std::vector<std::string>& out);
// The system's resolver (getaddrinfo, IPv4).
int systemResolveHost(const std::string& host, std::vector<std::string>& out);
// Worker threads that have not finished yet, cancelled ones included.
int runningHostLookups();

// One asynchronous host name lookup. The name is resolved on a worker thread
// that owns nothing but its own copies and one end of a socket pair; the
// result comes back through that pair and is delivered from the event loop
// of the thread that started the lookup. cancel() (or destruction) closes our
// end, so a cancelled lookup never completes: the worker's late answer goes
// nowhere and it ends by itself.
class HostLookup {
 public:
  using Done = std::function<void(int error, const std::vector<std::string>& addresses)>;

  HostLookup();
  ~HostLookup();
  HostLookup(const HostLookup&) = delete;
  HostLookup& operator=(const HostLookup&) = delete;

  // Starts resolving host; done runs later from the event loop (never inside
  // this call). Returns 0, or the error code when no worker could start.
  int start(const std::string& host, Done done);
  void cancel();
  bool running() const { return fd_ >= 0; }

 private:
  void readAnswer();

  int fd_ = -1;
  std::unique_ptr<QSocketNotifier> notifier_;
  std::string answer_;
  Done done_;
};

}  // namespace sifterly

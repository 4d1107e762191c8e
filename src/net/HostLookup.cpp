/*
 * Resolves host names to IPv4 text, either blocking on the caller's thread or on a detached worker
 * thread. For an asynchronous lookup, start() creates a socket pair and gives one end, with copies
 * of the host and resolver, to the worker. It watches the other end with a QSocketNotifier. The
 * worker writes its result as newline-separated text and closes its end. readAnswer() gathers
 * bytes until end of stream, decodes them, releases its own end, then calls done.
 */
#include "net/HostLookup.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QSocketNotifier>
#include <atomic>
#include <cerrno>
#include <thread>

#include "net/EventGuard.h"
#include "net/SocketErrors.h"

namespace sifterly {

namespace {

// The hook is read on the owning thread when a lookup starts; each worker gets
// its own copy, so replacing it never races with a running worker.
HostResolver& currentResolver() {
  static HostResolver resolver;
  return resolver;
}

// Raised in start() before the thread launches and lowered by the worker as its last step, so
// cancelled workers still count.
std::atomic<int> workers{0};

// The answer travels as text: the error code, then one address per line.
std::string encodeAnswer(int error, const std::vector<std::string>& addresses) {
  std::string s = std::to_string(error) + "\n";
  for (const std::string& a : addresses)
    s += a + "\n";
  return s;
}

void decodeAnswer(const std::string& text, int& error, std::vector<std::string>& addresses) {
  error = WSANO_RECOVERY;
  addresses.clear();
  std::size_t pos = 0;
  bool first = true;
  while (pos < text.size()) {
    std::size_t end = text.find('\n', pos);
    if (end == std::string::npos) break;
    std::string line = text.substr(pos, end - pos);
    pos = end + 1;
    if (first) {
      error = std::atoi(line.c_str());
      first = false;
    } else if (!line.empty()) {
      addresses.push_back(line);
    }
  }
  if (first) error = WSANO_RECOVERY;  // the worker died before answering
}

void worker(int fd, std::string host, HostResolver resolver) {
  std::vector<std::string> addresses;
  int error;
  try {
    error = resolver ? resolver(host, addresses) : systemResolveHost(host, addresses);
  } catch (...) {
    error = WSANO_RECOVERY;
  }
  // Success with no address becomes a no-data error, as in resolveHost.
  if (error == 0 && addresses.empty()) error = WSANO_DATA;
  std::string answer = encodeAnswer(error, addresses);
  const char* p = answer.data();
  std::size_t left = answer.size();
  while (left > 0) {
    // MSG_NOSIGNAL: when the lookup was cancelled the other end is gone, and
    // the write simply fails.
    ssize_t n = ::send(fd, p, left, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    // Zero or another error means the reader is gone, so the rest of the answer is abandoned.
    if (n <= 0) break;
    p += n;
    left -= static_cast<std::size_t>(n);
  }
  ::close(fd);
  workers.fetch_sub(1);
}

}  // namespace

HostResolver setHostResolver(HostResolver resolver) {
  HostResolver old = std::move(currentResolver());
  currentResolver() = std::move(resolver);
  return old;
}

int resolveHost(const std::string& host, std::vector<std::string>& out) {
  out.clear();
  int error = currentResolver() ? currentResolver()(host, out) : systemResolveHost(host, out);
  if (error == 0 && out.empty()) error = WSANO_DATA;
  return error;
}

int systemResolveHost(const std::string& host, std::vector<std::string>& out) {
  addrinfo hints{};
  hints.ai_family = AF_INET;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* res = nullptr;
  // Only AF_INET is asked for, so each ai_addr is a sockaddr_in. Unlisted getaddrinfo errors count
  // as host not found.
  int rc = ::getaddrinfo(host.c_str(), nullptr, &hints, &res);
  if (rc != 0) {
    switch (rc) {
      case EAI_AGAIN:
        return WSATRY_AGAIN;
      case EAI_FAIL:
        return WSANO_RECOVERY;
#ifdef EAI_NODATA
      case EAI_NODATA:
        return WSANO_DATA;
#endif
      default:
        return WSAHOST_NOT_FOUND;
    }
  }
  for (addrinfo* ai = res; ai; ai = ai->ai_next) {
    char text[INET_ADDRSTRLEN];
    auto* sin = reinterpret_cast<sockaddr_in*>(ai->ai_addr);
    if (::inet_ntop(AF_INET, &sin->sin_addr, text, sizeof text)) out.emplace_back(text);
  }
  ::freeaddrinfo(res);
  // Entries inet_ntop could not format are skipped; if none remain, the lookup reports no data.
  return out.empty() ? WSANO_DATA : 0;
}

int runningHostLookups() {
  return workers.load();
}

HostLookup::HostLookup() = default;

HostLookup::~HostLookup() {
  cancel();
}

int HostLookup::start(const std::string& host, Done done) {
  // A second start() replaces the earlier lookup, whose done is then never called.
  cancel();
  int pair[2];
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0)
    return SocketErrorFromErrno(errno);
  // Counted before the thread exists, so the worker's decrement cannot come first.
  workers.fetch_add(1);
  try {
    std::thread(worker, pair[1], host, currentResolver()).detach();
  } catch (...) {
    workers.fetch_sub(1);
    ::close(pair[0]);
    ::close(pair[1]);
    return WSAENOBUFS;
  }
  fd_ = pair[0];
  answer_.clear();
  done_ = std::move(done);
  notifier_ = std::make_unique<QSocketNotifier>(fd_, QSocketNotifier::Read);
  QObject::connect(notifier_.get(), &QSocketNotifier::activated, notifier_.get(),
                   [this] { runKeepingError([this] { readAnswer(); }); });
  return 0;
}

void HostLookup::cancel() {
  if (fd_ < 0) return;
  // The notifier goes before the descriptor is closed, so it never watches a closed fd.
  notifier_.reset();
  ::close(fd_);
  fd_ = -1;
  done_ = nullptr;
  answer_.clear();
}

void HostLookup::readAnswer() {
  char chunk[512];
  for (;;) {
    ssize_t n = ::recv(fd_, chunk, sizeof chunk, MSG_DONTWAIT);
    if (n > 0) {
      answer_.append(chunk, static_cast<std::size_t>(n));
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    // The worker has not closed yet; the notifier fires again when more arrives.
    if (n < 0 && errno == EAGAIN) return;  // the rest comes later
    break;                                 // the worker has finished
  }
  int error;
  std::vector<std::string> addresses;
  decodeAnswer(answer_, error, addresses);
  // done is moved out before cancel() clears it, so the object is idle and reusable when done
  // runs.
  Done done = std::move(done_);
  cancel();
  // The owner may destroy this object from inside done: nothing after it.
  if (done) done(error, addresses);
}

}  // namespace sifterly

#include "core/platform/DdeServer.h"

#include <fcntl.h>
#include <sys/epoll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "core/base/FileLock.h"
#include "core/base/Text.h"
#include "core/platform/DdeWire.h"

namespace sifterly {

namespace {

constexpr uint64_t kListenerId = 0;
// A client that sends more than this without reading our answers is dropped.
constexpr std::size_t kMaxPendingOutput = 1024 * 1024;

int openSpare() {
  return ::open("/dev/null", O_RDONLY | O_CLOEXEC);
}

}  // namespace

struct DdeServer::Connection {
  uint64_t id = 0;
  int fd = -1;
  dde::FrameReader reader{dde::kMaxClientFrame};
  std::string output;
  bool accepted = false;
  bool closeWhenSent = false;
  bool broken = false;  // sending failed
  std::string topic;
};

DdeServer::DdeServer(std::string service, TopicHandler acceptTopic, RequestHandler answer)
    : service_(std::move(service)),
      acceptTopic_(std::move(acceptTopic)),
      answer_(std::move(answer)) {
  epollFd_ = ::epoll_create1(EPOLL_CLOEXEC);
  spareFd_ = openSpare();
}

DdeServer::~DdeServer() {
  unregisterService();
  if (epollFd_ >= 0) ::close(epollFd_);
  if (spareFd_ >= 0) ::close(spareFd_);
}

bool DdeServer::registerService() {
  if (registered()) return true;
  if (service_.empty() || service_.size() > dde::kMaxName || epollFd_ < 0) return false;
  std::string lockPath = dde::lockPath(service_);
  std::string socketPath = dde::socketPath(service_);
  sockaddr_un address{};
  if (lockPath.empty() || !dde::socketAddress(socketPath, address)) return false;
  // The lock, held as long as the service is registered, tells a running
  // server from a socket file left behind by one that died.
  auto lock = std::make_unique<FileLock>(lockPath);
  if (!lock->tryLock()) return false;
  ::unlink(socketPath.c_str());
  int fd = dde::newSocket();
  if (fd < 0) return false;
  epoll_event ev{};
  ev.events = EPOLLIN;
  ev.data.u64 = kListenerId;
  if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      ::chmod(socketPath.c_str(), 0600) != 0 || ::listen(fd, 64) != 0 ||
      ::epoll_ctl(epollFd_, EPOLL_CTL_ADD, fd, &ev) != 0) {
    ::close(fd);
    ::unlink(socketPath.c_str());
    return false;
  }
  listenFd_ = fd;
  socketPath_ = socketPath;
  lock_ = std::move(lock);
  return true;
}

void DdeServer::unregisterService() {
  while (!connections_.empty())
    close(connections_.begin()->first);
  if (listenFd_ >= 0) {
    ::close(listenFd_);  // closing also takes it out of the epoll set
    listenFd_ = -1;
    listenerResting_ = false;
    // Removed before the lock goes, so a server that registers next never
    // loses its fresh socket to us.
    ::unlink(socketPath_.c_str());
  }
  lock_.reset();
}

void DdeServer::waitAndProcess(int timeoutMs) {
  if (epollFd_ < 0) return;
  epoll_event ev{};
  int n = ::epoll_wait(epollFd_, &ev, 1, timeoutMs);
  if (n > 0) processEvents();  // the event stays pending: level-triggered
}

void DdeServer::processEvents() {
  if (epollFd_ < 0) return;
  // A bounded number of rounds: work that stays ready (a listener out of
  // descriptors) waits for the next call instead of spinning here.
  for (int round = 0; round < 16; ++round) {
    epoll_event events[16];
    int n = ::epoll_wait(epollFd_, events, 16, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    for (int i = 0; i < n; ++i) {
      uint64_t id = events[i].data.u64;
      if (id == kListenerId) {
        accept();
        continue;
      }
      if (events[i].events & EPOLLOUT) handleWritable(id);
      if (events[i].events & (EPOLLIN | EPOLLHUP | EPOLLERR)) handleReadable(id);
    }
  }
}

void DdeServer::accept() {
  for (;;) {
    int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (fd < 0) {
      if (errno == EINTR || errno == ECONNABORTED) continue;
      if ((errno == EMFILE || errno == ENFILE) && shedOne()) continue;
      return;  // nothing more waiting
    }
    // Only the user's own programs may talk to the service.
    if (!dde::peerIsOwnUser(fd)) {
      ::close(fd);
      continue;
    }
    uint64_t id = nextId_++;
    epoll_event ev{};
    ev.events = EPOLLIN;
    ev.data.u64 = id;
    if (::epoll_ctl(epollFd_, EPOLL_CTL_ADD, fd, &ev) != 0) {
      ::close(fd);
      continue;
    }
    auto c = std::make_unique<Connection>();
    c->id = id;
    c->fd = fd;
    connections_.emplace(id, std::move(c));
  }
}

// Out of descriptors, a waiting connection would keep the listener readable
// and the loop turning without end. The spare descriptor makes room to take
// it and hang up at once; without one the listener rests until a
// connection of ours closes.
bool DdeServer::shedOne() {
  if (spareFd_ >= 0) {
    ::close(spareFd_);
    int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd >= 0) ::close(fd);
    spareFd_ = openSpare();
    if (fd >= 0) return true;
  }
  epoll_event ev{};
  ev.data.u64 = kListenerId;
  if (::epoll_ctl(epollFd_, EPOLL_CTL_MOD, listenFd_, &ev) == 0) listenerResting_ = true;
  return false;
}

void DdeServer::handleReadable(uint64_t id) {
  auto it = connections_.find(id);
  if (it == connections_.end()) return;
  Connection& c = *it->second;
  bool ended = false, keep = true;
  char buf[16384];
  // Frames are answered as they come, so a connection never holds more
  // than one read and one unfinished frame.
  while (keep) {
    ssize_t n = ::recv(c.fd, buf, sizeof buf, 0);
    if (n > 0) {
      c.reader.feed(buf, static_cast<std::size_t>(n));
      keep = handleFrames(c);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    ended = !(n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK));
    break;
  }
  keep = keep && !ended;
  // A refusal is still delivered before the end.
  if (c.broken || (!keep && !(c.closeWhenSent && !ended && !c.output.empty()))) close(id);
}

void DdeServer::handleWritable(uint64_t id) {
  auto it = connections_.find(id);
  if (it == connections_.end()) return;
  Connection& c = *it->second;
  flush(id, c);
  if (c.broken || (c.output.empty() && c.closeWhenSent)) close(id);
}

bool DdeServer::handleFrames(Connection& c) {
  uint64_t id = c.id;
  while (auto f = c.reader.next()) {
    auto& [type, payload] = *f;
    dde::PayloadReader in(payload);
    if (!c.accepted) {
      auto version = in.u8();
      auto service = in.text();
      auto topic = in.text();
      bool ok = type == dde::kConnect && version == dde::kVersion && service && topic &&
                equalsIgnoreCase(*service, service_) && topic->size() <= dde::kMaxName;
      if (ok) {
        try {
          ok = !acceptTopic_ || acceptTopic_(*topic);
        } catch (...) {
          ok = false;
        }
      }
      if (!ok) {
        c.closeWhenSent = true;
        queue(id, c, dde::frame(dde::kRefused, {}));
        return false;
      }
      c.accepted = true;
      c.topic = *topic;
      queue(id, c, dde::frame(dde::kAccepted, {}));
      continue;
    }
    auto requestId = in.u32();
    auto format = in.u32();
    auto item = in.text();
    if (type != dde::kRequest || !requestId || !format || !item) return false;
    std::optional<std::string> data;
    try {
      if (answer_) data = answer_(c.topic, *item, *format);
    } catch (...) {
      data.reset();
    }
    std::string reply;
    dde::putU32(reply, *requestId);
    if (data) reply += *data;
    queue(id, c, dde::frame(data ? dde::kData : dde::kNoData, reply));
    if (c.broken || c.output.size() > kMaxPendingOutput) return false;
  }
  return !c.reader.failed();
}

void DdeServer::queue(uint64_t id, Connection& c, const std::string& frame) {
  bool wasEmpty = c.output.empty();
  c.output += frame;
  if (wasEmpty) flush(id, c);
}

void DdeServer::flush(uint64_t id, Connection& c) {
  while (!c.output.empty()) {
    ssize_t n = ::send(c.fd, c.output.data(), c.output.size(), MSG_NOSIGNAL);
    if (n > 0) {
      c.output.erase(0, static_cast<std::size_t>(n));
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
    c.broken = true;  // the caller closes it; closing here would pull it from under them
    return;
  }
  // Watch for room to write only while something waits to be sent.
  epoll_event ev{};
  ev.events = c.output.empty() ? EPOLLIN : (EPOLLIN | EPOLLOUT);
  ev.data.u64 = id;
  ::epoll_ctl(epollFd_, EPOLL_CTL_MOD, c.fd, &ev);
}

void DdeServer::close(uint64_t id) {
  auto it = connections_.find(id);
  if (it == connections_.end()) return;
  ::close(it->second->fd);  // also leaves the epoll set
  connections_.erase(it);
  if (listenerResting_ && listenFd_ >= 0) {
    epoll_event ev{};
    ev.events = EPOLLIN;
    ev.data.u64 = kListenerId;
    if (::epoll_ctl(epollFd_, EPOLL_CTL_MOD, listenFd_, &ev) == 0) listenerResting_ = false;
  }
}

}  // namespace sifterly

/*
 * Runs a loopback TCP server on its own thread that plays a queued script on each accepted
 * connection, one connection at a time. The constructor binds to a kernel-chosen port, reads that
 * port back and starts run(). run() accepts a connection, takes the next script (or none),
 * reserves a slot in requests_ and calls serve(), which records every byte read into that slot.
 * The mutex guards scripts_, requests_, finished_ and stopping_ between the test thread and the
 * server thread. The destructor writes one byte to the wake pipe and never reads it back, so every
 * later wait ends at once.
 */
#include "support/ScriptedServer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <stdexcept>

namespace sifterly::test {

ScriptedServer::ScriptedServer() {
  listenFd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  int on = 1;
  ::setsockopt(listenFd_, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
  // sin_port stays 0 from the value-initialization, so bind lets the kernel choose a port, and
  // getsockname reads it back into a.
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof a;
  if (::bind(listenFd_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
      ::listen(listenFd_, 16) != 0 ||
      ::getsockname(listenFd_, reinterpret_cast<sockaddr*>(&a), &len) != 0)
    throw std::runtime_error("ScriptedServer: cannot listen on 127.0.0.1");
  port_ = ntohs(a.sin_port);
  int pipeFds[2];
  // The wake pipe lets the destructor interrupt polls that could otherwise block forever, in run()
  // or in a Hold step.
  if (::pipe2(pipeFds, O_CLOEXEC) != 0) throw std::runtime_error("ScriptedServer: pipe failed");
  wakeRead_ = pipeFds[0];
  wakeWrite_ = pipeFds[1];
  thread_ = std::thread([this] { run(); });
}

ScriptedServer::~ScriptedServer() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  // The byte stays unread, so the read end remains readable for every later poll. The join comes
  // before the descriptors are closed, so the thread never polls a closed one.
  char c = 1;
  (void)!::write(wakeWrite_, &c, 1);
  thread_.join();
  ::close(listenFd_);
  ::close(wakeRead_);
  ::close(wakeWrite_);
}

void ScriptedServer::addConnection(Script script) {
  std::lock_guard<std::mutex> lock(mutex_);
  scripts_.push_back(std::move(script));
}

void ScriptedServer::respond(const std::string& response) {
  addConnection({readRequest(), send(response), close()});
}

// For pieces {"a","b","c"} the script is: read the request, send a, pause, send b, pause, send c,
// close.
void ScriptedServer::respondInPieces(const std::vector<std::string>& pieces, int pauseMs) {
  Script s{readRequest()};
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    if (i > 0) s.push_back(pause(pauseMs));
    s.push_back(send(pieces[i]));
  }
  s.push_back(close());
  addConnection(std::move(s));
}

std::string ScriptedServer::url(const std::string& path) const {
  return "http://127.0.0.1:" + std::to_string(port_) + path;
}

std::vector<std::string> ScriptedServer::requests() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return requests_;
}

int ScriptedServer::connectionCount() const {
  std::lock_guard<std::mutex> lock(mutex_);
  // Counts every accepted connection, scripted or not, because run() adds a slot for each one.
  return static_cast<int>(requests_.size());
}

bool ScriptedServer::waitForFinished(int n, int timeoutMs) const {
  std::unique_lock<std::mutex> lock(mutex_);
  // finished_ grows by one per connection after serve() returns, followed by notify_all, so n
  // counts connections since construction.
  return changed_.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                           [&] { return finished_ >= n; });
}

// Returns true when fd is readable, and also on timeout or poll error. Callers then use a
// non-blocking recv that yields EAGAIN, so a timeout only means another turn.
bool ScriptedServer::waitReadable(int fd, int timeoutMs) {
  pollfd p[2] = {{fd, POLLIN, 0}, {wakeRead_, POLLIN, 0}};
  int rc = ::poll(p, 2, timeoutMs);
  if (rc > 0 && (p[1].revents & POLLIN)) return false;
  return true;
}

void ScriptedServer::record(std::size_t index, const char* data, std::size_t n) {
  std::lock_guard<std::mutex> lock(mutex_);
  // Appends under the lock because requests() may copy the vector from the test thread at the same
  // time.
  requests_[index].append(data, n);
}

void ScriptedServer::run() {
  for (;;) {
    if (!waitReadable(listenFd_, -1)) return;
    // When accept fails, the loop goes back to waiting on the listening socket.
    int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) continue;
    // TCP_NODELAY sends each Send step at once instead of letting small writes merge, so pieces
    // reach the client split the way the script splits them.
    int on = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    Script script;
    std::size_t index;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      if (!scripts_.empty()) {
        script = std::move(scripts_.front());
        scripts_.pop_front();
      }
      // A slot is added even when no script is left. That connection then runs an empty script and
      // goes straight to the orderly close.
      index = requests_.size();
      requests_.emplace_back();
    }
    serve(fd, script, index);
    {
      std::lock_guard<std::mutex> lock(mutex_);
      ++finished_;
    }
    changed_.notify_all();
    std::lock_guard<std::mutex> lock(mutex_);
    // This is checked after each connection. Between connections the wake byte also makes
    // waitReadable on the listening socket return false.
    if (stopping_) return;
  }
}

void ScriptedServer::serve(int fd, const Script& script, std::size_t index) {
  char buf[16384];
  std::string seen;
  bool peerClosed = false;
  // readSome returns false when the server is stopping, or when the peer closed or recv failed
  // (peerClosed is then set). EAGAIN and EINTR keep the reading going.
  auto readSome = [&](int timeoutMs) -> bool {  // false: stop reading
    if (!waitReadable(fd, timeoutMs)) return false;
    ssize_t n = ::recv(fd, buf, sizeof buf, MSG_DONTWAIT);
    if (n > 0) {
      seen.append(buf, static_cast<std::size_t>(n));
      record(index, buf, static_cast<std::size_t>(n));
      return true;
    }
    if (n < 0 && (errno == EAGAIN || errno == EINTR)) return true;
    peerClosed = true;
    return false;
  };
  for (const Step& step : script) {
    bool stop = false;
    switch (step.kind) {
      case Step::ReadRequest: {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        // Stops at a blank line in either CRLF or LF form, at the peer's close, after 10 seconds,
        // or when the server is stopping. Only stopping sets stop; otherwise the script goes on to
        // its next step.
        while (seen.find("\r\n\r\n") == std::string::npos &&
               seen.find("\n\n") == std::string::npos && !peerClosed &&
               std::chrono::steady_clock::now() < deadline) {
          if (!readSome(100) && !peerClosed) {
            stop = true;
            break;
          }
        }
        break;
      }
      case Step::Send: {
        const char* p = step.bytes.data();
        std::size_t left = step.bytes.size();
        while (left > 0 && !stop) {
          // MSG_NOSIGNAL turns a write to a closed peer into an error instead of SIGPIPE. A short
          // send loops on the remaining bytes.
          ssize_t n = ::send(fd, p, left, MSG_NOSIGNAL);
          if (n > 0) {
            p += n;
            left -= static_cast<std::size_t>(n);
          } else if (n < 0 && errno == EINTR) {
            continue;
          } else {
            stop = true;  // the peer has gone
          }
        }
        break;
      }
      case Step::Pause: {
        pollfd w{wakeRead_, POLLIN, 0};
        // The pause ends early only when the wake pipe is readable, and that ends the script.
        if (::poll(&w, 1, step.ms) > 0) stop = true;
        break;
      }
      case Step::Reset: {
        // Linger on with a zero timeout makes close() send a reset and drop unsent data. Returning
        // here skips the orderly close below.
        linger lg{1, 0};
        ::setsockopt(fd, SOL_SOCKET, SO_LINGER, &lg, sizeof lg);
        ::close(fd);
        return;
      }
      case Step::Close:
        stop = true;
        break;
      case Step::Hold:
        // readSome(-1) blocks until data arrives (and is recorded), the peer closes, or the wake
        // byte is seen.
        while (!peerClosed && readSome(-1)) {
        }
        stop = true;
        break;
    }
    if (stop) break;
  }
  // Orderly close: our FIN first, then whatever the peer still sends is read
  // (and recorded) until it closes too, so that unread bytes never turn the
  // close into a reset.
  ::shutdown(fd, SHUT_WR);
  // Draining lasts at most 5 seconds, in 100 ms waits, so a client that never closes cannot hold
  // the server thread.
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (!peerClosed && std::chrono::steady_clock::now() < deadline && readSome(100)) {
  }
  ::close(fd);
}

}  // namespace sifterly::test

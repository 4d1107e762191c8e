// Feeds arbitrary bytes to the HTTP client as a server's response, through
// the real receive path: a loopback server inside this process (driven by the
// same event loop) answers the client's first connection with the input and
// closes; connections that redirects open get no answer at all. Every name
// resolves to 127.0.0.1, so nothing ever leaves this machine or waits on a
// name service. A crash, a sanitizer report or a hang is a finding; failed
// requests are not.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QSocketNotifier>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>

#include "core/base/ByteSink.h"
#include "net/HostLookup.h"
#include "net/HttpCli.h"

namespace {

class NullSink : public sifterly::ByteSink {
 public:
  void write(const char*, std::size_t) override {}
};

// One accepted connection: reads the request, sends the answer, closes
// after the client does.
struct Connection {
  int fd;
  std::string answer;
  std::size_t sent = 0;
  bool answering = false;
  std::string request;
  std::unique_ptr<QSocketNotifier> readable, writable;
};

struct Server {
  int listenFd = -1;
  int port = 0;
  std::unique_ptr<QSocketNotifier> accepting;
  std::string input;
  int accepted = 0;
  std::vector<std::unique_ptr<Connection>> connections;

  void start() {
    listenFd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    ::bind(listenFd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    ::listen(listenFd, 16);
    ::getsockname(listenFd, reinterpret_cast<sockaddr*>(&a), &len);
    port = ntohs(a.sin_port);
    accepting = std::make_unique<QSocketNotifier>(listenFd, QSocketNotifier::Read);
    QObject::connect(accepting.get(), &QSocketNotifier::activated, [this] { accept(); });
  }

  void accept() {
    int fd = ::accept4(listenFd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (fd < 0) return;
    auto c = std::make_unique<Connection>();
    c->fd = fd;
    if (accepted++ == 0) c->answer = input;
    Connection* raw = c.get();
    c->readable = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
    c->writable = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Write);
    c->writable->setEnabled(false);
    QObject::connect(c->readable.get(), &QSocketNotifier::activated, [this, raw] { read(raw); });
    QObject::connect(c->writable.get(), &QSocketNotifier::activated, [raw] { send(raw); });
    connections.push_back(std::move(c));
  }

  static void send(Connection* c) {
    while (c->sent < c->answer.size()) {
      ssize_t n =
          ::send(c->fd, c->answer.data() + c->sent, c->answer.size() - c->sent, MSG_NOSIGNAL);
      if (n <= 0) {
        c->writable->setEnabled(n < 0 && errno == EAGAIN);
        if (!(n < 0 && errno == EAGAIN)) c->sent = c->answer.size();
        return;
      }
      c->sent += static_cast<std::size_t>(n);
    }
    c->writable->setEnabled(false);
    ::shutdown(c->fd, SHUT_WR);
  }

  void read(Connection* c) {
    char buf[4096];
    ssize_t n = ::recv(c->fd, buf, sizeof buf, 0);
    if (n > 0) {
      c->request.append(buf, static_cast<std::size_t>(n));
      if (!c->answering && c->request.find("\r\n\r\n") != std::string::npos) {
        c->answering = true;
        send(c);
      }
      return;
    }
    if (n < 0 && errno == EAGAIN) return;
    c->readable->setEnabled(false);
    c->writable->setEnabled(false);
    ::close(c->fd);
    c->fd = -1;
  }

  void reset(const std::string& data) {
    for (auto& c : connections) {
      c->readable.reset();
      c->writable.reset();
      if (c->fd >= 0) ::close(c->fd);
    }
    connections.clear();
    accepted = 0;
    input = data;
  }
};

Server* server;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  static QCoreApplication app(*argc, *argv);
  sifterly::setHostResolver([](const std::string&, std::vector<std::string>& out) {
    out = {"127.0.0.1"};
    return 0;
  });
  server = new Server;
  server->start();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 256 * 1024) return 0;
  server->reset(std::string(reinterpret_cast<const char*>(data), size));
  sifterly::THttpCli cli;
  NullSink sink;
  cli.RcvdStream = &sink;
  // A dotted address needs no lookup; names in redirects do.
  cli.URL = "http://127.0.0.1:" + std::to_string(server->port) + "/page.htm";
  int redirects = 0;
  // A response that redirects to itself is answered with nothing the second
  // time, so every request ends; the count is a second guard.
  cli.OnHeaderBegin = [&redirects](sifterly::THttpCli* c) {
    if (++redirects > 20) c->Abort();
  };
  try {
    cli.Get();
  } catch (const std::exception&) {
    // A failed request is an expected outcome of arbitrary input.
  }
  server->reset("");
  // Lookup workers of this input finish before the next input starts, so
  // that the leak check never sees a thread that is still ending.
  if (redirects > 1) {
    while (sifterly::runningHostLookups() > 0)
      QCoreApplication::processEvents();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    QCoreApplication::processEvents();
  }
  return 0;
}

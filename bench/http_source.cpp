// A loopback HTTP/1.0 server for the download benchmark: answers every GET
// on 127.0.0.1 with a generated body of the size given, as fast as the
// system takes it, then closes. Prints its port on the first line of
// standard output and serves until killed.
//   http_source SIZE_IN_BYTES
#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

bool sendAll(int fd, const char* p, std::size_t n) {
  while (n > 0) {
    ssize_t w = ::send(fd, p, n, MSG_NOSIGNAL);
    if (w <= 0) return false;
    p += w;
    n -= static_cast<std::size_t>(w);
  }
  return true;
}

void serve(int fd, long long size, const std::vector<char>& pattern) {
  // Read the request header (up to its empty line) before answering.
  std::string request;
  char buf[4096];
  while (request.find("\r\n\r\n") == std::string::npos &&
         request.find("\n\n") == std::string::npos) {
    ssize_t n = ::recv(fd, buf, sizeof buf, 0);
    if (n <= 0) return;
    request.append(buf, static_cast<std::size_t>(n));
  }
  std::string header =
      "HTTP/1.0 200 OK\r\nContent-Type: application/octet-stream\r\n"
      "Content-Length: " +
      std::to_string(size) + "\r\n\r\n";
  if (!sendAll(fd, header.data(), header.size())) return;
  long long left = size;
  while (left > 0) {
    std::size_t n = static_cast<std::size_t>(
        left < static_cast<long long>(pattern.size()) ? left : pattern.size());
    if (!sendAll(fd, pattern.data(), n)) return;
    left -= static_cast<long long>(n);
  }
  ::shutdown(fd, SHUT_WR);
  while (::recv(fd, buf, sizeof buf, 0) > 0) {
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: http_source SIZE_IN_BYTES\n");
    return 2;
  }
  long long size = std::atoll(argv[1]);
  ::signal(SIGPIPE, SIG_IGN);
  std::vector<char> pattern(1 << 20);
  for (std::size_t i = 0; i < pattern.size(); ++i)
    pattern[i] = static_cast<char>("0123456789abcdef\n"[i % 17]);

  int lfd = ::socket(AF_INET, SOCK_STREAM, 0);
  int on = 1;
  ::setsockopt(lfd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof a;
  if (::bind(lfd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(lfd, 8) != 0 ||
      ::getsockname(lfd, reinterpret_cast<sockaddr*>(&a), &len) != 0) {
    std::perror("http_source");
    return 1;
  }
  std::printf("%d\n", ntohs(a.sin_port));
  std::fflush(stdout);
  for (;;) {
    int fd = ::accept(lfd, nullptr, nullptr);
    if (fd < 0) continue;
    serve(fd, size, pattern);
    ::close(fd);
  }
}

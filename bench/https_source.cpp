// A loopback HTTPS/1.0 server for the TLS download benchmark: answers every
// GET on 127.0.0.1 over TLS with a generated body of the size given, as fast
// as the system takes it, ends the stream with its closing alert and closes.
// Prints its port on the first line of standard output and serves until
// killed.
//   https_source SIZE_IN_BYTES CERT.pem KEY.pem
#include <arpa/inet.h>
#include <netinet/in.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

bool writeAll(SSL* ssl, const char* p, std::size_t n) {
  while (n > 0) {
    int w = SSL_write(ssl, p, static_cast<int>(n));
    if (w <= 0) return false;
    p += w;
    n -= static_cast<std::size_t>(w);
  }
  return true;
}

void serve(SSL* ssl, long long size, const std::vector<char>& pattern) {
  if (SSL_accept(ssl) != 1) return;
  // Read the request header (up to its empty line) before answering.
  std::string request;
  char buf[4096];
  while (request.find("\r\n\r\n") == std::string::npos &&
         request.find("\n\n") == std::string::npos) {
    int n = SSL_read(ssl, buf, sizeof buf);
    if (n <= 0) return;
    request.append(buf, static_cast<std::size_t>(n));
  }
  std::string header =
      "HTTP/1.0 200 OK\r\nContent-Type: application/octet-stream\r\n"
      "Content-Length: " +
      std::to_string(size) + "\r\n\r\n";
  if (!writeAll(ssl, header.data(), header.size())) return;
  long long left = size;
  while (left > 0) {
    std::size_t n = static_cast<std::size_t>(
        left < static_cast<long long>(pattern.size()) ? left : pattern.size());
    if (!writeAll(ssl, pattern.data(), n)) return;
    left -= static_cast<long long>(n);
  }
  SSL_shutdown(ssl);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: https_source SIZE_IN_BYTES CERT.pem KEY.pem\n");
    return 2;
  }
  long long size = std::atoll(argv[1]);
  ::signal(SIGPIPE, SIG_IGN);
  SSL_CTX* ctx = SSL_CTX_new(TLS_server_method());
  if (!ctx || SSL_CTX_use_certificate_chain_file(ctx, argv[2]) != 1 ||
      SSL_CTX_use_PrivateKey_file(ctx, argv[3], SSL_FILETYPE_PEM) != 1) {
    ERR_print_errors_fp(stderr);
    return 1;
  }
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
    std::perror("https_source");
    return 1;
  }
  std::printf("%d\n", ntohs(a.sin_port));
  std::fflush(stdout);
  for (;;) {
    int fd = ::accept(lfd, nullptr, nullptr);
    if (fd < 0) continue;
    SSL* ssl = SSL_new(ctx);
    SSL_set_fd(ssl, fd);
    serve(ssl, size, pattern);
    SSL_free(ssl);
    ::close(fd);
  }
}

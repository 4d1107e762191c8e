#pragma once

#include <memory>
#include <string>

typedef struct ssl_st SSL;

namespace sifterly {

// One TLS 1.2+ client session over a connected non-blocking TCP socket. It
// never waits: each call does what the socket allows at once and says which
// readiness it needs to go on. The peer's certificate chain is verified
// against the system's trust store (and an extra authority when one is
// given), and the certificate must be valid for the host asked for; there is
// no way to turn verification off. The session does not own the socket.
class TlsSession {
 public:
  enum class Step { Done, WantRead, WantWrite, Failed };

  // host: the name (or IPv4 address) the certificate must be valid for, also
  // sent as server name indication when it is a name. caFile: an extra
  // certificate authority in PEM form, or empty. Raises ESocketException
  // when the session cannot be set up (an unreadable caFile).
  TlsSession(int fd, const std::string& host, const std::string& caFile);
  ~TlsSession();
  TlsSession(const TlsSession&) = delete;
  TlsSession& operator=(const TlsSession&) = delete;

  // Advances the handshake as far as the socket allows.
  Step Handshake();
  // Why the handshake or the stream failed, in words ("certificate has
  // expired", "certificate is not valid for host.example").
  const std::string& Failure() const { return failure_; }

  // Reads decrypted bytes: the count, 0 at the end of the stream (see
  // CloseNotified), or -1 with error set to a socket error code
  // (10035 when nothing can be read now; 10053 when the stream is damaged,
  // with Failure telling why).
  int Read(void* buffer, int size, int& error);
  // Encrypts and sends from data: the count taken (possibly less than
  // size), or -1 with error as for Read.
  int Write(const void* data, int size, int& error);
  // Decrypted bytes held that the socket no longer signals.
  bool Pending() const;
  // The peer ended the stream with its closing alert (a clean end).
  bool CloseNotified() const { return closeNotified_; }
  // Sends the closing alert, as far as the socket takes it at once.
  void Shutdown();

 private:
  int Fail(int sslResult, int& error);
  std::string Reason(int sslError);

  SSL* ssl_ = nullptr;
  std::string host_;
  std::string failure_;
  bool closeNotified_ = false;
  bool established_ = false;
};

}  // namespace sifterly

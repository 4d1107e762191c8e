/*
 * Wraps an OpenSSL client session around a non-blocking descriptor. Contexts are shared, one per
 * extra authority file, and each session pins the expected name or address. Handshake, Read and
 * Write each clear the error queue and errno, make one OpenSSL call, and map SSL_get_error onto a
 * wanted readiness, 10035, an end of stream or a failure. Reason builds the failure text from the
 * verify result, the error queue or errno.
 */
#include "net/TlsSession.h"

#include <arpa/inet.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>

#include <cerrno>
#include <cstring>
#include <map>
#include <memory>

#include "net/ESocketException.h"
#include "net/SocketErrors.h"

namespace sifterly {

namespace {

struct ContextFree {
  void operator()(SSL_CTX* ctx) const { SSL_CTX_free(ctx); }
};

// One context per extra authority file, made on first use and kept (freed at
// exit): loading the system's trust store for every request would cost more
// than the request. Everything runs on one thread.
SSL_CTX* contextFor(const std::string& caFile) {
  static std::map<std::string, std::unique_ptr<SSL_CTX, ContextFree>> contexts;
  if (auto found = contexts.find(caFile); found != contexts.end()) return found->second.get();
  std::unique_ptr<SSL_CTX, ContextFree> ctx(SSL_CTX_new(TLS_client_method()));
  if (!ctx) throw ESocketException("TLS: cannot create a context");
  SSL_CTX_set_min_proto_version(ctx.get(), TLS1_2_VERSION);
  SSL_CTX_set_verify(ctx.get(), SSL_VERIFY_PEER, nullptr);
  // Partial writes let Write return a count below size; a moving write buffer lets a write retried
  // after a want pass its bytes from another address.
  SSL_CTX_set_mode(ctx.get(), SSL_MODE_ENABLE_PARTIAL_WRITE | SSL_MODE_ACCEPT_MOVING_WRITE_BUFFER);
  SSL_CTX_set_default_verify_paths(ctx.get());
  if (!caFile.empty() && SSL_CTX_load_verify_locations(ctx.get(), caFile.c_str(), nullptr) != 1) {
    ERR_clear_error();
    throw ESocketException("Cannot read the certificate authority file " + caFile);
  }
  // Errors queued while loading the trust store are cleared, so they are not taken later as the
  // reason of a session failure.
  ERR_clear_error();
  return contexts.emplace(caFile, std::move(ctx)).first->second.get();
}

bool isAddress(const std::string& host) {
  in_addr a{};
  in6_addr a6{};
  return ::inet_pton(AF_INET, host.c_str(), &a) == 1 ||
         ::inet_pton(AF_INET6, host.c_str(), &a6) == 1;
}

}  // namespace

TlsSession::TlsSession(int fd, const std::string& host, const std::string& caFile) : host_(host) {
  SSL_CTX* ctx = contextFor(caFile);
  ssl_ = SSL_new(ctx);
  if (!ssl_ || SSL_set_fd(ssl_, fd) != 1) {
    SSL_free(ssl_);
    ssl_ = nullptr;
    throw ESocketException("TLS: cannot create a session");
  }
  X509_VERIFY_PARAM* param = SSL_get0_param(ssl_);
  // Wildcards must cover a whole label: *.example.org can match, w*.example.org cannot.
  X509_VERIFY_PARAM_set_hostflags(param, X509_CHECK_FLAG_NO_PARTIAL_WILDCARDS);
  // An IP literal is checked against the certificate's address entries and sends no server name; a
  // name goes out as SNI and must match the certificate.
  if (isAddress(host)) {
    X509_VERIFY_PARAM_set1_ip_asc(param, host.c_str());
  } else {
    SSL_set_tlsext_host_name(ssl_, host.c_str());
    SSL_set1_host(ssl_, host.c_str());
  }
  SSL_set_connect_state(ssl_);
}

TlsSession::~TlsSession() {
  SSL_free(ssl_);
}

TlsSession::Step TlsSession::Handshake() {
  ERR_clear_error();
  // errno is zeroed so that Reason can tell a SYSCALL failure carrying a real socket error from a
  // plain end.
  errno = 0;
  int rc = SSL_do_handshake(ssl_);
  if (rc == 1) {
    established_ = true;
    return Step::Done;
  }
  int e = SSL_get_error(ssl_, rc);
  if (e == SSL_ERROR_WANT_READ) return Step::WantRead;
  if (e == SSL_ERROR_WANT_WRITE) return Step::WantWrite;
  failure_ = Reason(e);
  return Step::Failed;
}

std::string TlsSession::Reason(int sslError) {
  // The verify result is checked before the error queue, so a certificate problem is reported as
  // such; a name or address mismatch is worded with host_, e.g. "certificate is not valid for
  // host.example".
  long verify = SSL_get_verify_result(ssl_);
  if (verify == X509_V_ERR_HOSTNAME_MISMATCH || verify == X509_V_ERR_IP_ADDRESS_MISMATCH)
    return "certificate is not valid for " + host_;
  if (verify != X509_V_OK) return X509_verify_cert_error_string(verify);
  // Otherwise the last queued OpenSSL error names the cause. With nothing queued, a SYSCALL with
  // errno set is a socket error, and anything left is taken as the server closing during the
  // exchange.
  unsigned long queued = ERR_peek_last_error();
  std::string reason;
  if (queued != 0) {
    const char* text = ERR_reason_error_string(queued);
    reason = text ? text : "TLS error";
    if (ERR_GET_REASON(queued) == SSL_R_UNEXPECTED_EOF_WHILE_READING)
      reason = "the server closed the connection during the TLS exchange";
  } else if (sslError == SSL_ERROR_SYSCALL && errno != 0) {
    reason = WSocketErrorDesc(SocketErrorFromErrno(errno));
  } else {
    reason = "the server closed the connection during the TLS exchange";
  }
  ERR_clear_error();
  return reason;
}

int TlsSession::Read(void* buffer, int size, int& error) {
  ERR_clear_error();
  errno = 0;
  int n = SSL_read(ssl_, buffer, size);
  if (n > 0) return n;
  int e = SSL_get_error(ssl_, n);
  // ZERO_RETURN is the peer's closing alert: a clean end, remembered for CloseNotified.
  if (e == SSL_ERROR_ZERO_RETURN) {
    closeNotified_ = true;
    return 0;
  }
  // Either want is reported as 10035, and the call is retried on the next notification.
  if (e == SSL_ERROR_WANT_READ || e == SSL_ERROR_WANT_WRITE) {
    error = WSAEWOULDBLOCK;
    return -1;
  }
  // The peer's end without the closing alert: the end of the stream, but not
  // a clean one (CloseNotified stays false), so a cut-off body can be told.
  unsigned long queued = ERR_peek_last_error();
  if ((e == SSL_ERROR_SSL && ERR_GET_REASON(queued) == SSL_R_UNEXPECTED_EOF_WHILE_READING) ||
      (e == SSL_ERROR_SYSCALL && errno == 0)) {
    ERR_clear_error();
    return 0;
  }
  return Fail(e, error);
}

int TlsSession::Write(const void* data, int size, int& error) {
  ERR_clear_error();
  errno = 0;
  int n = SSL_write(ssl_, data, size);
  if (n > 0) return n;
  int e = SSL_get_error(ssl_, n);
  if (e == SSL_ERROR_WANT_READ || e == SSL_ERROR_WANT_WRITE) {
    error = WSAEWOULDBLOCK;
    return -1;
  }
  return Fail(e, error);
}

int TlsSession::Fail(int sslError, int& error) {
  // An errno from the failing call becomes both the socket code and the failure text; everything
  // else counts as a damaged stream, 10053.
  if (sslError == SSL_ERROR_SYSCALL && errno != 0) {
    error = SocketErrorFromErrno(errno);
    failure_ = WSocketErrorDesc(error);
    ERR_clear_error();
    return -1;
  }
  failure_ = Reason(sslError);
  error = WSAECONNABORTED;
  return -1;
}

bool TlsSession::Pending() const {
  return SSL_pending(ssl_) > 0;
}

void TlsSession::Shutdown() {
  // No closing alert is sent for a session whose handshake never completed.
  if (!established_) return;
  ERR_clear_error();
  SSL_shutdown(ssl_);
  ERR_clear_error();
}

}  // namespace sifterly

#pragma once

#include <QObject>
#include <QTimer>
#include <cstdint>
#include <ctime>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/base/ByteSink.h"
#include "core/base/ContentDecoder.h"
#include "net/EHttpException.h"
#include "net/WSocket.h"

namespace sifterly {

enum THttpState {
  httpReady = 0,
  httpConnecting = 1,
  httpDnsLookup = 2,
  httpWaitingHeader = 3,
  httpWaitingBody = 4,
  httpAborting = 5,
};

enum THttpRequest { httpNone = 0, httpGET = 1, httpPOST = 2, httpHEAD = 3 };

// The parts of a URL as the client reads them; each is empty unless found.
// The path keeps query and fragment and is not unescaped. The authority is
// cut by the URL model's SplitAuthority.
struct TURLParts {
  std::string Proto, User, Pass, Host, Port, Path;
};
TURLParts ParseURL(const std::string& URL);

// An HTTP/1.0 client that runs one request at a time over its own TWSocket,
// driven by the Qt event loop of its thread: name lookup, connection, sending
// and receiving advance through socket notifications and calls it posts to
// itself. Get() waits for the request by processing events, so the user
// interface stays alive and Abort() can end the request at any moment. Every
// failure becomes a status code of 400 or more (404 for the client's own)
// with a reason text, which Get() raises as EHttpException. The body goes
// piece by piece to RcvdStream; it is never held whole.
class THttpCli {
 public:
  using TNotifyEvent = std::function<void(THttpCli* Sender)>;
  // The handler may change the line before it is sent.
  using TCommandEvent = std::function<void(THttpCli* Sender, std::string& Line)>;
  using TDocDataEvent = std::function<void(THttpCli* Sender, const char* Buffer, int Len)>;
  using THttpRequestDone =
      std::function<void(THttpCli* Sender, THttpRequest RqType, std::uint16_t Error)>;

  THttpCli();
  virtual ~THttpCli();
  THttpCli(const THttpCli&) = delete;
  THttpCli& operator=(const THttpCli&) = delete;

  // Set before a request.
  std::string URL;
  std::string Proxy;  // host, or host:port; empty for a direct connection
  std::string ProxyPort = "80";
  std::string Accept = "*/*";
  std::string Connection = "Close";
  std::string Username, Password;  // replaced by user information in URL
  std::string Sender;              // the From line
  std::string Agent;               // the User-Agent line
  std::string Reference;           // the Referer line
  bool NoCache = false;
  std::time_t ModifiedSince = 0;  // no If-Modified-Since line when 0
  std::string Cookie;
  std::string ContentTypePost = "application/x-www-form-urlencoded";
  bool MultiThreaded = false;
  ByteSink* RcvdStream = nullptr;  // not owned

  // Beyond plain HTTP, each off at its initial value. An "https://" address
  // (port 443 unless given) is fetched over TLS, through a proxy by way of a
  // CONNECT tunnel; the server's certificate is always verified, against the
  // system's trust store and CaFile when set (an extra authority, PEM).
  std::string CaFile;
  // Undo a Content-Encoding of gzip or deflate before the body reaches
  // RcvdStream; a damaged stream fails the request. OnDocData and RcvdCount
  // still see the bytes as they came.
  bool DecodeContent = false;

  // Read during or after a request.
  int StatusCode() const { return statusCode_; }
  const std::string& ReasonPhrase() const { return reasonPhrase_; }
  std::int64_t ContentLength() const { return contentLength_; }
  const std::string& ContentType() const { return contentType_; }
  // The Content-Encoding of the last response ("" when none).
  const std::string& ContentEncoding() const { return contentEncoding_; }
  std::int64_t RcvdCount() const { return rcvdCount_; }
  THttpState State() const { return state_; }
  // Every response header line received, status lines included; never cleared.
  const std::vector<std::string>& RcvdHeader() const { return rcvdHeader_; }
  TWSocket& CtrlSocket() { return socket_; }

  TNotifyEvent OnStateChange;
  TNotifyEvent OnHeaderBegin;
  TCommandEvent OnCommand;
  TNotifyEvent OnHeaderEnd;
  TNotifyEvent OnHeaderData;
  TNotifyEvent OnDocBegin;
  TDocDataEvent OnDocData;
  TNotifyEvent OnDocEnd;
  THttpRequestDone OnRequestDone;
  TNotifyEvent OnSendBegin, OnSendData, OnSendEnd;  // request bodies only; never for GET

  // Limits that the client does not set itself (a caller that fetches for a
  // user who is not watching does). Their initial values keep the plain
  // behaviour: any number of redirects, no time-out, any first line.
  // Redirects one request follows before it fails with "Too many
  // redirects"; -1: no limit.
  void SetMaxRedirects(int count) { maxRedirects_ = count; }
  // Milliseconds from the start of a connection (the name lookup included)
  // until it is open, and without a byte from the server once it is open;
  // 0: no limit. Running out fails the request with "Timed out".
  void SetConnectTimeout(int ms) { connectTimeoutMs_ = ms; }
  void SetIdleTimeout(int ms) { idleTimeoutMs_ = ms; }
  // When set, a response whose first line is not "HTTP/1.0" or "HTTP/1.1",
  // a blank and a three-digit status fails the request.
  void SetRequireStatusLine(bool on) { requireStatusLine_ = on; }

  // The address the request reached: URL ("http://" put before one without
  // a scheme), then each redirect's target made absolute.
  const std::string& FinalURL() const { return currentUrl_; }

  // Performs a GET of URL and returns once the request has ended. Raises
  // EHttpException (ReasonPhrase, StatusCode) when it ended with a status of
  // 400 or more, and "HTTP component is busy" (code 1) while a request runs.
  void Get();
  // Performs a POST of body (Content-Type ContentTypePost) to URL the same
  // way: returns once the request has ended, raises as Get does.
  void Post(const std::string& body);
  // Ends the running request as a failure: 404 "Connection aborted on request".
  void Abort();

 protected:
  virtual void SendCommand(const std::string& Cmd);
  virtual void StartConnection();
  virtual void CloseConnection();
  virtual void TriggerHeaderBegin();
  virtual void TriggerHeaderEnd();
  virtual void TriggerDocBegin();
  virtual void TriggerDocData(const char* Buffer, int Len);
  virtual void TriggerDocEnd();
  virtual void TriggerSendBegin();
  virtual void TriggerSendData();
  virtual void TriggerSendEnd();

 private:
  // Every read leaves room for a zero byte after what is held, so a header
  // line of 8191 bytes or more can never be held whole.
  static constexpr int kBufferSize = 8192;
  // A response header beyond either limit fails the request instead of
  // filling the memory of whoever waits for it.
  static constexpr int kMaxHeaderLines = 1000;
  static constexpr std::size_t kMaxHeaderBytes = 1024 * 1024;

  // Runs a request of kind rq and waits for its end (Get and Post).
  void Run(THttpRequest rq);
  void StartRequest(THttpRequest rq);
  void EndQuietly();
  void ChangeState(THttpState newState);
  void SendRequest(const std::string& method, const std::string& version);
  void Post(std::function<void()> work);
  void EndOfRequest();
  void Fail(const std::string& reason);

  void SocketDnsLookupDone(std::uint16_t Error);
  void SocketSessionConnected(std::uint16_t Error);
  void SocketDataAvailable();
  void SocketSessionClosed(std::uint16_t Error);
  void SocketTlsDone(std::uint16_t Error);
  // Where the next exchange goes: sets the connection target, the request
  // line's path and the Host line for scheme, host, port and path.
  void SetTarget(const std::string& scheme, const std::string& host, const std::string& port,
                 const std::string& path);
  // The connection is ready to carry the request (after TLS, or at once).
  void SendRequestOrFail();
  void StartTls();
  void TunnelLine(const std::string& line);
  // A compressed body that cannot be decoded to its end turns the end of
  // the body into a failure.
  void CheckBodyEnd();
  void RedirectSessionClosed();
  void HeaderLine(const std::string& line);
  void HeaderEnd();
  void TakeLocation(const std::string& value);
  bool HeaderTooLarge(std::size_t lineBytes, bool emptyLine);
  void CheckClosedResponse();
  void TimedOut();
  void BodyData(const char* data, int len);

  TWSocket socket_;
  QObject window_;  // the target of calls posted to oneself

  THttpState state_ = httpReady;
  THttpRequest requestType_ = httpNone;
  std::uint16_t requestDoneError_ = 0;
  std::uint64_t requestSerial_ = 0;  // posted calls of an earlier request are dropped
  int statusCode_ = 0;
  std::string reasonPhrase_;
  std::int64_t contentLength_ = 0;
  std::string contentType_;
  std::int64_t rcvdCount_ = 0;
  std::int64_t sentCount_ = 0;
  std::vector<std::string> rcvdHeader_;

  std::string path_;        // what the request line carries
  std::string targetHost_;  // the Host line
  std::string currentUrl_;  // the target as an absolute URL
  std::string hostName_;    // where to connect
  std::string port_;
  bool https_ = false;          // the current target is reached over TLS
  bool tunnelPending_ = false;  // waiting for the proxy's answer to CONNECT
  std::string tunnelTarget_;    // host:port of the tunnel
  int tunnelStatus_ = 0;
  std::string tunnelReason_;
  std::string contentEncoding_;
  std::unique_ptr<ContentDecoder> decoder_;
  int headerLineCount_ = 0;
  int bodyDataCount_ = 0;
  bool locationSeen_ = false;
  bool ended_ = false;           // the end of this request has been handled
  bool transferFailed_ = false;  // ended by a broken transfer: no OnDocEnd

  // The response being read (each redirect starts a new one).
  int responseLines_ = 0;
  std::size_t responseHeaderBytes_ = 0;
  bool lengthAnnounced_ = false;  // a Content-Length line was read
  bool awaitingStatusLine_ = false;

  int maxRedirects_ = -1;
  int redirectCount_ = 0;
  int connectTimeoutMs_ = 0;
  int idleTimeoutMs_ = 0;
  bool requireStatusLine_ = false;
  QTimer connectTimer_;
  QTimer idleTimer_;
  char buffer_[kBufferSize];
  int held_ = 0;
  std::string request_;
  std::string postBody_;  // the body of a POST
};

}  // namespace sifterly

#include "net/HttpCli.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <cstring>

#include "core/base/Base64.h"
#include "core/base/Text.h"
#include "core/url/RequestTarget.h"
#include "core/url/UrlAuthority.h"
#include "core/url/UrlParts.h"
#include "core/url/UrlReference.h"
#include "net/EventGuard.h"

namespace sifterly {

namespace {

// The text at pos (0-based), at most n bytes; empty past the end.
std::string mid(const std::string& s, std::size_t pos, std::size_t n = std::string::npos) {
  return pos < s.size() ? s.substr(pos, n) : std::string();
}

// A decimal number, optionally signed, and nothing else; raises otherwise,
// so that the header line that carried it is dropped.
std::int64_t decimal(const std::string& text) {
  std::size_t i = 0;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  if (i >= text.size()) throw Exception("'" + text + "' is not a valid integer value");
  std::int64_t value = 0;
  for (; i < text.size(); ++i) {
    char c = text[i];
    if (c < '0' || c > '9' || value > (INT64_MAX - 9) / 10)
      throw Exception("'" + text + "' is not a valid integer value");
    value = value * 10 + (c - '0');
  }
  return negative ? -value : value;
}

bool isBlank(char c) {
  return c == ' ' || c == '\t';
}

std::string errorText(int code) {
  return WSocketErrorDesc(code) + " (Error #" + std::to_string(code) + ")";
}

// "Sun, 06 Nov 1994 08:49:37", the date form of the If-Modified-Since line.
std::string httpDate(std::time_t t) {
  static const char* days[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  static const char* months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                 "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  std::tm tm{};
  ::gmtime_r(&t, &tm);
  char text[64];
  std::snprintf(text, sizeof text, "%s, %02d %s %04d %02d:%02d:%02d", days[tm.tm_wday % 7],
                tm.tm_mday, months[tm.tm_mon % 12], tm.tm_year + 1900, tm.tm_hour, tm.tm_min,
                tm.tm_sec);
  return text;
}

// "HTTP/1.0" or "HTTP/1.1", a blank and three digits, then the end or a blank.
bool validStatusLine(const std::string& line) {
  if (line.compare(0, 8, "HTTP/1.0") != 0 && line.compare(0, 8, "HTTP/1.1") != 0) return false;
  if (line.size() < 12 || line[8] != ' ') return false;
  for (std::size_t i = 9; i < 12; ++i)
    if (line[i] < '0' || line[i] > '9') return false;
  return line.size() == 12 || line[12] == ' ';
}

// The schemes the client can fetch a redirect target of.
bool fetchableScheme(std::string_view scheme) {
  return lowerAscii(scheme) == "http" || lowerAscii(scheme) == "https";
}

// Scheme, "://", host and port of a URL, without user information.
std::string originOf(const TURLParts& p) {
  return (p.Proto.empty() ? std::string("http") : p.Proto) + "://" + p.Host +
         (p.Port.empty() ? "" : ":" + p.Port);
}

// Responses that carry no body, whatever length they announce.
bool bodylessStatus(int code) {
  return (code >= 100 && code < 200) || code == 204 || code == 304;
}

}  // namespace

TURLParts ParseURL(const std::string& URL) {
  TURLParts p;
  std::string rest;
  std::size_t sep = URL.find("://");
  if (sep != std::string::npos) {
    p.Proto = URL.substr(0, sep);
    rest = URL.substr(sep + 3);
  } else if (lowerAscii(URL.substr(0, 7)) == "mailto:") {
    p.Proto = "mailto";
    rest = URL.substr(URL.find(':') + 1);
  } else {
    rest = URL;
  }
  std::size_t slash = rest.find('/');
  std::string authority = rest.substr(0, slash);
  if (slash != std::string::npos) p.Path = rest.substr(slash);

  AuthorityParts a = SplitAuthority(authority);
  p.User = std::move(a.User);
  p.Pass = std::move(a.Password);
  p.Host = std::move(a.Host);
  p.Port = std::move(a.Port);
  return p;
}

THttpCli::THttpCli() {
  socket_.OnDnsLookupDone = [this](TCustomWSocket*, std::uint16_t e) { SocketDnsLookupDone(e); };
  socket_.OnSessionConnected = [this](TCustomWSocket*, std::uint16_t e) {
    SocketSessionConnected(e);
  };
  socket_.OnDataAvailable = [this](TCustomWSocket*, std::uint16_t) { SocketDataAvailable(); };
  // A request goes out in one send, a POST body with its header: nothing
  // follows it.
  socket_.OnDataSent = [](TCustomWSocket*, std::uint16_t) {};
  socket_.OnSessionClosed = [this](TCustomWSocket*, std::uint16_t e) { SocketSessionClosed(e); };
  socket_.OnTlsDone = [this](TCustomWSocket*, std::uint16_t e) { SocketTlsDone(e); };
  connectTimer_.setSingleShot(true);
  idleTimer_.setSingleShot(true);
  QObject::connect(&connectTimer_, &QTimer::timeout, &window_, [this] { TimedOut(); });
  QObject::connect(&idleTimer_, &QTimer::timeout, &window_, [this] { TimedOut(); });
}

THttpCli::~THttpCli() {
  socket_.OnSessionClosed = nullptr;
  socket_.OnDnsLookupDone = nullptr;
}

// ---- starting and waiting -------------------------------------------------

void THttpCli::Get() {
  Run(httpGET);
}

void THttpCli::Post(const std::string& body) {
  if (state_ == httpReady) postBody_ = body;
  Run(httpPOST);
}

void THttpCli::Run(THttpRequest rq) {
  // Without an application object there is no event loop to wait in: the
  // request could never advance.
  if (!QCoreApplication::instance()) throw Exception("THttpCli needs a QCoreApplication");
  try {
    StartRequest(rq);
  } catch (const EHttpException& e) {
    if (e.ErrorCode == 1) throw;  // busy: the running request stays untouched
    EndQuietly();
    throw;
  } catch (...) {
    EndQuietly();
    throw;
  }
  while (state_ != httpReady) {
    // Blocks until something arrives: a socket notification, a posted call,
    // a user action. Nothing spins.
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    if (std::exception_ptr e = takePendingException()) {
      EndQuietly();
      std::rethrow_exception(e);
    }
  }
  if (statusCode_ >= 400)
    throw EHttpException(reasonPhrase_, static_cast<std::uint16_t>(statusCode_));
}

void THttpCli::StartRequest(THttpRequest rq) {
  if (state_ != httpReady) throw EHttpException("HTTP component is busy", 1);
  ++requestSerial_;
  requestType_ = rq;
  requestDoneError_ = 0;
  socket_.OnSessionClosed = [this](TCustomWSocket*, std::uint16_t e) { SocketSessionClosed(e); };
  socket_.MultiThreaded = MultiThreaded;
  ended_ = false;
  transferFailed_ = false;
  locationSeen_ = false;
  redirectCount_ = 0;
  held_ = 0;
  ChangeState(httpConnecting);
  statusCode_ = 0;
  rcvdCount_ = 0;
  sentCount_ = 0;
  headerLineCount_ = 0;
  bodyDataCount_ = 0;
  decoder_.reset();

  TURLParts url = ParseURL(URL);
  targetHost_ = url.Host;
  currentUrl_ = url.Proto.empty() ? "http://" + URL : URL;
  if (!url.User.empty() || !url.Pass.empty()) {
    Username = url.User;
    Password = url.Pass;
  }
  if (equalsIgnoreCase(url.Proto, "https")) {
    SetTarget(url.Proto, url.Host, url.Port, url.Path);
    StartConnection();
    return;
  }
  https_ = false;
  std::string port;
  if (Proxy.empty()) {
    path_ = url.Path;
    hostName_ = url.Host;
    port = url.Port.empty() ? "80" : url.Port;
  } else {
    path_ = url.Proto.empty() ? "http://" + URL : URL;
    TURLParts proxy = ParseURL(Proxy);
    hostName_ = proxy.Host;
    port = proxy.Port.empty() ? ProxyPort : proxy.Port;
  }
  // push_back rather than assigning "/": GCC 12 at -O3 warns falsely about
  // the assignment (-Wrestrict).
  if (path_.empty()) path_.push_back('/');
  port_ = port;
  StartConnection();
}

// Ends a request that an exception interrupted, without events, so that the
// client can be used again.
void THttpCli::EndQuietly() {
  ++requestSerial_;  // drops whatever this request had posted
  socket_.OnSessionClosed = nullptr;
  socket_.OnDnsLookupDone = nullptr;
  try {
    socket_.CancelDnsLookup();
    socket_.Close();
  } catch (...) {
  }
  socket_.OnDnsLookupDone = [this](TCustomWSocket*, std::uint16_t e) { SocketDnsLookupDone(e); };
  socket_.OnSessionClosed = [this](TCustomWSocket*, std::uint16_t e) { SocketSessionClosed(e); };
  connectTimer_.stop();
  idleTimer_.stop();
  ended_ = true;
  if (state_ != httpReady) ChangeState(httpReady);
}

void THttpCli::ChangeState(THttpState newState) {
  state_ = newState;
  if (OnStateChange) OnStateChange(this);
  if (newState == httpReady) {
    THttpRequest rq = requestType_;
    std::uint16_t error = requestDoneError_;
    // Not tied to this request: a caller that starts the next request at
    // once still hears that this one is done.
    postToSelf(&window_, [this, rq, error] {
      if (OnRequestDone) OnRequestDone(this, rq, error);
    });
  }
}

void THttpCli::Post(std::function<void()> work) {
  std::uint64_t serial = requestSerial_;
  postToSelf(&window_, [this, serial, work = std::move(work)] {
    if (serial == requestSerial_) work();
  });
}

void THttpCli::SetTarget(const std::string& scheme, const std::string& host,
                         const std::string& port, const std::string& path) {
  https_ = equalsIgnoreCase(scheme, "https");
  std::string where = path;
  if (where.empty()) where.push_back('/');
  std::string defaultPort = https_ ? "443" : "80";
  targetHost_ = host;
  if (Proxy.empty()) {
    path_ = where;
    hostName_ = host;
    port_ = port.empty() ? defaultPort : port;
  } else {
    TURLParts proxy = ParseURL(Proxy);
    hostName_ = proxy.Host;
    port_ = proxy.Port.empty() ? ProxyPort : proxy.Port;
    // Through the tunnel the request goes to the origin as on a direct
    // connection; plain http through a proxy names the whole address.
    tunnelTarget_ = host + ":" + (port.empty() ? defaultPort : port);
    path_ = https_ ? where
                   : (scheme.empty() ? std::string("http") : scheme) + "://" + host +
                         (port.empty() ? "" : ":" + port) + where;
  }
}

void THttpCli::StartConnection() {
  ChangeState(httpDnsLookup);
  held_ = 0;
  tunnelPending_ = false;
  tunnelStatus_ = 0;
  tunnelReason_.clear();
  contentEncoding_.clear();
  responseLines_ = 0;
  responseHeaderBytes_ = 0;
  lengthAnnounced_ = false;
  awaitingStatusLine_ = true;
  if (connectTimeoutMs_ > 0) connectTimer_.start(connectTimeoutMs_);
  socket_.DnsLookup(hostName_);
}

void THttpCli::CloseConnection() {
  socket_.Close();
}

void THttpCli::Abort() {
  if (state_ == httpReady) return;  // nothing runs that could be aborted
  THttpState old = state_;
  ChangeState(httpAborting);
  if (old == httpDnsLookup) socket_.CancelDnsLookup();
  statusCode_ = 404;
  reasonPhrase_ = "Connection aborted on request";
  requestDoneError_ = 3;
  // Without a connection (a lookup, or between the two connections of a
  // redirect) there is no close to wait for.
  if (old == httpDnsLookup || socket_.State() == wsClosed)
    EndOfRequest();
  else
    CloseConnection();
}

// ---- socket events ----------------------------------------------------------

void THttpCli::SocketDnsLookupDone(std::uint16_t Error) {
  if (ended_) return;  // a lookup cancelled by the client's own failure
  if (Error != 0) {
    if (state_ == httpAborting) return;
    statusCode_ = 404;
    reasonPhrase_ = "can't resolve hostname to IP address";
    EndOfRequest();
    return;
  }
  ChangeState(httpConnecting);
  socket_.SetAddr(socket_.DnsResult());
  socket_.SetPort(port_);
  socket_.SetProto("tcp");
  try {
    socket_.Connect();
  } catch (...) {
    int code = socket_.LastError();
    requestDoneError_ = static_cast<std::uint16_t>(code);
    statusCode_ = 404;
    reasonPhrase_ = "can't connect: " + errorText(code);
    socket_.Close();
    EndOfRequest();
  }
}

void THttpCli::SocketSessionConnected(std::uint16_t Error) {
  connectTimer_.stop();
  if (Error != 0) {
    statusCode_ = 404;
    reasonPhrase_ = errorText(Error);
    EndOfRequest();
    return;
  }
  held_ = 0;
  if (idleTimeoutMs_ > 0) idleTimer_.start(idleTimeoutMs_);
  ChangeState(httpWaitingHeader);
  if (https_ && !Proxy.empty()) {
    // The proxy is asked for a tunnel to the origin; its answer is read by
    // TunnelLine, and TLS runs inside the tunnel.
    tunnelPending_ = true;
    std::string connect =
        "CONNECT " + tunnelTarget_ + " HTTP/1.0\r\nHost: " + tunnelTarget_ + "\r\n\r\n";
    try {
      socket_.Send(connect.data(), static_cast<int>(connect.size()));
    } catch (const std::exception& e) {
      Fail(e.what());
    }
    return;
  }
  if (https_) {
    StartTls();
    return;
  }
  SendRequestOrFail();
}

void THttpCli::SendRequestOrFail() {
  try {
    SendRequest(requestType_ == httpPOST ? "POST" : "GET", "1.0");
  } catch (const std::exception& e) {
    // The request never went out: a failure, not an empty success.
    Fail(e.what());
  } catch (...) {
    Fail("the request could not be sent");
  }
}

void THttpCli::StartTls() {
  try {
    socket_.StartTls(targetHost_, CaFile);
  } catch (const std::exception& e) {
    Fail(e.what());
  }
}

void THttpCli::SocketTlsDone(std::uint16_t Error) {
  if (ended_ || state_ == httpAborting || state_ == httpReady) return;
  if (Error != 0) {
    Fail("TLS handshake with " + targetHost_ + " failed: " + socket_.TlsFailure());
    return;
  }
  SendRequestOrFail();
}

void THttpCli::TunnelLine(const std::string& line) {
  if (!line.empty()) {
    if (tunnelStatus_ == 0) {
      // The proxy's status line; anything unreadable counts as a refusal.
      tunnelStatus_ = -1;
      if (line.compare(0, 7, "HTTP/1.") == 0) {
        try {
          tunnelStatus_ = static_cast<int>(decimal(mid(line, 9, 3)));
        } catch (const Exception&) {
        }
        tunnelReason_ = mid(line, 13);
      }
    }
    return;
  }
  tunnelPending_ = false;
  if (tunnelStatus_ >= 200 && tunnelStatus_ < 300) {
    held_ = 0;
    StartTls();
    return;
  }
  if (tunnelStatus_ >= 400) {
    statusCode_ = tunnelStatus_;
    reasonPhrase_ = tunnelReason_;
    transferFailed_ = true;
    CloseConnection();
    EndOfRequest();
    return;
  }
  Fail("The proxy did not open a tunnel to " + tunnelTarget_ + " (status " +
       std::to_string(tunnelStatus_) + ")");
}

void THttpCli::SendCommand(const std::string& Cmd) {
  std::string line = Cmd;
  if (OnCommand) OnCommand(this, line);
  request_ += line;
  request_ += "\r\n";
}

void THttpCli::SendRequest(const std::string& method, const std::string& version) {
  request_.clear();
  TriggerHeaderBegin();
  SendCommand(method + " " + EncodeRequestTarget(path_) + " HTTP/" + version);
  SendCommand("Host: " + targetHost_);
  if (!Accept.empty()) SendCommand("Accept: " + Accept);
  if (!Sender.empty()) SendCommand("From: " + Sender);
  if (!Connection.empty()) SendCommand("Connection: " + Connection);
  if (!Agent.empty()) SendCommand("User-Agent: " + Agent);
  if (!Reference.empty()) SendCommand("Referer: " + Reference);
  if (NoCache) SendCommand("Pragma: no-cache");
  if (ModifiedSince != 0) SendCommand("If-Modified-Since: " + httpDate(ModifiedSince) + " GMT");
  if (!Username.empty())
    SendCommand("Authorization: Basic " + EncodeBase64(Username + ":" + Password));
  if (!Cookie.empty()) SendCommand("Cookie: " + Cookie);
  if (requestType_ == httpPOST) {
    SendCommand("Content-Type: " + ContentTypePost);
    SendCommand("Content-Length: " + std::to_string(postBody_.size()));
  }
  TriggerHeaderEnd();
  SendCommand("");
  std::string out;
  out.swap(request_);
  if (requestType_ == httpPOST) {
    // The body goes out with the header, in the same buffered send.
    TriggerSendBegin();
    out += postBody_;
    TriggerSendData();
    TriggerSendEnd();
  }
  socket_.Send(out.data(), static_cast<int>(out.size()));
  sentCount_ += static_cast<std::int64_t>(out.size());
}

void THttpCli::SocketDataAvailable() {
  if (held_ >= kBufferSize - 1) {
    // A header line that fills the whole buffer without ending: nothing more
    // can be read into it, so the request ends here instead of waiting.
    held_ = 0;
    if (state_ == httpWaitingHeader) {
      Fail("Response header line too long (" + std::to_string(kBufferSize - 1) + " bytes or more)");
      return;
    }
  }
  int n = socket_.Receive(buffer_ + held_, kBufferSize - 1 - held_);
  if (n <= 0) return;
  held_ += n;
  if (idleTimer_.isActive()) idleTimer_.start(idleTimeoutMs_);
  if (state_ == httpReady) {
    held_ = 0;
    return;
  }
  if (state_ == httpWaitingBody) {
    int len = held_;
    held_ = 0;
    BodyData(buffer_, len);
    return;
  }
  while (held_ > 0) {
    char* lf = static_cast<char*>(std::memchr(buffer_, '\n', static_cast<std::size_t>(held_)));
    if (!lf) break;
    int end = static_cast<int>(lf - buffer_);
    int len = end > 0 && buffer_[end - 1] == '\r' ? end - 1 : end;
    std::string line(buffer_, static_cast<std::size_t>(len));
    held_ -= end + 1;
    std::memmove(buffer_, lf + 1, static_cast<std::size_t>(held_));
    if (tunnelPending_) {
      TunnelLine(line);
      if (tunnelPending_) continue;
      return;
    }
    if (state_ == httpWaitingHeader) {
      if (HeaderTooLarge(static_cast<std::size_t>(end) + 1, line.empty())) return;
      try {
        HeaderLine(line);
      } catch (...) {
        // A line that cannot be read (a status code or length that is no
        // number, a failing handler) is lost; the request goes on.
      }
      if (transferFailed_) {
        // The client's own failure ended the request: the rest is not read.
        held_ = 0;
        return;
      }
    }
    if (state_ == httpWaitingBody) {
      // The header has ended: what follows it in the buffer is the body.
      if (held_ > 0) {
        int rest = held_;
        held_ = 0;
        BodyData(buffer_, rest);
      }
      return;
    }
  }
  if (held_ >= kBufferSize - 1 && state_ == httpWaitingHeader) {
    held_ = 0;
    Fail("Response header line too long (" + std::to_string(kBufferSize - 1) + " bytes or more)");
  } else if (held_ >= kBufferSize - 1) {
    held_ = 0;  // nobody reads lines in this state; make room
  }
}

bool THttpCli::HeaderTooLarge(std::size_t lineBytes, bool emptyLine) {
  responseHeaderBytes_ += lineBytes;
  if (!emptyLine) ++responseLines_;
  if (responseLines_ <= kMaxHeaderLines && responseHeaderBytes_ <= kMaxHeaderBytes) return false;
  held_ = 0;
  Fail("Response header too large");
  return true;
}

void THttpCli::HeaderLine(const std::string& line) {
  if (awaitingStatusLine_) {
    awaitingStatusLine_ = false;
    if (requireStatusLine_ && !validStatusLine(line)) {
      Fail("Response without a valid status line");
      return;
    }
  }
  if (headerLineCount_ == 0) TriggerHeaderBegin();
  ++headerLineCount_;
  if (line.empty()) {
    HeaderEnd();
    return;
  }
  rcvdHeader_.push_back(line);
  if (line.compare(0, 8, "HTTP/1.0") == 0 || line.compare(0, 8, "HTTP/1.1") == 0) {
    statusCode_ = static_cast<int>(decimal(mid(line, 9, 3)));
    reasonPhrase_ = mid(line, 13);
  } else if (std::size_t colon = line.find(':'); colon != std::string::npos) {
    std::string name = lowerAscii(line.substr(0, colon));
    // The value starts after the colon and the blanks that follow it, and
    // ends before trailing blanks.
    std::size_t start = colon + 1;
    while (start < line.size() && isBlank(line[start]))
      ++start;
    std::size_t stop = line.size();
    while (stop > start && isBlank(line[stop - 1]))
      --stop;
    std::string value = line.substr(start, stop - start);
    if (name == "location")
      TakeLocation(value);
    else if (name == "content-length") {
      contentLength_ = decimal(value);
      lengthAnnounced_ = true;
    } else if (name == "content-encoding")
      contentEncoding_ = value;
    else if (name == "content-type")
      contentType_ = value;
  }
  if (OnHeaderData) OnHeaderData(this);
  if (statusCode_ >= 400) CloseConnection();
}

void THttpCli::TakeLocation(const std::string& value) {
  if (value.empty()) return;  // names no target
  locationSeen_ = true;
  if (value[0] == '/') {
    // A path replaces the path; through a proxy the request line of plain
    // http carries the whole URL, the current scheme and host before the
    // path, while inside a TLS tunnel it names the path as on a direct
    // connection.
    currentUrl_ = originOf(ParseURL(currentUrl_)) + value;
    path_ = Proxy.empty() || https_ ? value : currentUrl_;
    return;
  }
  // Any other Location without a scheme is relative to the current target.
  const std::string target =
      ReferenceScheme(value).empty() ? ResolveReference(currentUrl_, value) : value;
  if (!fetchableScheme(ReferenceScheme(target)) || HostLength(target) == 0) {
    Fail("Redirect to an address that cannot be fetched: " + value);
    return;
  }
  TURLParts p = ParseURL(target);
  currentUrl_ = target;
  // The scheme of the Location decides how the next exchange goes: over TLS
  // for https, in plain for http.
  SetTarget(p.Proto, p.Host, p.Port, p.Path);
}

void THttpCli::HeaderEnd() {
  if (locationSeen_) {
    if (maxRedirects_ >= 0 && ++redirectCount_ > maxRedirects_) {
      Fail("Too many redirects");
      return;
    }
    idleTimer_.stop();
    socket_.OnSessionClosed = [this](TCustomWSocket*, std::uint16_t) { RedirectSessionClosed(); };
    CloseConnection();
    return;
  }
  ChangeState(httpWaitingBody);
  if (DecodeContent) {
    if (auto kind = ContentDecoder::kindOf(contentEncoding_)) {
      static struct : ByteSink {
        void write(const char*, std::size_t) override {}
      } discard;
      decoder_ = std::make_unique<ContentDecoder>(*kind, RcvdStream ? *RcvdStream : discard);
    }
  }
  TriggerHeaderEnd();
}

void THttpCli::BodyData(const char* data, int len) {
  ++bodyDataCount_;
  rcvdCount_ += len;
  std::exception_ptr handlerError;
  try {
    if (bodyDataCount_ == 1) TriggerDocBegin();
    TriggerDocData(data, len);
  } catch (...) {
    handlerError = std::current_exception();
  }
  // The piece is written even when a handler failed, so the file never has
  // a hole; a failed write ends the request, since the file is then wrong.
  if (decoder_) {
    try {
      decoder_->write(data, static_cast<std::size_t>(len));
    } catch (const std::exception& e) {
      Fail(e.what());
      return;
    }
  } else if (RcvdStream) {
    try {
      RcvdStream->write(data, static_cast<std::size_t>(len));
    } catch (const std::exception& e) {
      Fail(e.what());
      return;
    }
  }
  if (handlerError) std::rethrow_exception(handlerError);
}

void THttpCli::SocketSessionClosed(std::uint16_t Error) {
  if (!ended_ && state_ != httpAborting && statusCode_ < 400) {
    if (Error != 0) {
      // A connection that broke (reset by the peer, a damaged TLS stream)
      // ends the request as a failure: the body is incomplete.
      statusCode_ = 404;
      reasonPhrase_ = socket_.TlsFailure().empty() ? errorText(Error) : socket_.TlsFailure();
      transferFailed_ = true;
    } else {
      CheckClosedResponse();
      if (!transferFailed_) CheckBodyEnd();
    }
  }
  EndOfRequest();
}

// The server closed in good order; a response it cut short is still a
// failure, never a download that looks complete.
void THttpCli::CheckClosedResponse() {
  std::string reason;
  if (state_ == httpWaitingHeader) {
    reason = "Connection closed before the end of the response header";
  } else if (state_ == httpWaitingBody && lengthAnnounced_ && rcvdCount_ < contentLength_ &&
             !bodylessStatus(statusCode_)) {
    reason = "Connection closed after " + std::to_string(rcvdCount_) + " of " +
             std::to_string(contentLength_) + " bytes";
    if (https_ && !socket_.TlsCloseNotified())
      reason += " (the TLS stream ended without its closing alert)";
  }
  if (reason.empty()) return;
  statusCode_ = 404;
  reasonPhrase_ = reason;
  transferFailed_ = true;
}

// A compressed body must have reached the end of its stream.
void THttpCli::CheckBodyEnd() {
  if (!decoder_ || state_ != httpWaitingBody) return;
  try {
    decoder_->finish();
  } catch (const std::exception& e) {
    statusCode_ = 404;
    reasonPhrase_ = e.what();
    transferFailed_ = true;
  }
}

void THttpCli::RedirectSessionClosed() {
  locationSeen_ = false;
  socket_.OnSessionClosed = [this](TCustomWSocket*, std::uint16_t e) { SocketSessionClosed(e); };
  Post([this] {
    if (!ended_ && state_ != httpAborting && state_ != httpReady) StartConnection();
  });
}

// The client's own failure while a connection is open: 404 and the reason,
// then the connection is closed, which ends the request.
void THttpCli::Fail(const std::string& reason) {
  statusCode_ = 404;
  reasonPhrase_ = reason;
  transferFailed_ = true;
  if (state_ == httpDnsLookup) {
    // Ended first, so that the lookup's cancel cannot give its own reason.
    EndOfRequest();
    socket_.CancelDnsLookup();
    return;
  }
  if (socket_.State() != wsClosed) CloseConnection();
  EndOfRequest();
}

void THttpCli::TimedOut() {
  if (ended_ || state_ == httpReady || state_ == httpAborting) return;
  Fail("Timed out");
}

void THttpCli::EndOfRequest() {
  if (ended_) return;
  ended_ = true;
  connectTimer_.stop();
  idleTimer_.stop();
  // Posted first, so that a failing OnDocEnd handler cannot keep the client
  // busy; the posted call runs after this notification in any case.
  Post([this] { ChangeState(httpReady); });
  if (bodyDataCount_ > 0 && !transferFailed_) TriggerDocEnd();
}

// ---- events -----------------------------------------------------------------

void THttpCli::TriggerHeaderBegin() {
  if (OnHeaderBegin) OnHeaderBegin(this);
}
void THttpCli::TriggerHeaderEnd() {
  if (OnHeaderEnd) OnHeaderEnd(this);
}
void THttpCli::TriggerDocBegin() {
  if (OnDocBegin) OnDocBegin(this);
}
void THttpCli::TriggerDocData(const char* Buffer, int Len) {
  if (OnDocData) OnDocData(this, Buffer, Len);
}
void THttpCli::TriggerDocEnd() {
  if (OnDocEnd) OnDocEnd(this);
}
void THttpCli::TriggerSendBegin() {
  if (OnSendBegin) OnSendBegin(this);
}
void THttpCli::TriggerSendData() {
  if (OnSendData) OnSendData(this);
}
void THttpCli::TriggerSendEnd() {
  if (OnSendEnd) OnSendEnd(this);
}

}  // namespace sifterly

/*
 * Implements a non-blocking IPv4 socket driven by the Qt event loop. Setters fill one sockaddr_in
 * while closed. Connect creates the descriptor and two QSocketNotifiers and starts the connection;
 * its outcome, like every later readiness, arrives through ReadActivated or WriteActivated and
 * HandleSocketEvent. Outgoing data queues in a list of TBuffer blocks drained by TryToSend, and
 * incoming data is pulled by the OnDataAvailable handler calling Receive. A generation counter,
 * bumped whenever a descriptor is created or dropped, makes events of an earlier connection do
 * nothing, and a TlsSession sits between Receive/TryToSend and the descriptor once StartTls has
 * run.
 */
#include "net/WSocket.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QSocketNotifier>
#include <cerrno>
#include <cstring>

#include "core/base/Text.h"
#include "net/EventGuard.h"

namespace sifterly {

namespace {

// A burst of arriving data is read in at most this many rounds before the
// event loop gets its turn again, so that a fast sender cannot starve the
// user interface (a Cancel click). The notifier fires again for the rest.
constexpr int kMaxReadRounds = 64;

bool parseDotted(const std::string& text, in_addr& out) {
  return ::inet_pton(AF_INET, text.c_str(), &out) == 1;
}

std::string dottedForm(const in_addr& a) {
  char text[INET_ADDRSTRLEN];
  return ::inet_ntop(AF_INET, &a, text, sizeof text) ? text : "";
}

// Protocol names and numbers; /etc/protocols is not always installed, so the
// two that matter are known without it.
int lookupProtocol(const std::string& name) {
  if (equalsIgnoreCase(name, "tcp")) return IPPROTO_TCP;
  if (equalsIgnoreCase(name, "udp")) return IPPROTO_UDP;
  if (protoent* p = ::getprotobyname(name.c_str())) return p->p_proto;
  return -1;
}

std::string protocolName(int number) {
  if (number == IPPROTO_TCP) return "tcp";
  if (number == IPPROTO_UDP) return "udp";
  // An unknown number is named "tcp", which is what the service lookup in SetPort then uses.
  if (protoent* p = ::getprotobynumber(number)) return p->p_name;
  return "tcp";
}

bool isDigit(char c) {
  return c >= '0' && c <= '9';
}

// The number formed by the leading digits of text (what follows is ignored);
// -1 when it exceeds max.
long leadingNumber(const std::string& text, long max) {
  // Digits are taken until the first non-digit or until n exceeds max, so long strings stop early:
  // "8080/x" gives 8080, and "70000" with max 65535 stops at 70000 and gives -1.
  long n = 0;
  for (std::size_t i = 0; i < text.size() && isDigit(text[i]) && n <= max; ++i)
    n = n * 10 + (text[i] - '0');
  return n > max ? -1 : n;
}

}  // namespace

TCustomWSocket::TCustomWSocket() {
  ResetInitial();
}

TCustomWSocket::~TCustomWSocket() {
  // Set first, so Close and CancelDnsLookup raise no OnSessionClosed or lookup event on an object
  // being destroyed.
  destroying_ = true;
  lookup_.reset();  // cancels silently
  try {
    if (state_ != wsClosed || fd_ >= 0) Close();
  } catch (...) {
    // Nothing can be reported from a destructor; the handle is gone anyway.
  }
  // DropHandle then frees the TLS session, the notifiers and the descriptor even when Close threw
  // midway.
  DropHandle();
}

void TCustomWSocket::ResetInitial() {
  // Close also runs this when no new connection was started, so address and port must be set again
  // before the next Connect; the protocol stays assigned as TCP.
  sin_ = sockaddr_in{};
  sin_.sin_family = AF_INET;
  portAssigned_ = false;
  addrAssigned_ = false;
  protoText_ = "tcp";
  protoNumber_ = IPPROTO_TCP;
  datagram_ = false;
  protoAssigned_ = true;
  state_ = wsClosed;
  readCount_ = 0;
  allSent_ = true;
  closeInvoked_ = false;
  paused_ = false;
  closeError_ = 0;
  FlushTimeout = 60;
  bufList_.clear();
}

void TCustomWSocket::ChangeState(TSocketState newState) {
  TSocketState old = state_;
  state_ = newState;
  TriggerChangeState(old, newState);
}

// ---- setters --------------------------------------------------------------

void TCustomWSocket::SetAddr(const std::string& value) {
  if (!addrAssigned_ || value != addrText_) addrText_ = value;
  if (state_ != wsClosed) {
    RaiseException("Cannot change Addr if not closed");
    return;
  }
  // Dotted text is used as it is. A name is resolved at once by resolveHost, and its first result
  // must be dotted IPv4; otherwise ESocketException is thrown whether or not OnError is set.
  std::string text = trimBlanks(value);
  in_addr a{};
  if (!parseDotted(text, a)) {
    std::vector<std::string> found;
    if (resolveHost(text, found) != 0 || !parseDotted(found.front(), a))
      throw ESocketException("SetAddr: Cannot convert host address '" + value + "'");
  }
  sin_.sin_addr = a;
  addrAssigned_ = true;
}

void TCustomWSocket::SetPort(const std::string& value) {
  if (!portAssigned_ || value != portText_) portText_ = value;
  if (state_ != wsClosed) {
    RaiseException("Cannot change Port if not closed");
    return;
  }
  // A leading digit means a number made of the leading digits only, at most 65535, so "80abc"
  // gives 80. Otherwise the text is a service name looked up for the current protocol's name.
  std::string text = trimBlanks(value);
  long port = -1;
  if (!text.empty() && isDigit(text[0])) {
    port = leadingNumber(text, 65535);
  } else if (!text.empty()) {
    if (servent* s = ::getservbyname(text.c_str(), protocolName(protoNumber_).c_str()))
      port = ntohs(static_cast<std::uint16_t>(s->s_port));
  }
  // A failed conversion unassigns the port, so Connect refuses until a valid one is set.
  if (port < 0) {
    portAssigned_ = false;
    platformError_ = WSANO_DATA;
    SocketError("SetPort: Cannot convert port '" + value + "'");
    return;
  }
  sin_.sin_port = htons(static_cast<std::uint16_t>(port));
  portAssigned_ = true;
}

void TCustomWSocket::SetProto(const std::string& value) {
  if (!protoAssigned_ || value != protoText_) protoText_ = value;
  if (state_ != wsClosed) {
    RaiseException("Cannot change Proto if not closed");
    return;
  }
  std::string text = trimBlanks(value);
  int number = -1;
  // Numbers up to 255 are taken as protocol numbers, and names go through lookupProtocol; only UDP
  // makes the socket a datagram socket.
  if (!text.empty() && isDigit(text[0])) {
    number = static_cast<int>(leadingNumber(text, 255));
  } else if (!text.empty()) {
    number = lookupProtocol(text);
  }
  if (number < 0) {
    protoAssigned_ = false;
    platformError_ = WSANO_DATA;
    SocketError("SetProto: Cannot convert protocol '" + value + "'");
    return;
  }
  protoNumber_ = number;
  datagram_ = number == IPPROTO_UDP;
  protoAssigned_ = true;
}

int TCustomWSocket::RcvdCount() const {
  // The bytes the system holds for reading (FIONREAD), or -1 without a descriptor or on failure;
  // with TLS these are the encrypted bytes.
  if (fd_ < 0) return -1;
  int n = 0;
  return ::ioctl(fd_, FIONREAD, &n) == 0 ? n : -1;
}

// ---- name lookup ----------------------------------------------------------

void TCustomWSocket::DnsLookup(const std::string& HostName) {
  // An empty name is refused. With OnError set, RaiseException calls it instead of throwing, and
  // the lookup is then also reported done with 10022.
  if (HostName.empty()) {
    platformError_ = WSAEINVAL;
    RaiseException("DNS lookup: invalid host name.");
    if (OnError) TriggerDnsLookupDone(WSAEINVAL);
    return;
  }
  // A lookup still running is cancelled first, which reports 10004 to OnDnsLookupDone before the
  // new lookup begins.
  if (lookup_ && lookup_->running()) CancelDnsLookup();
  dnsResult_.clear();
  dnsResultList_.clear();
  in_addr a{};
  // A dotted address needs no lookup and is reported done at once, from within this call.
  if (parseDotted(HostName, a)) {
    dnsResult_ = dottedForm(a);
    dnsResultList_.push_back(dnsResult_);
    TriggerDnsLookupDone(0);
    return;
  }
  if (!lookup_) lookup_ = std::make_unique<HostLookup>();
  // The result arrives later through DnsLookupDone; a nonzero return means the lookup did not
  // start, and that is raised here.
  int error = lookup_->start(
      HostName, [this](int e, const std::vector<std::string>& found) { DnsLookupDone(e, found); });
  if (error != 0)
    RaiseExceptionFmt(HostName + ": can't start DNS lookup, error #" + std::to_string(error));
}

void TCustomWSocket::DnsLookupDone(int error, const std::vector<std::string>& addresses) {
  // A success is taken to carry at least one address, whose first entry becomes the primary
  // result; on failure the fields stay as DnsLookup cleared them.
  if (error == 0) {
    dnsResultList_ = addresses;
    dnsResult_ = addresses.front();
  }
  TriggerDnsLookupDone(static_cast<std::uint16_t>(error));
}

void TCustomWSocket::CancelDnsLookup() {
  if (!lookup_ || !lookup_->running()) return;
  lookup_->cancel();
  // Cancelling still ends the lookup for the handler, reported as 10004, except while destroying.
  if (!destroying_) TriggerDnsLookupDone(WSAEINTR);
}

// ---- connection -----------------------------------------------------------

void TCustomWSocket::Connect() {
  // The checks run in order: a descriptor in use, then port, address and protocol. Each failure
  // raises (or calls OnError) and creates nothing.
  if (fd_ >= 0 && state_ != wsClosed) {
    RaiseException("Connect: Socket already in use");
    return;
  }
  if (!portAssigned_) {
    RaiseException("Connect: No Port Specified");
    return;
  }
  if (!addrAssigned_) {
    RaiseException("Connect: No IP Address Specified");
    return;
  }
  if (!protoAssigned_) {
    RaiseException("Connect: No Protocol Specified");
    return;
  }
  // Non-blocking so connect returns at once; close-on-exec keeps the descriptor out of child
  // processes.
  int type = (datagram_ ? SOCK_DGRAM : SOCK_STREAM) | SOCK_NONBLOCK | SOCK_CLOEXEC;
  int fd = ::socket(AF_INET, type, protoNumber_);
  if (fd < 0) {
    platformError_ = SocketErrorFromErrno(errno);
    SocketError("Connect (socket)");
    return;
  }
  fd_ = fd;
  // A new generation makes HandleSocketEvent ignore events posted for any earlier descriptor.
  ++generation_;
  closeInvoked_ = false;
  closeError_ = 0;
  tlsFailure_.clear();
  tlsCloseNotified_ = false;
  ChangeState(wsOpened);
  if (!datagram_) {
    // Linger on with no time-out: closing resets the connection at once.
    linger lg{1, 0};
    int on = 1;
    struct {
      int name;
      const void* value;
      socklen_t size;
      const char* what;
    } options[] = {
        {SO_LINGER, &lg, sizeof lg, "setsockopt(SO_LINGER)"},
        {SO_KEEPALIVE, &on, sizeof on, "setsockopt(SO_KEEPALIVE)"},
        {SO_REUSEADDR, &on, sizeof on, "setsockopt(SO_REUSEADDR)"},
    };
    for (const auto& o : options) {
      if (::setsockopt(fd_, SOL_SOCKET, o.name, o.value, o.size) != 0) {
        platformError_ = SocketErrorFromErrno(errno);
        SocketError(o.what);
        return;
      }
    }
  }
  // Both notifiers start enabled, since writability is how a non-blocking connect reports its end;
  // CheckConnect then passes the write notifier to UpdateWriteNotifier.
  readNotifier_ = std::make_unique<QSocketNotifier>(fd_, QSocketNotifier::Read);
  writeNotifier_ = std::make_unique<QSocketNotifier>(fd_, QSocketNotifier::Write);
  QObject::connect(readNotifier_.get(), &QSocketNotifier::activated, &window_,
                   [this] { runKeepingError([this] { ReadActivated(); }); });
  QObject::connect(writeNotifier_.get(), &QSocketNotifier::activated, &window_,
                   [this] { runKeepingError([this] { WriteActivated(); }); });

  // A return of 0 and EINPROGRESS both count as started; the result is read later by CheckConnect
  // from SO_ERROR.
  if (::connect(fd_, reinterpret_cast<const sockaddr*>(&sin_), sizeof sin_) == 0 ||
      errno == EINPROGRESS) {
    ChangeState(wsConnecting);  // the outcome comes as a connect notification
    return;
  }
  int error = SocketErrorFromErrno(errno);
  switch (error) {
    case WSAECONNREFUSED:
    case WSAENETUNREACH:
    case WSAEHOSTUNREACH:
    case WSAETIMEDOUT:
      // The system may know the outcome at once (a refused connection on this
      // machine); it is still reported as a notification, as every other
      // outcome of a connection attempt.
      readNotifier_->setEnabled(false);
      writeNotifier_->setEnabled(false);
      ChangeState(wsConnecting);
      // The posted kConnect reaches OnSessionConnected with the error, and HandleSocketEvent then
      // closes the socket.
      PostEvent(kConnect, error);
      return;
    default:
      lastError_ = error;
      platformError_ = error;
      SocketError("Connect");
  }
}

void TCustomWSocket::Close() {
  // Without a descriptor only the state is reset, and OnSessionClosed is not called.
  if (fd_ < 0) {
    if (state_ != wsClosed) {
      ChangeState(wsClosed);
      ResetInitial();
    }
    return;
  }
  if (state_ == wsClosed) return;
  // TLS is ended first, while the descriptor can still carry the closing alert; shutdown then ends
  // both directions before close.
  EndTls();
  ::shutdown(fd_, SHUT_RDWR);
  int fd = fd_;
  // The notifiers go before close, so none watches a descriptor number the system may reuse.
  readNotifier_.reset();
  writeNotifier_.reset();
  fd_ = -1;
  ++generation_;
  // An interrupted close is not reported as an error.
  if (::close(fd) != 0 && errno != EINTR) {
    lastError_ = SocketErrorFromErrno(errno);
    platformError_ = lastError_;
    SocketError("Disconnect (closesocket)");
  }
  ChangeState(wsClosed);
  // closeInvoked_ makes OnSessionClosed fire at most once per connection, whether the close came
  // from here or from HandleSocketEvent.
  if (OnSessionClosed && !destroying_ && !closeInvoked_) {
    closeInvoked_ = true;
    TriggerSessionClosed(0);
  }
  // The handler may have started a new connection; that one keeps its state.
  if (fd_ < 0) ResetInitial();
}

void TCustomWSocket::DropHandle() {
  // Releases everything without a close event or a state change: the TLS session without its
  // alert, the notifiers, then the descriptor.
  tls_.reset();
  tlsHandshaking_ = false;
  readNotifier_.reset();
  writeNotifier_.reset();
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  ++generation_;
}

// ---- notifications --------------------------------------------------------

void TCustomWSocket::PostEvent(int bits, int error) {
  // The generation is captured now, so a call that runs after the socket was closed or reconnected
  // does nothing.
  std::uint64_t generation = generation_;
  postToSelf(&window_,
             [this, generation, bits, error] { HandleSocketEvent(generation, bits, error); });
}

void TCustomWSocket::ReadActivated() {
  // While connecting, either notifier means the connect has an outcome.
  if (state_ == wsConnecting) {
    CheckConnect();
    return;
  }
  if (fd_ < 0) return;
  if (tlsHandshaking_) {
    TlsHandshakeStep();
    return;
  }
  int waiting = 0;
  // Decrypted bytes that TLS holds count as data even when the descriptor shows none.
  if ((::ioctl(fd_, FIONREAD, &waiting) == 0 && waiting > 0) || (tls_ && tls_->Pending())) {
    std::uint64_t generation = generation_;
    HandleSocketEvent(generation, kRead, 0);
    // Like the notification it stands for, "data can be read" is announced
    // again only once the handler has read; until then the notifier rests,
    // so unread data cannot keep the loop busy.
    if (generation == generation_ && !receiveCalled_ && readNotifier_)
      readNotifier_->setEnabled(false);
    return;
  }
  // Readable with nothing waiting: the peer has closed, or reset.
  char c;
  // A one-byte peek tells data from an end: 0 is an orderly close and an error is a reset; EAGAIN
  // or EINTR leaves it to a later notification.
  ssize_t n = ::recv(fd_, &c, 1, MSG_PEEK | MSG_DONTWAIT);
  if (n > 0) return;  // data arrived meanwhile; the notifier fires again
  if (n < 0 && (errno == EAGAIN || errno == EINTR)) return;
  // An orderly close reports closeError_, the last failure kept by Receive, or 0.
  int error = n == 0 ? closeError_ : SocketErrorFromErrno(errno);
  HandleSocketEvent(generation_, kClose, error);
}

void TCustomWSocket::WriteActivated() {
  if (state_ == wsConnecting) {
    CheckConnect();
    return;
  }
  if (tlsHandshaking_) {
    TlsHandshakeStep();
    return;
  }
  HandleSocketEvent(generation_, kWrite, 0);
}

void TCustomWSocket::CheckConnect() {
  int err = 0;
  socklen_t len = sizeof err;
  // SO_ERROR gives the connect's result; when getsockopt itself fails, its own errno is used
  // instead.
  if (::getsockopt(fd_, SOL_SOCKET, SO_ERROR, &err, &len) != 0) err = errno;
  if (err == EINPROGRESS || err == EALREADY) return;
  // The state is still wsConnecting here, so this turns the write notifier off; it comes back once
  // Send queues data.
  UpdateWriteNotifier();
  HandleSocketEvent(generation_, kConnect, SocketErrorFromErrno(err));
}

void TCustomWSocket::HandleSocketEvent(std::uint64_t generation, int bits, int error) {
  // Events of an earlier descriptor are dropped, and so is every event while paused_ is set.
  if (generation != generation_ || paused_) return;
  auto e = static_cast<std::uint16_t>(error);
  // A failed connect still passes through wsConnected, so the handler sees the error; the socket
  // is closed afterwards.
  if (bits & kConnect) {
    ChangeState(wsConnected);
    TriggerSessionConnected(e);
    if (error != 0 && state_ != wsClosed) Close();
  }
  // Each step checks the generation again, because a handler may have closed or reopened the
  // socket.
  if ((bits & kRead) && generation == generation_) ReceiveLoop();
  if ((bits & kWrite) && generation == generation_) {
    TryToSend();
    if (allSent_ && OnDataSent && generation == generation_) TriggerDataSent(e);
  }
  // A close notification that arrives while connecting is left to the connect's outcome.
  if ((bits & kClose) && generation == generation_ && state_ != wsConnecting) {
    ReceiveLoop();  // data still waiting is delivered first
    if (OnSessionClosed && !closeInvoked_) {
      closeInvoked_ = true;
      TriggerSessionClosed(e);
    }
    if (generation == generation_ && state_ != wsClosed) Close();
  }
}

void TCustomWSocket::ReceiveLoop() {
  // Calls OnDataAvailable up to kMaxReadRounds times while data waits. In each round the handler
  // must call Receive, or the loop stops.
  std::uint64_t generation = generation_;
  for (int round = 0; round < kMaxReadRounds; ++round) {
    lastError_ = 0;
    receiveCalled_ = false;
    try {
      if (!TriggerDataAvailable(0)) return;
    } catch (...) {
      return;  // a failing handler loses what it was handling, nothing more
    }
    // A handler that did not read would be called again for the same bytes.
    if (lastError_ != 0 || !receiveCalled_ || generation != generation_ || fd_ < 0) return;
    // FIONREAD counts only bytes not yet decrypted, so TLS's pending buffer is checked as well.
    int waiting = 0;
    if (::ioctl(fd_, FIONREAD, &waiting) != 0) {
      lastError_ = SocketErrorFromErrno(errno);
      return;
    }
    if (waiting <= 0 && !(tls_ && tls_->Pending())) return;
  }
  // Decrypted bytes held by TLS are not announced by the system: what the
  // rounds left is handed on from the event loop.
  if (tls_ && tls_->Pending()) PostEvent(kRead, 0);
}

int TCustomWSocket::Receive(void* Buffer, int BufferSize) {
  receiveCalled_ = true;
  if (fd_ < 0) {
    lastError_ = WSAENOTSOCK;
    return -1;
  }
  // The read notifier that ReadActivated rested resumes now that the handler reads.
  if (readNotifier_ && !readNotifier_->isEnabled()) readNotifier_->setEnabled(true);
  // Once the handshake is over, reads go through TLS; after a TLS failure every read fails with
  // 10053.
  if (tls_ && !tlsHandshaking_) {
    if (!tlsFailure_.empty()) {
      lastError_ = WSAECONNABORTED;
      return -1;
    }
    int error = 0;
    int n = tls_->Read(Buffer, BufferSize, error);
    // A TLS end of stream records whether it came with the closing alert.
    if (n == 0) tlsCloseNotified_ = tls_->CloseNotified();
    if (n < 0) {
      lastError_ = error;
      if (error != WSAEWOULDBLOCK) {
        // A damaged stream: nothing more can be read from it, so the
        // connection ends here with the reason kept.
        closeError_ = error;
        tlsFailure_ = tls_->Failure();
        if (readNotifier_) readNotifier_->setEnabled(false);
        PostEvent(kClose, error);
      }
      return -1;
    }
    readCount_ += n;
    return n;
  }
  ssize_t n;
  do {
    // A negative size is passed as 0, and interrupted calls are repeated.
    n = ::recv(fd_, Buffer, static_cast<std::size_t>(BufferSize > 0 ? BufferSize : 0), 0);
  } while (n < 0 && errno == EINTR);
  if (n < 0) {
    lastError_ = SocketErrorFromErrno(errno);
    // Would-block is normal for a non-blocking socket and is not kept as the close reason.
    if (lastError_ != WSAEWOULDBLOCK) closeError_ = lastError_;
    return -1;
  }
  readCount_ += n;
  return static_cast<int>(n);
}

// ---- sending --------------------------------------------------------------

int TCustomWSocket::Send(const void* Data, int Len) {
  if (state_ != wsConnected) {
    platformError_ = WSAENOTCONN;
    SocketError("Send");
    return -1;
  }
  // allSent_ stays false until TryToSend drains the queue; Send returns Len even when bytes are
  // only queued.
  allSent_ = false;
  if (Len > 0) PutDataInSendBuffer(static_cast<const char*>(Data), Len);
  TryToSend();
  // Everything went out at once: OnDataSent still comes from the loop.
  if (allSent_ && fd_ >= 0) PostEvent(kWrite, 0);
  return Len > 0 ? Len : 0;
}

void TCustomWSocket::PutDataInSendBuffer(const char* data, int len) {
  // Into the last block while it has room, then into new ones.
  if (bufList_.empty()) bufList_.push_back(std::make_unique<TBuffer>(bufSize_));
  // With blocks of 1514 bytes and an empty queue, 4000 bytes fill 1514, 1514 and 972.
  while (len > 0) {
    int n = bufList_.back()->Write(data, len);
    if (n == 0) {
      bufList_.push_back(std::make_unique<TBuffer>(bufSize_));
      continue;
    }
    data += n;
    len -= n;
  }
}

int TCustomWSocket::BufferedByteCount() const {
  int total = 0;
  for (const auto& b : bufList_)
    total += b->Count();
  return total;
}

void TCustomWSocket::TryToSend() {
  // Sends from the front block until the system would block, a block is only partly taken, or the
  // queue is empty. Emptied front blocks are popped, but the last one is kept for reuse.
  if (fd_ < 0 || bufList_.empty()) return;
  // MSG_NOSIGNAL turns a write to a closed peer into EPIPE instead of a signal.
  int flags = MSG_NOSIGNAL | (SendFlags == wsSendUrgent ? MSG_OOB : 0);
  for (;;) {
    int len = 0;
    const char* p = bufList_.front()->Peek(len);
    if (len <= 0) {
      if (bufList_.size() > 1) {
        bufList_.pop_front();
        continue;
      }
      allSent_ = true;
      break;
    }
    // With TLS, a partial write leaves the rest for the next write notification.
    if (tls_) {
      if (tlsHandshaking_) break;  // the data waits for the handshake's end
      int error = 0;
      int n = tls_->Write(p, len, error);
      if (n < 0) {
        if (error == WSAEWOULDBLOCK) break;
        tlsFailure_ = tls_->Failure();
        Close();
        return;
      }
      bufList_.front()->Remove(n);
      if (n < len) break;
      continue;
    }
    ssize_t n = ::send(fd_, p, static_cast<std::size_t>(len), flags);
    if (n < 0) {
      if (errno == EINTR) continue;
      int error = SocketErrorFromErrno(errno);
      if (error == WSAEWOULDBLOCK) break;  // a write notification follows
      // These mean the connection is gone, so the socket is closed instead of the error being
      // raised.
      if (error == WSAEINVAL || error == WSAENOTSOCK || error == WSAECONNRESET ||
          error == WSAENOTCONN) {
        Close();
        return;
      }
      platformError_ = error;
      SocketError("TryToSend failed");
      return;
    }
    if (n == 0) break;
    bufList_.front()->Remove(static_cast<int>(n));
    if (n < len) break;
  }
  UpdateWriteNotifier();
}

void TCustomWSocket::UpdateWriteNotifier() {
  if (!writeNotifier_) return;
  // The write notifier is on only while connected with unsent bytes, so an idle socket is not
  // woken for writability.
  bool pending = state_ == wsConnected && !allSent_ && BufferedByteCount() > 0;
  if (writeNotifier_->isEnabled() != pending) writeNotifier_->setEnabled(pending);
}

// ---- TLS --------------------------------------------------------------------

void TCustomWSocket::StartTls(const std::string& HostName, const std::string& CaFile) {
  if (state_ != wsConnected || fd_ < 0) {
    platformError_ = WSAENOTCONN;
    SocketError("StartTls");
    return;
  }
  tlsFailure_.clear();
  tlsCloseNotified_ = false;
  // The session may throw ESocketException (an unreadable CaFile) before the handshake state is
  // set.
  tls_ = std::make_unique<TlsSession>(fd_, HostName, CaFile);
  tlsHandshaking_ = true;
  // The first step runs now; later steps come from either notifier through TlsHandshakeStep.
  TlsHandshakeStep();
}

void TCustomWSocket::TlsHandshakeStep() {
  TlsSession::Step step = tls_->Handshake();
  if (step == TlsSession::Step::WantRead || step == TlsSession::Step::WantWrite) {
    // Reads stay watched in both cases, and writes only when OpenSSL asked to write, so a writable
    // socket does not spin the loop.
    if (readNotifier_) readNotifier_->setEnabled(true);
    if (writeNotifier_) writeNotifier_->setEnabled(step == TlsSession::Step::WantWrite);
    return;
  }
  tlsHandshaking_ = false;
  std::uint16_t error = 0;
  if (step == TlsSession::Step::Failed) {
    tlsFailure_ = tls_->Failure();
    error = WSAECONNABORTED;
  }
  // Queued application data waited during the handshake, so the write notifier is set for it now.
  // OnTlsDone gets 0, or 10053 with tlsFailure_ set.
  UpdateWriteNotifier();
  if (OnTlsDone) OnTlsDone(this, error);
}

// Says goodbye with the closing alert when the stream is sound, then forgets
// the session; the handle itself is closed by the caller.
void TCustomWSocket::EndTls() {
  if (!tls_) return;
  if (!tlsHandshaking_ && tlsFailure_.empty()) tls_->Shutdown();
  tls_.reset();
  tlsHandshaking_ = false;
}

// ---- failures -------------------------------------------------------------

void TCustomWSocket::SocketError(const std::string& operation) {
  int code = platformError_;
  // The message holds the code, the operation and, on the next line, its description, e.g. "Error
  // 10057 in function Send".
  std::string message = "Error " + std::to_string(code) + " in function " + operation + "\r\n" +
                        WSocketErrorDesc(code);
  // A reset or unconnected socket cannot be used further: the handle is dropped and the state
  // closed before the error is raised, without OnSessionClosed.
  if (code == WSAECONNRESET || code == WSAENOTCONN) {
    DropHandle();
    if (state_ != wsClosed) ChangeState(wsClosed);
  }
  RaiseException(message);
}

void TCustomWSocket::RaiseExceptionFmt(const std::string& Msg) {
  RaiseException(Msg);
}

void TCustomWSocket::RaiseException(const std::string& Msg) {
  // With OnError set, the handler is called and the message is not passed on; otherwise
  // ESocketException carries it.
  if (OnError) {
    TriggerError();
    return;
  }
  throw ESocketException(Msg);
}

// ---- events ---------------------------------------------------------------

bool TCustomWSocket::TriggerDataAvailable(std::uint16_t Error) {
  // Returns false without a handler, which ends ReceiveLoop at once.
  if (!OnDataAvailable) return false;
  OnDataAvailable(this, Error);
  return true;
}

void TCustomWSocket::TriggerSessionAvailable(std::uint16_t Error) {
  if (OnSessionAvailable) OnSessionAvailable(this, Error);
}

void TCustomWSocket::TriggerSessionConnected(std::uint16_t Error) {
  if (OnSessionConnected) OnSessionConnected(this, Error);
}

void TCustomWSocket::TriggerSessionClosed(std::uint16_t Error) {
  if (OnSessionClosed) OnSessionClosed(this, Error);
}

void TCustomWSocket::TriggerDataSent(std::uint16_t Error) {
  if (OnDataSent) OnDataSent(this, Error);
}

void TCustomWSocket::TriggerChangeState(TSocketState OldState, TSocketState NewState) {
  if (OnChangeState) OnChangeState(this, OldState, NewState);
}

void TCustomWSocket::TriggerDnsLookupDone(std::uint16_t Error) {
  if (OnDnsLookupDone) OnDnsLookupDone(this, Error);
}

void TCustomWSocket::TriggerError() {
  if (OnError) OnError(this);
}

}  // namespace sifterly

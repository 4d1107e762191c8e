#pragma once

#include <netinet/in.h>

#include <QObject>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "net/ESocketException.h"
#include "net/HostLookup.h"
#include "net/SendBuffer.h"
#include "net/SocketErrors.h"
#include "net/TlsSession.h"

class QSocketNotifier;

namespace sifterly {

enum TSocketState {
  wsInvalidState = 0,
  wsOpened = 1,
  wsBound = 2,
  wsConnecting = 3,
  wsConnected = 4,
  wsAccepting = 5,
  wsListening = 6,
  wsClosed = 7,
};

enum TSocketSendFlags { wsSendNormal, wsSendUrgent };

// An outgoing TCP connection that never blocks its caller. The host name
// lookup runs off the thread; connecting, arriving data, room to send and the
// peer's close are reported as events on the thread that created the socket,
// from its Qt event loop, in the order connect, read, write, close. Sent data
// is queued in blocks of 1514 bytes and goes out as the system takes it.
// Failures of system calls become socket errors ("Error 10061 in function
// Connect" and a description): OnError when assigned, else ESocketException.
class TCustomWSocket {
 public:
  using TDataAvailable = std::function<void(TCustomWSocket* Sender, std::uint16_t Error)>;
  using TDataSent = TDataAvailable;
  using TSessionClosed = TDataAvailable;
  using TSessionAvailable = TDataAvailable;
  using TSessionConnected = TDataAvailable;
  using TDnsLookupDone = TDataAvailable;
  using TChangeState =
      std::function<void(TCustomWSocket* Sender, TSocketState OldState, TSocketState NewState)>;
  using TNotifyEvent = std::function<void(TCustomWSocket* Sender)>;

  TCustomWSocket();
  virtual ~TCustomWSocket();
  TCustomWSocket(const TCustomWSocket&) = delete;
  TCustomWSocket& operator=(const TCustomWSocket&) = delete;

  // Remote address: a dotted IPv4 address or a host name (resolved at once,
  // blocking). Port: a number or a service name. Proto: a number or a name,
  // "tcp" by default. All three can be set only while closed.
  const std::string& Addr() const { return addrText_; }
  void SetAddr(const std::string& value);
  const std::string& Port() const { return portText_; }
  void SetPort(const std::string& value);
  const std::string& Proto() const { return protoText_; }
  void SetProto(const std::string& value);

  const std::string& DnsResult() const { return dnsResult_; }
  const std::vector<std::string>& DnsResultList() const { return dnsResultList_; }
  TSocketState State() const { return state_; }
  std::int64_t ReadCount() const { return readCount_; }
  // Bytes waiting to be read, asked from the system; -1 on failure.
  int RcvdCount() const;
  int LastError() const { return lastError_; }

  // Both ways of waiting process the same Qt event loop; kept for callers
  // that set it.
  bool MultiThreaded = false;
  int FlushTimeout = 60;
  TSocketSendFlags SendFlags = wsSendNormal;

  TDataAvailable OnDataAvailable;
  TDataSent OnDataSent;
  TSessionClosed OnSessionClosed;
  TSessionAvailable OnSessionAvailable;  // listening sockets only; never fired
  TSessionConnected OnSessionConnected;
  TChangeState OnChangeState;
  TDnsLookupDone OnDnsLookupDone;
  TNotifyEvent OnError;

  virtual void Connect();
  virtual void Close();
  // Reads once: bytes read, 0 when the peer has closed, -1 on error
  // (LastError holds the code).
  virtual int Receive(void* Buffer, int BufferSize);
  // Queues len bytes and sends what the system takes; the length accepted,
  // or -1 after a socket error reported through OnError.
  virtual int Send(const void* Data, int Len);
  // A dotted address completes inside the call; a name completes later from
  // the event loop, through OnDnsLookupDone.
  virtual void DnsLookup(const std::string& HostName);
  // Ends a running lookup with OnDnsLookupDone(10004); it never completes
  // afterwards.
  virtual void CancelDnsLookup();

  // TLS over the connection, once connected (also through a proxy's tunnel):
  // the handshake runs on the event loop and ends with OnTlsDone, with 0 or
  // an error whose reason TlsFailure() gives in words. From then on Receive
  // and Send carry the decrypted stream. HostName is what the certificate
  // must be valid for; CaFile an extra certificate authority, or empty.
  void StartTls(const std::string& HostName, const std::string& CaFile);
  bool TlsActive() const { return tls_ != nullptr; }
  // Why the handshake or the TLS stream of the last connection failed.
  const std::string& TlsFailure() const { return tlsFailure_; }
  // The peer ended the TLS stream of the last connection with its closing
  // alert; false when it only closed the connection.
  bool TlsCloseNotified() const { return tlsCloseNotified_; }
  TDataAvailable OnTlsDone;

  // The bytes queued and not yet sent, over all send blocks.
  int BufferedByteCount() const;
  // Send blocks in use (at least one once anything was sent).
  int SendBlockCount() const { return static_cast<int>(bufList_.size()); }

 protected:
  // The formatted variant: Msg is already filled in.
  virtual void RaiseExceptionFmt(const std::string& Msg);
  // Reports a failure: OnError when assigned, else ESocketException.
  virtual void RaiseException(const std::string& Msg);
  virtual bool TriggerDataAvailable(std::uint16_t Error);
  // Kept for callers of the component: a client socket never listens.
  virtual void TriggerSessionAvailable(std::uint16_t Error);
  virtual void TriggerSessionConnected(std::uint16_t Error);
  virtual void TriggerSessionClosed(std::uint16_t Error);
  virtual void TriggerDataSent(std::uint16_t Error);
  virtual void TriggerChangeState(TSocketState OldState, TSocketState NewState);
  virtual void TriggerDnsLookupDone(std::uint16_t Error);
  virtual void TriggerError();

 private:
  // Event bits of one notification, handled in this order.
  enum : int { kConnect = 1, kRead = 2, kWrite = 4, kClose = 8 };

  void ResetInitial();
  void ChangeState(TSocketState newState);
  void SocketError(const std::string& operation);
  void HandleSocketEvent(std::uint64_t generation, int bits, int error);
  void PostEvent(int bits, int error);
  void ReadActivated();
  void WriteActivated();
  void CheckConnect();
  void ReceiveLoop();
  void TryToSend();
  void PutDataInSendBuffer(const char* data, int len);
  void UpdateWriteNotifier();
  void DropHandle();
  void DnsLookupDone(int error, const std::vector<std::string>& addresses);
  void TlsHandshakeStep();
  void EndTls();

  QObject window_;  // the target of calls posted to oneself
  int fd_ = -1;
  // Counts handles: a notification for an earlier one is ignored.
  std::uint64_t generation_ = 0;
  std::unique_ptr<QSocketNotifier> readNotifier_;
  std::unique_ptr<QSocketNotifier> writeNotifier_;
  TSocketState state_ = wsClosed;
  sockaddr_in sin_{};
  std::string addrText_, portText_, protoText_;
  bool addrAssigned_ = false, portAssigned_ = false, protoAssigned_ = false;
  int protoNumber_ = 6;
  bool datagram_ = false;
  std::string dnsResult_;
  std::vector<std::string> dnsResultList_;
  std::unique_ptr<HostLookup> lookup_;
  std::int64_t readCount_ = 0;
  int lastError_ = 0;
  int platformError_ = 0;  // the error the next socket error reports
  int closeError_ = 0;     // a reset seen by Receive, reported with the close
  bool receiveCalled_ = false;
  std::deque<std::unique_ptr<TBuffer>> bufList_;
  int bufSize_ = TBuffer::kDefaultSize;
  bool allSent_ = true;
  bool closeInvoked_ = false;
  bool paused_ = false;
  bool destroying_ = false;
  std::unique_ptr<TlsSession> tls_;
  bool tlsHandshaking_ = false;
  bool tlsCloseNotified_ = false;
  std::string tlsFailure_;
};

// The socket component the HTTP client uses.
class TWSocket : public TCustomWSocket {};

}  // namespace sifterly

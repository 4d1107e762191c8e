/*
 * Checks the event-driven socket: name lookups through a replaceable resolver, their cancellation,
 * setter validation, connecting to a scripted server, the order of events, buffered sending, and
 * receive notifications. LoggedSocket records each event as a short string, so expectations
 * compare whole sequences. Tests drive Qt's event loop with pumpUntil until a flag set by an event
 * becomes true. Error codes appear in events and exception messages as the numbers the tests
 * expect, such as 10004 for a cancelled lookup and 10061 for a refused connection.
 */
#include "net/WSocket.h"

#include <gtest/gtest.h>

#include "net/EventGuard.h"
#include "net/NetTestUtil.h"
#include "support/ScriptedServer.h"

using namespace sifterly;
using namespace sifterly::test;

namespace {

// A socket with every event written to a log, and received bytes collected.
struct LoggedSocket {
  TWSocket s;
  std::vector<std::string> log;
  std::string received;
  // Counts OnSessionClosed calls, so tests can check it fires exactly once.
  int closedCount = 0;
  bool done = false;  // OnSessionClosed or OnDnsLookupDone has fired

  // With readData false, OnDataAvailable stays unset for tests that install their own handler.
  explicit LoggedSocket(bool readData = true) {
    s.OnSessionConnected = [this](TCustomWSocket*, std::uint16_t e) {
      log.push_back("connected " + std::to_string(e));
    };
    if (readData) {
      // Reads what is available on each notification; consecutive reads share a single "data"
      // entry, so the log does not depend on how the bytes were split.
      s.OnDataAvailable = [this](TCustomWSocket* sender, std::uint16_t) {
        char buf[4096];
        int n = sender->Receive(buf, sizeof buf);
        if (n > 0) {
          if (log.empty() || log.back() != "data") log.push_back("data");
          received.append(buf, static_cast<std::size_t>(n));
        }
      };
    }
    s.OnSessionClosed = [this](TCustomWSocket*, std::uint16_t e) {
      log.push_back("closed " + std::to_string(e));
      ++closedCount;
      done = true;
    };
    s.OnDnsLookupDone = [this](TCustomWSocket*, std::uint16_t e) {
      log.push_back("lookup " + std::to_string(e));
      done = true;
    };
  }

  // Connect returns before the connection exists; the outcome arrives later as events.
  void connectTo(int port) {
    s.SetAddr("127.0.0.1");
    s.SetPort(std::to_string(port));
    s.Connect();
  }
};

}  // namespace

TEST(WSocket, DottedLookupCompletesInsideTheCall) {
  LoggedSocket ls;
  // A dotted address needs no resolver, so the done event fires with code 0 before DnsLookup
  // returns.
  ls.s.DnsLookup("10.1.2.3");
  EXPECT_EQ(ls.log, (std::vector<std::string>{"lookup 0"}));
  EXPECT_EQ(ls.s.DnsResult(), "10.1.2.3");
}

TEST(WSocket, NameLookupCompletesLaterFromTheLoopWithEveryAddress) {
  // Answers only multi.test, with two addresses in a set order; any other name gets 11001.
  ScopedResolver r([](const std::string& host, std::vector<std::string>& out) {
    if (host != "multi.test") return 11001;
    out = {"127.0.0.2", "127.0.0.1"};
    return 0;
  });
  LoggedSocket ls;
  ls.s.DnsLookup("multi.test");
  EXPECT_TRUE(ls.log.empty());  // never inside the call
  ASSERT_TRUE(pumpUntil([&] { return ls.done; }));
  EXPECT_EQ(ls.log, (std::vector<std::string>{"lookup 0"}));
  // DnsResult is the first address of the list, in the resolver's order.
  EXPECT_EQ(ls.s.DnsResult(), "127.0.0.2");
  EXPECT_EQ(ls.s.DnsResultList(), (std::vector<std::string>{"127.0.0.2", "127.0.0.1"}));

  ls.done = false;
  ls.s.DnsLookup("unknown.test");
  ASSERT_TRUE(pumpUntil([&] { return ls.done; }));
  // A failed lookup still fires the done event, carrying the resolver's code.
  EXPECT_EQ(ls.log.back(), "lookup 11001");
}

TEST(WSocket, CancelledLookupReports10004AndNeverCompletes) {
  auto gate = std::make_shared<Gate>();
  ScopedResolver r(gatedResolver(gate));
  LoggedSocket ls;
  ls.s.DnsLookup("slow.test");
  // Runs any due events; the worker is still blocked at the gate, so nothing has fired yet.
  pumpPending();
  EXPECT_TRUE(ls.log.empty());
  // Cancelling reports at once, inside the call, with code 10004.
  ls.s.CancelDnsLookup();
  EXPECT_EQ(ls.log, (std::vector<std::string>{"lookup 10004"}));
  gate->open();  // the worker now answers, too late
  // drainLookups waits for the worker and then runs its queued answer, which must be dropped: the
  // log keeps one entry and DnsResult stays empty.
  ASSERT_TRUE(drainLookups());
  EXPECT_EQ(ls.log, (std::vector<std::string>{"lookup 10004"}));
  EXPECT_EQ(ls.s.DnsResult(), "");
}

TEST(WSocket, ANewLookupCancelsTheRunningOneAndOnlyTheNewOneCompletes) {
  auto gate = std::make_shared<Gate>();
  ScopedResolver r([gate](const std::string& host, std::vector<std::string>& out) {
    if (host == "slow.test") gate->wait();
    out = {host == "slow.test" ? "127.0.0.9" : "127.0.0.1"};
    return 0;
  });
  LoggedSocket ls;
  ls.s.DnsLookup("slow.test");
  // Starting a second lookup cancels the first synchronously, hence the 10004 entry before any
  // pumping.
  ls.s.DnsLookup("fast.test");
  EXPECT_EQ(ls.log, (std::vector<std::string>{"lookup 10004"}));
  gate->open();
  ASSERT_TRUE(pumpUntil([&] { return ls.log.size() == 2; }));
  ASSERT_TRUE(drainLookups());
  EXPECT_EQ(ls.log, (std::vector<std::string>{"lookup 10004", "lookup 0"}));
  EXPECT_EQ(ls.s.DnsResult(), "127.0.0.1");
}

TEST(WSocket, DestroyedDuringALookupIsNeverTouchedByTheWorker) {
  auto gate = std::make_shared<Gate>();
  ScopedResolver r(gatedResolver(gate));
  bool fired = false;
  {
    TWSocket s;
    s.OnDnsLookupDone = [&](TCustomWSocket*, std::uint16_t) { fired = true; };
    // The socket is destroyed while its worker waits at the gate, so the worker finishes with no
    // socket left.
    s.DnsLookup("slow.test");
  }
  gate->open();
  ASSERT_TRUE(drainLookups());
  EXPECT_FALSE(fired);  // destruction cancels without an event
}

TEST(WSocket, EmptyHostNameIsRefused) {
  TWSocket s;
  try {
    s.DnsLookup("");
    FAIL() << "no exception";
  } catch (const ESocketException& e) {
    // Without OnError, an empty name throws from inside DnsLookup.
    EXPECT_EQ(e.message(), "DNS lookup: invalid host name.");
  }
  // With OnError the failure is reported there, then as a lookup with 10022.
  std::vector<std::string> log;
  s.OnError = [&](TCustomWSocket*) { log.push_back("error"); };
  s.OnDnsLookupDone = [&](TCustomWSocket*, std::uint16_t e) {
    log.push_back("lookup " + std::to_string(e));
  };
  s.DnsLookup("");
  EXPECT_EQ(log, (std::vector<std::string>{"error", "lookup 10022"}));
}

TEST(WSocket, SettersConvertAndRefuseWhatTheyCannotRead) {
  ScopedResolver r([](const std::string& host, std::vector<std::string>& out) {
    if (host != "known.test") return 11001;
    out = {"127.0.0.1"};
    return 0;
  });
  TWSocket s;
  // Spaces around a dotted address are accepted.
  s.SetAddr(" 255.255.255.255 ");
  // A host name is resolved by the setter itself through the installed resolver; unknown names
  // throw.
  s.SetAddr("known.test");
  try {
    s.SetAddr("unknown.test");
    FAIL();
  } catch (const ESocketException& e) {
    EXPECT_EQ(e.message(), "SetAddr: Cannot convert host address 'unknown.test'");
  }
  s.SetPort("http");  // a service name, looked up for tcp
  try {
    s.SetPort("no-such-service");
    FAIL();
  } catch (const ESocketException& e) {
    // A port failure carries code 11004 and appends its text after a CRLF.
    EXPECT_EQ(e.message(),
              "Error 11004 in function SetPort: Cannot convert port 'no-such-service'\r\nNo Data");
  }
  s.SetProto("6");
  s.SetProto("tcp");
  try {
    s.SetProto("no-such-protocol");
    FAIL();
  } catch (const ESocketException& e) {
    // Only the start is compared; the text after the CRLF is left open.
    EXPECT_EQ(e.message().find("Error 11004 in function SetProto: Cannot convert protocol "
                               "'no-such-protocol'\r\n"),
              0u);
  }
  s.SetProto("tcp");
  // Without an address there is nothing to connect to.
  TWSocket fresh;
  // Port set but no address: Connect throws before any event.
  fresh.SetPort("80");
  try {
    fresh.Connect();
    FAIL();
  } catch (const ESocketException& e) {
    EXPECT_EQ(e.message(), "Connect: No IP Address Specified");
  }
  TWSocket noPort;
  try {
    // With neither address nor port set, Connect reports the missing port.
    noPort.Connect();
    FAIL();
  } catch (const ESocketException& e) {
    EXPECT_EQ(e.message(), "Connect: No Port Specified");
  }
}

TEST(WSocket, PortTextReadsItsLeadingDigits) {
  ScriptedServer server;
  server.addConnection({ScriptedServer::send("hi"), ScriptedServer::close()});
  LoggedSocket ls;
  ls.s.SetAddr("127.0.0.1");
  // Port text with trailing letters: only the leading digits are used, so the connection reaches
  // the server.
  ls.s.SetPort(std::to_string(server.port()) + "abc");
  ls.s.Connect();
  ASSERT_TRUE(pumpUntil([&] { return ls.done; }));
  EXPECT_EQ(ls.received, "hi");
}

TEST(WSocket, NotificationsComeInOrderAndCloseFiresOnce) {
  ScriptedServer server;
  // The 20 ms pause splits the data into two sends, yet the log still shows a single "data" entry.
  server.addConnection(
      {ScriptedServer::send("hello "), ScriptedServer::pause(20), ScriptedServer::send("world")});
  LoggedSocket ls;
  std::vector<std::string> states;
  ls.s.OnChangeState = [&](TCustomWSocket*, TSocketState o, TSocketState n) {
    states.push_back(std::to_string(o) + ">" + std::to_string(n));
  };
  ls.connectTo(server.port());
  ASSERT_TRUE(pumpUntil([&] { return ls.done; }));
  EXPECT_EQ(ls.log, (std::vector<std::string>{"connected 0", "data", "closed 0"}));
  EXPECT_EQ(ls.received, "hello world");
  EXPECT_EQ(ls.s.ReadCount(), 0);  // reset by the close
  EXPECT_EQ(ls.s.State(), wsClosed);
  // Four transitions, written old>new as TSocketState numbers, ending in the closed state 7 the
  // socket started in.
  EXPECT_EQ(states, (std::vector<std::string>{"7>1", "1>3", "3>4", "4>7"}));
  ls.s.Close();
  // Close on a socket already closed by the peer fires no second OnSessionClosed.
  ls.s.Close();
  pumpPending();
  EXPECT_EQ(ls.closedCount, 1);
}

TEST(WSocket, CloseCalledTwiceFiresSessionClosedOnce) {
  ScriptedServer server;
  server.addConnection({ScriptedServer::hold()});
  LoggedSocket ls;
  ls.connectTo(server.port());
  ASSERT_TRUE(pumpUntil([&] { return ls.s.State() == wsConnected; }));
  ls.s.Close();
  // A second Close right after the first adds no second closed event.
  ls.s.Close();
  pumpPending();
  EXPECT_EQ(ls.log, (std::vector<std::string>{"connected 0", "closed 0"}));
}

TEST(WSocket, RefusedConnectionReports10061ThenClosesOnce) {
  int port;
  {
    ScriptedServer gone;  // a port that was just free
    port = gone.port();
  }
  LoggedSocket ls;
  ls.connectTo(port);
  // Connect returns in the connecting state with no event yet; the refusal arrives from the loop.
  EXPECT_EQ(ls.s.State(), wsConnecting);
  EXPECT_TRUE(ls.log.empty());
  ASSERT_TRUE(pumpUntil([&] { return ls.done; }));
  pumpPending();
  // The refusal comes through OnSessionConnected with 10061, followed by a close with code 0.
  EXPECT_EQ(ls.log, (std::vector<std::string>{"connected 10061", "closed 0"}));
  EXPECT_EQ(ls.s.State(), wsClosed);
}

TEST(WSocket, ChangingSettingsWhileConnectedIsRefusedAndLeavesTheConnection) {
  ScriptedServer server;
  server.addConnection({ScriptedServer::readRequest(), ScriptedServer::send("ok")});
  LoggedSocket ls;
  ls.connectTo(server.port());
  ASSERT_TRUE(pumpUntil([&] { return ls.s.State() == wsConnected; }));
  // Each setter, paired with the message it must throw while connected.
  const std::pair<std::function<void()>, const char*> setters[] = {
      {[&] { ls.s.SetAddr("127.0.0.2"); }, "Cannot change Addr if not closed"},
      {[&] { ls.s.SetPort("1"); }, "Cannot change Port if not closed"},
      {[&] { ls.s.SetProto("udp"); }, "Cannot change Proto if not closed"},
  };
  for (const auto& [set, message] : setters) {
    try {
      set();
      FAIL() << message;
    } catch (const ESocketException& e) {
      EXPECT_EQ(e.message(), message);
    }
  }
  // The refused setters left the connection as it was: the request still goes out and the reply
  // comes back.
  EXPECT_EQ(ls.s.State(), wsConnected);
  // The blank line ends the request that the server's readRequest step waits for, after which it
  // sends "ok".
  ls.s.Send("\r\n\r\n", 4);
  ASSERT_TRUE(pumpUntil([&] { return ls.done; }));
  EXPECT_EQ(ls.received, "ok");
}

TEST(WSocket, SendWhileNotConnectedIsASocketError) {
  TWSocket s;
  try {
    s.Send("x", 1);
    FAIL();
  } catch (const ESocketException& e) {
    EXPECT_EQ(e.message(), "Error 10057 in function Send\r\nSocket is not connected");
  }
  // With OnError set, the same failure returns -1 and calls OnError once instead of throwing.
  int errors = 0;
  s.OnError = [&](TCustomWSocket*) { ++errors; };
  EXPECT_EQ(s.Send("x", 1), -1);
  EXPECT_EQ(errors, 1);
}

TEST(WSocket, LargeSendUsesSeveralBlocksAndDataSentFiresAfterTheLastByte) {
  ScriptedServer server;
  // The server reads nothing at first, so the system's buffers fill and the
  // rest waits in our blocks.
  server.addConnection({ScriptedServer::pause(300), ScriptedServer::hold()});
  LoggedSocket ls;
  int sentEvents = 0;
  ls.s.OnDataSent = [&](TCustomWSocket*, std::uint16_t) { ++sentEvents; };
  ls.connectTo(server.port());
  ASSERT_TRUE(pumpUntil([&] { return ls.s.State() == wsConnected; }));
  // 16 MiB in a 23-letter cycle; the length forces part of the data into the socket's own blocks,
  // and the cycle makes any misplaced byte show in the final comparison.
  std::string data(16 * 1024 * 1024, '\0');
  for (std::size_t i = 0; i < data.size(); ++i)
    data[i] = static_cast<char>('a' + i % 23);
  // Send accepts the whole length at once and keeps what the system does not take.
  EXPECT_EQ(ls.s.Send(data.data(), static_cast<int>(data.size())), static_cast<int>(data.size()));
  EXPECT_GT(ls.s.SendBlockCount(), 1);
  EXPECT_GT(ls.s.BufferedByteCount(), 0);
  EXPECT_EQ(sentEvents, 0);
  // OnDataSent fires once, and only after the last buffered byte has been handed on.
  ASSERT_TRUE(pumpUntil([&] { return sentEvents > 0; }, 30000));
  EXPECT_EQ(sentEvents, 1);
  EXPECT_EQ(ls.s.BufferedByteCount(), 0);
  // Handed to the system is not yet received: wait for the server's count
  // before closing (a close resets the connection).
  ASSERT_TRUE(pumpUntil([&] { return server.requests().at(0).size() >= data.size(); }, 30000));
  ls.s.Close();
  ASSERT_TRUE(server.waitForFinished(1));
  EXPECT_EQ(server.requests().at(0) == data, true);
}

TEST(WSocket, SmallSendFiresDataSentLaterFromTheLoop) {
  ScriptedServer server;
  server.addConnection({ScriptedServer::hold()});
  LoggedSocket ls;
  int sentEvents = 0;
  ls.s.OnDataSent = [&](TCustomWSocket*, std::uint16_t) { ++sentEvents; };
  ls.connectTo(server.port());
  ASSERT_TRUE(pumpUntil([&] { return ls.s.State() == wsConnected; }));
  ls.s.Send("abc", 3);
  EXPECT_EQ(sentEvents, 0);  // not inside Send
  ASSERT_TRUE(pumpUntil([&] { return sentEvents == 1; }));
  ls.s.Close();
}

TEST(WSocket, ResetByThePeerClosesWith10054) {
  ScriptedServer server;
  server.addConnection(
      {ScriptedServer::send("part"), ScriptedServer::pause(50), ScriptedServer::reset()});
  LoggedSocket ls;
  ls.connectTo(server.port());
  ASSERT_TRUE(pumpUntil([&] { return ls.done; }));
  // A reset after some data closes once with 10054, and the bytes received before it are kept.
  EXPECT_EQ(ls.log.back(), "closed 10054");
  EXPECT_EQ(ls.closedCount, 1);
  EXPECT_EQ(ls.received, "part");
}

TEST(WSocket, UnreadDataDoesNotKeepTheLoopBusyAndIsDeliveredWhenRead) {
  ScriptedServer server;
  server.addConnection({ScriptedServer::send("abc"), ScriptedServer::hold()});
  TWSocket s;
  int announced = 0;
  bool readNow = false;
  std::string got;
  s.OnDataAvailable = [&](TCustomWSocket* sender, std::uint16_t) {
    ++announced;
    if (readNow) {
      char buf[16];
      int n = sender->Receive(buf, sizeof buf);
      if (n > 0) got.append(buf, static_cast<std::size_t>(n));
    }
  };
  s.SetAddr("127.0.0.1");
  s.SetPort(std::to_string(server.port()));
  s.Connect();
  ASSERT_TRUE(pumpUntil([&] { return announced > 0; }));
  // Twenty more passes of the loop, with the bytes still unread, must bring no further
  // notification.
  for (int i = 0; i < 20; ++i)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  EXPECT_EQ(announced, 1);  // announced once until someone reads
  readNow = true;
  char buf[16];
  // Reading outside the handler returns the three bytes, and ReadCount counts them.
  int n = s.Receive(buf, sizeof buf);
  ASSERT_EQ(n, 3);
  EXPECT_EQ(std::string(buf, 3), "abc");
  EXPECT_EQ(s.ReadCount(), 3);
  s.Close();
}

TEST(WSocket, ExceptionInDataAvailableIsDroppedByTheReceiveLoop) {
  ScriptedServer server;
  server.addConnection({ScriptedServer::send("xyz")});
  LoggedSocket ls;
  bool thrown = false;
  // Replaces LoggedSocket's handler; the first call throws after reading what was there.
  ls.s.OnDataAvailable = [&](TCustomWSocket* sender, std::uint16_t) {
    char buf[16];
    int n = sender->Receive(buf, sizeof buf);
    if (n > 0) ls.received.append(buf, static_cast<std::size_t>(n));
    if (!thrown) {
      thrown = true;
      throw std::runtime_error("handler failed");
    }
  };
  ls.connectTo(server.port());
  ASSERT_TRUE(pumpUntil([&] { return ls.done; }));
  EXPECT_TRUE(thrown);
  EXPECT_EQ(ls.received, "xyz");
  // Nothing is left pending: the receive loop dropped the exception instead of keeping it to
  // rethrow.
  EXPECT_FALSE(takePendingException());
}

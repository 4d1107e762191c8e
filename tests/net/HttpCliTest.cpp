/*
 * These tests drive the HTTP client through LoggedClient, which records the events, the body
 * bytes, the error code and message, and the request done callbacks. ScriptedServer replays
 * scripted responses, one per connection, and keeps the raw requests so their bytes can be
 * compared. The tests cover parsing responses split into pieces, the order of events and states,
 * how the request header is built, redirects, aborts at each stage of a request, and failures of
 * the network, the output stream and the handlers. They also cover ParseURL and POST. Callbacks
 * posted by the client, such as OnRequestDone, run only when pumpPending is called.
 */
#include <gtest/gtest.h>

#include "net/HttpTestClient.h"
#include "support/ScriptedServer.h"

using namespace sifterly;
using namespace sifterly::test;

namespace {

// These are the exact bytes of a Get with default options. Host carries no port even though the
// scripted server listens on a port of its own.
const char kPlainRequest[] =
    "GET /page.htm HTTP/1.0\r\nHost: 127.0.0.1\r\nAccept: */*\r\nConnection: Close\r\n\r\n";

// These are the values the client must report after the fetch. contentLength is 0 when the
// response gives no Content-Length or one that is not a number.
struct ResponseCase {
  const char* name;
  std::vector<std::string> pieces;  // each sent on its own, with a pause between
  bool ok;
  int status;
  std::string reason;
  std::string body;
  std::string contentType;
  std::int64_t contentLength;
};

// gtest calls this to print a parameter, so a failure shows the case name instead of the raw
// struct.
void PrintTo(const ResponseCase& c, std::ostream* os) {
  *os << c.name;
}

class Responses : public ::testing::TestWithParam<ResponseCase> {};

// Every case must produce the same request bytes, whatever the response does. When the fetch
// fails, the reported code and message equal the status and reason columns. For a transport
// failure these are 404 and the client's own message. For an error status they are the server's
// code and reason.
TEST_P(Responses, AreReadWhateverWayTheyArrive) {
  const ResponseCase& c = GetParam();
  ScriptedServer server;
  server.respondInPieces(c.pieces, 20);
  LoggedClient lc;
  EXPECT_EQ(lc.get(server.url("/page.htm")), c.ok) << lc.error;
  EXPECT_EQ(lc.cli.StatusCode(), c.status);
  EXPECT_EQ(lc.cli.ReasonPhrase(), c.reason);
  EXPECT_EQ(lc.body.bytes, c.body);
  // RcvdCount counts body bytes only; header bytes are not included.
  EXPECT_EQ(lc.cli.RcvdCount(), static_cast<std::int64_t>(c.body.size()));
  EXPECT_EQ(lc.cli.ContentType(), c.contentType);
  EXPECT_EQ(lc.cli.ContentLength(), c.contentLength);
  if (!c.ok) {
    EXPECT_EQ(lc.errorCode, c.status);
    EXPECT_EQ(lc.error, c.reason);
  }
  ASSERT_TRUE(server.waitForFinished(1));
  EXPECT_EQ(server.requests().at(0), kPlainRequest);
}

// A status line is recognised only for HTTP/1.0 and 1.1 with a numeric code. Otherwise the status
// stays 0 and the reason empty, but the body is still delivered and the fetch counts as a success.
// A 404 status is a failure. Content-Length is recorded but never trims a longer body. A body
// shorter than announced fails with a message giving both counts, for example "6 of 10". For a 500
// status, however, the server's reason is kept instead. The case names also serve as test names.
INSTANTIATE_TEST_SUITE_P(
    Table, Responses,
    ::testing::Values(
        ResponseCase{
            "HeaderAndBodyInOneRead",
            {"HTTP/1.0 200 OK\r\nContent-Type: text/html\r\nContent-Length: 4\r\n\r\nbody"},
            true,
            200,
            "OK",
            "body",
            "text/html",
            4},
        ResponseCase{
            "SplitInsideLinesAndBody",
            {"HTT", "P/1.1 200 Fine\r", "\nContent-Ty", "pe: text/plain\r\n\r", "\nab", "cd", "ef"},
            true,
            200,
            "Fine",
            "abcdef",
            "text/plain",
            0},
        ResponseCase{"LfOnlyLines",
                     {"HTTP/1.0 200 OK\nContent-Type: text/html\nContent-Length: 2\n\nhi"},
                     true,
                     200,
                     "OK",
                     "hi",
                     "text/html",
                     2},
        ResponseCase{"StatusWithoutReason", {"HTTP/1.0 200\r\n\r\nx"}, true, 200, "", "x", "", 0},
        ResponseCase{"UnknownVersionLeavesStatusZero",
                     {"HTTP/1.2 404 Not Found\r\n\r\nbody"},
                     true,
                     0,
                     "",
                     "body",
                     "",
                     0},
        ResponseCase{
            "Http2StatusLineIsNotRecognised", {"HTTP/2 200\r\n\r\n"}, true, 0, "", "", "", 0},
        ResponseCase{"NotModifiedWithoutBody",
                     {"HTTP/1.0 304 Not Modified\r\n\r\n"},
                     true,
                     304,
                     "Not Modified",
                     "",
                     "",
                     0},
        ResponseCase{"NotFound",
                     {"HTTP/1.1 404 Not Found\r\nContent-Type: text/html\r\n\r\n<h1>gone</h1>"},
                     false,
                     404,
                     "Not Found",
                     "<h1>gone</h1>",
                     "text/html",
                     0},
        ResponseCase{
            "ValueWithoutBlankAfterColon",
            {"HTTP/1.0 200 OK\r\nContent-Type:text/html\r\nContent-Length:\t 3 \r\n\r\nabc"},
            true,
            200,
            "OK",
            "abc",
            "text/html",
            3},
        ResponseCase{"LengthThatIsNoNumberIsDropped",
                     {"HTTP/1.0 200 OK\r\nContent-Length: lots\r\nContent-Type: a/b\r\n\r\nabc"},
                     true,
                     200,
                     "OK",
                     "abc",
                     "a/b",
                     0},
        ResponseCase{"StatusThatIsNoNumberLeavesZero",
                     {"HTTP/1.0 2x0 OK\r\nContent-Type: a/b\r\n\r\nabc"},
                     true,
                     0,
                     "",
                     "abc",
                     "a/b",
                     0},
        // A response cut short by the server's close is a failure, never a
        // complete download.
        ResponseCase{"ConnectionClosedWithoutAnswer",
                     {""},
                     false,
                     404,
                     "Connection closed before the end of the response header",
                     "",
                     "",
                     0},
        ResponseCase{"HeaderWithoutEnd",
                     {"HTTP/1.0 200 OK\r\nContent-Type: text/html\r\n", "Content-Len"},
                     false,
                     404,
                     "Connection closed before the end of the response header",
                     "",
                     "text/html",
                     0},
        ResponseCase{"BodyShorterThanAnnounced",
                     {"HTTP/1.0 200 OK\r\nContent-Length: 10\r\n\r\nabc", "def"},
                     false,
                     404,
                     "Connection closed after 6 of 10 bytes",
                     "abcdef",
                     "",
                     10},
        ResponseCase{"BodyLongerThanAnnouncedIsKept",
                     {"HTTP/1.0 200 OK\r\nContent-Length: 2\r\n\r\nabc"},
                     true,
                     200,
                     "OK",
                     "abc",
                     "",
                     2},
        ResponseCase{"ErrorStatusWithShortBodyKeepsTheServersReason",
                     {"HTTP/1.0 500 Broken\r\nContent-Length: 10\r\n\r\nabc"},
                     false,
                     500,
                     "Broken",
                     "abc",
                     "",
                     10}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

}  // namespace

// The first seven events are always the same: two HeaderData, one for the status line and one for
// Content-Type, then DocBegin. Then come one or more DocData events, and DocEnd comes last. This
// test also checks the sent header lines, the state sequence and the received header.
TEST(HttpCli, EventsComeInTheirOrderAndBodyBytesInTheSameReadFollowHeaderEnd) {
  ScriptedServer server;
  server.respondInPieces({"HTTP/1.0 200 OK\r\nContent-Type: text/html\r\n\r\nfirst", "second"});
  LoggedClient lc;
  std::vector<int> states;
  lc.cli.OnStateChange = [&](THttpCli* c) { states.push_back(c->State()); };
  ASSERT_TRUE(lc.get(server.url("/page.htm")));
  // The body bytes of the header's read come first, right after HeaderEnd. On
  // a busy machine the second piece may join them before the client reads, so
  // the later pieces are compared joined.
  ASSERT_GE(lc.events.size(), 9u);
  std::vector<std::string> head(lc.events.begin(), lc.events.begin() + 7);
  EXPECT_EQ(head, (std::vector<std::string>{"HeaderBegin", "HeaderEnd", "HeaderBegin", "HeaderData",
                                            "HeaderData", "HeaderEnd", "DocBegin"}));
  EXPECT_EQ(lc.events.back(), "DocEnd");
  std::string body;
  // Every event between DocBegin and DocEnd must be a DocData event. The 8-character "DocData "
  // prefix is removed before the payloads are joined.
  for (std::size_t i = 7; i + 1 < lc.events.size(); ++i) {
    ASSERT_EQ(lc.events[i].rfind("DocData ", 0), 0u) << lc.events[i];
    body += lc.events[i].substr(8);
  }
  // rfind with position 0 is a starts-with check: the first DocData must begin with the piece that
  // arrived in the header's read.
  EXPECT_EQ(lc.events[7].rfind("DocData first", 0), 0u);
  EXPECT_EQ(body, "firstsecond");
  EXPECT_EQ(lc.commands, (std::vector<std::string>{"GET /page.htm HTTP/1.0", "Host: 127.0.0.1",
                                                   "Accept: */*", "Connection: Close", ""}));
  // httpConnecting appears twice, once before the name lookup and once after it.
  EXPECT_EQ(states, (std::vector<int>{httpConnecting, httpDnsLookup, httpConnecting,
                                      httpWaitingHeader, httpWaitingBody, httpReady}));
  EXPECT_EQ(lc.cli.RcvdHeader(),
            (std::vector<std::string>{"HTTP/1.0 200 OK", "Content-Type: text/html"}));
  // OnRequestDone is posted after the state is back at ready.
  EXPECT_EQ(lc.requestDone, 0);
  // Until pumpPending runs the posted work, no request done callback has been seen. A successful
  // request then reports error 0.
  pumpPending();
  EXPECT_EQ(lc.requestDone, 1);
  EXPECT_EQ(lc.requestDoneError, 0);
}

// A 304 is complete after its header. The announced length of 10 is not waited for, and no
// DocBegin or DocEnd is raised.
TEST(HttpCli, ResponseWithoutBodyHasNoDocBeginOrDocEnd) {
  ScriptedServer server;
  server.respond("HTTP/1.0 304 Not Modified\r\nContent-Length: 10\r\n\r\n");
  LoggedClient lc;
  ASSERT_TRUE(lc.get(server.url("/")));
  EXPECT_EQ(lc.responseEvents(),
            (std::vector<std::string>{"HeaderBegin", "HeaderData", "HeaderData", "HeaderEnd"}));
}

// With every option set, the header lines keep a fixed order. The fragment #f is sent in the
// request line as it stands. The credentials in the URL become the Authorization line.
TEST(HttpCli, RequestLinesFollowTheirOrderWithEveryOptionSet) {
  ScriptedServer server;
  server.respond("HTTP/1.0 200 OK\r\n\r\n");
  LoggedClient lc;
  lc.cli.Sender = "me@example.test";
  lc.cli.Agent = "Agent/1";
  lc.cli.Reference = "http://ref.test/";
  lc.cli.NoCache = true;
  lc.cli.ModifiedSince = 784111777;  // 1994-11-06 08:49:37 GMT
  lc.cli.Cookie = "a=b";
  lc.cli.Username = "ignored";
  std::string url = server.url("/a/b?x=1#f");
  url.insert(7, "u:p@");
  ASSERT_TRUE(lc.get(url));
  ASSERT_TRUE(server.waitForFinished(1));
  EXPECT_EQ(server.requests().at(0),
            "GET /a/b?x=1#f HTTP/1.0\r\n"
            "Host: 127.0.0.1\r\n"
            "Accept: */*\r\n"
            "From: me@example.test\r\n"
            "Connection: Close\r\n"
            "User-Agent: Agent/1\r\n"
            "Referer: http://ref.test/\r\n"
            "Pragma: no-cache\r\n"
            "If-Modified-Since: Sun, 06 Nov 1994 08:49:37 GMT\r\n"
            "Authorization: Basic dTpw\r\n"
            "Cookie: a=b\r\n"
            "\r\n");
  // Get writes the user and password taken from the URL back into these fields, so the "ignored"
  // value set earlier is replaced.
  EXPECT_EQ(lc.cli.Username, "u");
  EXPECT_EQ(lc.cli.Password, "p");
}

// When Accept and Connection are empty, no line is sent for them. Only Host remains, and a URL
// with no path asks for "/".
TEST(HttpCli, UrlWithoutPathAsksForTheRootAndEmptyOptionsSendNoLines) {
  ScriptedServer server;
  server.respond("HTTP/1.0 200 OK\r\n\r\n");
  LoggedClient lc;
  lc.cli.Accept.clear();
  lc.cli.Connection.clear();
  ASSERT_TRUE(lc.get("http://127.0.0.1:" + std::to_string(server.port())));
  ASSERT_TRUE(server.waitForFinished(1));
  EXPECT_EQ(server.requests().at(0), "GET / HTTP/1.0\r\nHost: 127.0.0.1\r\n\r\n");
}

// The body of the redirecting response ("moved") is not delivered; only the target's body is.
// RcvdHeader holds 5 lines: the three lines of the 302 and the two of the 200. The list grows
// across the redirect instead of being reset.
TEST(HttpCli, RelativeRedirectFetchesTheNewPathFromTheSameServer) {
  ScriptedServer server;
  server.respond(
      "HTTP/1.0 302 Found\r\nLocation: /new?q=1\r\nContent-Type: text/plain\r\n\r\nmoved");
  server.respond("HTTP/1.0 200 OK\r\nContent-Type: text/html\r\n\r\nnew page");
  LoggedClient lc;
  ASSERT_TRUE(lc.get(server.url("/old")));
  EXPECT_EQ(lc.cli.StatusCode(), 200);
  EXPECT_EQ(lc.body.bytes, "new page");
  ASSERT_TRUE(server.waitForFinished(2));
  // The first 24 characters cover the request line and the start of the next line. This shows the
  // query is kept and the line ends right after the version.
  EXPECT_EQ(server.requests().at(1).substr(0, 24), "GET /new?q=1 HTTP/1.0\r\nH");
  // One request: the header begins once, the redirecting response has
  // neither HeaderEnd nor a body of its own.
  EXPECT_EQ(lc.responseEvents(),
            (std::vector<std::string>{"HeaderBegin", "HeaderData", "HeaderData", "HeaderData",
                                      "HeaderBegin", "HeaderEnd", "HeaderData", "HeaderData",
                                      "HeaderEnd", "DocBegin", "DocData new page", "DocEnd"}));
  EXPECT_EQ(lc.cli.RcvdHeader().size(), 5u);
}

// A Location holding a full URL switches both host and port. The new server is asked for the path
// alone.
TEST(HttpCli, AbsoluteRedirectGoesToTheNewHostAndPort) {
  ScriptedServer first, second;
  first.respond("HTTP/1.1 301 Moved\r\nLocation: " + second.url("/there") + "\r\n\r\n");
  second.respond("HTTP/1.0 200 OK\r\n\r\nthere");
  LoggedClient lc;
  ASSERT_TRUE(lc.get(first.url("/here")));
  EXPECT_EQ(lc.body.bytes, "there");
  ASSERT_TRUE(second.waitForFinished(1));
  EXPECT_EQ(second.requests().at(0).substr(0, 22), "GET /there HTTP/1.0\r\nH");
}

// loopbackResolver sends every name to this machine, so the redirect tries port 80 there and is
// refused. The result of get is not checked because this failure is expected. The socket keeps the
// port it tried.
TEST(HttpCli, AbsoluteRedirectWithoutPortGoesToPort80) {
  ScopedResolver r(loopbackResolver());
  ScriptedServer server;
  server.respond("HTTP/1.0 302 Found\r\nLocation: http://elsewhere.test/x\r\n\r\n");
  LoggedClient lc;
  lc.get(server.url("/"));
  // Port 80 of this machine, where nobody listens in the tests.
  EXPECT_EQ(lc.cli.CtrlSocket().Port(), "80");
  EXPECT_EQ(lc.error, "Connection refused (Error #10061)");
}

// When the Location has no path, the client asks for "/". The Host line carries the new host name
// without its port. The 38 characters compared cover the request line and the whole Host line.
TEST(HttpCli, AbsoluteRedirectWithoutPathAsksForTheRootWithTheNewHostLine) {
  ScopedResolver r(loopbackResolver());
  ScriptedServer first, second;
  first.respond("HTTP/1.0 302 Found\r\nLocation: http://elsewhere.test:" +
                std::to_string(second.port()) + "\r\n\r\n");
  second.respond("HTTP/1.0 200 OK\r\n\r\nroot");
  LoggedClient lc;
  ASSERT_TRUE(lc.get(first.url("/")));
  EXPECT_EQ(lc.body.bytes, "root");
  ASSERT_TRUE(second.waitForFinished(1));
  EXPECT_EQ(second.requests().at(0).substr(0, 38), "GET / HTTP/1.0\r\nHost: elsewhere.test\r\n");
}

// The server reads the request and then never answers. The abort is queued with later, so it runs
// after the state-change callback returns, while the client waits for the header. After the abort,
// the request done callback reports error 3, the client returns to ready, and the server sees its
// connection end.
TEST(HttpCli, NeverAnsweringServerRunsUntilAbort) {
  ScriptedServer server;
  server.addConnection({ScriptedServer::readRequest(), ScriptedServer::hold()});
  LoggedClient lc;
  lc.cli.OnStateChange = [&](THttpCli* c) {
    if (c->State() == httpWaitingHeader) later([c] { c->Abort(); });
  };
  EXPECT_FALSE(lc.get(server.url("/")));
  EXPECT_EQ(lc.errorCode, 404);
  EXPECT_EQ(lc.error, "Connection aborted on request");
  pumpPending();
  EXPECT_EQ(lc.requestDoneError, 3);
  EXPECT_EQ(lc.cli.State(), httpReady);
  ASSERT_TRUE(server.waitForFinished(1));
}

// The handler replaces LoggedClient's own OnDocData and aborts on the first data. The bytes of
// that read still end up in the body.
TEST(HttpCli, AbortWhileReceivingTheBody) {
  ScriptedServer server;
  server.addConnection({ScriptedServer::readRequest(),
                        ScriptedServer::send("HTTP/1.0 200 OK\r\n\r\nstart"),
                        ScriptedServer::hold()});
  LoggedClient lc;
  lc.cli.OnDocData = [&](THttpCli* c, const char*, int) { c->Abort(); };
  EXPECT_FALSE(lc.get(server.url("/")));
  EXPECT_EQ(lc.error, "Connection aborted on request");
  EXPECT_EQ(lc.body.bytes, "start");
}

TEST(HttpCli, AbortBetweenTheTwoConnectionsOfARedirectEndsAtOnce) {
  ScriptedServer server;
  server.respond("HTTP/1.0 302 Found\r\nLocation: /next\r\n\r\n");
  LoggedClient lc;
  lc.cli.OnHeaderData = [&](THttpCli* c) {
    // Runs after the header has ended and the connection was closed, before
    // the posted start of the next connection.
    if (c->RcvdHeader().back() == "Location: /next") later([c] { c->Abort(); });
  };
  EXPECT_FALSE(lc.get(server.url("/")));
  EXPECT_EQ(lc.error, "Connection aborted on request");
  pumpPending();
  // Only one connection is made: the abort cancels the queued start of the connection to /next.
  EXPECT_EQ(server.connectionCount(), 1);
  EXPECT_EQ(lc.cli.State(), httpReady);
}

// The abort runs during the gated lookup. The handler is cleared before the gate opens, so the
// late answer triggers no callback. The client stays ready and does not start a connection with
// that answer.
TEST(HttpCli, AbortDuringTheLookupEndsAtOnceAndTheLateAnswerIsDropped) {
  auto gate = std::make_shared<Gate>();
  ScopedResolver r(gatedResolver(gate));
  LoggedClient lc;
  lc.cli.OnStateChange = [&](THttpCli* c) {
    if (c->State() == httpDnsLookup) later([c] { c->Abort(); });
  };
  EXPECT_FALSE(lc.get("http://slow.test/"));
  EXPECT_EQ(lc.errorCode, 404);
  EXPECT_EQ(lc.error, "Connection aborted on request");
  lc.cli.OnStateChange = nullptr;
  gate->open();
  ASSERT_TRUE(drainLookups());
  EXPECT_EQ(lc.cli.State(), httpReady);
}

// The resolver fails with a nonzero code. The message is the client's own fixed text, not one
// built from that code.
TEST(HttpCli, UnresolvableHostFailsWithTheClientsReason) {
  ScopedResolver r([](const std::string&, std::vector<std::string>&) { return 11001; });
  LoggedClient lc;
  EXPECT_FALSE(lc.get("http://no-such-host.test/page.htm"));
  EXPECT_EQ(lc.errorCode, 404);
  EXPECT_EQ(lc.error, "can't resolve hostname to IP address");
}

// The server is destroyed when its scope ends, which frees the port, so the later connect is
// refused.
TEST(HttpCli, RefusedConnectionFailsWithTheErrorDescription) {
  int port;
  {
    ScriptedServer gone;
    port = gone.port();
  }
  LoggedClient lc;
  EXPECT_FALSE(lc.get("http://127.0.0.1:" + std::to_string(port) + "/"));
  EXPECT_EQ(lc.errorCode, 404);
  EXPECT_EQ(lc.error, "Connection refused (Error #10061)");
}

// Content-Length announces 100 bytes, but only 4 arrive before the reset. The socket's error text
// becomes the error, the 4 bytes are kept, and DocEnd never comes.
TEST(HttpCli, ResetInMidBodyIsAFailureWithoutDocEnd) {
  ScriptedServer server;
  server.addConnection({ScriptedServer::readRequest(),
                        ScriptedServer::send("HTTP/1.0 200 OK\r\nContent-Length: 100\r\n\r\npart"),
                        ScriptedServer::pause(50), ScriptedServer::reset()});
  LoggedClient lc;
  EXPECT_FALSE(lc.get(server.url("/")));
  EXPECT_EQ(lc.errorCode, 404);
  EXPECT_EQ(lc.error, "Connection reset by peer (Error #10054)");
  EXPECT_EQ(lc.body.bytes, "part");
  EXPECT_EQ(std::count(lc.events.begin(), lc.events.end(), "DocEnd"), 0);
}

// "X-Long: " is 8 bytes, so the line is exactly size bytes long. With its "\n" it is size + 1
// bytes. At 8190 that makes 8191 bytes, which still fits. At 8191 it makes 8192, which does not
// fit.
TEST(HttpCli, OverlongHeaderLineEndsTheRequestAsAFailure) {
  for (int size : {8190, 8191, 20000}) {
    SCOPED_TRACE(size);
    bool fits = size <= 8190;  // with its line end, the line fills the buffer at most
    ScriptedServer server;
    server.addConnection(
        {ScriptedServer::readRequest(),
         ScriptedServer::send("HTTP/1.0 200 OK\n"
                              "X-Long: " +
                              std::string(static_cast<std::size_t>(size) - 8, 'v') + "\n\nbody"),
         // A line too long must end the request without waiting for a close.
         fits ? ScriptedServer::close() : ScriptedServer::hold()});
    LoggedClient lc;
    bool ok = lc.get(server.url("/"));
    if (fits) {
      EXPECT_TRUE(ok) << lc.error;
      // RcvdHeader stores the line without its line end, so its length is exactly size.
      EXPECT_EQ(lc.cli.RcvdHeader().back().size(), static_cast<std::size_t>(size));
      EXPECT_EQ(lc.body.bytes, "body");
    } else {
      EXPECT_FALSE(ok);
      EXPECT_EQ(lc.errorCode, 404);
      EXPECT_EQ(lc.error, "Response header line too long (8191 bytes or more)");
      EXPECT_EQ(lc.body.bytes, "");
    }
  }
}

// Calling Get while a request runs throws EHttpException with code 1. The busy check lets the
// handler try only once. The running request is unaffected and finishes with its body.
TEST(HttpCli, GetWhileARequestRunsIsRefusedAndTheRequestGoesOn) {
  ScriptedServer server;
  server.respond("HTTP/1.0 200 OK\r\n\r\nfine");
  LoggedClient lc;
  int busyCode = 0;
  std::string busy;
  lc.cli.OnHeaderData = [&](THttpCli* c) {
    if (!busy.empty()) return;
    try {
      c->Get();
    } catch (const EHttpException& e) {
      busy = e.message();
      busyCode = e.ErrorCode;
    }
  };
  ASSERT_TRUE(lc.get(server.url("/")));
  EXPECT_EQ(busy, "HTTP component is busy");
  EXPECT_EQ(busyCode, 1);
  EXPECT_EQ(lc.body.bytes, "fine");
}

// RcvdStream sends the body to a sink whose every write throws. The exception's message becomes
// the request's error with code 404.
TEST(HttpCli, FailedWriteToTheStreamEndsTheRequestAsAFailure) {
  struct FullDisk : ByteSink {
    void write(const char*, std::size_t) override { throw Exception("Unable to write to x"); }
  } sink;
  ScriptedServer server;
  server.respond("HTTP/1.0 200 OK\r\n\r\ndata");
  LoggedClient lc;
  lc.cli.RcvdStream = &sink;
  EXPECT_FALSE(lc.get(server.url("/")));
  EXPECT_EQ(lc.errorCode, 404);
  EXPECT_EQ(lc.error, "Unable to write to x");
}

// The handler's exception is caught for the X-A line alone. The Content-Type line after it is
// still parsed, and the body still arrives.
TEST(HttpCli, ExceptionInAHeaderHandlerLosesOnlyThatLine) {
  ScriptedServer server;
  server.respond("HTTP/1.0 200 OK\r\nX-A: 1\r\nContent-Type: text/html\r\n\r\nrest");
  LoggedClient lc;
  lc.cli.OnHeaderData = [&](THttpCli* c) {
    if (c->RcvdHeader().back() == "X-A: 1") throw std::runtime_error("handler failed");
  };
  ASSERT_TRUE(lc.get(server.url("/")));
  EXPECT_EQ(lc.cli.ContentType(), "text/html");
  EXPECT_EQ(lc.body.bytes, "rest");
}

// An exception thrown by OnDocEnd leaves Get unchanged, and it is not an EHttpException. The
// client is back at ready afterwards. The body collected by LoggedClient spans both fetches, hence
// "onetwo".
TEST(HttpCli, ExceptionInDocEndPassesOutOfGetAndLeavesTheClientUsable) {
  ScriptedServer server;
  server.respond("HTTP/1.0 200 OK\r\n\r\none");
  server.respond("HTTP/1.0 200 OK\r\n\r\ntwo");
  LoggedClient lc;
  lc.cli.OnDocEnd = [](THttpCli*) { throw Exception("refused"); };
  lc.cli.URL = server.url("/");
  try {
    lc.cli.Get();
    FAIL();
  } catch (const EHttpException&) {
    FAIL();
  } catch (const Exception& e) {
    EXPECT_EQ(e.message(), "refused");
  }
  EXPECT_EQ(lc.cli.State(), httpReady);
  lc.cli.OnDocEnd = nullptr;
  ASSERT_TRUE(lc.get(server.url("/")));
  EXPECT_EQ(lc.body.bytes, "onetwo");
}

// "text/plain" does not contain "text/html", so the handler aborts. A request that had already
// received all of its body is then reported as failed.
TEST(HttpCli, AbortFromDocEndTurnsTheEndIntoAFailure) {
  ScriptedServer server;
  server.respond("HTTP/1.0 200 OK\r\nContent-Type: text/plain\r\n\r\nplain");
  LoggedClient lc;
  lc.cli.OnDocEnd = [](THttpCli* c) {
    if (c->ContentType().find("text/html") == std::string::npos) c->Abort();
  };
  EXPECT_FALSE(lc.get(server.url("/")));
  EXPECT_EQ(lc.errorCode, 404);
  EXPECT_EQ(lc.error, "Connection aborted on request");
  EXPECT_EQ(lc.cli.State(), httpReady);
}

// The second response has neither Content-Length nor Content-Type, yet the first response's values
// remain. RcvdCount counts only the 2 bytes "yz". RcvdHeader holds 4 lines: the first response's
// three plus the second's status line. Two request done callbacks follow.
TEST(HttpCli, RunsRequestsOneAfterAnotherKeepingContentLengthAndType) {
  ScriptedServer server;
  server.respond("HTTP/1.0 200 OK\r\nContent-Length: 1\r\nContent-Type: a/b\r\n\r\nx");
  server.respond("HTTP/1.0 200 OK\r\n\r\nyz");
  LoggedClient lc;
  ASSERT_TRUE(lc.get(server.url("/1")));
  ASSERT_TRUE(lc.get(server.url("/2")));
  EXPECT_EQ(lc.cli.ContentLength(), 1);
  EXPECT_EQ(lc.cli.ContentType(), "a/b");
  EXPECT_EQ(lc.cli.RcvdCount(), 2);
  EXPECT_EQ(lc.cli.RcvdHeader().size(), 4u);
  pumpPending();
  EXPECT_EQ(lc.requestDone, 2);
}

// A URL with an empty host makes Get throw ESocketException directly, instead of reporting the
// failure through the error callback. The client stays ready and serves the next Get.
TEST(HttpCli, FailureWhileStartingPassesOutAndLeavesTheClientUsable) {
  ScriptedServer server;
  server.respond("HTTP/1.0 200 OK\r\n\r\nfine");
  LoggedClient lc;
  lc.cli.URL = "http:///no-host";
  try {
    lc.cli.Get();
    FAIL();
  } catch (const ESocketException& e) {
    EXPECT_EQ(e.message(), "DNS lookup: invalid host name.");
  }
  EXPECT_EQ(lc.cli.State(), httpReady);
  ASSERT_TRUE(lc.get(server.url("/")));
  EXPECT_EQ(lc.body.bytes, "fine");
}

// Abort on a client that has never run a request leaves it ready, with status 0.
TEST(HttpCli, AbortWithoutARequestChangesNothing) {
  THttpCli cli;
  cli.Abort();
  EXPECT_EQ(cli.State(), httpReady);
  EXPECT_EQ(cli.StatusCode(), 0);
}

struct ParseCase {
  std::string url;
  TURLParts parts;
};

void PrintTo(const ParseCase& c, std::ostream* os) {
  *os << c.url;
}

class ParseURLTest : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ParseURLTest, SplitsSchemeUserPasswordHostPortAndPath) {
  const ParseCase& c = GetParam();
  TURLParts p = ParseURL(c.url);
  EXPECT_EQ(p.Proto, c.parts.Proto);
  EXPECT_EQ(p.User, c.parts.User);
  EXPECT_EQ(p.Pass, c.parts.Pass);
  EXPECT_EQ(p.Host, c.parts.Host);
  EXPECT_EQ(p.Port, c.parts.Port);
  EXPECT_EQ(p.Path, c.parts.Path);
}

// A missing port or path stays empty; ParseURL puts no "80" or "/" in its place. The password is
// split at the first colon, giving "p:q". The user is split at the last @, giving "a@b". Without a
// scheme, the string is read as host, then port or path. The scheme is lowercased, and without
// "//" a string such as mailto:x@y still yields a user and a host. A later "://" stays in the
// path. Test names are built from the case index.
INSTANTIATE_TEST_SUITE_P(
    Table, ParseURLTest,
    ::testing::Values(ParseCase{"http://h:8080/a/b?x=1#f",
                                {"http", "", "", "h", "8080", "/a/b?x=1#f"}},
                      ParseCase{"http://h", {"http", "", "", "h", "", ""}},
                      ParseCase{"http://u:p@h/x", {"http", "u", "p", "h", "", "/x"}},
                      ParseCase{"http://u@h:81", {"http", "u", "", "h", "81", ""}},
                      ParseCase{"http://u:p:q@h", {"http", "u", "p:q", "h", "", ""}},
                      ParseCase{"http://a@b@h/", {"http", "a@b", "", "h", "", "/"}},
                      ParseCase{"h/p", {"", "", "", "h", "", "/p"}},
                      ParseCase{"proxy:3128", {"", "", "", "proxy", "3128", ""}},
                      ParseCase{"MailTo:x@y", {"mailto", "x", "", "y", "", ""}},
                      ParseCase{"ftp://h/a://b", {"ftp", "", "", "h", "", "/a://b"}},
                      ParseCase{"", {"", "", "", "", "", ""}}),
    [](const auto& param_info) { return "Case" + std::to_string(param_info.index); });

// Content-Length counts bytes: the body has 10, two of them for the raw non-ASCII pair. Post takes
// the type from ContentTypePost and raises each send event once. The next Get sends neither a body
// nor Content lines, and raises no further send events.
TEST(HttpCli, PostSendsItsBodyAfterTypeAndLengthAndTheNextGetSendsNone) {
  ScriptedServer server;
  server.respond("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\n\r\n{\"result\":1}");
  server.respond("HTTP/1.0 200 OK\r\n\r\n");
  LoggedClient lc;
  std::vector<std::string> sends;
  lc.cli.OnSendBegin = [&](THttpCli*) { sends.push_back("SendBegin"); };
  lc.cli.OnSendData = [&](THttpCli*) { sends.push_back("SendData"); };
  lc.cli.OnSendEnd = [&](THttpCli*) { sends.push_back("SendEnd"); };
  lc.cli.URL = server.url("/jsonrpc");
  lc.cli.ContentTypePost = "application/json";
  lc.cli.Post("{\"a\":\"\xC3\xA9\"}");
  EXPECT_EQ(lc.body.bytes, "{\"result\":1}");
  EXPECT_EQ(sends, (std::vector<std::string>{"SendBegin", "SendData", "SendEnd"}));
  ASSERT_TRUE(lc.get(server.url("/next")));
  ASSERT_TRUE(server.waitForFinished(2));
  EXPECT_EQ(server.requests().at(0),
            "POST /jsonrpc HTTP/1.0\r\n"
            "Host: 127.0.0.1\r\n"
            "Accept: */*\r\n"
            "Connection: Close\r\n"
            "Content-Type: application/json\r\n"
            "Content-Length: 10\r\n"
            "\r\n"
            "{\"a\":\"\xC3\xA9\"}");
  EXPECT_EQ(server.requests().at(1),
            "GET /next HTTP/1.0\r\nHost: 127.0.0.1\r\nAccept: */*\r\nConnection: Close\r\n\r\n");
  EXPECT_EQ(sends.size(), 3u);
}

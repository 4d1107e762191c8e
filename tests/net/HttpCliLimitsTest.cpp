// The client against servers that misbehave: bytes that cannot stand in a
// request line, Locations that are relative or lead elsewhere, redirect
// loops, endless headers, silence, and first lines that are no status line.
#include <gtest/gtest.h>

#include "net/FetchLimits.h"
#include "net/HttpTestClient.h"
#include "support/ScriptedServer.h"

using namespace sifterly;
using namespace sifterly::test;

namespace {

// Returns the request line, which is everything before the first CRLF. If there is no CRLF, find
// gives npos and substr returns the whole string.
std::string firstLine(const std::string& request) {
  return request.substr(0, request.find("\r\n"));
}

}  // namespace

// Two requests are checked: one goes straight to a server, the other through a proxy. Spaces and
// raw non-ASCII bytes become %XX escapes. An escape already in the URL, %41, passes through
// unchanged, so it is neither decoded nor encoded twice.
TEST(HttpCliRequest, BytesThatCannotStandInTheRequestLineArePercentEncoded) {
  ScriptedServer server, proxy;
  server.respond("HTTP/1.0 200 OK\r\n\r\n");
  proxy.respond("HTTP/1.0 200 OK\r\n\r\n");
  LoggedClient direct, viaProxy;
  ASSERT_TRUE(direct.get(server.url("/dl/sp ace.bin?q=caf\xC3\xA9&x=%41")));
  // With Proxy set, the client connects to the proxy's port, so example.test never has to resolve.
  // The request line then carries the whole absolute URL instead of the path alone.
  viaProxy.cli.Proxy = "127.0.0.1:" + std::to_string(proxy.port());
  ASSERT_TRUE(viaProxy.get("http://example.test/a b"));
  ASSERT_TRUE(server.waitForFinished(1));
  ASSERT_TRUE(proxy.waitForFinished(1));
  EXPECT_EQ(firstLine(server.requests().at(0)), "GET /dl/sp%20ace.bin?q=caf%C3%A9&x=%41 HTTP/1.0");
  EXPECT_EQ(firstLine(proxy.requests().at(0)), "GET http://example.test/a%20b HTTP/1.0");
}

// Each step of the trace resolves the Location against the address of the previous step. From
// /dir/start, "other/page.htm" replaces the last segment and gives /dir/other/page.htm. From
// there, "../up.htm?x=1" climbs one level to /dir/up.htm and keeps the query.
TEST(HttpCliRedirect, RelativeLocationIsResolvedAgainstTheCurrentAddress) {
  ScriptedServer server;
  server.respond("HTTP/1.0 302 Found\r\nLocation: other/page.htm\r\n\r\n");
  server.respond("HTTP/1.0 301 Moved\r\nLocation: ../up.htm?x=1\r\n\r\n");
  server.respond("HTTP/1.0 200 OK\r\n\r\narrived");
  LoggedClient lc;
  ASSERT_TRUE(lc.get(server.url("/dir/start"))) << lc.error;
  EXPECT_EQ(lc.body.bytes, "arrived");
  ASSERT_TRUE(server.waitForFinished(3));
  EXPECT_EQ(firstLine(server.requests().at(1)), "GET /dir/other/page.htm HTTP/1.0");
  EXPECT_EQ(firstLine(server.requests().at(2)), "GET /dir/up.htm?x=1 HTTP/1.0");
  // FinalURL reports the address of the last request actually made, while URL keeps the caller's
  // value.
  EXPECT_EQ(lc.cli.FinalURL(), server.url("/dir/up.htm?x=1"));
  EXPECT_EQ(lc.cli.URL, server.url("/dir/start"));  // never changed by the client
}

// Three responses are scripted, but only two are used: the redirect, its target, and then the
// plain Get. The plain Get shows that FinalURL is reset to the current request's own URL instead
// of keeping the earlier redirect target.
TEST(HttpCliRedirect, FinalUrlFollowsAPathLocationAndIsTheUrlWithoutRedirect) {
  ScriptedServer server;
  server.respond("HTTP/1.0 302 Found\r\nLocation: /new/page.htm\r\n\r\n");
  server.respond("HTTP/1.0 200 OK\r\n\r\n");
  server.respond("HTTP/1.0 200 OK\r\n\r\n");
  LoggedClient lc;
  ASSERT_TRUE(lc.get(server.url("/redir")));
  EXPECT_EQ(lc.cli.FinalURL(), server.url("/new/page.htm"));
  ASSERT_TRUE(lc.get(server.url("/plain")));
  EXPECT_EQ(lc.cli.FinalURL(), server.url("/plain"));
}

// Each Location either names a scheme other than plain http or, in the case of "http:x", has no
// host. The client fails with 404 and quotes the Location in the message. It opens no second
// connection, so the server counts exactly one.
TEST(HttpCliRedirect, LocationWithASchemeTheClientCannotFetchFails) {
  for (std::string location :
       {"mailto:x@y.z", "javascript:go()", "ftp://127.0.0.1/f", "https://127.0.0.1/", "http:x"}) {
    SCOPED_TRACE(location);
    ScriptedServer server;
    server.respond("HTTP/1.0 302 Found\r\nLocation: " + location + "\r\n\r\n");
    LoggedClient lc;
    EXPECT_FALSE(lc.get(server.url("/")));
    EXPECT_EQ(lc.errorCode, 404);
    EXPECT_EQ(lc.error, "Redirect to an address that cannot be fetched: " + location);
    EXPECT_EQ(server.connectionCount(), 1);
  }
}

// Twenty-one redirects are scripted for the limited client. The limit set by ApplyFetchLimits lets
// it follow 20 of them, as the count below shows. When the 21st response is again a redirect, the
// client fails instead of connecting once more.
TEST(HttpCliRedirect, LoopEndsAtTheLimitAndRunsWithoutOneByDefault) {
  ScriptedServer server;
  for (int i = 0; i < 21; ++i)
    server.respond("HTTP/1.0 302 Found\r\nLocation: /loop\r\n\r\n");
  LoggedClient lc;
  ApplyFetchLimits(lc.cli);
  EXPECT_FALSE(lc.get(server.url("/loop")));
  EXPECT_EQ(lc.error, "Too many redirects");
  ASSERT_TRUE(server.waitForFinished(21));
  EXPECT_EQ(server.connectionCount(), 21);  // the first request and 20 redirects

  // Without a limit the client keeps following (here until the server ends
  // the loop).
  ScriptedServer second;
  for (int i = 0; i < 25; ++i)
    second.respond("HTTP/1.0 302 Found\r\nLocation: /loop\r\n\r\n");
  second.respond("HTTP/1.0 200 OK\r\n\r\nout");
  // This fresh client never had ApplyFetchLimits applied. It follows all 25 redirects and reaches
  // the final 200.
  LoggedClient unlimited;
  ASSERT_TRUE(unlimited.get(second.url("/loop"))) << unlimited.error;
  EXPECT_EQ(unlimited.body.bytes, "out");
}

// The status line plus 999 X-Line lines makes 1000 lines, which still pass, and one more line
// fails. Each X-Big line is 7 + 8000 + 2 = 8009 bytes. That stays under the per-line limit checked
// in the other tests, so only the byte total of about 1.12 million bytes trips the cap.
TEST(HttpCliHeader, IsCappedInLinesAndBytes) {
  struct Case {
    const char* name;
    std::string header;
    bool ok;
  };
  std::string lines999, lines1000;
  for (int i = 0; i < 999; ++i)
    lines999 += "X-Line: " + std::to_string(i) + "\r\n";
  lines1000 = lines999 + "X-Line: one more\r\n";
  std::string big;
  for (int i = 0; i < 140; ++i)  // 140 lines of 8,009 bytes: past 1 MiB
    big += "X-Big: " + std::string(8000, 'b') + "\r\n";
  const Case cases[] = {
      {"AThousandLines", "HTTP/1.0 200 OK\r\n" + lines999, true},
      {"OneLineTooMany", "HTTP/1.0 200 OK\r\n" + lines1000, false},
      {"MoreThanAMegabyte", "HTTP/1.0 200 OK\r\n" + big, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptedServer server;
    // The blank line that ends the header is added here, so "body" always follows a complete
    // header. In a failed case, not one body byte may be delivered.
    server.respond(c.header + "\r\nbody");
    LoggedClient lc;
    EXPECT_EQ(lc.get(server.url("/")), c.ok) << lc.error;
    if (c.ok) {
      EXPECT_EQ(lc.body.bytes, "body");
    } else {
      EXPECT_EQ(lc.error, "Response header too large");
      EXPECT_EQ(lc.body.bytes, "");
    }
  }
}

// The server sends the header and part of the body, then holds the connection open without closing
// it. The idle timeout fires during this silence. The bytes already received stay in the body, but
// DocEnd never fires, so a partial download is never reported as complete.
TEST(HttpCliTimeout, SilenceAfterConnectingEndsTheRequest) {
  ScriptedServer server;
  server.addConnection({ScriptedServer::readRequest(),
                        ScriptedServer::send("HTTP/1.0 200 OK\r\n\r\npart"),
                        ScriptedServer::hold()});
  LoggedClient lc;
  lc.cli.SetIdleTimeout(200);
  EXPECT_FALSE(lc.get(server.url("/")));
  EXPECT_EQ(lc.errorCode, 404);
  EXPECT_EQ(lc.error, "Timed out");
  EXPECT_EQ(lc.body.bytes, "part");
  EXPECT_EQ(std::count(lc.events.begin(), lc.events.end(), "DocEnd"), 0);
}

// Seven pieces arrive 60 apart, so the whole response takes at least 6 × 60 = 360, which is more
// than the 300 timeout. Each single gap stays under it. The request succeeds because every read
// restarts the idle timer, so the timeout does not bound the whole request.
TEST(HttpCliTimeout, ADripOfBytesKeepsTheRequestAlive) {
  ScriptedServer server;
  server.respondInPieces({"HTTP/1.0 200 OK\r\n\r\n", "a", "b", "c", "d", "e", "f"}, 60);
  LoggedClient lc;
  lc.cli.SetIdleTimeout(300);
  ASSERT_TRUE(lc.get(server.url("/"))) << lc.error;
  EXPECT_EQ(lc.body.bytes, "abcdef");
}

// The gated resolver blocks the lookup until the gate opens, so the 200 connect timeout runs out
// while the name is still being looked up. drainLookups then delivers the late answer. The client
// must stay ready and must not start a connection with it.
TEST(HttpCliTimeout, ConnectTimeoutCoversTheNameLookup) {
  auto gate = std::make_shared<Gate>();
  ScopedResolver r(gatedResolver(gate));
  LoggedClient lc;
  lc.cli.SetConnectTimeout(200);
  EXPECT_FALSE(lc.get("http://slow.test/"));
  EXPECT_EQ(lc.errorCode, 404);
  EXPECT_EQ(lc.error, "Timed out");
  gate->open();
  ASSERT_TRUE(drainLookups());
  EXPECT_EQ(lc.cli.State(), httpReady);
}

// None of these first lines is accepted as a status line. "HTTP/2" is not an HTTP/1.x version,
// "garbage" has no version, "20" has too few digits, "200x" has trailing characters, and the last
// line is empty. Two responses are scripted because each client makes one request. Without the
// option the same response still succeeds.
TEST(HttpCliStatusLine, IsRequiredOnlyWhenAsked) {
  for (std::string first : {"HTTP/2 200", "garbage", "HTTP/1.1 20", "HTTP/1.1 200x", ""}) {
    SCOPED_TRACE(first);
    ScriptedServer server;
    server.respond(first + "\r\n\r\nbody");
    server.respond(first + "\r\n\r\nbody");
    LoggedClient plain, strict;
    strict.cli.SetRequireStatusLine(true);
    EXPECT_TRUE(plain.get(server.url("/"))) << plain.error;
    EXPECT_FALSE(strict.get(server.url("/")));
    EXPECT_EQ(strict.error, "Response without a valid status line");
  }
  // A valid status line needs no reason phrase: "HTTP/1.1 200" passes even the strict client.
  ScriptedServer server;
  server.respond("HTTP/1.1 200\r\n\r\nbody");
  LoggedClient strict;
  strict.cli.SetRequireStatusLine(true);
  EXPECT_TRUE(strict.get(server.url("/"))) << strict.error;
}

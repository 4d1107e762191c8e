/*
 * Checks that the HTTP client, given a proxy, connects to the proxy's address and port and writes
 * the absolute target URL into the request line, while the Host line names the target. A scripted
 * server stands in for the proxy and records each request, so the tests compare exact bytes. A
 * resolver that fails every name shows that target names are never looked up. Redirects, an
 * unresolvable proxy, and a real tinyproxy in front of a Python file server are also covered, with
 * LoggedClient.get turning a thrown error into its errorCode and error fields.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "net/HttpTestClient.h"
#include "support/PythonHttpServer.h"
#include "support/ScriptedServer.h"
#include "support/TempDir.h"
#include "support/TinyProxy.h"

using namespace sifterly;
using namespace sifterly::test;

namespace {

// Names of the targets are never looked up in proxy mode: the proxy is.
HostResolver noNames() {
  // Every lookup returns the non-zero code 11001 and fills no address, so a request that still
  // succeeds proves the client went to the proxy's dotted address instead of resolving the target.
  return [](const std::string&, std::vector<std::string>&) { return 11001; };
}

// Returns the prefix of request up to and including its n-th CRLF, so tests compare the request
// line and Host line and ignore the rest; with fewer than n CRLFs the whole string comes back. For
// "A\r\nB\r\nC" and n = 2, pos goes to 3, then to 6, and the result is "A\r\nB\r\n".
std::string firstLines(const std::string& request, int n) {
  std::size_t pos = 0;
  for (int i = 0; i < n && pos != std::string::npos; ++i) {
    pos = request.find("\r\n", pos);
    // Stepping past the CRLF starts the next search on the following line and keeps the terminator
    // in the prefix.
    if (pos != std::string::npos) pos += 2;
  }
  // After a failed search pos is npos, and substr with npos takes everything to the end.
  return request.substr(0, pos);
}

}  // namespace

TEST(HttpProxy, RequestLineCarriesTheFullUrlAndConnectsToTheProxyPort) {
  ScopedResolver r(noNames());
  ScriptedServer proxy;
  // Three replies are queued for the three gets below, in the order they are sent.
  proxy.respond("HTTP/1.0 200 OK\r\n\r\nvia proxy");
  proxy.respond("HTTP/1.0 200 OK\r\n\r\n");
  proxy.respond("HTTP/1.0 200 OK\r\n\r\n");
  LoggedClient lc;
  lc.cli.Proxy = "127.0.0.1";
  // Proxy holds no port here, so the port is taken from ProxyPort.
  lc.cli.ProxyPort = std::to_string(proxy.port());
  ASSERT_TRUE(lc.get("http://u:p@example.test:8080/a/b?x=1#f")) << lc.error;
  EXPECT_EQ(lc.body.bytes, "via proxy");
  // A port written in Proxy wins over ProxyPort.
  lc.cli.Proxy = "127.0.0.1:" + std::to_string(proxy.port());
  // A port that would fail if used; the request below succeeding shows the port written inside
  // Proxy was used instead.
  lc.cli.ProxyPort = "1";
  ASSERT_TRUE(lc.get("example.test/noscheme")) << lc.error;
  lc.cli.Username.clear();
  ASSERT_TRUE(lc.get("http://example.test")) << lc.error;
  // Waits for three finished connections before reading requests(), so all three recorded requests
  // are complete.
  ASSERT_TRUE(proxy.waitForFinished(3));
  // Credentials, port, query and fragment stay in the request line exactly as given. Host carries
  // only the host name, without the port. The credentials also yield an Authorization header.
  EXPECT_EQ(proxy.requests().at(0),
            "GET http://u:p@example.test:8080/a/b?x=1#f HTTP/1.0\r\n"
            "Host: example.test\r\n"
            "Accept: */*\r\n"
            "Connection: Close\r\n"
            "Authorization: Basic dTpw\r\n"
            "\r\n");
  EXPECT_EQ(firstLines(proxy.requests().at(1), 2),
            "GET http://example.test/noscheme HTTP/1.0\r\nHost: example.test\r\n");
  // A URL given with no path keeps none in the request line; no slash is added.
  EXPECT_EQ(firstLines(proxy.requests().at(2), 2),
            "GET http://example.test HTTP/1.0\r\nHost: example.test\r\n");
}

TEST(HttpProxy, RedirectsKeepTheFullUrlAndTheHostLineFollowsTheTarget) {
  ScopedResolver r(noNames());
  ScriptedServer proxy;
  // A path-only Location is resolved against the current target, keeping its scheme, host and port
  // 8080.
  proxy.respond("HTTP/1.0 302 Found\r\nLocation: /new?q\r\n\r\n");
  proxy.respond("HTTP/1.0 301 Moved\r\nLocation: http://other.test:81/z\r\n\r\n");
  // Unlike a URL passed to get, a Location without a path is requested with "/" added, as req[3]
  // shows.
  proxy.respond("HTTP/1.0 302 Found\r\nLocation: http://third.test\r\n\r\n");
  proxy.respond("HTTP/1.0 200 OK\r\n\r\ndone");
  LoggedClient lc;
  lc.cli.Proxy = "127.0.0.1:" + std::to_string(proxy.port());
  ASSERT_TRUE(lc.get("http://example.test:8080/old")) << lc.error;
  EXPECT_EQ(lc.body.bytes, "done");
  // Four connections: the original request plus one for each of the three redirects.
  ASSERT_TRUE(proxy.waitForFinished(4));
  auto req = proxy.requests();
  EXPECT_EQ(firstLines(req[0], 2),
            "GET http://example.test:8080/old HTTP/1.0\r\nHost: example.test\r\n");
  EXPECT_EQ(firstLines(req[1], 2),
            "GET http://example.test:8080/new?q HTTP/1.0\r\nHost: example.test\r\n");
  // Host follows the redirect target and drops its port 81, just as it dropped 8080 above.
  EXPECT_EQ(firstLines(req[2], 2), "GET http://other.test:81/z HTTP/1.0\r\nHost: other.test\r\n");
  EXPECT_EQ(firstLines(req[3], 2), "GET http://third.test/ HTTP/1.0\r\nHost: third.test\r\n");
}

TEST(HttpProxy, UnresolvableProxyFailsLikeAnyHost) {
  ScopedResolver r(noNames());
  LoggedClient lc;
  lc.cli.Proxy = "proxy.test";
  // The target is a dotted address, so the proxy's name is the only one to look up, and the
  // failing resolver makes that lookup fail.
  EXPECT_FALSE(lc.get("http://127.0.0.1/"));
  EXPECT_EQ(lc.error, "can't resolve hostname to IP address");
}

TEST(HttpProxy, ThroughTinyproxyToARealServerWithARedirect) {
  if (!TinyProxy::available()) GTEST_SKIP() << "tinyproxy is not installed (scripts/setup)";
  TempDir site;
  site.write("page.htm", "<html><a href=\"x.gif\">x</a></html>");
  std::filesystem::create_directory(site.file("sub"));
  site.write("sub/index.html", "<html>sub index</html>");
  PythonHttpServer server(site.path());
  TinyProxy proxy;
  LoggedClient lc;
  lc.cli.Proxy = "127.0.0.1";
  lc.cli.ProxyPort = std::to_string(proxy.port());
  // The real proxy forwards to the Python server; status, body and content type must arrive
  // unchanged.
  ASSERT_TRUE(lc.get(server.url("/page.htm"))) << lc.error;
  EXPECT_EQ(lc.cli.StatusCode(), 200);
  EXPECT_EQ(lc.body.bytes, "<html><a href=\"x.gif\">x</a></html>");
  EXPECT_EQ(lc.cli.ContentType(), "text/html");
  // The folder without its slash answers 301 with a path-only Location,
  // which goes through the proxy again with the full URL.
  lc.body.bytes.clear();
  ASSERT_TRUE(lc.get(server.url("/sub"))) << lc.error;
  EXPECT_EQ(lc.body.bytes, "<html>sub index</html>");
  // A missing page: the server's own status and reason come back.
  EXPECT_FALSE(lc.get(server.url("/missing.htm")));
  EXPECT_EQ(lc.errorCode, 404);
  EXPECT_EQ(lc.error, "File not found");
  // A full target URL in tinyproxy's log confirms the request passed through it.
  EXPECT_NE(proxy.log().find(server.url("/page.htm")), std::string::npos);
}

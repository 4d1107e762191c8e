/*
 * Exercises the client over TLS against a local test server that serves a folder and presents
 * certificates from a test authority. Cases cover: refusal of each certificate fault with the
 * verifier's reason; host-name checks; redirects that switch scheme; a CONNECT tunnel through a
 * real or a scripted proxy; an abort during a stalled handshake; a body cut short without its
 * closing alert; and optional decoding of compressed bodies. HttpsFixture gives each test a page
 * and a client whose CaFile names the test authority.
 */
#include <gtest/gtest.h>

#include "net/HttpTestClient.h"
#include "support/ScriptedServer.h"
#include "support/TempDir.h"
#include "support/TinyProxy.h"
#include "support/TlsTestServer.h"

using namespace sifterly;
using namespace sifterly::test;

namespace {

// The page served as page.htm, and the body every decoded encoding must reproduce.
const char kPage[] = "<html><a href=\"x.htm\">x</a> <img src=\"/i/y.gif\"></html>\n";

// A folder with page.htm, a test authority with its certificates, and the
// client trusting that authority as an extra one.
struct HttpsFixture : ::testing::Test {
  TempDir www;
  TestPki pki;
  LoggedClient lc;
  HttpsFixture() {
    www.write("page.htm", kPage);
    lc.cli.CaFile = pki.caFile();
  }
  // Pairs a certificate's file with its key to form one listening endpoint of the server.
  TlsTestServer::Endpoint endpoint(TestPki::Cert cert) const {
    return {pki.certFile(cert), pki.keyFile(cert)};
  }
  std::unique_ptr<TlsTestServer> serve(TestPki::Cert cert) {
    return std::make_unique<TlsTestServer>(www.path(),
                                           std::vector<TlsTestServer::Endpoint>{endpoint(cert)});
  }
};

// One endpoint per case: the certificate the server presents, whether the client trusts the test
// authority, and the verifier text expected after the handshake-failure message.
struct CertCase {
  TestPki::Cert cert;
  bool trustTestAuthority;
  std::string reason;  // empty: the page arrives
};

}  // namespace

TEST_F(HttpsFixture, EachCertificateFaultIsRefusedWithItsReason) {
  const CertCase cases[] = {
      {TestPki::Valid, true, ""},
      {TestPki::Valid, false, "unable to get local issuer certificate"},
      {TestPki::Expired, true, "certificate has expired"},
      {TestPki::OtherHost, true, "certificate is not valid for 127.0.0.1"},
      {TestPki::SelfSigned, true, "self-signed certificate"},
  };
  // Endpoints are built in case order, so endpoint i presents cases[i].cert and url(..., i)
  // reaches it.
  std::vector<TlsTestServer::Endpoint> endpoints;
  for (const CertCase& c : cases)
    endpoints.push_back(endpoint(c.cert));
  TlsTestServer server(www.path(), endpoints);
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const CertCase& c = cases[i];
    SCOPED_TRACE(c.reason.empty() ? "valid" : c.reason);
    // A fresh client per case, with CaFile set only when the case trusts the authority; the second
    // case therefore meets a valid certificate from an issuer it does not know.
    LoggedClient client;
    if (c.trustTestAuthority) client.cli.CaFile = pki.caFile();
    bool ok = client.get(server.url("/page.htm", i));
    if (c.reason.empty()) {
      EXPECT_TRUE(ok) << client.error;
      EXPECT_EQ(client.body.bytes, kPage);
      EXPECT_EQ(client.cli.StatusCode(), 200);
    } else {
      EXPECT_FALSE(ok);
      // A failed handshake raises with error code 404 and leaves the body sink empty.
      EXPECT_EQ(client.errorCode, 404);
      EXPECT_EQ(client.error, "TLS handshake with 127.0.0.1 failed: " + c.reason);
      EXPECT_TRUE(client.body.bytes.empty());
    }
  }
}

TEST_F(HttpsFixture, HostNameIsVerifiedAndSentAsServerName) {
  auto server = serve(TestPki::Valid);
  std::string url = "https://localhost:" + std::to_string(server->port()) + "/page.htm";
  ASSERT_TRUE(lc.get(url)) << lc.error;
  EXPECT_EQ(lc.body.bytes, kPage);
  // The request inside TLS names the host as on plain HTTP.
  EXPECT_EQ(lc.commands.at(0), "GET /page.htm HTTP/1.0");
  EXPECT_EQ(lc.commands.at(1), "Host: localhost");
}

TEST_F(HttpsFixture, RedirectsFollowTheSchemeOfTheLocation) {
  // Endpoint 0 speaks TLS with the valid certificate; endpoint 1, given an empty Endpoint, is the
  // plain-HTTP one the comment below relies on.
  TlsTestServer server(www.path(), {endpoint(TestPki::Valid), {}});
  // http -> https -> http: each hop is made with the scheme its Location names.
  std::string back = server.url("/page.htm", 1);
  std::string viaHttps = server.url("/redirect?to=" + back, 0);
  // The URLs nest: the request on endpoint 1 redirects to endpoint 0, whose redirect points back
  // to page.htm on endpoint 1.
  ASSERT_TRUE(lc.get(server.url("/redirect?to=" + viaHttps, 1))) << lc.error;
  EXPECT_EQ(lc.body.bytes, kPage);
  std::vector<std::string> statusLines;
  // RcvdHeader holds header lines from every hop, so the three status lines give the order of the
  // responses.
  for (const std::string& line : lc.cli.RcvdHeader())
    if (line.compare(0, 5, "HTTP/") == 0) statusLines.push_back(line);
  EXPECT_EQ(statusLines, (std::vector<std::string>{"HTTP/1.0 302 Found", "HTTP/1.0 302 Found",
                                                   "HTTP/1.0 200 OK"}));
}

TEST_F(HttpsFixture, TunnelThroughARealProxy) {
  if (!TinyProxy::available()) GTEST_SKIP() << "tinyproxy is not installed";
  auto server = serve(TestPki::Valid);
  TinyProxy proxy;
  lc.cli.Proxy = "127.0.0.1:" + std::to_string(proxy.port());
  ASSERT_TRUE(lc.get(server->url("/page.htm"))) << lc.error;
  EXPECT_EQ(lc.body.bytes, kPage);
  // Inside the tunnel the request names the path, not the whole address.
  EXPECT_EQ(lc.commands.at(0), "GET /page.htm HTTP/1.0");
  // CONNECT in tinyproxy's log shows the tunnel was opened through it.
  EXPECT_NE(proxy.log().find("CONNECT"), std::string::npos) << proxy.log();
}

TEST(Https, ProxyThatRefusesTheTunnelFailsWithItsStatus) {
  ScriptedServer proxy;
  proxy.respond("HTTP/1.0 403 Forbidden\r\nContent-Length: 0\r\n\r\n");
  LoggedClient lc;
  lc.cli.Proxy = "127.0.0.1:" + std::to_string(proxy.port());
  EXPECT_FALSE(lc.get("https://site.example/a.htm"));
  // The refusal's status and reason become the exception's code and message.
  EXPECT_EQ(lc.errorCode, 403);
  EXPECT_EQ(lc.error, "Forbidden");
  ASSERT_TRUE(proxy.waitForFinished(1));
  // The whole CONNECT request: host with the default port 443 in both the request line and Host,
  // and nothing else.
  EXPECT_EQ(proxy.requests().at(0),
            "CONNECT site.example:443 HTTP/1.0\r\nHost: site.example:443\r\n\r\n");
}

TEST(Https, AbortWhileTheServerStallsInTheHandshake) {
  ScriptedServer server;
  // The server accepts and holds the connection without answering, so the handshake never
  // completes.
  server.addConnection({ScriptedServer::hold()});
  LoggedClient lc;
  lc.cli.OnStateChange = [](THttpCli* c) {
    // Abort is deferred with later, so it runs from the loop inside the waiting Get, not from
    // within the state-change callback.
    if (c->State() == httpWaitingHeader) later([c] { c->Abort(); });
  };
  EXPECT_FALSE(lc.get("https://127.0.0.1:" + std::to_string(server.port()) + "/"));
  EXPECT_EQ(lc.errorCode, 404);
  EXPECT_EQ(lc.error, "Connection aborted on request");
  ASSERT_TRUE(server.waitForFinished(1));
  // The client had begun the handshake: its first record is a TLS handshake.
  ASSERT_FALSE(server.requests().at(0).empty());
  EXPECT_EQ(server.requests().at(0)[0], '\x16');
  // The client can be used again at once.
  EXPECT_EQ(lc.cli.State(), httpReady);
}

TEST_F(HttpsFixture, BodyCutShortWithoutTheClosingAlertFails) {
  auto server = serve(TestPki::Valid);
  // The expected message shows that /truncated announces 100000 bytes but delivers 10, then ends
  // the stream without a TLS closing alert.
  EXPECT_FALSE(lc.get(server->url("/truncated")));
  EXPECT_EQ(lc.errorCode, 404);
  EXPECT_EQ(lc.error,
            "Connection closed after 10 of 100000 bytes (the TLS stream ended without its "
            "closing alert)");
  // No DocEnd: a body cut short is never reported as complete.
  EXPECT_EQ(std::count(lc.events.begin(), lc.events.end(), "DocEnd"), 0);
}

TEST_F(HttpsFixture, EncodedBodiesAreDecodedWhenAsked) {
  auto server = serve(TestPki::Valid);
  // Three encodings served by the test server; with DecodeContent each must decode to kPage.
  for (const char* path : {"/gzip.htm", "/deflate.htm", "/rawdeflate.htm"}) {
    SCOPED_TRACE(path);
    LoggedClient client;
    client.cli.CaFile = pki.caFile();
    client.cli.DecodeContent = true;
    ASSERT_TRUE(client.get(server->url(path))) << client.error;
    EXPECT_EQ(client.body.bytes, kPage);
  }
  LoggedClient damaged;
  damaged.cli.CaFile = pki.caFile();
  damaged.cli.DecodeContent = true;
  EXPECT_FALSE(damaged.get(server->url("/damaged.htm")));
  // Only the prefix of the message is checked; the text after it comes from the decoder.
  EXPECT_EQ(damaged.error.rfind("Content decoding failed: ", 0), 0u) << damaged.error;
  // Left at its initial setting the client hands the body on as it came.
  ASSERT_TRUE(lc.get(server->url("/gzip.htm"))) << lc.error;
  EXPECT_EQ(lc.cli.ContentEncoding(), "gzip");
  // The leading two bytes of gzip data, showing the body was passed on still compressed.
  EXPECT_EQ(lc.body.bytes.substr(0, 2), "\x1f\x8b");
}

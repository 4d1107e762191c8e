// sifterly-cli get and extract with https addresses and proxies from the
// environment, against servers on 127.0.0.1.
#include <gtest/gtest.h>

#include <filesystem>

#include "support/Loopback.h"
#include "support/ScriptedServer.h"
#include "support/TempDir.h"
#include "support/TlsTestServer.h"

using namespace sifterly::test;

namespace {

// Runs sifterly-cli with args, standard output to out and error to err.
int runCli(const std::vector<std::string>& args, const TempDir& dir) {
  // sh runs with $0 set to the tool and "$@" to args; exec replaces the shell with the tool, so
  // its exit status is the one waited for, and out and err are relative to the current folder.
  std::vector<std::string> argv{"sh", "-c", "exec \"$0\" \"$@\" >out 2>err", SIFTERLY_CLI};
  argv.insert(argv.end(), args.begin(), args.end());
  std::string cwd = std::filesystem::current_path();
  // The current folder is switched only while the child is started, so out and err land in dir,
  // then restored for the rest of the test.
  std::filesystem::current_path(dir.path());
  ChildProcess p(argv);
  std::filesystem::current_path(cwd);
  return p.wait(60000);
}

// The fixture serves www through a TLS server with two endpoints: index 0 with the valid
// certificate, index 1 with one made for another host.
struct HttpsCli : ::testing::Test {
  TempDir dir, www;
  TestPki pki;
  std::unique_ptr<TlsTestServer> server;
  HttpsCli() {
    std::filesystem::create_directory(www.file("sub"));
    www.write("sub/page.htm", "<a href=\"x.htm\">x</a><img src=\"/i/y.gif\"><a href=\"../up/\">");
    server = std::make_unique<TlsTestServer>(
        www.path(), std::vector<TlsTestServer::Endpoint>{
                        {pki.certFile(TestPki::Valid), pki.keyFile(TestPki::Valid)},
                        {pki.certFile(TestPki::OtherHost), pki.keyFile(TestPki::OtherHost)}});
  }
};

}  // namespace

// The address redirects, so relative links must resolve against the final /sub/page.htm, not the
// address asked for; extracting the same file locally with --base at /sub/ gives the reference.
TEST_F(HttpsCli, ExtractFetchesAndResolvesAgainstTheFinalAddress) {
  const std::string asked = server->url("/redirect?to=/sub/page.htm");
  ASSERT_EQ(runCli({"extract", "--cacert", pki.caFile(), asked}, dir), 0)
      << readFile(dir.file("err"));
  const std::string fetched = readFile(dir.file("out"));
  // The same as extracting the file against the folder the redirect led to.
  ASSERT_EQ(runCli({"extract", "--base", server->url("/sub/"), www.file("sub/page.htm")}, dir), 0);
  EXPECT_EQ(fetched, readFile(dir.file("out")));
  EXPECT_NE(fetched.find("A HREF\t" + server->url("/sub/x.htm") + "\n"), std::string::npos)
      << fetched;
}

TEST_F(HttpsCli, CertificateFaultExitsWithOneAndItsReason) {
  for (const char* command : {"get", "extract"}) {
    SCOPED_TRACE(command);
    // url(..., 1) picks the second endpoint, whose certificate does not name 127.0.0.1.
    EXPECT_EQ(runCli({command, "--cacert", pki.caFile(), server->url("/sub/page.htm", 1)}, dir), 1);
    EXPECT_NE(readFile(dir.file("err")).find("certificate is not valid for 127.0.0.1"),
              std::string::npos)
        << readFile(dir.file("err"));
  }
  // Without the test authority the valid certificate has no known issuer.
  EXPECT_EQ(runCli({"get", server->url("/sub/page.htm")}, dir), 1);
  EXPECT_NE(readFile(dir.file("err")).find("unable to get local issuer certificate"),
            std::string::npos);
  // With the test authority and the valid endpoint the body arrives unchanged.
  EXPECT_EQ(runCli({"get", "--cacert", pki.caFile(), server->url("/sub/page.htm")}, dir), 0);
  EXPECT_EQ(readFile(dir.file("out")), readFile(www.file("sub/page.htm")));
}

TEST(CliProxyEnvironment, ExtractTakesTheProxyFromHttpProxy) {
  TempDir dir;
  ScriptedServer proxy;
  proxy.respond("HTTP/1.0 200 OK\r\nContent-Type: text/html\r\n\r\n<a href=\"b.htm\">");
  // http_proxy names the proxy and an empty no_proxy exempts no host; the request line then
  // carries the absolute URL, checked as a prefix by rfind at 0.
  ScopedEnv env("http_proxy", "http://127.0.0.1:" + std::to_string(proxy.port()) + "/");
  ScopedEnv none("no_proxy", "");
  ASSERT_EQ(runCli({"extract", "http://site.example/a/page.htm"}, dir), 0)
      << readFile(dir.file("err"));
  EXPECT_EQ(readFile(dir.file("out")), "A HREF\thttp://site.example/a/b.htm\n");
  ASSERT_TRUE(proxy.waitForFinished(1));
  EXPECT_EQ(proxy.requests().at(0).rfind("GET http://site.example/a/page.htm HTTP/1.0\r\n", 0), 0u);
}

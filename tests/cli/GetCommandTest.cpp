/*
 * Tests of the get command against a ScriptedServer that plays back fixed responses. runCli sends
 * the tool's standard output and error to one log file, so a body printed without -o shows up in
 * the log next to the status lines. The exit codes are 0 for success, 1 for a failed download and
 * 2 for bad usage, and a failed download must leave an existing output file as it was.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <sstream>

#include "support/Loopback.h"
#include "support/ScriptedServer.h"
#include "support/TempDir.h"

using namespace sifterly::test;

namespace {

// Runs sifterly-cli with args; its standard output and error go to log.
int runCli(const std::vector<std::string>& args, const std::string& log) {
  std::vector<std::string> argv{SIFTERLY_CLI};
  argv.insert(argv.end(), args.begin(), args.end());
  // Both streams share the log, so checks look for substrings or the tail rather than the whole
  // text where a body is printed.
  ChildProcess p(argv, log);
  return p.wait(60000);
}

}  // namespace

TEST(CliGet, WritesTheBodyToTheFileAndTheStatusLineToStandardError) {
  TempDir dir;
  ScriptedServer server;
  server.respond("HTTP/1.0 200 OK\r\nContent-Length: 5\r\n\r\nhello");
  EXPECT_EQ(runCli({"get", server.url("/x"), "-o", dir.file("out")}, dir.file("log")), 0);
  EXPECT_EQ(readFile(dir.file("out")), "hello");
  // The status line loses its CR LF, and the count reads received on expected bytes, here 5 on 5
  // from Content-Length.
  EXPECT_EQ(readFile(dir.file("log")), "HTTP/1.0 200 OK\nReceived 5 on 5 bytes\n");
}

TEST(CliGet, BodyGoesToStandardOutputWithoutAFile) {
  TempDir dir;
  ScriptedServer server;
  server.respond("HTTP/1.0 200 OK\r\n\r\nbody bytes");
  EXPECT_EQ(runCli({"get", server.url("/x")}, dir.file("log")), 0);
  EXPECT_NE(readFile(dir.file("log")).find("body bytes"), std::string::npos);
}

TEST(CliGet, FailureExitsWithOneAndTheReasonAndKeepsTheOldFile) {
  TempDir dir;
  dir.write("out", "old content");
  ScriptedServer server;
  server.respond("HTTP/1.1 404 Not Found\r\n\r\nmissing");
  EXPECT_EQ(runCli({"get", server.url("/x"), "-o", dir.file("out")}, dir.file("log")), 1);
  EXPECT_EQ(readFile(dir.file("out")), "old content");
  EXPECT_NE(readFile(dir.file("log")).find("Failed : 404 Not Found\n"), std::string::npos);
}

TEST(CliGet, GoesThroughTheProxyGiven) {
  TempDir dir;
  ScriptedServer proxy;
  proxy.respond("HTTP/1.0 200 OK\r\n\r\nproxied");
  EXPECT_EQ(runCli({"get", "http://example.test/p", "--proxy",
                    "127.0.0.1:" + std::to_string(proxy.port()), "-o", dir.file("out")},
                   dir.file("log")),
            0);
  EXPECT_EQ(readFile(dir.file("out")), "proxied");
  ASSERT_TRUE(proxy.waitForFinished(1));
  // Through a proxy the request line carries the absolute URL; 36 is the length of that line with
  // its CR LF.
  EXPECT_EQ(proxy.requests().at(0).substr(0, 36), "GET http://example.test/p HTTP/1.0\r\n");
}

TEST(CliGet, BadUsageExitsWithTwoAndHelpWithZero) {
  TempDir dir;
  EXPECT_EQ(runCli({"get"}, dir.file("log")), 2);
  EXPECT_EQ(runCli({"get", "http://a/", "--bogus"}, dir.file("log")), 2);
  EXPECT_EQ(runCli({"get", "--help"}, dir.file("help")), 0);
  EXPECT_EQ(readFile(dir.file("help")).rfind("usage: sifterly-cli get URL", 0), 0u);
}

// Each case must exit 1, keep the old file and end the log with its reason; every reason carries
// 404 even where the server sent no such status. The short body stops at 3 of 10 declared bytes,
// the redirect loop scripts 21 redirects to the same path, and the silent server is caught by an
// idle timeout of 1.
TEST(CliGet, CutShortLoopingOrSilentDownloadsFailAndKeepTheOldFile) {
  struct Case {
    const char* name;
    std::function<void(ScriptedServer&)> script;
    std::vector<std::string> options;
    std::string reason;
  };
  const Case cases[] = {
      {"ShortBody",
       [](ScriptedServer& s) { s.respond("HTTP/1.0 200 OK\r\nContent-Length: 10\r\n\r\nabc"); },
       {},
       "Failed : 404 Connection closed after 3 of 10 bytes\n"},
      {"RedirectLoop",
       [](ScriptedServer& s) {
         for (int i = 0; i < 21; ++i)
           s.respond("HTTP/1.0 302 Found\r\nLocation: /x\r\n\r\n");
       },
       {},
       "Failed : 404 Too many redirects\n"},
      {"NoStatusLine",
       [](ScriptedServer& s) { s.respond("hello\r\n\r\nbody"); },
       {},
       "Failed : 404 Response without a valid status line\n"},
      {"Silence",
       [](ScriptedServer& s) {
         // The connection reads the request and then holds it open without answering.
         s.addConnection({ScriptedServer::readRequest(), ScriptedServer::hold()});
       },
       {"--idle-timeout", "1"},
       "Failed : 404 Timed out\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    dir.write("out", "old content");
    ScriptedServer server;
    c.script(server);
    std::vector<std::string> args{"get", server.url("/x"), "-o", dir.file("out")};
    args.insert(args.end(), c.options.begin(), c.options.end());
    EXPECT_EQ(runCli(args, dir.file("log")), 1);
    EXPECT_EQ(readFile(dir.file("out")), "old content");
    const std::string log = readFile(dir.file("log"));
    // min keeps substr in range when the log is shorter than the reason, so the comparison fails
    // instead of throwing.
    EXPECT_EQ(log.substr(log.size() - std::min(log.size(), c.reason.size())), c.reason) << log;
  }
  TempDir dir;
  // An idle timeout of 0 is refused as bad usage, exit 2.
  EXPECT_EQ(runCli({"get", "http://127.0.0.1:1/", "--idle-timeout", "0"}, dir.file("log")), 2);
}

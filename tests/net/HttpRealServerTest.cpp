/*
 * Runs the client against a Python HTTP server serving a temporary folder, using the system's
 * resolver. It checks that a large binary body is written byte for byte into a file sink and
 * arrives over several OnDocData calls. It also checks that a folder request without its slash is
 * redirected to the index page, and that a missing page raises 404 with the server's reason.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include <fstream>
#include <random>
#include <sstream>

#include "core/base/FileSink.h"
#include "net/HttpTestClient.h"
#include "support/PythonHttpServer.h"
#include "support/TempDir.h"

using namespace sifterly;
using namespace sifterly::test;

TEST(HttpRealServer, FetchesExactBytesIntoAFileAndFollowsRedirects) {
  TempDir site, out;
  std::string bytes(300000, '\0');
  // A constant seed writes the same 300000 pseudo-random bytes on every run, covering every byte
  // value, including zero.
  std::mt19937 rng(7);
  for (char& c : bytes)
    c = static_cast<char>(rng());
  site.write("page.htm", bytes);
  std::filesystem::create_directory(site.file("sub"));
  site.write("sub/index.html", "<html>index</html>");
  PythonHttpServer server(site.path());

  THttpCli cli;
  FileSink file(out.file("page.htm"));
  cli.RcvdStream = &file;
  std::int64_t lastCount = 0;
  int pieces = 0;
  cli.OnDocData = [&](THttpCli* c, const char*, int) {
    ++pieces;
    // RcvdCount at the last piece must equal the full length, so the count covers every delivered
    // byte.
    lastCount = c->RcvdCount();
  };
  // The system's resolver, for a name every machine knows.
  cli.URL = "http://localhost:" + std::to_string(server.port()) + "/page.htm";
  cli.Get();
  // Closed before the file's size and contents are read back below.
  file.close();
  EXPECT_EQ(cli.StatusCode(), 200);
  EXPECT_EQ(cli.ContentType(), "text/html");
  EXPECT_EQ(cli.ContentLength(), 300000);
  EXPECT_EQ(lastCount, 300000);
  // More than one OnDocData call shows the body was delivered in several pieces.
  EXPECT_GT(pieces, 1);
  EXPECT_EQ(file.size(), 300000);
  EXPECT_TRUE(readFile(out.file("page.htm")) == bytes);

  LoggedClient lc;
  ASSERT_TRUE(lc.get(server.url("/sub"))) << lc.error;
  EXPECT_EQ(lc.cli.StatusCode(), 200);
  EXPECT_EQ(lc.body.bytes, "<html>index</html>");
  EXPECT_FALSE(lc.get(server.url("/nothing-here")));
  EXPECT_EQ(lc.errorCode, 404);
  EXPECT_EQ(lc.error, "File not found");
}

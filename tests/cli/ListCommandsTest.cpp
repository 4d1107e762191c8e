// The list commands of sifterly-cli, run as a user runs them.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>

#include "core/base/Files.h"
#include "support/TempDir.h"

using sifterly::readWholeFile;
using sifterly::test::TempDir;

namespace {

struct CliRun {
  int status;
  std::string out, err;
};

CliRun runCli(const TempDir& dir, const std::string& args) {
  const std::string out = dir.file("stdout"), err = dir.file("stderr");
  const std::string command =
      std::string("'") + SIFTERLY_CLI + "' " + args + " >'" + out + "' 2>'" + err + "' </dev/null";
  int raw = std::system(command.c_str());
  return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, readWholeFile(out).value_or(""),
          readWholeFile(err).value_or("")};
}

TEST(CliSeq, PrintsTheSequenceOrTheFailure) {
  TempDir dir;
  CliRun r = runCli(dir, "seq 'http://h/f###.zip' --from 9 --to 11 --zeros 2 --hex");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "http://h/f09.zip\nhttp://h/f0A.zip\nhttp://h/f0B.zip\n");
  r = runCli(dir, "seq 'a^^^' --marker '^^^' --from -1 --to -2");
  EXPECT_EQ(r.out, "a-1\na-2\n");
  r = runCli(dir, "seq 'http://h/f.zip' --from 1 --to 2");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "sifterly-cli seq: Indicator characters not found in URL\n");
  for (const char* bad : {"seq x### --from 1", "seq x### --from 1 --to 2x",
                          "seq x### --from 1 --to 2 --zeros 21", "seq x### --to 2 --from"}) {
    r = runCli(dir, bad);
    EXPECT_EQ(r.status, 2) << bad;
    EXPECT_NE(r.err.find("usage: sifterly-cli seq"), std::string::npos) << bad;
  }
}

TEST(CliPage, WritesThePageOfAListFile) {
  TempDir dir;
  dir.write("l.sfy", "http://b/x.zip\r\nhttp://a/%41.zip\nmailto:x\n");
  CliRun r = runCli(dir, "page '" + dir.file("l.sfy") + "' '" + dir.file("out.htm") + "'");
  EXPECT_EQ(r.status, 0) << r.err;
  std::string page = readWholeFile(dir.file("out.htm")).value_or("");
  EXPECT_NE(page.find("<title>out.htm</title>\r\n"), std::string::npos);
  EXPECT_NE(page.find("<lu>\r\n<li><a href=http://a/A.zip>http://a/A.zip</a>\r\n"
                      "<li><a href=http://b/x.zip>http://b/x.zip</a>\r\n</lu>\r\n"),
            std::string::npos);
  r = runCli(dir, "page '" + dir.file("none.sfy") + "' '" + dir.file("out.htm") + "'");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "sifterly-cli page: Cannot open file " + dir.file("none.sfy") + "\n");
  EXPECT_EQ(readWholeFile(dir.file("out.htm")).value_or(""), page);
  EXPECT_EQ(runCli(dir, "page only-one.sfy").status, 2);
}

}  // namespace

// The list commands of sifterly-cli, run as a user runs them.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdlib>

#include "core/base/Files.h"
#include "support/Loopback.h"
#include "support/TempDir.h"

using sifterly::readWholeFile;
using sifterly::test::TempDir;

namespace {

// status is -1 when the shell was ended by a signal.
struct CliRun {
  int status;
  std::string out, err;
};

// input: the file standard input reads.
CliRun runCli(const TempDir& dir, const std::string& args, const std::string& input = "/dev/null") {
  const std::string out = dir.file("stdout"), err = dir.file("stderr");
  // The tool's path is quoted and args pasted as shell words; standard input defaults to
  // /dev/null, so commands reading "-" see empty input.
  const std::string command = std::string("'") + SIFTERLY_CLI + "' " + args + " >'" + out +
                              "' 2>'" + err + "' <'" + input + "'";
  int raw = std::system(command.c_str());
  // A missing output file reads as empty.
  return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, readWholeFile(out).value_or(""),
          readWholeFile(err).value_or("")};
}

TEST(CliSeq, PrintsTheSequenceOrTheFailure) {
  TempDir dir;
  // ### marks where the number goes; --zeros 2 pads to two digits and --hex writes uppercase hex:
  // 9, 10, 11 give 09, 0A, 0B.
  CliRun r = runCli(dir, "seq 'http://h/f###.zip' --from 9 --to 11 --zeros 2 --hex");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "http://h/f09.zip\nhttp://h/f0A.zip\nhttp://h/f0B.zip\n");
  // --marker replaces ###, and a --to below --from counts down: -1 then -2.
  r = runCli(dir, "seq 'a^^^' --marker '^^^' --from -1 --to -2");
  EXPECT_EQ(r.out, "a-1\na-2\n");
  r = runCli(dir, "seq 'http://h/f.zip' --from 1 --to 2");
  // A URL without the marker is a failure, exit 1, not bad usage.
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "sifterly-cli seq: Indicator characters not found in URL\n");
  // Missing --to, a number with trailing text, 21 zeros and --from without its value are all bad
  // usage.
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
  // A failed run leaves the earlier page untouched.
  EXPECT_EQ(readWholeFile(dir.file("out.htm")).value_or(""), page);
  EXPECT_EQ(runCli(dir, "page only-one.sfy").status, 2);
}

}  // namespace

// sifterly-cli send: a list handed to a command, no window.
TEST(CliSend, HandsEveryURLToTheCommandAndNamesTheRefused) {
  TempDir dir;
  const std::string dl = dir.file("dl");
  // The recorder fails with exit 2 and a message for any URL containing bad, and otherwise appends
  // its arguments joined by | as one line of rec.log.
  const std::string script =
      dir.write("rec",
                "#!/bin/sh\ncase \"$2\" in *bad*) echo \"no $2\" >&2; exit 2;; "
                "esac\nprintf '%s|' \"$@\" >> \"$0.log\"\necho >> \"$0.log\"\n");
  ASSERT_EQ(::chmod(script.c_str(), 0755), 0);
  // The empty line is skipped; bad.zip is refused by the command and mailto by the tool, and each
  // refused URL gets one line with its reason on standard error while the run exits 1.
  dir.write("l.sfy", "http://h/d/a.zip\r\n\r\nhttp://h/bad.zip\r\nmailto:x@y\r\n");
  CliRun r = runCli(dir, "send command --dir '" + dl + "' --dir-from-url --template '" + script +
                             " {dir}/{name} {url}' '" + dir.file("l.sfy") + "'");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err,
            "http://h/bad.zip\texit status 2: no http://h/bad.zip\n"
            "mailto:x@y\tOnly http, https and ftp URLs can be sent\n");
  // {dir}/{name} with --dir-from-url puts a.zip below dl by host and path, and the folder h/d is
  // created.
  EXPECT_EQ(readWholeFile(script + ".log").value_or(""), dl + "/h/d/a.zip|http://h/d/a.zip|\n");
  EXPECT_TRUE(sifterly::directoryExists(dl + "/h/d"));

  // From standard input, into the download folder the user's dirs file names.
  sifterly::test::ScopedEnv config("XDG_CONFIG_HOME", dir.file("config"));
  ASSERT_TRUE(sifterly::forceDirectories(dir.file("config")));
  // Without --dir the download folder comes from the user-dirs file, and without --dir-from-url
  // b.zip goes straight into it.
  dir.write("config/user-dirs.dirs", "XDG_DOWNLOAD_DIR=\"" + dl + "2\"\n");
  dir.write("in", "http://h/b.zip\n");
  r = runCli(dir, "send command --template '" + script + " {dir}/{name} {url}' -", dir.file("in"));
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(readWholeFile(script + ".log").value_or(""),
            dl + "/h/d/a.zip|http://h/d/a.zip|\n" + dl + "2/b.zip|http://h/b.zip|\n");

  // No aria2 at the address: every URL says so.
  r = runCli(dir,
             "send aria2 --rpc http://127.0.0.1:" +
                 std::to_string(sifterly::test::freeLoopbackPort()) + "/jsonrpc --secret x -",
             dir.file("in"));
  // With no aria2 at the picked port, the URL is refused with the address in its reason and the
  // run exits 1.
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err.rfind("http://h/b.zip\tNo aria2 answers at http://127.0.0.1:", 0), 0u) << r.err;

  // Bad usage: no kind, an unknown kind, command without --template, options that do not belong to
  // the kind, an unclosed brace and no list argument.
  for (const char* bad :
       {"send", "send ftp -", "send command -", "send uget --template x -", "send kget --rpc x -",
        "send command --template 'wget {url' -", "send command --template 'x {url}'"}) {
    r = runCli(dir, bad, dir.file("in"));
    EXPECT_EQ(r.status, 2) << bad;
    EXPECT_NE(r.err.find("sifterly-cli send"), std::string::npos) << bad;
  }
}

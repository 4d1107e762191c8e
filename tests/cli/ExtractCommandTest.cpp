/*
 * Tests of the extract command, run as a separate process through the shell. cli() feeds input
 * from a file, runs the tool inside a temporary folder with standard output and error sent to
 * files there, and reads both back. Each test can therefore compare the exact text of both streams
 * and the exit status: 0 for success, 1 for a failed run and 2 for bad usage. Later runs in the
 * same test reuse the folder and overwrite out and err.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdio>
#include <string>

#include "support/TempDir.h"

namespace {

// status stays -1 when the shell did not exit normally, so a crash or signal never compares equal
// to 0, 1 or 2.
struct CliRun {
  int status = -1;
  std::string out, err;
};

// Runs sifterly-cli with the arguments (a shell word list) in dir.
CliRun cli(const sifterly::test::TempDir& dir, const std::string& args,
           const std::string& input = "") {
  // The input is always written to a file, even when empty, so the redirection below has something
  // to open and an empty input gives the tool immediate end of input.
  const std::string in = dir.write("stdin", input);
  // The cd makes relative names in args, and the out and err files, land in the temporary folder.
  // args goes in unquoted, so callers write shell words and quote what needs quoting themselves,
  // as the --filter cases do.
  const std::string command =
      "cd '" + dir.path() + "' && '" SIFTERLY_CLI "' " + args + " <'" + in + "' >out 2>err";
  CliRun r;
  const int raw = std::system(command.c_str());
  // WEXITSTATUS keeps the low eight bits of the exit code; a death by signal maps to -1.
  r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  auto read = [&](const char* name) {
    std::string s;
    // A file the shell never created reads as an empty string rather than failing the helper.
    if (FILE* f = std::fopen(dir.file(name).c_str(), "rb")) {
      char buf[4096];
      for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;)
        s.append(buf, n);
      std::fclose(f);
    }
    return s;
  };
  r.out = read("out");
  r.err = read("err");
  return r;
}

// The page mixes CR LF and LF line ends. Relative links resolve against --base (x y.htm under /d/)
// and a root-relative one against the host (/r.htm), with spaces and the query kept as written.
// Both A HREF lines come before the IMG SRC line although the image is first in the page.
TEST(ExtractCommand, PrintsOneTagAndUrlLinePerReport) {
  sifterly::test::TempDir dir;
  dir.write("page.htm", "<img src=i.gif>\r\n<a href='x y.htm'>\n<a href=/r.htm?a=1&b=2>");
  CliRun r = cli(dir, "extract --base http://h/d/ page.htm");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(
      r.out,
      "A HREF\thttp://h/d/x y.htm\nA HREF\thttp://h/r.htm?a=1&b=2\nIMG SRC\thttp://h/d/i.gif\n");
  EXPECT_EQ(r.err, "");
  // The reference scan prints the same.
  EXPECT_EQ(cli(dir, "extract --reference --base http://h/d/ page.htm").out, r.out);
}

// The tag list has CR LF lines and a bare attribute name, background, which matches that attribute
// on the td element; "-" reads standard input. The a href is not in the list, so it is not
// reported, and without --base URLs print as found.
TEST(ExtractCommand, ReadsATagListAndStandardInput) {
  sifterly::test::TempDir dir;
  dir.write("tags.txt", "IMG SRC\r\nbackground\r\n");
  CliRun r = cli(dir, "extract --tags tags.txt -", "<a href=a><img src=b><td background=c>");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "IMG SRC\tb\nbackground\tc\n");
}

TEST(ExtractCommand, FailsWithOneLineAndKeepsWhatWasPrinted) {
  sifterly::test::TempDir dir;
  CliRun r = cli(dir, "extract missing.htm");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err,
            "sifterly-cli extract: Cannot open file missing.htm: No such file or directory\n");

  dir.write("long.htm", "<a href=x>\n" + std::string(50000, 'w') + "\n");
  r = cli(dir, "extract long.htm");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "A HREF\tx\n");
  EXPECT_EQ(r.err, "sifterly-cli extract: importing long.htm failed: Line too long on line 2\n");

  dir.write("tags.txt", "A HREF\n\nIMG SRC\n");
  r = cli(dir, "extract --tags tags.txt -", "<a href=x><img src=y>");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "A HREF\tx\n");
  EXPECT_EQ(
      r.err,
      "sifterly-cli extract: importing standard input failed: List index out of bounds (0)\n");
}

// The cases lack the file, lack the value of --base, use an unknown option or name two files; all
// exit 2 with the usage on standard error, while --help prints it to standard output and exits 0.
TEST(ExtractCommand, BadUsageShowsTheUsage) {
  sifterly::test::TempDir dir;
  for (const char* args : {"extract", "extract --base", "extract --what x", "extract a b"}) {
    CliRun r = cli(dir, args);
    EXPECT_EQ(r.status, 2) << args;
    EXPECT_NE(r.err.find("usage: sifterly-cli extract"), std::string::npos) << args;
  }
  CliRun help = cli(dir, "extract --help");
  EXPECT_EQ(help.status, 0);
  EXPECT_NE(help.out.find("--tags FILE"), std::string::npos);
}

TEST(ExtractCommand, RowsAreWhatAnImportLeavesInAClearedList) {
  sifterly::test::TempDir dir;
  dir.write("page.htm",
            "<a href=\"http://b/x%20y.zip?q=1\">\n<img src=/i.GIF>\n<a href=mailto:x>\n"
            "<a href=/i.GIF>\n<a href=\"http://a/dir/\">");
  CliRun r = cli(dir, "extract --rows --base http://h/d/ page.htm");
  EXPECT_EQ(r.status, 0) << r.err;
  // Sorted by Host; the image found by A HREF first keeps that tag.
  EXPECT_EQ(r.out,
            "http://a\t/dir/\t\t\tA HREF\n"
            "http://b\t/\tx y.zip?q=1\t.zip\tA HREF\n"
            "http://h\t/\ti.GIF\t.gif\tA HREF\n");

  // --sfy replaces the list file with the rows' URLs, one CR LF line each, and prints nothing; the
  // page command reading it with empty error output shows the file is a readable list.
  dir.write("old.sfy", "old\r\n");
  r = cli(dir, "extract --sfy old.sfy --base http://h/d/ page.htm");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "");
  std::string saved = cli(dir, "page old.sfy out.htm").err;  // reads it back without error
  EXPECT_EQ(saved, "");
  FILE* f = std::fopen(dir.file("old.sfy").c_str(), "rb");
  ASSERT_NE(f, nullptr);
  char buf[256];
  // One read of at most 256 bytes is enough, as the expected file is shorter.
  std::string text(buf, std::fread(buf, 1, sizeof buf, f));
  std::fclose(f);
  EXPECT_EQ(text, "http://a/dir/\r\nhttp://b/x y.zip?q=1\r\nhttp://h/i.GIF\r\n");
}

// Failed runs leave earlier content alone: the old list survives an import that fails, --rows
// prints no row when the import fails part way, and a folder that does not exist fails with Cannot
// create file. --rows together with --sfy is bad usage. The final page run exits 0 only because
// old.sfy can still be read.
TEST(ExtractCommand, AFailedRowsRunWritesNothing) {
  sifterly::test::TempDir dir;
  dir.write("old.sfy", "old\r\n");
  dir.write("long.htm", "<a href=x>\n" + std::string(50000, 'w') + "\n");
  CliRun r = cli(dir, "extract --sfy old.sfy long.htm");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(cli(dir, "extract --rows long.htm").out, "");
  dir.write("page.htm", "<a href=http://h/x.zip>");
  r = cli(dir, "extract --sfy missing/new.sfy page.htm");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "sifterly-cli extract: Cannot create file missing/new.sfy\n");
  EXPECT_EQ(cli(dir, "extract --rows --sfy x.sfy page.htm").status, 2);
  r = cli(dir, "page old.sfy check.htm");  // the old list is still there
  EXPECT_EQ(r.status, 0);
}

// Without --modern only IMG SRC and META URL are reported; --modern adds srcset candidates one
// line each, source, video poster, track, url() inside style and the refresh content, listed after
// the default kinds.
TEST(ExtractCommand, ModernAddsTheEntriesForTodaysPages) {
  sifterly::test::TempDir dir;
  dir.write("page.htm",
            "<img src=a.jpg srcset=\"a.jpg 1x, b.jpg 2x\">\n<video poster=p.jpg>"
            "<source src=v.mp4><track src=t.vtt></video>\n<style>x{y:url(bg.png)}</style>\n"
            "<meta http-equiv=refresh content=\"0; url=next.htm\">");
  CliRun r = cli(dir, "extract --base http://h/d/ page.htm");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "IMG SRC\thttp://h/d/a.jpg\nMETA URL\thttp://h/d/next.htm\n");
  r = cli(dir, "extract --modern --base http://h/d/ page.htm");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out,
            "IMG SRC\thttp://h/d/a.jpg\nMETA URL\thttp://h/d/next.htm\n"
            "IMG SRCSET\thttp://h/d/a.jpg\nIMG SRCSET\thttp://h/d/b.jpg\n"
            "SOURCE SRC\thttp://h/d/v.mp4\nVIDEO POSTER\thttp://h/d/p.jpg\n"
            "TRACK SRC\thttp://h/d/t.vtt\n<STYLE>\thttp://h/d/bg.png\n"
            "META CONTENT\thttp://h/d/next.htm\n");
  // A tag list of its own takes the new kinds as well, and --modern adds to it.
  dir.write("tags.txt", "IMG SRCSET\n<style>\n");
  // Without --base the tag-list entries print their URLs unresolved.
  r = cli(dir, "extract --tags tags.txt page.htm");
  EXPECT_EQ(r.out, "IMG SRCSET\ta.jpg\nIMG SRCSET\tb.jpg\n<style>\tbg.png\n");
  r = cli(dir, "extract --tags tags.txt --modern page.htm");
  // 49 is the length of the three tag-list lines (17 + 17 + 15), so they must come first, before
  // what --modern adds.
  EXPECT_EQ(r.out.substr(0, 49), "IMG SRCSET\ta.jpg\nIMG SRCSET\tb.jpg\n<style>\tbg.png\n");
  EXPECT_NE(r.out.find("VIDEO POSTER\tp.jpg\n"), std::string::npos);
  EXPECT_NE(cli(dir, "extract --help").out.find("--modern"), std::string::npos);
}

// The window reads a document or a list file only up to its first zero byte,
// and so does the tool; the tool says so on standard error.
TEST(ExtractCommand, SaysWhereAZeroByteEndedTheText) {
  sifterly::test::TempDir dir;
  dir.write("page.htm", std::string("<a href=a.htm>\n\0<a href=b.htm>", 30));
  dir.write("tags.txt", std::string("A HREF\n\0IMG SRC\n", 16));
  dir.write("list.sfy", std::string("http://h/a\r\nhttp://h/b\0http://h/c\r\n", 35));
  dir.write("clean.htm", "<a href=c.htm>");
  struct Case {
    std::string args, input, out, err;
  } cases[] = {
      {"extract page.htm", "", "A HREF\ta.htm\n",
       "sifterly-cli extract: page.htm: zero byte at offset 15: the rest is ignored\n"},
      {"extract -", std::string("<a href=s.htm>\0", 15), "A HREF\ts.htm\n",
       "sifterly-cli extract: standard input: zero byte at offset 14: the rest is ignored\n"},
      {"extract --tags tags.txt clean.htm", "", "A HREF\tc.htm\n",
       "sifterly-cli extract: tags.txt: zero byte at offset 7: the rest is ignored\n"},
      {"page list.sfy out.htm", "", "",
       "sifterly-cli page: list.sfy: zero byte at offset 22: the rest is ignored\n"},
      {"extract clean.htm", "", "A HREF\tc.htm\n", ""},
  };
  // Every case exits 0: a zero byte only adds the warning line and cuts the text there.
  for (const Case& c : cases) {
    CliRun r = cli(dir, c.args, c.input);
    EXPECT_EQ(r.status, 0) << c.args;
    EXPECT_EQ(r.out, c.out) << c.args;
    EXPECT_EQ(r.err, c.err) << c.args;
  }
  const std::string page = sifterly::test::readFile(dir.file("out.htm"));
  // The list line cut by the zero byte still counts, so b is on the page and c, after it, is not.
  EXPECT_NE(page.find("http://h/b</a>"), std::string::npos);
  EXPECT_EQ(page.find("http://h/c"), std::string::npos);
}

// --filter words match regardless of case (.ZIP finds a.zip) and a word with a leading minus
// excludes (beta). --type picks kinds of rows, and /.../ makes a regular expression. The aria2
// format keeps the URL encoded but decodes the out= name; curl with --dir-from-url places each
// file by host and path under /dl/ with no doubled slash, and -o sends the text to a file instead
// of standard output.
TEST(ExtractCommand, RowsFilteredAndExportedAsTheWindowDoes) {
  sifterly::test::TempDir dir;
  dir.write("page.htm",
            "<a href=http://h/a.zip><a href=http://h/beta/b.zip><img src=http://h/c.png>"
            "<a href=\"http://h/d%20e.pdf\"><a href=http://g/>");
  CliRun r = cli(dir, "extract --filter '.ZIP -beta' --format text page.htm");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "http://h/a.zip\n");
  r = cli(dir, "extract --rows --type images,pages page.htm");
  EXPECT_EQ(r.out, "http://g\t/\t\t\tA HREF\nhttp://h\t/\tc.png\t.png\tIMG SRC\n");
  r = cli(dir, "extract --type documents --filter '/e\\.pdf$/' --format aria2 --dir /dl page.htm");
  EXPECT_EQ(r.out, "http://h/d%20e.pdf\n  dir=/dl\n  out=d e.pdf\n");
  r = cli(dir,
          "extract --type archives --format curl --dir /dl/ --dir-from-url -o get.cfg page.htm");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(sifterly::test::readFile(dir.file("get.cfg")),
            "create-dirs\n"
            "url = \"http://h/a.zip\"\noutput = \"/dl/h/a.zip\"\n"
            "url = \"http://h/beta/b.zip\"\noutput = \"/dl/h/beta/b.zip\"\n");
  // Without --dir the names go below the user's download folder.
  sifterly::test::ScopedEnv config("XDG_CONFIG_HOME", dir.file("config"));
  sifterly::test::ScopedEnv home("HOME", "/home/u");
  // The user-dirs file is absent at first, so the folder falls back to Downloads under HOME; once
  // the file exists, its XDG_DOWNLOAD_DIR, with $HOME expanded, is used.
  r = cli(dir, "extract --filter c.png --format aria2 page.htm");
  EXPECT_EQ(r.out, "http://h/c.png\n  dir=/home/u/Downloads\n  out=c.png\n");
  ASSERT_EQ(::mkdir(dir.file("config").c_str(), 0700), 0);
  dir.write("config/user-dirs.dirs", "# set by the desktop\nXDG_DOWNLOAD_DIR=\"$HOME/Fetched\"\n");
  r = cli(dir, "extract --filter c.png --format aria2 page.htm");
  EXPECT_EQ(r.out, "http://h/c.png\n  dir=/home/u/Fetched\n  out=c.png\n");
  // The filtered rows are what --sfy saves.
  r = cli(dir, "extract --sfy zips.sfy --type archives page.htm");
  EXPECT_EQ(sifterly::test::readFile(dir.file("zips.sfy")),
            "http://h/a.zip\r\nhttp://h/beta/b.zip\r\n");
}

// Each case exits 2, prints nothing on standard output and has the message as the first line of
// standard error; --filter or --type without an output mode, and -o without one, count as bad
// usage too.
TEST(ExtractCommand, BadFilterTypeOrFormatIsBadUsage) {
  sifterly::test::TempDir dir;
  dir.write("page.htm", "<a href=http://h/a.zip>");
  const std::pair<const char*, const char*> cases[] = {
      {"--filter '/(a/' --rows", "bad --filter expression: missing ): (a"},
      {"--type images,videos --rows", "unknown --type videos"},
      {"--format xml", "unknown --format xml"},
      {"--filter zip", "--filter and --type need --rows, --format or --sfy"},
      {"-o out.txt", "-o and --dir need --rows or --format"},
  };
  for (const auto& [args, message] : cases) {
    CliRun r = cli(dir, std::string("extract ") + args + " page.htm");
    EXPECT_EQ(r.status, 2) << args;
    EXPECT_EQ(r.err.substr(0, r.err.find('\n')), std::string("sifterly-cli extract: ") + message)
        << args;
    EXPECT_EQ(r.out, "") << args;
  }
}

}  // namespace

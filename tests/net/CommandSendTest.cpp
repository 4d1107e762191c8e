// Commands and uGet: programs run with their arguments, never through a
// shell, at most four at once; recording scripts on a private PATH, and real
// wget and curl fetching from a loopback web server.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QDir>
#include <algorithm>
#include <cstdlib>

#include "core/base/Files.h"
#include "net/CommandRunner.h"
#include "net/EndpointSender.h"
#include "support/PythonHttpServer.h"
#include "support/TempDir.h"

using namespace sifterly;
using namespace sifterly::test;

namespace {

using Args = std::vector<std::string>;

// A folder of scripts put first on PATH for the test's lifetime.
class PrivatePath {
 public:
  // dir_ is declared before path_ and so is built first, which its use here needs. The PATH
  // environment variable must be set, since getenv's result goes straight into a string.
  PrivatePath() : path_("PATH", dir_.path() + ":" + std::string(std::getenv("PATH"))) {}
  void script(const std::string& name, const std::string& body) const {
    // Every script gets a /bin/sh shebang and mode 0755, so it can be found on PATH and run
    // directly.
    const std::string file = dir_.write(name, "#!/bin/sh\n" + body);
    ::chmod(file.c_str(), 0755);
  }
  const TempDir& dir() const { return dir_; }

 private:
  TempDir dir_;
  ScopedEnv path_;
};

// Every call of the recording script: its arguments, read back from the
// NUL-separated file each call writes.
std::vector<Args> calls(const TempDir& log) {
  std::vector<Args> all;
  // Reads every call.* file the recorder wrote. The calls are sorted because runs may finish in
  // any order.
  for (const QString& name : QDir(QString::fromStdString(log.path())).entryList({"call.*"})) {
    const std::string text = readFile(log.file(name.toStdString()));
    Args args;
    std::size_t from = 0;
    // Splits at each NUL; since the recorder ends every argument with one, no empty tail is added.
    for (std::size_t nul; (nul = text.find('\0', from)) != std::string::npos; from = nul + 1)
      args.push_back(text.substr(from, nul - from));
    all.push_back(args);
  }
  std::sort(all.begin(), all.end());
  return all;
}

// mktemp gives each call its own file under $LOG. printf writes $0, the script path as found on
// PATH, and every argument, each followed by a NUL.
const char kRecorder[] =
    "f=$(mktemp \"$LOG/call.XXXXXX\")\nprintf '%s\\0' \"$0\" \"$@\" > \"$f\"\n";

}  // namespace

TEST(CommandSend, HostileURLsArriveAsOneArgumentAndRunNothing) {
  PrivatePath bin;
  TempDir log, dl;
  ScopedEnv logVar("LOG", log.path());
  bin.script("record", kRecorder);
  const std::string pwned = log.file("pwned");
  // Each URL carries quotes, command substitution, backticks, line breaks or a pipe. If any of
  // them went through a shell, pwned would be created.
  const Args urls = {"http://h/a b.zip", "http://h/x';touch " + pwned + ";'",
                     "http://h/\"$(touch " + pwned + ")\"`touch " + pwned + "`",
                     "http://h/a\nb\r\n|touch " + pwned + " &"};
  std::vector<SendItem> items;
  for (const std::string& url : urls)
    items.push_back({url, dl.path(), "n $(x).zip", "http://h/"});
  EndpointSender sender(false);
  const auto outcomes =
      sender.Send({DownloadEndpoint::Kind::Command, "record -O {name} {url}"}, {}, items);
  for (const SendOutcome& o : outcomes)
    EXPECT_TRUE(o.Taken) << o.Error;
  std::vector<Args> expected;
  for (const std::string& url : urls)
    expected.push_back({bin.dir().file("record"), "-O", "n $(x).zip", url});
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(calls(log), expected);
  EXPECT_FALSE(fileExists(pwned));
}

TEST(CommandSend, UGetGetsFolderNameRefererAndURL) {
  PrivatePath bin;
  TempDir log, dl;
  ScopedEnv logVar("LOG", log.path());
  {
    // With PATH holding only the empty script folder, uget-gtk cannot be found.
    ScopedEnv only("PATH", bin.dir().path());
    EXPECT_FALSE(EndpointSender::Found(DownloadEndpoint::Kind::UGet, {}));
  }
  bin.script("uget-gtk", kRecorder);
  EXPECT_TRUE(EndpointSender::Found(DownloadEndpoint::Kind::UGet, {}));
  EndpointSender sender(false);
  const auto outcomes = sender.Send({DownloadEndpoint::Kind::UGet, {}}, {},
                                    {{"http://h/a.zip", dl.file("h"), "a.zip", "http://h/p.htm"},
                                     {"http://h/-b.zip", dl.path(), "_-b.zip", ""}});
  EXPECT_TRUE(outcomes.at(0).Taken && outcomes.at(1).Taken);
  const std::string ugetFile = bin.dir().file("uget-gtk");
  std::vector<Args> expected{
      {ugetFile, "--quiet", "--folder=" + dl.file("h"), "--filename=a.zip",
       "--http-referer=http://h/p.htm", "http://h/a.zip"},
      {ugetFile, "--quiet", "--folder=" + dl.path(), "--filename=_-b.zip", "http://h/-b.zip"}};
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(calls(log), expected);
  // The target folder dl/h is created before uGet runs.
  EXPECT_TRUE(directoryExists(dl.file("h")));
}

TEST(CommandSend, FailuresSayExitStatusAndFirstErrorLine) {
  PrivatePath bin;
  TempDir dl;
  // The script writes two error lines and exits with 3; the outcome keeps only the first line.
  bin.script("fails", "echo \"cannot fetch $1\" >&2\necho second line >&2\nexit 3\n");
  const auto outcomes = CommandRunner::Run(
      {{"fails", "http://h/a"}, {"no-such-program-here", "x"}, {"true"}, {"sh", "-c", "kill $$"}});
  EXPECT_EQ(outcomes.at(0).Error, "exit status 3: cannot fetch http://h/a");
  EXPECT_EQ(outcomes.at(1).Error, "Cannot start no-such-program-here: no such program");
  EXPECT_TRUE(outcomes.at(2).Taken);
  EXPECT_EQ(outcomes.at(3).Error, "ended by a signal");
  // A template that does not parse refuses every URL with its reason.
  EndpointSender sender(false);
  const auto bad = sender.Send({DownloadEndpoint::Kind::Command, "wget '{url}"}, {},
                               {{"http://h/a", dl.path(), "a", ""}});
  EXPECT_EQ(bad.at(0).Error, "The command has an unclosed quote");
}

TEST(CommandSend, AtMostFourRunAtOnceAndCancelStopsTheRest) {
  PrivatePath bin;
  TempDir log;
  ScopedEnv logVar("LOG", log.path());
  // Each run notes how many runs were going when it started.
  bin.script("busy",
             "mkdir \"$LOG/run.$$\"\nls -d \"$LOG\"/run.* | wc -l >> \"$LOG/counts\"\n"
             "sleep 0.2\nrmdir \"$LOG/run.$$\"\n");
  std::vector<Args> commands(10, Args{"busy"});
  std::vector<std::size_t> progress;
  const auto outcomes =
      CommandRunner::Run(commands, [&](std::size_t done) { progress.push_back(done); });
  for (const SendOutcome& o : outcomes)
    EXPECT_TRUE(o.Taken) << o.Error;
  std::string counts = readFile(log.file("counts"));
  EXPECT_EQ(std::count(counts.begin(), counts.end(), '\n'), 10);
  for (char c : counts)
    EXPECT_TRUE(c == '\n' || c == ' ' || (c >= '1' && c <= '4')) << counts;
  ASSERT_FALSE(progress.empty());
  EXPECT_EQ(progress.back(), 10u);

  bool stop = false;
  const auto stopped = CommandRunner::Run(
      commands, [&](std::size_t) { stop = true; }, [&] { return stop; });
  const auto notSent = std::count_if(stopped.begin(), stopped.end(),
                                     [](const SendOutcome& o) { return o.Error == "Not sent"; });
  EXPECT_EQ(notSent, 6);  // the first four started before any ended
}

TEST(CommandSend, ListFileRunsOneCommandForTheBatch) {
  PrivatePath bin;
  TempDir log, dl;
  ScopedEnv logVar("LOG", log.path());
  // In the template, $2 is the list file after -i and $4 is the folder after -d.
  bin.script("takelist", "cp \"$2\" \"$LOG/list.copy\"\necho \"$4\" > \"$LOG/dir\"\n");
  EndpointSender sender(false);
  const auto outcomes =
      sender.Send({DownloadEndpoint::Kind::Command, "takelist -i {list} -d {dir}"}, {},
                  {{"http://h/a.zip", dl.path(), "a.zip", ""},
                   {"http://h/b\nc.zip", dl.path(), "c.zip", ""},
                   {"http://h/d e.zip", dl.path(), "d e.zip", ""}});
  EXPECT_TRUE(outcomes.at(0).Taken);
  EXPECT_EQ(outcomes.at(1).Error, "A URL with a line break cannot go into a list file");
  EXPECT_TRUE(outcomes.at(2).Taken);
  // The list holds one URL per line, so the URL with a line break is left out and the other two
  // stay in order.
  EXPECT_EQ(readFile(log.file("list.copy")), "http://h/a.zip\nhttp://h/d e.zip\n");
  EXPECT_EQ(readFile(log.file("dir")), dl.path() + "\n");
}

TEST(CommandSend, RealWgetAndCurlFetchEveryFile) {
  TempDir www, dl;
  std::string body;
  // 20000 bytes of i*7 cast to char, so the body covers non-text byte values.
  for (int i = 0; i < 20000; ++i)
    body += static_cast<char>(i * 7);
  www.write("a.bin", body);
  www.write("b b.bin", "second");
  PythonHttpServer server(www.path());
  EndpointSender sender(false);
  const std::vector<SendItem> items = {{server.url("/a.bin"), dl.file("w"), "a.bin", ""},
                                       {server.url("/b%20b.bin"), dl.file("w"), "b b.bin", ""},
                                       {server.url("/missing.bin"), dl.file("w"), "m.bin", ""}};
  auto outcomes = sender.Send(
      {DownloadEndpoint::Kind::Command, "wget -q --referer={referer} -O {dir}/{name} {url}"}, {},
      items);
  EXPECT_TRUE(outcomes.at(0).Taken && outcomes.at(1).Taken);
  EXPECT_EQ(outcomes.at(2).Error, "exit status 8");  // wget -q says nothing
  EXPECT_EQ(readFile(dl.file("w/a.bin")), body);
  EXPECT_EQ(readFile(dl.file("w/b b.bin")), "second");

  // The same items, sent again into their own folder c for curl.
  std::vector<SendItem> viaCurl = items;
  for (SendItem& item : viaCurl)
    item.Dir = dl.file("c");
  outcomes = sender.Send({DownloadEndpoint::Kind::Command, "curl -sSf -o {dir}/{name} {url}"}, {},
                         viaCurl);
  EXPECT_TRUE(outcomes.at(0).Taken && outcomes.at(1).Taken);
  // With -f, curl exits with 22 on the 404, and -sS lets its error line through.
  EXPECT_EQ(outcomes.at(2).Error.rfind("exit status 22: curl: (22)", 0), 0u)
      << outcomes.at(2).Error;
  EXPECT_EQ(readFile(dl.file("c/a.bin")), body);
}

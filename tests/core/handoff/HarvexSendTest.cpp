#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "core/base/Files.h"
#include "core/handoff/Endpoints.h"
#include "core/handoff/HandoffFixture.h"
#include "core/platform/DdeServer.h"

using namespace sifterly;
using namespace sifterly::test;

namespace {

const char* const kCannotConnect = "Cannot connect to Harvex.\r\nYou have Harvex 2.41 or later?";
const char* const kNotResponding = "Harvex is not responding";

class HarvexSendTest : public HandoffTest {};

TEST_F(HarvexSendTest, DownloadsIntoTheNamedFileOrTheDefaultFolder) {
  ASSERT_TRUE(sandbox.registerHarvex());
  ASSERT_TRUE(sandbox.startHarvex());
  settings().HarvexPath = sandbox.harvex();
  // The folders of a named file are made by the sender, all missing levels.
  std::string named = sandbox.dir().file("got/deep/er/a.bin");
  EXPECT_TRUE(SendToHarvex(url("a.bin"), named, settings().HarvexPath));
  EXPECT_TRUE(directoryExists(sandbox.dir().file("got/deep/er")));
  EXPECT_TRUE(SendToHarvex(url("b.bin"), "", settings().HarvexPath));
  // A second job for the same name in the default folder keeps the first.
  EXPECT_TRUE(SendToHarvex(url("b.bin"), "", settings().HarvexPath));

  auto a = sandbox.waitForLog("harvex", "done", url("a.bin"));
  ASSERT_EQ(a.size(), 1u);
  EXPECT_EQ(a[0].file, named);
  EXPECT_EQ(a[0].detail, "100000 bytes");
  EXPECT_EQ(readFile(named), served("a.bin"));
  auto b = sandbox.waitForLog("harvex", "done", url("b.bin"), 2);
  ASSERT_EQ(b.size(), 2u);
  std::string folder = sandbox.downloads() + "/Harvex/";
  EXPECT_EQ(b[0].file, folder + "b.bin");
  EXPECT_EQ(b[1].file, folder + "b(1).bin");
  EXPECT_EQ(readFile(folder + "b.bin"), served("b.bin"));
  EXPECT_EQ(readFile(folder + "b(1).bin"), served("b.bin"));
  EXPECT_TRUE(prompts.asked.empty());
  EXPECT_EQ(settings().HarvexPath, sandbox.harvex());
}

TEST_F(HarvexSendTest, TheFirstSendStartsHarvex) {
  settings().HarvexPath = sandbox.harvex();
  ASSERT_FALSE(ManagerSandbox::serving("Harvex"));
  EXPECT_TRUE(SendToHarvex(url("b.bin"), "", settings().HarvexPath));
  EXPECT_TRUE(ManagerSandbox::serving("Harvex"));
  ASSERT_EQ(sandbox.waitForLog("harvex", "done", url("b.bin")).size(), 1u);
  EXPECT_EQ(readFile(sandbox.downloads() + "/Harvex/b.bin"), served("b.bin"));
  EXPECT_TRUE(prompts.asked.empty());
}

TEST_F(HarvexSendTest, TheProgramStartedIsThePathWithoutItsExtension) {
  // A stored name with an extension starts the program of the same name
  // without it: harvex.exe starts harvex beside it.
  std::string withExt = sandbox.harvex() + ".exe";
  sandbox.dir().write("harvex-bin/harvex.exe", "not a program");
  settings().HarvexPath = withExt;
  EXPECT_TRUE(SendToHarvex(url("b.bin"), "", settings().HarvexPath));
  EXPECT_EQ(sandbox.waitForLog("harvex", "done", url("b.bin")).size(), 1u);
}

TEST_F(HarvexSendTest, JobsThatArriveAtOnceAreAllDownloaded) {
  // Several senders at once, and no Harvex running: each may start one, the
  // one that comes first takes every job.
  settings().HarvexPath = sandbox.harvex();
  EXPECT_EQ(sendAtOnce([](const std::string& url, const std::string& file) {
              return SendToHarvex(url, file, settings().HarvexPath);
            }),
            12);
  expectAllDownloaded("harvex");
  EXPECT_TRUE(prompts.asked.empty());
}

TEST_F(HarvexSendTest, AnErrorTextFromHarvexIsShownAfterItsPrefix) {
  ASSERT_TRUE(sandbox.startHarvex());
  settings().HarvexPath = sandbox.harvex();
  // A URL Harvex cannot fetch, and a file it cannot create (its folder would
  // be below a plain file).
  std::string blocked = sandbox.dir().write("plain", "x") + "/sub/a.bin";
  EXPECT_FALSE(SendToHarvex("ftp://127.0.0.1/a.bin", "", settings().HarvexPath));
  EXPECT_FALSE(SendToHarvex(url("a.bin"), blocked, settings().HarvexPath));
  ASSERT_EQ(prompts.asked.size(), 2u);
  EXPECT_EQ(prompts.asked[0].message.text, "Harvex Error: Cannot fetch ftp://127.0.0.1/a.bin");
  EXPECT_EQ(prompts.asked[1].message.text, "Harvex Error: Cannot create file " + blocked);
  for (const auto& q : prompts.asked) {
    EXPECT_EQ(q.message.caption, "Error");
    EXPECT_EQ(q.message.icon, MsgIcon::Error);
    EXPECT_EQ(q.message.buttons, MsgButtons::Cancel);
  }
  // Harvex answered: it stays the one to use.
  EXPECT_EQ(settings().HarvexPath, sandbox.harvex());
  EXPECT_EQ(sandbox.waitForLog("harvex", "refused", url("a.bin")).size(), 1u);
}

TEST_F(HarvexSendTest, AnItemOver255CharactersIsNotSent) {
  ASSERT_TRUE(sandbox.startHarvex());
  settings().HarvexPath = sandbox.harvex();
  // The item is the URL in quotes: 253 characters of URL make 255.
  std::string base = url("b.bin") + "?";
  std::string longest = base + std::string(253 - base.size(), 'x');
  EXPECT_TRUE(SendToHarvex(longest, "", settings().HarvexPath));
  EXPECT_EQ(sandbox.waitForLog("harvex", "done", longest).size(), 1u);

  EXPECT_FALSE(SendToHarvex(longest + "y", "", settings().HarvexPath));
  EXPECT_EQ(prompts.messageTexts(), std::vector<std::string>{kNotResponding});
  EXPECT_EQ(settings().HarvexPath, "");
  for (const auto& line : sandbox.log("harvex"))
    EXPECT_NE(line.url, longest + "y");
}

// A Harvex that takes the conversation and never answers a request: a
// process of its own, so that the test process holds only the sender's side.
class SilentHarvex {
 public:
  ~SilentHarvex() { stop(); }
  bool start() {
    int ready[2];
    if (::pipe(ready) != 0 || ::pipe(requests_) != 0) return false;
    pid_ = ::fork();
    if (pid_ == 0) {
      ::close(ready[0]);
      int requests = requests_[1];
      DdeServer server(
          "Harvex", [](const std::string& topic) { return topic == "WWW_OpenURL"; },
          [requests](const std::string&, const std::string&,
                     uint32_t) -> std::optional<std::string> {
            [[maybe_unused]] ssize_t n = ::write(requests, "r", 1);
            ::sleep(60);
            return std::nullopt;
          });
      char ok = server.registerService() ? 1 : 0;
      [[maybe_unused]] ssize_t n = ::write(ready[1], &ok, 1);
      for (int i = 0; i < 600; ++i)
        server.waitAndProcess(100);
      ::_exit(0);
    }
    ::close(ready[1]);
    ::close(requests_[1]);
    char ok = 0;
    bool started = ::read(ready[0], &ok, 1) == 1 && ok == 1;
    ::close(ready[0]);
    return started;
  }
  // Requests it got so far (it ends first).
  int stop() {
    if (pid_ > 0) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
      pid_ = 0;
      char buffer[16];
      ssize_t n;
      while ((n = ::read(requests_[0], buffer, sizeof buffer)) > 0)
        requests_seen_ += static_cast<int>(n);
      ::close(requests_[0]);
    }
    return requests_seen_;
  }

 private:
  pid_t pid_ = 0;
  int requests_[2] = {-1, -1};
  int requests_seen_ = 0;
};

TEST_F(HarvexSendTest, AHarvexThatNeverAnswersIsGivenUpAfterTheTimeOut) {
  SilentHarvex silent;
  ASSERT_TRUE(silent.start());
  settings().HarvexPath = sandbox.harvex();
  int descriptors = openDescriptors();
  EXPECT_FALSE(SendToHarvex(url("b.bin"), "", settings().HarvexPath, 200));
  EXPECT_EQ(prompts.messageTexts(), std::vector<std::string>{kNotResponding});
  EXPECT_EQ(settings().HarvexPath, "");
  // The conversation is gone, and no Harvex was started beside the silent one.
  EXPECT_EQ(openDescriptors(), descriptors);
  EXPECT_EQ(silent.stop(), 1);
  EXPECT_FALSE(ManagerSandbox::serving("Harvex"));
  EXPECT_TRUE(sandbox.log("harvex").empty());
}

TEST_F(HarvexSendTest, WithoutAHarvexToStartTheConnectionFails) {
  std::string notAProgram = sandbox.dir().write("harvex-text", "plain text");
  for (const std::string& path : {std::string(), notAProgram, sandbox.dir().file("gone/harvex")}) {
    prompts.asked.clear();
    settings().HarvexPath = path;
    EXPECT_FALSE(SendToHarvex(url("b.bin"), "", settings().HarvexPath)) << path;
    EXPECT_EQ(prompts.messageTexts(), std::vector<std::string>{kCannotConnect}) << path;
    EXPECT_EQ(settings().HarvexPath, "") << path;
  }
  EXPECT_FALSE(ManagerSandbox::serving("Harvex"));
}

TEST_F(HarvexSendTest, IgnoreErrorsKeepsEveryFailureSilent) {
  settings().IgnoreErrors = true;
  EXPECT_FALSE(SendToHarvex(url("b.bin"), "", settings().HarvexPath));  // nothing to connect to
  ASSERT_TRUE(sandbox.startHarvex());
  settings().HarvexPath = sandbox.harvex();
  EXPECT_FALSE(SendToHarvex("ftp://127.0.0.1/b.bin", "", settings().HarvexPath));
  EXPECT_TRUE(prompts.asked.empty());
}

}  // namespace

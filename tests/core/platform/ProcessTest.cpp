/*
 * Tests Process::splitCommandLine and Process::start. start launches a command line, waits until
 * the started program calls Process::signalReady or a time-out passes, and leaves the program
 * running detached. The helper PROCESS_TEST_CHILD writes its process id and arguments to a file,
 * then signals, stays silent or exits according to its mode, so each test reads that file to see
 * what ran. start returns a value above 31 on success and one of the small k constants on failure.
 * Each start must leave the test process with no child to reap, and endProgram stops the lingering
 * program.
 */
#include "core/platform/Process.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <thread>

#include "core/base/Files.h"
#include "core/base/LineList.h"
#include "support/TempDir.h"

using namespace sifterly;
using sifterly::test::TempDir;

namespace {

struct SplitCase {
  const char* line;
  std::vector<std::string> words;
};

TEST(Process, SplitsPlainWordsAndDoubleQuotedParts) {
  // Blanks and tabs separate words. A double quote opens or closes a quoted part, which may hold
  // blanks and joins with the text around it, so a"b c"d gives "ab cd". An empty pair still yields
  // an empty word, backslashes are ordinary characters, and an unclosed quote runs to the end of
  // the line.
  const SplitCase cases[] = {
      {"", {}},
      {"   ", {}},
      {"harvex", {"harvex"}},
      {"  Harvex WWW_OpenURL ", {"Harvex", "WWW_OpenURL"}},
      {"a\tb", {"a", "b"}},
      {"\"/opt/my apps/harvex\" -x", {"/opt/my apps/harvex", "-x"}},
      {"a\"b c\"d e", {"ab cd", "e"}},
      {"\"\" x", {"", "x"}},
      {"C:\\Dl\\x \"unclosed part", {"C:\\Dl\\x", "unclosed part"}},
  };
  for (const SplitCase& c : cases)
    EXPECT_EQ(Process::splitCommandLine(c.line), c.words) << c.line;
}

// The started program: its lines (process id, then its arguments), once it
// has written them.
std::vector<std::string> infoOf(const std::string& file) {
  // A missing file yields no lines, so callers compare sizes without checking that the file
  // exists.
  auto text = readWholeFile(file);
  return text ? splitLines(*text) : std::vector<std::string>{};
}

bool isOurChild(pid_t pid) {
  // The fourth field of /proc/PID/stat is the parent id; the fields are read word by word, which
  // suits names without blanks such as the test child's.
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string pidField, comm, state;
  pid_t ppid = 0;
  stat >> pidField >> comm >> state >> ppid;
  // A detached program has been given another parent, so its parent is no longer the test process.
  return ppid == ::getpid();
}

void endProgram(pid_t pid) {
  // Skips -1 and 0, which kill would take as every process or as the whole process group.
  if (pid > 0) ::kill(pid, SIGTERM);
}

class ProcessStart : public ::testing::Test {
 protected:
  TempDir dir;
  std::string child = PROCESS_TEST_CHILD;
  // The child writes its id and arguments here; until then the file is absent and infoOf gives no
  // lines.
  std::string pidFile = dir.file("started");

  void expectNoChildOfOurs() {
    // waitpid(-1, ...) fails with ECHILD only when the test process has no child at all, running
    // or ended, so start must leave nothing to reap.
    EXPECT_EQ(::waitpid(-1, nullptr, WNOHANG), -1);
    EXPECT_EQ(errno, ECHILD);
  }
};

TEST_F(ProcessStart, ReturnsOnceTheProgramIsReadyAndLeavesItDetached) {
  pid_t pid = -1;
  int result = Process::start(child + " ready " + pidFile + " \"two words\" plain",
                              Process::Show::Minimised, 60000, &pid);
  // Any value above 31 means the program was started.
  EXPECT_GT(result, 31);
  // The program writes its file before it says it is ready.
  auto info = infoOf(pidFile);
  // The quoted "two words" arrives as one argument, giving three lines: the id and two arguments.
  ASSERT_EQ(info.size(), 3u);
  EXPECT_EQ(info[0], std::to_string(pid));
  EXPECT_EQ(info[1], "two words");
  EXPECT_EQ(info[2], "plain");
  EXPECT_EQ(::kill(pid, 0), 0);
  EXPECT_FALSE(isOurChild(pid));
  expectNoChildOfOurs();
  endProgram(pid);
}

TEST_F(ProcessStart, GivesUpWaitingAfterTheTimeOut) {
  pid_t pid = -1;
  // With a 300 ms limit and a child that never signals, start still reports success once the time
  // runs out.
  EXPECT_GT(Process::start(child + " silent " + pidFile, Process::Show::Normal, 300, &pid), 31);
  ASSERT_GT(pid, 0);
  EXPECT_EQ(::kill(pid, 0), 0);  // still running, still silent
  expectNoChildOfOurs();
  endProgram(pid);
}

TEST_F(ProcessStart, AProgramThatEndsIsNotWaitedFor) {
  pid_t pid = -1;
  EXPECT_GT(Process::start(child + " exit " + pidFile, Process::Show::Normal, 60000, &pid), 31);
  // Success even though the program ended without signalling; the single line is the id, because
  // no arguments follow the file name.
  EXPECT_EQ(infoOf(pidFile).size(), 1u);
  expectNoChildOfOurs();
}

TEST_F(ProcessStart, FindsAnUnquotedProgramPathWithBlanks) {
  std::string folder = dir.file("my apps");
  ASSERT_TRUE(forceDirectories(folder));
  // The link's path contains a blank and is not quoted, so start has to take ".../my apps/child"
  // as the program rather than stopping at ".../my".
  ASSERT_EQ(::symlink(child.c_str(), (folder + "/child").c_str()), 0);
  pid_t pid = -1;
  EXPECT_GT(Process::start(folder + "/child ready " + pidFile + " arg", Process::Show::Normal,
                           60000, &pid),
            31);
  // Two lines, the id and "arg", show that what followed the program path became its arguments.
  EXPECT_EQ(infoOf(pidFile).size(), 2u);
  endProgram(pid);
}

TEST_F(ProcessStart, FailuresGiveSmallNumbers) {
  std::string plain = dir.write("plain.txt", "not a program");
  // The length 12 stops before the literal's terminating NUL, and mode 0755 makes the file
  // executable, so only its content is wrong.
  std::string garbage = dir.write("garbage", std::string("\x01\x02\x03\x04 garbage", 12));
  ::chmod(garbage.c_str(), 0755);
  struct Case {
    std::string line;
    int result;
  } cases[] = {
      {"", Process::kFileNotFound},
      {"sifterly-no-such-program-anywhere arg", Process::kFileNotFound},
      {dir.file("missing"), Process::kFileNotFound},
      {plain + "/below", Process::kPathNotFound},
      {dir.file("no/such/folder/program"), Process::kPathNotFound},
      {plain, Process::kAccessDenied},
      {dir.path(), Process::kAccessDenied},
      {garbage, Process::kBadFormat},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Process::start(c.line, Process::Show::Normal, 5000), c.result) << c.line;
  expectNoChildOfOurs();
}

TEST(Process, SignalReadyWithoutAStarterDoesNothing) {
  // With the variable unset, signalReady returns without doing anything.
  Process::signalReady();  // no variable
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  test::ScopedEnv var(Process::kReadyVariable, std::to_string(fds[1]));
  // A pipe end is not the socket signalReady expects, so it must neither close nor change it.
  Process::signalReady();  // a descriptor that is no readiness socket is left alone
  // F_GETFD returns 0 only while the descriptor is still open and has no close-on-exec flag.
  EXPECT_EQ(::fcntl(fds[1], F_GETFD), 0);
  // The variable is removed anyway, so programs started later do not inherit it.
  EXPECT_EQ(std::getenv(Process::kReadyVariable), nullptr);
  ::close(fds[0]);
  ::close(fds[1]);
}

}  // namespace

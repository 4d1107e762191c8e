/*
 * Tests of AtomicFile: a write goes to a hidden file beside the target, and only commit, or
 * writeWhole, puts it in place. Checks cover the kept file mode, the old content surviving an
 * uncommitted or killed writer with no entry left behind, the cleanup of hidden files left by dead
 * processes, and folders that are missing or cannot be written. The last tests cover the path
 * helpers of Files.
 */
#include "core/base/AtomicFile.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <set>

#include "core/base/Files.h"
#include "support/TempDir.h"

using namespace sifterly;
using sifterly::test::TempDir;

namespace {

// Hidden entries count too, so any leftover temporary file makes the result above 1.
int entriesIn(const std::string& dir) {
  int n = 0;
  for ([[maybe_unused]] auto& e : std::filesystem::directory_iterator(dir))
    ++n;
  return n;
}

TEST(AtomicFile, ReplacesTheTargetWholeAndKeepsItsMode) {
  TempDir dir;
  std::string path = dir.write("list.sfy", "old\r\n");
  ::chmod(path.c_str(), 0640);
  ASSERT_TRUE(AtomicFile::writeWhole(path, "new\r\n"));
  EXPECT_EQ(readWholeFile(path).value(), "new\r\n");
  struct stat st {};
  ::stat(path.c_str(), &st);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
  EXPECT_EQ(entriesIn(dir.path()), 1);
}

TEST(AtomicFile, AnUncommittedWriteLeavesTheOldFileAndNoLeftovers) {
  TempDir dir;
  std::string path = dir.write("list.sfy", "old");
  {
    // f leaves scope without commit, which must drop the half-written data.
    AtomicFile f(path);
    ASSERT_TRUE(f.open());
    ASSERT_TRUE(f.write("half"));
  }
  EXPECT_EQ(readWholeFile(path).value(), "old");
  EXPECT_EQ(entriesIn(dir.path()), 1);
}

std::set<std::string> namesIn(const std::string& dir) {
  std::set<std::string> names;
  for (auto& e : std::filesystem::directory_iterator(dir))
    names.insert(e.path().filename().string());
  return names;
}

// A writer killed in the middle of its file, at several points: after open,
// after one piece, after several. The child reports each step and waits for
// an answer, so the kill lands exactly there.
TEST(AtomicFile, AWriterKilledInTheMiddleLeavesNothingBehind) {
  TempDir dir;
  const std::string path = dir.write("list.sfy", "old");
  for (int killAfter : {0, 1, 5}) {
    // The child writes a byte to notify before each piece and then waits for a byte on ack, so the
    // parent decides how far it gets.
    int notify[2], ack[2];
    ASSERT_EQ(::pipe(notify), 0);
    ASSERT_EQ(::pipe(ack), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      AtomicFile f(path);
      if (!f.open()) ::_exit(2);
      // Eight pieces of 1 MiB each.
      const std::string piece(1 << 20, 'n');
      for (int i = 0; i < 8; ++i) {
        char c = 's', a = 0;
        if (::write(notify[1], &c, 1) != 1 || ::read(ack[0], &a, 1) != 1) ::_exit(3);
        if (!f.write(piece)) ::_exit(4);
      }
      ::_exit(f.commit() ? 0 : 5);
    }
    ::close(notify[1]);
    ::close(ack[0]);
    for (int step = 0;; ++step) {
      char c = 0;
      ASSERT_EQ(::read(notify[0], &c, 1), 1);
      // The parent stops answering at step killAfter, leaving the child blocked: 0 kills it after
      // open with nothing written, 1 after one piece, 5 after five.
      if (step == killAfter) break;
      ASSERT_EQ(::write(ack[1], "a", 1), 1);
    }
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    ::close(notify[0]);
    ::close(ack[1]);
    // The child must have died from the kill, not exited early on a failed step.
    EXPECT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(namesIn(dir.path()), std::set<std::string>{"list.sfy"})
        << "killed after " << killAfter;
    EXPECT_EQ(readWholeFile(path).value(), "old");
  }
}

// The hidden file a killed writer can leave (in the moment before its rename,
// or on a file system without unnamed files) goes at the next write of the
// same target; those of live writers and of other targets stay.
TEST(AtomicFile, TheNextWriteRemovesTheHiddenFilesOfDeadWriters) {
  TempDir dir;
  // A child that exits at once and is reaped gives the pid of a process that is gone.
  const pid_t gone = ::fork();
  ASSERT_GE(gone, 0);
  if (gone == 0) ::_exit(0);
  ::waitpid(gone, nullptr, 0);
  const std::string dead = std::to_string(gone);
  // Only a name of the form .target.pid.six characters whose pid belongs to a dead process is
  // removed; the kept names differ in pid, target, suffix length or a pid that is not a number.
  const std::vector<std::string> stale = {".list.sfy." + dead + ".a1b2c3"};
  const std::set<std::string> kept = {
      ".list.sfy.1.a1b2c3",              // a live process
      ".other.sfy." + dead + ".a1b2c3",  // another target
      ".list.sfy." + dead + ".a1b2",     // not a name of ours
      ".list.sfy.x" + dead + ".a1b2c3",
  };
  for (const std::string& n : stale)
    dir.write(n, "left");
  for (const std::string& n : kept)
    dir.write(n, "left");
  ASSERT_TRUE(AtomicFile::writeWhole(dir.file("list.sfy"), "new"));
  std::set<std::string> expected = kept;
  expected.insert("list.sfy");
  EXPECT_EQ(namesIn(dir.path()), expected);
}

TEST(AtomicFile, FailsInAFolderThatCannotBeWritten) {
  // Root ignores the folder's mode bits, so the write would succeed.
  if (::geteuid() == 0) GTEST_SKIP() << "root writes everywhere";
  TempDir dir;
  std::string sub = dir.path() + "/ro";
  ::mkdir(sub.c_str(), 0500);
  EXPECT_FALSE(AtomicFile::writeWhole(sub + "/x.htm", "data"));
}

TEST(AtomicFile, FailsWhenTheFolderIsMissing) {
  TempDir dir;
  EXPECT_FALSE(AtomicFile::writeWhole(dir.path() + "/missing/x.htm", "data"));
}

TEST(Files, PathParts) {
  EXPECT_EQ(extractFileName("/a/b/links.sfy"), "links.sfy");
  EXPECT_EQ(extractFilePath("/a/b/links.sfy"), "/a/b/");
  // The extension comes from the file name only, so the dot in a.b is not used, and its case is
  // kept.
  EXPECT_EQ(extractFileExt("/a.b/links.SFY"), ".SFY");
  EXPECT_EQ(extractFileExt("/a.b/links"), "");
  EXPECT_EQ(extractFileName("plain"), "plain");
  EXPECT_EQ(extractFilePath("plain"), "");
}

TEST(Files, ForceDirectoriesCreatesEveryMissingLevel) {
  TempDir dir;
  std::string deep = dir.path() + "/a/b/c/";
  EXPECT_TRUE(forceDirectories(deep));
  EXPECT_TRUE(directoryExists(dir.path() + "/a/b/c"));
  // fileExists is false for a folder.
  EXPECT_FALSE(fileExists(dir.path() + "/a"));
}

}  // namespace

#include "core/base/AtomicFile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "core/base/Files.h"
#include "support/TempDir.h"

using namespace sifterly;
using sifterly::test::TempDir;

namespace {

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
    AtomicFile f(path);
    ASSERT_TRUE(f.open());
    ASSERT_TRUE(f.write("half"));
  }
  EXPECT_EQ(readWholeFile(path).value(), "old");
  EXPECT_EQ(entriesIn(dir.path()), 1);
}

TEST(AtomicFile, FailsInAFolderThatCannotBeWritten) {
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
  EXPECT_FALSE(fileExists(dir.path() + "/a"));
}

}  // namespace

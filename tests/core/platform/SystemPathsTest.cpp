/*
 * Checks where the program's own file, the config folder and its private scratch folders land by
 * pointing HOME, the XDG variables and TMPDIR at a fresh TempDir through ScopedEnv before calling
 * the path functions. Each ScopedEnv holds only until its scope ends, so the order and nesting of
 * declarations decide which value a call sees. modeOf uses lstat, so a symbolic link reports its
 * own mode, and a missing path gives 0, which never matches a directory mode.
 */
#include "core/platform/SystemPaths.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/base/Files.h"
#include "core/base/Text.h"
#include "support/TempDir.h"

using namespace sifterly;
using sifterly::test::ScopedEnv;
using sifterly::test::TempDir;

namespace {

mode_t modeOf(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0 ? st.st_mode : 0;
}

TEST(SystemPaths, ProgramFileIsThisTestProgram) {
  // programFilePath must name the running executable, so renaming the test build target changes
  // this expected name.
  EXPECT_EQ(extractFileName(programFilePath()), "test_core_platform");
  EXPECT_TRUE(fileExists(programFilePath()));
}

TEST(SystemPaths, ConfigHomeFollowsTheEnvironment) {
  TempDir dir;
  ScopedEnv home("HOME", dir.path());
  {
    ScopedEnv xdg("XDG_CONFIG_HOME", dir.path() + "/cfg/");
    // A trailing slash on an absolute XDG_CONFIG_HOME is dropped.
    EXPECT_EQ(configHome(), dir.path() + "/cfg");
  }
  ScopedEnv relative("XDG_CONFIG_HOME", "relative/cfg");
  // The inner ScopedEnv has already restored the variable; a relative XDG_CONFIG_HOME is ignored
  // and HOME/.config is used instead.
  EXPECT_EQ(configHome(), dir.path() + "/.config");
}

TEST(SystemPaths, TempDirectoryIsAPrivateFolderInTheRuntimeFolder) {
  TempDir dir;
  ScopedEnv runtime("XDG_RUNTIME_DIR", dir.path());
  std::string temp = tempDirectory();
  // tempDirectory ends in a slash, so callers append file names directly, as temp + "sfimport.htm"
  // does below.
  EXPECT_EQ(temp, dir.path() + "/sifterly/");
  // S_IFDIR | 0700 demands a real directory, not a link, that only its owner may enter.
  EXPECT_EQ(modeOf(dir.path() + "/sifterly"), S_IFDIR | 0700);
  // The same folder again, its files kept.
  dir.write("sifterly/sfimport.htm", "page");
  EXPECT_EQ(tempDirectory(), temp);
  EXPECT_TRUE(fileExists(temp + "sfimport.htm"));
}

TEST(SystemPaths, WithoutARuntimeFolderTheTempFolderIsPerUser) {
  TempDir dir;
  ScopedEnv tmp("TMPDIR", dir.path());
  ScopedEnv shared("XDG_RUNTIME_DIR", dir.path());  // others could enter it
  ::chmod(dir.path().c_str(), 01777);
  // The runtime folder was just made world-writable with the sticky bit, so the private folder
  // moves under TMPDIR with the effective uid in its name, e.g. sifterly-1000 for uid 1000.
  std::string expected = dir.path() + "/sifterly-" + std::to_string(::geteuid());
  // runtimeDir has no trailing slash, while tempDirectory adds one.
  EXPECT_EQ(runtimeDir(), expected);
  EXPECT_EQ(tempDirectory(), expected + "/");
  EXPECT_EQ(modeOf(expected), S_IFDIR | 0700);
}

TEST(SystemPaths, AFolderOthersCouldEnterOrALinkIsMadeAnew) {
  TempDir dir;
  std::string path = dir.path() + "/private";
  // mkdir's mode is cut down by the umask, hence the explicit chmod to 0777 that follows.
  ASSERT_EQ(::mkdir(path.c_str(), 0777), 0);
  ::chmod(path.c_str(), 0777);
  dir.write("private/planted", "x");
  ASSERT_TRUE(ensurePrivateDir(path));
  EXPECT_EQ(modeOf(path), S_IFDIR | 0700);
  // The planted file is gone, so the folder was removed and made again rather than only
  // re-permissioned.
  EXPECT_FALSE(fileExists(path + "/planted"));

  std::string target = dir.path() + "/elsewhere";
  ASSERT_EQ(::mkdir(target.c_str(), 0700), 0);
  std::string link = dir.path() + "/link";
  ASSERT_EQ(::symlink(target.c_str(), link.c_str()), 0);
  // The link itself is replaced by a directory while the folder it pointed to is left in place.
  ASSERT_TRUE(ensurePrivateDir(link));
  EXPECT_TRUE(S_ISDIR(modeOf(link)));
  EXPECT_TRUE(directoryExists(target));
}

TEST(SystemPaths, AFolderOfAnotherUserIsRefused) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to make a folder of another user";
  TempDir dir;
  ScopedEnv tmp("TMPDIR", dir.path());
  ScopedEnv noRuntime("XDG_RUNTIME_DIR", "");
  // With geteuid 0 this is the exact name root's per-user folder would take.
  std::string squatted = dir.path() + "/sifterly-0";
  ASSERT_EQ(::mkdir(squatted.c_str(), 0700), 0);
  ASSERT_EQ(::chown(squatted.c_str(), 65534, 65534), 0);
  EXPECT_FALSE(ensurePrivateDir(squatted));
  std::string temp = tempDirectory();
  // After the refusal, tempDirectory picks another name that begins with the taken one plus a
  // dash.
  EXPECT_TRUE(startsWith(temp, squatted + "-")) << temp;
  // substr strips the trailing slash so lstat checks the folder itself.
  EXPECT_EQ(modeOf(temp.substr(0, temp.size() - 1)), S_IFDIR | 0700);
  // The conversations' folder, which every program of the user must find
  // alike, moves to the user's cache folder.
  ScopedEnv cache("XDG_CACHE_HOME", dir.path() + "/cache");
  EXPECT_EQ(runtimeDir(), dir.path() + "/cache/sifterly-runtime");
  EXPECT_EQ(modeOf(runtimeDir()), S_IFDIR | 0700);
}

}  // namespace

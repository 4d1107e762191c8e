/*
 * Tests how the two download managers are discovered. FindHarvex settles settings().HarvexPath
 * from the stored path, then the LocalMachine app-paths entry, then an open-file prompt, and fills
 * HarvexLocalDir. FindDuplon reads a build number and a store-in folder from the current user's
 * registry. Each test starts from default settings and ResetDownloadManagers() in the fixture's
 * SetUp, and writes its registry values and files through the sandbox. Prompt answers are scripted
 * before the call under test, and every prompt shown lands in prompts.asked for checking
 * afterwards.
 */
#include "core/handoff/DownloadManagers.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "core/platform/Profile.h"
#include "core/platform/Registry.h"
#include "core/settings/Settings.h"
#include "support/ManagerSandbox.h"
#include "support/ScriptedPrompts.h"

using namespace sifterly;
using namespace sifterly::test;

namespace {

// gtest builds a new fixture for each test, so every test gets its own sandbox and prompts object.
class DiscoveryTest : public ::testing::Test {
 protected:
  ManagerSandbox sandbox;
  ScriptedPrompts prompts;

  // Resetting the settings and the download managers' state here keeps one test's HarvexPath or
  // discovered folders from leaking into the next.
  void SetUp() override {
    settings() = Settings();
    ResetDownloadManagers();
  }

  // ASSERT_TRUE in a void helper returns only from the helper, so the calling test goes on with
  // the failure recorded; writers open the key with true, while removeValue passes false.
  static void setValue(RegistryRoot root, const std::string& key, const std::string& name,
                       const std::string& value) {
    Registry reg(root);
    ASSERT_TRUE(reg.openKey(key, true));
    reg.writeString(name, value);
  }
  // Writing an integer where a path string is expected is how the WrongType case is built.
  static void setValue(RegistryRoot root, const std::string& key, const std::string& name,
                       int32_t value) {
    Registry reg(root);
    ASSERT_TRUE(reg.openKey(key, true));
    reg.writeInteger(name, value);
  }
  // Does nothing when the key cannot be opened, so a case can start from "no value" whatever the
  // previous case left.
  static void removeValue(RegistryRoot root, const std::string& key, const std::string& name) {
    Registry reg(root);
    if (reg.openKey(key, false)) reg.deleteValue(name);
  }
  // The HARVEX.INI in the registered program's folder, harvex-bin.
  std::string ini() const { return sandbox.dir().file("harvex-bin/HARVEX.INI"); }
  // No test writes anything under gone/, so this path names no file.
  std::string missing() const { return sandbox.dir().file("gone/harvex"); }
};

// WrongType only has meaning for appPaths; pathOf turns it into "", like None.
enum class Where { None, Harvex, Missing, WrongType };
// Whether the open-file prompt is expected, and the answer scripted for it.
enum class Dialog { NotShown, Cancel, ChooseHarvex, ChooseMissing };

// stored is HarvexPath before the call and appPaths the entry's default value; found and path are
// the expected results, and PrintTo makes gtest show only the case name.
struct HarvexCase {
  const char* name;
  Where stored, appPaths;
  Dialog dialog;
  bool found;
  Where path;  // HarvexPath afterwards: None (empty), Harvex or Missing
  friend void PrintTo(const HarvexCase& c, std::ostream* os) { *os << c.name; }
};

class HarvexDiscovery : public DiscoveryTest, public ::testing::WithParamInterface<HarvexCase> {
 protected:
  std::string pathOf(Where w) const {
    return w == Where::Harvex ? sandbox.harvex() : w == Where::Missing ? missing() : "";
  }
};

TEST_P(HarvexDiscovery, FindsTheStoredPathTheRegisteredOneOrAsks) {
  const HarvexCase& c = GetParam();
  // A registered Harvex with its HARVEX.INI, then the entry as the case has it.
  ASSERT_TRUE(sandbox.registerHarvex());
  // registerHarvex has already written the entry, so the None case must delete it rather than just
  // skip writing it.
  if (c.appPaths == Where::WrongType)
    setValue(RegistryRoot::LocalMachine, kHarvexAppPathsKey, "", 7);
  else if (c.appPaths == Where::None)
    removeValue(RegistryRoot::LocalMachine, kHarvexAppPathsKey, "");
  else
    setValue(RegistryRoot::LocalMachine, kHarvexAppPathsKey, "", pathOf(c.appPaths));
  settings().HarvexPath = pathOf(c.stored);
  // The path known before any dialog: a stored one takes precedence over the entry, as in
  // FindHarvex. For AppPathsMissingFileCancelled this is missing(), so the dialog starts in gone/.
  std::string before = c.stored != Where::None ? pathOf(c.stored) : pathOf(c.appPaths);
  if (c.dialog == Dialog::Cancel) prompts.answerFile(std::nullopt);
  if (c.dialog == Dialog::ChooseHarvex) prompts.answerFile(sandbox.harvex());
  if (c.dialog == Dialog::ChooseMissing) prompts.answerFile(missing());

  EXPECT_EQ(FindHarvex(), c.found);
  EXPECT_EQ(settings().HarvexPath, pathOf(c.path));
  // The download folder is read whenever the path names the program.
  EXPECT_EQ(HarvexLocalDir,
            c.path == Where::Harvex ? sandbox.downloads() + "/Harvex/" : std::string());
  if (c.dialog == Dialog::NotShown) {
    EXPECT_TRUE(prompts.asked.empty());
  } else {
    ASSERT_EQ(prompts.asked.size(), 1u);
    // In every case that shows the dialog, "before" is either empty or missing(), which is why the
    // expected folder is fixed at gone/.
    const FileDialogSpec& request = prompts.asked[0].file;
    EXPECT_EQ(prompts.asked[0].kind, ScriptedPrompts::Kind::OpenFile);
    EXPECT_EQ(request.title, "Find Harvex application");
    EXPECT_EQ(request.filter, "Harvex (harvex)|harvex");
    EXPECT_TRUE(request.hideReadOnly);
    EXPECT_TRUE(request.pathMustExist);
    EXPECT_TRUE(request.fileMustExist);
    // It starts in the folder of the path known so far.
    EXPECT_EQ(request.initialDir, before.empty() ? "" : sandbox.dir().file("gone/"));
  }
}

// The cases cover the lookup order: a stored path to an existing file wins, a stored path to no
// file falls back to the entry, and a chosen file that does not exist counts as not found. The
// lambda names each instance after its case.
INSTANTIATE_TEST_SUITE_P(
    Cases, HarvexDiscovery,
    ::testing::Values(
        HarvexCase{"StoredPath", Where::Harvex, Where::None, Dialog::NotShown, true, Where::Harvex},
        HarvexCase{"StoredPathBeforeAppPaths", Where::Harvex, Where::Missing, Dialog::NotShown,
                   true, Where::Harvex},
        HarvexCase{"AppPaths", Where::None, Where::Harvex, Dialog::NotShown, true, Where::Harvex},
        HarvexCase{"MissingStoredFileThenAppPaths", Where::Missing, Where::Harvex, Dialog::NotShown,
                   true, Where::Harvex},
        // An entry naming a missing file counts as found, yet the user is asked.
        HarvexCase{"AppPathsMissingFileCancelled", Where::None, Where::Missing, Dialog::Cancel,
                   true, Where::None},
        HarvexCase{"AppPathsMissingFileChosen", Where::None, Where::Missing, Dialog::ChooseHarvex,
                   true, Where::Harvex},
        HarvexCase{"AbsentCancelled", Where::None, Where::None, Dialog::Cancel, false, Where::None},
        HarvexCase{"AbsentChosen", Where::None, Where::None, Dialog::ChooseHarvex, true,
                   Where::Harvex},
        HarvexCase{"AbsentChosenFileGone", Where::None, Where::None, Dialog::ChooseMissing, false,
                   Where::None},
        HarvexCase{"MissingStoredFileCancelled", Where::Missing, Where::None, Dialog::Cancel, false,
                   Where::None},
        HarvexCase{"AppPathsOfTheWrongType", Where::None, Where::WrongType, Dialog::Cancel, false,
                   Where::None}),
    [](const ::testing::TestParamInfo<HarvexCase>& param_info) { return param_info.param.name; });

// A cancelled dialog stores nothing, so the second call asks again: two scripted answers, two
// prompts.
TEST_F(DiscoveryTest, WithHarvexAbsentTheDialogComesAtEveryStart) {
  for (int start = 0; start < 2; ++start) {
    prompts.answerFile(std::nullopt);
    EXPECT_FALSE(FindHarvex());
    EXPECT_EQ(settings().HarvexPath, "");
  }
  EXPECT_EQ(prompts.asked.size(), 2u);
}

// The INI's [Job defaults] LocalDir is matched ignoring case and spaces around "="; without the
// file, the registry value is used. One trailing "/" is added either way, and an empty or absent
// source gives "".
TEST_F(DiscoveryTest, HarvexLocalDirComesFromHarvexIniOrTheRegistry) {
  ASSERT_TRUE(sandbox.registerHarvex());
  settings().HarvexPath = sandbox.harvex();
  struct Case {
    const char* ini;  // the file's text; nullptr: no file
    const char* g0;   // the registry's folder; nullptr: no value
    std::string localDir;
  };
  const Case cases[] = {
      {"[Job defaults]\r\nLocalDir=/dl/x\r\n", "/g", "/dl/x/"},
      {"[Job defaults]\r\nLocalDir=/dl/x/\r\n", nullptr, "/dl/x/"},
      {"[job DEFAULTS]\r\nlocaldir = /dl/y\r\n", nullptr, "/dl/y/"},
      // The file wins even without the key.
      {"[Other]\r\nLocalDir=/no\r\n", "/g", ""},
      {nullptr, "/g", "/g/"},
      {nullptr, "/g/", "/g/"},
      {nullptr, "", ""},
      {nullptr, nullptr, ""},
  };
  // Each case first removes the file and the value, so only the case's own sources exist;
  // std::remove on a missing file simply fails.
  for (const Case& c : cases) {
    std::remove(ini().c_str());
    if (c.ini) sandbox.dir().write("harvex-bin/HARVEX.INI", c.ini);
    removeValue(RegistryRoot::CurrentUser, kHarvexFoldersKey, kHarvexFoldersValue);
    if (c.g0) setValue(RegistryRoot::CurrentUser, kHarvexFoldersKey, kHarvexFoldersValue, c.g0);
    // Seeding "stale" proves FindHarvex overwrites HarvexLocalDir even when the result is empty.
    HarvexLocalDir = "stale";
    EXPECT_TRUE(FindHarvex());
    EXPECT_EQ(HarvexLocalDir, c.localDir)
        << (c.ini ? c.ini : "(no file)") << " " << (c.g0 ? c.g0 : "(no value)");
  }
  EXPECT_TRUE(prompts.asked.empty());
}

// expectBuild is -1 with no key and 0 when the key holds no usable integer; expectStoreIn is the
// folder with a trailing "/".
struct DuplonCase {
  const char* name;
  bool key;
  const char* build;  // nullptr: no value; "s": a string value; else the number
  const char* storeIn;
  int32_t expectBuild;
  bool found;
  const char* expectStoreIn;
  friend void PrintTo(const DuplonCase& c, std::ostream* os) { *os << c.name; }
};

class DuplonDiscovery : public DiscoveryTest, public ::testing::WithParamInterface<DuplonCase> {};

TEST_P(DuplonDiscovery, NeedsBuild135OrLater) {
  const DuplonCase& c = GetParam();
  if (c.key) {
    Registry reg(RegistryRoot::CurrentUser);
    ASSERT_TRUE(reg.openKey(kDuplonKey, true));
    // The text "140" would pass the build check if read as a number, so BuildAsText shows that
    // only an integer value counts.
    if (c.build && std::string(c.build) == "s")
      reg.writeString(kDuplonBuildValue, "140");
    else if (c.build)
      reg.writeInteger(kDuplonBuildValue, std::atoi(c.build));
  }
  if (c.storeIn) setValue(RegistryRoot::CurrentUser, kDuplonUrlKey, kDuplonStoreInValue, c.storeIn);
  EXPECT_EQ(FindDuplon(), c.found);
  EXPECT_EQ(DuplonBuild, c.expectBuild);
  EXPECT_EQ(DuplonStoreIn, c.expectStoreIn);
}

// found follows the build alone (135 and up, an empty folder included), while the store-in folder
// is read even for build 134.
INSTANTIATE_TEST_SUITE_P(
    Cases, DuplonDiscovery,
    ::testing::Values(DuplonCase{"NoKey", false, nullptr, nullptr, -1, false, ""},
                      DuplonCase{"KeyWithoutBuild", true, nullptr, nullptr, 0, false, ""},
                      DuplonCase{"Build134", true, "134", "/s", 134, false, "/s/"},
                      DuplonCase{"Build135", true, "135", "/s/", 135, true, "/s/"},
                      DuplonCase{"BuildAsText", true, "s", nullptr, 0, false, ""},
                      // The folder's key makes the key above it, without a build.
                      DuplonCase{"StoreInOnly", false, nullptr, "/s", 0, false, "/s/"},
                      DuplonCase{"EmptyStoreIn", true, "200", "", 200, true, ""}),
    [](const ::testing::TestParamInfo<DuplonCase>& param_info) { return param_info.param.name; });

TEST_F(DiscoveryTest, TheRegisteredManagersAreFoundWithTheirFolders) {
  ASSERT_TRUE(sandbox.registerHarvex());
  ASSERT_TRUE(sandbox.registerDuplon());
  EXPECT_TRUE(FindHarvex());
  EXPECT_EQ(settings().HarvexPath, sandbox.harvex());
  EXPECT_EQ(HarvexLocalDir, sandbox.downloads() + "/Harvex/");
  // The folder is the user's own registry value, never a file beside the
  // program that every user shares.
  EXPECT_FALSE(std::filesystem::exists(ini()));
  // The stored value has no trailing slash; HarvexLocalDir gets one added.
  Registry reg(RegistryRoot::CurrentUser);
  ASSERT_TRUE(reg.openKey(kHarvexFoldersKey, false));
  EXPECT_EQ(reg.readString(kHarvexFoldersValue), sandbox.downloads() + "/Harvex");
  EXPECT_TRUE(FindDuplon());
  EXPECT_GE(DuplonBuild, kDuplonFirstBuild);
  EXPECT_EQ(DuplonStoreIn, sandbox.downloads() + "/Duplon/");
  EXPECT_TRUE(prompts.asked.empty());
}

TEST_F(DiscoveryTest, RegisteringKeepsTheUsersFoldersAndAnotherRegisteredHarvex) {
  ASSERT_TRUE(sandbox.registerHarvex());
  ASSERT_TRUE(sandbox.registerDuplon());
  // The user's own folders, another registered Harvex, and a Duplon key of build 134 are all in
  // place before re-registering.
  WriteProfileString(ini(), "Job defaults", "LocalDir", "/mine");
  setValue(RegistryRoot::CurrentUser, kDuplonUrlKey, kDuplonStoreInValue, "/mine too");
  std::string other = sandbox.dir().write("other-harvex", "");
  setValue(RegistryRoot::LocalMachine, kHarvexAppPathsKey, "", other);
  setValue(RegistryRoot::CurrentUser, kDuplonKey, kDuplonBuildValue, 134);

  // A Harvex that is registered stays; a Duplon of build 134 is no
  // registration and is written anew.
  EXPECT_EQ(sandbox.run(sandbox.harvex(), {"--register", "--if-unregistered"}), 0);
  EXPECT_EQ(sandbox.run(ManagerSandbox::duplon(), {"--register", "--if-unregistered"}), 0);
  EXPECT_TRUE(FindHarvex());
  // The other program stays registered because --if-unregistered found an entry.
  EXPECT_EQ(settings().HarvexPath, other);
  EXPECT_TRUE(FindDuplon());
  // Duplon was registered anew, yet the user's store-in folder was kept.
  EXPECT_EQ(DuplonStoreIn, "/mine too/");

  // Registering on request replaces the entry and keeps the folder.
  ASSERT_TRUE(sandbox.registerHarvex());
  // Clearing the stored path makes FindHarvex read the app-paths entry again.
  settings().HarvexPath.clear();
  EXPECT_TRUE(FindHarvex());
  EXPECT_EQ(settings().HarvexPath, sandbox.harvex());
  // The INI written at the start still gives the folder, so registering left it in place.
  EXPECT_EQ(HarvexLocalDir, "/mine/");
}

}  // namespace

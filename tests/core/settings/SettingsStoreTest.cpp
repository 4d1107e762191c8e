/*
 * Exercises SettingsStore's loading and saving of the program settings against the registry kept
 * under XDG_CONFIG_HOME, with XDG_DATA_HOME also redirected because loading is expected to leave
 * the file type's MIME package there. SettingsEnv gives each test its own folders, and key() opens
 * the settings key, creating it, so tests can plant or inspect raw values around LoadSettings and
 * SaveSettings. The cases fix the defaults, how stored integers become on/off, byte-exact text
 * round trips, the stop at a wrongly typed value, and quiet no-ops when the store cannot be made.
 */
#include "core/settings/SettingsStore.h"

#include <gtest/gtest.h>

#include <memory>

#include "core/base/Files.h"
#include "core/platform/FileTypeRegistration.h"
#include "core/platform/Registry.h"
#include "support/TempDir.h"
#include "support/ThrownMessage.h"

using namespace sifterly;
using sifterly::test::ScopedEnv;
using sifterly::test::TempDir;

namespace {

// Labels that LoadSettings hands back when the store holds none.
const LineList kDefaults = {"A HREF", "IMG SRC"};

struct SettingsEnv {
  TempDir dir;
  // Member initializers run in declaration order, so dir exists before config and data take paths
  // inside it.
  ScopedEnv config{"XDG_CONFIG_HOME", dir.file("config")};
  ScopedEnv data{"XDG_DATA_HOME", dir.file("data")};

  // Each call opens its own Registry with creation allowed; the unique_ptr lets a test keep the
  // key open or use it for a single statement.
  std::unique_ptr<Registry> key() {
    auto reg = std::make_unique<Registry>(RegistryRoot::CurrentUser);
    EXPECT_TRUE(reg->openKey(SettingsStore::kKey, true));
    return reg;
  }
};

TEST(SettingsStore, AnEmptyStoreGivesTheDefaultsAndExitWritesAllSevenValues) {
  SettingsEnv env;
  Settings s;
  LineList labels;
  SettingsStore::LoadSettings(s, labels, kDefaults);
  EXPECT_FALSE(s.UseProxy);
  EXPECT_EQ(s.ProxyPort, "80");
  EXPECT_TRUE(s.IgnoreErrors);
  EXPECT_FALSE(s.DirFromURL);
  EXPECT_EQ(labels, kDefaults);
  EXPECT_TRUE(fileExists(FileTypeRegistration::mimePackagePath(env.dir.file("data"))));

  // Saving right after loading defaults writes all seven values, the on/off ones as 0 or 1
  // integers and the rest as text.
  SettingsStore::SaveSettings(s, labels);
  auto regOwner = env.key();
  Registry& reg = *regOwner;
  EXPECT_EQ(reg.readInteger("UseProxy"), 0);
  EXPECT_EQ(reg.readInteger("DirFromURL"), 0);
  EXPECT_EQ(reg.readString("Proxy"), "");
  EXPECT_EQ(reg.readString("ProxyPort"), "80");
  EXPECT_EQ(reg.readInteger("IgnoreErrors"), 1);
  // Labels are joined with CRLF after every line, the last one included.
  EXPECT_EQ(reg.readString("Labels"), "A HREF\r\nIMG SRC\r\n");
  EXPECT_EQ(reg.readString("HarvexPath"), "");
}

TEST(SettingsStore, OnOffValuesCountOnlyTheirLowestEightBits) {
  SettingsEnv env;
  const struct {
    int stored;
    bool on;
  } cases[] = {{0, false},  {1, true},     {2, true}, {256, false},
               {257, true}, {-256, false}, {-1, true}};
  // Only the lowest byte decides: 256 and -256 have it zero and read as off, while 1, 2, 257 and
  // -1 do not and read as on; saving then stores plain 0 or 1.
  for (const auto& c : cases) {
    env.key()->writeInteger("IgnoreErrors", c.stored);
    env.key()->writeInteger("UseProxy", c.stored);
    Settings s;
    LineList labels;
    SettingsStore::LoadSettings(s, labels, kDefaults);
    EXPECT_EQ(s.IgnoreErrors, c.on) << c.stored;
    EXPECT_EQ(s.UseProxy, c.on) << c.stored;
    SettingsStore::SaveSettings(s, labels);
    EXPECT_EQ(env.key()->readInteger("IgnoreErrors"), c.on ? 1 : 0) << c.stored;
  }
}

TEST(SettingsStore, StoredTextsComeBackByteForByte) {
  SettingsEnv env;
  auto regOwner = env.key();
  Registry& reg = *regOwner;
  // The high byte has to come back unchanged, so no character set conversion may happen on the
  // way.
  reg.writeString("Proxy", "proxy.example\xe9");
  reg.writeString("ProxyPort", "8080");
  reg.writeString("HarvexPath", "/opt/harvex/harvex");
  // A Labels value without line breaks is one label, and saving adds the CRLF after it.
  reg.writeString("Labels", "A HREF");
  Settings s;
  LineList labels;
  SettingsStore::LoadSettings(s, labels, kDefaults);
  EXPECT_EQ(s.Proxy, "proxy.example\xe9");
  EXPECT_EQ(s.ProxyPort, "8080");
  EXPECT_EQ(s.HarvexPath, "/opt/harvex/harvex");
  EXPECT_EQ(labels, LineList{"A HREF"});
  SettingsStore::SaveSettings(s, labels);
  EXPECT_EQ(env.key()->readString("Labels"), "A HREF\r\n");
}

// LoadSettings reads values in a fixed order and throws at the first mismatch, so earlier values
// are already set and later ones keep their defaults.
TEST(SettingsStore, AValueOfTheWrongTypeStopsReadingThere) {
  SettingsEnv env;
  auto regOwner = env.key();
  Registry& reg = *regOwner;
  reg.writeInteger("DirFromURL", 1);
  reg.writeInteger("Proxy", 5);  // a number where a text belongs
  reg.writeInteger("IgnoreErrors", 0);
  Settings s;
  // labels starts non-empty to show the throw comes before the labels are replaced.
  LineList labels = {"unchanged"};
  EXPECT_EQ(test::thrownMessage([&] { SettingsStore::LoadSettings(s, labels, kDefaults); }),
            "Invalid data type for 'Proxy'");
  EXPECT_TRUE(s.DirFromURL);    // read before the failure
  EXPECT_TRUE(s.IgnoreErrors);  // not read: its default
  EXPECT_EQ(labels, LineList{"unchanged"});
}

TEST(SettingsStore, WithoutAWritableStoreNothingIsReadAndNothingWritten) {
  SettingsEnv env;
  // The registry folder's place is taken by a file: the key cannot be made.
  ASSERT_TRUE(forceDirectories(env.dir.file("config")));
  env.dir.write("config/registry", "not a folder");
  Settings s;
  s.Proxy = "kept";
  LineList labels;
  SettingsStore::LoadSettings(s, labels, kDefaults);
  EXPECT_EQ(s.Proxy, "kept");
  // Nothing is filled in, not even the default labels.
  EXPECT_TRUE(labels.empty());
  // Saving without a store must pass quietly rather than throw.
  EXPECT_NO_THROW(SettingsStore::SaveSettings(s, labels));
}

}  // namespace

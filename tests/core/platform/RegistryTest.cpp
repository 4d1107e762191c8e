/*
 * Tests Registry and RegistryStore. Registry keeps Windows-style keys with string and 32-bit
 * integer values in one text file per root, inside a registry folder. RegistryStore parses and
 * formats that text. The fixture points XDG_CONFIG_HOME and XDG_RUNTIME_DIR at a temporary folder,
 * so each test starts with no store. A Registry opens one current key and reads and writes values
 * in it, and reads see what another object or process stored. Key and value names compare without
 * case for ASCII letters and keep their first spelling. A store that does not parse is refused for
 * reads and writes and left on disk as it is.
 */
#include "core/platform/Registry.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <string>

#include "core/base/Exception.h"
#include "core/base/Files.h"
#include "core/platform/RegistryStore.h"
#include "support/TempDir.h"

using namespace sifterly;
using sifterly::test::ScopedEnv;
using sifterly::test::TempDir;

namespace {

// Backslashes separate the levels of the key path, as in the Windows registry.
const char* const kKey = "Software\\Tessaly\\Sifterly";

class RegistryTest : public ::testing::Test {
 protected:
  TempDir dir;
  // Both variables point at the temporary folder, so whatever the registry creates stays inside it
  // and goes when it is removed.
  ScopedEnv config{"XDG_CONFIG_HOME", dir.path()};
  ScopedEnv runtime{"XDG_RUNTIME_DIR", dir.path()};

  std::string storeText(RegistryRoot root = RegistryRoot::CurrentUser) {
    // "<missing>" stands for a root that has no file yet.
    return readWholeFile(Registry::storePath(root)).value_or("<missing>");
  }
};

// Only Exception is caught, so anything else escapes and fails the test.
std::string thrownBy(const std::function<void()>& f) {
  try {
    f();
  } catch (const Exception& e) {
    return e.message();
  }
  return "<nothing thrown>";
}

TEST_F(RegistryTest, ValuesOfBothTypesComeBackInAFreshObjectAndAnotherRoot) {
  {
    // An inner scope ends this object before the reads, so they come from the file alone.
    Registry reg;
    ASSERT_TRUE(reg.openKey(kKey, true));
    reg.writeString("Proxy", "cache.example");
    // The empty name is the key's default value.
    reg.writeString("", "default value");
    // The extremes check that the whole signed 32-bit range survives the text form.
    for (int32_t n : {0, 1, -1, INT_MAX, INT_MIN})
      reg.writeInteger("N" + std::to_string(n), n);
    reg.closeKey();
  }
  Registry reg;
  ASSERT_TRUE(reg.openKey(kKey, false));
  EXPECT_EQ(reg.readString("Proxy"), "cache.example");
  EXPECT_EQ(reg.readString(""), "default value");
  for (int32_t n : {0, 1, -1, INT_MAX, INT_MIN})
    EXPECT_EQ(reg.readInteger("N" + std::to_string(n)), n);
  // The roots are separate stores.
  Registry machine(RegistryRoot::LocalMachine);
  // Merely asking about the key does not create the LocalMachine file, as the next line checks.
  EXPECT_FALSE(machine.keyExists(kKey));
  EXPECT_EQ(storeText(RegistryRoot::LocalMachine), "<missing>");
}

TEST_F(RegistryTest, EveryByteStringRoundTrips) {
  std::string all;
  for (int b = 0; b < 256; ++b)
    all += static_cast<char>(b);
  // Holds backslashes, quotes, line breaks and text that looks like an escape, a section header
  // and a value marker, all of which the store must escape.
  std::string tricky = "a\\\"b\r\n\"\\x41[x]=@\"";
  {
    Registry reg;
    ASSERT_TRUE(reg.openKey(kKey, true));
    reg.writeString("All", all);
    // The name also holds every byte, NUL included, so names are escaped like values.
    reg.writeString(all, "value named by every byte");
    reg.writeString(tricky, tricky);
    reg.writeString("Empty", "");
  }
  Registry reg;
  ASSERT_TRUE(reg.openKey(kKey, false));
  EXPECT_EQ(reg.readString("All"), all);
  EXPECT_EQ(reg.readString(all), "value named by every byte");
  EXPECT_EQ(reg.readString(tricky), tricky);
  EXPECT_TRUE(reg.valueExists("Empty"));
  // An empty string value still exists, unlike a missing one, which also reads as "".
  EXPECT_EQ(reg.readString("Empty"), "");
  // The file stays a text of lines: no raw control byte from the values.
  std::string text = storeText();
  for (char c : text)
    EXPECT_TRUE(c == '\n' || static_cast<unsigned char>(c) >= 0x20) << int(c);
}

TEST_F(RegistryTest, NamesCompareWithoutCaseAndKeepTheirFirstCase) {
  Registry reg;
  ASSERT_TRUE(reg.openKey(kKey, true));
  reg.writeInteger("UseProxy", 1);
  // Reopening in other case finds the same key, and currentPath gives its stored spelling.
  ASSERT_TRUE(reg.openKey("SOFTWARE\\tessaly\\SIFTERLY", false));
  EXPECT_EQ(reg.currentPath(), kKey);
  EXPECT_TRUE(reg.valueExists("useproxy"));
  // Writing under another case updates the existing value, and the file keeps "UseProxy" and never
  // contains "USEPROXY".
  reg.writeInteger("USEPROXY", 0);
  EXPECT_EQ(reg.readInteger("UseProxy"), 0);
  EXPECT_NE(storeText().find("[HKEY_CURRENT_USER\\Software\\Tessaly\\Sifterly]\n\"UseProxy\"="),
            std::string::npos)
      << storeText();
  EXPECT_EQ(storeText().find("USEPROXY"), std::string::npos);
  // Only ASCII letters fold.
  reg.writeString("\xC4", "upper");
  EXPECT_FALSE(reg.valueExists("\xE4"));
}

TEST_F(RegistryTest, KeysOpenOnlyWhenTheyExistUnlessCreated) {
  Registry reg;
  // Opening without create fails on an empty store and leaves no current key.
  EXPECT_FALSE(reg.openKey(kKey, false));
  EXPECT_FALSE(reg.hasCurrentKey());
  EXPECT_FALSE(reg.keyExists("Software"));
  ASSERT_TRUE(reg.openKey(kKey, true));
  // The new key and every key above it exist, with no value in them yet.
  EXPECT_TRUE(reg.keyExists("Software"));
  // A single leading backslash is accepted and means the same path.
  EXPECT_TRUE(reg.keyExists("\\Software\\Tessaly"));
  EXPECT_TRUE(reg.keyExists(kKey));
  EXPECT_FALSE(reg.valueExists("Proxy"));
  EXPECT_FALSE(reg.keyExists("Software\\Tessaly\\Sifterly\\TSifterlyForm"));
  // Refused: an empty level from a doubled backslash, a line break, a doubled leading backslash
  // and a DEL byte.
  for (const char* bad : {"a\\\\b", "a\nb", "\\\\a", "a\x7f"})
    EXPECT_FALSE(reg.openKey(bad, true)) << bad;
}

TEST_F(RegistryTest, WrongTypesAndMissingValues) {
  Registry reg;
  ASSERT_TRUE(reg.openKey(kKey, true));
  reg.writeInteger("IgnoreErrors", 1);
  reg.writeString("Labels", "A HREF\r\n");
  // Reading with the other type throws rather than converting.
  EXPECT_EQ(thrownBy([&] { reg.readString("IgnoreErrors"); }),
            "Invalid data type for 'IgnoreErrors'");
  EXPECT_EQ(thrownBy([&] { reg.readInteger("Labels"); }), "Invalid data type for 'Labels'");
  // A missing string reads as empty, but a missing integer throws.
  EXPECT_EQ(reg.readString("Missing"), "");
  EXPECT_EQ(thrownBy([&] { reg.readInteger("Missing"); }), "Failed to get data for 'Missing'");
  // A value changes its type when written with the other one.
  reg.writeString("IgnoreErrors", "1");
  EXPECT_EQ(reg.readString("IgnoreErrors"), "1");
}

TEST_F(RegistryTest, WritesWithoutAnOpenKeyFail) {
  Registry reg;
  // With no key open, writes throw and deleteValue returns false.
  EXPECT_EQ(thrownBy([&] { reg.writeString("Proxy", "x"); }), "Failed to set data for 'Proxy'");
  // The failed open leaves no key open either.
  EXPECT_FALSE(reg.openKey("Missing", false));
  EXPECT_EQ(thrownBy([&] { reg.writeInteger("", 1); }), "Failed to set data for ''");
  EXPECT_FALSE(reg.deleteValue("Proxy"));
}

TEST_F(RegistryTest, DeletesValues) {
  Registry reg;
  ASSERT_TRUE(reg.openKey(kKey, true));
  reg.writeString("Favorite", "x");
  reg.writeInteger("Keep", 5);
  // Deleting also matches names without case.
  EXPECT_TRUE(reg.deleteValue("FAVORITE"));
  EXPECT_FALSE(reg.valueExists("Favorite"));
  EXPECT_FALSE(reg.deleteValue("Favorite"));
  EXPECT_EQ(reg.readInteger("Keep"), 5);
  // A key without values stays.
  EXPECT_TRUE(reg.deleteValue("Keep"));
  // A fresh Registry with no key open can still ask whether a key exists.
  EXPECT_TRUE(Registry().keyExists(kKey));
}

TEST_F(RegistryTest, ReadsSeeWhatAnotherWriterStoredMeanwhile) {
  Registry reader;
  Registry writer;
  ASSERT_TRUE(writer.openKey(kKey, true));
  // The reader opens the key before anything is written to it.
  ASSERT_TRUE(reader.openKey(kKey, false));
  EXPECT_FALSE(reader.valueExists("Proxy"));
  writer.writeString("Proxy", "one");
  // Reads are not answered from what the reader saw when it opened the key: both values written
  // afterwards show up.
  EXPECT_EQ(reader.readString("Proxy"), "one");
  writer.writeString("Proxy", "two");
  EXPECT_EQ(reader.readString("Proxy"), "two");
}

TEST_F(RegistryTest, TheStoreFolderIsPrivate) {
  Registry reg;
  ASSERT_TRUE(reg.openKey(kKey, true));
  struct stat st {};
  // The registry folder sits directly under the temporary folder.
  ASSERT_EQ(::stat((dir.path() + "/registry").c_str(), &st), 0);
  // Only the owner may read, write or enter it.
  EXPECT_EQ(st.st_mode & 0777, 0700u);
}

TEST_F(RegistryTest, ADamagedStoreReadsAsEmptyAndIsNeverReplaced) {
  ASSERT_TRUE(forceDirectories(dir.path() + "/registry"));
  const std::string damaged =
      "Sifterly registry 1\n\n[HKEY_CURRENT_USER\\Software\\Tessaly\\Sifterly]\n"
      "\"Proxy\"=\"unterminated\n";
  std::string path = Registry::storePath(RegistryRoot::CurrentUser);
  dir.write("registry/current-user.reg", damaged);
  Registry reg;
  // A damaged store reads as empty: the key is not found and cannot be created, and writes throw.
  EXPECT_FALSE(reg.keyExists(kKey));
  EXPECT_FALSE(reg.openKey(kKey, false));
  EXPECT_FALSE(reg.openKey(kKey, true));
  EXPECT_EQ(thrownBy([&] { reg.writeString("Proxy", "x"); }), "Failed to set data for 'Proxy'");
  // The damaged file is still on disk byte for byte.
  EXPECT_EQ(readWholeFile(path).value(), damaged);

  // A store that cannot be read at all (here a folder in its place) likewise.
  Registry machine(RegistryRoot::LocalMachine);
  ASSERT_TRUE(forceDirectories(Registry::storePath(RegistryRoot::LocalMachine)));
  // Even create fails, because the store could not be read.
  EXPECT_FALSE(machine.openKey("SOFTWARE", true));
  // Still a folder: the failed open neither removed nor replaced it.
  EXPECT_TRUE(directoryExists(Registry::storePath(RegistryRoot::LocalMachine)));

  // Each is named with its reason; a store not written yet is no problem.
  EXPECT_EQ(Registry::storeProblem(RegistryRoot::CurrentUser),
            path + ": line 4 is not in the form of the store");
  EXPECT_EQ(Registry::storeProblem(RegistryRoot::LocalMachine),
            Registry::storePath(RegistryRoot::LocalMachine) + ": Is a directory");
  EXPECT_EQ(Registry::storeProblem(RegistryRoot::ClassesRoot), std::nullopt);
}

TEST_F(RegistryTest, TwoProcessesWritingAtOnceLoseNothing) {
  // Each child makes 120 writes, 60 new integers and 60 rewrites of its Last string, all into the
  // same file while the other child writes.
  constexpr int kEach = 60;
  pid_t children[2];
  for (int c = 0; c < 2; ++c) {
    // Forked after the fixture set the variables, so both children use the same store.
    children[c] = ::fork();
    ASSERT_GE(children[c], 0);
    if (children[c] == 0) {
      int failures = 0;
      try {
        Registry reg;
        // _exit skips the static destructors and gtest handlers copied from the parent, so only
        // the exit code reports back; 2 means the key could not be opened.
        if (!reg.openKey(kKey, true)) ::_exit(2);
        for (int i = 0; i < kEach; ++i) {
          reg.writeInteger("P" + std::to_string(c) + "-" + std::to_string(i), i);
          reg.writeString("Last" + std::to_string(c), std::to_string(i));
        }
      } catch (const Exception&) {
        ++failures;
      }
      ::_exit(failures);
    }
  }
  for (pid_t child : children) {
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // Both children must end normally with code 0.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  }
  Registry reg;
  ASSERT_TRUE(reg.openKey(kKey, false));
  for (int c = 0; c < 2; ++c) {
    for (int i = 0; i < kEach; ++i)
      EXPECT_EQ(reg.readInteger("P" + std::to_string(c) + "-" + std::to_string(i)), i);
    // Last holds the child's final write, kEach - 1 = 59.
    EXPECT_EQ(reg.readString("Last" + std::to_string(c)), std::to_string(kEach - 1));
  }
}

// The text form itself.

TEST(RegistryStore, AKeyReadInSeveralSectionsKeepsTheFirstNamesAndTheLastValues) {
  // Key k appears twice, with j between. Names fold case, so "A"=5 overwrites "a" and "b"=3
  // overwrites "B", yet each value keeps the spelling first seen.
  auto store = RegistryStore::parse(
      "Sifterly registry 1\n[HKEY_CLASSES_ROOT\\k]\n\"a\"=\"1\"\n\"B\"=\"2\"\n"
      "[HKEY_CLASSES_ROOT\\j]\n\"a\"=\"x\"\n[HKEY_CLASSES_ROOT\\K]\n\"b\"=\"3\"\n\"c\"=\"4\"\n"
      "\"A\"=\"5\"\n",
      "HKEY_CLASSES_ROOT");
  ASSERT_TRUE(store);
  using V = std::vector<std::pair<std::string, std::string>>;
  V values;
  // Values come out in the order their names first appeared.
  for (const auto& [name, value] : store->findKey("k")->values)
    values.emplace_back(name, value.text);
  EXPECT_EQ(values, (V{{"a", "5"}, {"B", "3"}, {"c", "4"}}));
  // findKey and findValue fold case too: "J" finds j and "A" finds a.
  EXPECT_EQ(store->findValue("J", "A")->text, "x");
}

struct ParseCase {
  const char* name;
  std::string text;
  bool parses;
};

// Lets gtest name each case by its name instead of printing the struct's bytes.
void PrintTo(const ParseCase& c, std::ostream* os) {
  *os << c.name;
}

class RegistryStoreParse : public ::testing::TestWithParam<ParseCase> {};

TEST_P(RegistryStoreParse, AcceptsTheFormAndRefusesEverythingElse) {
  const ParseCase& c = GetParam();
  // Every case uses ClassesRoot, so sections of any other root are refused.
  auto store = RegistryStore::parse(c.text, "HKEY_CLASSES_ROOT");
  ASSERT_EQ(store.has_value(), c.parses) << c.text;
  if (store) {
    // What parses formats to a text that parses to the same store.
    auto again = RegistryStore::parse(store->format(), "HKEY_CLASSES_ROOT");
    ASSERT_TRUE(again.has_value()) << store->format();
    EXPECT_TRUE(*again == *store) << store->format();
  }
}

// The first line a non-empty store must carry.
const std::string H = "Sifterly registry 1\n";

// Accepted: CRLF endings, a root in any case, keys without values, values on the root itself,
// backslash, quote and two-digit \x escapes, repeated names and sections, and empty text. Refused:
// a wrong header, another root, more text after the root name, a value before any section, an
// unclosed section or an empty key level, other escapes, a \x with one digit, a dword that is not
// eight hex digits, types other than string and dword, text after a value, and a line of neither
// kind.
INSTANTIATE_TEST_SUITE_P(
    Cases, RegistryStoreParse,
    ::testing::Values(
        ParseCase{"headerOnly", H, true},
        ParseCase{"crlfLines",
                  "Sifterly registry 1\r\n\r\n[HKEY_CLASSES_ROOT\\.sfy]\r\n@=\"sfyfile\"\r\n",
                  true},
        ParseCase{"rootCaseFolds", H + "[hkey_classes_root\\.sfy]\n@=\"sfyfile\"\n", true},
        ParseCase{"emptyKey", H + "[HKEY_CLASSES_ROOT\\sfyfile\\DefaultIcon]\n", true},
        ParseCase{"rootValues", H + "[HKEY_CLASSES_ROOT]\n\"a\"=dword:ffffffff\n", true},
        ParseCase{"escapes", H + "[HKEY_CLASSES_ROOT\\k]\n\"\\x00\\\"\"=\"\\\\\\xFf\\x0a\"\n",
                  true},
        ParseCase{"duplicateValue", H + "[HKEY_CLASSES_ROOT\\k]\n\"a\"=\"1\"\n\"A\"=\"2\"\n", true},
        ParseCase{"sectionTwice",
                  H + "[HKEY_CLASSES_ROOT\\k]\n\"a\"=\"1\"\n[HKEY_CLASSES_ROOT\\j]\n\"a\"=\"x\"\n"
                      "[HKEY_CLASSES_ROOT\\K]\n\"b\"=\"2\"\n\"A\"=\"3\"\n",
                  true},
        // A key known only through its sub-keys keeps its case.
        ParseCase{"keyCaseUnderASubKey",
                  H + "[HKEY_CLASSES_ROOT\\x\\Ur]\n[HKEY_CLASSES_ROOT\\x\\ur\\r]\n", true},
        ParseCase{"empty", "", true}, ParseCase{"wrongHeader", "Registry 1\n", false},
        ParseCase{"otherRoot", H + "[HKEY_CURRENT_USER\\k]\n", false},
        ParseCase{"rootPrefixOnly", H + "[HKEY_CLASSES_ROOTX]\n", false},
        ParseCase{"valueBeforeKey", H + "\"a\"=\"b\"\n", false},
        ParseCase{"unclosedSection", H + "[HKEY_CLASSES_ROOT\\k\n", false},
        ParseCase{"emptyKeyName", H + "[HKEY_CLASSES_ROOT\\a\\\\b]\n", false},
        ParseCase{"unknownEscape", H + "[HKEY_CLASSES_ROOT\\k]\n\"a\"=\"\\n\"\n", false},
        ParseCase{"shortHexEscape", H + "[HKEY_CLASSES_ROOT\\k]\n\"a\"=\"\\x4\"\n", false},
        ParseCase{"shortDword", H + "[HKEY_CLASSES_ROOT\\k]\n\"a\"=dword:1\n", false},
        ParseCase{"badDword", H + "[HKEY_CLASSES_ROOT\\k]\n\"a\"=dword:0000000g\n", false},
        ParseCase{"otherType", H + "[HKEY_CLASSES_ROOT\\k]\n\"a\"=hex:00\n", false},
        ParseCase{"trailingBytes", H + "[HKEY_CLASSES_ROOT\\k]\n\"a\"=\"b\" x\n", false},
        ParseCase{"strayLine", H + "[HKEY_CLASSES_ROOT\\k]\nhello\n", false}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

}  // namespace

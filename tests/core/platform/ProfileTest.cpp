/*
 * Tests Profile, which holds an INI text in memory and reads and edits it, and the file functions
 * ReadProfileString and WriteProfileString built on it. Lookups ignore case in section and key
 * names, trim blanks, strip one pair of surrounding quotes, and use the first section and first
 * key that match. A write changes only the line of an existing key or inserts one new line, adding
 * a section when needed. Names and values the layout cannot hold are refused. The file tests check
 * that a failed write throws "Unable to write to" plus the path and leaves the old file as it was.
 */
#include "core/platform/Profile.h"

#include <gtest/gtest.h>

#include "core/base/Exception.h"
#include "core/base/Files.h"
#include "support/FileSizeLimit.h"
#include "support/TempDir.h"
#include "support/ThrownMessage.h"

using namespace sifterly;
using sifterly::test::FileSizeLimit;
using sifterly::test::TempDir;
using sifterly::test::thrownMessage;

namespace {

// Mixes CRLF and LF endings and covers a key before any section, a comment, blanks around key and
// value, quoting, a line without "=", a repeated key, and a second section whose name differs only
// in case.
const char kIni[] =
    "top=before any section\r\n"
    "[Job defaults]\r\n"
    "LocalDir=C:\\Down\r\n"
    "; LocalDir=commented\r\n"
    "  Spaced Key  =  spaced value  \r\n"
    "Quoted=\"  kept blanks  \"\r\n"
    "Half=\"open\r\n"
    "Empty=\r\n"
    "NoEquals\r\n"
    "Twice=first\r\n"
    "Twice=second\r\n"
    "\r\n"
    "[ Other ]\n"
    "Key=other\n"
    "[JOB DEFAULTS]\r\n"
    "Later=hidden by the first section\r\n";

TEST(Profile, ReadsValuesAsThePrivateProfileFunctionsDo) {
  // Parsed from the text alone; no file is involved.
  Profile p{std::string(kIni)};
  struct Case {
    const char* section;
    const char* key;
    const char* value;  // nullptr: missing
  };
  const Case cases[] = {
      {"Job defaults", "LocalDir", "C:\\Down"},
      {"job DEFAULTS", "localdir", "C:\\Down"},
      {"Job defaults", "Spaced Key", "spaced value"},
      {"Job defaults", "Quoted", "  kept blanks  "},
      {"Job defaults", "Half", "\"open"},
      {"Job defaults", "Empty", ""},
      {"Job defaults", "NoEquals", nullptr},
      {"Job defaults", "Twice", "first"},
      {"Job defaults", "Later", nullptr},
      {"Job defaults", "top", nullptr},
      {"Other", "key", "other"},
      {"Missing", "Key", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.section) + "/" + c.key);
    // "Half" keeps its lone quote because quotes are stripped only in pairs, "Later" is missing
    // because only the first matching section is searched, and "top" lies outside any section.
    std::optional<std::string> v = p.Value(c.section, c.key);
    if (c.value)
      EXPECT_EQ(v.value_or("(missing)"), c.value);
    else
      EXPECT_FALSE(v.has_value()) << *v;
  }
  EXPECT_EQ(p.ReadString("Missing", "Key", "default"), "default");
  // Each section name appears once, in its first spelling with blanks trimmed, so " Other "
  // becomes "Other" and [JOB DEFAULTS] adds nothing.
  EXPECT_EQ(p.Sections(), (std::vector<std::string>{"Job defaults", "Other"}));
  // Keys keeps the order and the duplicate "Twice", and leaves out the comment, the line without
  // "=", and keys of the later same-named section.
  EXPECT_EQ(p.Keys("Job defaults"), (std::vector<std::string>{"LocalDir", "Spaced Key", "Quoted",
                                                              "Half", "Empty", "Twice", "Twice"}));
  EXPECT_TRUE(p.SectionExists("other"));
}

TEST(Profile, WritingChangesOnlyTheLineOfTheKey) {
  struct Case {
    const char* before;
    const char* section;
    const char* key;
    const char* value;
    const char* after;
  };
  const Case cases[] = {
      {"", "S", "K", "v", "[S]\r\nK=v\r\n"},
      {"[S]\nA=1\n  k = old \nB=2\n", "s", "K", "new", "[S]\nA=1\nK=new\nB=2\n"},
      {"[S]\r\nA=1\r\n\r\n[T]\r\nB=2\r\n", "S", "K", "v",
       "[S]\r\nA=1\r\nK=v\r\n\r\n[T]\r\nB=2\r\n"},
      {"[S]\r\nA=1", "S", "K", "v", "[S]\r\nA=1\r\nK=v"},
      {"[S]\r\n", "S", "K", "v", "[S]\r\nK=v\r\n"},
      {"[T]\nB=2", "S", "K", "v", "[T]\nB=2\r\n\r\n[S]\r\nK=v\r\n"},
      {"[T]\r\nB=2\r\n\r\n", "S", "K", "v", "[T]\r\nB=2\r\n\r\n[S]\r\nK=v\r\n"},
      {"; only a comment\r\n", "S", "K", "", "; only a comment\r\n\r\n[S]\r\nK=\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.before);
    Profile p{std::string(c.before)};
    EXPECT_TRUE(p.WriteString(c.section, c.key, c.value));
    EXPECT_EQ(p.Text(), c.after);
    // Each written value reads back as written, including the empty one.
    EXPECT_EQ(p.ReadString(c.section, c.key, "(missing)"), c.value);
  }
}

TEST(Profile, RefusesWhatTheLayoutCannotHold) {
  Profile p{std::string("[S]\r\nK=v\r\n")};
  // Refused: line breaks in values, "]" or a line break in section names, "=" in keys, empty
  // names, and a key that starts with a blank or with ";".
  for (auto [section, key, value] : {std::tuple{"S", "K", "a\rb"},
                                     {"S", "K", "a\nb"},
                                     {"S]", "K", "v"},
                                     {"S", "K=", "v"},
                                     {"", "K", "v"},
                                     {"S", "", "v"},
                                     {"S", " K", "v"},
                                     {"S", ";K", "v"},
                                     {"S\n", "K", "v"}})
    EXPECT_FALSE(p.WriteString(section, key, value)) << section << "/" << key << "/" << value;
  // Refused writes leave the text untouched.
  EXPECT_EQ(p.Text(), "[S]\r\nK=v\r\n");
}

TEST(Profile, DeletesKeysAndSections) {
  Profile p{std::string("[A]\r\nX=1\r\nY=2\r\n\r\n[B]\r\nZ=3\r\n")};
  // Names match without case, and deleting a key that is already gone returns false.
  EXPECT_TRUE(p.DeleteKey("a", "x"));
  EXPECT_FALSE(p.DeleteKey("A", "X"));
  // Erasing a section also drops the blank line after it, so [B] starts the text.
  EXPECT_TRUE(p.EraseSection("A"));
  EXPECT_FALSE(p.EraseSection("A"));
  EXPECT_EQ(p.Text(), "[B]\r\nZ=3\r\n");
}

TEST(ProfileFile, WritesCreateAndUpdateTheFile) {
  TempDir dir;
  std::string path = dir.file("x.ini");
  // A file that does not exist reads as the default.
  EXPECT_EQ(ReadProfileString(path, "S", "K", "none"), "none");
  WriteProfileString(path, "S", "K", "1");
  WriteProfileString(path, "T", "K", "2");
  WriteProfileString(path, "S", "K", "3");
  // The file is created with CRLF endings and a blank line between sections, and the third write
  // replaced the first value in place.
  EXPECT_EQ(readWholeFile(path).value(), "[S]\r\nK=3\r\n\r\n[T]\r\nK=2\r\n");
  EXPECT_EQ(ReadProfileString(path, "t", "k", "none"), "2");
}

TEST(ProfileFile, AFailedWriteLosesNothing) {
  TempDir dir;
  std::string missing = dir.path() + "/missing/x.ini";
  // A folder that does not exist makes the write throw.
  EXPECT_EQ(thrownMessage([&] { WriteProfileString(missing, "S", "K", "v"); }),
            "Unable to write to " + missing);
  std::string old = "[S]\r\nK=" + std::string(2000, 'x') + "\r\n";
  std::string path = dir.write("x.ini", old);
  {
    // Under this limit the 3000-byte value cannot be written, and the old file must survive.
    FileSizeLimit limit(2010);
    EXPECT_EQ(thrownMessage([&] { WriteProfileString(path, "S", "K", std::string(3000, 'y')); }),
              "Unable to write to " + path);
  }
  // The old content is intact, so the failed write left no partial file behind.
  EXPECT_EQ(readWholeFile(path).value(), old);
  // A file that exists but cannot be read is never replaced by a new one.
  EXPECT_EQ(thrownMessage([&] { WriteProfileString("/proc/self/mem", "S", "K", "v"); }),
            "Unable to write to /proc/self/mem");
}

}  // namespace

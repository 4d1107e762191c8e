/*
 * Tests LinkListFile, which saves the rows of a LinkList to a .sfy file and loads them back. It
 * also keeps the file name and a caption showing it. The fixture holds three URLs added out of
 * display order. Saving to an existing file asks whether to append, through a callback or through
 * the default prompts. Yes, No and Cancel each give a different file and a different state. Failed
 * writes must keep the old file and leave no temporary behind. Loading adds each line by the
 * list's reader rules.
 */
#include "core/list/LinkListFile.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "core/base/Exception.h"
#include "core/base/Files.h"
#include "core/list/ListMirror.h"
#include "support/FileSizeLimit.h"
#include "support/ScriptedPrompts.h"
#include "support/TempDir.h"
#include "support/ThrownMessage.h"

using namespace sifterly;
using namespace std::string_literals;
using sifterly::test::allURLs;
using sifterly::test::FileSizeLimit;
using sifterly::test::ScriptedPrompts;
using sifterly::test::TempDir;
using sifterly::test::thrownMessage;

namespace {

// Counts the entries of a folder, so a failed save can be shown to leave nothing extra.
int entriesIn(const std::string& dir) {
  int n = 0;
  for ([[maybe_unused]] auto& e : std::filesystem::directory_iterator(dir))
    ++n;
  return n;
}

// An answer the test expects never to be asked for.
MsgAnswer notAsked(const std::string& question) {
  // Marks the test failed; Cancel also makes an unexpected question stop the save.
  ADD_FAILURE() << "asked: " << question;
  return MsgAnswer::Cancel;
}

struct Fixture : ::testing::Test {
  // The file is declared after the list, so the list is already built when the file takes it.
  Fixture() : file(list) {
    for (const char* url : {"http://c/3.zip", "http://a/1.zip", "http://b/2.zip"})
      list.AddLink(url, "A HREF");
  }
  TempDir dir;
  LinkList list;
  LinkListFile file;
};

using LinkListFileSave = Fixture;
using LinkListFileLoad = Fixture;

// Rows are saved in display order, sorted by URL, with CRLF endings. A successful save puts the
// file's name, not its path, in brackets in the caption.
TEST_F(LinkListFileSave, WritesEveryRowInDisplayOrderWithCRLF) {
  EXPECT_EQ(file.Caption(), "Sifterly");
  file.SetFileName(dir.file("links.sfy"));
  EXPECT_TRUE(file.SaveLinkList(false, notAsked));
  EXPECT_EQ(readWholeFile(dir.file("links.sfy")).value(),
            "http://a/1.zip\r\nhttp://b/2.zip\r\nhttp://c/3.zip\r\n");
  EXPECT_EQ(file.Caption(), "Sifterly [links.sfy]");
  EXPECT_EQ(file.FileName(), dir.file("links.sfy"));
}

// LF, CR and CRLF all end old lines, the empty line and the repeated "old1" are kept, and text
// after the NUL is dropped. All of it is rewritten with CRLF before the new rows.
TEST_F(LinkListFileSave, AppendPutsTheOldLinesFirstAsTheReaderSeesThem) {
  std::string path = dir.write("links.sfy", "old1\nold2\rold1\r\n\r\nlast\0gone"s);
  file.SetFileName(path);
  std::string asked;
  EXPECT_TRUE(file.SaveLinkList(false, [&](const std::string& q) {
    asked = q;
    return MsgAnswer::Yes;
  }));
  EXPECT_EQ(asked, "File links.sfy already exists. Append?");
  EXPECT_EQ(readWholeFile(path).value(),
            "old1\r\nold2\r\nold1\r\n\r\nlast\r\n"
            "http://a/1.zip\r\nhttp://b/2.zip\r\nhttp://c/3.zip\r\n");
}

// No replaces the file; with no rows the save still succeeds and leaves it empty.
TEST_F(LinkListFileSave, AnswerNoReplacesAndAnEmptyListWritesNothing) {
  std::string path = dir.write("links.sfy", "old\r\n");
  list.Clear();
  file.SetFileName(path);
  EXPECT_TRUE(file.SaveLinkList(false, [](const std::string&) { return MsgAnswer::No; }));
  EXPECT_EQ(readWholeFile(path).value(), "");
}

// Cancel returns false and clears the name, so the next save starts without one.
TEST_F(LinkListFileSave, CancelWritesNothingAndForgetsTheName) {
  std::string path = dir.write("links.sfy", "old\r\n");
  file.SetFileName(path);
  EXPECT_FALSE(file.SaveLinkList(false, [](const std::string&) { return MsgAnswer::Cancel; }));
  EXPECT_EQ(readWholeFile(path).value(), "old\r\n");
  EXPECT_EQ(file.FileName(), "");
  EXPECT_EQ(file.Caption(), "Sifterly");
}

TEST_F(LinkListFileSave, PlainSaveReplacesWithoutAsking) {
  std::string path = dir.write("links.sfy", "old\r\n");
  file.SetFileName(path);
  // Passing true replaces an existing file and never calls the callback.
  EXPECT_TRUE(file.SaveLinkList(true, notAsked));
  EXPECT_EQ(readWholeFile(path).value(), "http://a/1.zip\r\nhttp://b/2.zip\r\nhttp://c/3.zip\r\n");
}

// With no callback, the question goes to the prompts as a Warning box with Yes, No and Cancel,
// naming the file in its own case.
TEST_F(LinkListFileSave, AsksThroughThePromptsByDefault) {
  ScriptedPrompts prompts;
  prompts.answerMessage(MsgAnswer::Cancel);
  file.SetFileName(dir.write("Links.SFY", "old\r\n"));
  EXPECT_FALSE(file.SaveLinkList(false));
  ASSERT_EQ(prompts.asked.size(), 1u);
  const MessageSpec& m = prompts.asked[0].message;
  EXPECT_EQ(m.text, "File Links.SFY already exists. Append?");
  EXPECT_EQ(m.caption, "Warning");
  EXPECT_EQ(m.icon, MsgIcon::Warning);
  EXPECT_EQ(m.buttons, MsgButtons::YesNoCancel);
}

// The caption changes only after a save succeeds, but the name set before stays.
TEST_F(LinkListFileSave, AFileThatCannotBeCreatedKeepsTheNewNameButNotTheCaption) {
  std::string path = dir.path() + "/missing/links.sfy";
  file.SetFileName(path);
  EXPECT_EQ(thrownMessage([&] { file.SaveLinkList(false, notAsked); }),
            "Cannot create file " + path);
  EXPECT_EQ(file.FileName(), path);
  EXPECT_EQ(file.Caption(), "Sifterly");
}

// The 3000 old bytes and three rows of 16 bytes make 3048, over the 3010 allowed, so the append
// fails.
TEST_F(LinkListFileSave, AFailedWriteLeavesTheOldFileAsItWas) {
  std::string old(3000, 'x');
  std::string path = dir.write("links.sfy", old);
  file.SetFileName(path);
  {
    FileSizeLimit limit(3010);  // the appended file would be larger
    EXPECT_EQ(thrownMessage([&] {
                file.SaveLinkList(false, [](const std::string&) { return MsgAnswer::Yes; });
              }),
              "Cannot create file " + path);
  }
  EXPECT_EQ(readWholeFile(path).value(), old);
  EXPECT_EQ(entriesIn(dir.path()), 1);  // no temporary file left behind
  EXPECT_EQ(file.Caption(), "Sifterly");
}

// The file exists, so the append question comes first. Reading it then fails, and the save throws
// before anything is written.
TEST_F(LinkListFileSave, AnOldFileThatCannotBeReadStopsTheAppend) {
  // Exists as a file, yet every read of it fails, even for root.
  file.SetFileName("/proc/self/mem");
  EXPECT_EQ(thrownMessage([&] {
              file.SaveLinkList(false, [](const std::string&) { return MsgAnswer::Yes; });
            }),
            "Cannot open file /proc/self/mem");
}

// The two empty lines each become a "/" row and %41 is decoded to "A". The duplicate keeps its
// first row and tag, new rows are tagged "Custom", and text after the NUL is ignored. That gives 2
// + 1 + 4 = 7 rows.
TEST_F(LinkListFileLoad, EveryLineBecomesARowByTheReaderRules) {
  list.Clear();
  list.AddLink("http://h/dup.zip", "A HREF");
  std::string path = dir.write("LINKS.SFY",
                               "http://h/a.zip\nhttp://h/b.zip\rhttp://h/c%41.zip\r\n"
                               "\r\n\r\nhttp://h/dup.zip\r\nhttp://h/last.zip\0http://h/no"s);
  file.LoadLinkList(path);
  EXPECT_EQ(allURLs(list),
            (std::vector<std::string>{"/", "/", "http://h/dup.zip", "http://h/a.zip",
                                      "http://h/b.zip", "http://h/cA.zip", "http://h/last.zip"}));
  EXPECT_EQ(list.FindURL("http://h/dup.zip")->Tag(), "A HREF");
  EXPECT_EQ(list.FindURL("http://h/a.zip")->Tag(), "Custom");
  EXPECT_EQ(file.FileName(), path);
  EXPECT_EQ(file.Caption(), "Sifterly [LINKS.SFY]");
  EXPECT_EQ(list.CountText(), "Count: 7");
}

// A file that cannot be opened leaves the list at its three rows and sets neither the name nor the
// caption.
TEST_F(LinkListFileLoad, AMissingFileAddsNothing) {
  std::string path = dir.file("none.sfy");
  EXPECT_EQ(thrownMessage([&] { file.LoadLinkList(path); }), "Cannot open file " + path);
  EXPECT_EQ(list.Count(), 3u);
  EXPECT_EQ(file.FileName(), "");
  EXPECT_EQ(file.Caption(), "Sifterly");
}

TEST_F(LinkListFileLoad, ASavedListComesBackAsItWas) {
  // Blanks, a query and a "%2" that is not a full escape all survive the save and load unchanged.
  list.AddLink("http://h/a b/x y.htm?q=1&r=%2", "A HREF");
  file.SetFileName(dir.file("round.sfy"));
  file.SaveLinkList(true);
  LinkList again;
  LinkListFile(again).LoadLinkList(dir.file("round.sfy"));
  EXPECT_EQ(allURLs(again), allURLs(list));
}

// Only a name ending in ".sfy", in any case, counts, even one that is just ".sfy"; a folder named
// "d.sfy" or a longer extension does not.
TEST(LinkListFileName, IsRecognisedByItsExtensionInAnyCase) {
  for (const char* yes : {"links.sfy", "LINKS.SFY", "/a/b.Sfy", ".sfy"})
    EXPECT_TRUE(IsLinkListFile(yes)) << yes;
  for (const char* no : {"links.txt", "sfy", "x.sfy.txt", "/d.sfy/x", "links.sfy2", ""})
    EXPECT_FALSE(IsLinkListFile(no)) << no;
}

}  // namespace

#include <gtest/gtest.h>

#include "core/base/Exception.h"
#include "core/base/Files.h"
#include "core/list/HtmlPage.h"
#include "core/list/InternetShortcut.h"
#include "support/FileSizeLimit.h"
#include "support/TempDir.h"
#include "support/ThrownMessage.h"

using namespace sifterly;
using sifterly::test::FileSizeLimit;
using sifterly::test::TempDir;
using sifterly::test::thrownMessage;

namespace {

const char kHead[] =
    "<html>\r\n<head>\r\n<title>links.htm</title>\r\n</head>\r\n<body>\r\n"
    "<h1>Links list</h1>\r\n<h3>Collected with Sifterly</h3><hr>\r\n<lu>\r\n";
const char kTail[] = "</lu>\r\n<hr>\r\n</body></html>\r\n";

TEST(HtmlPage, OneLinePerRowWithTheURLUnchanged) {
  LinkList list;
  list.AddLink("http://b/x y.htm", "A HREF");
  list.AddLink("http://a/q.cgi?a=1&b=>", "A HREF");
  EXPECT_EQ(HtmlPageText(list, "links.htm"),
            std::string(kHead) +
                "<li><a href=http://a/q.cgi?a=1&b=>>http://a/q.cgi?a=1&b=></a>\r\n"
                "<li><a href=http://b/x y.htm>http://b/x y.htm</a>\r\n" +
                kTail);
}

TEST(HtmlPage, AnEmptyListHasNoItems) {
  TempDir dir;
  LinkList list;
  WriteHtmlPage(list, dir.file("links.htm"));
  EXPECT_EQ(readWholeFile(dir.file("links.htm")).value(), std::string(kHead) + kTail);
}

TEST(HtmlPage, FailuresLeaveTheOldFile) {
  TempDir dir;
  LinkList list;
  for (int i = 0; i < 100; ++i)
    list.AddLink("http://h/" + std::to_string(i) + ".zip", "x");
  std::string missing = dir.path() + "/missing/links.htm";
  EXPECT_EQ(thrownMessage([&] { WriteHtmlPage(list, missing); }), "Cannot create file " + missing);
  std::string path = dir.write("links.htm", "old page");
  {
    FileSizeLimit limit(1000);
    EXPECT_EQ(thrownMessage([&] { WriteHtmlPage(list, path); }), "Cannot create file " + path);
  }
  EXPECT_EQ(readWholeFile(path).value(), "old page");
}

TEST(InternetShortcut, ANewFileHoldsTheSectionAndTheKey) {
  TempDir dir;
  WriteInternetShortcut(dir.file("a.url"), "http://h/a b.zip");
  EXPECT_EQ(readWholeFile(dir.file("a.url")).value(),
            "[InternetShortcut]\r\nURL=http://h/a b.zip\r\n");
  EXPECT_EQ(InternetShortcutText("http://h/"), "[InternetShortcut]\r\nURL=http://h/\r\n");
}

TEST(InternetShortcut, AnExistingFileKeepsEverythingButTheURL) {
  TempDir dir;
  std::string path = dir.write("a.url",
                               "[Other]\nKey=1\n\n[internetshortcut]\n"
                               "IconIndex=0\n url = http://old/\nModified=X\n");
  WriteInternetShortcut(path, "http://new/");
  EXPECT_EQ(readWholeFile(path).value(),
            "[Other]\nKey=1\n\n[internetshortcut]\n"
            "IconIndex=0\nURL=http://new/\nModified=X\n");
}

TEST(InternetShortcut, AFileThatCannotBeWritten) {
  TempDir dir;
  std::string path = dir.path() + "/missing/a.url";
  EXPECT_EQ(thrownMessage([&] { WriteInternetShortcut(path, "http://h/"); }),
            "Unable to write to " + path);
  EXPECT_EQ(thrownMessage([&] { WriteInternetShortcut(dir.file("b.url"), "http://h/\r\nX=1"); }),
            "Unable to write to " + dir.file("b.url"));
  EXPECT_FALSE(fileExists(dir.file("b.url")));
}

}  // namespace

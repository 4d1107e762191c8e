/*
 * Tests the HTML page and Internet Shortcut exports of a LinkList. HtmlPageText builds the page in
 * memory and WriteHtmlPage writes it to a path. The expected pages are a fixed head, one line per
 * row and a fixed tail. One test runs Python's html.parser over a written page to check that
 * hostile URLs read back as plain links. The failure tests check that a write that cannot finish
 * throws and leaves any existing file as it was. The shortcut tests cover a new file, an existing
 * file whose other lines must survive, and refused writes.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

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

// WriteHtmlPage is given a full path below, yet this same head is expected, so the title holds
// only the file's name; every line ends in CRLF.
const char kHead[] =
    "<html>\r\n<head>\r\n<title>links.htm</title>\r\n</head>\r\n<body>\r\n"
    "<h1>Links list</h1>\r\n<h3>Collected with Sifterly</h3><hr>\r\n<lu>\r\n";
const char kTail[] = "</lu>\r\n<hr>\r\n</body></html>\r\n";

TEST(HtmlPage, OneLinePerRowWithAnOrdinaryURLUnchanged) {
  LinkList list;
  list.AddLink("http://b/x.htm", "A HREF");
  list.AddLink("http://a/q.cgi?a=1&b=2/", "A HREF");
  EXPECT_EQ(HtmlPageText(list, "links.htm"),
            std::string(kHead) +
                "<li><a href=http://a/q.cgi?a=1&b=2/>http://a/q.cgi?a=1&b=2/</a>\r\n"
                "<li><a href=http://b/x.htm>http://b/x.htm</a>\r\n" +
                kTail);
}

// A blank alone only brings the quotes. A ">" brings the quotes too, and then "&" and ">" become
// entities in both the href and the link text.
TEST(HtmlPage, AURLThatWouldBreakOutOfItsAttributeIsQuotedAndEscaped) {
  LinkList list;
  list.AddLink("http://b/x y.htm", "A HREF");
  list.AddLink("http://a/q.cgi?a=1&b=>", "A HREF");
  EXPECT_EQ(
      HtmlPageText(list, "links.htm"),
      std::string(kHead) +
          "<li><a href=\"http://a/q.cgi?a=1&amp;b=&gt;\">http://a/q.cgi?a=1&amp;b=&gt;</a>\r\n"
          "<li><a href=\"http://b/x y.htm\">http://b/x y.htm</a>\r\n" +
          kTail);
}

// The page as a browser reads it: Python's html.parser lists every element
// and attribute; a row must give one link whose href and text are its URL.
TEST(HtmlPage, HostileRowsReadBackAsPlainLinks) {
  // Each entry would add markup, an attribute or a control character if it were written into the
  // page raw.
  const std::vector<std::string> urls = {
      "http://e/<img src=1 onerror=alert(2)>",  // from &lt;...&gt; in a page
      "http://e/a%20onmouseover=alert(1)",      // %20 is decoded by AddLink
      "http://e/\"onclick=\"x()",
      "http://e/'a'=`b`",
      "http://e/t\tab\x01c",
      "http://e/</a><script>x()</script>",
      "http://e/&quot;&amp;\"",
      "http://e/plain.htm?a=1&b=2",
  };
  LinkList list;
  for (const std::string& u : urls)
    list.AddLink(u, "A HREF");
  TempDir dir;
  WriteHtmlPage(list, dir.file("links.htm"));
  // Only an "a" tag with exactly one attribute, href, is taken as a link. Any other tag, or any
  // tag with attributes, is written out with a "BAD" prefix, so the output cannot equal the
  // expected bytes. Latin-1 keeps every byte as one character both ways.
  dir.write("read.py",
            "import html.parser, json, sys\n"
            "class P(html.parser.HTMLParser):\n"
            "    def __init__(self):\n"
            "        super().__init__(convert_charrefs=True)\n"
            "        self.out, self.text, self.bad = [], None, []\n"
            "    def handle_starttag(self, tag, attrs):\n"
            "        if tag == 'a' and [n for n, v in attrs] == ['href']:\n"
            "            self.out.append([attrs[0][1]]); self.text = ''\n"
            "        elif tag not in ('html','head','title','body','h1','h3','hr','lu','li') "
            "or attrs:\n"
            "            self.bad.append([tag, attrs])\n"
            "    def handle_endtag(self, tag):\n"
            "        if tag == 'a' and self.text is not None:\n"
            "            self.out[-1].append(self.text); self.text = None\n"
            "    def handle_data(self, data):\n"
            "        if self.text is not None: self.text += data\n"
            "p = P()\n"
            "p.feed(open(sys.argv[1], encoding='latin-1', newline='').read()); p.close()\n"
            "for href, text in p.out: sys.stdout.buffer.write((href + '\\0' + text + "
            "'\\0').encode('latin-1'))\n"
            "for b in p.bad: sys.stdout.buffer.write(('BAD ' + json.dumps(b) + '\\0').encode())\n");
  const std::string command = "python3 '" + dir.file("read.py") + "' '" + dir.file("links.htm") +
                              "' > '" + dir.file("out") + "'";
  ASSERT_EQ(std::system(command.c_str()), 0);
  std::string expected;
  // Expected pairs come from the list's stored URLs, in list order, because AddLink has changed
  // some inputs (the %20 is decoded).
  for (std::size_t i = 0; i < list.Count(); ++i) {
    const std::string url(list.Row(i).URL());
    expected += url + '\0' + url + '\0';
  }
  EXPECT_EQ(readWholeFile(dir.file("out")).value(), expected);
}

TEST(HtmlPage, AnEmptyListHasNoItems) {
  TempDir dir;
  LinkList list;
  WriteHtmlPage(list, dir.file("links.htm"));
  EXPECT_EQ(readWholeFile(dir.file("links.htm")).value(), std::string(kHead) + kTail);
}

// A hundred rows make the page far larger than the 1000-byte limit set below.
TEST(HtmlPage, FailuresLeaveTheOldFile) {
  TempDir dir;
  LinkList list;
  for (int i = 0; i < 100; ++i)
    list.AddLink("http://h/" + std::to_string(i) + ".zip", "x");
  std::string missing = dir.path() + "/missing/links.htm";
  EXPECT_EQ(thrownMessage([&] { WriteHtmlPage(list, missing); }), "Cannot create file " + missing);
  std::string path = dir.write("links.htm", "old page");
  {
    // The limit lasts only for this block, so the read that checks the old page is not limited.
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

// The section is found without regard to case. The blank-padded, lower-case " url = " line becomes
// "URL=...". The other section, the blank line, the other keys and the LF endings are kept.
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
  // A URL with a CRLF would add a line of its own to the file. It is refused with the same
  // message, and no file is created.
  EXPECT_EQ(thrownMessage([&] { WriteInternetShortcut(dir.file("b.url"), "http://h/\r\nX=1"); }),
            "Unable to write to " + dir.file("b.url"));
  EXPECT_FALSE(fileExists(dir.file("b.url")));
}

}  // namespace

// The Open command on local documents: HTML pages with and without a base
// URL, link-list files, the clear flag, failures, and real pages.
#include <gtest/gtest.h>

#include <QCursor>

#include "core/extract/HTMLImport.h"
#include "gui/window/OpenFixture.h"

using namespace sifterly;
using namespace sifterly::test;

namespace {

TEST(OpenCommand, LocalPageWithBaseUrl) {
  OpenEnv env;
  auto form = env.open();
  const std::string page =
      env.dir.write("page.htm", "<A HREF=\"x.htm\">x</A>\r\n<img src=/i/logo.GIF>");
  ModalDriver modal;
  chooseLocal(modal, page, "http://h/d/");
  form->Action("Open1")->trigger();
  EXPECT_TRUE(modal.done());
  EXPECT_EQ(allCells(form->List()),
            (std::vector<Cells>{{"http://h", "/d/", "x.htm", ".htm", "A HREF"},
                                {"http://h", "/i/", "logo.GIF", ".gif", "IMG SRC"}}));
  EXPECT_EQ(env.panel(*form, 1), "Base URL: http://h/d/");
  EXPECT_EQ(env.panel(*form, 0), "Count: 2");
  env.expectSortedByHost(*form);
  EXPECT_EQ(form->ListView()->cursor().shape(), Qt::ArrowCursor);
  // A local document is never deleted.
  EXPECT_EQ(readFile(page).substr(0, 3), "<A ");
  EXPECT_EQ(form->Opener().FDocFile, page);
  EXPECT_FALSE(form->Opener().FFromWeb);
}

TEST(OpenCommand, LocalPageWithoutBaseListsRelativeLinksWithoutHost) {
  OpenEnv env;
  auto form = env.open();
  const std::string page =
      env.dir.write("page.htm", "<a href=\"docs/a.html\"></a><a href=\"http://z/b.zip\"></a>");
  ModalDriver modal;
  chooseLocal(modal, page, "");
  form->Action("bImport")->trigger();
  ASSERT_EQ(form->List().Count(), 2u);
  EXPECT_EQ(cellsOf(form->List().Row(0)), (Cells{"", "docs/", "a.html", ".html", "A HREF"}));
  EXPECT_EQ(form->List().Row(0).Icon(), LinkRecord::kIconBroken);
  EXPECT_EQ(cellsOf(form->List().Row(1)), (Cells{"http://z", "/", "b.zip", ".zip", "A HREF"}));
  EXPECT_EQ(env.panel(*form, 1), "Base URL not defined");
}

TEST(OpenCommand, LinkListFileInAnyLetterCaseIsReadAsAList) {
  for (const char* name : {"links.sfy", "links.SFY", "LINKS.Sfy"}) {
    OpenEnv env;
    auto form = env.open();
    // HTML in a list file stays text: each line is a URL.
    const std::string file =
        env.dir.write(name, "http://b/2.zip\r\nhttp://a/1.zip\r\n<a href=\"x.htm\">\r\n");
    ModalDriver modal;
    chooseLocal(modal, file, "http://base/");
    form->Action("Open1")->trigger();
    EXPECT_EQ(allCells(form->List()),
              (std::vector<Cells>{{"", "/", "<a href=\"x.htm\">", ".htm\">", "Custom"},
                                  {"http://a", "/", "1.zip", ".zip", "Custom"},
                                  {"http://b", "/", "2.zip", ".zip", "Custom"}}))
        << name;
    EXPECT_EQ(bytesOf(form->windowTitle()), std::string("Sifterly [") + name + "]");
    EXPECT_EQ(env.panel(*form, 0), "Count: 3");
    EXPECT_EQ(env.panel(*form, 1), "Base URL: http://base/");
    env.expectSortedByHost(*form);
  }
}

TEST(OpenCommand, ClearPrevious) {
  OpenEnv env;
  auto form = env.open();
  form->List().AddLink("http://old/x.htm", "Custom");
  form->List().AddLink("http://zzz/keep.zip", "Custom");
  form->List().SortByColumn(ColDir, false);
  const std::string page =
      env.dir.write("page.htm", "<a href=\"http://old/x.htm\"></a><img src=\"new.gif\">");

  // Off: the new rows join the old ones, a URL listed already keeps its tag.
  ModalDriver modal;
  chooseLocal(modal, page, "http://new/", false);
  form->Action("Open1")->trigger();
  EXPECT_EQ(allCells(form->List()),
            (std::vector<Cells>{{"http://new", "/", "new.gif", ".gif", "IMG SRC"},
                                {"http://old", "/", "x.htm", ".htm", "Custom"},
                                {"http://zzz", "/", "keep.zip", ".zip", "Custom"}}));
  env.expectSortedByHost(*form);

  // On: only the page's rows.
  chooseLocal(modal, page, "http://new/", true);
  form->Action("Open1")->trigger();
  EXPECT_EQ(allCells(form->List()),
            (std::vector<Cells>{{"http://new", "/", "new.gif", ".gif", "IMG SRC"},
                                {"http://old", "/", "x.htm", ".htm", "A HREF"}}));
  EXPECT_EQ(env.panel(*form, 0), "Count: 2");
  EXPECT_TRUE(modal.done());
}

TEST(OpenCommand, CancelTouchesNeitherListNorStatus) {
  OpenEnv env;
  auto form = env.open();
  form->List().AddLink("http://b/1.zip", "Custom");
  form->List().SortByColumn(ColExt, false);
  form->SetStatusText(0, "Count: 1");
  form->SetStatusText(1, "before");
  ModalDriver modal;
  modal.reject();
  form->Action("Open1")->trigger();
  // No file name: Ok counts as Cancel.
  answerOpenDialog(modal, [](TOpenHTMLForm*) {});
  form->Action("Open1")->trigger();
  EXPECT_TRUE(modal.done());
  EXPECT_EQ(form->List().Count(), 1u);
  EXPECT_EQ(form->List().SortColumn(), ColExt);
  EXPECT_EQ(env.panel(*form, 1), "before");
  EXPECT_TRUE(env.prompts.asked.empty());
}

TEST(OpenCommand, ImportShowsHourglassAndParsingWhileItRuns) {
  OpenEnv env;
  auto form = env.open();
  const std::string page = env.dir.write("page.htm", "<a href=a.htm><a href=b.htm>");
  THTMLImport& importer = form->Sifterly;
  form->Opener();  // binds the handlers
  auto add = importer.OnImportURL;
  std::vector<std::string> seen;
  importer.OnImportURL = [&](THTMLImport& s, const std::string& lab, const std::string& url) {
    seen.push_back(std::to_string(form->ListView()->cursor().shape()) + " " + env.panel(*form, 0) +
                   " " + std::to_string(form->List().InBatch()));
    add(s, lab, url);
  };
  ModalDriver modal;
  chooseLocal(modal, page, "http://h/");
  form->Action("Open1")->trigger();
  const std::string during = std::to_string(Qt::WaitCursor) + " Parsing... 1";
  EXPECT_EQ(seen, (std::vector<std::string>{during, during}));
  EXPECT_EQ(form->ListView()->cursor().shape(), Qt::ArrowCursor);
  EXPECT_EQ(env.panel(*form, 0), "Count: 2");
}

TEST(OpenCommand, EmptyTagEntryFailsTheImportAndKeepsWhatWasFound) {
  OpenEnv env;
  auto form = env.open();
  form->Sifterly.Labels() = {"A HREF", "", "IMG SRC"};
  const std::string page = env.dir.write("page.htm", "<a href=b.htm><a href=a.htm><img src=c.gif>");
  env.prompts.answerMessage(MsgAnswer::Cancel);
  ModalDriver modal;
  chooseLocal(modal, page, "http://h/");
  form->Action("Open1")->trigger();
  ASSERT_EQ(env.prompts.asked.size(), 1u);
  const MessageSpec& box = env.prompts.asked[0].message;
  EXPECT_EQ(box.text, "Importing failed");
  EXPECT_EQ(box.caption, "Error");
  EXPECT_EQ(box.icon, MsgIcon::Error);
  EXPECT_EQ(box.buttons, MsgButtons::Cancel);
  // The entries before the failing one were scanned; the end handler ran.
  // Rows of one host keep the order they were found in.
  EXPECT_EQ(allURLs(form->List()), (std::vector<std::string>{"http://h/b.htm", "http://h/a.htm"}));
  EXPECT_EQ(env.panel(*form, 0), "Count: 2");
  EXPECT_EQ(env.panel(*form, 1), "Base URL: http://h/");
  EXPECT_EQ(form->ListView()->cursor().shape(), Qt::ArrowCursor);
  env.expectSortedByHost(*form);
}

TEST(OpenCommand, UnreadableFileGoesToTheGeneralErrorBoxAfterTheBatchIsClosed) {
  OpenEnv env;
  auto form = env.open();
  form->List().AddLink("http://b/1.zip", "Custom");
  for (const std::string& name : {env.dir.file("missing.htm"), env.dir.file("missing.sfy")}) {
    env.prompts.answerMessage(MsgAnswer::Ok);
    ModalDriver modal;
    chooseLocal(modal, name, "http://h/", false);
    form->Action("Open1")->trigger();
    ASSERT_EQ(env.prompts.messageTexts().back(), "Cannot open file " + name + ".") << name;
    EXPECT_EQ(env.prompts.asked.back().message.caption, "Sifterly");
    EXPECT_FALSE(form->List().InBatch());
    EXPECT_EQ(form->List().Count(), 1u);
    EXPECT_EQ(form->ListView()->model()->rowCount(), 1);
  }
  // A folder cannot be read as a document either.
  env.prompts.answerMessage(MsgAnswer::Ok);
  ModalDriver modal;
  chooseLocal(modal, env.dir.path(), "", true);
  form->Action("Open1")->trigger();
  EXPECT_EQ(env.prompts.messageTexts().back(), "Cannot open file " + env.dir.path() + ".");
  EXPECT_EQ(form->List().Count(), 0u);
  EXPECT_EQ(env.panel(*form, 0), "");
}

// A window with one of the real pages (tests/data/pages) opened into it.
std::unique_ptr<TSifterlyForm> openRealPage(OpenEnv& env, const std::string& name,
                                            const std::string& base) {
  auto form = env.open();
  ModalDriver modal;
  chooseLocal(modal, std::string(SIFTERLY_TEST_DATA) + "/pages/" + name, base);
  form->Action("Open1")->trigger();
  EXPECT_TRUE(modal.done());
  return form;
}

// The cells of the first row with url, or none.
Cells findRow(const LinkList& list, const std::string& url) {
  const LinkRecord* r = list.FindURL(url);
  return r ? cellsOf(*r) : Cells{};
}

// Pages that Debian packages ship as documentation.
TEST(OpenCommand, RealWorldPages) {
  {
    // XHTML laid out in tables: images, a search form, absolute links of
    // other schemes, a link given twice.
    OpenEnv env;
    auto form = openRealPage(env, "libxslt-API.html", "http://xmlsoft.org/XSLT/");
    const LinkList& list = form->List();
    EXPECT_EQ(env.panel(*form, 0), "Count: " + std::to_string(list.Count()));
    auto find = [&](const std::string& url) { return findRow(list, url); };
    EXPECT_EQ(find("http://xmlsoft.org/XSLT/epatents.png"),
              (Cells{"http://xmlsoft.org", "/XSLT/", "epatents.png", ".png", "IMG SRC"}));
    EXPECT_EQ(find("http://xmlsoft.org/XSLT/html/libxslt-lib.html"),
              (Cells{"http://xmlsoft.org", "/XSLT/html/", "libxslt-lib.html", ".html", "A HREF"}));
    EXPECT_EQ(find("ftp://xmlsoft.org/"), (Cells{"ftp://xmlsoft.org", "/", "", "", "A HREF"}));
    EXPECT_EQ(find("http://www.zend.com/php5/articles/php5-xmlphp.php#Heading17"),
              (Cells{"http://www.zend.com", "/php5/articles/", "php5-xmlphp.php#Heading17",
                     ".php#heading17", "A HREF"}));
    env.expectSortedByHost(*form);
  }
  {
    // Texinfo output: the same pages named by LINK and A, which keep the tag
    // of the entry that comes first in the tag list.
    OpenEnv env;
    auto form = openRealPage(env, "libffi-Closure-Example.html", "http://h/libffi/");
    EXPECT_EQ(allCells(form->List()),
              (std::vector<Cells>{
                  {"http://h", "/libffi/", "Thread-Safety.html", ".html", "A HREF"},
                  {"http://h", "/libffi/", "The-Closure-API.html", ".html", "A HREF"},
                  {"http://h", "/libffi/", "Using-libffi.html", ".html", "A HREF"},
                  {"http://h", "/libffi/", "Index.html", ".html", "A HREF"},
                  {"http://h", "/libffi/", "index.html", ".html", "LINK HREF"},
              }));
  }
  {
    // Sphinx output: style sheets, scripts and pictures one folder up, many
    // links to parts of pages, an e-mail address the list refuses. A URL
    // whose "../" collapses is listed each time it is found, since the list
    // compares what comes in with the rows' rebuilt URLs.
    OpenEnv env;
    auto form =
        openRealPage(env, "python-distutils-index.html", "https://docs.python.org/3/distutils/");
    const LinkList& list = form->List();
    EXPECT_EQ(list.Count(), 125u);
    EXPECT_EQ(env.panel(*form, 0), "Count: 125");
    auto find = [&](const std::string& url) { return findRow(list, url); };
    EXPECT_EQ(find("https://docs.python.org/3/_static/jquery.js"),
              (Cells{"https://docs.python.org", "/3/_static/", "jquery.js", ".js", "SCRIPT SRC"}));
    EXPECT_EQ(find("https://docs.python.org/3/_static/py.svg"),
              (Cells{"https://docs.python.org", "/3/_static/", "py.svg", ".svg", "IMG SRC"}));
    EXPECT_EQ(find("https://docs.python.org/3/_static/pydoctheme.css?2022.1"),
              (Cells{"https://docs.python.org", "/3/_static/", "pydoctheme.css?2022.1", ".css",
                     "LINK HREF"}));
    EXPECT_EQ(find("file:///usr/share/doc/python3.11/html/distutils/index.html"),
              (Cells{"file://", "/usr/share/doc/python3.11/html/distutils/", "index.html", ".html",
                     "LINK HREF"}));
    int logos = 0;
    for (std::size_t i = 0; i < list.Count(); ++i) {
      EXPECT_EQ(list.GetURL(i).find("mailto:"), std::string::npos);
      logos += list.GetURL(i) == "https://docs.python.org/3/_static/py.svg";
    }
    EXPECT_EQ(logos, 4);  // three pictures and a LINK
    env.expectSortedByHost(*form);
  }
  {
    // Hand-written HTML 4 without a base: relative rows, no host.
    OpenEnv env;
    auto form = openRealPage(env, "zlib_how.html", "");
    EXPECT_EQ(allCells(form->List()),
              (std::vector<Cells>{{"", "/", "zpipe.c", ".c", "A HREF"},
                                  {"", "/", "zlib_tech.html", ".html", "A HREF"}}));
  }
}

}  // namespace

// The filter bar and the commands that copy, paste, export, drag and drop
// links, with the filter on: they act on the rows shown only.
#include <gtest/gtest.h>

#include <QAction>
#include <QClipboard>
#include <QDropEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QToolButton>
#include <QUrl>

#include "WindowFixture.h"
#include "gui/widgets/TextConversion.h"
#include "gui/window/FilterBar.h"

using namespace sifterly;
using namespace sifterly::test;

namespace {

// Five hosts holding two zips, a png, an htm and an upper-case JPG, so the extension and case
// handling of the filter can be checked.
const std::vector<std::string> kRows = {"http://a/1.zip", "http://b/2.png", "http://c/3.zip",
                                        "http://d/4.htm", "http://e/5.JPG"};

// Finds the bar by its object name among the form's children.
FilterBar& barOf(TSifterlyForm& form) {
  auto* bar = form.findChild<FilterBar*>("FilterBar");
  EXPECT_TRUE(bar);
  return *bar;
}

// Walks the view's model rows and maps each through shown() to its list index, giving the filtered
// rows in display order.
std::vector<std::string> shownURLs(TSifterlyForm& form) {
  std::vector<std::string> urls;
  QAbstractItemModel* m = form.ListView()->model();
  for (int r = 0; r < m->rowCount(); ++r)
    urls.push_back(form.List().GetURL(form.ListView()->shown().ListIndex(r)));
  return urls;
}

// Reads the selection from the list rows rather than the view, so a row hidden while still
// selected would be reported here.
std::vector<std::string> selectedURLs(TSifterlyForm& form) {
  std::vector<std::string> urls;
  for (std::size_t i = 0; i < form.List().Count(); ++i)
    if (form.List().Row(i).Selected()) urls.push_back(form.List().GetURL(i));
  return urls;
}

// Setting the field's text filters just as typing does, without any key events.
void type(TSifterlyForm& form, const std::string& text) {
  barOf(form).Field()->setText(toDisplay(text));
}

}  // namespace

TEST(FilterBar, FiltersAsTheUserTypesAndHidesWithEscape) {
  WindowEnv env;
  auto form = env.open();
  addRows(*form, kRows);
  FilterBar& bar = barOf(*form);
  EXPECT_TRUE(bar.isHidden());
  EXPECT_EQ(form->Action("miFilter")->shortcut(), QKeySequence("Ctrl+F"));

  form->Action("miFilter")->trigger();
  EXPECT_FALSE(bar.isHidden());
  // Plain text matches as a substring: .zip shows the two zip rows, and the label reads shown of
  // total.
  type(*form, ".zip");
  EXPECT_EQ(shownURLs(*form), (std::vector<std::string>{"http://a/1.zip", "http://c/3.zip"}));
  EXPECT_EQ(bar.CountLabel()->text(), "2 of 5");
  // Slashes around the text make it a regular expression, matched with case, so 5.JPG is left out
  // and only the png shows.
  type(*form, "/\\.(jpe?g|png)$/");
  EXPECT_EQ(shownURLs(*form), std::vector<std::string>{"http://b/2.png"});
  // Rows added later are filtered too; the status bar counts every row.
  addRows(*form, {"http://f/6.png", "http://f/7.txt"});
  // UpdateCount refreshes the status bar after rows were added straight to the list.
  form->UpdateCount();
  EXPECT_EQ(shownURLs(*form), (std::vector<std::string>{"http://b/2.png", "http://f/6.png"}));
  EXPECT_EQ(bar.CountLabel()->text(), "2 of 7");
  EXPECT_EQ(form->StatusPanel(0)->text(), "Count: 7");

  // A faulty expression turns the field maroon, says why, and hides nothing.
  type(*form, "/(png/");
  EXPECT_EQ(bar.Field()->palette().color(QPalette::Text), QColor(128, 0, 0));
  EXPECT_FALSE(bar.Field()->toolTip().isEmpty());
  EXPECT_EQ(shownURLs(*form).size(), 7u);

  // The type buttons, alone and with words.
  type(*form, "");
  // Clearing the field brings back the normal text colour.
  EXPECT_NE(bar.Field()->palette().color(QPalette::Text), QColor(128, 0, 0));
  // Type button 1 is Images and matches extensions without regard to case, so 5.JPG is taken.
  bar.TypeButton(1)->click();  // Images
  EXPECT_EQ(bar.TypeButton(1)->text(), "Images");
  EXPECT_EQ(shownURLs(*form),
            (std::vector<std::string>{"http://b/2.png", "http://e/5.JPG", "http://f/6.png"}));
  // A leading minus excludes matches: -f/ drops the rows on host f and works together with the
  // type button.
  type(*form, "-f/");
  EXPECT_EQ(shownURLs(*form), (std::vector<std::string>{"http://b/2.png", "http://e/5.JPG"}));

  // Escape in the field hides the bar and shows every row again; the list
  // keeps its own Escape.
  WindowEnv::activate(*form);
  bar.Field()->setFocus();
  QTest::keyClick(bar.Field(), Qt::Key_Escape);
  EXPECT_TRUE(bar.isHidden());
  // The window's own Escape does not run, so it stays unminimized.
  EXPECT_FALSE(form->isMinimized());
  EXPECT_EQ(shownURLs(*form).size(), 7u);
  // Opened again, the bar applies what it held.
  form->Action("miFilter")->trigger();
  // Opening the bar again reapplies Images together with -f/, so two rows show once more.
  EXPECT_EQ(shownURLs(*form).size(), 2u);
}

TEST(FilterCommands, SelectAllDeleteAndCopyActOnShownRowsOnly) {
  WindowEnv env;
  auto form = env.open();
  addRows(*form, kRows);
  form->Action("miFilter")->trigger();
  type(*form, "zip");

  // Select all marks only the shown rows, in both the list and the view's selection model.
  form->Action("Selectall1")->trigger();
  EXPECT_EQ(selectedURLs(*form), (std::vector<std::string>{"http://a/1.zip", "http://c/3.zip"}));
  EXPECT_EQ(form->ListView()->selectionModel()->selectedRows().size(), 2);

  form->Action("miCopySelectedURLs")->trigger();
  EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), "http://a/1.zip\nhttp://c/3.zip");
  // Copy URL still copies the first selected row alone.
  form->Action("miCopyURL1")->trigger();
  EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), "http://a/1.zip");

  // A row selected before the filter hid it is not selected any more.
  type(*form, "");
  // View rows 1 and 2 are b/2.png and c/3.zip; the zip filter hides the png and drops its
  // selection, leaving only 3.zip selected.
  selectInView(*form, {1, 2});
  type(*form, "zip");
  EXPECT_EQ(selectedURLs(*form), std::vector<std::string>{"http://c/3.zip"});
  // Delete removes only that row; the filter still shows a/1.zip, and the count falls to 4.
  form->Action("miDeleteURL")->trigger();
  EXPECT_EQ(allURLs(form->List()), (std::vector<std::string>{"http://a/1.zip", "http://b/2.png",
                                                             "http://d/4.htm", "http://e/5.JPG"}));
  EXPECT_EQ(shownURLs(*form), std::vector<std::string>{"http://a/1.zip"});
  EXPECT_EQ(form->StatusPanel(0)->text(), "Count: 4");
}

TEST(FilterCommands, CopySelectedKeepsEveryByteInListOrder) {
  WindowEnv env;
  auto form = env.open();
  addRows(*form, {"http://b/caf\xe9.zip", "http://a/x.zip", "http://c/y.zip"});
  // View rows 2 and 0, picked in that order, are copied in list order, a before c; the raw
  // text/plain data is checked so that the non-UTF-8 byte in the later copy is seen unchanged.
  selectInView(*form, {2, 0});
  form->Action("miCopySelectedURLs")->trigger();
  EXPECT_EQ(QGuiApplication::clipboard()->mimeData()->data("text/plain").toStdString(),
            "http://a/x.zip\nhttp://c/y.zip");
  selectInView(*form, {1});
  form->Action("miCopySelectedURLs")->trigger();
  EXPECT_EQ(QGuiApplication::clipboard()->mimeData()->data("text/plain").toStdString(),
            "http://b/caf\xe9.zip");
}

TEST(FilterCommands, PasteURLsAddsTheWebURLsOfMixedText) {
  WindowEnv env;
  auto form = env.open();
  addRows(*form, {"http://a/known.zip"});
  QGuiApplication::clipboard()->setText(
      "Mirrors: http://a/known.zip, https://b/new%20file.zip and\n"
      "ftp://c/pub/ (see mailto:x@y) <http://d/page.htm>.");
  form->Action("miPasteURLs")->trigger();
  // Only http, https and ftp links are taken: mailto is skipped, the comma and the angle brackets
  // are stripped, %20 is decoded to a space, and known.zip is not added twice.
  EXPECT_EQ(allURLs(form->List()),
            (std::vector<std::string>{"ftp://c/pub/", "http://a/known.zip", "http://d/page.htm",
                                      "https://b/new file.zip"}));
  for (std::size_t i = 0; i < form->List().Count(); ++i)
    EXPECT_EQ(form->List().Row(i).Tag(), "Custom");
  EXPECT_EQ(form->StatusPanel(0)->text(), "Count: 4");
  EXPECT_EQ(form->Action("miPasteURLs")->shortcut(), QKeySequence("Ctrl+Shift+V"));
}

TEST(FilterCommands, ExportWritesTheTypeOfTheChosenFilter) {
  WindowEnv env;
  auto form = env.open();
  addRows(*form, kRows);
  form->Action("miFilter")->trigger();
  type(*form, "zip");

  // Nothing selected: every shown row, as the first filter (a text list).
  const std::string text = env.dir.file("links.txt");
  // answerFile scripts the reply to the next save dialog; with nothing selected, every shown row
  // is exported.
  env.prompts.answerFile(text);
  form->Action("miExportSelected")->trigger();
  ASSERT_EQ(env.prompts.asked.size(), 1u);
  const FileDialogSpec& asked = env.prompts.asked[0].file;
  EXPECT_EQ(asked.title, "Export selected");
  EXPECT_EQ(asked.filterIndex, 1);
  EXPECT_TRUE(asked.overwritePrompt);
  EXPECT_EQ(readFile(text), "http://a/1.zip\nhttp://c/3.zip\n");

  // The chosen filter decides, whatever the name; it is offered next time.
  selectInView(*form, {1});
  const std::string json = env.dir.file("chosen.txt");
  env.prompts.answerFile(json);
  // Filter 3 writes JSON even though the name ends in .txt, and only the selected row is written.
  env.prompts.answerFilter(3);
  form->Action("miExportSelected")->trigger();
  EXPECT_EQ(readFile(json),
            "[\n  {\"URL\": \"http://c/3.zip\", \"Host\": \"http://c\", \"Dir\": \"/\", "
            "\"File name\": \"3.zip\", \"Ext\": \".zip\", \"Tag\": \"Custom\"}\n]\n");
  // A cancelled dialog is still recorded, showing that filter 3 and its json extension are offered
  // the next time.
  env.prompts.answerFile(std::nullopt);
  form->Action("miExportSelected")->trigger();
  EXPECT_EQ(env.prompts.asked.back().file.filterIndex, 3);
  EXPECT_EQ(env.prompts.asked.back().file.defaultExt, "json");

  // Metalink, with the folder names of Dir from URL.
  settings().DirFromURL = true;
  const std::string meta = env.dir.file("links.meta4");
  env.prompts.answerFile(meta);
  env.prompts.answerFilter(6);
  form->Action("miExportSelected")->trigger();
  EXPECT_NE(readFile(meta).find("<file name=\"c/3.zip\">"), std::string::npos) << readFile(meta);
}

TEST(FilterCommands, RowsDragOutAsTheirURLs) {
  WindowEnv env;
  auto form = env.open();
  addRows(*form, {"http://a/x y.zip", "http://b/\xc3\xa9.zip", "http://c/z.zip"});
  QAbstractItemModel* m = form->ListView()->model();
  EXPECT_TRUE(m->flags(m->index(0, 0)) & Qt::ItemIsDragEnabled);
  // Indexes from any column give one entry per row, in row order, with duplicates merged: rows 2
  // and 0 become a then c. The uri-list percent-encodes the space and the UTF-8 bytes, while the
  // plain text keeps the space.
  std::unique_ptr<QMimeData> mime(m->mimeData({m->index(2, 3), m->index(0, 0), m->index(0, 1)}));
  ASSERT_TRUE(mime);
  EXPECT_EQ(mime->data("text/uri-list").toStdString(), "http://a/x%20y.zip\r\nhttp://c/z.zip\r\n");
  EXPECT_EQ(mime->text().toStdString(), "http://a/x y.zip\nhttp://c/z.zip");
  EXPECT_EQ(mime->urls().size(), 2);
  std::unique_ptr<QMimeData> one(m->mimeData({m->index(1, 0)}));
  EXPECT_EQ(one->data("text/uri-list").toStdString(), "http://b/%C3%A9.zip\r\n");
}

TEST(FilterCommands, ADroppedFileOpensAsOpenWould) {
  WindowEnv env;
  auto form = env.open();
  addRows(*form, {"http://kept/row.zip"});
  // The upper-case extension still opens as a list file, with CRLF line ends.
  const std::string list = env.dir.write("links.SFY", "http://l/1.zip\r\nhttp://l/2.zip\r\n");
  const std::string page =
      env.dir.write("page.htm", "<a href=\"http://p/a.zip\">a</a><img src=\"rel.png\">");
  // Sends a drag-enter and then a drop to the form, and processes pending events before the checks
  // run.
  auto drop = [&](const std::string& path) {
    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile(toDisplay(path))});
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(form.get(), &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent dropped(QPointF(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(form.get(), &dropped);
    EXPECT_TRUE(dropped.isAccepted());
    QCoreApplication::processEvents();
  };
  drop(list);
  EXPECT_EQ(allURLs(form->List()),
            (std::vector<std::string>{"http://kept/row.zip", "http://l/1.zip", "http://l/2.zip"}));
  // A dropped list sets the window title just as Open does.
  EXPECT_EQ(bytesOf(form->windowTitle()), "Sifterly [links.SFY]");
  drop(page);
  // The page adds its absolute link and also its relative image, which becomes /rel.png because no
  // base URL is set, as the status bar then reports.
  EXPECT_EQ(allURLs(form->List()),
            (std::vector<std::string>{"/rel.png", "http://kept/row.zip", "http://l/1.zip",
                                      "http://l/2.zip", "http://p/a.zip"}));
  EXPECT_EQ(form->StatusPanel(0)->text(), "Count: 5");
  EXPECT_EQ(form->StatusPanel(1)->text(), "Base URL not defined");

  // Text that is no file is not taken.
  QMimeData text;
  text.setText("http://x/");
  QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(form.get(), &enter);
  EXPECT_FALSE(enter.isAccepted());
}

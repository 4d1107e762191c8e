// The commands of the main window on the list, its file and its exports, the
// keys in the list, the sort marks and the furniture dialogs.
#include <gtest/gtest.h>

#include <QAction>
#include <QClipboard>
#include <QDesktopServices>
#include <QDialog>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QMimeData>
#include <QUrl>

#include "core/base/Exception.h"

#include "gui/dialogs/AboutBox.h"
#include "gui/dialogs/SpeedBarCustomizeDialog.h"
#include "gui/widgets/SpeedBar.h"
#include "gui/widgets/TextConversion.h"
#include "gui/window/LinkListModel.h"
#include "gui/window/WindowFixture.h"
#include "support/ModalDriver.h"

using namespace sifterly;
using namespace sifterly::test;

namespace {

// One URL per host a to e, so sorting by Host keeps the order in which they were added.
const std::vector<std::string> kFive = {"http://a/1.zip", "http://b/2.zip", "http://c/3.zip",
                                        "http://d/4.zip", "http://e/5.zip"};

// Selection as the list's own rows record it, in row order.
std::vector<std::size_t> selectedRows(LinkList& list) {
  std::vector<std::size_t> rows;
  for (std::size_t i = 0; i < list.Count(); ++i)
    if (list.Row(i).Selected()) rows.push_back(i);
  return rows;
}

// Selection as the view's selection model holds it, sorted so it compares with selectedRows.
std::vector<std::size_t> viewSelectedRows(TSifterlyForm& form) {
  std::vector<std::size_t> rows;
  for (const QModelIndex& i : form.ListView()->selectionModel()->selectedRows())
    rows.push_back(static_cast<std::size_t>(i.row()));
  std::sort(rows.begin(), rows.end());
  return rows;
}

TEST(WindowCommands, DeleteRemovesTheSelectedRowsAndRefreshesTheCount) {
  WindowEnv env;
  auto form = env.open();
  addRows(*form, kFive);
  selectInView(*form, {1, 3});
  // Selecting through the view also sets the rows' flags in the list.
  EXPECT_EQ(selectedRows(form->List()), (std::vector<std::size_t>{1, 3}));
  form->Action("miDeleteURL")->trigger();
  EXPECT_EQ(allURLs(form->List()),
            (std::vector<std::string>{"http://a/1.zip", "http://c/3.zip", "http://e/5.zip"}));
  EXPECT_EQ(form->StatusPanel(0)->text(), "Count: 3");
  // The view's model drops the deleted rows too, not only the list.
  EXPECT_EQ(form->ListView()->model()->rowCount(), 3);

  // Nothing selected: nothing goes, the count is shown all the same.
  form->SetStatusText(0, "");
  // The toolbar's Delete with no selection still refreshes the count panel.
  form->Action("bDelete")->trigger();
  EXPECT_EQ(form->List().Count(), 3u);
  EXPECT_EQ(form->StatusPanel(0)->text(), "Count: 3");
}

TEST(WindowCommands, ClearAsksFirstAndAsksNothingOfAnEmptyList) {
  WindowEnv env;
  auto form = env.open();
  // An empty list is cleared without any question.
  form->Action("Clearlist1")->trigger();
  EXPECT_TRUE(env.prompts.asked.empty());

  addRows(*form, kFive);
  env.prompts.answerMessage(MsgAnswer::No);
  form->Action("bTrash")->trigger();
  ASSERT_EQ(env.prompts.asked.size(), 1u);
  const MessageSpec& q = env.prompts.asked[0].message;
  EXPECT_EQ(q.text, "Clear list?");
  EXPECT_EQ(q.caption, "Confirm");
  EXPECT_EQ(q.buttons, MsgButtons::YesNo);
  // No keeps all five rows.
  EXPECT_EQ(form->List().Count(), 5u);

  env.prompts.answerMessage(MsgAnswer::Yes);
  form->Action("Clearlist1")->trigger();
  EXPECT_EQ(form->List().Count(), 0u);
  // After a clear the panel is empty rather than "Count: 0".
  EXPECT_EQ(form->StatusPanel(0)->text(), "");
}

TEST(WindowCommands, SelectAllSelectsEveryRowInTheListAndTheView) {
  WindowEnv env;
  auto form = env.open();
  form->Action("Selectall1")->trigger();  // empty: nothing happens
  addRows(*form, kFive);
  form->Action("Selectall1")->trigger();
  EXPECT_EQ(form->List().SelectedCount(), 5u);
  EXPECT_EQ(viewSelectedRows(*form).size(), 5u);
  // The first row becomes current after Select all.
  EXPECT_EQ(form->ListView()->currentIndex().row(), 0);
}

TEST(WindowCommands, HeaderClicksSortAndMoveTheMarkWhileDraggedWidthsStay) {
  WindowEnv env;
  auto form = env.open();
  addRows(*form, {"http://b/x/2.zip", "http://B/y/1.htm", "http://a/z/3.gif"});
  form->show();
  QHeaderView* header = form->ListView()->horizontalHeader();
  auto caption = [&](int c) {
    return form->ListView()->model()->headerData(c, Qt::Horizontal).toString().toStdString();
  };
  // The press is 8 pixels inside the section at mid-height, away from its border, where a press
  // would start a resize instead of a click.
  auto click = [&](int c) {
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(c) + 8, header->height() / 2));
  };
  EXPECT_EQ(caption(0), "Host");                            // ordered by Host, without a mark
  // The start is ordered by Host in byte order, so "B" (0x42) comes before "a" (0x61).
  EXPECT_EQ(allURLs(form->List())[0], "http://B/y/1.htm");  // byte order: "B" before "a"

  header->resizeSection(1, 333);  // the user drags Dir wider
  click(0);
  // Clicking the Host column while it is already ordered puts the "+" mark on it.
  EXPECT_EQ(caption(0), "Host+");
  click(1);
  EXPECT_EQ(caption(0), "Host");
  EXPECT_EQ(caption(1), "Dir+");
  // A second click on Dir turns the order descending. Dirs x, y and z then put "z", the row from
  // host a, first.
  click(1);
  EXPECT_EQ(caption(1), "Dir-");
  EXPECT_EQ(allURLs(form->List())[0], "http://a/z/3.gif");
  // Ext keeps the descending direction: zip, htm, gif puts the row from host b first.
  click(3);
  EXPECT_EQ(caption(1), "Dir");
  EXPECT_EQ(caption(3), "Ext-");  // the direction is kept
  EXPECT_EQ(allURLs(form->List())[0], "http://b/x/2.zip");
  // The dragged width of 333 survives the sorts, and Host keeps 180.
  EXPECT_EQ(header->sectionSize(1), 333);
  EXPECT_EQ(header->sectionSize(0), 180);
  // The last column takes the width the others leave, its default at least.
  EXPECT_GE(header->sectionSize(4), 100);
}

TEST(WindowCommands, TheSelectionFollowsItsRowsThroughASort) {
  WindowEnv env;
  auto form = env.open();
  addRows(*form, kFive);
  selectInView(*form, {0, 1, 4});  // a, b and e
  // false sorts descending: e, d, c, b, a moves the selected e, b and a to rows 0, 3 and 4. The
  // current row follows e.
  form->List().SortByColumn(ColHost, false);
  EXPECT_EQ(selectedRows(form->List()), (std::vector<std::size_t>{0, 3, 4}));
  EXPECT_EQ(viewSelectedRows(*form), (std::vector<std::size_t>{0, 3, 4}));
  EXPECT_EQ(form->List().GetURL(form->List().CurrentIndex()), "http://e/5.zip");
}

TEST(WindowCommands, GridLinesFollowTheMenuAndTheToolbarButton) {
  WindowEnv env;
  auto form = env.open();
  EXPECT_FALSE(form->ListView()->showGrid());
  form->Action("miGridLines")->trigger();
  EXPECT_TRUE(form->ListView()->showGrid());
  EXPECT_TRUE(form->Action("miGridLines")->isChecked());
  // The toolbar button and the menu item share one checked state.
  form->Action("SpeedItem1")->trigger();
  EXPECT_FALSE(form->ListView()->showGrid());
  EXPECT_FALSE(form->Action("miGridLines")->isChecked());
}

// The first Save asks for a name with no overwrite prompt and no preset name. A later Save
// rewrites the file without asking.
TEST(WindowCommands, SaveAsksForANameOnceThenReplacesTheFile) {
  WindowEnv env;
  auto form = env.open();
  addRows(*form, {"http://h/b.zip", "http://h/a.zip"});
  const std::string path = env.dir.file("links.sfy");
  env.prompts.answerFile(path);
  form->Action("miSave")->trigger();
  ASSERT_EQ(env.prompts.asked.size(), 1u);
  const FileDialogSpec& request = env.prompts.asked[0].file;
  EXPECT_EQ(request.filter, "Sifterly files (*.sfy)|*.sfy");
  EXPECT_EQ(request.defaultExt, "sfy");
  EXPECT_FALSE(request.overwritePrompt);
  EXPECT_EQ(request.fileName, "");
  // In the order shown: the same Host keeps the order of adding.
  EXPECT_EQ(readFile(path), "http://h/b.zip\r\nhttp://h/a.zip\r\n");
  // The saved name goes into the title.
  EXPECT_EQ(form->windowTitle(), "Sifterly [links.sfy]");

  addRows(*form, {"http://h/c.zip"});
  form->Action("bSave")->trigger();  // no question: the file is replaced
  EXPECT_EQ(env.prompts.asked.size(), 1u);
  // The whole list is rewritten, not only the new row.
  EXPECT_EQ(readFile(path), "http://h/b.zip\r\nhttp://h/a.zip\r\nhttp://h/c.zip\r\n");
}

TEST(WindowCommands, SaveAsOntoAnExistingFileAppendsReplacesOrCancels) {
  WindowEnv env;
  auto form = env.open();
  addRows(*form, {"http://h/new.zip"});
  // The existing file uses "\n" and has no final line break.
  const std::string path = env.dir.write("old.sfy", "http://h/old.zip\nhttp://h/x");

  env.prompts.answerFile(path);
  env.prompts.answerMessage(MsgAnswer::Yes);
  form->Action("miSaveAs")->trigger();
  EXPECT_EQ(env.prompts.asked[1].message.text, "File old.sfy already exists. Append?");
  EXPECT_EQ(env.prompts.asked[1].message.caption, "Warning");
  EXPECT_EQ(env.prompts.asked[1].message.buttons, MsgButtons::YesNoCancel);
  // Appending rewrites the old lines with "\r\n" endings, then adds the new row.
  EXPECT_EQ(readFile(path), "http://h/old.zip\r\nhttp://h/x\r\nhttp://h/new.zip\r\n");

  env.prompts.answerFile(path);
  env.prompts.answerMessage(MsgAnswer::No);
  form->Action("miSaveAs")->trigger();
  // No replaces the file with the list alone.
  EXPECT_EQ(readFile(path), "http://h/new.zip\r\n");

  // Cancel: nothing written, no current file, so Save asks for a name again.
  const std::string other = env.dir.write("other.sfy", "keep\r\n");
  env.prompts.answerFile(other);
  env.prompts.answerMessage(MsgAnswer::Cancel);
  form->Action("miSaveAs")->trigger();
  EXPECT_EQ(readFile(other), "keep\r\n");
  // Cancel clears the current file name, while the title keeps the earlier name.
  EXPECT_EQ(form->FileName(), "");
  EXPECT_EQ(form->windowTitle(), "Sifterly [old.sfy]");
  env.prompts.answerFile(std::nullopt);
  form->Action("miSave")->trigger();
  // With no current file, Save opens the save dialog again.
  EXPECT_EQ(env.prompts.asked.back().kind, ScriptedPrompts::Kind::SaveFile);
}

// A path in a missing folder cannot be created. The error box names it with a trailing ".", the
// title stays plain, and FileName still holds the path.
TEST(WindowCommands, ASaveThatFailsIsShownInTheGeneralErrorBox) {
  WindowEnv env;
  auto form = env.open();
  addRows(*form, {"http://h/a.zip"});
  const std::string path = env.dir.file("no/such/folder/links.sfy");
  env.prompts.answerFile(path);
  env.prompts.answerMessage(MsgAnswer::Ok);
  form->Action("miSaveAs")->trigger();
  EXPECT_EQ(env.prompts.messageTexts(),
            std::vector<std::string>{"Cannot create file " + path + "."});
  EXPECT_EQ(env.prompts.asked.back().message.caption, "Sifterly");
  EXPECT_EQ(form->windowTitle(), "Sifterly");
  EXPECT_EQ(form->FileName(), path);
}

TEST(WindowCommands, CopyURLPutsTheFirstSelectedRowsExactBytesOnTheClipboard) {
  WindowEnv env;
  auto form = env.open();
  addRows(*form, {"http://a/1.zip", "http://b/2.zip", "http://c/caf\xe9.zip", "http://d/4.zip",
                  "http://e/5.zip"});
  // The second selected row is ignored; only the first selected row's URL is copied.
  form->Action("miCopyURL1")->trigger();  // nothing selected: nothing happens
  selectInView(*form, {2, 4});
  form->Action("bCopyURL")->trigger();
  const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
  ASSERT_TRUE(mime);
  // text/plain holds the row's raw bytes, with the single non-ASCII byte unchanged.
  EXPECT_EQ(mime->data("text/plain").toStdString(), "http://c/caf\xe9.zip");
  selectInView(*form, {3, 4});
  form->Action("miCopyURL1")->trigger();
  EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), "http://d/4.zip");
}

// Receives the URLs the desktop is asked to open.
class UrlCatcher : public QObject {
  Q_OBJECT
 public:
  // Each URL handed to open, in the order received.
  QList<QUrl> urls;
 public slots:
  void open(const QUrl& url) { urls << url; }
};

TEST(WindowCommands, ViewInBrowserOpensTheCurrentRowsURL) {
  WindowEnv env;
  auto form = env.open();
  UrlCatcher catcher;
  // QDesktopServices calls the slot named "open" for every http URL.
  QDesktopServices::setUrlHandler("http", &catcher, "open");
  addRows(*form, {"http://h/a b.htm", "http://h/d\xe9j\xe0.htm"});
  form->Action("Viewinbrowser1")->trigger();
  // No current row, so nothing is opened.
  EXPECT_TRUE(catcher.urls.isEmpty());
  selectInView(*form, {1});
  form->Action("miViewInBrowser")->trigger();
  selectInView(*form, {0});
  form->Action("Viewinbrowser1")->trigger();
  // The handler is removed before the ASSERT, which could leave the test early.
  QDesktopServices::unsetUrlHandler("http");
  ASSERT_EQ(catcher.urls.size(), 2);
  // The non-ASCII bytes are percent-encoded one byte each, and the space becomes %20.
  EXPECT_EQ(catcher.urls[0].toEncoded().toStdString(), "http://h/d%E9j%E0.htm");
  EXPECT_EQ(catcher.urls[1].toEncoded().toStdString(), "http://h/a%20b.htm");
}

TEST(WindowCommands, CreateShortcutWritesTheCurrentRowsURL) {
  WindowEnv env;
  auto form = env.open();
  addRows(*form, {"http://h/a.zip", "http://h/b.zip"});
  // With no selected row there is no dialog at all.
  form->Action("miCreateShortcut2")->trigger();  // no row selected: no dialog
  EXPECT_TRUE(env.prompts.asked.empty());
  selectInView(*form, {1});
  const std::string path = env.dir.file("b.url");
  env.prompts.answerFile(path);
  form->Action("miCreateShortcut")->trigger();
  const FileDialogSpec& request = env.prompts.asked[0].file;
  EXPECT_EQ(request.title, "Create Internet Shortcut");
  EXPECT_EQ(request.filter, "Internet Shortcuts (*.url)|*.url");
  EXPECT_EQ(request.defaultExt, "url");
  // Overwrite prompt, existing path and hidden read-only are all requested.
  EXPECT_TRUE(request.overwritePrompt && request.pathMustExist && request.hideReadOnly);
  // An Internet shortcut with "\r\n" line endings.
  EXPECT_EQ(readFile(path), "[InternetShortcut]\r\nURL=http://h/b.zip\r\n");
}

TEST(WindowCommands, CreateHTMLFileWritesEveryRowAndOffersTheLastName) {
  WindowEnv env;
  auto form = env.open();
  addRows(*form, {"http://h/a.zip"});
  const std::string path = env.dir.file("links.htm");
  env.prompts.answerFile(path);
  // The second answer cancels the second export.
  env.prompts.answerFile(std::nullopt);
  form->Action("miCreateHTMLfile")->trigger();
  EXPECT_EQ(env.prompts.asked[0].file.filter, "HTML document|*.htm;*.html");
  EXPECT_EQ(env.prompts.asked[0].file.defaultExt, "htm");
  EXPECT_TRUE(env.prompts.asked[0].file.overwritePrompt);
  const std::string page = readFile(path);
  EXPECT_NE(page.find("<title>links.htm</title>\r\n"), std::string::npos);
  EXPECT_NE(page.find("<li><a href=http://h/a.zip>http://h/a.zip</a>\r\n"), std::string::npos);
  form->Action("miCreateHTMLfile")->trigger();
  // The second export offers the last path as its default name.
  EXPECT_EQ(env.prompts.asked[1].file.fileName, path);
}

TEST(WindowCommands, KeysInTheList) {
  WindowEnv env;
  auto form = env.open();
  addRows(*form, kFive);
  WindowEnv::activate(*form);
  selectInView(*form, {0});
  // Delete removes the selected row, leaving four.
  QTest::keyClick(form->ListView(), Qt::Key_Delete);
  EXPECT_EQ(form->List().Count(), 4u);
  // Ctrl+A selects all four remaining rows.
  QTest::keyClick(form->ListView(), Qt::Key_A, Qt::ControlModifier);
  EXPECT_EQ(form->List().SelectedCount(), 4u);
  // Enter without a favourite sends nothing and removes nothing.
  form->SetStatusText(0, "");
  QTest::keyClick(form->ListView(), Qt::Key_Return);
  EXPECT_EQ(form->List().Count(), 4u);
  EXPECT_EQ(form->StatusPanel(0)->text(), "Count: 4");
  // Escape minimizes the window rather than closing it.
  QTest::keyClick(form->ListView(), Qt::Key_Escape);
  EXPECT_TRUE(form->isMinimized());
}

TEST(WindowCommands, ThePopupEnablesTheRowCommandsOnlyForASelection) {
  WindowEnv env;
  auto form = env.open();
  const char* items[] = {"miDelete",          "miSendToHarvex2",  "miSendToDuplon2",
                         "miSendToEndpoint2", "miCreateShortcut", "miViewInBrowser",
                         "miCopyURL"};
  // With an empty list every row command in the popup is disabled.
  form->pmListViewPopup();
  for (const char* name : items)
    EXPECT_FALSE(form->Action(name)->isEnabled()) << name;
  addRows(*form, kFive);
  form->pmListViewPopup();
  // Rows without a selection still leave Delete disabled.
  EXPECT_FALSE(form->Action("miDelete")->isEnabled());
  selectInView(*form, {2});
  form->pmListViewPopup();
  // The send items are hidden until a manager is found, and a hidden action
  // reads as disabled.
  for (const char* name : items)
    EXPECT_EQ(form->Action(name)->isEnabled(), form->Action(name)->isVisible()) << name;
}

TEST(WindowCommands, AboutBoxNamesTheProgramAndItsVersion) {
  WindowEnv env;
  auto form = env.open();
  // The dialogs are created first, and ModalDriver then answers the About box.
  form->CreateDialogs();
  ModalDriver modal;
  modal.next([](QWidget* w) {
    auto* about = qobject_cast<AboutBox*>(w);
    ASSERT_TRUE(about);
    EXPECT_EQ(about->findChild<QLabel*>("name")->text(), "Sifterly");
    EXPECT_TRUE(about->findChild<QLabel*>("version")->text().startsWith("Version "));
    EXPECT_FALSE(about->findChild<QLabel*>("description")->text().isEmpty());
    about->accept();
  });
  form->Action("bAbout")->trigger();
  EXPECT_TRUE(modal.done());
}

TEST(WindowCommands, CustomizeToolbarChangesTheBarAndTheLayoutIsKept) {
  WindowEnv env;
  auto form = env.open();
  ModalDriver modal;
  modal.next([](QWidget* w) {
    auto* dialog = qobject_cast<SpeedBarCustomizeDialog*>(w);
    ASSERT_TRUE(dialog);
    // Row 0 of the section list is File; its first button is unchecked.
    dialog->sectionList()->setCurrentRow(0);                      // File
    dialog->buttonList()->item(0)->setCheckState(Qt::Unchecked);  // Open...
    // reject does not undo the change: the button stays hidden.
    dialog->reject();
  });
  form->Action("Customizetoolbar1")->trigger();
  EXPECT_FALSE(form->SpeedBar_->isShown("bImport"));
  form->close();
  // Reopening shows that the layout is kept, with 8 buttons in the order.
  form = env.open();
  form->show();
  EXPECT_FALSE(form->SpeedBar_->isShown("bImport"));
  EXPECT_EQ(form->SpeedBar_->order().size(), 8);
}

TEST(WindowCommands, ExitClosesTheWindow) {
  WindowEnv env;
  auto form = env.open();
  form->show();
  // Exit hides the window.
  form->Action("Exit1")->trigger();
  EXPECT_FALSE(form->isVisible());
}

TEST(WindowCommands, AFailingCommandShowsTheGeneralErrorBoxAndTheWindowGoesOn) {
  WindowEnv env;
  auto form = env.open();
  // One Ok is queued for each of the two error boxes.
  env.prompts.answerMessage(MsgAnswer::Ok);
  env.prompts.answerMessage(MsgAnswer::Ok);
  form->Command([] { throw Exception("Unable to write to /x/y.url"); });
  form->Command([] { throw std::runtime_error("Out of memory"); });
  // Both exception types reach the same box, each text ending with a "." that is added to it.
  EXPECT_EQ(env.prompts.messageTexts(),
            (std::vector<std::string>{"Unable to write to /x/y.url.", "Out of memory."}));
}

}  // namespace

#include "WindowCommandsTest.moc"

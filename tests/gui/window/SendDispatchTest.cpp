// The window's side of the hand-off: detection and the favourite at start-up,
// the state of the send commands, and sending selected rows.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QHelpEvent>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QToolTip>

#include "core/base/Files.h"
#include "core/handoff/DownloadManagers.h"
#include "gui/dialogs/DuplonSendForm.h"
#include "gui/dialogs/FavoriteForm.h"
#include "gui/dialogs/HarvexSendForm.h"
#include "gui/dialogs/SendFixture.h"
#include "gui/widgets/SpeedBar.h"
#include "gui/window/SendDispatch.h"
#include "gui/window/SortedListView.h"

using namespace sifterly;
using namespace sifterly::test;

namespace {

// The tooltip the list must carry when Harvex is the favourite. Its line break is "\r\n" and it is
// compared byte for byte. expectSendControlsFor swaps its single "Harvex" for "Duplon" when the
// favourite is 2.
const char kHarvexHint[] =
    "Double click for send to Harvex;\r\nUse [Shift] and/or [Ctrl] keys for multi-select";

// The tests below use the sandbox, the scripted prompts, the dialog hooks and the settings through
// this fixture. The helpers check or drive the window as a user would see it.
class SendDispatchTest : public SendTest {
 protected:
  // The send commands as a start without a usable favourite leaves them.
  static void expectInitialSendControls(TSifterlyForm& form) {
    EXPECT_FALSE(form.SpeedBar_->isShown("bSendToHarvex"));
    EXPECT_FALSE(form.SpeedBar_->isShown("bSendToDuplon"));
    EXPECT_FALSE(form.Action("miSendToHarvex")->isEnabled());
    EXPECT_FALSE(form.Action("miSendToDuplon")->isEnabled());
    EXPECT_FALSE(form.Action("miSendToHarvex2")->isVisible());
    EXPECT_FALSE(form.Action("miSendToDuplon2")->isVisible());
    EXPECT_FALSE(form.Action("miYourFavorite")->isVisible());
    // The list's tag names the manager that Enter and a double click send to. It is 0 with no
    // favourite, and 1 for Harvex or 2 for Duplon, as expectSendControlsFor checks.
    EXPECT_EQ(form.ListViewTag(), 0);
  }
  // The send commands with both managers found and favourite manager.
  static void expectSendControlsFor(TSifterlyForm& form, int manager, bool harvex, bool duplon) {
    // harvex and duplon say which managers were found. The toolbar buttons and the main menu items
    // follow them whatever the favourite is, so a favourite whose manager is missing still has its
    // buttons hidden.
    EXPECT_EQ(form.SpeedBar_->isShown("bSendToHarvex"), harvex);
    EXPECT_EQ(form.SpeedBar_->isShown("bSendToDuplon"), duplon);
    EXPECT_EQ(form.Action("miSendToHarvex")->isEnabled(), harvex);
    EXPECT_EQ(form.Action("miSendToDuplon")->isEnabled(), duplon);
    // A manager of 1 means Harvex and any other value means Duplon. Only the favourite's item
    // carries Enter as its main shortcut with Return as an extra one, and the other item has no
    // shortcut at all.
    QAction* mine = form.Action(manager == 1 ? "miSendToHarvex" : "miSendToDuplon");
    QAction* other = form.Action(manager == 1 ? "miSendToDuplon" : "miSendToHarvex");
    EXPECT_EQ(mine->shortcut(), QKeySequence(Qt::Key_Enter));
    EXPECT_TRUE(mine->shortcuts().contains(QKeySequence(Qt::Key_Return)));
    EXPECT_TRUE(other->shortcuts().isEmpty());
    // Of the popup's two send items, only the favourite's is visible.
    EXPECT_EQ(form.Action("miSendToHarvex2")->isVisible(), manager == 1);
    EXPECT_EQ(form.Action("miSendToDuplon2")->isVisible(), manager == 2);
    EXPECT_TRUE(form.Action("miYourFavorite")->isVisible());
    EXPECT_EQ(form.ListViewTag(), manager);
    std::string hint = kHarvexHint;
    // find locates the one "Harvex" in the hint and replaces its 6 characters, giving "Double
    // click for send to Duplon;..." for manager 2.
    if (manager == 2) hint.replace(hint.find("Harvex"), 6, "Duplon");
    EXPECT_EQ(bytesOf(form.ListView()->toolTip()), hint);
    // The hint shows wherever the pointer rests over the list.
    QWidget* area = form.ListView()->viewport();
    // sendEvent delivers the help event at once, so QToolTip's state can be read right after it
    // without waiting for the pointer.
    const QPoint at(5, 5);
    QHelpEvent help(QEvent::ToolTip, at, area->mapToGlobal(at));
    QApplication::sendEvent(area, &help);
    EXPECT_TRUE(QToolTip::isVisible());
    EXPECT_EQ(bytesOf(QToolTip::text()), hint);
    // Hidden again so that a later check starts with no tooltip on screen.
    QToolTip::hideText();
  }
  // The list's URLs in row order, used to see which rows a send removed.
  static std::vector<std::string> urlsOf(TSifterlyForm& form) {
    std::vector<std::string> urls;
    for (std::size_t i = 0; i < form.List().Count(); ++i)
      urls.push_back(form.List().GetURL(i));
    return urls;
  }
  // Rows for three of the test server's files, and the window shown and
  // active for clicks and keys.
  void addRowsAndShow(TSifterlyForm& form) {
    // Three files the test server serves, one of them in a subfolder, so a send has real content
    // to fetch.
    for (const char* file : {"a.bin", "b.bin", "dir/c.bin"})
      form.List().AddLink(url(file), "Custom");
    form.show();
    // The window is activated and the list focused so that QTest key clicks reach the list view.
    QApplication::setActiveWindow(&form);
    form.ListView()->setFocus();
    // An ASSERT in a void helper only leaves the helper on failure; the test itself goes on.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
  }
  // What the list view does on a double click on a row: the send of the
  // list's tag, for every selected row.
  static void doubleClickRow(TSifterlyForm& form, int row) {
    TSortedListView* v = form.ListView();
    // The signal is emitted straight away with a column-1 index, without any mouse events, so the
    // selection stays as the test set it.
    emit v->doubleClicked(v->model()->index(row, 1));
  }
  static void selectAll(TSifterlyForm& form) {
    form.List().SelectAll();
    // The pair used before each send of a selection here. The list's rows are selected first, then
    // the change is announced.
    form.List().NotifySelectionChanged();
  }
};

// Nothing is registered, so start-up asks for Harvex's program file, gets a cancel, and reports
// both managers missing in one error box.
TEST_F(SendDispatchTest, NeitherManagerFound) {
  prompts.answerFile(std::nullopt);
  prompts.answerMessage(MsgAnswer::Cancel);
  auto form = openWindow();
  // Only two prompts: there is a file search for Harvex but none for Duplon.
  ASSERT_EQ(prompts.asked.size(), 2u);
  EXPECT_EQ(prompts.asked[0].kind, ScriptedPrompts::Kind::OpenFile);
  EXPECT_EQ(prompts.asked[0].file.title, "Find Harvex application");
  const MessageSpec& box = prompts.asked[1].message;
  EXPECT_EQ(box.text,
            "Harvex not found...\r\nDuplon not found...\r\nDownload Harvex or Duplon\r\nand use "
            "this program");
  EXPECT_EQ(box.caption, "Error");
  EXPECT_EQ(box.icon, MsgIcon::Error);
  EXPECT_EQ(box.buttons, MsgButtons::Cancel);
  // -1 is the in-memory favourite when none is chosen, and nothing is written for it (see the last
  // check).
  EXPECT_EQ(settings().Favorite, -1);
  expectInitialSendControls(*form);
  EXPECT_FALSE(settingsKey()->valueExists("Favorite"));
}

// Only Duplon is registered, so a first start picks it as favourite without asking, tells the user
// once, and stores 2 at once.
TEST_F(SendDispatchTest, FirstStartWithOnlyDuplonMakesItTheFavouriteOnce) {
  ASSERT_TRUE(sandbox.registerDuplon());
  prompts.answerFile(std::nullopt);  // the search for Harvex
  prompts.answerMessage(MsgAnswer::Ok);
  auto form = openWindow();
  ASSERT_EQ(prompts.asked.size(), 2u);
  EXPECT_EQ(prompts.asked[0].file.title, "Find Harvex application");
  const MessageSpec& box = prompts.asked[1].message;
  EXPECT_EQ(box.text, "Your favorite is Duplon.\r\nHarvex is not installed...");
  EXPECT_EQ(box.caption, "Information");
  EXPECT_EQ(box.icon, MsgIcon::Information);
  EXPECT_EQ(box.buttons, MsgButtons::Ok);
  EXPECT_EQ(settingsKey()->readInteger("Favorite"), 2);
  expectSendControlsFor(*form, 2, false, true);
  // The window is destroyed before a second start; the stored key outlives it.
  form.reset();

  // A later start reads the favourite and says nothing of it; the search for
  // Harvex comes at every start.
  settings().Favorite = -1;
  prompts.asked.clear();
  prompts.answerFile(std::nullopt);
  form = openWindow();
  // One prompt only: the Harvex search, with no information box this time.
  ASSERT_EQ(prompts.asked.size(), 1u);
  EXPECT_EQ(prompts.asked[0].file.title, "Find Harvex application");
  EXPECT_EQ(settings().Favorite, 2);
  expectSendControlsFor(*form, 2, false, true);
}

// With both managers found, a first start offers the favourite dialog. Closing it without a choice
// leaves the favourite unset and the send controls off.
TEST_F(SendDispatchTest, FirstStartWithBothClosedTwiceLeavesEverySendCommandAsItWas) {
  ASSERT_TRUE(sandbox.registerHarvex());
  ASSERT_TRUE(sandbox.registerDuplon());
  // Two handlers are queued; modal.done() below confirms both were used, so the dialog comes back
  // once after the first close.
  for (int time = 0; time < 2; ++time)
    onDialog<TFavoriteForm>([](TFavoriteForm& f) {
      EXPECT_EQ(f.windowTitle(), "Your favorite");
      EXPECT_FALSE(f.bCancel->isEnabled());
      EXPECT_FALSE(f.bOk->isEnabled());
      EXPECT_FALSE(f.HarvexButton->isChecked());
      EXPECT_FALSE(f.DuplonButton->isChecked());
      // Escape belongs to the Cancel button, which is not offered.
      QTest::keyClick(&f, Qt::Key_Escape);
      EXPECT_TRUE(f.isVisible());
      f.close();
    });
  auto form = openWindow();
  EXPECT_TRUE(modal.done());
  EXPECT_EQ(settings().Favorite, -1);
  expectInitialSendControls(*form);
  EXPECT_FALSE(settingsKey()->valueExists("Favorite"));
  // Both managers are registered, so there is no file search and no message.
  EXPECT_TRUE(prompts.asked.empty());
}

// Choosing in the favourite dialog stores the choice, and the dialog can be reopened from the
// menu.
TEST_F(SendDispatchTest, FirstStartWithBothStoresTheChoice) {
  ASSERT_TRUE(sandbox.registerHarvex());
  ASSERT_TRUE(sandbox.registerDuplon());
  onDialog<TFavoriteForm>([](TFavoriteForm& f) {
    EXPECT_EQ(f.HarvexButton->text(), "Harvex");
    EXPECT_EQ(f.DuplonButton->text(), "Duplon");
    EXPECT_EQ(f.bOk->text(), "&Ok");
    EXPECT_TRUE(f.bOk->isDefault());
    EXPECT_FALSE(f.HarvexButton->icon().isNull());
    EXPECT_FALSE(f.DuplonButton->icon().isNull());
    f.DuplonButton->click();
    // Any choice enables Ok. The two buttons are exclusive, and clicking the pressed one again
    // leaves it pressed.
    EXPECT_TRUE(f.bOk->isEnabled());
    f.HarvexButton->click();
    EXPECT_FALSE(f.DuplonButton->isChecked());
    f.HarvexButton->click();  // one stays pressed
    EXPECT_TRUE(f.HarvexButton->isChecked());
    f.bOk->click();
  });
  auto form = openWindow();
  EXPECT_EQ(settings().Favorite, 1);
  EXPECT_EQ(settingsKey()->readInteger("Favorite"), 1);
  expectSendControlsFor(*form, 1, true, true);

  // Your favorite... shows the choice, offers Cancel, and Cancel keeps it.
  onDialog<TFavoriteForm>([](TFavoriteForm& f) {
    EXPECT_TRUE(f.bCancel->isEnabled());
    EXPECT_TRUE(f.HarvexButton->isChecked());
    EXPECT_TRUE(f.bOk->isEnabled());
    f.DuplonButton->click();
    f.bCancel->click();
  });
  // The trigger runs the dialog modally; the handler queued just above drives it.
  form->Action("miYourFavorite")->trigger();
  EXPECT_EQ(settings().Favorite, 1);
  onDialog<TFavoriteForm>([](TFavoriteForm& f) {
    f.DuplonButton->click();
    f.bOk->click();
  });
  form->Action("miYourFavorite")->trigger();
  // Ok from the menu stores Duplon as 2 and moves the shortcuts, the tag and the hint to it.
  EXPECT_EQ(settingsKey()->readInteger("Favorite"), 2);
  expectSendControlsFor(*form, 2, true, true);
}

// A stored favourite of 2 is used as stored even though only Harvex is registered. The start asks
// nothing, while Duplon's own buttons stay hidden.
TEST_F(SendDispatchTest, AStoredFavouriteForAManagerThatIsGoneIsKeptUntilChanged) {
  ASSERT_TRUE(sandbox.registerHarvex());
  storeFavorite(2);
  auto form = openWindow();
  EXPECT_TRUE(prompts.asked.empty());
  EXPECT_EQ(settings().Favorite, 2);
  EXPECT_EQ(form->ListViewTag(), 2);
  EXPECT_FALSE(form->Action("miSendToDuplon")->isEnabled());
  EXPECT_FALSE(form->SpeedBar_->isShown("bSendToDuplon"));
  EXPECT_TRUE(form->SpeedBar_->isShown("bSendToHarvex"));

  // A double click still opens Duplon's dialog, for every selected row.
  addRowsAndShow(*form);
  selectAll(*form);
  onDialog<TDuplonSendForm>([](TDuplonSendForm& f) {
    // All three selected rows are offered, and Cancel leaves every row in place.
    EXPECT_EQ(f.FCount, 3);
    f.bCancel->click();
  });
  doubleClickRow(*form, 1);
  EXPECT_EQ(form->List().Count(), 3u);

  // With only Harvex found, Your favorite... shows an information box instead of the dialog. It
  // switches the favourite to Harvex and stores 1.
  prompts.answerMessage(MsgAnswer::Ok);
  form->Action("miYourFavorite")->trigger();
  EXPECT_EQ(prompts.messageTexts(),
            std::vector<std::string>{"Your favorite is Harvex.\r\nDuplon is not installed..."});
  EXPECT_EQ(settingsKey()->readInteger("Favorite"), 1);
  expectSendControlsFor(*form, 1, true, false);
}

TEST_F(SendDispatchTest, EnterMenusToolbarAndPopupSendTheSelectedRows) {
  ASSERT_TRUE(sandbox.registerHarvex());
  ASSERT_TRUE(sandbox.registerDuplon());
  ASSERT_TRUE(sandbox.startHarvex());
  storeFavorite(1);
  auto form = openWindow();
  addRowsAndShow(*form);
  // A fourth row whose file the server does not have, used for the Duplon failure below.
  form->List().AddLink(url("gone.bin"), "Custom");
  const std::vector<std::string> rows = urlsOf(*form);
  ASSERT_EQ(rows.size(), 4u);

  // Enter goes to the favourite: send two, cancel the rest.
  selectAll(*form);
  // Four selected rows start at the first. Two Sends handle rows 0 and 1, then Cancel stops before
  // rows 2 and 3.
  onDialog<THarvexSendForm>([&](THarvexSendForm& f) {
    EXPECT_EQ(f.FCount, 4);
    EXPECT_EQ(textOf(f.eURL), rows[0]);
    f.bSend->click();
    f.bSend->click();
    f.bCancel->click();
  });
  // Return goes to the favourite, Harvex, through the list.
  QTest::keyClick(form->ListView(), Qt::Key_Return);
  EXPECT_TRUE(modal.done());
  EXPECT_EQ(urlsOf(*form), (std::vector<std::string>{rows[2], rows[3]}));
  EXPECT_EQ(bytesOf(form->StatusPanel(0)->text()), "Count: 2");
  // Each sent row must be fetched once into Harvex's default folder. substr drops the server
  // prefix, so url("a.bin") minus url("") leaves "a.bin", the name whose served bytes are
  // expected.
  for (int i : {0, 1}) {
    auto done = sandbox.waitForLog("harvex", "done", rows[i]);
    ASSERT_EQ(done.size(), 1u) << rows[i];
    EXPECT_EQ(readFile(done[0].file), served(rows[i].substr(url("").size())));
    EXPECT_EQ(extractFilePath(done[0].file), harvexDefault());
  }

  // The toolbar's Duplon button sends to Duplon, whatever the favourite.
  form->List().SelectAll();
  form->List().NotifySelectionChanged();
  // Two rows remain. Skip keeps rows[2] and Send hands rows[3] to Duplon and removes it.
  onDialog<TDuplonSendForm>([&](TDuplonSendForm& f) {
    EXPECT_EQ(f.FCount, 2);
    f.bSkip->click();
    f.bSend->click();
  });
  form->Action("bSendToDuplon")->trigger();
  EXPECT_EQ(urlsOf(*form), std::vector<std::string>{rows[2]});
  // Duplon took the job; the file it asks for is not on the server.
  EXPECT_EQ(sandbox.waitForLog("duplon", "failed", rows[3]).size(), 1u);

  // The popup offers the favourite's item for a selection.
  form->ListView()->clearSelection();
  // Calling the popup handler directly refreshes its items without showing the menu; with no
  // selection the favourite's item is disabled.
  form->pmListViewPopup();
  EXPECT_FALSE(form->Action("miSendToHarvex2")->isEnabled());
  form->List().SelectAll();
  form->List().NotifySelectionChanged();
  form->pmListViewPopup();
  EXPECT_TRUE(form->Action("miSendToHarvex2")->isEnabled());
  EXPECT_FALSE(form->Action("miSendToDuplon2")->isVisible());
  onDialog<THarvexSendForm>([](THarvexSendForm& f) { f.bSkip->click(); });
  form->Action("miSendToHarvex2")->trigger();
  // Skip keeps the one remaining row.
  EXPECT_EQ(form->List().Count(), 1u);
}

// Real mouse input on row 1: the first click selects only that row, so the double click sends one
// row.
TEST_F(SendDispatchTest, ADoubleClickSendsToTheFavourite) {
  ASSERT_TRUE(sandbox.registerHarvex());
  ASSERT_TRUE(sandbox.startHarvex());
  storeFavorite(1);
  auto form = openWindow();
  addRowsAndShow(*form);
  TSortedListView* v = form->ListView();
  // The centre of the cell at row 1, column 2, in viewport coordinates.
  const QRect r = v->visualRect(v->model()->index(1, 2));
  onDialog<THarvexSendForm>([&](THarvexSendForm& f) {
    EXPECT_EQ(f.FCount, 1);
    EXPECT_EQ(textOf(f.eURL), form->List().GetURL(1));
    f.bSkip->click();
  });
  // A double click comes after the click that starts it.
  QTest::mouseClick(v->viewport(), Qt::LeftButton, Qt::NoModifier, r.center());
  QTest::mouseDClick(v->viewport(), Qt::LeftButton, Qt::NoModifier, r.center());
  EXPECT_TRUE(modal.done());
  // Skip removes nothing.
  EXPECT_EQ(form->List().Count(), 3u);
}

TEST_F(SendDispatchTest, TwoRowsWithTheSameURLLoseTheFirstInDisplayOrder) {
  ASSERT_TRUE(sandbox.registerHarvex());
  ASSERT_TRUE(sandbox.startHarvex());
  storeFavorite(1);
  auto form = openWindow();
  // Listed as the URL with "/" after the host, which the duplicate check of
  // the list does not see.
  const std::string host = "http://127.0.0.1:" + std::to_string(server->port());
  // The bare host is added twice with different tags, and both rows are kept.
  form->List().AddLink(host, "A HREF");
  form->List().AddLink(host, "IMG SRC");
  ASSERT_EQ(form->List().Count(), 2u);
  ASSERT_EQ(form->List().Row(1).Tag(), "IMG SRC");
  // Only the second row, tagged IMG SRC, is selected.
  form->List().SetSelected(std::size_t{1}, true);
  form->List().NotifySelectionChanged();
  onDialog<THarvexSendForm>([](THarvexSendForm& f) { f.bSend->click(); });
  form->Action("miSendToHarvex")->trigger();
  ASSERT_EQ(form->List().Count(), 1u);
  // The row left is the selected one: sending removed the A HREF row, the first with that URL.
  EXPECT_EQ(form->List().Row(0).Tag(), "IMG SRC");
  // The log shows the URL with the "/" after the host.
  auto done = sandbox.waitForLog("harvex", "done", host + "/");
  ASSERT_EQ(done.size(), 1u);
  // The file lands in Harvex's default folder, named from hostFolder() plus ".htm".
  EXPECT_EQ(done[0].file, harvexDefault() + hostFolder() + ".htm");
}

TEST_F(SendDispatchTest, ASendWithNothingSelectedOnlyRefreshesTheCount) {
  ASSERT_TRUE(sandbox.registerHarvex());
  storeFavorite(1);
  auto form = openWindow();
  form->List().AddLink(url("a.bin"), "Custom");
  // The status is emptied so that "Count: 1" afterwards proves the command ran and refreshed it.
  form->SetStatusText(0, "");
  form->Action("miSendToHarvex")->trigger();  // a dialog would fail the test
  EXPECT_EQ(bytesOf(form->StatusPanel(0)->text()), "Count: 1");
  EXPECT_EQ(form->List().Count(), 1u);
}

}  // namespace

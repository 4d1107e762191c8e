/*
 * Checks the speed bar's model of named buttons grouped into sections: which are shown, in what
 * order, how a layout is saved and restored, and how offered and user-hidden buttons behave across
 * restarts. Each Bar fixture registers the same eleven buttons, the two send buttons hidden at
 * first, so a fresh bar shows the other nine in registration order. The customize dialog is run
 * against a live bar, and its check boxes and moves change the bar directly.
 */
#include "gui/widgets/SpeedBar.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QListWidget>
#include <memory>

#include "gui/dialogs/SpeedBarCustomizeDialog.h"

using namespace sifterly;

namespace {

// A bar with the sections and buttons of the main window's.
struct Bar {
  SpeedBar bar{"SpeedBar"};
  Bar() {
    const struct {
      const char* name;
      const char* section;
      bool shown;
    } defs[] = {{"bImport", "File", true},       {"bSave", "File", true},
                {"bSendToHarvex", "URL", false}, {"bSendToDuplon", "URL", false},
                {"bCopyURL", "URL", true},       {"bDelete", "URL", true},
                {"bTrash", "URL", true},         {"bGenerateSequence", "File", true},
                {"SpeedItem1", "Options", true}, {"bAbout", "Help", true},
                {"bExit", "File", true}};
    // The actions are parented to the bar, so Qt deletes them with it; the last argument sets
    // whether the button starts shown.
    for (const auto& d : defs)
      bar.addButton(d.name, d.section, new QAction(d.name, &bar), d.shown);
  }
};

// The nine buttons shown by default, in registration order, with both send buttons left out.
const QStringList kDefaultOrder = {"bImport",    "bSave",  "bCopyURL",
                                   "bDelete",    "bTrash", "bGenerateSequence",
                                   "SpeedItem1", "bAbout", "bExit"};

TEST(SpeedBar, ShowsTheDefaultButtonsAndPutsAShownOneAtItsPlace) {
  Bar b;
  EXPECT_EQ(b.bar.order(), kDefaultOrder);
  // Each section is listed once, in order of first use, although File comes up again for later
  // buttons.
  EXPECT_EQ(b.bar.sections(), (QStringList{"File", "URL", "Options", "Help"}));
  EXPECT_EQ(b.bar.actions().size(), kDefaultOrder.size());
  b.bar.setButtonShown("bSendToDuplon", true);
  b.bar.setButtonShown("bSendToHarvex", true);
  // A newly shown button goes to its registration position among the shown ones, not to the end:
  // both send buttons land after bSave and before bCopyURL.
  EXPECT_EQ(b.bar.order().mid(0, 5),
            (QStringList{"bImport", "bSave", "bSendToHarvex", "bSendToDuplon", "bCopyURL"}));
  b.bar.setButtonShown("bImport", false);
  EXPECT_FALSE(b.bar.isShown("bImport"));
  // Reset brings back both the default shown set and the default order, so bImport returns.
  b.bar.resetToDefault();
  EXPECT_EQ(b.bar.order(), kDefaultOrder);
}

TEST(SpeedBar, ALayoutComesBackOnlyForTheSameDensityAndAKnownVersion) {
  Bar b;
  // Names the bar does not know are dropped, so the saved layout holds two buttons.
  b.bar.setOrder({"bExit", "bImport", "bNoSuchButton"});
  const SpeedBarLayout saved = b.bar.layoutToSave(96);
  ASSERT_EQ(saved.Buttons.size(), 2u);
  EXPECT_EQ(saved.Buttons[0].Name, "bExit");
  // At density 96 the first button sits at left 4 and the next 24 further on at 28, both at top 4.
  EXPECT_EQ(saved.Buttons[0].Left, 4);
  EXPECT_EQ(saved.Buttons[1].Left, 28);
  EXPECT_EQ(saved.Buttons[1].Top, 4);

  Bar other;
  // A layout saved at 96 is refused at 120 and leaves the default order in place; one whose
  // Version is -1 is refused as well.
  EXPECT_FALSE(other.bar.restoreLayout(saved, 120));
  EXPECT_EQ(other.bar.order(), kDefaultOrder);
  SpeedBarLayout old = saved;
  old.Version = -1;
  EXPECT_FALSE(other.bar.restoreLayout(old, 96));
  EXPECT_TRUE(other.bar.restoreLayout(saved, 96));
  EXPECT_EQ(other.bar.order(), (QStringList{"bExit", "bImport"}));
}

// A first start whose favourite was never chosen keeps a layout without the
// send buttons; a later start that offers them shows them all the same,
// unless the user hid them, and Reset brings back what is offered.
TEST(SpeedBar, AnOfferedButtonLeftOutOfTheLayoutComesBackUnlessTheUserHidIt) {
  Bar first;
  // Saved by a bar that never offered the send buttons, so the layout holds neither of them.
  const SpeedBarLayout unchosen = first.bar.layoutToSave(96);
  Bar later;
  later.bar.offerButton("bSendToHarvex", true);
  later.bar.offerButton("bSendToDuplon", true);
  // Offered buttons that the layout leaves out are still shown, at their registration position.
  ASSERT_TRUE(later.bar.restoreLayout(unchosen, 96));
  EXPECT_EQ(later.bar.order().mid(0, 5),
            (QStringList{"bImport", "bSave", "bSendToHarvex", "bSendToDuplon", "bCopyURL"}));

  later.bar.setButtonShown("bSendToDuplon", false);
  const SpeedBarLayout chosen = later.bar.layoutToSave(96);
  // Only a button the user hid is recorded in Hidden, so on the next restore it stays hidden while
  // the other offered one comes back.
  EXPECT_EQ(chosen.Hidden, std::vector<std::string>{"bSendToDuplon"});
  Bar next;
  next.bar.offerButton("bSendToHarvex", true);
  next.bar.offerButton("bSendToDuplon", true);
  ASSERT_TRUE(next.bar.restoreLayout(chosen, 96));
  EXPECT_TRUE(next.bar.isShown("bSendToHarvex"));
  EXPECT_FALSE(next.bar.isShown("bSendToDuplon"));
  // Reset shows every offered button again, the one the user hid included.
  next.bar.resetToDefault();
  EXPECT_TRUE(next.bar.isShown("bSendToDuplon"));
  // Withdrawing the offer hides the button at once, and a later reset keeps it hidden.
  next.bar.offerButton("bSendToHarvex", false);
  EXPECT_FALSE(next.bar.isShown("bSendToHarvex"));
  next.bar.resetToDefault();
  EXPECT_FALSE(next.bar.isShown("bSendToHarvex"));
}

TEST(SpeedBarCustomize, ShowsHidesAndReordersBySection) {
  Bar b;
  SpeedBarCustomizeDialog dialog(b.bar);
  QListWidget* sections = dialog.sectionList();
  // Four sections with URL at row 1; its list holds its five buttons in registration order, so row
  // 0 is bSendToHarvex, hidden by default, and row 4 is bTrash.
  ASSERT_EQ(sections->count(), 4);
  sections->setCurrentRow(1);  // URL
  QListWidget* buttons = dialog.buttonList();
  ASSERT_EQ(buttons->count(), 5);
  EXPECT_EQ(buttons->item(0)->checkState(), Qt::Unchecked);  // Harvex
  EXPECT_EQ(buttons->item(2)->checkState(), Qt::Checked);    // Copy URL

  // Ticking a box shows the button on the bar at once, with no accept step.
  buttons->item(0)->setCheckState(Qt::Checked);
  EXPECT_TRUE(b.bar.isShown("bSendToHarvex"));
  buttons->item(4)->setCheckState(Qt::Unchecked);
  EXPECT_FALSE(b.bar.isShown("bTrash"));
  // The order list mirrors the bar's shown order, one row for each shown button.
  EXPECT_EQ(dialog.orderList()->count(), b.bar.order().size());

  // moveButton takes an index into the order and a step; moving row 0 up does nothing.
  dialog.moveButton(1, -1);  // bSave before bImport
  EXPECT_EQ(b.bar.order().mid(0, 2), (QStringList{"bSave", "bImport"}));
  dialog.moveButton(0, -1);  // nothing before the first
  EXPECT_EQ(b.bar.order().first(), "bSave");
  // Order items carry the button name in UserRole, and the list is refreshed after a move.
  EXPECT_EQ(dialog.orderList()->item(0)->data(Qt::UserRole).toString(), "bSave");
}

}  // namespace

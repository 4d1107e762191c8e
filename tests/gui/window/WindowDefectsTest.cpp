// The main window as a user sees it: a maximised window comes back
// maximised, the count panel shows every digit, the list fills the width.
#include <gtest/gtest.h>

#include <QHeaderView>
#include <QLabel>

#include "core/platform/Registry.h"
#include "gui/window/WindowFixture.h"

using namespace sifterly;
using namespace sifterly::test;

namespace {

// Closing while maximised stores both the show state and the normal rect the window had before
// maximising, so the next start can maximise and still restore to that rect.
TEST(WindowDefects, AWindowClosedMaximisedComesBackMaximisedOverItsNormalPlace) {
  WindowEnv env;
  {
    auto form = env.open();
    form->show();
    form->setGeometry(30, 40, 600, 300);
    form->showMaximized();
    QApplication::processEvents();
    ASSERT_TRUE(form->isMaximized());
    form->close();
  }
  Registry reg(RegistryRoot::CurrentUser);
  ASSERT_TRUE(reg.openKey("Software\\Tessaly\\Sifterly\\TSifterlyForm", false));
  EXPECT_EQ(reg.readString("ShowCmd"), "3");
  // The normal rect is stored as left, top, right, bottom. Here x 30 plus width 600 gives 630, and
  // y 40 plus height 300 gives 340.
  EXPECT_EQ(reg.readString("NormPos"), "30,40,630,340");

  auto form = env.open();
  form->show();
  QApplication::processEvents();
  EXPECT_TRUE(form->isMaximized());
  form->showNormal();
  QApplication::processEvents();
  EXPECT_EQ(form->geometry(), QRect(30, 40, 600, 300));
}

TEST(WindowDefects, TheCountPanelWidensForALongCountAndKeepsItsWidthForAShortOne) {
  WindowEnv env;
  auto form = env.open();
  form->show();
  QLabel* panel = form->StatusPanel(0);
  for (const char* text : {"Count: 1000000", "Count: 123456789012"}) {
    form->SetStatusText(0, text);
    // Each text must fit inside the panel's contents rect with at least one 'x' of room to spare.
    EXPECT_GE(panel->contentsRect().width() - panel->fontMetrics().horizontalAdvance('x'),
              panel->fontMetrics().horizontalAdvance(panel->text()))
        << text;
  }
  EXPECT_GT(panel->width(), TSifterlyForm::kCountPanelWidth);
  form->SetStatusText(0, "Count: 5");
  // A short text after a long one puts the panel back to its default width instead of leaving it
  // wide.
  EXPECT_EQ(panel->width(), TSifterlyForm::kCountPanelWidth);
}

TEST(WindowDefects, TheLastColumnTakesTheWidthTheOthersLeave) {
  WindowEnv env;
  auto form = env.open();
  form->show();
  form->resize(1400, 500);
  QApplication::processEvents();
  QHeaderView* header = form->ListView()->horizontalHeader();
  const int last = header->count() - 1;
  // The last section's right edge, in viewport coordinates, must meet the viewport's width, so no
  // empty strip is left after it.
  EXPECT_EQ(header->sectionViewportPosition(last) + header->sectionSize(last),
            form->ListView()->viewport()->width());
}

TEST(WindowDefects, TheWindowShowsTheProgramsIcon) {
  WindowEnv env;
  auto form = env.open();
  EXPECT_FALSE(form->windowIcon().isNull());
  // An icon can be non-null yet give no pixmap at a size, so a 32-pixel pixmap is checked as well.
  EXPECT_FALSE(form->windowIcon().pixmap(32).isNull());
}

}  // namespace

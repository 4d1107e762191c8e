// A send with the filter on hands over the shown rows only.
#include <gtest/gtest.h>

#include <QAction>
#include <QLineEdit>
#include <QPushButton>

#include "gui/dialogs/HarvexSendForm.h"
#include "gui/dialogs/SendFixture.h"
#include "gui/widgets/TextConversion.h"
#include "gui/window/FilterBar.h"
#include "gui/window/SortedListView.h"

using namespace sifterly;
using namespace sifterly::test;

TEST_F(SendTest, SelectAllAndSendWithTheFilterOnSendsTheShownRowsOnly) {
  ASSERT_TRUE(sandbox.registerHarvex());
  ASSERT_TRUE(sandbox.startHarvex());
  storeFavorite(1);
  auto form = openWindow();
  for (const char* file : {"a.bin", "b.bin", "dir/c.bin"})
    form->List().AddLink(url(file), "Custom");
  form->Action("miFilter")->trigger();
  form->findChild<FilterBar*>("FilterBar")->Field()->setText("/dir/");
  form->Action("Selectall1")->trigger();

  // Registered before the send at 34, because the send form is modal and the trigger only returns
  // once this handler has clicked Send.
  onDialog<THarvexSendForm>([&](THarvexSendForm& f) {
    // Only dir/c.bin is shown under the "/dir/" filter, so the form gets one URL, not all three
    // rows.
    EXPECT_EQ(f.FCount, 1);
    EXPECT_EQ(textOf(f.eURL), url("dir/c.bin"));
    f.bSend->click();
  });
  form->Action("miSendToHarvex")->trigger();
  EXPECT_TRUE(modal.done());
  // The sent row leaves the list; a.bin and b.bin stay but the filter still hides them, so the
  // view shows zero rows.
  EXPECT_EQ(form->List().Count(), 2u);
  EXPECT_EQ(form->ListView()->model()->rowCount(), 0);
  EXPECT_EQ(sandbox.waitForLog("harvex", "done", url("dir/c.bin")).size(), 1u);
}

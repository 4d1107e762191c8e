// The tag list dialog and the command that edits the importer's tag list.
#include <gtest/gtest.h>

#include <QAction>
#include <QLayout>
#include <QListWidget>
#include <QPushButton>

#include "core/base/LineList.h"
#include "core/extract/HTMLImport.h"
#include "core/extract/ModernEntries.h"
#include "gui/dialogs/LabelsForm.h"
#include "gui/widgets/TextConversion.h"
#include "gui/window/WindowFixture.h"
#include "support/ModalDriver.h"
#include "support/ThrownMessage.h"

using namespace sifterly;
using namespace sifterly::test;

namespace {

// Tests the tag list dialog opened through the main window's miLabels action. runTags triggers
// that action and uses ModalDriver to run a test action inside the modal dialog, which must close
// it with Ok, Cancel or reject; shown and select read and set the list widget. Edits reach the
// importer's Labels only on Ok, and reach the stored Labels key only when the window is destroyed.
// Added and edited text comes from scripted input box answers, queued before the dialog opens and
// used in order.
LineList shown(const TLabelsForm& form) {
  LineList rows;
  for (int i = 0; i < form.lbLabels->count(); ++i)
    rows.push_back(bytesOf(form.lbLabels->item(i)->text()));
  return rows;
}

// setCurrentRow also selects the row in this list; the assert records a fatal failure if it did
// not.
void select(TLabelsForm& form, int row) {
  form.lbLabels->setCurrentRow(row);
  ASSERT_TRUE(form.lbLabels->item(row)->isSelected());
}

// Runs the tag list command of form with action inside the dialog.
void runTags(TSifterlyForm& form, const std::function<void(TLabelsForm&)>& action) {
  ModalDriver modal;
  // The handler is queued before the trigger, because the dialog runs modally inside trigger() and
  // the driver must already be waiting for it.
  modal.next([&](QWidget* w) {
    auto* dialog = qobject_cast<TLabelsForm*>(w);
    ASSERT_TRUE(dialog);
    action(*dialog);
  });
  form.Action("miLabels")->trigger();
  // done() confirms that the queued handler ran on a dialog.
  EXPECT_TRUE(modal.done());
}

}  // namespace

TEST(LabelsForm, OpensOnTheDefaultEntriesInTheirOrder) {
  WindowEnv env;
  auto form = env.open();
  form->CreateDialogs();
  EXPECT_EQ(form->Action("miLabels")->text(), "&Tags...");
  const LineList defaults = form->Sifterly.Labels();
  // The default list has 17 entries.
  ASSERT_EQ(defaults.size(), 17u);
  runTags(*form, [&](TLabelsForm& d) {
    EXPECT_EQ(d.windowTitle(), "Tags");
    EXPECT_EQ(d.layout()->sizeConstraint(), QLayout::SetFixedSize);
    // The rows follow the order Labels holds, and no row starts selected.
    EXPECT_EQ(shown(d), defaults);
    EXPECT_TRUE(d.lbLabels->selectedItems().isEmpty());
    const std::pair<QPushButton*, const char*> buttons[] = {
        {d.bAdd, "&Add"}, {d.bEdit, "&Edit"},    {d.bRemove, "&Remove"},
        {d.bOk, "&Ok"},   {d.bCancel, "Cancel"}, {d.bDefault, "&Default"},
    };
    for (const auto& [b, caption] : buttons)
      EXPECT_EQ(b->text(), caption);
    EXPECT_TRUE(d.bOk->isDefault());
    d.bOk->click();
  });
  // Ok with no changes leaves the list equal to the defaults.
  EXPECT_EQ(form->Sifterly.Labels(), defaults);
}

TEST(LabelsForm, AddedEntriesGoToTheirSortedPlaceAndOkHandsOverTheShownOrder) {
  WindowEnv env;
  auto form = env.open();
  // Used one per input box, in order: two adds, a cancelled box, then the lower-case entry.
  env.prompts.answerInput("ZZZ SRC");
  env.prompts.answerInput("AAA SRC");
  env.prompts.answerInput(std::nullopt);  // Cancel in the input box adds nothing
  env.prompts.answerInput(
      "img \xE9"
      "crit");  // any bytes, lower case
  // Each added entry is inserted at its sorted place: AAA SRC just after A HREF, and ZZZ SRC last,
  // at row 18 of 19.
  runTags(*form, [](TLabelsForm& d) {
    d.bAdd->click();
    d.bAdd->click();
    EXPECT_EQ(bytesOf(d.lbLabels->item(0)->text()), "A HREF");
    EXPECT_EQ(bytesOf(d.lbLabels->item(1)->text()), "AAA SRC");
    EXPECT_EQ(bytesOf(d.lbLabels->item(18)->text()), "ZZZ SRC");
    d.bAdd->click();
    // The cancelled box leaves the count at 19.
    EXPECT_EQ(d.lbLabels->count(), 19);
    d.bAdd->click();
    d.bOk->click();
  });
  const LineList labels = form->Sifterly.Labels();
  ASSERT_EQ(labels.size(), 20u);
  EXPECT_EQ(labels[1], "AAA SRC");
  // Landing before ZZZ SRC shows that the sort ignores case; a plain byte comparison would put a
  // lower-case i after Z.
  EXPECT_EQ(labels[10],
            "img \xE9"
            "crit");  // after "IMG SRC"
  EXPECT_EQ(labels.back(), "ZZZ SRC");
  // Every box had the same caption and prompt, started empty and allowed 255 characters.
  for (const auto& q : env.prompts.asked) {
    EXPECT_EQ(q.kind, ScriptedPrompts::Kind::Input);
    EXPECT_EQ(q.caption, "Tag");
    EXPECT_EQ(q.prompt, "Enter tag");
    EXPECT_EQ(q.initial, "");
    EXPECT_EQ(q.maxLength, 255);
  }

  // The list reaches the store when the window goes.
  form.reset();
  // The stored text splits back into the same lines as Labels, in the same order.
  EXPECT_EQ(splitLines(env.key()->readString("Labels")), labels);
}

TEST(LabelsForm, AnEditedEntryKeepsItsRow) {
  WindowEnv env;
  auto form = env.open();
  env.prompts.answerInput("Z HREF");
  env.prompts.answerInput(std::nullopt);
  runTags(*form, [](TLabelsForm& d) {
    d.bEdit->click();  // nothing selected: nothing asked
    EXPECT_TRUE(d.Rows().Rows().size() == 17u);
    select(d, 0);
    d.bEdit->click();
    // The edited text stays in row 0 rather than moving to its sorted place, and the row stays
    // selected.
    EXPECT_EQ(bytesOf(d.lbLabels->item(0)->text()), "Z HREF");
    EXPECT_TRUE(d.lbLabels->item(0)->isSelected());
    select(d, 5);
    d.bEdit->click();  // Cancel in the input box changes nothing
    EXPECT_EQ(bytesOf(d.lbLabels->item(5)->text()), "FORM TARGET");
    d.bOk->click();
  });
  ASSERT_EQ(env.prompts.asked.size(), 2u);
  // Each edit box starts from the row's current text.
  EXPECT_EQ(env.prompts.asked[0].initial, "A HREF");
  EXPECT_EQ(env.prompts.asked[1].initial, "FORM TARGET");
  EXPECT_EQ(env.prompts.asked[1].maxLength, 255);
  EXPECT_EQ(form->Sifterly.Labels().front(), "Z HREF");
  // AREA HREF is still second, so the edit did not sort the list again.
  EXPECT_EQ(form->Sifterly.Labels()[1], "AREA HREF");
  EXPECT_EQ(form->Sifterly.Labels().size(), 17u);
}

TEST(LabelsForm, RemoveTakesTheSelectedRowOnlyAndDefaultPutsBackTheDefaults) {
  WindowEnv env;
  auto form = env.open();
  // Labels is set out of order; the dialog shows it sorted.
  form->Sifterly.Labels() = {"X Y", "A HREF", "IMG SRC"};
  runTags(*form, [](TLabelsForm& d) {
    EXPECT_EQ(shown(d), (LineList{"A HREF", "IMG SRC", "X Y"}));
    d.bRemove->click();  // nothing selected
    EXPECT_EQ(d.lbLabels->count(), 3);
    select(d, 1);
    // Removing row 1 takes IMG SRC and clears the selection, so the next Remove does nothing.
    d.bRemove->click();
    EXPECT_EQ(shown(d), (LineList{"A HREF", "X Y"}));
    EXPECT_TRUE(d.lbLabels->selectedItems().isEmpty());
    d.bRemove->click();
    EXPECT_EQ(d.lbLabels->count(), 2);
    d.bOk->click();
  });
  EXPECT_EQ(form->Sifterly.Labels(), (LineList{"A HREF", "X Y"}));

  // Default, then Cancel: the list stays as it was, and so after an Add.
  runTags(*form, [&](TLabelsForm& d) {
    d.bDefault->click();
    // Default fills the rows with DefaultLabels, but only Ok would hand them over.
    EXPECT_EQ(shown(d), form->Sifterly.DefaultLabels());
    d.bCancel->click();
  });
  EXPECT_EQ(form->Sifterly.Labels(), (LineList{"A HREF", "X Y"}));
  env.prompts.answerInput("NEW SRC");
  runTags(*form, [](TLabelsForm& d) {
    d.bAdd->click();
    d.reject();  // Escape
  });
  EXPECT_EQ(form->Sifterly.Labels(), (LineList{"A HREF", "X Y"}));

  // Default, then Ok: the 17 entries.
  runTags(*form, [](TLabelsForm& d) {
    d.bDefault->click();
    d.bOk->click();
  });
  EXPECT_EQ(form->Sifterly.Labels(), form->Sifterly.DefaultLabels());
}

TEST(LabelsForm, ModernAddsTheEntriesForTodaysPagesOnceAfterTheRows) {
  WindowEnv env;
  auto form = env.open();
  form->Sifterly.Labels() = {"X Y", "source  src srcset", "A HREF"};
  LineList expected = {"A HREF", "source  src srcset", "X Y"};
  // The expected list starts from the sorted rows, with the modern entries added by the same
  // function the dialog is checked against.
  AddModernEntries(expected);
  // The size shows that exactly one modern entry is already among the rows, so only the others are
  // added.
  ASSERT_EQ(expected.size(), 3 + ModernEntries().size() - 1);
  runTags(*form, [&](TLabelsForm& d) {
    EXPECT_EQ(d.bModern->text(), "&Modern");
    d.bModern->click();
    EXPECT_EQ(shown(d), expected);  // after the rows, in their own order
    d.bModern->click();             // each once
    EXPECT_EQ(shown(d), expected);
    d.bOk->click();
  });
  EXPECT_EQ(form->Sifterly.Labels(), expected);

  // Modern, then Cancel, changes nothing; Default still gives the 17.
  runTags(*form, [](TLabelsForm& d) {
    // Default, then Modern, then Cancel: nothing reaches Labels.
    d.bDefault->click();
    d.bModern->click();
    d.bCancel->click();
  });
  EXPECT_EQ(form->Sifterly.Labels(), expected);
  runTags(*form, [](TLabelsForm& d) {
    d.bModern->click();
    // Default after Modern replaces everything with the 17 defaults.
    d.bDefault->click();
    d.bOk->click();
  });
  EXPECT_EQ(form->Sifterly.Labels(), form->Sifterly.DefaultLabels());
}

TEST(LabelsForm, AnEmptyEntryIsTakenKeptAndFailsTheNextImport) {
  WindowEnv env;
  auto form = env.open();
  // An empty answer is accepted as an entry.
  env.prompts.answerInput("");
  runTags(*form, [](TLabelsForm& d) {
    d.bAdd->click();
    EXPECT_EQ(d.lbLabels->count(), 18);
    // The empty entry sorts first, at row 0.
    EXPECT_EQ(d.lbLabels->item(0)->text(), "");
    d.bOk->click();
  });
  ASSERT_EQ(form->Sifterly.Labels().size(), 18u);
  EXPECT_EQ(form->Sifterly.Labels().front(), "");

  // The window's importer now fails at the first tag with something in it,
  // before any entry is scanned (the empty one sorts first).
  THTMLImport& importer = form->Sifterly;
  importer.setHTMLText("<p>text</p><a href=\"x.htm\">");
  importer.setBaseURL("http://h/");
  // The window's handler is saved and put back after the import, so the count sees only this
  // test's handler.
  const auto windowHandler = importer.OnImportURL;
  int reported = 0;
  importer.OnImportURL = [&](THTMLImport&, const std::string&, const std::string&) { ++reported; };
  // Import throws an index error before any URL is reported.
  EXPECT_EQ(thrownMessage([&] { importer.Import(); }), "List index out of bounds (0)");
  EXPECT_EQ(reported, 0);
  importer.OnImportURL = windowHandler;

  form.reset();
  // The stored text begins with CR LF, the empty entry, followed by A HREF; lines are joined by CR
  // LF, 10 characters in all here.
  EXPECT_EQ(env.key()->readString("Labels").substr(0, 10), "\r\nA HREF\r\n");
}

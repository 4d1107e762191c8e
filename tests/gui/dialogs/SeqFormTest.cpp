// The sequence dialog and the command that adds its URLs to the list.
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QTimer>

#include "core/base/LineList.h"
#include "gui/dialogs/SeqForm.h"
#include "gui/widgets/SpeedBar.h"
#include "gui/widgets/SpinEdit.h"
#include "gui/widgets/TextConversion.h"
#include "gui/window/WindowFixture.h"
#include "support/ModalDriver.h"

using namespace sifterly;
using namespace sifterly::test;

namespace {

// Typing into the spin box's own line edit makes the text go through its parsing, so blanks and
// non-numbers can be tested.
void setText(SpinEdit* spin, const char* text) {
  spin->findChild<QLineEdit*>()->setText(QString::fromUtf8(text));
}

// Lines of URLsText, which ends each line with "\r\n".
LineList boxLines(const TSeqForm& form) {
  return splitLines(form.URLsText());
}

// The text box's content as shown, line breaks as "\n".
std::string boxText(const TSeqForm& form) {
  return bytesOf(form.mURLs->toPlainText());
}

// One Go scenario: the URL pattern, the marker typed into the combo box, the two checkboxes, the
// three spin texts as typed, and the box lines expected.
struct GoCase {
  const char* pattern;
  const char* marker;
  bool zeros;
  const char* digits;
  const char* start;
  const char* to;
  bool hex;
  LineList expected;
};

}  // namespace

TEST(SeqForm, StartsWithItsCaptionControlsLabelsAndDefaults) {
  WindowEnv env;
  TSeqForm form;
  EXPECT_EQ(form.windowTitle(), "Generate sequential URLs");
  // A fixed-size layout means the user cannot resize the dialog.
  EXPECT_EQ(form.layout()->sizeConstraint(), QLayout::SetFixedSize);
  EXPECT_EQ(form.eURL->text(), "http://www.example.com/file###.zip");
  EXPECT_TRUE(form.eIndicator->isEditable());
  QStringList choices;
  for (int i = 0; i < form.eIndicator->count(); ++i)
    choices << form.eIndicator->itemText(i);
  // The marker combo box offers four choices and starts on the first.
  EXPECT_EQ(choices, (QStringList{"###", "^^^", "***", "$$$"}));
  EXPECT_EQ(form.eIndicator->currentText(), "###");
  EXPECT_FALSE(form.cbZeros->isChecked());
  EXPECT_FALSE(form.cbHex->isChecked());
  EXPECT_EQ(form.eDigitsCount->Value(), 3);
  EXPECT_EQ(form.eDigitsCount->minimum(), 1);
  EXPECT_EQ(form.eDigitsCount->maximum(), 20);
  EXPECT_EQ(form.eStartAt->Value(), 1);
  EXPECT_EQ(form.eTo->Value(), 10);
  EXPECT_TRUE(form.mURLs->toPlainText().isEmpty());
  EXPECT_EQ(form.mURLs->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
  EXPECT_EQ(form.mURLs->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
  EXPECT_EQ(form.mURLs->lineWrapMode(), QPlainTextEdit::NoWrap);
  EXPECT_TRUE(form.bOk->isDefault());
  EXPECT_EQ(form.bOk->text(), "&Ok");
  EXPECT_EQ(form.bCancel->text(), "Cancel");
  EXPECT_EQ(form.bClear->text(), "Clear");
  EXPECT_EQ(form.bGO->text(), "GO!");
  EXPECT_EQ(form.cbZeros->text(), "&Zeros");
  EXPECT_EQ(form.cbHex->text(), "&Hex");
  // Each field's label, whose mnemonic leads to it.
  const std::pair<QString, QWidget*> labels[] = {
      {"&URL:", form.eURL},
      {"&Characters indicating digit position:", form.eIndicator},
      {"&Digits count:", form.eDigitsCount},
      {"&Start at", form.eStartAt},
      {"&to", form.eTo},
  };
  // Finds each label by its exact text, mnemonic included, and checks that its buddy is the field
  // it names.
  for (const auto& [text, field] : labels) {
    QLabel* found = nullptr;
    for (QLabel* l : form.findChildren<QLabel*>())
      if (l->text() == text) found = l;
    ASSERT_TRUE(found) << text.toStdString();
    EXPECT_EQ(found->buddy(), field) << text.toStdString();
  }
}

TEST(SeqForm, GoListsTheNumbersInTheFormatAndRangeAsked) {
  WindowEnv env;
  // Worked traces: with Zeros, digits 2 and Hex, 9..11 gives 09, 0A, 0B. Start 3 to 1 counts down.
  // -1 in Hex shows as eight F digits. Only the first marker is replaced, and a negative padded
  // number puts the zero before the sign. Digits 99 is held to the maximum of 20, so 5 becomes
  // nineteen zeros then 5.
  const GoCase cases[] = {
      {"file###.zip", "###", false, "3", "1", "3", false, {"file1.zip", "file2.zip", "file3.zip"}},
      {"file###.zip",
       "###",
       true,
       "3",
       "1",
       "3",
       false,
       {"file001.zip", "file002.zip", "file003.zip"}},
      {"file###.zip",
       "###",
       true,
       "2",
       "9",
       "11",
       true,
       {"file09.zip", "file0A.zip", "file0B.zip"}},
      {"file###.zip", "###", false, "3", "3", "1", false, {"file3.zip", "file2.zip", "file1.zip"}},
      {"file###.zip", "###", false, "3", "5", "5", false, {"file5.zip"}},
      // The digit count is a minimum width, and ignored without Zeros.
      {"file###.zip",
       "###",
       true,
       "1",
       "8",
       "12",
       false,
       {"file8.zip", "file9.zip", "file10.zip", "file11.zip", "file12.zip"}},
      {"file###.zip", "###", false, "9", "8", "9", false, {"file8.zip", "file9.zip"}},
      {"file###.zip", "###", true, "3", "-2", "-1", false, {"file0-2.zip", "file0-1.zip"}},
      {"f###", "###", false, "3", "-1", "-1", true, {"fFFFFFFFF"}},
      {"a###b###", "###", false, "3", "7", "7", false, {"a7b###"}},
      // A marker typed into the list, not one of its choices.
      {"http://h/x%%y", "%%", false, "3", "1", "2", false, {"http://h/x1y", "http://h/x2y"}},
      // A non-number reads as the lowest allowed value: 1 for the digit
      // count, 0 for the range; a number past the range as its end.
      {"f###", "###", true, "", "", "2", false, {"f0", "f1", "f2"}},
      {"f###", "###", false, "3", "3", "-", false, {"f3", "f2", "f1", "f0"}},
      {"f###", "###", true, "abc", "x", "+", false, {"f0"}},
      {"f###", "###", true, "99", "5", "5", false, {"f00000000000000000005"}},
      {"f###", "###", true, "0", "5", "5", false, {"f5"}},
  };
  // A new form per case, so each box starts empty.
  for (const GoCase& c : cases) {
    SCOPED_TRACE(std::string(c.pattern) + " " + c.start + ".." + c.to);
    TSeqForm form;
    form.eURL->setText(c.pattern);
    // setEditText fills the editable combo box, so markers outside its list can be used too.
    form.eIndicator->setEditText(c.marker);
    form.cbZeros->setChecked(c.zeros);
    setText(form.eDigitsCount, c.digits);
    setText(form.eStartAt, c.start);
    setText(form.eTo, c.to);
    form.cbHex->setChecked(c.hex);
    form.bGO->click();
    EXPECT_EQ(boxLines(form), c.expected);
    // No case shows a message.
    EXPECT_TRUE(env.prompts.asked.empty());
  }
}

TEST(SeqForm, GoAppendsToTheBoxAndAMissingMarkerChangesNothing) {
  WindowEnv env;
  TSeqForm form;
  // Only To changes; the default URL, marker and start of 1 apply.
  setText(form.eTo, "2");
  form.bGO->click();
  form.bGO->click();
  // Each Go appends its run, and every generated line ends with a newline.
  EXPECT_EQ(boxText(form),
            "http://www.example.com/file1.zip\nhttp://www.example.com/file2.zip\n"
            "http://www.example.com/file1.zip\nhttp://www.example.com/file2.zip\n");

  // What the user typed stays, and the run starts on a line of its own.
  form.mURLs->moveCursor(QTextCursor::End);
  form.mURLs->insertPlainText("typed");
  form.eURL->setText("x###");
  setText(form.eTo, "1");
  form.bGO->click();
  EXPECT_EQ(boxLines(form).back(), "x1");
  EXPECT_EQ(boxLines(form)[4], "typed");
  const std::string before = boxText(form);
  // Two Cancel answers, one for each error message the loop below causes.
  env.prompts.answerMessage(MsgAnswer::Cancel);
  env.prompts.answerMessage(MsgAnswer::Cancel);

  // "^^^" is absent from x###, and an empty marker is also treated as not found. Both leave the
  // box as it was.
  for (const char* marker : {"^^^", ""}) {
    form.eIndicator->setEditText(marker);
    form.bGO->click();
    EXPECT_EQ(boxText(form), before);
  }
  ASSERT_EQ(env.prompts.asked.size(), 2u);
  for (const auto& q : env.prompts.asked) {
    EXPECT_EQ(q.message.text, "Indicator characters not found in URL");
    EXPECT_EQ(q.message.caption, "Error");
    EXPECT_EQ(q.message.icon, MsgIcon::Error);
    EXPECT_EQ(q.message.buttons, MsgButtons::Cancel);
  }

  // Clear empties the whole box, typed text included.
  form.bClear->click();
  EXPECT_TRUE(form.mURLs->toPlainText().isEmpty());
}

TEST(SeqForm, ALongRunCanBeStoppedAndLeavesTheBoxAsItWas) {
  WindowEnv env;
  TSeqForm form;
  form.mURLs->setPlainText("kept");
  // A run this long is split into chunks, with events processed between them.
  setText(form.eTo, "100000");
  // The window's events run between two chunks of the run; the progress box
  // is there by then, and its Cancel stops the run.
  bool cancelled = false;
  // A zero timer fires at the first event processing, which falls between chunks while Go is still
  // running.
  QTimer::singleShot(0, [&] {
    auto* progress = form.findChild<QProgressDialog*>();
    ASSERT_TRUE(progress);
    progress->cancel();
    cancelled = true;
  });
  form.bGO->click();
  EXPECT_TRUE(cancelled);
  // A stopped run adds nothing, so the earlier content is left alone.
  EXPECT_EQ(boxText(form), "kept");

  // Without a stop the whole run is there, after the line kept.
  form.bGO->click();
  const LineList lines = boxLines(form);
  // The kept line plus 100000 generated ones.
  ASSERT_EQ(lines.size(), 100001u);
  EXPECT_EQ(lines[1], "http://www.example.com/file1.zip");
  EXPECT_EQ(lines.back(), "http://www.example.com/file100000.zip");
}

TEST(SeqForm, BytesThatAreNoUtf8GoThroughTheBoxUnchanged) {
  WindowEnv env;
  TSeqForm form;
  // The bytes typed in come back from URLsText unchanged, followed by the "\r\n" line end.
  form.eURL->setText(toDisplay("http://h/\xE9t\xC3\xA9\xA0###"));
  setText(form.eTo, "1");
  form.bGO->click();
  EXPECT_EQ(form.URLsText(),
            "http://h/\xE9t\xC3\xA9\xA0"
            "1\r\n");
  // A no-break space typed into the box stays one.
  form.mURLs->appendPlainText(QString(QChar(0xA0)));
  // A character typed into the box comes back in its two-byte UTF-8 form.
  EXPECT_EQ(splitLines(form.URLsText()).back(), "\xC2\xA0");
}

TEST(SeqForm, EachOpeningStartsWithAnEmptyBoxAndKeepsTheOtherFields) {
  WindowEnv env;
  TSeqForm form;
  ModalDriver modal;
  // The modal window must be this same form, opened by ExecuteSeqForm.
  modal.next([&](QWidget* w) {
    EXPECT_EQ(w, &form);
    form.eURL->setText("http://h/###.jpg");
    form.eIndicator->setEditText("###");
    form.cbZeros->setChecked(true);
    setText(form.eDigitsCount, "2");
    setText(form.eTo, "2");
    form.cbHex->setChecked(true);
    form.bGO->click();
    form.mURLs->appendPlainText("");  // an empty line the user left
    form.bOk->click();
  });
  std::string text = "stale";
  EXPECT_EQ(form.ExecuteSeqForm(text), QDialog::Accepted);
  // Zeros with 2 digits and Hex give 01 and 02. The empty line adds a third "\r\n", and the old
  // "stale" is replaced.
  EXPECT_EQ(text, "http://h/01.jpg\r\nhttp://h/02.jpg\r\n\r\n");

  // The second opening finds an empty box, while the settings from the first stay.
  modal.next([&](QWidget*) {
    EXPECT_TRUE(form.mURLs->toPlainText().isEmpty());
    EXPECT_EQ(form.eURL->text(), "http://h/###.jpg");
    EXPECT_TRUE(form.cbZeros->isChecked());
    EXPECT_TRUE(form.cbHex->isChecked());
    EXPECT_EQ(form.eDigitsCount->Value(), 2);
    EXPECT_EQ(form.eTo->Value(), 2);
    form.bGO->click();
    form.bCancel->click();
  });
  // Cancel returns Rejected and empties the text even though Go had filled the box.
  EXPECT_EQ(form.ExecuteSeqForm(text), QDialog::Rejected);
  EXPECT_EQ(text, "");
  // Every scheduled handler has run.
  EXPECT_TRUE(modal.done());
}

TEST(SeqForm, TheMarkerMissingLeavesTheDialogOpen) {
  WindowEnv env;
  TSeqForm form;
  env.prompts.answerMessage(MsgAnswer::Cancel);
  ModalDriver modal;
  modal.next([&](QWidget*) {
    // The defaults give 10 lines. Then "$$$" is missing from the URL, so an error shows and the
    // dialog stays open with the box unchanged.
    form.bGO->click();
    form.eIndicator->setEditText("$$$");
    form.bGO->click();
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(boxLines(form).size(), 10u);
    form.bOk->click();
  });
  std::string text;
  EXPECT_EQ(form.ExecuteSeqForm(text), QDialog::Accepted);
  EXPECT_EQ(splitLines(text).size(), 10u);
  EXPECT_EQ(env.prompts.messageTexts(),
            std::vector<std::string>{"Indicator characters not found in URL"});
}

TEST(SeqForm, TheCommandAddsTheLinesSelectedWithTheTagSeq) {
  WindowEnv env;
  auto form = env.open();
  form->CreateDialogs();
  // Two rows already listed, the first one selected before the command.
  addRows(*form, {"http://a/old.zip", "http://z/file2.zip"});
  form->List().SetSelected(std::size_t{0}, true);
  ModalDriver modal;
  modal.next([&](QWidget* w) {
    auto* seq = qobject_cast<TSeqForm*>(w);
    ASSERT_TRUE(seq);
    seq->eURL->setText("http://z/file###.zip");
    setText(seq->eTo, "3");
    seq->bGO->click();
    seq->mURLs->appendPlainText("mailto:someone@example.com\n");
    seq->bOk->click();
  });
  // The menu action opens the dialog modally, and the handler above drives it.
  form->Action("miGenerateSequence")->trigger();
  EXPECT_TRUE(modal.done());

  // The empty line is a row of its own ("/"); the mail address is refused;
  // the URL listed already is the row it was, now selected. The rows are
  // sorted by Host, equal hosts in the order they were added.
  EXPECT_EQ(allURLs(form->List()),
            (std::vector<std::string>{"/", "http://a/old.zip", "http://z/file2.zip",
                                      "http://z/file1.zip", "http://z/file3.zip"}));
  // Every row ends selected. The two rows added earlier keep their Custom tag, and the new rows
  // get Seq.
  for (std::size_t i = 0; i < form->List().Count(); ++i) {
    const LinkRecord& row = form->List().Row(i);
    EXPECT_TRUE(row.Selected()) << i;
    if (i == 1 || i == 2)
      EXPECT_EQ(row.Tag(), "Custom") << i;
    else
      EXPECT_EQ(row.Tag(), "Seq") << i;
  }
  // The view's selection agrees with the rows' own flags.
  EXPECT_EQ(form->ListView()->selectionModel()->selectedRows().size(), 5);
  EXPECT_EQ(form->StatusPanel(0)->text(), "Count: 5");
}

TEST(SeqForm, TheToolbarButtonRunsTheSameCommandAndCancelAddsNothing) {
  WindowEnv env;
  auto form = env.open();
  form->CreateDialogs();
  QAction* button = form->Action("bGenerateSequence");
  ASSERT_TRUE(button);
  EXPECT_EQ(button->text(), "Generate Sequence");
  EXPECT_EQ(button->toolTip(), "Generate Sequence...");
  // The SpeedBar shows this button.
  EXPECT_TRUE(form->SpeedBar_->isShown("bGenerateSequence"));
  EXPECT_EQ(form->Action("miGenerateSequence")->text(), "Generate sequence...");

  ModalDriver modal;
  modal.next([&](QWidget* w) {
    auto* seq = qobject_cast<TSeqForm*>(w);
    ASSERT_TRUE(seq);
    seq->bGO->click();
    seq->bCancel->click();
  });
  button->trigger();
  // Cancel adds no rows even after Go filled the box.
  EXPECT_EQ(form->List().Count(), 0u);

  modal.next([&](QWidget* w) {
    auto* seq = qobject_cast<TSeqForm*>(w);
    seq->bGO->click();
    seq->bOk->click();
  });
  button->trigger();
  EXPECT_TRUE(modal.done());
  // Ok with the default run of 10 lines adds 10 rows.
  EXPECT_EQ(form->List().Count(), 10u);
  EXPECT_EQ(form->StatusPanel(0)->text(), "Count: 10");
}

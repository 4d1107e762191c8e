/*
 * Drives the Qt prompts offscreen and checks what each dialog shows and what each call returns. A
 * ModalDriver queues callbacks that run against each modal widget as it opens; a callback inspects
 * the widget and closes it, so the blocking calls message, inputBox and saveFileName return inside
 * the test. Callbacks must be queued with next, or reject, before the call that opens the dialog,
 * in the order the dialogs will appear. Text crosses into the prompts as bytes, so the checks go
 * through toDisplay and bytesOf.
 */
#include "gui/widgets/QtPrompts.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QTest>

#include "gui/widgets/TextConversion.h"
#include "support/ModalDriver.h"
#include "support/TempDir.h"

using namespace sifterly;
using sifterly::test::ModalDriver;

namespace {

// Pipe-separated pairs of description and pattern become one Qt filter each, as the cases show. A
// description without its patterns gets them appended in parentheses, with semicolons turned to
// spaces. One that already names them is kept as it is, and an empty filter gives an empty list.
TEST(QtPrompts, FiltersTakeQtsForm) {
  struct Case {
    std::string filter;
    QStringList expected;
  } cases[] = {
      {"Sifterly files (*.sfy)|*.sfy", {"Sifterly files (*.sfy)"}},
      {"HTML document|*.htm;*.html", {"HTML document (*.htm *.html)"}},
      {"Internet Shortcuts (*.url)|*.url|All files|*",
       {"Internet Shortcuts (*.url)", "All files (*)"}},
      {"", {}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(QtPrompts::nameFilters(c.filter), c.expected) << c.filter;
}

// Snapshot of the box, taken inside the modal callback while the box still exists, and compared
// after message has returned.
struct BoxSeen {
  QString title, text;
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  QMessageBox::StandardButtons buttons;
};

// Opens a box, records what it shows, and ends it with the Escape key.
MsgAnswer escapeFrom(const MessageSpec& request, BoxSeen& seen) {
  // The callback is queued first because message blocks until the box is closed.
  ModalDriver modal;
  modal.next([&](QWidget* w) {
    auto* box = qobject_cast<QMessageBox*>(w);
    ASSERT_TRUE(box);
    seen = {box->windowTitle(), box->text(), box->icon(), box->standardButtons()};
    // Escape gives whatever answer the box maps to Escape; the cases pin it: No for Yes/No, Cancel
    // whenever Cancel is present, Ok for Ok alone.
    QTest::keyClick(box, Qt::Key_Escape);
  });
  QtPrompts prompts;
  return prompts.message(request);
}

TEST(QtPrompts, MessageBoxesShowTheirCaptionIconAndButtonsAndEscapeAnswersAsTheyShould) {
  struct Case {
    MessageSpec request;
    QMessageBox::Icon icon;
    QMessageBox::StandardButtons buttons;
    // The answer Escape must give; with no Cancel button it falls to No or Ok.
    MsgAnswer escape;
  } cases[] = {
      {{"Clear list?", "Confirm", MsgIcon::Question, MsgButtons::YesNo},
       QMessageBox::Question,
       QMessageBox::Yes | QMessageBox::No,
       MsgAnswer::No},
      {{"File x.sfy already exists. Append?", "Warning", MsgIcon::Warning, MsgButtons::YesNoCancel},
       QMessageBox::Warning,
       QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel,
       MsgAnswer::Cancel},
      {{"Importing failed", "Error", MsgIcon::Error, MsgButtons::Cancel},
       QMessageBox::Critical,
       QMessageBox::Cancel,
       MsgAnswer::Cancel},
      {{"Cannot open file /x\xe9.sfy.", "Sifterly", MsgIcon::Error, MsgButtons::Ok},
       QMessageBox::Critical,
       QMessageBox::Ok,
       MsgAnswer::Ok},
      {{"Your favorite is Duplon.", "Information", MsgIcon::Information, MsgButtons::Ok},
       QMessageBox::Information,
       QMessageBox::Ok,
       MsgAnswer::Ok},
  };
  for (const Case& c : cases) {
    BoxSeen seen;
    EXPECT_EQ(escapeFrom(c.request, seen), c.escape) << c.request.text;
    // The caption is compared as display text but the body as bytes, so the byte in the fourth
    // message that is not valid UTF-8 must come back unchanged.
    EXPECT_EQ(seen.title, toDisplay(c.request.caption));
    EXPECT_EQ(bytesOf(seen.text), c.request.text);
    EXPECT_EQ(seen.icon, c.icon) << c.request.text;
    EXPECT_EQ(seen.buttons, c.buttons) << c.request.text;
  }
}

TEST(QtPrompts, TheClickedButtonIsTheAnswer) {
  ModalDriver modal;
  modal.next([](QWidget* w) {
    auto* box = qobject_cast<QMessageBox*>(w);
    ASSERT_TRUE(box);
    // Clicks No in a box whose Escape answer would be Cancel, so a passing check shows that the
    // answer comes from the clicked button.
    box->button(QMessageBox::No)->click();
  });
  QtPrompts prompts;
  EXPECT_EQ(prompts.message({"Append?", "Warning", MsgIcon::Warning, MsgButtons::YesNoCancel}),
            MsgAnswer::No);
}

TEST(QtPrompts, InputBoxStartsSelectedLimitsTheLengthAndGivesBytes) {
  ModalDriver modal;
  modal.next([](QWidget* w) {
    auto* edit = w->findChild<QLineEdit*>("edit");
    ASSERT_TRUE(edit);
    // The default text starts selected, so the typed keys replace IMG SRC instead of adding to it.
    EXPECT_EQ(edit->selectedText(), toDisplay("IMG SRC"));
    EXPECT_EQ(edit->maxLength(), 10);
    QTest::keyClicks(edit, "A HREF ");
    edit->insert(QString::fromUtf8("\xc3\xa9 and more"));
    // maxLength counts QChars: the 7 typed characters plus the one-character é leave room for
    // three more, giving "A HREF é a", which is 11 bytes once converted back.
    EXPECT_EQ(edit->text().size(), 10);
    qobject_cast<QDialog*>(w)->accept();
  });
  // reject queues a cancel for the second dialog, so the second inputBox returns nullopt.
  modal.reject();
  QtPrompts prompts;
  EXPECT_EQ(prompts.inputBox("Tag", "Tag and attributes:", "IMG SRC", 10),
            std::optional<std::string>("A HREF \xc3\xa9 a"));
  EXPECT_EQ(prompts.inputBox("Tag", "Tag and attributes:", "", 10), std::nullopt);
}

TEST(QtPrompts, SaveDialogAddsTheDefaultExtensionAndChecksTheFolder) {
  test::TempDir dir;
  FileDialogSpec request;
  request.title = "Create Internet Shortcut";
  request.filter = "Internet Shortcuts (*.url)|*.url";
  request.defaultExt = "url";
  request.overwritePrompt = true;
  request.pathMustExist = true;
  request.initialDir = dir.path();

  ModalDriver modal;
  modal.next([&](QWidget* w) {
    auto* d = qobject_cast<QFileDialog*>(w);
    ASSERT_TRUE(d);
    EXPECT_EQ(d->windowTitle(), "Create Internet Shortcut");
    EXPECT_EQ(d->nameFilters(), QStringList{"Internet Shortcuts (*.url)"});
    EXPECT_EQ(d->defaultSuffix(), "url");
    // overwritePrompt true must leave DontConfirmOverwrite clear.
    EXPECT_FALSE(d->testOption(QFileDialog::DontConfirmOverwrite));
    // The name is chosen without an extension; defaultSuffix appends url, so the call returns
    // link.url.
    d->selectFile(QString::fromStdString(dir.file("link")));
    static_cast<QDialog*>(d)->accept();
  });
  QtPrompts prompts;
  EXPECT_EQ(prompts.saveFileName(request), dir.file("link.url"));

  // A folder that does not exist is refused with a warning, and the dialog
  // stays until the user chooses again or cancels.
  modal.next([&](QWidget* w) {
    auto* d = qobject_cast<QFileDialog*>(w);
    ASSERT_TRUE(d);
    d->selectFile(QString::fromStdString(dir.file("missing/link.url")));
    static_cast<QDialog*>(d)->accept();
  });
  // The warning opens as its own modal box over the file dialog; accepting it returns to the file
  // dialog, which the queued reject then cancels.
  modal.next([](QWidget* w) {
    EXPECT_TRUE(qobject_cast<QMessageBox*>(w));
    qobject_cast<QDialog*>(w)->accept();
  });
  modal.reject();
  EXPECT_EQ(prompts.saveFileName(request), std::nullopt);
  // done shows that all three queued steps ran, so the file dialog did not close on the refused
  // choice.
  EXPECT_TRUE(modal.done());
}

}  // namespace

#include "gui/dialogs/SeqForm.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QVBoxLayout>
#include <climits>
#include <memory>

#include "core/base/LineList.h"
#include "core/base/Prompts.h"
#include "gui/widgets/CommandGuard.h"
#include "gui/widgets/ScreenCenter.h"
#include "gui/widgets/SpinEdit.h"
#include "gui/widgets/TextConversion.h"

namespace sifterly {

namespace {

QLabel* labelFor(const QString& text, QWidget* buddy, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  label->setBuddy(buddy);
  return label;
}

QPushButton* button(const char* name, const QString& caption, QWidget* parent) {
  auto* b = new QPushButton(caption, parent);
  b->setObjectName(QString::fromLatin1(name));
  return b;
}

}  // namespace

TSeqForm::TSeqForm(QWidget* parent) : QDialog(parent) {
  setObjectName("SeqForm");
  setWindowTitle("Generate sequential URLs");

  eURL = new QLineEdit(toDisplay(kDefaultPattern), this);
  eURL->setObjectName("eURL");
  eURL->setMaxLength(INT_MAX);  // no limit of its own: a pattern is any text

  eIndicator = new QComboBox(this);
  eIndicator->setObjectName("eIndicator");
  eIndicator->setEditable(true);
  // What the user types is used as it is and never joins the choices.
  eIndicator->setInsertPolicy(QComboBox::NoInsert);
  eIndicator->addItems({"###", "^^^", "***", "$$$"});
  eIndicator->setCurrentIndex(0);
  eIndicator->setMinimumContentsLength(8);

  cbZeros = new QCheckBox("&Zeros", this);
  cbZeros->setObjectName("cbZeros");
  eDigitsCount = new SpinEdit(1, 20, 1, this);
  eDigitsCount->setObjectName("eDigitsCount");
  eDigitsCount->setValue(3);
  eStartAt = new SpinEdit(INT_MIN, INT_MAX, 0, this);
  eStartAt->setObjectName("eStartAt");
  eStartAt->setValue(1);
  eTo = new SpinEdit(INT_MIN, INT_MAX, 0, this);
  eTo->setObjectName("eTo");
  eTo->setValue(10);
  cbHex = new QCheckBox("&Hex", this);
  cbHex->setObjectName("cbHex");
  bGO = button("bGO", "GO!", this);

  mURLs = new QPlainTextEdit(this);
  mURLs->setObjectName("mURLs");
  mURLs->setLineWrapMode(QPlainTextEdit::NoWrap);
  mURLs->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  mURLs->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  mURLs->setFixedSize(560, 240);

  bOk = button("bOk", "&Ok", this);
  bOk->setDefault(true);
  bCancel = button("bCancel", "Cancel", this);
  bClear = button("bClear", "Clear", this);

  auto* fields = new QGridLayout;
  fields->addWidget(labelFor("&URL:", eURL, this), 0, 0);
  fields->addWidget(eURL, 0, 1, 1, 6);
  fields->addWidget(labelFor("&Characters indicating digit position:", eIndicator, this), 1, 0, 1,
                    3);
  fields->addWidget(eIndicator, 1, 3, 1, 2);
  fields->addWidget(cbZeros, 2, 0);
  fields->addWidget(labelFor("&Digits count:", eDigitsCount, this), 2, 1, Qt::AlignRight);
  fields->addWidget(eDigitsCount, 2, 2);
  fields->addWidget(labelFor("&Start at", eStartAt, this), 3, 0);
  fields->addWidget(eStartAt, 3, 1, 1, 2);
  fields->addWidget(labelFor("&to", eTo, this), 3, 3, Qt::AlignRight);
  fields->addWidget(eTo, 3, 4);
  fields->addWidget(cbHex, 3, 5);
  fields->addWidget(bGO, 3, 6);
  fields->setColumnStretch(5, 1);

  auto* buttons = new QHBoxLayout;
  buttons->addWidget(bClear);
  buttons->addStretch(1);
  buttons->addWidget(bOk);
  buttons->addWidget(bCancel);

  auto* outer = new QVBoxLayout(this);
  outer->addLayout(fields);
  outer->addWidget(mURLs);
  outer->addLayout(buttons);
  outer->setSizeConstraint(QLayout::SetFixedSize);

  connect(bGO, &QPushButton::clicked, this, [this] { runShowingErrors([this] { bGOClick(); }); });
  connect(bClear, &QPushButton::clicked, this, [this] { bClearClick(); });
  connect(bOk, &QPushButton::clicked, this, &QDialog::accept);
  connect(bCancel, &QPushButton::clicked, this, &QDialog::reject);

  eURL->setFocus();
}

void TSeqForm::showEvent(QShowEvent* event) {
  // Centred on the screen at every showing, like the other dialogs that
  // the program keeps between uses.
  centerOnScreen(this);
  QDialog::showEvent(event);
}

int TSeqForm::ExecuteSeqForm(std::string& Text) {
  mURLs->clear();
  const int result = exec();
  Text = result == QDialog::Accepted ? URLsText() : std::string();
  // The box is emptied at the next opening anyway; emptying it now gives
  // back the memory of a long run at once.
  mURLs->clear();
  return result;
}

SequenceSpec TSeqForm::Sequence() const {
  SequenceSpec sequence;
  sequence.Pattern = bytesOf(eURL->text());
  sequence.Marker = bytesOf(eIndicator->currentText());
  sequence.Zeros = cbZeros->isChecked();
  sequence.DigitsCount = eDigitsCount->Value();
  sequence.StartAt = eStartAt->Value();
  sequence.To = eTo->Value();
  sequence.Hex = cbHex->isChecked();
  return sequence;
}

void TSeqForm::bGOClick() {
  const SequenceSpec sequence = Sequence();
  const std::uint64_t count = SequenceLength(sequence);
  std::unique_ptr<QProgressDialog> progress;
  if (count > kChunkLines) {
    // Shown only when the run takes longer than a moment. It is modal to
    // this dialog, so nothing else is done to the box meanwhile.
    progress = std::make_unique<QProgressDialog>("Generating URLs...", "Cancel", 0, 1000, this);
    progress->setWindowTitle(windowTitle());
    // The box would be as narrow as its text, and the window manager would
    // cut the title to fit: wide enough for the whole title and the title
    // bar's buttons, whose font is often larger and bold.
    progress->setMinimumWidth(progress->fontMetrics().horizontalAdvance(windowTitle()) * 3 / 2 +
                              120);
    progress->setWindowModality(Qt::WindowModal);
    progress->setMinimumDuration(500);
    progress->setAutoReset(false);
    progress->setValue(0);
  }

  // The lines go in as whole chunks: inserting them one by one would make
  // the box take in and lay out every line on its own. A new line starts
  // after the last one when the box does not end with a line break, as an
  // added line would.
  QTextCursor cursor = mURLs->textCursor();
  cursor.movePosition(QTextCursor::End);
  const int start = cursor.position();
  bool lineOpen = !cursor.block().text().isEmpty();
  std::string chunk;
  auto flush = [&] {
    QString add = toDisplay(chunk);
    if (lineOpen) add.prepend(QLatin1Char('\n'));
    lineOpen = false;
    cursor.insertText(add);
    chunk.clear();
  };
  std::uint64_t done = 0;
  bool stopped = false;
  try {
    GenerateSequence(sequence, [&](const std::string& url) {
      chunk += url;
      chunk += '\n';
      if (++done % kChunkLines == 0) {
        flush();
        // The window repaints between chunks. The user's input waits until
        // the progress box is up; from then on the box takes every event
        // itself, its Cancel button's among them.
        if (!progress || !progress->isVisible())
          QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        if (progress) {
          progress->setValue(static_cast<int>(done * 1000 / count));
          stopped = progress->wasCanceled();
        }
      }
      return !stopped;
    });
  } catch (const ESequenceError& e) {
    showErrorBox(e.what());
    return;
  }
  if (stopped) {
    // The box goes back to what it held before.
    cursor.setPosition(start);
    cursor.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
    return;
  }
  if (!chunk.empty()) flush();
  mURLs->setTextCursor(cursor);
  mURLs->ensureCursorVisible();
}

void TSeqForm::bClearClick() {
  mURLs->clear();
}

std::string TSeqForm::URLsText() const {
  // The raw text keeps every character as typed (no-break spaces
  // included); its paragraph and line separators are the box's line breaks.
  QString raw = mURLs->document()->toRawText();
  raw.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
  raw.replace(QChar::LineSeparator, QLatin1Char('\n'));
  return joinLines(splitLines(bytesOf(raw)));
}

}  // namespace sifterly

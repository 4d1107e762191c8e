/*
 * Shared base of the send dialogs: it builds the common controls, then walks a caller's URL vector
 * one entry at a time. ShowSend points FURLList at the vector and runs exec; the first show resets
 * the walk to entry 1; each button handler sends, skips or cancels the entry at FCurrent, then
 * shows the next one or closes. Derived dialogs add rows with AddRow, then call FinishLayout, and
 * supply naming, quote, file-name and send rules through the pure virtuals. Entries to drop are
 * only cleared during the walk, so positions stay stable, and FinishList erases the cleared ones
 * just before closing.
 */
#include "gui/dialogs/SendForm.h"

#include <algorithm>

#include <QCheckBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/handoff/SendNaming.h"
#include "gui/widgets/CommandGuard.h"
#include "gui/widgets/FilenameEdit.h"
#include "gui/widgets/ScreenCenter.h"
#include "gui/widgets/TextConversion.h"

namespace sifterly {

namespace {

// Sets a flag for the lifetime of the object, on every way out.
class Busy {
 public:
  explicit Busy(bool& flag) : flag_(flag) { flag_ = true; }
  ~Busy() { flag_ = false; }
  Busy(const Busy&) = delete;
  Busy& operator=(const Busy&) = delete;

 private:
  // A reference, so a Busy must not outlive the flag it sets.
  bool& flag_;
};

}  // namespace

TSendForm::TSendForm(const QString& caption, const char* fileLabel, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint) {
  setWindowTitle(caption);
  setModal(true);

  Label1 = new QLabel("&URL:", this);
  Label1->setObjectName("Label1");
  eURL = new QLineEdit(this);
  eURL->setObjectName("eURL");
  eURL->setMinimumWidth(400);
  Label1->setBuddy(eURL);

  FileLabel = new QLabel("&Local file name:", this);
  // The object name comes from the caller, while the label's text is the same in both dialogs.
  FileLabel->setObjectName(fileLabel);
  eFilename = new TFilenameEdit(this);
  eFilename->setObjectName("eFilename");
  FileLabel->setBuddy(eFilename->edit());
  // The browse dialog of both send dialogs.
  eFilename->dialogSpec.title = "Files list";
  eFilename->dialogSpec.filter = "All files (*.*)|*.*";
  eFilename->dialogSpec.overwritePrompt = true;
  eFilename->dialogSpec.hideReadOnly = true;

  DeleteAfterSend = new QCheckBox("&Delete after send", this);
  DeleteAfterSend->setObjectName("DeleteAfterSend");
  DeleteAfterSend->setChecked(true);

  // Every button's click runs its handler through runShowingErrors.
  auto makeButton = [this](const char* name, const char* text, void (TSendForm::*handler)()) {
    auto* b = new QPushButton(text, this);
    b->setObjectName(name);
    connect(b, &QPushButton::clicked, this,
            [this, handler] { runShowingErrors([&] { (this->*handler)(); }); });
    return b;
  };
  bSend = makeButton("bSend", "&Send", &TSendForm::bSendClick);
  bSend->setDefault(true);
  bSendAll = makeButton("bSendAll", "Send &all", &TSendForm::bSendAllClick);
  bSkip = makeButton("bSkip", "S&kip", &TSendForm::bSkipClick);
  bCancel = makeButton("bCancel", "Cancel", &TSendForm::bCancelClick);

  // Created without a parent so AddRow can fill it before FinishLayout puts it into the dialog's
  // outer layout.
  grid_ = new QGridLayout;
  grid_->setColumnStretch(1, 1);
  AddRow(Label1, eURL);
  AddRow(FileLabel, eFilename);

  connect(eURL, &QLineEdit::textChanged, this, [this] { Check(); });
  // The field is refitted first, so Check runs on the new width and text.
  connect(eFilename, &TFilenameEdit::textChanged, this, [this] {
    FitFileName();
    Check();
  });
}

// rows_ places each new row below the last; the edit is remembered for FinishLayout's tab order.
void TSendForm::AddRow(QLabel* label, QWidget* edit) {
  grid_->addWidget(label, rows_, 0);
  grid_->addWidget(edit, rows_, 1);
  ++rows_;
  tabOrder_.push_back(edit);
}

// Call once, after the last AddRow.
void TSendForm::FinishLayout() {
  auto* outer = new QVBoxLayout(this);
  outer->addLayout(grid_);
  outer->addSpacing(4);
  auto* bottom = new QHBoxLayout;
  bottom->addWidget(DeleteAfterSend);
  bottom->addStretch(1);
  for (QPushButton* b : {bSend, bSendAll, bSkip, bCancel})
    bottom->addWidget(b);
  outer->addLayout(bottom);
  // The dialog follows its size hint, so when FitFileName raises the edit's minimum width, the
  // dialog grows with it.
  outer->setSizeConstraint(QLayout::SetFixedSize);

  std::vector<QWidget*> order;
  for (QWidget* w : tabOrder_) {
    // A file name row contributes its line edit and then its browse button, so Tab stops at both.
    if (auto* f = qobject_cast<TFilenameEdit*>(w)) {
      order.push_back(f->edit());
      order.push_back(f->button());
    } else {
      order.push_back(w);
    }
  }
  for (QWidget* w : {static_cast<QWidget*>(DeleteAfterSend), static_cast<QWidget*>(bSend),
                     static_cast<QWidget*>(bSendAll), static_cast<QWidget*>(bSkip),
                     static_cast<QWidget*>(bCancel)})
    order.push_back(w);
  // The order is chained in pairs: for A, B, C this sets A before B, then B before C.
  for (std::size_t i = 1; i < order.size(); ++i)
    setTabOrder(order[i - 1], order[i]);
}

// An empty list returns at once and leaves FURLList as it was.
int TSendForm::ShowSend(std::vector<std::string>& urls) {
  if (urls.empty()) return QDialog::Rejected;
  FURLList = &urls;
  // The size is settled first so the dialog is centred at its final size.
  adjustSize();
  centerOnScreen(this);
  const int result = exec();
  // Cleared so that a handler running after the close sees null and returns.
  FURLList = nullptr;
  return result;
}

void TSendForm::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Only Qt's own show from exec starts the walk; a window-system show, such as restoring a
  // minimized window, keeps the current position.
  if (!event->spontaneous()) runShowingErrors([this] { FormShow(); });
}

void TSendForm::FormShow() {
  if (!FURLList || FURLList->empty()) return;
  FSendingAll = false;
  // Fixed for the whole walk; entries are cleared, not removed, until FinishList.
  FCount = static_cast<int>(FURLList->size());
  FCurrent = 1;
  // A walk that ended with Send on its last URL left the buttons disabled.
  SetButtons(true);
  ShowURL((*FURLList)[0]);
}

void TSendForm::ShowURL(const std::string& URL) {
  eURL->setText(toDisplay(URL));
  eFilename->setText(toDisplay(ProposedName(URL)));
  // The texts may be the ones shown already, which changes nothing and so
  // checks nothing.
  Check();
  eURL->setFocus();
}

void TSendForm::FitFileName() {
  QLineEdit* edit = eFilename->edit();
  // Before the dialog has a screen of its own, the primary screen is used; with no screen at all,
  // the width is not capped.
  QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
  // Room for the text, the edit's own margins and its frame.
  const int needed = edit->fontMetrics().horizontalAdvance(edit->text()) + 16;
  // For example, text 300 pixels wide needs 316; a screen with 1920 pixels available leaves room
  // for 1536, so the minimum is 316.
  const int room = screen ? screen->availableGeometry().width() * 4 / 5 : needed;
  edit->setMinimumWidth(std::min(needed, room));
}

void TSendForm::SetButtons(bool Enabled) {
  for (QPushButton* b : {bSend, bSendAll, bSkip, bCancel})
    b->setEnabled(Enabled);
}

void TSendForm::Check() {
  if (StripsQuotes()) {
    QString name = eFilename->text();
    // Removing the quotes fires textChanged, which calls Check again, so the rest runs on the
    // cleaned name.
    if (name.contains('"')) {
      // Changing the text checks again.
      eFilename->setText(name.remove('"'));
      return;
    }
  }
  const bool valid = IsSendableURL(bytesOf(eURL->text()));
  QPalette palette = eURL->palette();
  palette.setColor(QPalette::Text, valid ? QColor(Qt::black) : InvalidColor());
  eURL->setPalette(palette);
  // During Send all the URL is still coloured, but the buttons stay disabled.
  if (FSendingAll) return;
  const bool allowed = valid && FileNameAllowsSend(bytesOf(eFilename->text()));
  bSend->setEnabled(allowed);
  bSendAll->setEnabled(allowed);
}

void TSendForm::EmptyEntry(int position) {
  // Positions are 1-based; a position outside 1..size, such as 0, changes nothing.
  if (FURLList && position >= 1 && position <= static_cast<int>(FURLList->size()))
    (*FURLList)[static_cast<std::size_t>(position - 1)].clear();
}

void TSendForm::SendCurrent() {
  const bool sent = SendShown();
  // An entry is kept only when its send succeeded with Delete after send checked.
  if (!sent || !DeleteAfterSend->isChecked()) EmptyEntry(FCurrent);
}

void TSendForm::FinishList(int result) {
  if (FURLList)
    for (std::size_t i = FURLList->size(); i-- > 0;)
      if ((*FURLList)[i].empty()) FURLList->erase(FURLList->begin() + static_cast<long>(i));
  QDialog::done(result);
}

void TSendForm::bSendClick() {
  if (!FURLList) return;
  // Disabled, and busy_ set, so no second click or close can interrupt the send.
  SetButtons(false);
  {
    Busy busy(busy_);
    SendCurrent();
  }
  // The last entry closes the dialog and leaves the buttons disabled; FormShow enables them at the
  // next showing.
  if (FCurrent >= FCount) {
    FinishList(QDialog::Accepted);
    return;
  }
  ++FCurrent;
  ShowURL((*FURLList)[static_cast<std::size_t>(FCurrent - 1)]);
  // Send and Send all are left to Check, which enables them only for a sendable URL and file name.
  bSkip->setEnabled(true);
  bCancel->setEnabled(true);
  Check();
}

void TSendForm::bSkipClick() {
  if (!FURLList) return;
  EmptyEntry(FCurrent);
  if (FCurrent >= FCount) {
    FinishList(QDialog::Accepted);
    return;
  }
  ++FCurrent;
  ShowURL((*FURLList)[static_cast<std::size_t>(FCurrent - 1)]);
}

void TSendForm::bCancelClick() {
  // For example, at entry 3 of 5 this empties 3, 4 and 5; earlier entries keep what their sends
  // left.
  for (int i = FCurrent; i <= FCount; ++i)
    EmptyEntry(i);
  FinishList(QDialog::Rejected);
}

void TSendForm::bSendAllClick() {
  if (!FURLList) return;
  // Keeps every Check run by ShowURL from enabling Send and Send all again while the run goes on.
  FSendingAll = true;
  SetButtons(false);
  {
    Busy busy(busy_);
    for (;;) {
      SendCurrent();
      if (FCurrent >= FCount) break;
      ++FCurrent;
      ShowURL((*FURLList)[static_cast<std::size_t>(FCurrent - 1)]);
      // Let the dialog repaint; its buttons are disabled and closing it
      // waits, so nothing the user does can break into the run.
      QCoreApplication::processEvents();
    }
  }
  SetButtons(true);
  FinishList(QDialog::Accepted);
}

void TSendForm::reject() {
  // Escape and the close box do nothing while busy_ is set.
  if (busy_) return;
  if (!isVisible()) {
    QDialog::reject();
    return;
  }
  // While shown, closing takes the Cancel path, so the remaining entries are emptied and the list
  // is compacted.
  runShowingErrors([this] { bCancelClick(); });
}

}  // namespace sifterly

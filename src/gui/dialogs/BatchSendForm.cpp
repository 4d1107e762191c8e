/*
 * Runs the batch send dialog. SendBatchModel shows a SendBatch in the table, and only the local
 * name column can be edited, and only until a send starts. ShowBatchSend points the form and the
 * model at the batch and the Sender, runs the modal loop, and detaches them again before it
 * returns. bSendClick hands the whole batch to the Sender inside that loop. Its progress callback
 * pumps events so that Cancel can set cancelled_, which the Sender polls. The flags sending_,
 * sent_ and cancelled_ decide whether Send is enabled (Check) and whether Cancel stops the send or
 * closes the dialog (bCancelClick).
 */
#include "gui/dialogs/BatchSendForm.h"

#include <QAbstractTableModel>
#include <QCheckBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include "core/handoff/SendBatch.h"
#include "gui/widgets/CommandGuard.h"
#include "gui/widgets/ScreenCenter.h"
#include "gui/widgets/TextConversion.h"

namespace sifterly {

// The batch's rows as the dialog's list shows them: URL, local name (which
// the user edits), and the manager's answer once sent.
class SendBatchModel : public QAbstractTableModel {
 public:
  explicit SendBatchModel(QObject* parent) : QAbstractTableModel(parent) {}

  // A reset makes the view ask for the row count again. Passing nullptr empties the list, so the
  // view holds no pointer to a batch once the dialog is done with it.
  void SetBatch(SendBatch* batch) {
    beginResetModel();
    batch_ = batch;
    endResetModel();
  }
  // After a send only the Result column (2) changes, from row 0 to Count-1. An empty batch is
  // skipped, because its last row would be index -1.
  void OutcomesChanged() {
    if (batch_ && batch_->Count() > 0)
      emit dataChanged(index(0, 2), index(static_cast<int>(batch_->Count()) - 1, 2));
  }
  // This only changes what flags reports, and no signal is sent. The view checks the flags each
  // time an edit is attempted.
  void SetEditable(bool editable) { editable_ = editable; }

  int rowCount(const QModelIndex& parent) const override {
    // The model is a flat table: a valid parent would ask for child rows, and there are none.
    return parent.isValid() || !batch_ ? 0 : static_cast<int>(batch_->Count());
  }
  int columnCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : 3; }
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
    // section indexes the array directly. This is in range because columnCount is 3.
    static const char* kTitles[] = {"URL", "Local name", "Result"};
    return QString::fromLatin1(kTitles[section]);
  }
  QVariant data(const QModelIndex& index, int role) const override {
    // Display and edit roles get the same text, so an editor opens with the current local name.
    if (!batch_ || (role != Qt::DisplayRole && role != Qt::EditRole)) return {};
    const auto row = static_cast<std::size_t>(index.row());
    switch (index.column()) {
      case 0:
        return toDisplay(batch_->URL(row));
      case 1:
        return toDisplay(batch_->LocalName(row));
      default: {
        // Rows have no outcome until the batch has been sent, so the cell stays empty.
        const std::optional<SendOutcome>& outcome = batch_->Outcome(row);
        if (!outcome) return {};
        return outcome->Taken ? QStringLiteral("Taken") : toDisplay(outcome->Error);
      }
    }
  }
  Qt::ItemFlags flags(const QModelIndex& index) const override {
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    // Only the local name column becomes editable, and only while editable_ is set.
    if (index.column() == 1 && editable_) f |= Qt::ItemIsEditable;
    return f;
  }
  bool setData(const QModelIndex& index, const QVariant& value, int role) override {
    if (!batch_ || role != Qt::EditRole || index.column() != 1) return false;
    batch_->SetLocalName(static_cast<std::size_t>(index.row()), bytesOf(value.toString()));
    emit dataChanged(index, index);
    return true;
  }

 private:
  SendBatch* batch_ = nullptr;
  bool editable_ = true;
};

TBatchSendForm::TBatchSendForm(QWidget* parent) : QDialog(parent) {
  setObjectName("TBatchSendForm");
  setModal(true);

  auto* folderLabel = new QLabel("&Folder:", this);
  eFolder = new QLineEdit(this);
  eFolder->setObjectName("eFolder");
  folderLabel->setBuddy(eFolder);
  // Send is re-checked on every keystroke in the folder field.
  connect(eFolder, &QLineEdit::textChanged, this, [this] { Check(); });

  auto* namesLabel = new QLabel("&Local names (double click to edit):", this);
  model_ = new SendBatchModel(this);
  lvNames = new QTableView(this);
  lvNames->setObjectName("lvNames");
  lvNames->setModel(model_);
  lvNames->verticalHeader()->hide();
  lvNames->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
  lvNames->horizontalHeader()->setStretchLastSection(true);
  lvNames->setSelectionBehavior(QAbstractItemView::SelectRows);
  lvNames->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
  lvNames->setMinimumSize(640, 260);
  namesLabel->setBuddy(lvNames);

  DeleteAfterSend = new QCheckBox("&Delete after send", this);
  DeleteAfterSend->setObjectName("DeleteAfterSend");
  DeleteAfterSend->setChecked(true);
  lProgress = new QLabel(this);
  lProgress->setObjectName("lProgress");

  bSend = new QPushButton("&Send", this);
  bSend->setObjectName("bSend");
  bSend->setDefault(true);
  bCancel = new QPushButton("Cancel", this);
  bCancel->setObjectName("bCancel");
  connect(bSend, &QPushButton::clicked, this,
          [this] { runShowingErrors([this] { bSendClick(); }); });
  connect(bCancel, &QPushButton::clicked, this, [this] { bCancelClick(); });

  auto* folderRow = new QHBoxLayout;
  folderRow->addWidget(folderLabel);
  folderRow->addWidget(eFolder, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(DeleteAfterSend);
  buttons->addWidget(lProgress, 1);
  buttons->addWidget(bSend);
  buttons->addWidget(bCancel);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(folderRow);
  layout->addWidget(namesLabel);
  layout->addWidget(lvNames, 1);
  layout->addLayout(buttons);
}

TBatchSendForm::~TBatchSendForm() = default;

// The form can be shown many times, so the flags of each showing are reset here. sending_ is not
// reset here: EndSending in bSendClick clears it.
std::vector<std::string> TBatchSendForm::ShowBatchSend(const std::string& manager, SendBatch& batch,
                                                       const Sender& send) {
  setWindowTitle(toDisplay("Send to " + manager));
  batch_ = &batch;
  send_ = &send;
  sent_ = false;
  cancelled_ = false;
  model_->SetEditable(true);
  model_->SetBatch(&batch);
  lvNames->resizeColumnToContents(0);
  lvNames->resizeColumnToContents(1);
  eFolder->setText(toDisplay(batch.Folder()));
  eFolder->setEnabled(true);
  lProgress->setText(QString("%1 URLs").arg(batch.Count()));
  bCancel->setText("Cancel");
  Check();
  adjustSize();
  centerOnScreen(this);
  // This blocks until the dialog closes. The send itself runs inside this loop, from the Send
  // button.
  exec();
  // The model is detached first, so the view stops reading the batch before the pointers are
  // cleared.
  model_->SetBatch(nullptr);
  batch_ = nullptr;
  send_ = nullptr;
  // With the box unchecked, no row leaves the list, even for URLs the manager took.
  if (!DeleteAfterSend->isChecked()) return {};
  return batch.TakenURLs();
}

void TBatchSendForm::Check() {
  // The folder is tested trimmed. A folder of only spaces keeps Send disabled.
  bSend->setEnabled(!sending_ && !sent_ && batch_ && batch_->Count() > 0 &&
                    !eFolder->text().trimmed().isEmpty());
}

void TBatchSendForm::bSendClick() {
  // Guards against a second send. This matters while processEvents runs during the send, and once
  // the batch has been sent.
  if (!batch_ || !send_ || sending_ || sent_) return;
  // The folder is stored as typed, without the trimming Check uses.
  batch_->SetFolder(bytesOf(eFolder->text()));

  sending_ = true;
  model_->SetEditable(false);
  eFolder->setEnabled(false);
  Check();
  // The destructor runs even if Send throws. Either way sending_ is cleared and sent_ is set, so
  // the batch is never sent twice and Cancel then closes the dialog.
  struct EndSending {
    TBatchSendForm* form;
    ~EndSending() {
      form->sending_ = false;
      form->sent_ = true;
    }
  };
  {
    EndSending end{this};
    batch_->Send([this](const std::vector<SendItem>& items) {
      const std::size_t total = items.size();
      const SendProgress progress{
          [this, total](std::size_t done) {
            lProgress->setText(QString("Sent %1 of %2").arg(done).arg(total));
            QCoreApplication::processEvents();
          },
          [this] { return cancelled_; }};
      return (*send_)(items, progress);
    });
  }
  // Outcomes are final only now, so the Result column is refreshed once.
  model_->OutcomesChanged();

  const std::size_t taken = batch_->TakenCount();
  lProgress->setText(QString("%1 of %2 taken").arg(taken).arg(batch_->Count()));
  // If every URL was taken, the dialog closes by itself. For example, 5 of 5 accepts, while 3 of 5
  // stays open so the refusals can be read.
  if (taken == batch_->Count()) {
    accept();
    return;
  }
  // Some were refused: the list shows why, until the user closes it.
  lvNames->resizeColumnToContents(1);
  // Since sent_ is now set, this button closes the dialog with Accepted.
  bCancel->setText("Close");
  bCancel->setFocus();
  Check();
}

void TBatchSendForm::bCancelClick() {
  // During a send the button only raises the flag. The Sender's cancel poll reads it, and the
  // dialog stays open until Send returns.
  if (sending_) {
    cancelled_ = true;
    return;
  }
  // After a send the result is Accepted, even if some URLs were refused.
  done(sent_ ? QDialog::Accepted : QDialog::Rejected);
}

void TBatchSendForm::reject() {
  // Escape and the close box take the same path, so they cannot end the modal loop in the middle
  // of a send.
  bCancelClick();
}

}  // namespace sifterly

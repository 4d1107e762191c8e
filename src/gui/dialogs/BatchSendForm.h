#pragma once

#include <QDialog>
#include <functional>
#include <string>
#include <vector>

#include "core/handoff/SendItem.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;

namespace sifterly {

class SendBatch;
class SendBatchModel;

// The send dialog of the download managers that take a batch (aria2, KGet,
// uGet, a command): the folder the files go to, the proposed local names in
// a list the user can edit, "&Delete after send", Send and Cancel, and a
// progress line while a long batch is handed over. After the send the list
// shows what each URL's manager answered; when every URL was taken the
// dialog closes by itself.
class TBatchSendForm : public QDialog {
  Q_OBJECT

 public:
  // Hands the items over; one outcome per item.
  using Sender = std::function<std::vector<SendOutcome>(const std::vector<SendItem>& items,
                                                        const SendProgress& progress)>;

  explicit TBatchSendForm(QWidget* parent = nullptr);
  ~TBatchSendForm() override;

  // Shows the dialog modally for batch (caption "Send to " + manager), with
  // the folder given, and sends through send when the user chooses Send.
  // Returns the URLs whose rows are to leave the link list: those the manager
  // took while "&Delete after send" was checked.
  std::vector<std::string> ShowBatchSend(const std::string& manager, SendBatch& batch,
                                         const Sender& send);

  // --- controls, by component name ---
  QLineEdit* eFolder = nullptr;
  QTableView* lvNames = nullptr;
  QCheckBox* DeleteAfterSend = nullptr;
  QLabel* lProgress = nullptr;
  QPushButton* bSend = nullptr;
  QPushButton* bCancel = nullptr;

  void bSendClick();
  void bCancelClick();

 protected:
  // Escape and the close box: Cancel; during a send, they stop it after the
  // URLs already handed over.
  void reject() override;

 private:
  void Check();

  SendBatch* batch_ = nullptr;
  const Sender* send_ = nullptr;
  SendBatchModel* model_ = nullptr;
  bool sending_ = false;
  bool cancelled_ = false;
  bool sent_ = false;
};

}  // namespace sifterly

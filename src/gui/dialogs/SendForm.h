#pragma once

#include <QDialog>
#include <string>
#include <vector>

class QCheckBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;

namespace sifterly {

class TFilenameEdit;

// What the two send dialogs share: they walk through a list of URLs one at a
// time, propose a local file name for each, and hand each URL the user sends
// to their download manager. The URL can be edited, the file name changed,
// the URL sent, skipped, or sent with all the rest at once, or the walk
// cancelled.
//
// The list given to the dialog comes back holding exactly the URLs that were
// sent while "&Delete after send" was checked, as the list named them (an
// edited URL is sent as edited, but its entry stays as listed): every other
// entry is emptied as the walk passes it (skipped, failed, sent without
// Delete after send) or when the walk is cancelled, and the empty entries
// are taken out when the dialog closes.
class TSendForm : public QDialog {
  Q_OBJECT

 public:
  // --- controls, by component name ---
  QLabel* Label1 = nullptr;
  QLineEdit* eURL = nullptr;
  QLabel* FileLabel = nullptr;
  TFilenameEdit* eFilename = nullptr;
  QCheckBox* DeleteAfterSend = nullptr;
  QPushButton* bSend = nullptr;
  QPushButton* bSendAll = nullptr;
  QPushButton* bSkip = nullptr;
  QPushButton* bCancel = nullptr;

  // --- the walk ---
  std::vector<std::string>* FURLList = nullptr;  // not owned
  int FCount = 0;                                // entries when the dialog was shown
  int FCurrent = 0;                              // 1-based entry shown now
  bool FSendingAll = false;                      // set by Send all, until the next showing

  // Shows one URL and its proposed local file name, and focuses the URL.
  void ShowURL(const std::string& URL);
  void SetButtons(bool Enabled);
  // The colour of the URL and the state of Send and Send all.
  void Check();

  void bSendClick();
  void bSkipClick();
  void bCancelClick();
  void bSendAllClick();

  // Maroon: the colour of a URL no manager can take.
  static QColor InvalidColor() { return QColor(128, 0, 0); }

 protected:
  // fileLabel is the component name of the file name's label.
  TSendForm(const QString& caption, const char* fileLabel, QWidget* parent);

  // Adds a row of a label and its edit below the file name; call from the
  // derived constructor, then FinishLayout.
  void AddRow(QLabel* label, QWidget* edit);
  // Puts the check box and the buttons under the rows, fixes the size and
  // the tab order (the rows' edits in order, then the check box and the
  // buttons).
  void FinishLayout();

  // Runs the dialog modally on urls; its result (accepted when the list was
  // finished, rejected when cancelled). An empty list shows nothing.
  int ShowSend(std::vector<std::string>& urls);

  // What the two dialogs do differently.
  virtual std::string ProposedName(const std::string& URL) const = 0;
  virtual bool StripsQuotes() const = 0;
  // Whether the file name text lets a valid URL be sent.
  virtual bool FileNameAllowsSend(const std::string& fileName) const = 0;
  // Hands the URL shown to the manager with the file name shown.
  virtual bool SendShown() = 0;

  void showEvent(QShowEvent* event) override;
  // Escape and the window frame's close box: Cancel, except while a send
  // runs, which cannot be interrupted.
  void reject() override;

 private:
  void FormShow();
  // Widens the file name field to show its whole name, up to most of the
  // screen's width.
  void FitFileName();
  // Sends the URL shown and empties its entry unless it was sent with
  // Delete after send checked.
  void SendCurrent();
  void EmptyEntry(int position);
  // Takes the empty entries out of the list and closes with result.
  void FinishList(int result);

  QGridLayout* grid_ = nullptr;
  int rows_ = 0;
  std::vector<QWidget*> tabOrder_;
  bool busy_ = false;  // a send runs: the dialog cannot be closed
};

}  // namespace sifterly

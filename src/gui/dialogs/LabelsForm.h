#pragma once

#include <QDialog>
#include <string>

#include "core/base/LineList.h"
#include "core/list/TagListRows.h"

class QListWidget;
class QPushButton;

namespace sifterly {

// The tag list dialog, "Tags": the importer's tag and attribute entries in a
// sorted list, to add, edit, remove or put back to the default entries. The
// dialog works on a copy of the entries while it is open; only "&Ok" hands
// them back, in the order it shows them.
class TLabelsForm : public QDialog {
  Q_OBJECT

 public:
  // The caption, prompt and length limit of the entry input box.
  static constexpr const char* kInputCaption = "Tag";
  static constexpr const char* kInputPrompt = "Enter tag";
  static constexpr int kMaxEntryLength = 255;

  // defaults: the entries "&Default" puts back.
  explicit TLabelsForm(LineList defaults, QWidget* parent = nullptr);

  // Shows the lines of Text (split at CR, LF or CR LF), each at its sorted
  // place, modally. On "&Ok" Text becomes the rows in their displayed order,
  // each followed by CR LF; otherwise it is left as it was. Returns the
  // dialog's result (QDialog::Accepted on "&Ok").
  int ExecuteLabelsForm(std::string& Text);

  // Asks for an entry and adds it at its sorted place, whatever it is.
  void bAddClick();
  // Asks for a new text of the selected row and puts it in that row's place.
  void bEditClick();
  // Removes the selected row.
  void bRemoveClick();
  // Replaces every row by the default entries.
  void bDefaultClick();
  // Adds the entries for today's pages that no row holds yet after the last
  // row, in their own order, so that they are scanned after the others.
  void bModernClick();

  const TagListRows& Rows() const { return FRows; }

  QListWidget* lbLabels = nullptr;
  QPushButton* bAdd = nullptr;
  QPushButton* bEdit = nullptr;
  QPushButton* bRemove = nullptr;
  QPushButton* bOk = nullptr;
  QPushButton* bCancel = nullptr;
  QPushButton* bDefault = nullptr;
  QPushButton* bModern = nullptr;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  // The selected row, or -1.
  int SelectedRow() const;
  // The list box shows the rows anew, nothing selected.
  void ShowRows();

  LineList FDefaults;
  TagListRows FRows;
};

}  // namespace sifterly

#pragma once

#include <QDialog>
#include <optional>
#include <vector>

#include "core/list/VersionStore.h"

class QPushButton;
class QTreeWidget;

namespace sifterly {

// "Restore earlier version": the kept versions of the list files, newest
// first, one line each with the file's name, when it was replaced and how
// many rows it holds. "&Open" (or a double click) chooses the selected one.
class TVersionsForm : public QDialog {
  Q_OBJECT

 public:
  explicit TVersionsForm(std::vector<KeptVersion> versions, QWidget* parent = nullptr);

  // Shows the dialog modally; the version chosen, or none on Cancel.
  std::optional<KeptVersion> ExecuteVersionsForm();

  QTreeWidget* lvVersions = nullptr;
  QPushButton* bOpen = nullptr;
  QPushButton* bCancel = nullptr;

 private:
  std::vector<KeptVersion> versions_;
};

}  // namespace sifterly

/*
 * Lists the kept versions of list files, one row per KeptVersion in the order given, and returns
 * the one chosen. Rows are added in the order of versions_ and the tree is never sorted, so a
 * row's index is also its index in versions_, which ExecuteVersionsForm relies on. With no
 * versions the list is empty and Open is disabled.
 */
#include "gui/dialogs/VersionsForm.h"

#include <QDateTime>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "core/base/Files.h"
#include "gui/widgets/TextConversion.h"

namespace sifterly {

TVersionsForm::TVersionsForm(std::vector<KeptVersion> versions, QWidget* parent)
    : QDialog(parent), versions_(std::move(versions)) {
  setObjectName("TVersionsForm");
  setWindowTitle("Restore earlier version");
  auto* layout = new QVBoxLayout(this);
  auto* label = new QLabel(versions_.empty()
                               ? "No earlier version of a list file is kept yet."
                               : "Versions kept when a save replaced a list file, newest first:",
                           this);
  layout->addWidget(label);

  lvVersions = new QTreeWidget(this);
  lvVersions->setObjectName("lvVersions");
  lvVersions->setRootIsDecorated(false);
  lvVersions->setUniformRowHeights(true);
  lvVersions->setHeaderLabels({"File", "Replaced", "Rows", "Folder"});
  for (const KeptVersion& v : versions_) {
    auto* item = new QTreeWidgetItem(lvVersions);
    item->setText(0, toDisplay(extractFileName(v.original)));
    // savedMs is read as milliseconds since the epoch and shown in local time.
    item->setText(1, QDateTime::fromMSecsSinceEpoch(v.savedMs).toString("yyyy-MM-dd HH:mm:ss"));
    item->setText(2, QString::number(v.rows));
    item->setTextAlignment(2, Qt::AlignRight | Qt::AlignVCenter);
    item->setText(3, toDisplay(extractFilePath(v.original)));
    item->setToolTip(0, toDisplay(v.original));
  }
  // Only the first three columns are sized to their contents; the folder column is last.
  for (int c = 0; c < 3; ++c)
    lvVersions->resizeColumnToContents(c);
  lvVersions->setMinimumWidth(560);
  layout->addWidget(lvVersions);

  auto* buttons = new QDialogButtonBox(this);
  bOpen = buttons->addButton("&Open", QDialogButtonBox::AcceptRole);
  bOpen->setObjectName("bOpen");
  bOpen->setDefault(true);
  bCancel = buttons->addButton("Cancel", QDialogButtonBox::RejectRole);
  bCancel->setObjectName("bCancel");
  layout->addWidget(buttons);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  connect(lvVersions, &QTreeWidget::itemDoubleClicked, this, &QDialog::accept);

  // The newest version is selected so Open works at once.
  if (!versions_.empty()) lvVersions->setCurrentItem(lvVersions->topLevelItem(0));
  bOpen->setEnabled(!versions_.empty());
}

std::optional<KeptVersion> TVersionsForm::ExecuteVersionsForm() {
  if (exec() != QDialog::Accepted) return std::nullopt;
  // With no current item the index is -1, which returns nullopt like Cancel.
  const int row = lvVersions->indexOfTopLevelItem(lvVersions->currentItem());
  if (row < 0 || static_cast<std::size_t>(row) >= versions_.size()) return std::nullopt;
  return versions_[static_cast<std::size_t>(row)];
}

}  // namespace sifterly

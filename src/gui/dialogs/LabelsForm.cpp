/*
 * The Tags dialog and the list box it keeps in step with FRows, the TagListRows copy being edited.
 * Each handler changes FRows first and then repeats the change in lbLabels at the row index FRows
 * reports, so both always hold the same rows in the same order. ExecuteLabelsForm loads FRows from
 * the caller's text, shows it, runs the dialog modally and writes the text back only on
 * acceptance. Add and Edit run through runShowingErrors; Remove, Default and Modern are called
 * directly.
 */
#include "gui/dialogs/LabelsForm.h"

#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/base/Prompts.h"
#include "core/extract/ModernEntries.h"
#include "gui/widgets/CommandGuard.h"
#include "gui/widgets/ScreenCenter.h"
#include "gui/widgets/TextConversion.h"

namespace sifterly {

namespace {

// Gives the button its component name as the Qt object name, so it can be looked up by that name.
QPushButton* button(const char* name, const QString& caption, QWidget* parent) {
  auto* b = new QPushButton(caption, parent);
  b->setObjectName(QString::fromLatin1(name));
  return b;
}

}  // namespace

TLabelsForm::TLabelsForm(LineList defaults, QWidget* parent)
    : QDialog(parent), FDefaults(std::move(defaults)) {
  setObjectName("LabelsForm");
  setWindowTitle("Tags");

  lbLabels = new QListWidget(this);
  lbLabels->setObjectName("lbLabels");
  lbLabels->setSelectionMode(QAbstractItemView::SingleSelection);
  // With the outer layout's SetFixedSize below, this fixed list size fixes the size of the whole
  // dialog.
  lbLabels->setFixedSize(380, 300);

  bAdd = button("bAdd", "&Add", this);
  bEdit = button("bEdit", "&Edit", this);
  bRemove = button("bRemove", "&Remove", this);
  bDefault = button("bDefault", "&Default", this);
  bModern = button("bModern", "&Modern", this);
  bOk = button("bOk", "&Ok", this);
  bOk->setDefault(true);
  bCancel = button("bCancel", "Cancel", this);

  auto* side = new QVBoxLayout;
  side->addWidget(bAdd);
  side->addWidget(bEdit);
  side->addWidget(bRemove);
  side->addSpacing(12);
  side->addWidget(bDefault);
  side->addWidget(bModern);
  side->addStretch(1);
  side->addWidget(bOk);
  side->addWidget(bCancel);

  auto* outer = new QHBoxLayout(this);
  outer->addWidget(lbLabels);
  outer->addLayout(side);
  outer->setSizeConstraint(QLayout::SetFixedSize);

  connect(bAdd, &QPushButton::clicked, this, [this] { runShowingErrors([this] { bAddClick(); }); });
  connect(bEdit, &QPushButton::clicked, this,
          [this] { runShowingErrors([this] { bEditClick(); }); });
  connect(bRemove, &QPushButton::clicked, this, [this] { bRemoveClick(); });
  connect(bDefault, &QPushButton::clicked, this, [this] { bDefaultClick(); });
  connect(bModern, &QPushButton::clicked, this, [this] { bModernClick(); });
  connect(bOk, &QPushButton::clicked, this, &QDialog::accept);
  connect(bCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TLabelsForm::showEvent(QShowEvent* event) {
  centerOnScreen(this);
  QDialog::showEvent(event);
}

int TLabelsForm::ExecuteLabelsForm(std::string& Text) {
  // Each call starts again from Text, so changes made in a cancelled showing do not carry over to
  // the next one.
  FRows.Assign(Text);
  ShowRows();
  const int result = exec();
  // On Cancel or close, Text is left exactly as the caller passed it.
  if (result == QDialog::Accepted) Text = FRows.Text();
  return result;
}

int TLabelsForm::SelectedRow() const {
  const QList<QListWidgetItem*> selected = lbLabels->selectedItems();
  // SingleSelection allows at most one selected item, so the first one is the selection.
  return selected.isEmpty() ? -1 : lbLabels->row(selected.front());
}

void TLabelsForm::ShowRows() {
  lbLabels->clear();
  QStringList texts;
  for (const std::string& row : FRows.Rows())
    texts << toDisplay(row);
  lbLabels->addItems(texts);
  // Both the current row and the selection are cleared, so Edit and Remove do nothing until the
  // user picks a row.
  lbLabels->setCurrentRow(-1);
  lbLabels->clearSelection();
}

void TLabelsForm::bAddClick() {
  const auto entry = prompts().inputBox(kInputCaption, kInputPrompt, {}, kMaxEntryLength);
  if (!entry) return;
  // Add returns the sorted index the entry went to, and the item is inserted at the same index;
  // e.g. adding "b" to rows "a", "c" gives 1, between them.
  const std::size_t row = FRows.Add(*entry);
  lbLabels->insertItem(static_cast<int>(row), toDisplay(*entry));
  lbLabels->scrollToItem(lbLabels->item(static_cast<int>(row)));
}

void TLabelsForm::bEditClick() {
  const int row = SelectedRow();
  // -1 means no row is selected.
  if (row < 0) return;
  const std::size_t i = static_cast<std::size_t>(row);
  const auto entry =
      prompts().inputBox(kInputCaption, kInputPrompt, FRows.Rows()[i], kMaxEntryLength);
  if (!entry) return;
  // The edited entry stays at index i, so only that item's text needs changing.
  FRows.Replace(i, *entry);
  lbLabels->item(row)->setText(toDisplay(*entry));
}

void TLabelsForm::bRemoveClick() {
  const int row = SelectedRow();
  if (row < 0) return;
  FRows.Remove(static_cast<std::size_t>(row));
  // takeItem removes the item without freeing it; the delete frees it.
  delete lbLabels->takeItem(row);
  // As in a list box, no row is selected after the selected one went.
  lbLabels->setCurrentRow(-1);
  lbLabels->clearSelection();
}

void TLabelsForm::bDefaultClick() {
  FRows.Assign(FDefaults);
  ShowRows();
}

void TLabelsForm::bModernClick() {
  // A copy is handed to AddModernEntries; the entries past the first held ones are the added ones,
  // e.g. 10 rows and 3 added gives i from 10 to 12.
  LineList entries = FRows.Rows();
  const std::size_t held = entries.size();
  AddModernEntries(entries);
  for (std::size_t i = held; i < entries.size(); ++i)
    lbLabels->insertItem(static_cast<int>(FRows.Append(entries[i])), toDisplay(entries[i]));
  // Scrolls only when something was added, so the new entries at the end are shown.
  if (entries.size() > held) lbLabels->scrollToBottom();
}

}  // namespace sifterly

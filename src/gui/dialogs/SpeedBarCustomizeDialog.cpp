/*
 * Customises a SpeedBar in place: each user action calls the bar (setButtonShown, setOrder,
 * resetToDefault), then the affected lists are rebuilt from the bar's state, so the lists never
 * hold state of their own. The current section chooses which buttons the middle list shows, and
 * the order list mirrors bar_.order(). filling_ keeps the itemChanged signals raised while
 * fillButtons adds checkable items from being taken as user toggles.
 */
#include "gui/dialogs/SpeedBarCustomizeDialog.h"

#include <QAction>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

#include "gui/widgets/SpeedBar.h"

namespace sifterly {

// For example, "&Open..." becomes "Open"; every '&' is removed, so "&&" leaves none.
QString plainCaption(const QString& caption) {
  QString text = caption;
  text.remove(QLatin1Char('&'));
  while (text.endsWith(QLatin1Char('.')))
    text.chop(1);
  return text;
}

SpeedBarCustomizeDialog::SpeedBarCustomizeDialog(SpeedBar& bar, QWidget* parent)
    : QDialog(parent), bar_(bar) {
  setWindowTitle("Customize toolbar");
  auto* grid = new QGridLayout(this);

  sections_ = new QListWidget(this);
  sections_->setObjectName("sections");
  sections_->addItems(bar_.sections());
  sections_->setMaximumWidth(110);
  buttons_ = new QListWidget(this);
  buttons_->setObjectName("buttons");
  order_ = new QListWidget(this);
  order_->setObjectName("order");
  for (QListWidget* list : {buttons_, order_})
    list->setIconSize(QSize(16, 16));

  auto* sectionsLabel = new QLabel("&Sections:", this);
  sectionsLabel->setBuddy(sections_);
  auto* buttonsLabel = new QLabel("&Buttons (checked ones are shown):", this);
  buttonsLabel->setBuddy(buttons_);
  auto* orderLabel = new QLabel("&On the toolbar, left to right:", this);
  orderLabel->setBuddy(order_);
  grid->addWidget(sectionsLabel, 0, 0);
  grid->addWidget(buttonsLabel, 0, 1);
  grid->addWidget(orderLabel, 0, 2);
  grid->addWidget(sections_, 1, 0, 3, 1);
  grid->addWidget(buttons_, 1, 1, 3, 1);
  grid->addWidget(order_, 1, 2, 3, 1);

  up_ = new QPushButton("Move &up", this);
  up_->setObjectName("up");
  down_ = new QPushButton("Move &down", this);
  down_->setObjectName("down");
  grid->addWidget(up_, 1, 3);
  grid->addWidget(down_, 2, 3);
  grid->setRowStretch(3, 1);

  auto* box = new QDialogButtonBox(QDialogButtonBox::Close | QDialogButtonBox::Reset, this);
  grid->addWidget(box, 4, 0, 1, 4);
  connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);
  connect(box->button(QDialogButtonBox::Reset), &QPushButton::clicked, this, [this] {
    bar_.resetToDefault();
    fillButtons();
    fillOrder();
  });

  // Changing the section rebuilds the button list for the new one.
  connect(sections_, &QListWidget::currentRowChanged, this, [this] { fillButtons(); });
  connect(buttons_, &QListWidget::itemChanged, this, &SpeedBarCustomizeDialog::buttonToggled);
  connect(up_, &QPushButton::clicked, this, [this] { moveButton(order_->currentRow(), -1); });
  connect(down_, &QPushButton::clicked, this, [this] { moveButton(order_->currentRow(), 1); });
  // Up needs a row above the current one, Down a selected row that is not the last.
  connect(order_, &QListWidget::currentRowChanged, this, [this](int row) {
    up_->setEnabled(row > 0);
    down_->setEnabled(row >= 0 && row + 1 < order_->count());
  });

  // Setting the first section emits currentRowChanged, which fills the button list.
  sections_->setCurrentRow(0);
  fillOrder();
  resize(560, 320);
}

void SpeedBarCustomizeDialog::fillButtons() {
  filling_ = true;
  buttons_->clear();
  // With no current section the empty string matches only buttons whose section is empty.
  const QString section = sections_->currentItem() ? sections_->currentItem()->text() : QString();
  for (const SpeedBar::Button& b : bar_.buttons()) {
    if (b.section != section) continue;
    auto* item = new QListWidgetItem(b.action->icon(), plainCaption(b.action->text()), buttons_);
    // The button's name travels with the item for buttonToggled.
    item->setData(Qt::UserRole, b.name);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
    item->setCheckState(bar_.isShown(b.name) ? Qt::Checked : Qt::Unchecked);
  }
  filling_ = false;
}

void SpeedBarCustomizeDialog::fillOrder() {
  const int row = order_->currentRow();
  order_->clear();
  for (const QString& name : bar_.order()) {
    const SpeedBar::Button* b = bar_.find(name);
    auto* item = new QListWidgetItem(b->action->icon(), plainCaption(b->action->text()), order_);
    item->setData(Qt::UserRole, name);
  }
  // The selection stays at the same row, clamped to the last one; an empty list gives -1, which
  // selects nothing.
  order_->setCurrentRow(qMin(row, order_->count() - 1));
  up_->setEnabled(order_->currentRow() > 0);
  down_->setEnabled(order_->currentRow() >= 0 && order_->currentRow() + 1 < order_->count());
}

void SpeedBarCustomizeDialog::buttonToggled(QListWidgetItem* item) {
  if (filling_) return;
  bar_.setButtonShown(item->data(Qt::UserRole).toString(), item->checkState() == Qt::Checked);
  fillOrder();
}

void SpeedBarCustomizeDialog::moveButton(int row, int delta) {
  QStringList names = bar_.order();
  const int to = row + delta;
  // An out-of-range move does nothing; for example, row 0 with delta -1.
  if (row < 0 || row >= names.size() || to < 0 || to >= names.size()) return;
  names.move(row, to);
  bar_.setOrder(names);
  fillOrder();
  // The selection follows the moved button, so repeated clicks keep moving it.
  order_->setCurrentRow(to);
}

}  // namespace sifterly

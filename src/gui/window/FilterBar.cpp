/*
 * Builds the filter bar's widgets and turns their state into a LinkFilter for ShownRows. Every
 * text edit or button toggle calls Apply, which reads the field and the checked buttons and
 * installs the new filter. While the bar is hidden, Apply does nothing. The count label follows
 * both filter changes and the model's insert, remove and reset signals. An event filter on the
 * field catches Escape, which closes the bar.
 */
#include "gui/window/FilterBar.h"

#include <QAbstractItemModel>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

#include "core/list/ShownRows.h"
#include "gui/widgets/TextConversion.h"

namespace sifterly {

FilterBar::FilterBar(ShownRows& shown, QAbstractItemModel& model, QWidget* parent)
    : QWidget(parent), shown_(shown) {
  setObjectName("FilterBar");
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(4, 2, 4, 2);
  field_ = new QLineEdit(this);
  field_->setObjectName("eFilter");
  field_->setPlaceholderText("Filter: words, -word to leave out, /expression/");
  field_->setClearButtonEnabled(true);
  // Lets eventFilter see Escape before the line edit handles it.
  field_->installEventFilter(this);
  // Kept so that Apply can restore the normal colour after an error.
  textColor_ = field_->palette().color(QPalette::Text);
  // The minimum width fits a sample filter with an expression and an exclusion.
  field_->setMinimumWidth(field_->fontMetrics().horizontalAdvance("/\\.(jpe?g|png)$/ -word"));
  layout->addWidget(field_, 1);
  for (int i = 0; i < kLinkTypeCount; ++i) {
    const LinkType type = LinkTypeAt(i);
    auto* button = new QToolButton(this);
    button->setObjectName(QString("bType%1").arg(i));
    button->setText(LinkTypeCaption(type));
    button->setCheckable(true);
    button->setAutoRaise(true);
    button->setToolTip(type == TypeOther ? QString("Every other extension")
                                         : toDisplay(LinkTypeExtensions(type)));
    // Toggling a button reapplies the filter.
    connect(button, &QToolButton::toggled, this, &FilterBar::Apply);
    layout->addWidget(button);
    // types_ has six slots, so kLinkTypeCount must stay at most 6.
    types_[i] = button;
  }
  count_ = new QLabel(this);
  count_->setObjectName("lFilterCount");
  count_->setMinimumWidth(count_->fontMetrics().horizontalAdvance("00,000 of 00,000"));
  count_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  layout->addWidget(count_);
  connect(field_, &QLineEdit::textChanged, this, &FilterBar::Apply);
  // Keeps the count current when rows come or go while the filter stays the same, for example
  // during an import.
  for (auto signal : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved})
    connect(&model, signal, this, &FilterBar::UpdateCount);
  connect(&model, &QAbstractItemModel::modelReset, this, &FilterBar::UpdateCount);
  // The bar starts hidden, so no filter is applied until Open.
  hide();
}

QToolButton* FilterBar::TypeButton(int index) const {
  return index >= 0 && index < kLinkTypeCount ? types_[index] : nullptr;
}

void FilterBar::Open() {
  show();
  field_->setFocus(Qt::ShortcutFocusReason);
  field_->selectAll();
  Apply();
}

void FilterBar::Close() {
  hide();
  // A default-constructed filter replaces the current one.
  shown_.SetFilter(LinkFilter());
}

bool FilterBar::eventFilter(QObject* watched, QEvent* event) {
  if (watched == field_ && event->type() == QEvent::KeyPress &&
      static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
    Close();
    emit closedByUser();
    // Returning true keeps Escape from reaching the line edit.
    return true;
  }
  return QWidget::eventFilter(watched, event);
}

void FilterBar::Apply() {
  // Buttons toggled while the bar is hidden have no effect until the next Open.
  if (isHidden()) return;
  LinkFilter filter;
  // bytesOf reverses the display conversion, so the filter compares the same bytes that the rows'
  // cells hold.
  const bool good = filter.SetText(bytesOf(field_->text()));
  unsigned types = 0;
  for (int i = 0; i < kLinkTypeCount; ++i)
    if (types_[i]->isChecked()) types |= LinkTypeAt(i);
  filter.SetTypes(types);
  QPalette palette = field_->palette();
  palette.setColor(QPalette::Text, good ? textColor_ : QColor(128, 0, 0));
  field_->setPalette(palette);
  field_->setToolTip(good ? QString() : toDisplay(filter.Error()));
  // The filter is installed even when its text was refused.
  shown_.SetFilter(std::move(filter));
  UpdateCount();
}

void FilterBar::UpdateCount() {
  count_->setText(toDisplay(shown_.CountText()));
}

}  // namespace sifterly

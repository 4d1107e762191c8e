#include "gui/window/SortedListView.h"

#include <QHeaderView>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QToolTip>

#include "gui/widgets/CommandGuard.h"

namespace sifterly {

TSortedListView::TSortedListView(LinkList& list, QWidget* parent)
    : QTableView(parent), list_(list), shown_(list), model_(shown_) {
  setModel(&model_);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setSelectionMode(QAbstractItemView::ExtendedSelection);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setTabKeyNavigation(false);
  setWordWrap(false);
  setCornerButtonEnabled(false);
  setShowGrid(false);
  setIconSize(QSize(16, 16));
  setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
  // Selected rows drag out to other programs as their URLs; a press on a
  // selected row starts the drag, Shift and Ctrl still extend the selection.
  setDragEnabled(true);
  setDragDropMode(QAbstractItemView::DragOnly);
  setDefaultDropAction(Qt::CopyAction);

  // Every row is one line of text: fixed heights let a million rows scroll
  // without the view measuring any of them.
  QHeaderView* rows = verticalHeader();
  rows->hide();
  rows->setSectionResizeMode(QHeaderView::Fixed);
  rows->setDefaultSectionSize(qMax(fontMetrics().height() + 4, 20));

  QHeaderView* header = horizontalHeader();
  header->setSectionsClickable(true);
  header->setHighlightSections(false);
  header->setSortIndicatorShown(false);
  // The last column takes the width the others leave, so a wide or maximised
  // window shows no empty band beside the list.
  header->setStretchLastSection(true);
  header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  header->setSectionResizeMode(QHeaderView::Interactive);
  for (int c = 0; c < kLinkColumnCount; ++c)
    header->resizeSection(c, LinkList::ColumnDefaultWidth(c));
  connect(header, &QHeaderView::sectionClicked, this,
          [this](int column) { runShowingErrors([&] { list_.ColumnClick(column); }); });

  connect(selectionModel(), &QItemSelectionModel::selectionChanged, this,
          &TSortedListView::viewSelectionChanged);
  connect(selectionModel(), &QItemSelectionModel::currentChanged, this,
          [this](const QModelIndex& current) {
            if (!syncing_ && !model_.changing())
              shown_.SetFocused(current.isValid() ? static_cast<std::size_t>(current.row())
                                                  : ShownRows::npos);
          });
  // A new order moves every selected row: rather than have the selection
  // model follow each one, put it aside and take it back from the rows.
  connect(&model_, &LinkListModel::reorderStarting, this, [this] {
    syncing_ = true;
    selectionModel()->clear();
    syncing_ = false;
  });
  connect(&model_, &LinkListModel::reorderFinished, this, &TSortedListView::takeSelectionFromList);
  connect(&model_, &LinkListModel::listSelectionChanged, this,
          &TSortedListView::takeSelectionFromList);
  connect(&model_, &LinkListModel::rowsResetFinished, this,
          &TSortedListView::takeSelectionFromList);
}

void TSortedListView::viewSelectionChanged(const QItemSelection& selected,
                                           const QItemSelection& deselected) {
  if (syncing_ || model_.changing()) return;
  for (const QItemSelectionRange& r : deselected)
    for (int row = r.top(); row <= r.bottom(); ++row)
      shown_.SetSelected(static_cast<std::size_t>(row), false);
  for (const QItemSelectionRange& r : selected)
    for (int row = r.top(); row <= r.bottom(); ++row)
      shown_.SetSelected(static_cast<std::size_t>(row), true);
}

void TSortedListView::takeSelectionFromList() {
  syncing_ = true;
  const std::size_t n = shown_.Count();
  const int last = kLinkColumnCount - 1;
  QItemSelection selection;
  for (std::size_t i = 0; i < n;) {
    if (!shown_.Row(i).Selected()) {
      ++i;
      continue;
    }
    std::size_t end = i;
    while (end + 1 < n && shown_.Row(end + 1).Selected())
      ++end;
    selection.select(model_.index(static_cast<int>(i), 0),
                     model_.index(static_cast<int>(end), last));
    i = end + 1;
  }
  selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
  const std::size_t focused = shown_.FocusedIndex();
  selectionModel()->setCurrentIndex(
      focused < n ? model_.index(static_cast<int>(focused), 0) : QModelIndex(),
      QItemSelectionModel::NoUpdate);
  syncing_ = false;
}

bool TSortedListView::viewportEvent(QEvent* event) {
  // The item delegate would first hide the tip shown (a row has none) and
  // the list's own hint, shown again unchanged, would then vanish with it.
  if (event->type() == QEvent::ToolTip) {
    auto* help = static_cast<QHelpEvent*>(event);
    if (toolTip().isEmpty()) {
      QToolTip::hideText();
      event->ignore();
    } else {
      QToolTip::showText(help->globalPos(), toolTip(), this);
    }
    return true;
  }
  return QTableView::viewportEvent(event);
}

void TSortedListView::keyPressEvent(QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
      emit enterPressed();
      return;
    case Qt::Key_Escape:
      emit escapePressed();
      return;
    case Qt::Key_Delete:
      emit deletePressed();
      return;
    default:
      QTableView::keyPressEvent(event);
  }
}

}  // namespace sifterly

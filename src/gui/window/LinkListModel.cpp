/*
 * Adapts ShownRows to Qt's table model. The model registers itself as the rows' listener on
 * construction and unregisters on destruction, so the rows never call a destroyed model. Each
 * about-to/done pair of notifications becomes Qt's matching begin/end pair, and the pair raises
 * and then lowers changing_. A reorder becomes a layout change that moves the persistent indexes
 * through the old-to-new map. The extra signals mark when the view should restore its selection
 * from the rows' flags.
 */
#include "gui/window/LinkListModel.h"

#include <QMimeData>
#include <set>

#include "gui/widgets/TextConversion.h"
#include "gui/window/ListIcons.h"
#include "gui/window/UrlMime.h"

namespace sifterly {

LinkListModel::LinkListModel(ShownRows& shown, QObject* parent)
    : QAbstractTableModel(parent), shown_(shown) {
  shown_.SetListener(this);
}

LinkListModel::~LinkListModel() {
  shown_.SetListener(nullptr);
}

int LinkListModel::rowCount(const QModelIndex& parent) const {
  // Rows appended inside a batch exist only once they are announced.
  return parent.isValid() ? 0 : static_cast<int>(shown_.Count());
}

int LinkListModel::columnCount(const QModelIndex& parent) const {
  // The table is flat: a valid parent has no children.
  return parent.isValid() ? 0 : kLinkColumnCount;
}

QVariant LinkListModel::data(const QModelIndex& index, int role) const {
  // A row index past the shown count yields an empty value instead of a row access.
  if (!index.isValid() || static_cast<std::size_t>(index.row()) >= shown_.Count()) return {};
  const LinkRecord& row = shown_.Row(static_cast<std::size_t>(index.row()));
  switch (role) {
    case Qt::DisplayRole:
      return toDisplay(row.Cell(index.column()));
    case Qt::DecorationRole:
      // Only the host column carries the row's icon.
      if (index.column() == ColHost) return listIcon(row.Icon());
      return {};
    default:
      return {};
  }
}

QVariant LinkListModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal) return {};
  if (role == Qt::DisplayRole) return toDisplay(shown_.List().Caption(section));
  if (role == Qt::TextAlignmentRole) return QVariant::fromValue(Qt::AlignLeft | Qt::AlignVCenter);
  return {};
}

Qt::ItemFlags LinkListModel::flags(const QModelIndex& index) const {
  // Rows can be selected and dragged, but not edited or dropped on.
  return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled
                         : Qt::NoItemFlags;
}

QStringList LinkListModel::mimeTypes() const {
  return UrlMimeTypes();
}

QMimeData* LinkListModel::mimeData(const QModelIndexList& indexes) const {
  // One URL per row, in the list's order, however the rows were picked.
  std::set<int> rows;
  for (const QModelIndex& i : indexes)
    if (i.isValid() && static_cast<std::size_t>(i.row()) < shown_.Count()) rows.insert(i.row());
  std::vector<const LinkRecord*> dragged;
  for (int r : rows)
    dragged.push_back(&shown_.Row(static_cast<std::size_t>(r)));
  // With no valid rows there is nothing to drag, so no mime data is returned.
  return rows.empty() ? nullptr : MakeUrlMime(dragged, true);
}

Qt::DropActions LinkListModel::supportedDragActions() const {
  // Copy only: dragging leaves the rows in the list.
  return Qt::CopyAction;
}

void LinkListModel::rowsAboutToBeInserted(std::size_t first, std::size_t count) {
  // changing_ is a counter, so each about-to call must be followed by its matching done call to
  // bring it back to zero.
  ++changing_;
  // Qt's range is inclusive: first = 4 and count = 3 announce rows 4 to 6.
  beginInsertRows({}, static_cast<int>(first), static_cast<int>(first + count - 1));
}

void LinkListModel::rowsInserted(std::size_t, std::size_t) {
  endInsertRows();
  --changing_;
}

void LinkListModel::rowsAboutToBeRemoved(std::size_t first, std::size_t count) {
  ++changing_;
  beginRemoveRows({}, static_cast<int>(first), static_cast<int>(first + count - 1));
}

void LinkListModel::rowsRemoved(std::size_t, std::size_t) {
  endRemoveRows();
  --changing_;
}

void LinkListModel::rowsAboutToBeReordered() {
  ++changing_;
  emit reorderStarting();
  emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
}

void LinkListModel::rowsReordered(const std::vector<std::size_t>& oldToNew) {
  // The selection was put aside, so only a few indexes (the view's hover
  // and press positions) are left to move.
  const QModelIndexList from = persistentIndexList();
  QModelIndexList to;
  to.reserve(from.size());
  // Old row r moves to row oldToNew[r]. With {2, 0, 1}, an index on row 0 moves to row 2; a row
  // outside the map becomes invalid.
  for (const QModelIndex& i : from) {
    const auto r = static_cast<std::size_t>(i.row());
    to << (r < oldToNew.size() ? index(static_cast<int>(oldToNew[r]), i.column()) : QModelIndex());
  }
  changePersistentIndexList(from, to);
  // layoutChanged is emitted before changing_ drops and reorderFinished fires, so the view
  // restores its selection only once the model is consistent.
  emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
  --changing_;
  emit reorderFinished();
}

void LinkListModel::selectionChanged() {
  emit listSelectionChanged();
}

void LinkListModel::captionChanged(int column) {
  // Asks the view to repaint the caption of that column.
  emit headerDataChanged(Qt::Horizontal, column, column);
}

void LinkListModel::rowsAboutToBeReset() {
  ++changing_;
  beginResetModel();
}

void LinkListModel::rowsReset() {
  endResetModel();
  --changing_;
  // This signal is emitted after the counter is lowered, so the view sees changing() as false when
  // it handles it.
  emit rowsResetFinished();
}

}  // namespace sifterly

#include "gui/window/LinkListModel.h"

#include "gui/widgets/TextConversion.h"
#include "gui/window/ListIcons.h"

namespace sifterly {

LinkListModel::LinkListModel(LinkList& list, QObject* parent)
    : QAbstractTableModel(parent), list_(list) {
  list_.AddListener(this);
}

LinkListModel::~LinkListModel() {
  list_.RemoveListener(this);
}

int LinkListModel::rowCount(const QModelIndex& parent) const {
  // Rows appended inside a batch exist only once they are announced.
  return parent.isValid() ? 0 : static_cast<int>(list_.AnnouncedCount());
}

int LinkListModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : kLinkColumnCount;
}

QVariant LinkListModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || static_cast<std::size_t>(index.row()) >= list_.AnnouncedCount())
    return {};
  const LinkRecord& row = list_.Row(static_cast<std::size_t>(index.row()));
  switch (role) {
    case Qt::DisplayRole:
      return toDisplay(row.Cell(index.column()));
    case Qt::DecorationRole:
      if (index.column() == ColHost) return listIcon(row.Icon());
      return {};
    default:
      return {};
  }
}

QVariant LinkListModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal) return {};
  if (role == Qt::DisplayRole) return toDisplay(list_.Caption(section));
  if (role == Qt::TextAlignmentRole) return QVariant::fromValue(Qt::AlignLeft | Qt::AlignVCenter);
  return {};
}

Qt::ItemFlags LinkListModel::flags(const QModelIndex& index) const {
  return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}

void LinkListModel::rowsAboutToBeInserted(std::size_t first, std::size_t count) {
  ++changing_;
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
  for (const QModelIndex& i : from) {
    const auto r = static_cast<std::size_t>(i.row());
    to << (r < oldToNew.size() ? index(static_cast<int>(oldToNew[r]), i.column()) : QModelIndex());
  }
  changePersistentIndexList(from, to);
  emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
  --changing_;
  emit reorderFinished();
}

void LinkListModel::selectionChanged() {
  emit listSelectionChanged();
}

void LinkListModel::captionChanged(int column) {
  emit headerDataChanged(Qt::Horizontal, column, column);
}

}  // namespace sifterly

#pragma once

#include <QAbstractTableModel>

#include "core/list/ShownRows.h"

namespace sifterly {

// The Qt model over the link list: it owns nothing, answers from the rows
// the filter shows (all rows when it hides none) and the list's captions, and
// forwards their change notifications as the model's own. Texts pass the
// lossless text conversion. Rows drag out as their URLs.
class LinkListModel : public QAbstractTableModel, private ShownRowsListener {
  Q_OBJECT

 public:
  explicit LinkListModel(ShownRows& shown, QObject* parent = nullptr);
  ~LinkListModel() override;

  LinkList& list() { return shown_.List(); }
  ShownRows& shown() { return shown_; }
  // True between the two calls of a change the list announces: the view's
  // selection then moves because rows move, not because the user acted.
  bool changing() const { return changing_ > 0; }

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation,
                      int role = Qt::DisplayRole) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  QStringList mimeTypes() const override;
  QMimeData* mimeData(const QModelIndexList& indexes) const override;
  Qt::DropActions supportedDragActions() const override;

 signals:
  // Around a new order of all rows: the view puts its selection aside before,
  // and takes it back from the rows' flags after.
  void reorderStarting();
  void reorderFinished();
  // The list itself changed the rows' selection flags or the focused row.
  void listSelectionChanged();
  // Every row was read anew (the filter changed): the view takes the
  // selection back from the rows' flags.
  void rowsResetFinished();

 private:
  void rowsAboutToBeInserted(std::size_t first, std::size_t count) override;
  void rowsInserted(std::size_t first, std::size_t count) override;
  void rowsAboutToBeRemoved(std::size_t first, std::size_t count) override;
  void rowsRemoved(std::size_t first, std::size_t count) override;
  void rowsAboutToBeReordered() override;
  void rowsReordered(const std::vector<std::size_t>& oldToNew) override;
  void selectionChanged() override;
  void captionChanged(int column) override;
  void rowsAboutToBeReset() override;
  void rowsReset() override;

  ShownRows& shown_;
  int changing_ = 0;
};

}  // namespace sifterly

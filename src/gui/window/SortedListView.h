#pragma once

#include <QTableView>

#include "core/list/LinkList.h"
#include "core/list/ShownRows.h"
#include "gui/window/LinkListModel.h"

namespace sifterly {

// The link list on screen: a report of the five columns over LinkListModel.
// The rows, their order, the caption marks and the selection live in the
// LinkList; this view presents them and reports what the user does. Several
// rows can be selected, always whole rows; a click on a header sorts by that
// column (a second click on the same one turns the direction); grid lines can
// be switched on. Enter, Escape and Delete are announced as signals.
class TSortedListView : public QTableView {
  Q_OBJECT

 public:
  explicit TSortedListView(LinkList& list, QWidget* parent = nullptr);

  LinkList& list() { return list_; }
  LinkListModel& linkModel() { return model_; }
  // The rows the filter lets through, which are the rows this view shows.
  ShownRows& shown() { return shown_; }

  // The list's own operations, for the commands that work on the view.
  void SortByColumn(int column, bool ascending) { list_.SortByColumn(column, ascending); }
  void BeginUpdate() { list_.BeginUpdate(); }
  void EndUpdate() { list_.EndUpdate(); }

  void setGridLines(bool on) { setShowGrid(on); }
  bool gridLines() const { return showGrid(); }

 signals:
  void enterPressed();
  void escapePressed();
  void deletePressed();

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  // The rows have no tips of their own: the list's hint shows wherever the
  // pointer rests.
  bool viewportEvent(QEvent* event) override;

 private:
  void viewSelectionChanged(const QItemSelection& selected, const QItemSelection& deselected);
  // Makes the view's selection and current row those of the list's rows.
  void takeSelectionFromList();

  LinkList& list_;
  ShownRows shown_;
  LinkListModel model_;
  bool syncing_ = false;  // the view's selection is being set from the list
};

}  // namespace sifterly

#pragma once

#include <QColor>
#include <QWidget>

class QAbstractItemModel;
class QLabel;
class QLineEdit;
class QToolButton;

namespace sifterly {

class ShownRows;

// The bar above the list that filters its rows: a text field (words that
// must occur, "-words" that must not, "/expressions/"), one toggle button per
// type of file, and the number of rows shown of all rows. It applies the
// filter while it is shown, as the user types; hidden, it shows every row.
// A faulty expression turns the field maroon with the error as its tip, and
// hides nothing.
class FilterBar : public QWidget {
  Q_OBJECT

 public:
  // model is the list view's model, watched to keep the count up to date.
  FilterBar(ShownRows& shown, QAbstractItemModel& model, QWidget* parent = nullptr);

  // Shows the bar with its field focused and its text selected, and applies
  // what it holds.
  void Open();
  // Hides the bar and shows every row again; the text and buttons stay for
  // the next Open.
  void Close();

  // Shows the number of rows shown of all rows.
  void UpdateCount();

  QLineEdit* Field() const { return field_; }
  QToolButton* TypeButton(int index) const;
  QLabel* CountLabel() const { return count_; }

 signals:
  // Escape in the field closed the bar: the list may take the focus back.
  void closedByUser();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Apply();

  ShownRows& shown_;
  QLineEdit* field_ = nullptr;
  QToolButton* types_[6] = {};
  QLabel* count_ = nullptr;
  QColor textColor_;
};

}  // namespace sifterly

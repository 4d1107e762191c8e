#pragma once

#include <QDialog>

class QListWidget;
class QListWidgetItem;
class QPushButton;

namespace sifterly {

class SpeedBar;

// The toolbar's customisation dialog. The buttons are listed by section, each
// with a check box that shows or hides it; the shown ones are listed in their
// order on the bar, where "Move up" and "Move down" reorder them. Every change
// takes effect on the bar at once; "Reset" brings back the bar as it comes.
class SpeedBarCustomizeDialog : public QDialog {
  Q_OBJECT

 public:
  explicit SpeedBarCustomizeDialog(SpeedBar& bar, QWidget* parent = nullptr);

  QListWidget* sectionList() const { return sections_; }
  QListWidget* buttonList() const { return buttons_; }
  QListWidget* orderList() const { return order_; }
  // Moves the button at row of the order list by delta places.
  void moveButton(int row, int delta);

 private:
  void fillButtons();
  void fillOrder();
  void buttonToggled(QListWidgetItem* item);

  SpeedBar& bar_;
  QListWidget* sections_;
  QListWidget* buttons_;
  QListWidget* order_;
  QPushButton* up_;
  QPushButton* down_;
  bool filling_ = false;
};

// The caption of a toolbar button as a list shows it: without access-key
// marks and trailing dots.
QString plainCaption(const QString& caption);

}  // namespace sifterly

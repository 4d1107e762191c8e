#pragma once

#include <QDialog>

class QFrame;
class QPushButton;
class QToolButton;

namespace sifterly {

// "Your favorite": the user picks the download manager that a double click
// (or Enter) sends to. Two toggle buttons with a picture each, of which one
// stays pressed once either has been; Ok stores the pressed one. Cancel (and
// Escape) is not offered while no favourite exists yet; closing by the
// window frame always changes nothing.
class TFavoriteForm : public QDialog {
  Q_OBJECT

 public:
  explicit TFavoriteForm(QWidget* parent = nullptr);

  QFrame* Bevel1 = nullptr;
  QToolButton* HarvexButton = nullptr;
  QToolButton* DuplonButton = nullptr;
  QPushButton* bOk = nullptr;
  QPushButton* bCancel = nullptr;

  void FormShow();
  // Either toggle button: a choice allows Ok.
  void HarvexButtonClick();
  void bOkClick();

 protected:
  void showEvent(QShowEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
};

}  // namespace sifterly

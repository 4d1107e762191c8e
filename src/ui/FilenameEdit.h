#pragma once

#include <QWidget>
#include <functional>
#include <string>

#include "common/Prompts.h"

class QLineEdit;
class QToolButton;

namespace sifterly {

// A file name edit with a browse button beside it. The button runs an
// open-file dialog through the prompts seam, starting in the folder of the
// current name when that folder exists and proposing its last component.
// Two hooks let the owner change the name on its way into the dialog and on
// its way back; without them the chosen name replaces the text. The edit can
// be made untypeable: then only the browse button changes it, and it has the
// background of a button face to show that.
class TFilenameEdit : public QWidget {
  Q_OBJECT

 public:
  explicit TFilenameEdit(QWidget* parent = nullptr);

  QString text() const;
  void setText(const QString& text);
  QLineEdit* edit() const { return edit_; }
  QToolButton* button() const { return button_; }

  void setTypeable(bool typeable);
  bool typeable() const { return typeable_; }

  // Title, filter and options of the browse dialog; the folder and the
  // proposed name are filled in at each browse.
  FileDialogSpec dialogSpec;
  // Gets the proposed name (the text) and may change it.
  std::function<void(std::string& name)> BeforeDialog;
  // Gets the chosen name, or an empty one when the dialog was cancelled, and
  // may change it; a non-empty name then becomes the text.
  std::function<void(std::string& name)> AfterDialog;

  // What the browse button does.
  void Browse();

 signals:
  void textChanged();

 private:
  QLineEdit* edit_;
  QToolButton* button_;
  bool typeable_ = true;
};

}  // namespace sifterly

#pragma once

#include <QWidget>
#include <functional>
#include <string>

#include "core/base/Prompts.h"

class QLineEdit;
class QToolButton;
class QDragEnterEvent;
class QDropEvent;

namespace sifterly {

// A file name edit with a browse button beside it. The button runs an
// open-file dialog through the prompts seam, starting in the folder of the
// current name when that folder exists and proposing its last component.
// Two hooks let the owner change the name on its way into the dialog and on
// its way back; without them the chosen name replaces the text. The edit can
// be made untypeable: then only the browse button changes it, and it has the
// background of a button face to show that. Ctrl+Enter in the edit browses
// too, and a local file dropped on a typeable edit is taken as if chosen in
// the dialog.
class TFilenameEdit : public QWidget {
  Q_OBJECT

 public:
  explicit TFilenameEdit(QWidget* parent = nullptr);

  QString text() const;
  void setText(const QString& text);
  QLineEdit* edit() const { return edit_; }
  QToolButton* button() const { return button_; }

  // The name the text stands for: without the enclosing double quotes when
  // quotesBlanks is on.
  std::string fileName() const;

  void setTypeable(bool typeable);
  bool typeable() const { return typeable_; }

  // A chosen or dropped name that holds a blank goes into the edit in double
  // quotes, so that the edit shows one name.
  bool quotesBlanks = false;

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
  // The browse dialog has closed, with a name chosen or not.
  void browsed(bool chosen);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  // Hands a chosen name through AfterDialog into the edit.
  void Take(std::string name);

  QLineEdit* edit_;
  QToolButton* button_;
  bool typeable_ = true;
};

}  // namespace sifterly

#pragma once

#include <QLineEdit>
#include <QWidget>
#include <string>

#include "common/Prompts.h"

class QToolButton;

namespace sifterly {

// A file name field with a browse button. The button, or Ctrl+Enter in the
// field, opens the file dialog described by DialogSpec() through the prompts
// seam; a file dropped on the field from the desktop is taken as if chosen
// there. A name that holds a blank is put into the field in double quotes,
// so that the field shows one name; FileName() gives it back without them.
class FileNameEdit : public QWidget {
  Q_OBJECT

 public:
  explicit FileNameEdit(QWidget* parent = nullptr);

  // The field's text as shown (quotes included) and the bytes it stands for.
  QString text() const;
  void setText(const QString& text);
  // The field's name without the enclosing double quotes.
  std::string FileName() const;
  // Puts path into the field, quoted when it holds a blank.
  void SetFileName(const std::string& path);

  // What the browse dialog looks like and checks. Its proposed name and
  // folder come from the field when the dialog opens.
  FileDialogSpec& DialogSpec() { return spec_; }
  // Opens the browse dialog; a chosen name replaces the field's text. Then
  // afterDialog is emitted, whether a name was chosen or not.
  void Browse();

  QLineEdit* Edit() const { return edit_; }
  QToolButton* Button() const { return button_; }

  // The name of path as the field shows it: in double quotes when it holds a
  // blank, unchanged otherwise.
  static std::string QuotedName(const std::string& path);
  // The field text's name: without its first and last characters when it
  // begins with a double quote.
  static std::string UnquotedName(const std::string& text);

 signals:
  void afterDialog(bool chosen);
  void textChanged(const QString& text);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  QLineEdit* edit_ = nullptr;
  QToolButton* button_ = nullptr;
  FileDialogSpec spec_;
};

}  // namespace sifterly

/*
 * Builds a file name field with a "..." button whose Browse opens the prompts file dialog, with
 * optional BeforeDialog and AfterDialog callbacks around it. The field's text is used as the name
 * directly, with no quote handling, and textChanged is forwarded.
 */
#include "ui/FilenameEdit.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QToolButton>

#include "common/Files.h"
#include "ui/TextConversion.h"

namespace sifterly {

TFilenameEdit::TFilenameEdit(QWidget* parent) : QWidget(parent) {
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(2);
  edit_ = new QLineEdit(this);
  edit_->setObjectName("edit");
  button_ = new QToolButton(this);
  button_->setObjectName("button");
  button_->setText("...");
  button_->setToolTip("Browse");
  // TabFocus lets the button take focus by tabbing but not by clicking.
  button_->setFocusPolicy(Qt::TabFocus);
  row->addWidget(edit_, 1);
  row->addWidget(button_);
  setFocusProxy(edit_);
  connect(edit_, &QLineEdit::textChanged, this, &TFilenameEdit::textChanged);
  connect(button_, &QToolButton::clicked, this, &TFilenameEdit::Browse);
}

QString TFilenameEdit::text() const {
  return edit_->text();
}

void TFilenameEdit::setText(const QString& text) {
  edit_->setText(text);
}

void TFilenameEdit::setTypeable(bool typeable) {
  typeable_ = typeable;
  edit_->setReadOnly(!typeable);
  QPalette palette = edit_->palette();
  // A field that cannot be typed into is painted in the button colour, so it looks read-only.
  palette.setColor(QPalette::Base, typeable ? QWidget::palette().color(QPalette::Base)
                                            : QWidget::palette().color(QPalette::Button));
  edit_->setPalette(palette);
}

void TFilenameEdit::Browse() {
  std::string name = bytesOf(text());
  FileDialogSpec spec = dialogSpec;
  const std::string folder = extractFilePath(name);
  // The folder is proposed only when it exists on disk; otherwise the dialog gets an empty initial
  // folder.
  spec.initialDir = !folder.empty() && directoryExists(folder) ? folder : std::string();
  if (BeforeDialog) BeforeDialog(name);
  // The initial folder is fixed before BeforeDialog runs, but the proposed file name is taken
  // after it.
  spec.fileName = extractFileName(name);
  std::string chosen = prompts().openFileName(spec).value_or(std::string());
  if (AfterDialog) AfterDialog(chosen);
  // A cancelled dialog yields an empty name: AfterDialog still receives it, but the field keeps
  // its text.
  if (!chosen.empty()) setText(toDisplay(chosen));
}

}  // namespace sifterly

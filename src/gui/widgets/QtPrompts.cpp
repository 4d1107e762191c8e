/*
 * Implements the prompts seam with Qt dialogs. Each call builds a modal dialog on the stack, owned
 * by the active window, and converts its texts with toDisplay going in and bytesOf coming out. The
 * answer is then mapped back to the seam's types. Both file dialogs share fileName. It turns a
 * FileDialogSpec into QFileDialog settings and keeps reopening the dialog until the choice passes
 * the folder and file checks.
 */
#include "gui/widgets/QtPrompts.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QVBoxLayout>

#include "gui/widgets/TextConversion.h"

namespace sifterly {

namespace {

QWidget* owner() {
  // This is null when no window of the program is active; the dialog then has no parent.
  return QApplication::activeWindow();
}

QMessageBox::Icon iconOf(MsgIcon icon) {
  switch (icon) {
    case MsgIcon::Error:
      return QMessageBox::Critical;
    case MsgIcon::Warning:
      return QMessageBox::Warning;
    case MsgIcon::Information:
      return QMessageBox::Information;
    case MsgIcon::Question:
      return QMessageBox::Question;
    case MsgIcon::None:
      break;
  }
  // MsgIcon::None, and any value the switch does not name, give a box without an icon.
  return QMessageBox::NoIcon;
}

}  // namespace

MsgAnswer QtPrompts::message(const MessageSpec& request) {
  // The box starts with no buttons; the switch below adds them.
  QMessageBox box(iconOf(request.icon), toDisplay(request.caption), toDisplay(request.text),
                  QMessageBox::NoButton, owner());
  switch (request.buttons) {
    case MsgButtons::Ok:
      box.setStandardButtons(QMessageBox::Ok);
      box.setEscapeButton(QMessageBox::Ok);
      break;
    case MsgButtons::Cancel:
      box.setStandardButtons(QMessageBox::Cancel);
      box.setEscapeButton(QMessageBox::Cancel);
      break;
    case MsgButtons::YesNo:
      box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
      // Yes is the default, so Enter answers Yes.
      box.setDefaultButton(QMessageBox::Yes);
      box.setEscapeButton(QMessageBox::No);
      break;
    case MsgButtons::YesNoCancel:
      box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
      box.setDefaultButton(QMessageBox::Yes);
      box.setEscapeButton(QMessageBox::Cancel);
      break;
  }
  // A box closed in any way other than Yes, No or OK, including Escape on a Cancel button, answers
  // Cancel.
  switch (box.exec()) {
    case QMessageBox::Yes:
      return MsgAnswer::Yes;
    case QMessageBox::No:
      return MsgAnswer::No;
    case QMessageBox::Ok:
      return MsgAnswer::Ok;
    default:
      return MsgAnswer::Cancel;
  }
}

std::optional<std::string> QtPrompts::inputBox(const std::string& caption,
                                               const std::string& prompt,
                                               const std::string& initial, int maxLength) {
  QDialog dialog(owner());
  dialog.setWindowTitle(toDisplay(caption));
  auto* layout = new QVBoxLayout(&dialog);
  layout->addWidget(new QLabel(toDisplay(prompt), &dialog));
  auto* edit = new QLineEdit(&dialog);
  edit->setObjectName("edit");
  // A maxLength of zero or below keeps Qt's own limit.
  if (maxLength > 0) edit->setMaxLength(maxLength);
  edit->setText(toDisplay(initial));
  // With the text selected, the first key typed replaces it.
  edit->selectAll();
  edit->setMinimumWidth(300);
  layout->addWidget(edit);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  layout->addWidget(buttons);
  // OK returns the text even when it is empty; only Cancel or closing the box gives no value.
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  return bytesOf(edit->text());
}

QStringList QtPrompts::nameFilters(const std::string& filter) {
  // Entries come in name and pattern pairs, for example "Lists (*.txt)|*.txt|All|*.*;*" gives
  // "Lists (*.txt)" and "All (*.* *)".
  QStringList parts = toDisplay(filter).split(QLatin1Char('|'));
  QStringList filters;
  // The i + 1 test drops a trailing name that has no patterns.
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
    QString name = parts[i].trimmed();
    QString patterns = parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts).join(' ');
    const QString suffix = "(" + patterns + ")";
    // Only an exact copy of the built suffix is chopped; "Lists (*.txt)" loses "(*.txt)" before it
    // is added back once.
    if (name.endsWith(suffix)) name.chop(suffix.size());
    name = name.trimmed();
    // A blank name leaves the patterns in parentheses alone.
    filters << (name.isEmpty() ? suffix : name + " " + suffix);
  }
  return filters;
}

std::optional<std::string> QtPrompts::openFileName(const FileDialogSpec& request) {
  return fileName(request, false);
}

std::optional<std::string> QtPrompts::saveFileName(const FileDialogSpec& request) {
  return fileName(request, true);
}

std::optional<std::string> QtPrompts::fileName(const FileDialogSpec& request, bool save) {
  QFileDialog dialog(owner(), toDisplay(request.title), toDisplay(request.initialDir));
  const QStringList filters = nameFilters(request.filter);
  if (!filters.isEmpty()) {
    dialog.setNameFilters(filters);
    // filterIndex is one-based; zero or an index past the end keeps Qt's first filter.
    const qsizetype index = request.filterIndex - 1;
    if (index >= 0 && index < filters.size()) dialog.selectNameFilter(filters[index]);
  }
  dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  // A save dialog always allows new names, but a set fileMustExist is still enforced by the check
  // in the loop below.
  dialog.setFileMode(!save && request.fileMustExist ? QFileDialog::ExistingFile
                                                    : QFileDialog::AnyFile);
  // With overwritePrompt off, Qt does not ask before an existing file is chosen for saving.
  dialog.setOption(QFileDialog::DontConfirmOverwrite, !request.overwritePrompt);
  if (!request.defaultExt.empty()) dialog.setDefaultSuffix(toDisplay(request.defaultExt));
  if (!request.fileName.empty()) dialog.selectFile(toDisplay(request.fileName));
  if (request.chosenFilter) {
    // A name typed without extension gets the one of the filter in force.
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, [&dialog](const QString& f) {
      // The extension is taken from the first "*." up to a space, ")" or ";", so "Text (*.txt
      // *.csv)" gives "txt". A filter without "*." keeps the suffix already set. The connection is
      // made after the initial filter is selected, so that first selection does not fire it.
      const qsizetype star = f.indexOf("*.");
      if (star < 0) return;
      qsizetype end = star + 2;
      while (end < f.size() && f[end] != ' ' && f[end] != ')' && f[end] != ';')
        ++end;
      dialog.setDefaultSuffix(f.mid(star + 2, end - star - 2));
    });
  }
  for (;;) {
    // Cancel, or an accepted dialog with no file, gives no value.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    const QString chosen = dialog.selectedFiles().first();
    const QFileInfo info(chosen);
    // After a warning the same dialog object opens again, keeping its folder and typed name.
    if (request.pathMustExist && !info.absoluteDir().exists()) {
      QMessageBox::warning(
          &dialog, dialog.windowTitle(),
          "The folder " + QDir::toNativeSeparators(info.absolutePath()) + " does not exist.");
      continue;
    }
    if (request.fileMustExist && !info.exists()) {
      QMessageBox::warning(&dialog, dialog.windowTitle(),
                           "The file " + QDir::toNativeSeparators(chosen) + " does not exist.");
      continue;
    }
    if (request.chosenFilter)
      *request.chosenFilter = static_cast<int>(filters.indexOf(dialog.selectedNameFilter())) + 1;
    return bytesOf(chosen);
  }
}

}  // namespace sifterly

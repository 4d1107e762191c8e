#pragma once

#include <QStringList>

#include "core/base/Prompts.h"

class QWidget;

namespace sifterly {

// The prompts seam on Qt: message boxes with the icon, caption and buttons
// asked for (Escape answers Cancel where there is a Cancel button, No for a
// Yes/No question, OK for a lone OK), an input box that limits the length and
// starts with its text selected, and the file dialogs. Every text passes the
// lossless text conversion both ways. Dialogs are modal to the active window.
class QtPrompts : public Prompts {
 public:
  MsgAnswer message(const MessageSpec& request) override;
  std::optional<std::string> inputBox(const std::string& caption, const std::string& prompt,
                                      const std::string& initial, int maxLength) override;
  std::optional<std::string> openFileName(const FileDialogSpec& request) override;
  std::optional<std::string> saveFileName(const FileDialogSpec& request) override;

  // The program's filter "Name|patterns|Name|patterns" (patterns separated by
  // ";") in Qt's form, one "Name (pattern pattern)" per entry. A name that
  // already ends with its patterns in parentheses does not get them twice.
  static QStringList nameFilters(const std::string& filter);

 private:
  std::optional<std::string> fileName(const FileDialogSpec& request, bool save);
};

}  // namespace sifterly

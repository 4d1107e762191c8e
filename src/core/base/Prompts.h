#pragma once

#include <optional>
#include <string>

namespace sifterly {

enum class MsgIcon { None, Error, Warning, Information, Question };
enum class MsgButtons { Ok, Cancel, YesNo, YesNoCancel };
enum class MsgAnswer { Ok, Cancel, Yes, No };

struct MessageSpec {
  std::string text;
  std::string caption;
  MsgIcon icon = MsgIcon::None;
  MsgButtons buttons = MsgButtons::Ok;
};

// What Escape answers in a box with these buttons: Cancel when there is a
// Cancel button, otherwise No (Yes/No) or Ok (a lone OK button).
MsgAnswer escapeAnswer(MsgButtons buttons);

// What a file dialog is asked to look like and to check. The filter is
// written as the program writes it: "Name|patterns|Name|patterns", patterns
// separated by ";".
struct FileDialogSpec {
  std::string title;
  std::string filter;
  int filterIndex = 1;     // 1-based entry of the filter selected at first
  std::string defaultExt;  // without dot; added to a name typed without one
  std::string initialDir;
  std::string fileName;  // proposed name
  bool overwritePrompt = false;
  bool hideReadOnly = false;
  bool pathMustExist = false;
  bool fileMustExist = false;
  // When set, receives the 1-based entry of the filter the user ended with;
  // the default extension then follows the chosen filter's first pattern.
  int* chosenFilter = nullptr;
};

// The one seam through which the program asks its user anything: message
// boxes, the input box and file dialogs. The program installs a Qt
// implementation; tests install a scripted one that records every question.
class Prompts {
 public:
  virtual ~Prompts() = default;
  // Escape gives escapeAnswer(request.buttons).
  virtual MsgAnswer message(const MessageSpec& request) = 0;
  // nullopt when cancelled. The edit holds initial, selected, and accepts at
  // most maxLength characters.
  virtual std::optional<std::string> inputBox(const std::string& caption, const std::string& prompt,
                                              const std::string& initial, int maxLength) = 0;
  // nullopt when cancelled; otherwise the chosen path.
  virtual std::optional<std::string> openFileName(const FileDialogSpec& request) = 0;
  virtual std::optional<std::string> saveFileName(const FileDialogSpec& request) = 0;
};

// The process-wide seam. Never null: until one is installed, a stand-in that
// answers every question as Escape would is in place.
Prompts& prompts();
// Installs p (not owned) and returns the one it replaces; nullptr restores the
// stand-in.
Prompts* setPrompts(Prompts* p);

// The general error box: title "Sifterly", error icon, OK; "." is appended
// when the message's last byte sorts after ".".
void showGeneralError(const std::string& message);
// The text of the general error box for message.
std::string generalErrorText(const std::string& message);
// The program's own error box: caption "Error", error icon, one "Cancel" button.
void showErrorBox(const std::string& text);

}  // namespace sifterly

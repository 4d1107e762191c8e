/*
 * Routes every question the program asks through one process-wide Prompts pointer, which starts at
 * a file-local EscapePrompts object that answers as Escape would. setPrompts swaps that pointer.
 * showGeneralError and showErrorBox build a MessageSpec and send it through prompts(), so an
 * installed implementation receives those boxes too.
 */
#include "core/base/Prompts.h"

namespace sifterly {

MsgAnswer escapeAnswer(MsgButtons buttons) {
  switch (buttons) {
    case MsgButtons::Ok:
      return MsgAnswer::Ok;
    case MsgButtons::YesNo:
      return MsgAnswer::No;
    case MsgButtons::Cancel:
    case MsgButtons::YesNoCancel:
      break;
  }
  return MsgAnswer::Cancel;
}

namespace {

// Answers like a user who presses Escape at every question.
class EscapePrompts : public Prompts {
 public:
  MsgAnswer message(const MessageSpec& request) override { return escapeAnswer(request.buttons); }
  std::optional<std::string> inputBox(const std::string&, const std::string&, const std::string&,
                                      int) override {
    return std::nullopt;
  }
  std::optional<std::string> openFileName(const FileDialogSpec&) override { return std::nullopt; }
  std::optional<std::string> saveFileName(const FileDialogSpec&) override { return std::nullopt; }
};

EscapePrompts escapePrompts;
Prompts* current = &escapePrompts;

}  // namespace

Prompts& prompts() {
  return *current;
}

Prompts* setPrompts(Prompts* p) {
  // Returning nullptr for the built-in object lets a caller hand the result straight back to
  // setPrompts to restore exactly what was there.
  Prompts* old = current == &escapePrompts ? nullptr : current;
  current = p ? p : &escapePrompts;
  return old;
}

std::string generalErrorText(const std::string& message) {
  // The cast makes bytes from 0x80 up sort above '.', so they also get a period. For example,
  // "Disk full" becomes "Disk full.", while "Done!" stays as it is because '!' sorts before '.';
  // an empty message stays empty.
  if (!message.empty() && static_cast<unsigned char>(message.back()) > '.') return message + ".";
  return message;
}

void showGeneralError(const std::string& message) {
  prompts().message({generalErrorText(message), "Sifterly", MsgIcon::Error, MsgButtons::Ok});
}

void showErrorBox(const std::string& text) {
  prompts().message({text, "Error", MsgIcon::Error, MsgButtons::Cancel});
}

}  // namespace sifterly

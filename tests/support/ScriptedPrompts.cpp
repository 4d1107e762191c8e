/*
 * Answers the program's prompts from queues that a test fills, and records each question before it
 * answers. The constructor installs the object through setPrompts and keeps what that call
 * returns; the destructor hands it back, so nested instances must end in reverse order of
 * creation. Each kind of question takes the front of its own queue. Open and save dialogs share
 * files_, so file answers are used in the order those dialogs are asked.
 */
#include "support/ScriptedPrompts.h"

#include <gtest/gtest.h>

namespace sifterly::test {

ScriptedPrompts::ScriptedPrompts() {
  previous_ = setPrompts(this);
}

ScriptedPrompts::~ScriptedPrompts() {
  setPrompts(previous_);
}

std::vector<std::string> ScriptedPrompts::messageTexts() const {
  std::vector<std::string> texts;
  for (const auto& q : asked)
    if (q.kind == Kind::Message) texts.push_back(q.message.text);
  return texts;
}

MsgAnswer ScriptedPrompts::message(const MessageSpec& request) {
  asked.push_back({Kind::Message, request, {}, {}, {}, 0, {}});
  if (!messages_.empty()) {
    MsgAnswer a = messages_.front();
    messages_.pop_front();
    return a;
  }
  // The question is already in asked, so messageTexts still shows an unscripted box.
  if (!allowUnscripted_) ADD_FAILURE() << "unscripted message box: " << request.text;
  return escapeAnswer(request.buttons);
}

std::optional<std::string> ScriptedPrompts::inputBox(const std::string& caption,
                                                     const std::string& prompt,
                                                     const std::string& initial, int maxLength) {
  asked.push_back({Kind::Input, {}, caption, prompt, initial, maxLength, {}});
  if (inputs_.empty()) {
    ADD_FAILURE() << "unscripted input box: " << prompt;
    return std::nullopt;
  }
  auto a = inputs_.front();
  inputs_.pop_front();
  // A maxLength of 0 or less means no limit. A scripted "abcdef" with maxLength 4 comes back as
  // "abcd", and a scripted nullopt is returned unchanged.
  if (a && maxLength > 0 && static_cast<int>(a->size()) > maxLength) a->resize(maxLength);
  return a;
}

std::optional<std::string> ScriptedPrompts::openFileName(const FileDialogSpec& request) {
  asked.push_back({Kind::OpenFile, {}, {}, {}, {}, 0, request});
  if (files_.empty()) {
    ADD_FAILURE() << "unscripted open-file dialog: " << request.title;
    return std::nullopt;
  }
  auto a = files_.front();
  files_.pop_front();
  return a;
}

std::optional<std::string> ScriptedPrompts::saveFileName(const FileDialogSpec& request) {
  asked.push_back({Kind::SaveFile, {}, {}, {}, {}, 0, request});
  // A filter answer is used only when the dialog reports its filter. The pointer is first set to
  // filterIndex, so without a scripted answer the dialog ends on the entry it opened with.
  if (request.chosenFilter) {
    *request.chosenFilter = request.filterIndex;
    if (!filters_.empty()) {
      *request.chosenFilter = filters_.front();
      filters_.pop_front();
    }
  }
  if (files_.empty()) {
    ADD_FAILURE() << "unscripted save-file dialog: " << request.title;
    return std::nullopt;
  }
  auto a = files_.front();
  files_.pop_front();
  return a;
}

}  // namespace sifterly::test

#pragma once

#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "core/base/Prompts.h"

namespace sifterly::test {

// A Prompts seam for tests: installs itself while it lives, records every
// question in `asked`, and answers from the queues the test fills. A question
// without a scripted answer fails the test and gets the Escape answer.
class ScriptedPrompts : public Prompts {
 public:
  enum class Kind { Message, Input, OpenFile, SaveFile };
  struct Question {
    Kind kind;
    MessageSpec message;                   // Message
    std::string caption, prompt, initial;  // Input
    int maxLength = 0;                     // Input
    FileDialogSpec file;                   // OpenFile, SaveFile
  };

  ScriptedPrompts();
  ~ScriptedPrompts() override;

  void answerMessage(MsgAnswer a) { messages_.push_back(a); }
  void answerInput(std::optional<std::string> text) { inputs_.push_back(std::move(text)); }
  void answerFile(std::optional<std::string> path) { files_.push_back(std::move(path)); }
  // The filter entry (1-based) the next save dialog that reports one ends
  // with; without an answer it ends with the entry it was opened with.
  void answerFilter(int index) { filters_.push_back(index); }
  // When set, unscripted message boxes are answered like Escape without
  // failing the test (for tests that only look at what was asked).
  void allowUnscripted(bool allow) { allowUnscripted_ = allow; }

  std::vector<Question> asked;
  // The texts of the message boxes asked so far, in order.
  std::vector<std::string> messageTexts() const;

  MsgAnswer message(const MessageSpec& request) override;
  std::optional<std::string> inputBox(const std::string& caption, const std::string& prompt,
                                      const std::string& initial, int maxLength) override;
  std::optional<std::string> openFileName(const FileDialogSpec& request) override;
  std::optional<std::string> saveFileName(const FileDialogSpec& request) override;

 private:
  std::deque<MsgAnswer> messages_;
  std::deque<std::optional<std::string>> inputs_;
  std::deque<std::optional<std::string>> files_;
  std::deque<int> filters_;
  bool allowUnscripted_ = false;
  Prompts* previous_ = nullptr;
};

}  // namespace sifterly::test

#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/handoff/SendItem.h"

namespace sifterly {

// A command the user defines to hand URLs to a program of their choice,
// e.g. `wget -P {dir} -O {name} {url}` or `aria2c -d {dir} -i {list}`.
//
// The text is split into arguments once, when it is parsed, and no shell is
// ever involved: blanks separate arguments, single quotes keep everything up
// to the next single quote, double quotes keep everything up to the next
// double quote (a backslash in them keeps the next `"` or `\`), and a
// backslash outside quotes keeps the byte after it. Placeholders are filled
// into the arguments afterwards, so a URL with blanks, quotes, ";", "$(...)"
// or line breaks always stays one argument and never becomes a command.
//
// Placeholders: {url}, {dir}, {name} and {referer} are filled per URL, and
// the command runs once per URL; {list} names a file that holds every URL of
// the batch, one per line, and the command runs once for the batch ({dir}
// is then the batch's folder). A brace written "\{" is an ordinary brace.
class CommandTemplate {
 public:
  // The parsed template, or nullopt with the reason in *error: an empty
  // command, an unclosed quote, an unknown placeholder, a placeholder in the
  // program name, no {url} and no {list}, or {list} beside a per-URL
  // placeholder.
  static std::optional<CommandTemplate> Parse(std::string_view text, std::string* error);

  const std::string& Text() const { return text_; }
  // True when the command runs once for the whole batch ({list}).
  bool UsesList() const { return usesList_; }

  // The arguments (program first) for one URL.
  std::vector<std::string> ArgumentsFor(const SendItem& item) const;
  // The arguments for the batch: {list} is listFile, {dir} the folder.
  std::vector<std::string> ArgumentsForList(const std::string& listFile,
                                            const std::string& folder) const;

 private:
  enum class Slot { Text, Url, Dir, Name, Referer, List };
  struct Piece {
    Slot slot;
    std::string text;  // for Slot::Text
  };
  using Word = std::vector<Piece>;

  std::vector<std::string> Fill(const SendItem& item, const std::string& listFile) const;

  std::string text_;
  std::vector<Word> words_;
  bool usesList_ = false;
};

}  // namespace sifterly

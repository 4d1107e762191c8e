#pragma once

#include <string_view>

namespace sifterly {

// Whether the bytes from a "<" on (up to the end of what can be read; a
// zero byte ends them too) begin the end tag of a style element: "</style",
// any letter case, followed by a blank, "/", ">" or the end. The text of a
// style element runs up to there, as HTML reads it: tags inside it are text.
inline bool EndsStyleElement(std::string_view s) {
  constexpr std::string_view kName = "</style";
  if (s.size() < kName.size()) return false;
  for (std::size_t i = 0; i < kName.size(); ++i) {
    char c = s[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + ('a' - 'A'));
    if (c != kName[i]) return false;
  }
  if (s.size() == kName.size()) return true;
  const char next = s[kName.size()];
  return next == 0 || next == ' ' || next == '\t' || next == '\n' || next == '\f' || next == '\r' ||
         next == '/' || next == '>';
}

}  // namespace sifterly

#include "common/LineList.h"

#include <cstring>

namespace sifterly {

void forEachLine(std::string_view text, const std::function<void(std::string_view)>& f) {
  if (const void* zero = std::memchr(text.data(), 0, text.size()))
    text = text.substr(0, static_cast<const char*>(zero) - text.data());
  std::size_t pos = 0;
  const std::size_t n = text.size();
  while (pos < n) {
    std::size_t end = text.find_first_of("\r\n", pos);
    if (end == std::string_view::npos) {
      f(text.substr(pos));
      return;
    }
    f(text.substr(pos, end - pos));
    pos = end + 1;
    if (text[end] == '\r' && pos < n && text[pos] == '\n') ++pos;
  }
}

void appendLines(std::string_view text, LineList& lines) {
  forEachLine(text, [&lines](std::string_view line) { lines.emplace_back(line); });
}

LineList splitLines(std::string_view text) {
  LineList lines;
  appendLines(text, lines);
  return lines;
}

std::string joinLines(const LineList& lines) {
  std::size_t size = 0;
  for (const auto& l : lines) size += l.size() + 2;
  std::string text;
  text.reserve(size);
  for (const auto& l : lines) {
    text += l;
    text += "\r\n";
  }
  return text;
}

}  // namespace sifterly

#include "common/LineList.h"

#include <cstring>

namespace sifterly {

void forEachLine(std::string_view text, const std::function<void(std::string_view)>& f) {
  if (text.empty()) return;
  if (const void* zero = std::memchr(text.data(), 0, text.size()))
    text = text.substr(0, static_cast<const char*>(zero) - text.data());
  const char* const begin = text.data();
  const std::size_t n = text.size();
  // The next CR and the next LF, each searched again only once passed, so
  // that a text with one kind of break never rescans for the other.
  auto next = [&](char c, std::size_t from) {
    const void* hit = std::memchr(begin + from, c, n - from);
    return hit ? static_cast<std::size_t>(static_cast<const char*>(hit) - begin) : n;
  };
  std::size_t cr = next('\r', 0), lf = next('\n', 0), pos = 0;
  while (pos < n) {
    if (cr < pos) cr = next('\r', pos);
    if (lf < pos) lf = next('\n', pos);
    std::size_t end = cr < lf ? cr : lf;
    f(text.substr(pos, end - pos));
    if (end == n) return;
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

/*
 * Provides ASCII-only case folding, substring tests and trimming on string_views. Only 'A' to 'Z'
 * and 'a' to 'z' are ever changed, so every other byte, UTF-8 bytes included, is copied and
 * compared as itself.
 */
#include "core/base/Text.h"

namespace sifterly {

char lowerAscii(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + ('a' - 'A')) : c;
}

char upperAscii(char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<char>(c - ('a' - 'A')) : c;
}

std::string lowerAscii(std::string_view s) {
  std::string r(s);
  for (char& c : r)
    c = lowerAscii(c);
  return r;
}

std::string upperAscii(std::string_view s) {
  std::string r(s);
  for (char& c : r)
    c = upperAscii(c);
  return r;
}

bool equalsIgnoreCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (lowerAscii(a[i]) != lowerAscii(b[i])) return false;
  return true;
}

bool containsIgnoreCase(std::string_view s, std::string_view needle) {
  // An empty needle counts as found, even in an empty s.
  if (needle.empty()) return true;
  if (needle.size() > s.size()) return false;
  const char first = lowerAscii(needle[0]);
  // last is the final start that leaves room for the whole needle. For example, a 5-byte s and a
  // 2-byte needle give starts 0 to 3; the size check above keeps the subtraction from wrapping.
  for (std::size_t i = 0, last = s.size() - needle.size(); i <= last; ++i) {
    // Testing the first byte alone skips most starts before the inner loop runs.
    if (lowerAscii(s[i]) != first) continue;
    std::size_t k = 1;
    while (k < needle.size() && lowerAscii(s[i + k]) == lowerAscii(needle[k]))
      ++k;
    if (k == needle.size()) return true;
  }
  return false;
}

bool startsWith(std::string_view s, std::string_view prefix) {
  return s.size() >= prefix.size() && s.compare(0, prefix.size(), prefix) == 0;
}

bool endsWith(std::string_view s, std::string_view suffix) {
  return s.size() >= suffix.size() &&
         s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}

std::string trimBlanks(std::string_view s) {
  // The unsigned cast keeps bytes from 0x80 up from counting as blank.
  auto blank = [](char c) { return static_cast<unsigned char>(c) <= 0x20; };
  std::size_t b = 0, e = s.size();
  while (b < e && blank(s[b]))
    ++b;
  // Stopping at b means an all-blank input gives an empty string.
  while (e > b && blank(s[e - 1]))
    --e;
  return std::string(s.substr(b, e - b));
}

std::string toDecimal(long long n) {
  return std::to_string(n);
}

}  // namespace sifterly

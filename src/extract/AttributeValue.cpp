#include "extract/AttributeValue.h"

#include <cstring>

namespace sifterly {

namespace {

int digitValue(char c, int base) {
  int v = -1;
  if (c >= '0' && c <= '9')
    v = c - '0';
  else if (c >= 'a' && c <= 'f')
    v = c - 'a' + 10;
  else if (c >= 'A' && c <= 'F')
    v = c - 'A' + 10;
  return v < base ? v : -1;
}

// Decodes the reference that starts with the "&" at s[0]. Returns its length
// and stores the byte it stands for, or returns 0 when it is none we decode.
std::size_t decodeReference(std::string_view s, char& out) {
  static constexpr struct {
    std::string_view name;
    char value;
  } kNamed[] = {{"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&apos;", '\''}};
  for (const auto& n : kNamed)
    if (s.substr(0, n.name.size()) == n.name) {
      out = n.value;
      return n.name.size();
    }
  if (s.size() < 4 || s[1] != '#') return 0;
  std::size_t i = 2;
  int base = 10;
  if (s[i] == 'x' || s[i] == 'X') {
    base = 16;
    ++i;
  }
  const std::size_t first = i;
  long code = 0;
  for (int d; i < s.size() && (d = digitValue(s[i], base)) >= 0; ++i) {
    code = code * base + d;
    if (code > 127) return 0;  // out of range: stays as written
  }
  if (i == first || i >= s.size() || s[i] != ';' || code < 1) return 0;
  out = static_cast<char>(code);
  return i + 1;
}

bool isDropped(char c) {
  return c == '\n' || c == '\r' || c == '\t';
}

}  // namespace

std::string AttributeValue(std::string_view raw) {
  std::string v;
  v.reserve(raw.size());
  for (std::size_t i = 0; i < raw.size();) {
    char c = raw[i];
    std::size_t n = 1;
    if (c == '&') {
      if (std::size_t len = decodeReference(raw.substr(i), c)) n = len;
    }
    if (!isDropped(c)) v += c;
    i += n;
  }
  return v;
}

bool AttributeValueIsEmpty(std::string_view raw) {
  for (char c : raw)
    if (c == '&' || isDropped(c)) return AttributeValue(raw).empty();
  return raw.empty();
}

}  // namespace sifterly

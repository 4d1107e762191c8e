#include "core/extract/AttributeValue.h"

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

// The position of the first byte that decoding or dropping may change.
std::size_t firstSpecial(std::string_view raw) {
  std::size_t i = 0;
#if defined(__SSE2__)
  auto special = [&](std::size_t at) {
    const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(raw.data() + at));
    const __m128i hit = _mm_or_si128(
        _mm_or_si128(_mm_cmpeq_epi8(x, _mm_set1_epi8('&')), _mm_cmpeq_epi8(x, _mm_set1_epi8('\n'))),
        _mm_or_si128(_mm_cmpeq_epi8(x, _mm_set1_epi8('\r')),
                     _mm_cmpeq_epi8(x, _mm_set1_epi8('\t'))));
    return static_cast<unsigned>(_mm_movemask_epi8(hit));
  };
  if (raw.size() >= 16) {
    for (; i + 16 <= raw.size(); i += 16)
      if (const unsigned m = special(i)) return i + static_cast<std::size_t>(__builtin_ctz(m));
    // The last bytes as one more block that overlaps the one before.
    if (i == raw.size()) return std::string_view::npos;
    const std::size_t last = raw.size() - 16;
    const unsigned m = special(last) >> (i - last);
    return m ? i + static_cast<std::size_t>(__builtin_ctz(m)) : std::string_view::npos;
  }
#endif
  for (; i < raw.size(); ++i)
    if (raw[i] == '&' || isDropped(raw[i])) return i;
  return std::string_view::npos;
}

}  // namespace

void AttributeValueTo(std::string_view raw, std::string& v) {
  std::size_t i = firstSpecial(raw);
  if (i == std::string_view::npos) {  // the common case
    v.assign(raw);
    return;
  }
  v.clear();
  for (std::size_t from = 0;;) {
    v.append(raw.substr(from, i - from));
    if (i >= raw.size()) return;
    char c = raw[i];
    std::size_t n = 1;
    if (c == '&') {
      if (std::size_t len = decodeReference(raw.substr(i), c)) n = len;
    }
    if (!isDropped(c)) v += c;
    from = i + n;
    i = from + std::min(firstSpecial(raw.substr(from)), raw.size() - from);
  }
}

std::string AttributeValue(std::string_view raw) {
  std::string v;
  AttributeValueTo(raw, v);
  return v;
}

std::string CharacterReferences(std::string_view raw) {
  std::string v;
  v.reserve(raw.size());
  for (std::size_t i = 0; i < raw.size();) {
    char c = raw[i];
    std::size_t n = 1;
    if (c == '&') {
      if (const std::size_t len = decodeReference(raw.substr(i), c)) n = len;
    }
    v += c;
    i += n;
  }
  return v;
}

bool AttributeValueIsEmpty(std::string_view raw) {
  if (raw.empty()) return true;
  // A first byte that stays makes the value non-empty.
  if (raw[0] != '&' && !isDropped(raw[0])) return false;
  return AttributeValue(raw).empty();
}

}  // namespace sifterly

#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace sifterly {

// The tokenizer's character classes. Bytes are 8-bit characters; no encoding
// is decoded. Every byte from 0x21 up that is not a word character is a token
// of its own, so a non-ASCII byte splits a word.
enum class CharClass : std::uint8_t {
  End,    // the zero byte: ends the current chunk
  Blank,  // 0x01 to 0x20 except line feed
  LineFeed,
  Word,    // "-" to ":", "?" to "Z", "_", "a" to "z"
  Single,  // any other byte: a one-character token
};

constexpr std::array<CharClass, 256> makeCharClasses() {
  std::array<CharClass, 256> t{};
  for (int c = 0; c < 256; ++c) {
    CharClass k = CharClass::Single;
    if (c == 0)
      k = CharClass::End;
    else if (c == '\n')
      k = CharClass::LineFeed;
    else if (c <= 0x20)
      k = CharClass::Blank;
    else if ((c >= 0x2D && c <= 0x3A) || (c >= 0x3F && c <= 0x5A) || c == 0x5F ||
             (c >= 0x61 && c <= 0x7A))
      k = CharClass::Word;
    t[c] = k;
  }
  return t;
}

inline constexpr std::array<CharClass, 256> kCharClasses = makeCharClasses();

inline CharClass charClass(char c) {
  return kCharClasses[static_cast<unsigned char>(c)];
}
inline bool isWordChar(char c) {
  return charClass(c) == CharClass::Word;
}
// Blank in the tokenizer's sense: 0x01 to 0x20, line feed included.
inline bool isBlankChar(char c) {
  auto k = charClass(c);
  return k == CharClass::Blank || k == CharClass::LineFeed;
}

// A set of byte values, for ScanTo's stop bytes.
class ByteSet {
 public:
  constexpr ByteSet() = default;
  constexpr explicit ByteSet(std::string_view bytes) {
    for (char c : bytes)
      add(static_cast<unsigned char>(c));
  }
  constexpr ByteSet& add(unsigned char c) {
    bits_[c >> 6] |= std::uint64_t{1} << (c & 63);
    return *this;
  }
  constexpr ByteSet& addRange(unsigned char from, unsigned char to) {
    for (unsigned c = from; c <= to; ++c)
      add(static_cast<unsigned char>(c));
    return *this;
  }
  constexpr bool contains(unsigned char c) const { return (bits_[c >> 6] >> (c & 63)) & 1; }

 private:
  std::uint64_t bits_[4] = {0, 0, 0, 0};
};

}  // namespace sifterly

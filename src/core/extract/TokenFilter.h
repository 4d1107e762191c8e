#pragma once

#include <algorithm>
#include <cstdint>
#include <string_view>

#include "core/extract/CharClass.h"

namespace sifterly {

// The tokens inside a tag that a scan acts on: ">" and the end always, and
// the words of a set (ASCII case ignored). A scan passes over every other
// token without effect, so a cursor may skip those without reading them one
// by one. The filter may let through tokens that are not in the set (it
// looks at the first byte and the length only); the scan compares them.
class TokenFilter {
 public:
  // word: a token text of an entry, upper case.
  void add(std::string_view word) {
    if (word.empty()) return;
    const auto first = static_cast<unsigned char>(word[0]);
    if (!isWordChar(word[0])) {
      if (word.size() == 1) {
        singles_.add(first);
        hasSingles_ = true;
      }
      return;  // a longer text starting with a non-word byte is no token
    }
    const std::uint64_t bit = std::uint64_t{1} << std::min<std::size_t>(word.size(), 63);
    lengths_[first] |= bit;
    if (first >= 'A' && first <= 'Z') lengths_[first + ('a' - 'A')] |= bit;
    if (word[0] >= 'a' && word[0] <= 'z') lengths_[first - ('a' - 'A')] |= bit;
  }
  // Every token matters (a scan that must see each one).
  void addAll() { all_ = true; }

  // Lets through what other lets through as well.
  void merge(const TokenFilter& other) {
    for (int c = 0; c < 256; ++c) {
      lengths_[c] |= other.lengths_[c];
      if (other.singles_.contains(static_cast<unsigned char>(c)))
        singles_.add(static_cast<unsigned char>(c));
    }
    hasSingles_ = hasSingles_ || other.hasSingles_;
    all_ = all_ || other.all_;
  }

  bool all() const { return all_; }
  bool hasSingles() const { return hasSingles_; }
  bool wantsSingle(char c) const { return singles_.contains(static_cast<unsigned char>(c)); }
  bool wantsFirst(char c) const { return lengths_[static_cast<unsigned char>(c)] != 0; }
  bool wantsWord(char first, std::size_t length) const {
    return (lengths_[static_cast<unsigned char>(first)] >> std::min<std::size_t>(length, 63)) & 1;
  }

 private:
  std::uint64_t lengths_[256] = {};  // by first byte: bit n for words of n bytes (63: 63 or more)
  ByteSet singles_;                  // one-character tokens in the set
  bool hasSingles_ = false;
  bool all_ = false;
};

}  // namespace sifterly

#include "core/list/LinkFilter.h"

#include <re2/re2.h>

#include <algorithm>
#include <cstring>

#include "core/list/LinkRecord.h"

namespace sifterly {

namespace {

bool isBlank(char c) {
  return static_cast<unsigned char>(c) <= 0x20;
}

unsigned char foldByte(unsigned char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<unsigned char>(c + ('a' - 'A')) : c;
}

// Where the expression that starts with the "/" at open ends: the next "/"
// not escaped by a backslash and followed by a blank or the end; npos when
// there is none.
std::size_t expressionEnd(std::string_view text, std::size_t open) {
  for (std::size_t i = open + 1; i < text.size(); ++i) {
    if (text[i] == '\\') {
      ++i;
      continue;
    }
    if (text[i] == '/' && i > open + 1 && (i + 1 == text.size() || isBlank(text[i + 1]))) return i;
  }
  return std::string_view::npos;
}

}  // namespace

LinkFilter::LinkFilter() = default;
LinkFilter::~LinkFilter() = default;
LinkFilter::LinkFilter(LinkFilter&&) noexcept = default;
LinkFilter& LinkFilter::operator=(LinkFilter&&) noexcept = default;

bool LinkFilter::SetText(std::string_view text) {
  text_ = text;
  error_.clear();
  words_.clear();
  expressions_.clear();
  std::size_t i = 0;
  while (i < text.size()) {
    if (isBlank(text[i])) {
      ++i;
      continue;
    }
    const bool exclude = text[i] == '-';
    const std::size_t start = exclude ? i + 1 : i;
    if (start < text.size() && text[start] == '/') {
      const std::size_t end = expressionEnd(text, start);
      if (end != std::string_view::npos) {
        RE2::Options options;
        options.set_encoding(RE2::Options::EncodingLatin1);
        options.set_log_errors(false);
        const std::string_view pattern = text.substr(start + 1, end - start - 1);
        auto re = std::make_unique<RE2>(re2::StringPiece(pattern.data(), pattern.size()), options);
        if (!re->ok()) {
          error_ = re->error();
          words_.clear();
          expressions_.clear();
          return false;
        }
        expressions_.push_back({std::move(re), std::string(pattern), exclude});
        i = end + 1;
        continue;
      }
    }
    std::size_t end = start;
    while (end < text.size() && !isBlank(text[end]))
      ++end;
    // A lone "-" is an exclusion still being typed: it excludes nothing yet.
    if (end > start) {
      Word& w = words_.emplace_back();
      w.exclude = exclude;
      for (std::size_t k = start; k < end; ++k)
        w.folded += static_cast<char>(foldByte(static_cast<unsigned char>(text[k])));
      const std::size_t m = w.folded.size();
      std::memset(w.skip, static_cast<int>(std::min<std::size_t>(m, 255)), sizeof w.skip);
      for (std::size_t k = 0; k + 1 < m; ++k) {
        const auto c = static_cast<unsigned char>(w.folded[k]);
        const auto shift = static_cast<unsigned char>(std::min<std::size_t>(m - 1 - k, 255));
        w.skip[c] = shift;
        // The upper-case form of a letter shifts alike: the haystack is not folded.
        if (c >= 'a' && c <= 'z') w.skip[c - ('a' - 'A')] = shift;
      }
    }
    i = end;
  }
  return true;
}

bool LinkFilter::Active() const {
  return !words_.empty() || !expressions_.empty() || (types_ != 0 && types_ != kAllLinkTypes);
}

bool LinkFilter::Narrows(const LinkFilter& earlier) const {
  // Types: the earlier set, or fewer.
  const unsigned mine = types_ == kAllLinkTypes ? 0 : types_;
  const unsigned theirs = earlier.types_ == kAllLinkTypes ? 0 : earlier.types_;
  if (theirs != 0 && (mine == 0 || (mine & ~theirs) != 0)) return false;
  // Each earlier expression is here as it was.
  for (const Expression& e : earlier.expressions_) {
    bool kept = false;
    for (const Expression& m : expressions_)
      kept = kept || (m.exclude == e.exclude && m.pattern == e.pattern);
    if (!kept) return false;
  }
  // A URL holding a longer word holds the shorter one within it; a URL
  // without a shorter word is without every word it is part of.
  for (const Word& w : earlier.words_) {
    bool implied = false;
    for (const Word& m : words_) {
      if (m.exclude != w.exclude) continue;
      implied = implied || (w.exclude ? w.folded.find(m.folded) != std::string::npos
                                      : m.folded.find(w.folded) != std::string::npos);
    }
    if (!implied) return false;
  }
  return true;
}

bool LinkFilter::Matches(const LinkRecord& row) const {
  return Matches(row.URL(), row.Ext());
}

bool LinkFilter::Matches(std::string_view url, std::string_view ext) const {
  if (types_ != 0 && types_ != kAllLinkTypes && !(types_ & TypeOfExt(ext))) return false;
  return TextMatches(url);
}

bool LinkFilter::TextMatches(std::string_view url) const {
  for (const Word& w : words_)
    if (Contains(url, w) == w.exclude) return false;
  for (const Expression& e : expressions_)
    if (RE2::PartialMatch(re2::StringPiece(url.data(), url.size()), *e.re) == e.exclude)
      return false;
  return true;
}

// Horspool's search with ASCII letter case ignored: the shift table holds
// both cases of each letter, and the comparison folds the haystack's bytes.
bool LinkFilter::Contains(std::string_view haystack, const Word& word) {
  const std::string& needle = word.folded;
  const std::size_t m = needle.size(), n = haystack.size();
  if (m > n) return false;
  const auto* h = reinterpret_cast<const unsigned char*>(haystack.data());
  const auto* p = reinterpret_cast<const unsigned char*>(needle.data());
  const unsigned char last = p[m - 1];
  std::size_t pos = 0;
  while (pos + m <= n) {
    const unsigned char c = h[pos + m - 1];
    if (foldByte(c) == last) {
      std::size_t k = 0;
      while (k + 1 < m && foldByte(h[pos + k]) == p[k])
        ++k;
      if (k + 1 >= m) return true;
    }
    pos += word.skip[c];
  }
  return false;
}

}  // namespace sifterly

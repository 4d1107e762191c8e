#pragma once

#include <cstring>
#include <string_view>

#include "extract/CharClass.h"
#include "extract/ChunkMap.h"

namespace sifterly {

// The tokenizer's token sequence read straight from a document held in
// memory. It gives the same tokens as THTMLParser over the same bytes: a
// chunk ends only after a line feed or a ">", so chunk ends never split a
// token and reading across them needs no buffer. What the chunks still decide
// comes from the ChunkMap: ScanTo stops at a chunk end, and reaching the
// failing refill throws "Line too long" with the line the tokenizer would
// have counted.
//
// A cursor is a few positions; copying one forks the scan at that token.
class ScanCursor {
 public:
  ScanCursor(std::string_view text, const ChunkMap& map) : text_(text.data()), map_(&map) {
    advance();
  }

  unsigned char kind() const { return kind_; }
  std::size_t tokenStart() const { return tokenStart_; }
  std::size_t pos() const { return pos_; }
  std::string_view tokenText() const { return {text_ + tokenStart_, pos_ - tokenStart_}; }
  std::string_view view(std::size_t start, std::size_t len) const { return {text_ + start, len}; }
  std::string_view document() const { return {text_, map_->end}; }

  unsigned char advance() {
    std::size_t p = pos_;
    while (isBlankChar(text_[p]))
      ++p;
    if (pos_ <= map_->failAt && p >= map_->failAt) fail();
    tokenStart_ = p;
    const char c = text_[p];
    if (isWordChar(c)) {
      do
        ++p;
      while (isWordChar(text_[p]));
      kind_ = 1;
    } else {
      kind_ = static_cast<unsigned char>(c);
      if (c != 0) ++p;
    }
    pos_ = p;
    return kind_;
  }

  // The current token equals upper (upper-case ASCII) without regard to
  // ASCII letter case.
  bool tokenIs(std::string_view upper) const {
    if (pos_ - tokenStart_ != upper.size()) return false;
    const char* t = text_ + tokenStart_;
    for (std::size_t i = 0; i < upper.size(); ++i) {
      char c = t[i];
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - ('a' - 'A'));
      if (c != upper[i]) return false;
    }
    return true;
  }

  // ScanTo: moves on to the first byte in stops, the end of the chunk or the
  // end of the document; the token now spans from its start to there.
  void scanTo(const ByteSet& stops) {
    const std::size_t limit = chunkEnd();
    std::size_t p = pos_;
    while (p < limit && !stops.contains(static_cast<unsigned char>(text_[p])))
      ++p;
    passed(p);
  }
  // ScanTo for the stops {quote, ">"}.
  void scanToQuote(char quote) {
    const std::size_t limit = chunkEnd();
    std::size_t p = pos_;
    while (p < limit && text_[p] != quote && text_[p] != '>')
      ++p;
    passed(p);
  }

  // From a token that is not "<", on to the next "<" token (or the end): the
  // tokens in between only ever get skipped.
  void skipToTagStart() {
    const std::size_t end = map_->end;
    const void* lt = std::memchr(text_ + pos_, '<', end - pos_);
    const std::size_t at =
        lt ? static_cast<std::size_t>(static_cast<const char*>(lt) - text_) : end;
    if (pos_ <= map_->failAt && at >= map_->failAt) fail();
    tokenStart_ = at;
    pos_ = lt ? at + 1 : at;
    kind_ = lt ? '<' : 0;
  }

 private:
  std::size_t chunkEnd() {
    const auto& cuts = map_->cuts;
    while (cut_ < cuts.size() && cuts[cut_] < pos_)
      ++cut_;
    return cut_ < cuts.size() ? cuts[cut_] : map_->end;
  }
  void passed(std::size_t p) {
    if (map_->failAt != ChunkMap::npos)
      for (std::size_t i = pos_; i < p; ++i)
        lineFeedsScanned_ += text_[i] == '\n';
    pos_ = p;
  }
  [[noreturn]] void fail() const;

  const char* text_;
  const ChunkMap* map_;
  std::size_t pos_ = 0;
  std::size_t tokenStart_ = 0;
  std::size_t cut_ = 0;  // no chunk end before cuts[cut_] lies at or after pos_
  std::size_t lineFeedsScanned_ = 0;
  unsigned char kind_ = 0;
};

}  // namespace sifterly

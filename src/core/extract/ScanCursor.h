#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "core/extract/CharClass.h"
#include "core/extract/ChunkMap.h"
#include "core/extract/StyleElement.h"
#include "core/extract/TokenFilter.h"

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
  // The document from the end of the current token on.
  std::string_view rest() const { return {text_ + pos_, map_->end - pos_}; }
  // A cursor that reads on from p, which must follow a whole token.
  ScanCursor at(std::size_t p) const {
    ScanCursor c = *this;
    c.tokenStart_ = c.pos_ = p;
    return c;
  }

  unsigned char advance() {
    std::size_t p = pos_;
    while (isBlankChar(text_[p]))
      ++p;
    const char c = text_[p];
    if (isWordChar(c)) return setToken(p, wordEnd(p + 1), 1);
    return setToken(p, c ? p + 1 : p, static_cast<unsigned char>(c));
  }

  // Advances to the next token that filter lets through, ">" or the end,
  // passing over the tokens before it.
  [[gnu::always_inline]] unsigned char advanceTo(const TokenFilter& filter) {
    if (filter.all() || filter.hasSingles()) return advanceOneByOne(filter);
    std::size_t p = pos_;
#if defined(__SSE2__)
    // Sixteen bytes at a time: the word starts and the ">" and zero bytes
    // among them, in order. pos_ follows a whole token, so a word byte there
    // starts a word.
    unsigned carry = 0;  // the byte before the block is a word byte
    while (p + 16 <= map_->size + 1) {
      const __m128i x = load(p);
      const unsigned word = static_cast<unsigned>(_mm_movemask_epi8(wordBytes(x)));
      const unsigned stop =
          static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(equal(x, '>'), equal(x, 0))));
      unsigned events = (word & ~((word << 1) | carry)) | stop;
      bool jumped = false;
      while (events) {
        const unsigned b = static_cast<unsigned>(__builtin_ctz(events));
        const std::size_t q = p + b;
        if (stop >> b & 1)
          return setToken(q, text_[q] ? q + 1 : q, static_cast<unsigned char>(text_[q]));
        if (filter.wantsFirst(text_[q])) {
          const unsigned ends = ~word & (0xFFFFu << b) & 0xFFFFu;
          const std::size_t e =
              ends ? p + static_cast<unsigned>(__builtin_ctz(ends)) : wordEnd(p + 16);
          if (filter.wantsWord(text_[q], e - q)) return setToken(q, e, 1);
          if (!ends) {  // a word that runs on past the block: go on after it
            p = e;
            jumped = true;
            break;
          }
        }
        events &= events - 1;
      }
      if (jumped) {
        carry = 0;
        continue;
      }
      carry = word >> 15 & 1;
      p += 16;
    }
    if (carry)  // inside a word that began in the last block
      p = wordEnd(p);
#endif
    for (;;) {
      const char c = text_[p];
      if (isWordChar(c)) {
        const std::size_t e = wordEnd(p + 1);
        if (filter.wantsWord(c, e - p)) return setToken(p, e, 1);
        p = e;
      } else if (c == '>' || c == 0) {
        return setToken(p, c ? p + 1 : p, static_cast<unsigned char>(c));
      } else {
        ++p;
      }
    }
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

  // ScanTo for an unquoted value: moves on to the first blank, ">", double
  // quote, apostrophe, "<" or backquote, the end of the chunk or the end of
  // the document; the token now spans from its start to there.
  void scanToValueEnd() {
    const std::size_t limit = chunkEnd();
    std::size_t p = pos_;
#if defined(__SSE2__)
    for (; p + 16 <= limit; p += 16) {
      const __m128i x = load(p);
      const __m128i blank = _mm_cmpeq_epi8(_mm_min_epu8(x, _mm_set1_epi8(0x20)), x);  // 0 to 0x20
      const __m128i stop =
          _mm_or_si128(_mm_or_si128(equal(x, '>'), equal(x, '"')),
                       _mm_or_si128(_mm_or_si128(equal(x, '\''), equal(x, '<')), equal(x, '`')));
      if (const int m = _mm_movemask_epi8(_mm_or_si128(blank, stop))) {
        passed(p + static_cast<std::size_t>(__builtin_ctz(static_cast<unsigned>(m))));
        return;
      }
    }
#endif
    while (p < limit && !kUnquotedStops.contains(static_cast<unsigned char>(text_[p])))
      ++p;
    passed(p);
  }
  // ScanTo for a quoted value: the stops are the quote and ">".
  void scanToQuote(char quote) {
    const std::size_t limit = chunkEnd();
    std::size_t p = pos_;
#if defined(__SSE2__)
    for (; p + 16 <= limit; p += 16) {
      const __m128i x = load(p);
      if (const int m = _mm_movemask_epi8(_mm_or_si128(equal(x, quote), equal(x, '>')))) {
        passed(p + static_cast<std::size_t>(__builtin_ctz(static_cast<unsigned>(m))));
        return;
      }
    }
#endif
    while (p < limit && text_[p] != quote && text_[p] != '>')
      ++p;
    passed(p);
  }

  // Whether the token after the current one is the word upper (upper-case
  // ASCII), read from the bytes without moving: what advance() and tokenIs
  // would say, short of a failing refill, which the caller rules out.
  bool nextWordIs(std::string_view upper) const {
    std::size_t p = pos_;
    while (isBlankChar(text_[p]))
      ++p;
    for (char u : upper) {
      char c = text_[p++];
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - ('a' - 'A'));
      if (c != u) return false;  // a zero byte ends the text and differs
    }
    return !isWordChar(text_[p]);
  }

  // From the ">" that ends a style element's start tag: over the element's
  // text to the "<" of its end tag, which becomes the current token (or to
  // the end). The tokenizer reads that text across chunk ends, so a failing
  // refill on the way fails here; its line feeds count as lines. Returns the
  // text.
  std::string_view skipStyleText() {
    const std::size_t start = pos_, end = map_->end;
    std::size_t stop = end;
    for (std::size_t q = start; q < end; ++q) {
      const void* lt = std::memchr(text_ + q, '<', end - q);
      if (!lt) break;
      q = static_cast<std::size_t>(static_cast<const char*>(lt) - text_);
      if (EndsStyleElement(view(q, end - q))) {
        stop = q;
        break;
      }
    }
    const std::size_t failAt = map_->failAt;
    if (failAt != ChunkMap::npos && start <= failAt && stop >= failAt) fail();
    tokenStart_ = stop;
    pos_ = stop < end ? stop + 1 : stop;
    kind_ = stop < end ? '<' : 0;
    return view(start, stop - start);
  }

  // From a token that is not "<", on to the next "<" token (or the end): the
  // tokens in between only ever get skipped.
  void skipToTagStart() {
    const std::size_t end = map_->end;
    const void* lt = std::memchr(text_ + pos_, '<', end - pos_);
    if (!lt) {
      setToken(end, end, 0);
      return;
    }
    const auto at = static_cast<std::size_t>(static_cast<const char*>(lt) - text_);
    setToken(at, at + 1, '<');
  }

 private:
  // The bytes an unquoted value never holds (the zero byte included).
  static constexpr ByteSet kUnquotedStops = ByteSet("\">'<`").addRange(0, 32);

  // Makes [start, end) the current token. Every token read lies after the
  // blanks and tokens passed since the last one; if the failing refill lies
  // among them, the tokenizer would have failed on the way.
  unsigned char setToken(std::size_t start, std::size_t end, unsigned char kind) {
    if (start >= map_->failAt && pos_ <= map_->failAt) fail();
    tokenStart_ = start;
    pos_ = end;
    kind_ = kind;
    return kind;
  }

  unsigned char advanceOneByOne(const TokenFilter& filter) {
    for (;;) {
      const unsigned char k = advance();
      if (k == 0 || k == '>' || filter.all()) return k;
      if (k == 1 ? filter.wantsWord(text_[tokenStart_], pos_ - tokenStart_)
                 : filter.wantsSingle(static_cast<char>(k)))
        return k;
    }
  }

  // The first position from p on whose byte is no word character.
  std::size_t wordEnd(std::size_t p) const {
#if defined(__SSE2__)
    // Sixteen bytes at a time while they lie inside the text and the zero
    // byte after it.
    for (; p + 16 <= map_->size + 1; p += 16) {
      const unsigned other =
          ~static_cast<unsigned>(_mm_movemask_epi8(wordBytes(load(p)))) & 0xFFFFu;
      if (other) return p + static_cast<std::size_t>(__builtin_ctz(other));
    }
#endif
    while (isWordChar(text_[p]))
      ++p;
    return p;
  }

#if defined(__SSE2__)
  __m128i load(std::size_t p) const {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(text_ + p));
  }
  static __m128i equal(__m128i x, char c) {
    return _mm_cmpeq_epi8(x, _mm_set1_epi8(c));
  }
  // Bytes from lo to hi: x - lo, taken unsigned, is at most hi - lo.
  static __m128i inRange(__m128i x, char lo, char hi) {
    const __m128i d = _mm_sub_epi8(x, _mm_set1_epi8(lo));
    return _mm_cmpeq_epi8(_mm_min_epu8(d, _mm_set1_epi8(static_cast<char>(hi - lo))), d);
  }
  // The word characters: "-" to ":", "?" to "Z", "_", "a" to "z".
  static __m128i wordBytes(__m128i x) {
    return _mm_or_si128(_mm_or_si128(inRange(x, 0x2D, 0x3A), inRange(x, 0x3F, 0x5A)),
                        _mm_or_si128(equal(x, 0x5F), inRange(x, 0x61, 0x7A)));
  }
#endif

  std::size_t chunkEnd() {
    const auto& cuts = map_->cuts;
    // The hint only ever moves forward; a cursor forked from one that read
    // no value for long may be far behind.
    if (cut_ < cuts.size() && cuts[cut_] < pos_)
      cut_ = static_cast<std::size_t>(
          std::lower_bound(cuts.begin() + static_cast<std::ptrdiff_t>(cut_), cuts.end(), pos_) -
          cuts.begin());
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

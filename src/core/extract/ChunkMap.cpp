#include "core/extract/ChunkMap.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace sifterly {

namespace {

// The line list text form adds a byte for every lone line end: a CR before
// an LF that has none, an LF after a CR that has none.
bool isLone(const char* t, std::size_t end, std::size_t q) {
  if (t[q] == '\n') return q == 0 || t[q - 1] != '\r';
  return t[q] == '\r' && (q + 1 >= end || t[q + 1] != '\n');
}

bool endsLine(const char* t, std::size_t end, std::size_t q) {
  return t[q] == '\n' || (t[q] == '\r' && (q + 1 >= end || t[q + 1] != '\n'));
}

// Moves pos on to the last position (at most end) whose offset in the line
// list text form is at most target; offset is pos's offset.
void walkTo(const char* t, std::size_t end, std::size_t target, std::size_t& pos,
            std::size_t& offset) {
  std::size_t p = pos, o = offset;
#if defined(__SSE2__)
  // Sixty-four bytes at a time; a block without a CR (the usual case) adds
  // one byte per LF.
  while (p + 64 <= end && o + 64 <= target) {
    std::uint64_t lfs = 0, crs = 0;
    for (int i = 0; i < 4; ++i) {
      const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(t + p + 16 * i));
      lfs |= std::uint64_t{static_cast<unsigned>(
                 _mm_movemask_epi8(_mm_cmpeq_epi8(x, _mm_set1_epi8('\n'))))}
             << (16 * i);
      crs |= std::uint64_t{static_cast<unsigned>(
                 _mm_movemask_epi8(_mm_cmpeq_epi8(x, _mm_set1_epi8('\r'))))}
             << (16 * i);
    }
    const std::uint64_t crBefore = p > 0 && t[p - 1] == '\r';
    std::size_t added;
    if ((crs | crBefore) == 0) {
      added = static_cast<std::size_t>(__builtin_popcountll(lfs));
    } else {
      const std::uint64_t lfAfter = p + 64 < end && t[p + 64] == '\n';
      const std::uint64_t loneLF = lfs & ~((crs << 1) | crBefore);
      const std::uint64_t loneCR = crs & ~((lfs >> 1) | (lfAfter << 63));
      added = static_cast<std::size_t>(__builtin_popcountll(loneLF) + __builtin_popcountll(loneCR));
    }
    if (o + 64 + added > target) break;
    p += 64;
    o += 64 + added;
  }
#endif
  while (p < end) {
    const std::size_t next = o + 1 + isLone(t, end, p);
    if (next > target) break;
    ++p;
    o = next;
  }
  pos = p;
  offset = o;
}

// The last byte in [from, to) that ends a line, or npos.
std::size_t lastLineEnd(const char* t, std::size_t end, std::size_t from, std::size_t to) {
  const void* hit = ::memrchr(t + from, '\n', to - from);
  const std::size_t lf =
      hit ? static_cast<std::size_t>(static_cast<const char*>(hit) - t) : ChunkMap::npos;
  const std::size_t after = hit ? lf + 1 : from;
  // A CR after the last LF ends a line unless an LF follows it, which can
  // only be the byte at to.
  for (std::size_t p = to; p > after;) {
    const void* cr = ::memrchr(t + after, '\r', p - after);
    if (!cr) break;
    const auto q = static_cast<std::size_t>(static_cast<const char*>(cr) - t);
    if (endsLine(t, end, q)) return q;
    p = q;
  }
  return lf;
}

// Whether [0, end) holds a run of at least length bytes without an LF, a CR
// or a ">". Looks at each stretch of that length from its end backwards, so
// it reads little more than the bytes just before each stop.
bool hasLongRun(const char* t, std::size_t end, std::size_t length) {
  for (std::size_t x = 0; x + length <= end;) {
    std::size_t q = x + length;
    bool found = false;
#if defined(__SSE2__)
    while (q >= x + 16) {
      const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(t + q - 16));
      const __m128i stop = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8('\n')),
                                                     _mm_cmpeq_epi8(v, _mm_set1_epi8('\r'))),
                                        _mm_cmpeq_epi8(v, _mm_set1_epi8('>')));
      if (const unsigned m = static_cast<unsigned>(_mm_movemask_epi8(stop))) {
        q = q - 16 + static_cast<std::size_t>(31 - __builtin_clz(m));
        found = true;
        break;
      }
      q -= 16;
    }
#endif
    while (!found && q > x) {
      --q;
      const char c = t[q];
      found = c == '\n' || c == '\r' || c == '>';
    }
    if (!found) return true;
    x = q + 1;
  }
  return false;
}

}  // namespace

ChunkMap ChunkMap::analyse(std::string_view text, std::size_t bufferSize) {
  ChunkMap m;
  m.text_ = text.data();
  m.size = text.size();
  const void* zero = std::memchr(text.data(), 0, text.size());
  m.end =
      zero ? static_cast<std::size_t>(static_cast<const char*>(zero) - text.data()) : text.size();
  m.bufferSize_ = bufferSize;
  const char last = m.end > 0 ? text[m.end - 1] : '\n';
  m.closing_ = (last != '\n' && last != '\r') ? 2 : 0;
  // A failing refill has a full buffer whose bytes at offsets 1 to
  // bufferSize - 2 hold no line feed and no ">"; at most the last of them is
  // a byte the line list text form adds, or the CR of a CR LF, so the
  // document has a run of bufferSize - 3 bytes without a line break or ">".
  // Without one no refill fails and the chunk ends can wait.
  if (bufferSize < 8 || hasLongRun(m.text_, m.end, bufferSize - 3)) {
    Step step;
    while ((step = m.extend()) == Step::Cut) {
    }
    if (step == Step::Failed) m.failAt = m.from_;
  }
  return m;
}

ChunkMap::Step ChunkMap::extend() const {
  if (done_) return Step::Done;
  const char* t = text_;
  walkTo(t, end, base_ + bufferSize_ - 1, walkPos_, walkOffset_);
  const std::size_t e = walkPos_;
  if (e == end && walkOffset_ + closing_ < base_ + bufferSize_) {
    // Not a full buffer: the last chunk runs to the end.
    if (base_ < walkOffset_ + closing_) cuts_.push_back(end);
    done_ = true;
    return Step::Done;
  }
  // A full buffer is cut after its last line feed, else its last ">", among
  // the offsets base_ + 1 to base_ + bufferSize - 2. No byte between the one
  // found and e ends a line, so that no byte is added there.
  std::size_t q = lastLineEnd(t, end, from_, e);
  if (q == npos) {
    const void* gt = from_ + 1 < e ? ::memrchr(t + from_ + 1, '>', e - from_ - 1) : nullptr;
    if (!gt) {  // the refill at from_ fails (analyse maps such a document whole)
      done_ = true;
      return Step::Failed;
    }
    q = static_cast<std::size_t>(static_cast<const char*>(gt) - t);
  }
  base_ = walkOffset_ - (e - q - 1);
  from_ = q + 1;
  cuts_.push_back(from_);
  return Step::Cut;
}

std::size_t ChunkMap::chunkEndFrom(std::size_t p, std::size_t& hint) const {
  while (cuts_.empty() || cuts_.back() < p)
    if (extend() != Step::Cut) {
      if (cuts_.empty() || cuts_.back() < p) return end;
      break;
    }
  // The hint only ever moves forward; a cursor forked from one that read no
  // value for long may be far behind.
  if (hint >= cuts_.size()) hint = 0;
  if (cuts_[hint] < p)
    hint = static_cast<std::size_t>(
        std::lower_bound(cuts_.begin() + static_cast<std::ptrdiff_t>(hint), cuts_.end(), p) -
        cuts_.begin());
  return cuts_[hint];
}

std::size_t ChunkMap::lineBreaks(std::size_t from, std::size_t to) const {
  std::size_t n = 0;
  for (std::size_t i = from; i < to; ++i)
    n += endsLine(text_, end, i);
  return n;
}

int ChunkMap::lineAtFailure(std::size_t lineFeedsScanned) const {
  return static_cast<int>(1 + lineBreaks(0, failAt) - lineFeedsScanned);
}

}  // namespace sifterly

#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

namespace sifterly {

// Where the tokenizer (THTMLParser) would cut a document into chunks, worked
// out from the bytes alone. The tokenizer reads the document in its line list
// text form (every line break a CR LF, nothing from the first zero byte on, a
// last line closed with CR LF); the map takes the document as it was read and
// gives every position in it, so that no converted copy is ever made.
//
// Every scan of a document walks over every byte and refills exactly when it
// reaches the end of a chunk, so the chunks are the same for every tag list
// entry. They matter to a scan in two places only: a ScanTo stops at the end
// of a chunk, and the refill at a full buffer without a line feed or ">"
// fails with "Line too long". A chunk ends after a line feed or a ">", so
// only a ScanTo over a line break can meet one; the chunk ends are worked out
// when such a ScanTo asks, up to where it asks. Whether a refill fails is
// known at once: it needs a stretch of almost a buffer without a line break
// or ">", and only a document that has one is mapped whole in advance.
class ChunkMap {
 public:
  static constexpr std::size_t npos = static_cast<std::size_t>(-1);

  // text: the document as read, followed by a readable zero byte (a
  // std::string is); it must outlive the map.
  static ChunkMap analyse(std::string_view text, std::size_t bufferSize);

  std::size_t size = 0;       // the text's size; a zero byte follows it
  std::size_t end = 0;        // the first zero byte, where every scan ends
  std::size_t failAt = npos;  // where the failing refill happens, if any

  // The first chunk end at or after p (end when there is none). hint is the
  // caller's own index into the chunk ends, 0 at first; it speeds up calls
  // with growing p.
  std::size_t chunkEndFrom(std::size_t p, std::size_t& hint) const;
  // The line count of a scan that fails at failAt: one more than the line
  // breaks before it that were passed as blanks, not inside a ScanTo.
  int lineAtFailure(std::size_t lineFeedsScanned) const;
  // The line breaks in [from, to), as the tokenizer counts them (a CR LF is
  // one).
  std::size_t lineBreaks(std::size_t from, std::size_t to) const;

 private:
  enum class Step { Cut, Done, Failed };
  // Works out the next chunk end.
  Step extend() const;

  const char* text_ = nullptr;
  std::size_t bufferSize_ = 0;
  std::size_t closing_ = 0;  // 2 when the line list text form adds a last CR LF
  // The chunk ends known so far, ascending, and where the work goes on: the
  // refill at offset base_ of the line list text form, position from_.
  mutable std::vector<std::size_t> cuts_;
  mutable std::size_t base_ = 0;
  mutable std::size_t from_ = 0;
  mutable std::size_t walkPos_ = 0;     // a position at or after from_
  mutable std::size_t walkOffset_ = 0;  // and its offset in the line list text form
  mutable bool done_ = false;
};

}  // namespace sifterly

#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

namespace sifterly {

// Where the tokenizer (THTMLParser) would cut a document into chunks, worked
// out from the bytes alone. Every scan of a document walks over every byte
// and refills exactly when it reaches the end of a chunk, so the chunks are
// the same for every tag list entry. They matter to a scan in two places
// only: a ScanTo stops at the end of a chunk, and the refill at a full buffer
// without a line feed or ">" fails with "Line too long".
struct ChunkMap {
  static constexpr std::size_t npos = static_cast<std::size_t>(-1);

  std::size_t size = 0;           // the text's size; a zero byte follows it
  std::size_t end = 0;            // the first zero byte, where every scan ends
  std::vector<std::size_t> cuts;  // chunk ends up to end, ascending
  std::size_t failAt = npos;      // where the failing refill happens, if any

  static ChunkMap analyse(std::string_view text, std::size_t bufferSize);
  // The line count of a scan that fails at failAt: one more than the line
  // feeds before it that were passed as blanks, not inside a ScanTo.
  int lineAtFailure(std::string_view text, std::size_t lineFeedsScanned) const;
};

}  // namespace sifterly

#include "core/extract/ChunkMap.h"

#include <algorithm>
#include <cstring>

namespace sifterly {

ChunkMap ChunkMap::analyse(std::string_view text, std::size_t bufferSize) {
  ChunkMap m;
  const std::size_t size = m.size = text.size();
  const char* zero = static_cast<const char*>(std::memchr(text.data(), 0, size));
  m.end = zero ? static_cast<std::size_t>(zero - text.data()) : size;
  // b is where a refill happens: the buffer then holds text[b, b + bufferSize).
  for (std::size_t b = 0;;) {
    std::size_t next = size;
    if (size - b >= bufferSize) {
      // A full buffer is cut after its last line feed, else its last ">",
      // among the bytes at offsets 1 to bufferSize - 2.
      const char* window = text.data() + b + 1;
      const void* cut = ::memrchr(window, '\n', bufferSize - 2);
      if (!cut) cut = ::memrchr(window, '>', bufferSize - 2);
      if (!cut) {
        m.failAt = b;
        break;
      }
      next = static_cast<std::size_t>(static_cast<const char*>(cut) - text.data()) + 1;
    }
    if (b >= m.end) break;  // the refill at the zero byte: the scan ends there
    if (next > m.end) {
      // The scan stops at the zero byte inside this chunk and refills there.
      b = m.end;
      continue;
    }
    m.cuts.push_back(next);
    b = next;
  }
  return m;
}

int ChunkMap::lineAtFailure(std::string_view text, std::size_t lineFeedsScanned) const {
  const auto before =
      std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(failAt), '\n');
  return static_cast<int>(1 + static_cast<std::size_t>(before) - lineFeedsScanned);
}

}  // namespace sifterly

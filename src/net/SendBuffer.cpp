/*
 * Implements one send-buffer block as a flat area with a write mark and a read mark. Write appends
 * at the write mark, while Peek and Remove consume from the read mark. A block read to its end
 * resets both marks to zero so it can be refilled.
 */
#include "net/SendBuffer.h"

#include <algorithm>
#include <cstring>

namespace sifterly {

TBuffer::TBuffer(int size) : buf_(static_cast<std::size_t>(size > 0 ? size : kDefaultSize)) {}

int TBuffer::Write(const char* data, int len) {
  int room = Size() - wrCount_;
  int n = std::clamp(len, 0, room);
  if (n > 0) std::memcpy(buf_.data() + wrCount_, data, static_cast<std::size_t>(n));
  wrCount_ += n;
  return n;
}

const char* TBuffer::Peek(int& len) const {
  len = wrCount_ - rdCount_;
  return len > 0 ? buf_.data() + rdCount_ : nullptr;
}

int TBuffer::Remove(int len) {
  int n = std::clamp(len, 0, wrCount_ - rdCount_);
  rdCount_ += n;
  if (rdCount_ >= wrCount_) rdCount_ = wrCount_ = 0;
  return n;
}

void TBuffer::SetBufSize(int size) {
  if (size <= 0) size = kDefaultSize;
  std::vector<char> area(static_cast<std::size_t>(size));
  // A new size below the unread count keeps only the oldest unread bytes that fit.
  int keep = std::min(Count(), size);
  if (keep > 0) std::memcpy(area.data(), buf_.data() + rdCount_, static_cast<std::size_t>(keep));
  buf_.swap(area);
  rdCount_ = 0;
  wrCount_ = keep;
}

}  // namespace sifterly

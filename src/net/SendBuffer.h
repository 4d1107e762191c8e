#pragma once

#include <vector>

namespace sifterly {

// One block of the socket's send buffer: a fixed area, how far it has been
// written and how far it has been read (sent). A block that has been read
// completely starts over, so it can be filled again.
class TBuffer {
 public:
  static constexpr int kDefaultSize = 1514;  // one Ethernet frame

  explicit TBuffer(int size = kDefaultSize);

  // Copies as many bytes as fit after the written ones; returns how many.
  int Write(const char* data, int len);
  // The bytes written but not yet read; len receives their number (0 when
  // there are none, and the result is then nullptr).
  const char* Peek(int& len) const;
  // Marks up to len bytes as read; returns how many were.
  int Remove(int len);
  // A new area of the new size (the default when 0 or less) that keeps the
  // unread bytes.
  void SetBufSize(int size);

  int Size() const { return static_cast<int>(buf_.size()); }
  int Count() const { return wrCount_ - rdCount_; }

 private:
  std::vector<char> buf_;
  int wrCount_ = 0;
  int rdCount_ = 0;
};

}  // namespace sifterly

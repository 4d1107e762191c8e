#pragma once

#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <string>
#include <string_view>

namespace sifterly::cli {

// Output to a file descriptor in large blocks: what is appended goes out in
// one write call per mebibyte instead of a library call per piece. After a
// write error nothing more is written; error() tells it (an errno value).
class BlockOutput {
 public:
  explicit BlockOutput(int fd, std::size_t blockSize = std::size_t{1} << 20)
      : fd_(fd), blockSize_(blockSize) {
    buffer_.reserve(blockSize);
  }
  ~BlockOutput() { flush(); }
  BlockOutput(const BlockOutput&) = delete;
  BlockOutput& operator=(const BlockOutput&) = delete;

  void append(std::string_view bytes) {
    if (buffer_.size() + bytes.size() > blockSize_) flush();
    buffer_.append(bytes);
  }
  void append(char c) {
    if (buffer_.size() == blockSize_) flush();
    buffer_ += c;
  }
  // Writes what is held; false after a write error.
  bool flush() {
    const char* p = buffer_.data();
    std::size_t left = error_ ? 0 : buffer_.size();
    while (left > 0) {
      const ssize_t n = ::write(fd_, p, left);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        error_ = n < 0 ? errno : EIO;
        break;
      }
      p += n;
      left -= static_cast<std::size_t>(n);
    }
    buffer_.clear();
    return error_ == 0;
  }
  int error() const { return error_; }

 private:
  int fd_;
  std::size_t blockSize_;
  std::string buffer_;
  int error_ = 0;
};

}  // namespace sifterly::cli

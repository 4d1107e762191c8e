#include "core/base/FileSink.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "core/base/Exception.h"

namespace sifterly {

namespace {
// Large enough that a download of many small pieces costs few system calls.
constexpr std::size_t kBufferSize = 256 * 1024;
}  // namespace

FileSink::FileSink(const std::string& path, Existing existing)
    : owned_(true), name_(path), buffer_(kBufferSize) {
  if (existing == Existing::Replace) {
    // A name that is taken again between the removal and the creation is a
    // failure, never a file opened through someone else's link.
    if (::unlink(path.c_str()) != 0 && errno != ENOENT)
      throw Exception("Cannot create file " + path);
    fd_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  } else {
    fd_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0666);
  }
  if (fd_ < 0) throw Exception("Cannot create file " + path);
}

FileSink::FileSink(int fd, std::string name)
    : fd_(fd), owned_(false), name_(std::move(name)), buffer_(kBufferSize) {}

FileSink::~FileSink() {
  try {
    close();
  } catch (...) {
    // A destructor cannot report; callers that care call close() themselves.
  }
}

void FileSink::write(const char* data, std::size_t n) {
  if (fd_ < 0) throw Exception("Unable to write to " + name_);
  if (n >= buffer_.size() - held_) {
    flush();
    if (n >= buffer_.size()) {
      writeOut(data, n);
      size_ += static_cast<std::int64_t>(n);
      return;
    }
  }
  std::memcpy(buffer_.data() + held_, data, n);
  held_ += n;
  size_ += static_cast<std::int64_t>(n);
}

void FileSink::flush() {
  if (held_ == 0) return;
  std::size_t n = held_;
  held_ = 0;
  writeOut(buffer_.data(), n);
}

void FileSink::close() {
  if (fd_ < 0) return;
  try {
    flush();
  } catch (...) {
    if (owned_) ::close(fd_);
    fd_ = -1;
    throw;
  }
  int fd = fd_;
  fd_ = -1;
  if (owned_ && ::close(fd) != 0 && errno != EINTR) throw Exception("Unable to write to " + name_);
}

void FileSink::writeOut(const char* data, std::size_t n) {
  while (n > 0) {
    ssize_t w = ::write(fd_, data, n);
    if (w < 0) {
      if (errno == EINTR) continue;
      throw Exception("Unable to write to " + name_);
    }
    data += w;
    n -= static_cast<std::size_t>(w);
  }
}

}  // namespace sifterly

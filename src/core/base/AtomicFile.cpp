#include "core/base/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "core/base/Files.h"

namespace sifterly {

AtomicFile::AtomicFile(std::string path) : path_(std::move(path)) {}

AtomicFile::~AtomicFile() {
  discard();
}

bool AtomicFile::open() {
  discard();
  failed_ = false;
  std::string dir = extractFilePath(path_);
  tempPath_ = dir + "." + extractFileName(path_) + ".XXXXXX";
  fd_ = ::mkostemp(tempPath_.data(), O_CLOEXEC);
  if (fd_ < 0) {
    tempPath_.clear();
    failed_ = true;
    return false;
  }
  // Keep the mode of a file that is replaced; a new file gets the usual mode.
  struct stat st {};
  mode_t mode;
  if (::stat(path_.c_str(), &st) == 0) {
    mode = st.st_mode & 07777;
  } else {
    mode_t mask = ::umask(0);
    ::umask(mask);
    mode = 0666 & ~mask;
  }
  if (::fchmod(fd_, mode) != 0) failed_ = true;
  return !failed_;
}

bool AtomicFile::write(std::string_view data) {
  if (failed_ || fd_ < 0) return false;
  while (!data.empty()) {
    ssize_t n = ::write(fd_, data.data(), data.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      failed_ = true;
      return false;
    }
    data.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

bool AtomicFile::commit() {
  if (failed_ || fd_ < 0) {
    discard();
    return false;
  }
  bool ok = ::fsync(fd_) == 0;
  ok = (::close(fd_) == 0) && ok;
  fd_ = -1;
  if (ok) ok = ::rename(tempPath_.c_str(), path_.c_str()) == 0;
  if (ok) {
    tempPath_.clear();
    return true;
  }
  failed_ = true;
  discard();
  return false;
}

bool AtomicFile::writeWhole(const std::string& path, std::string_view data) {
  AtomicFile f(path);
  return f.open() && f.write(data) && f.commit();
}

void AtomicFile::discard() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  if (!tempPath_.empty()) ::unlink(tempPath_.c_str());
  tempPath_.clear();
}

}  // namespace sifterly

#include "core/base/AtomicFile.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <random>

#include "core/base/Files.h"

namespace sifterly {

namespace {

// Six letters or digits, the part of a temporary name that makes it unique.
bool isUniqueTail(std::string_view s) {
  if (s.size() != 6) return false;
  for (char c : s)
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))) return false;
  return true;
}

// The writer's process id in a temporary name ".NAME.PID.XXXXXX" of the
// target NAME; 0 when entry is not such a name.
pid_t writerOf(std::string_view entry, std::string_view prefix) {
  if (entry.size() <= prefix.size() || entry.substr(0, prefix.size()) != prefix) return 0;
  std::string_view rest = entry.substr(prefix.size());
  const std::size_t dot = rest.find('.');
  if (dot == 0 || dot == std::string_view::npos || dot > 9 || !isUniqueTail(rest.substr(dot + 1)))
    return 0;
  pid_t pid = 0;
  for (char c : rest.substr(0, dot)) {
    if (c < '0' || c > '9') return 0;
    pid = pid * 10 + (c - '0');
  }
  return pid;
}

std::string randomTail() {
  static const char letters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  static std::mt19937 generator{std::random_device{}()};
  std::uniform_int_distribution<int> pick(0, 35);
  std::string tail(6, 'a');
  for (char& c : tail)
    c = letters[pick(generator)];
  return tail;
}

bool procFdAvailable() {
  return ::access("/proc/self/fd", X_OK) == 0;
}

}  // namespace

AtomicFile::AtomicFile(std::string path) : path_(std::move(path)) {}

AtomicFile::~AtomicFile() {
  discard();
}

std::string AtomicFile::tempPrefix() const {
  return extractFilePath(path_) + "." + extractFileName(path_) + ".";
}

void AtomicFile::removeStaleTemps() const {
  std::string dir = extractFilePath(path_);
  DIR* d = ::opendir(dir.empty() ? "." : dir.c_str());
  if (!d) return;
  const std::string prefix = "." + extractFileName(path_) + ".";
  const pid_t self = ::getpid();
  while (dirent* e = ::readdir(d)) {
    const pid_t pid = writerOf(e->d_name, prefix);
    // Only a writer that is gone: a live one (or one of another user, which
    // kill cannot reach) may still be about to rename its file.
    if (pid <= 0 || pid == self) continue;
    if (::kill(pid, 0) == 0 || errno != ESRCH) continue;
    ::unlinkat(::dirfd(d), e->d_name, 0);
  }
  ::closedir(d);
}

bool AtomicFile::open() {
  discard();
  failed_ = false;
  removeStaleTemps();
  const std::string dir = extractFilePath(path_);
  // A file without a name first: it goes with the process, however the
  // process ends, until commit gives it a name.
  if (procFdAvailable())
    fd_ = ::open(dir.empty() ? "." : dir.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
  if (fd_ < 0) {
    // A file system without unnamed files: a hidden name that carries the
    // process id, so that the next writer of the target can tell it is stale.
    tempPath_ = tempPrefix() + std::to_string(::getpid()) + ".XXXXXX";
    fd_ = ::mkostemp(tempPath_.data(), O_CLOEXEC);
    if (fd_ < 0) {
      tempPath_.clear();
      failed_ = true;
      return false;
    }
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

bool AtomicFile::nameUnnamedFile() {
  // A file made with O_TMPFILE gets a name through its descriptor; the target
  // itself cannot be replaced that way, so it gets a hidden name first and is
  // renamed at once. Only a kill in between leaves that name, and the next
  // writer of the target removes it.
  const std::string fdPath = "/proc/self/fd/" + std::to_string(fd_);
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string name = tempPrefix() + std::to_string(::getpid()) + "." + randomTail();
    if (::linkat(AT_FDCWD, fdPath.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0) {
      tempPath_ = std::move(name);
      return true;
    }
    if (errno != EEXIST) return false;
  }
  return false;
}

bool AtomicFile::commit() {
  if (failed_ || fd_ < 0) {
    discard();
    return false;
  }
  bool ok = ::fsync(fd_) == 0;
  if (ok && tempPath_.empty()) ok = nameUnnamedFile();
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

/*
 * Helpers that open and read files with plain POSIX calls and cut path texts at their last "/" and
 * the last dot of the file name.
 */
#include "core/base/Files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace sifterly {

int openFileForReading(const std::string& path, std::size_t* size) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return -1;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
    // A failed fstat leaves st zeroed, so errno from fstat is kept; the code is saved first
    // because close may change errno.
    const int error = S_ISDIR(st.st_mode) ? EISDIR : errno;
    ::close(fd);
    errno = error;
    return -1;
  }
  if (size) *size = st.st_size > 0 ? static_cast<std::size_t>(st.st_size) : 0;
  return fd;
}

std::optional<std::string> readWholeFile(const std::string& path) {
  std::size_t size = 0;
  int fd = openFileForReading(path, &size);
  if (fd < 0) return std::nullopt;
  std::string data;
  // The size is only a reservation hint; the loop reads until read returns 0, so a file that
  // changed size meanwhile is still read to its end.
  data.reserve(size);
  char buf[1 << 16];
  for (;;) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0) {
      if (errno == EINTR) continue;
      ::close(fd);
      return std::nullopt;
    }
    if (n == 0) break;
    data.append(buf, static_cast<std::size_t>(n));
  }
  ::close(fd);
  return data;
}

bool fileExists(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

bool directoryExists(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool forceDirectories(const std::string& path) {
  if (path.empty()) return false;
  if (directoryExists(path)) return true;
  std::string p = path;
  // Trailing slashes go so that rfind finds the parent, but a lone "/" stays.
  while (p.size() > 1 && p.back() == '/')
    p.pop_back();
  std::size_t slash = p.rfind('/');
  if (slash != std::string::npos && slash > 0) forceDirectories(p.substr(0, slash));
  // A mkdir that fails because the folder appeared meanwhile still counts as success.
  return ::mkdir(p.c_str(), 0777) == 0 || directoryExists(p);
}

std::string extractFileName(std::string_view path) {
  std::size_t slash = path.rfind('/');
  return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

std::string extractFilePath(std::string_view path) {
  std::size_t slash = path.rfind('/');
  return slash == std::string_view::npos ? std::string() : std::string(path.substr(0, slash + 1));
}

std::string extractFileExt(std::string_view path) {
  std::string name = extractFileName(path);
  std::size_t dot = name.rfind('.');
  // Only the file name is searched, so a dot in a folder name never counts; "a.tar.gz" gives
  // ".gz", ".bashrc" gives ".bashrc".
  return dot == std::string::npos ? std::string() : name.substr(dot);
}

std::string changeFileExt(std::string_view path, std::string_view ext) {
  // For "a/b.txt" and ".csv": keep = 7 - 4 = 3, giving "a/b.csv".
  std::size_t keep = path.size() - extractFileExt(path).size();
  return std::string(path.substr(0, keep)) + std::string(ext);
}

}  // namespace sifterly

/*
 * Builds and appends job log lines. escape rewrites each field so that it holds no tab or line
 * break, and write joins the local time and the four escaped fields with tabs. It then appends the
 * whole line with one write call, making the log's folder on the first line.
 */
#include "managers/JobLog.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>

#include "core/base/Files.h"
#include "managers/ManagerFiles.h"

namespace sifterly::managers {

std::string JobLog::escape(std::string_view field) {
  static const char hex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(field.size());
  for (char c : field) {
    auto b = static_cast<unsigned char>(c);
    if (c == '\\') {
      out += "\\\\";
    } else if (c == '\t') {
      out += "\\t";
    } else if (c == '\r') {
      out += "\\r";
    } else if (c == '\n') {
      out += "\\n";
    } else if (b < 0x20 || b == 0x7F) {
      out += "\\x";
      out += hex[b >> 4];
      out += hex[b & 15];
    } else {
      out += c;
    }
  }
  return out;
}

void JobLog::write(std::string_view event, std::string_view url, std::string_view file,
                   std::string_view detail) const {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  ::localtime_r(&now, &local);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S", &local);
  std::string line = stamp;
  for (std::string_view field : {event, url, file, detail}) {
    line += '\t';
    line += escape(field);
  }
  line += '\n';
  // One write of the whole line in append mode: lines of several writers
  // never mix.
  int flags = O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC;
  int fd = ::open(path_.c_str(), flags, 0600);
  if (fd < 0 && errno == ENOENT) {
    // The first line makes the manager's folder.
    std::string folder = extractFilePath(path_);
    // The folder path's last character, its separator, is dropped before the folder is made.
    makePrivateFolder(folder.substr(0, folder.size() - 1));
    fd = ::open(path_.c_str(), flags, 0600);
  }
  // If the file still cannot be opened, the line is dropped without a report.
  if (fd < 0) return;
  ssize_t n;
  // The write is retried only while a signal interrupts it.
  do {
    n = ::write(fd, line.data(), line.size());
  } while (n < 0 && errno == EINTR);
  ::close(fd);
}

}  // namespace sifterly::managers

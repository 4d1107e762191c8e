#include "core/platform/SystemPaths.h"

#include <fcntl.h>
#include <pwd.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>

#include "core/base/Exception.h"
#include "core/base/Files.h"
#include "core/base/LineList.h"
#include "core/base/Text.h"

namespace sifterly {

namespace {

// The folder a user-dirs.dirs line names: "$HOME/..." or an absolute path,
// in double quotes.
std::string folderOfLine(std::string_view value, const std::string& home) {
  std::string v = trimBlanks(value);
  if (v.size() < 2 || v.front() != '"' || v.back() != '"') return {};
  v = v.substr(1, v.size() - 2);
  if (startsWith(v, "$HOME")) v = home + v.substr(5);
  if (v.empty() || v.front() != '/') return {};
  while (v.size() > 1 && v.back() == '/')
    v.pop_back();
  // The home folder itself means the user turned the download folder off.
  return v == home ? std::string() : v;
}

std::string absoluteEnv(const char* name) {
  const char* v = std::getenv(name);
  if (!v || v[0] != '/') return {};
  std::string s = v;
  while (s.size() > 1 && s.back() == '/')
    s.pop_back();
  return s;
}

std::string homeDir() {
  std::string home = absoluteEnv("HOME");
  if (!home.empty()) return home;
  if (const passwd* pw = ::getpwuid(::geteuid()); pw && pw->pw_dir) return pw->pw_dir;
  return "/";
}

std::string tempBase() {
  std::string t = absoluteEnv("TMPDIR");
  return t.empty() ? "/tmp" : t;
}

// True when path is a real folder of ours that nobody else may enter.
bool isPrivateDir(const std::string& path) {
  int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st {};
  bool ok = ::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() &&
            (st.st_mode & 077) == 0;
  ::close(fd);
  return ok;
}

// $XDG_RUNTIME_DIR when it is a private folder of ours, else the private
// fallback in the shared temporary folder; empty when neither can be had.
std::string sharedRuntimeDir() {
  std::string xdg = absoluteEnv("XDG_RUNTIME_DIR");
  if (!xdg.empty() && isPrivateDir(xdg)) return xdg;
  std::string fallback = tempBase() + "/sifterly-" + std::to_string(::geteuid());
  return ensurePrivateDir(fallback) ? fallback : std::string();
}

}  // namespace

std::string programFilePath() {
  std::string buf(4096, '\0');
  ssize_t n = ::readlink("/proc/self/exe", buf.data(), buf.size());
  if (n <= 0 || static_cast<std::size_t>(n) >= buf.size()) return {};
  buf.resize(static_cast<std::size_t>(n));
  return buf;
}

std::string configHome() {
  std::string c = absoluteEnv("XDG_CONFIG_HOME");
  return c.empty() ? homeDir() + "/.config" : c;
}

std::string dataHome() {
  std::string d = absoluteEnv("XDG_DATA_HOME");
  return d.empty() ? homeDir() + "/.local/share" : d;
}

std::string stateHome() {
  std::string s = absoluteEnv("XDG_STATE_HOME");
  return s.empty() ? homeDir() + "/.local/state" : s;
}

std::string homeDirectory() {
  return homeDir();
}

bool ensurePrivateDir(const std::string& path) {
  if (path.empty()) return false;
  for (int attempt = 0; attempt < 2; ++attempt) {
    if (::mkdir(path.c_str(), 0700) == 0) return isPrivateDir(path);
    if (errno != EEXIST) return false;
    if (isPrivateDir(path)) return true;
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) continue;  // vanished meanwhile: try again
    if (st.st_uid != ::geteuid()) return false;     // somebody else's: refused
    // Ours, but a link, a file, or a folder others could enter: start afresh.
    std::error_code ec;
    std::filesystem::remove_all(path, ec);  // does not follow links
    if (ec) return false;
  }
  return false;
}

std::string runtimeDir() {
  std::string shared = sharedRuntimeDir();
  if (!shared.empty()) return shared;
  // Somebody else took the fallback's name in the shared folder
  // (ensurePrivateDir never uses a folder that is not ours): a folder in the
  // user's own cache folder, where nobody else can make one first. Every
  // program of the user finds it the same way, so the conversations meet.
  std::string cache = absoluteEnv("XDG_CACHE_HOME");
  if (cache.empty()) cache = homeDir() + "/.cache";
  if (!directoryExists(cache)) forceDirectories(cache);
  std::string own = cache + "/sifterly-runtime";
  return ensurePrivateDir(own) ? own : std::string();
}

std::string tempDirectory() {
  std::string runtime = sharedRuntimeDir();
  if (!runtime.empty()) {
    // Inside the runtime folder the fallback folder is used as it is; the
    // runtime folder proper gets a folder of the program's own.
    std::string dir = runtime == absoluteEnv("XDG_RUNTIME_DIR") ? runtime + "/sifterly" : runtime;
    if (ensurePrivateDir(dir)) return dir + "/";
  }
  // The usual folder is taken: one made for this process and kept for it.
  static std::string own;
  if (own.empty() || !isPrivateDir(own)) {
    std::string tmpl = tempBase() + "/sifterly-" + std::to_string(::geteuid()) + "-XXXXXX";
    if (!::mkdtemp(tmpl.data()))
      throw Exception("Cannot create a private temporary folder in " + tempBase());
    own = tmpl;
  }
  return own + "/";
}

std::string userDownloadDir() {
  std::string home = homeDirectory();
  if (auto text = readWholeFile(configHome() + "/user-dirs.dirs")) {
    for (const std::string& line : splitLines(*text)) {
      std::string l = trimBlanks(line);
      if (!startsWith(l, "XDG_DOWNLOAD_DIR=")) continue;
      std::string folder = folderOfLine(std::string_view(l).substr(17), home);
      if (!folder.empty()) return folder;
    }
  }
  return (home == "/" ? std::string() : home) + "/Downloads";
}

}  // namespace sifterly

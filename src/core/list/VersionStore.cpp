/*
 * Keeps copies of a file's contents in one private subfolder per file, named by a hash of the
 * file's absolute path. Keep writes an owner file naming that path into the subfolder. It then
 * stores a copy as "<ms>-<rows>.sfy" unless the copy equals the newest one, and deletes the oldest
 * copies beyond the keep count. ListFolder reads those names back, newest first, and gives each
 * copy the owner path; List gathers one file's copies or those of every subfolder. A subfolder
 * without a readable owner file lists nothing.
 */
#include "core/list/VersionStore.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <memory>

#include "core/base/AtomicFile.h"
#include "core/base/Files.h"
#include "core/base/LineList.h"
#include "core/platform/SystemPaths.h"

namespace sifterly {

namespace {

const char kTargetFile[] = "target";

// 64-bit FNV-1a over the path's bytes: each byte is xored in, then the hash is multiplied.
std::uint64_t fnv1a(const std::string& s) {
  std::uint64_t h = 14695981039346656037ull;
  for (unsigned char c : s) {
    h ^= c;
    h *= 1099511628211ull;
  }
  return h;
}

// Wall-clock milliseconds, which can jump back; Keep keeps its names in order despite that.
std::int64_t nowMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

std::uint64_t countRows(std::string_view text) {
  std::uint64_t rows = 0;
  forEachLine(text, [&rows](std::string_view) { ++rows; });
  return rows;
}

// "<ms>-<rows>.sfy": the time and the row count of a kept copy.
bool parseName(std::string_view name, std::int64_t& ms, std::uint64_t& rows) {
  // Consumes at most 19 digits from the front of name, so the value fits in 64 bits. "1234-56.sfy"
  // gives ms 1234 and rows 56, while a trailing ".tmp" or a missing number fails.
  auto number = [&name](std::uint64_t& value) {
    std::size_t n = 0;
    value = 0;
    while (n < name.size() && n < 19 && name[n] >= '0' && name[n] <= '9')
      value = value * 10 + static_cast<std::uint64_t>(name[n++] - '0');
    name.remove_prefix(n);
    return n > 0;
  };
  std::uint64_t t = 0;
  if (!number(t) || name.empty() || name.front() != '-') return false;
  name.remove_prefix(1);
  if (!number(rows) || name != ".sfy") return false;
  ms = static_cast<std::int64_t>(t);
  return true;
}

struct DirCloser {
  void operator()(DIR* d) const { ::closedir(d); }
};

// The names in a folder, without "." and "..".
std::vector<std::string> namesIn(const std::string& folder) {
  std::vector<std::string> names;
  // DirCloser closes the directory on every return; a folder that cannot be opened yields no
  // names.
  std::unique_ptr<DIR, DirCloser> dir(::opendir(folder.c_str()));
  if (!dir) return names;
  while (dirent* e = ::readdir(dir.get())) {
    std::string name = e->d_name;
    if (name != "." && name != "..") names.push_back(std::move(name));
  }
  return names;
}

}  // namespace

bool makePrivateFolders(const std::string& path) {
  if (path.empty()) return false;
  // The search starts at 1 so the leading slash of an absolute path gives no empty prefix: "/a/b"
  // makes "/a" and then "/a/b", each with mode 0700.
  for (std::size_t p = path.find('/', 1);; p = path.find('/', p + 1)) {
    const std::string prefix = path.substr(0, p);
    if (::mkdir(prefix.c_str(), 0700) != 0 && errno != EEXIST) return false;
    if (p == std::string::npos) break;
  }
  // Existing prefixes were accepted above, so this check catches a path that exists but is not a
  // directory.
  return directoryExists(path);
}

VersionStore::VersionStore(std::string folder, std::size_t keep)
    : folder_(std::move(folder)), keep_(keep) {}

std::string VersionStore::DefaultFolder() {
  return stateHome() + "/sifterly/versions";
}

std::string VersionStore::FullPath(const std::string& path) {
  // A relative path is only joined to the working folder, and its "." and ".." parts stay, so "x"
  // and "./x" get different folders. If getcwd fails, the path is returned unchanged.
  if (path.empty() || path.front() == '/') return path;
  char cwd[4096];
  if (!::getcwd(cwd, sizeof cwd)) return path;
  return std::string(cwd) + "/" + path;
}

std::string VersionStore::FolderOf(const std::string& fullPath) const {
  char hex[17];
  // Sixteen zero-padded lower-case hex digits, so every folder name has the same length.
  std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(fnv1a(fullPath)));
  return folder_ + "/" + hex;
}

bool VersionStore::Keep(const std::string& target) {
  // A target that does not exist has nothing to keep and counts as success.
  if (!fileExists(target)) return true;
  std::optional<std::string> text = readWholeFile(target);
  if (!text) return false;
  const std::string full = FullPath(target);
  const std::string folder = FolderOf(full);
  if (!makePrivateFolders(folder)) return false;
  // The folder's name is a hash: the path it holds says whose it is.
  const std::string targetFile = folder + "/" + kTargetFile;
  std::optional<std::string> owner = readWholeFile(targetFile);
  if (!owner) {
    // The owner file is written before any copy, because ListFolder lists nothing in a folder
    // without it.
    if (!AtomicFile::writeWhole(targetFile, full)) return false;
  } else if (*owner != full) {
    return false;  // another file's folder (a hash collision): keep nothing rather than mix
  }

  std::vector<KeptVersion> kept = ListFolder(folder);
  std::int64_t ms = nowMs();
  if (!kept.empty()) {
    const KeptVersion& newest = kept.front();
    std::optional<std::string> last = readWholeFile(newest.path);
    // Contents equal to the newest copy are not stored twice.
    if (last && *last == *text) return true;
    // Names stay in the order of the saves even within one millisecond, or
    // when the clock was set back.
    ms = std::max(ms, newest.savedMs + 1);
  }
  // The row count is the number of lines forEachLine finds in the contents.
  const std::string name = std::to_string(ms) + "-" + std::to_string(countRows(*text)) + ".sfy";
  if (!AtomicFile::writeWhole(folder + "/" + name, *text)) return false;

  kept = ListFolder(folder);
  // kept is newest first, so the entries at keep_ and beyond are the oldest; unlink failures are
  // ignored.
  for (std::size_t i = keep_; i < kept.size(); ++i)
    ::unlink(kept[i].path.c_str());
  return true;
}

std::vector<KeptVersion> VersionStore::ListFolder(const std::string& folder) const {
  std::vector<KeptVersion> versions;
  std::optional<std::string> original = readWholeFile(folder + "/" + kTargetFile);
  if (!original) return versions;
  for (const std::string& name : namesIn(folder)) {
    KeptVersion v;
    if (!parseName(name, v.savedMs, v.rows)) continue;
    v.path = folder + "/" + name;
    v.original = *original;
    versions.push_back(std::move(v));
  }
  std::sort(versions.begin(), versions.end(), [](const KeptVersion& a, const KeptVersion& b) {
    // Newest first; equal times fall back to comparing paths, descending.
    return a.savedMs != b.savedMs ? a.savedMs > b.savedMs : a.path > b.path;
  });
  return versions;
}

std::vector<KeptVersion> VersionStore::List(const std::string& target) const {
  // An empty target lists every subfolder; names without a readable owner file add nothing.
  if (!target.empty()) return ListFolder(FolderOf(FullPath(target)));
  std::vector<KeptVersion> all;
  for (const std::string& name : namesIn(folder_)) {
    std::vector<KeptVersion> some = ListFolder(folder_ + "/" + name);
    all.insert(all.end(), std::make_move_iterator(some.begin()),
               std::make_move_iterator(some.end()));
  }
  std::sort(all.begin(), all.end(), [](const KeptVersion& a, const KeptVersion& b) {
    return a.savedMs != b.savedMs ? a.savedMs > b.savedMs : a.path > b.path;
  });
  return all;
}

}  // namespace sifterly

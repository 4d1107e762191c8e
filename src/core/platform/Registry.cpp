/*
 * Implements Registry over one RegistryStore file per root. Reads go through load, which stats the
 * file and parses it again only when its FileStamp differs from the one cached in the Snapshot.
 * Writes go through update, which takes the lock file beside the store, parses the file afresh,
 * applies a change to that copy, replaces the file whole and then refreshes the Snapshot. openKey
 * records the stored path of the current key in current_, and each value call looks that path up
 * again, so a key removed by another program reads as missing.
 */
#include "core/platform/Registry.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include "core/base/AtomicFile.h"
#include "core/base/Exception.h"
#include "core/base/FileLock.h"
#include "core/base/Files.h"
#include "core/platform/RegistryStore.h"
#include "core/platform/SystemPaths.h"

namespace sifterly {

namespace {

// How long a write waits for another program to finish its own.
constexpr int kLockTimeoutMs = 10000;

std::string quotedName(std::string_view name) {
  return "'" + std::string(name) + "'";
}

[[noreturn]] void failSet(std::string_view name) {
  throw Exception("Failed to set data for " + quotedName(name));
}

// The identity of a file's current content: a rename gives a new inode.
struct FileStamp {
  // A file that cannot be stat'ed gives the default stamp, so two failed stats compare equal.
  bool exists = false;
  dev_t dev = 0;
  ino_t ino = 0;
  off_t size = 0;
  // Nanoseconds, so two writes in the same second can still differ.
  long long mtimeNs = 0;
  bool operator==(const FileStamp&) const = default;
};

FileStamp stampOf(const std::string& path) {
  FileStamp s;
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return s;
  s.exists = true;
  s.dev = st.st_dev;
  s.ino = st.st_ino;
  s.size = st.st_size;
  s.mtimeNs = static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec;
  return s;
}

// The store in the file: an empty one when the file is missing, nullopt when
// it exists but cannot be read or parsed; then problem (when given) says why.
std::optional<RegistryStore> readStore(const std::string& path, const std::string& rootName,
                                       std::string* problem = nullptr) {
  struct stat st {};
  // Only a missing file counts as empty. Any other stat failure, such as a denied directory, makes
  // the store unusable, so update refuses to overwrite it.
  if (::stat(path.c_str(), &st) != 0) {
    if (errno == ENOENT) return RegistryStore(rootName);
    if (problem) *problem = std::strerror(errno);
    return std::nullopt;
  }
  auto text = readWholeFile(path);
  if (!text) {
    if (problem) *problem = std::strerror(errno);
    return std::nullopt;
  }
  std::size_t badLine = 0;
  auto store = RegistryStore::parse(*text, rootName, &badLine);
  if (!store && problem)
    *problem = "line " + std::to_string(badLine) + " is not in the form of the store";
  return store;
}

}  // namespace

// The cached parse and the stamp it was read under. loaded stays false until the first load or
// update, because a default stamp alone would match a missing file.
struct Registry::Snapshot {
  FileStamp stamp;
  bool loaded = false;
  RegistryStore store;
  explicit Snapshot(const std::string& rootName) : store(rootName) {}
};

Registry::Registry(RegistryRoot root)
    : root_(root), path_(storePath(root)), snapshot_(std::make_unique<Snapshot>(rootName(root))) {}

Registry::~Registry() = default;

std::string Registry::rootName(RegistryRoot root) {
  switch (root) {
    case RegistryRoot::CurrentUser:
      return "HKEY_CURRENT_USER";
    case RegistryRoot::LocalMachine:
      return "HKEY_LOCAL_MACHINE";
    case RegistryRoot::ClassesRoot:
      return "HKEY_CLASSES_ROOT";
  }
  return {};
}

std::optional<std::string> Registry::storeProblem(RegistryRoot root) {
  const std::string path = storePath(root);
  std::string problem;
  if (readStore(path, rootName(root), &problem)) return std::nullopt;
  return path + ": " + problem;
}

std::string Registry::storePath(RegistryRoot root) {
  const char* file = "current-user.reg";
  if (root == RegistryRoot::LocalMachine) file = "local-machine.reg";
  if (root == RegistryRoot::ClassesRoot) file = "classes-root.reg";
  return configHome() + "/registry/" + file;
}

const RegistryStore& Registry::load() {
  FileStamp now = stampOf(path_);
  // The stamp is taken before reading. A replacement that lands between the stat and the read
  // leaves the older stamp cached, so the next call reads again.
  if (!snapshot_->loaded || !(now == snapshot_->stamp)) {
    auto store = readStore(path_, rootName(root_));
    // Unreadable or damaged: read as empty (the file stays as it is).
    snapshot_->store = store ? std::move(*store) : RegistryStore(rootName(root_));
    snapshot_->stamp = now;
    snapshot_->loaded = true;
  }
  return snapshot_->store;
}

template <typename Change>
bool Registry::update(Change change) {
  std::string dir = extractFilePath(path_);
  if (!directoryExists(dir)) {
    forceDirectories(configHome());
    ::mkdir(dir.c_str(), 0700);  // the user's settings are nobody else's
  }
  FileLock lock(path_ + ".lock");
  if (!lock.lock(kLockTimeoutMs)) return false;
  // Reading under the lock keeps values written by other programs since our last load.
  auto store = readStore(path_, rootName(root_));
  if (!store) return false;  // never replace a store we cannot read
  if (!change(*store)) return false;
  if (!AtomicFile::writeWhole(path_, store->format())) return false;
  // The snapshot changes only after a successful replace. Its stamp comes from the new file, so
  // the next load does not parse it again.
  snapshot_->stamp = stampOf(path_);
  snapshot_->store = std::move(*store);
  snapshot_->loaded = true;
  return true;
}

bool Registry::openKey(std::string_view key, bool canCreate) {
  // Closing first means any failure below leaves no key open.
  closeKey();
  if (!RegistryStore::validKeyPath(key)) return false;
  if (!load().keyExists(key)) {
    if (!canCreate) return false;
    bool created = update([&](RegistryStore& s) { return s.createKey(key); });
    if (!created) return false;
  }
  // current_ takes the key's path as stored, so later lookups use the stored case, not the
  // caller's spelling. After a create, load can reuse the store that update just recorded.
  const RegistryStore::Key* k = load().findKey(key);
  current_ = k ? k->path : std::string();
  open_ = k != nullptr;
  return open_;
}

void Registry::closeKey() {
  open_ = false;
  current_.clear();
}

bool Registry::keyExists(std::string_view key) {
  return load().keyExists(key);
}

bool Registry::valueExists(std::string_view name) {
  return open_ && load().findValue(current_, name) != nullptr;
}

std::string Registry::readString(std::string_view name) {
  const RegistryValue* v = open_ ? load().findValue(current_, name) : nullptr;
  if (!v) return {};
  if (v->type != RegistryValue::Type::String)
    throw Exception("Invalid data type for " + quotedName(name));
  return v->text;
}

int32_t Registry::readInteger(std::string_view name) {
  const RegistryValue* v = open_ ? load().findValue(current_, name) : nullptr;
  // Unlike readString, a closed key or a missing value throws.
  if (!v) throw Exception("Failed to get data for " + quotedName(name));
  if (v->type != RegistryValue::Type::Integer)
    throw Exception("Invalid data type for " + quotedName(name));
  return v->number;
}

void Registry::writeValue(std::string_view name, const RegistryValue& value) {
  if (!open_) failSet(name);
  // A key removed meanwhile by hand is made again rather than losing the write.
  bool ok = update(
      [&](RegistryStore& s) { return s.createKey(current_) && s.setValue(current_, name, value); });
  if (!ok) failSet(name);
}

void Registry::writeString(std::string_view name, std::string_view value) {
  RegistryValue v;
  v.type = RegistryValue::Type::String;
  v.text = std::string(value);
  writeValue(name, v);
}

void Registry::writeInteger(std::string_view name, int32_t value) {
  RegistryValue v;
  v.type = RegistryValue::Type::Integer;
  v.number = value;
  writeValue(name, v);
}

void Registry::writeStrings(const std::vector<std::pair<std::string, std::string>>& values) {
  // An empty list writes nothing and throws nothing, even with no key open.
  if (values.empty()) return;
  if (!open_) failSet(values.front().first);
  bool ok = update([&](RegistryStore& s) {
    if (!s.createKey(current_)) return false;
    for (const auto& [name, text] : values) {
      RegistryValue v;
      v.type = RegistryValue::Type::String;
      v.text = text;
      if (!s.setValue(current_, name, v)) return false;
    }
    return true;
  });
  if (!ok) failSet(values.front().first);
}

bool Registry::deleteValue(std::string_view name) {
  // The cached check skips the lock for a value that is already absent. Under the lock,
  // deleteValue checks the fresh file again, so a value removed meanwhile by another program gives
  // false and nothing is written.
  if (!open_ || !load().findValue(current_, name)) return false;
  return update([&](RegistryStore& s) { return s.deleteValue(current_, name); });
}

}  // namespace sifterly

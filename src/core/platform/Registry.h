#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace sifterly {

class RegistryStore;
struct RegistryValue;

enum class RegistryRoot { CurrentUser, LocalMachine, ClassesRoot };

// The registry: a typed key store shared by every program of the user. Each
// root is one text file, $XDG_CONFIG_HOME/registry/NAME.reg (see
// RegistryStore for its form); other programs (the download managers) write
// the same files, so every read sees the file as it is now, and every write
// takes the file's lock, reads it afresh, changes the one value and replaces
// the file atomically. A value written by another program in the meantime is
// therefore never lost.
//
// Use, as one would expect of a registry:
//
//   Registry reg(RegistryRoot::CurrentUser);
//   if (reg.openKey("Software\\Tessaly\\Sifterly", true)) {
//     if (reg.valueExists("Proxy")) proxy = reg.readString("Proxy");
//     reg.writeInteger("UseProxy", 1);
//     reg.closeKey();
//   }
//
// Key paths always start at the root (a leading "\" is allowed); names of
// keys and values compare without regard to ASCII letter case. The empty
// value name is the key's default value.
//
// A store file that cannot be read or does not parse reads as empty, and is
// never replaced: every write into its root fails until the file is mended,
// so the values in it are not lost.
class Registry {
 public:
  explicit Registry(RegistryRoot root = RegistryRoot::CurrentUser);
  ~Registry();
  Registry(const Registry&) = delete;
  Registry& operator=(const Registry&) = delete;

  // Makes key the current key. Without canCreate it fails when the key does
  // not exist; with it, the key and the keys above it are created, which
  // fails when the store cannot be written. A failed open leaves no key open.
  bool openKey(std::string_view key, bool canCreate);
  void closeKey();
  bool hasCurrentKey() const { return open_; }
  const std::string& currentPath() const { return current_; }

  bool keyExists(std::string_view key);
  // False when no key is open.
  bool valueExists(std::string_view name);

  // A missing value reads as an empty text. A value of the other type throws
  // Exception "Invalid data type for '%s'" with the value name.
  std::string readString(std::string_view name);
  // A value of the other type throws "Invalid data type for '%s'", a missing
  // one "Failed to get data for '%s'": callers check valueExists first.
  int32_t readInteger(std::string_view name);

  // Throw Exception "Failed to set data for '%s'" (the value name) when no
  // key is open or the store cannot be written.
  void writeString(std::string_view name, std::string_view value);
  void writeInteger(std::string_view name, int32_t value);
  // Several string values of the current key in one locked rewrite of the
  // store: all of them are written or none. Throws "Failed to set data for
  // '%s'" with the first name.
  void writeStrings(const std::vector<std::pair<std::string, std::string>>& values);
  // True when the value existed and is gone; false when it did not exist or
  // the store cannot be written.
  bool deleteValue(std::string_view name);

  // Why the file behind root cannot be used, as "PATH: reason" (the system's
  // reason, or the first line that does not parse); nullopt when it can be
  // read, or does not exist yet.
  static std::optional<std::string> storeProblem(RegistryRoot root);

  // The file behind a root, and the name that heads its sections.
  static std::string storePath(RegistryRoot root);
  static std::string rootName(RegistryRoot root);

 private:
  struct Snapshot;
  // The store as the file holds it now (re-read only when the file changed).
  const RegistryStore& load();
  // Applies change to the file's current content under its lock and writes
  // it back; false when anything fails (nothing is written then).
  template <typename Change>
  bool update(Change change);
  void writeValue(std::string_view name, const RegistryValue& value);

  RegistryRoot root_;
  std::string path_;
  std::unique_ptr<Snapshot> snapshot_;
  bool open_ = false;
  std::string current_;
};

}  // namespace sifterly

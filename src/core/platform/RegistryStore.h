#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sifterly {

// One value of a registry key: a byte string or a 32-bit integer.
struct RegistryValue {
  enum class Type { String, Integer };
  Type type = Type::String;
  std::string text;    // Type::String
  int32_t number = 0;  // Type::Integer
  bool operator==(const RegistryValue&) const = default;
};

// The keys and values of one registry root, and their text form: one file in
// the style of .reg files.
//
//   Sifterly registry 1
//
//   [HKEY_CURRENT_USER\Software\Tessaly\Sifterly]
//   "Proxy"="cache.example"
//   "UseProxy"=dword:00000001
//   @="the key's default value"
//
// Key paths use "\" between names; names of keys and values compare without
// regard to ASCII letter case and keep the case they were first written in.
// In quoted texts "\\", "\"" and "\xHH" stand for a backslash, a quote and
// any byte; control bytes are always written as "\xHH", every other byte as
// itself, so every byte string comes back unchanged. A key with values, or
// without sub-keys, has a section of its own; the others exist through
// their sub-keys. A file that does not follow this form does not parse.
class RegistryStore {
 public:
  struct Key {
    std::string path;  // as first written; empty for the root
    std::vector<std::pair<std::string, RegistryValue>> values;  // in writing order
    bool operator==(const Key&) const = default;
  };

  // rootName heads every section ("HKEY_CURRENT_USER").
  explicit RegistryStore(std::string rootName);

  // nullopt when text is not a store of this root, with the number of the
  // first line that does not parse in badLine (counted from 1). An empty text
  // is an empty store. Linear in the size of the text.
  static std::optional<RegistryStore> parse(std::string_view text, const std::string& rootName,
                                            std::size_t* badLine = nullptr);
  std::string format() const;

  // True when path is a usable key path: names of at least one byte between
  // single "\", without control bytes. A leading "\" is allowed and ignored.
  static bool validKeyPath(std::string_view path);

  bool keyExists(std::string_view path) const;
  // Creates the key and every missing key above it; false for a bad path.
  bool createKey(std::string_view path);
  const Key* findKey(std::string_view path) const;

  const RegistryValue* findValue(std::string_view path, std::string_view name) const;
  // The key must exist; false otherwise.
  bool setValue(std::string_view path, std::string_view name, const RegistryValue& value);
  bool deleteValue(std::string_view path, std::string_view name);

  const std::string& rootName() const { return rootName_; }
  bool operator==(const RegistryStore&) const = default;

 private:
  Key* findKeyMutable(std::string_view path);
  std::string rootName_;
  std::map<std::string, Key> keys_;  // by the key path folded to lower case
};

}  // namespace sifterly

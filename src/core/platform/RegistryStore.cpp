/*
 * Holds one registry root in memory and converts it to and from its text form. keys_ maps each
 * key's path, ASCII-lowered and without edge backslashes, to a Key that keeps the path in its
 * stored case and its values in insertion order. The root is the entry with the empty path. parse
 * rebuilds the map from a header line, "[ROOT\path]" section lines and name=data lines. format
 * writes it back in map order, writing each key that holds values or has no keys below it.
 */
#include "core/platform/RegistryStore.h"

#include <cstdio>
#include <unordered_map>

#include "core/base/Text.h"

namespace sifterly {

namespace {

constexpr std::string_view kHeader = "Sifterly registry 1";

// The path without a leading or trailing "\".
std::string_view trimmedPath(std::string_view path) {
  if (!path.empty() && path.front() == '\\') path.remove_prefix(1);
  if (!path.empty() && path.back() == '\\') path.remove_suffix(1);
  return path;
}

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

void appendQuoted(std::string& out, std::string_view text) {
  // Backslash and quote get a backslash in front. Control bytes and DEL become \xHH with lowercase
  // digits, so a tab becomes \x09. Bytes from 0x80 up are copied unchanged, so any byte string
  // survives a round trip through takeQuoted.
  static const char digits[] = "0123456789abcdef";
  out += '"';
  for (char ch : text) {
    auto b = static_cast<unsigned char>(ch);
    if (ch == '\\' || ch == '"') {
      out += '\\';
      out += ch;
    } else if (b < 0x20 || b == 0x7f) {
      out += "\\x";
      out += digits[b >> 4];
      out += digits[b & 15];
    } else {
      out += ch;
    }
  }
  out += '"';
}

// Reads a quoted text at the start of line (which starts with '"'); moves line
// past it. nullopt when the text is not closed or holds an unknown escape.
std::optional<std::string> takeQuoted(std::string_view& line) {
  std::string out;
  std::size_t i = 1;
  while (i < line.size()) {
    char ch = line[i];
    if (ch == '"') {
      line.remove_prefix(i + 1);
      return out;
    }
    if (ch != '\\') {
      out += ch;
      ++i;
      continue;
    }
    if (i + 1 >= line.size()) return std::nullopt;
    char next = line[i + 1];
    // Only \\, \" and \x with two hex digits of either case are escapes; i + 3 < size keeps both
    // digits inside the line.
    if (next == '\\' || next == '"') {
      out += next;
      i += 2;
    } else if (next == 'x' && i + 3 < line.size() && hexDigit(line[i + 2]) >= 0 &&
               hexDigit(line[i + 3]) >= 0) {
      out += static_cast<char>(hexDigit(line[i + 2]) * 16 + hexDigit(line[i + 3]));
      i += 4;
    } else {
      return std::nullopt;
    }
  }
  return std::nullopt;
}

std::optional<RegistryValue> parseData(std::string_view data) {
  RegistryValue v;
  if (!data.empty() && data.front() == '"') {
    auto text = takeQuoted(data);
    if (!text || !data.empty()) return std::nullopt;
    v.type = RegistryValue::Type::String;
    v.text = std::move(*text);
    return v;
  }
  constexpr std::string_view kDword = "dword:";
  // An integer is "dword:" followed by exactly eight hex digits, the form format writes.
  if (!startsWith(data, kDword) || data.size() != kDword.size() + 8) return std::nullopt;
  uint32_t n = 0;
  for (char c : data.substr(kDword.size())) {
    int d = hexDigit(c);
    if (d < 0) return std::nullopt;
    n = n * 16 + static_cast<uint32_t>(d);
  }
  v.type = RegistryValue::Type::Integer;
  // The digits are read as unsigned and then reinterpreted, so "dword:ffffffff" gives -1, and
  // format writes it back the same way.
  v.number = static_cast<int32_t>(n);
  return v;
}

}  // namespace

RegistryStore::RegistryStore(std::string rootName) : rootName_(std::move(rootName)) {
  // The root entry exists from the start, even in an empty store.
  keys_.emplace(std::string(), Key{});
}

bool RegistryStore::validKeyPath(std::string_view path) {
  path = trimmedPath(path);
  if (path.empty()) return true;  // the root
  std::size_t start = 0;
  for (std::size_t i = 0; i <= path.size(); ++i) {
    if (i == path.size() || path[i] == '\\') {
      // A doubled backslash leaves an empty name between its halves and is rejected.
      if (i == start) return false;  // an empty name
      start = i + 1;
      continue;
    }
    auto b = static_cast<unsigned char>(path[i]);
    // Control bytes are refused here, which keeps them out of section lines, where format writes
    // the path unquoted.
    if (b < 0x20 || b == 0x7f) return false;
  }
  return true;
}

const RegistryStore::Key* RegistryStore::findKey(std::string_view path) const {
  if (!validKeyPath(path)) return nullptr;
  auto it = keys_.find(lowerAscii(trimmedPath(path)));
  return it == keys_.end() ? nullptr : &it->second;
}

RegistryStore::Key* RegistryStore::findKeyMutable(std::string_view path) {
  return const_cast<Key*>(findKey(path));
}

bool RegistryStore::keyExists(std::string_view path) const {
  return findKey(path) != nullptr;
}

bool RegistryStore::createKey(std::string_view path) {
  if (!validKeyPath(path)) return false;
  path = trimmedPath(path);
  // Every key above exists too; a key met again keeps the case it had, and a
  // new key's path starts with its parent's path as stored, so that a key
  // written only through its sub-keys keeps its case on a round trip.
  std::string_view above;  // the stored path of the key above
  std::size_t start = 0;
  for (std::size_t i = 0; i <= path.size(); ++i) {
    if (i == path.size() || path[i] == '\\') {
      std::string_view name = path.substr(start, i - start);
      // For "Software\Tessaly" the loop stops at the backslash and at the end, ensuring "software"
      // and then "software\tessaly". If "SOFTWARE" already exists, the new key is stored as
      // "SOFTWARE\Tessaly". For an empty path, only the root entry is reached, and i > 0 leaves
      // its path empty.
      auto [it, inserted] = keys_.try_emplace(lowerAscii(path.substr(0, i)), Key{});
      if (inserted && i > 0)
        it->second.path =
            above.empty() ? std::string(name) : std::string(above) + "\\" + std::string(name);
      above = it->second.path;
      start = i + 1;
    }
  }
  return true;
}

const RegistryValue* RegistryStore::findValue(std::string_view path, std::string_view name) const {
  const Key* key = findKey(path);
  if (!key) return nullptr;
  // Value names are searched in insertion order, ignoring ASCII case; the empty name is the
  // default value.
  for (const auto& [n, v] : key->values)
    if (equalsIgnoreCase(n, name)) return &v;
  return nullptr;
}

bool RegistryStore::setValue(std::string_view path, std::string_view name,
                             const RegistryValue& value) {
  Key* key = findKeyMutable(path);
  if (!key) return false;
  for (auto& [n, v] : key->values) {
    if (equalsIgnoreCase(n, name)) {
      v = value;  // the name keeps its first case
      return true;
    }
  }
  key->values.emplace_back(std::string(name), value);
  return true;
}

bool RegistryStore::deleteValue(std::string_view path, std::string_view name) {
  Key* key = findKeyMutable(path);
  if (!key) return false;
  for (auto it = key->values.begin(); it != key->values.end(); ++it) {
    if (equalsIgnoreCase(it->first, name)) {
      key->values.erase(it);
      return true;
    }
  }
  return false;
}

std::optional<RegistryStore> RegistryStore::parse(std::string_view text,
                                                  const std::string& rootName,
                                                  std::size_t* badLine) {
  std::size_t lineNumber = 0;
  auto fail = [&]() -> std::optional<RegistryStore> {
    if (badLine) *badLine = lineNumber;
    return std::nullopt;
  };
  RegistryStore store(rootName);
  if (text.empty()) return store;  // an empty file holds nothing to lose
  const std::string foldedRoot = lowerAscii(rootName);
  Key* current = nullptr;  // the key of the section being read
  // Where each value name (folded) of a key stands in its values, so that a
  // key with many values reads in linear time; kept per key, since a section
  // may come twice.
  std::map<const Key*, std::unordered_map<std::string, std::size_t>> indexes;
  std::unordered_map<std::string, std::size_t>* index = nullptr;
  bool first = true;
  while (!text.empty()) {
    ++lineNumber;
    std::size_t nl = text.find('\n');
    std::string_view line = text.substr(0, nl);
    // Lines end at LF, and one CR before the LF is dropped, so CR LF files read the same.
    text.remove_prefix(nl == std::string_view::npos ? text.size() : nl + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (first) {
      if (line != kHeader) return fail();
      first = false;
      continue;
    }
    // Blank lines are skipped anywhere. A non-blank line must start at its first byte, since
    // leading blanks match none of the forms below and fail.
    if (trimBlanks(line).empty()) continue;
    if (line.front() == '[') {
      if (line.size() < 2 || line.back() != ']') return fail();
      std::string_view inner = line.substr(1, line.size() - 2);
      // With root "HKEY_CURRENT_USER", "[hkey_current_user\Software]" is key "Software" and a bare
      // "[HKEY_CURRENT_USER]" is the root. "[HKEY_CURRENT_USERX]" fails because its path does not
      // start with a backslash.
      if (inner.size() < rootName.size() ||
          lowerAscii(inner.substr(0, rootName.size())) != foldedRoot)
        return fail();
      std::string_view path = inner.substr(rootName.size());
      if (!path.empty() && path.front() != '\\') return fail();
      if (!store.createKey(path)) return fail();
      current = store.findKeyMutable(path);
      // Indexes are keyed by the Key's address, which std::map keeps stable across later
      // insertions, so a section that comes again finds its index again.
      index = &indexes[current];
      continue;
    }
    if (!current) return fail();
    std::string name;
    if (line.front() == '@') {
      line.remove_prefix(1);
    } else if (line.front() == '"') {
      auto n = takeQuoted(line);
      if (!n) return fail();
      name = std::move(*n);
    } else {
      return fail();
    }
    // The "=" must follow the name directly, with no blanks between.
    if (line.empty() || line.front() != '=') return fail();
    line.remove_prefix(1);
    auto value = parseData(line);
    if (!value) return fail();
    // A value written twice: the last one holds, under the first name's case.
    auto [at, added] = index->try_emplace(lowerAscii(name), current->values.size());
    if (added)
      current->values.emplace_back(std::move(name), std::move(*value));
    else
      current->values[at->second].second = std::move(*value);
  }
  return store;
}

std::string RegistryStore::format() const {
  std::string out(kHeader);
  out += "\n";
  for (auto it = keys_.begin(); it != keys_.end(); ++it) {
    const auto& [folded, key] = *it;
    // A key that only leads to others is implied by them.
    auto child = keys_.lower_bound(folded.empty() ? std::string() : folded + "\\");
    if (child != keys_.end() && child->first == folded) ++child;
    bool hasChildren =
        child != keys_.end() && (folded.empty() || startsWith(child->first, folded + "\\"));
    // A key without values is written as an empty section only when nothing lies below it, since a
    // deeper key's section recreates it on parse. The root without values is never written.
    if (key.values.empty() && (hasChildren || folded.empty())) continue;
    out += "\n[";
    out += rootName_;
    if (!key.path.empty()) {
      out += '\\';
      out += key.path;
    }
    out += "]\n";
    for (const auto& [name, value] : key.values) {
      if (name.empty())
        out += '@';
      else
        appendQuoted(out, name);
      out += '=';
      if (value.type == RegistryValue::Type::String) {
        appendQuoted(out, value.text);
      } else {
        char buf[16];
        // The bits as unsigned, in eight lowercase hex digits, the form parseData requires.
        std::snprintf(buf, sizeof buf, "dword:%08x", static_cast<uint32_t>(value.number));
        out += buf;
      }
      out += '\n';
    }
  }
  return out;
}

}  // namespace sifterly

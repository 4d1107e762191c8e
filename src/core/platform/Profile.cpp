/*
 * Reads and edits INI text held in memory as one string, working on byte offsets into it. Lines
 * splits the text into Line records of offsets, FindSection collects those under the first
 * matching header, and KeyOf picks the key name out of a line. Each method builds its lines
 * afresh, so offsets never outlive an edit. Writers splice the string in place with replace,
 * insert or erase, leaving all other bytes as they were. The two free functions wrap a Profile
 * around a single read of a file and, for writing, a single atomic replacement of it.
 */
#include "core/platform/Profile.h"

#include "core/base/AtomicFile.h"
#include "core/base/Exception.h"
#include "core/base/Files.h"
#include "core/base/Text.h"

namespace sifterly {

namespace {

std::string_view trim(std::string_view s) {
  // Only space and tab count as blanks here.
  auto blank = [](char c) { return c == ' ' || c == '\t'; };
  while (!s.empty() && blank(s.front()))
    s.remove_prefix(1);
  while (!s.empty() && blank(s.back()))
    s.remove_suffix(1);
  return s;
}

// The name of a section header line ("[name]", blanks ignored), or nullopt.
std::optional<std::string_view> headerName(std::string_view content) {
  content = trim(content);
  // Any line whose first non-blank byte is "[" is a header. The name runs to the first "]", or to
  // the end of the line when there is none, so "[ a ]x" names "a" and "[a" names "a" too.
  if (content.empty() || content.front() != '[') return std::nullopt;
  content.remove_prefix(1);
  return trim(content.substr(0, content.find(']')));
}

bool holdsBreak(std::string_view s) {
  // Zero bytes count as breaks too; the explicit length keeps the NUL inside the set of bytes to
  // search for.
  return s.find_first_of(std::string_view("\r\n\0", 3)) != s.npos;
}

}  // namespace

Profile Profile::FromFile(const std::string& path) {
  // A missing file and an unreadable one both give an empty profile, so reads return their
  // defaults.
  std::optional<std::string> text = readWholeFile(path);
  return Profile(text ? std::move(*text) : std::string());
}

std::vector<Profile::Line> Profile::Lines() const {
  std::vector<Line> lines;
  const std::size_t n = text_.size();
  // CR LF is one break, and a lone CR or LF each ends a line. For "a\r\nb\n" this gives {0,1,3}
  // and {3,4,5}. A final break yields no empty last line, and a last line without a break has next
  // equal to end.
  for (std::size_t pos = 0; pos < n;) {
    std::size_t end = text_.find_first_of("\r\n", pos);
    if (end == std::string::npos) end = n;
    std::size_t next = end;
    if (end < n) {
      next = end + 1;
      if (text_[end] == '\r' && next < n && text_[next] == '\n') ++next;
    }
    lines.push_back({pos, end, next});
    pos = next;
  }
  return lines;
}

std::string_view Profile::Content(const Line& line) const {
  return std::string_view(text_).substr(line.begin, line.end - line.begin);
}

std::optional<std::string_view> Profile::KeyOf(const Line& line) const {
  std::string_view content = trim(Content(line));
  // A line whose first non-blank byte is ";" is a comment. A line without "=", or with only blanks
  // before it, names no key; the key is the trimmed text before the first "=".
  if (content.empty() || content.front() == ';') return std::nullopt;
  std::size_t eq = content.find('=');
  if (eq == std::string_view::npos) return std::nullopt;
  std::string_view key = trim(content.substr(0, eq));
  if (key.empty()) return std::nullopt;
  return key;
}

std::optional<Profile::SectionSpan> Profile::FindSection(std::string_view section) const {
  std::optional<SectionSpan> span;
  // Lines before the first matching header are ignored. After it, every line is collected, blank
  // and comment lines included, until any header, even one repeating the same name, so a second
  // section of that name is never read.
  for (const Line& line : Lines()) {
    std::optional<std::string_view> name = headerName(Content(line));
    if (name) {
      if (span) break;  // the next section ends the one found
      if (equalsIgnoreCase(*name, section)) span = SectionSpan{line, {}};
    } else if (span) {
      span->lines.push_back(line);
    }
  }
  return span;
}

std::optional<std::string> Profile::Value(std::string_view section, std::string_view key) const {
  std::optional<SectionSpan> span = FindSection(section);
  if (!span) return std::nullopt;
  for (const Line& line : span->lines) {
    std::optional<std::string_view> k = KeyOf(line);
    if (!k || !equalsIgnoreCase(*k, key)) continue;
    std::string_view content = Content(line);
    // KeyOf already found a "=" on this line, so find cannot return npos. The value is everything
    // after the first "=", so "a=b=c" reads "b=c". Quotes are stripped only when both ends hold
    // the same one.
    std::string_view value = trim(content.substr(content.find('=') + 1));
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
        value.back() == value.front())
      value = value.substr(1, value.size() - 2);
    return std::string(value);
  }
  return std::nullopt;
}

std::string Profile::ReadString(std::string_view section, std::string_view key,
                                std::string_view defaultValue) const {
  std::optional<std::string> v = Value(section, key);
  return v ? std::move(*v) : std::string(defaultValue);
}

bool Profile::SectionExists(std::string_view section) const {
  return FindSection(section).has_value();
}

std::vector<std::string> Profile::Sections() const {
  std::vector<std::string> names;
  for (const Line& line : Lines()) {
    std::optional<std::string_view> name = headerName(Content(line));
    if (!name) continue;
    // A header repeated in another case is listed once, in the case of its first appearance;
    // sections without keys are listed too.
    bool seen = false;
    for (const std::string& n : names)
      seen = seen || equalsIgnoreCase(n, *name);
    if (!seen) names.emplace_back(*name);
  }
  return names;
}

std::vector<std::string> Profile::Keys(std::string_view section) const {
  std::vector<std::string> keys;
  std::optional<SectionSpan> span = FindSection(section);
  if (!span) return keys;
  // Repeated keys are all listed, in file order, though Value returns only the first.
  for (const Line& line : span->lines)
    if (std::optional<std::string_view> k = KeyOf(line)) keys.emplace_back(*k);
  return keys;
}

bool Profile::WriteString(std::string_view section, std::string_view key, std::string_view value) {
  // These checks make the written line read back as the same key. A key with blanks at its edges
  // would be trimmed on reading, one starting with "[" would read as a header, and one starting
  // with ";" would read as a comment.
  if (section.empty() || key.empty() || holdsBreak(section) || holdsBreak(key) ||
      holdsBreak(value) || section.find(']') != section.npos || key.find('=') != key.npos ||
      trim(key).size() != key.size() || key.front() == '[' || key.front() == ';')
    return false;
  std::string entry = std::string(key) + "=" + std::string(value);
  std::optional<SectionSpan> span = FindSection(section);
  if (span) {
    // Only the first line holding the key is replaced, and its line break is kept; later repeats
    // of the key remain.
    for (const Line& line : span->lines) {
      std::optional<std::string_view> k = KeyOf(line);
      if (k && equalsIgnoreCase(*k, key)) {
        text_.replace(line.begin, line.end - line.begin, entry);
        return true;
      }
    }
    // After the section's last line that is not blank, so that blank lines
    // before the next section stay where they are.
    Line last = span->header;
    for (const Line& line : span->lines)
      if (!trim(Content(line)).empty()) last = line;
    // For "[s]\r\na=1", whose last line has no break, writing b=2 gives "[s]\r\na=1\r\nb=2".
    // Otherwise the entry goes at the start of the following line.
    if (last.next == last.end)  // the text's last line, without a break
      text_.insert(last.end, "\r\n" + entry);
    else
      text_.insert(last.next, entry + "\r\n");
    return true;
  }
  // The text first gets a closing break if it lacks one. Then a blank separator line is added
  // unless the last line is already blank. After the first step the text ends with a break, so the
  // last entry of Lines is the old last line.
  if (!text_.empty()) {
    if (text_.back() != '\n' && text_.back() != '\r') text_ += "\r\n";
    std::vector<Line> lines = Lines();
    if (!trim(Content(lines.back())).empty()) text_ += "\r\n";  // a blank line between sections
  }
  text_ += "[" + std::string(section) + "]\r\n" + entry + "\r\n";
  return true;
}

bool Profile::DeleteKey(std::string_view section, std::string_view key) {
  std::optional<SectionSpan> span = FindSection(section);
  if (!span) return false;
  for (const Line& line : span->lines) {
    std::optional<std::string_view> k = KeyOf(line);
    if (k && equalsIgnoreCase(*k, key)) {
      // Erasing up to next takes the line's break with it, so no empty line is left behind.
      text_.erase(line.begin, line.next - line.begin);
      return true;
    }
  }
  return false;
}

bool Profile::EraseSection(std::string_view section) {
  std::optional<SectionSpan> span = FindSection(section);
  if (!span) return false;
  // The span runs to the line before the next header, so blank and comment lines after the
  // section's keys go with it. A header with nothing after it removes only itself.
  std::size_t end = span->lines.empty() ? span->header.next : span->lines.back().next;
  text_.erase(span->header.begin, end - span->header.begin);
  return true;
}

std::string ReadProfileString(const std::string& path, std::string_view section,
                              std::string_view key, std::string_view defaultValue) {
  return Profile::FromFile(path).ReadString(section, key, defaultValue);
}

void WriteProfileString(const std::string& path, std::string_view section, std::string_view key,
                        std::string_view value) {
  const Exception failure("Unable to write to " + path);
  Profile profile;
  // A file that exists but cannot be read throws before anything is written, so its content is
  // never replaced by a profile built from nothing; a missing file starts from an empty profile.
  if (fileExists(path)) {
    std::optional<std::string> text = readWholeFile(path);
    if (!text) throw failure;
    profile = Profile(std::move(*text));
  }
  if (!profile.WriteString(section, key, value)) throw failure;
  if (!AtomicFile::writeWhole(path, profile.Text())) throw failure;
}

}  // namespace sifterly

#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sifterly {

// An INI profile: "[section]" lines, each followed by "key=value" lines, with
// the layout the private profile functions of the original platform use.
// Reading ignores blanks around names and values, compares section and key
// names with ASCII case ignored, takes the first of repeated sections or
// keys, skips lines that begin with ";", and strips one pair of matching
// quotes around a value. Writing changes only the line of the key (or adds
// one), so every other byte of the text stays as it was; new lines end with
// CR LF. Lines may end with CR LF, LF or CR.
class Profile {
 public:
  Profile() = default;
  explicit Profile(std::string text) : text_(std::move(text)) {}
  // The profile of the file at path; empty when the file is missing or
  // cannot be read.
  static Profile FromFile(const std::string& path);

  const std::string& Text() const { return text_; }

  // The value of key in section, or nullopt when there is none.
  std::optional<std::string> Value(std::string_view section, std::string_view key) const;
  std::string ReadString(std::string_view section, std::string_view key,
                         std::string_view defaultValue) const;
  bool SectionExists(std::string_view section) const;
  // Section names in file order, and the key names of a section in order.
  std::vector<std::string> Sections() const;
  std::vector<std::string> Keys(std::string_view section) const;

  // Sets key in section: replaces the key's line, or adds it after the last
  // line of the section, or adds the section at the end of the text. False,
  // with nothing changed, for a name or value that the layout cannot hold
  // (a line break or zero byte anywhere, "]" in a section name, "=" in a key,
  // an empty name).
  bool WriteString(std::string_view section, std::string_view key, std::string_view value);
  // Removes the key's line; false when there was none.
  bool DeleteKey(std::string_view section, std::string_view key);
  // Removes the section's header and lines; false when there was none.
  bool EraseSection(std::string_view section);

 private:
  struct Line {
    std::size_t begin;  // first byte
    std::size_t end;    // end of the text, before the line break
    std::size_t next;   // first byte of the next line
  };
  // A section found in the text: its header line and the lines after it up
  // to the next header.
  struct SectionSpan {
    Line header;
    std::vector<Line> lines;
  };
  std::vector<Line> Lines() const;
  std::optional<SectionSpan> FindSection(std::string_view section) const;
  // The key named on a line of a section, if it is a key line.
  std::optional<std::string_view> KeyOf(const Line& line) const;
  std::string_view Content(const Line& line) const;

  std::string text_;
};

// The file-level operations, like the private profile functions: each reads
// the file at path anew.
std::string ReadProfileString(const std::string& path, std::string_view section,
                              std::string_view key, std::string_view defaultValue);
// Sets key in section of the file at path, keeping the rest of the file, and
// creates the file or the section when missing. The file is replaced
// completely or not at all; a file that exists but cannot be read is never
// replaced. Throws Exception "Unable to write to %s" on failure.
void WriteProfileString(const std::string& path, std::string_view section, std::string_view key,
                        std::string_view value);

}  // namespace sifterly

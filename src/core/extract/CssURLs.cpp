/*
 * Pulls URLs out of CSS text in one forward pass of a small tokenizer. CssReader holds the text, a
 * read position and the output vector. run looks at each byte and hands off to readers for
 * comments, strings, at-keywords, hashes and names, and each reader moves the shared position past
 * its token. Only a name "url" directly followed by "(", and (when imports is set) a string after
 * "@import", add anything to the output. Every other token is read only to step over it, so
 * nothing inside it can match.
 */
#include "core/extract/CssURLs.h"

#include <optional>

#include "core/base/Utf8.h"

namespace sifterly {

namespace {

class CssReader {
 public:
  CssReader(std::string_view s, bool imports, std::vector<std::string>& urls)
      : s_(s), imports_(imports), urls_(urls) {}

  void run() {
    while (p_ < s_.size()) {
      const char c = s_[p_];
      if (c == '/' && at(p_ + 1) == '*') {
        skipComment();
      } else if (c == '"' || c == '\'') {
        readString();
      } else if (c == '@') {
        ++p_;
        // The name is read and decoded before imports_ is tested, so it is consumed either way and
        // an escaped spelling of "import" matches too.
        if (equalsUrlName(readName(), "import") && imports_) {
          skipBlanksAndComments();
          // Only a quoted string is taken here; an unquoted url(...) after @import is picked up by
          // the name branch on a later pass of the loop.
          if (p_ < s_.size() && (s_[p_] == '"' || s_[p_] == '\'')) add(readString());
        }
      } else if (c == '#') {
        ++p_;
        readName();  // a hash: "#url(" is no URL
      } else if (isNameChar(c) || startsEscape(p_)) {
        const std::string name = readName();
        // The "(" must follow the name at once: "url (" with a blank is read as a plain name.
        if (at(p_) == '(' && equalsUrlName(name, "url")) {
          ++p_;
          readUrl();
        }
      } else {
        ++p_;
      }
    }
  }

 private:
  static bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
  }
  static bool isNewline(char c) { return c == '\n' || c == '\r' || c == '\f'; }
  static bool isHex(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
  }
  static bool isNameChar(char c) {
    const auto u = static_cast<unsigned char>(c);
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '_' || u >= 0x80;
  }
  static bool isNonPrintable(char c) {
    const auto u = static_cast<unsigned char>(c);
    return u <= 0x08 || u == 0x0B || (u >= 0x0E && u <= 0x1F) || u == 0x7F;
  }
  static bool equalsUrlName(std::string_view name, std::string_view lower) {
    if (name.size() != lower.size()) return false;
    for (std::size_t i = 0; i < name.size(); ++i) {
      char c = name[i];
      // Only ASCII letters are folded, and lower must already be lowercase.
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + ('a' - 'A'));
      if (c != lower[i]) return false;
    }
    return true;
  }

  char at(std::size_t i) const { return i < s_.size() ? s_[i] : '\0'; }
  // A backslash at i that starts an escape: not the last byte, not before a
  // line end.
  bool startsEscape(std::size_t i) const {
    return at(i) == '\\' && i + 1 < s_.size() && !isNewline(s_[i + 1]);
  }

  void skipComment() {
    const std::size_t end = s_.find("*/", p_ + 2);
    p_ = end == std::string_view::npos ? s_.size() : end + 2;
  }
  void skipBlanksAndComments() {
    for (;;) {
      while (p_ < s_.size() && isBlank(s_[p_]))
        ++p_;
      if (at(p_) == '/' && at(p_ + 1) == '*')
        skipComment();
      else
        return;
    }
  }
  void skipNewline() {
    // A CR LF pair counts as one line end. The caller must ensure p_ is inside the text.
    if (s_[p_] == '\r' && at(p_ + 1) == '\n') ++p_;
    ++p_;
  }

  // After the backslash: the escaped code point, as UTF-8.
  void readEscape(std::string& out) {
    if (p_ >= s_.size()) {
      appendUtf8(out, 0xFFFD);
      return;
    }
    if (!isHex(s_[p_])) {
      out += s_[p_++];
      return;
    }
    unsigned long code = 0;
    // At most six hex digits are read. For example, "\29 x" gives code 0x29, a ")", and the single
    // blank after it is consumed.
    for (int i = 0; i < 6 && p_ < s_.size() && isHex(s_[p_]); ++i, ++p_) {
      const char c = s_[p_];
      code = code * 16 + static_cast<unsigned long>(c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10);
    }
    if (p_ < s_.size() && isBlank(s_[p_])) skipNewline();  // one blank ends the escape
    // Zero, surrogate halves and values above the Unicode range all become U+FFFD.
    if (code == 0 || (code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF) code = 0xFFFD;
    appendUtf8(out, static_cast<char32_t>(code));
  }
  // A run of name characters and escapes, escapes decoded.
  std::string readName() {
    std::string name;
    for (;;) {
      if (p_ < s_.size() && isNameChar(s_[p_])) {
        name += s_[p_++];
      } else if (startsEscape(p_)) {
        ++p_;
        readEscape(name);
      } else {
        return name;
      }
    }
  }

  // From the opening quote: the string's text, or nothing when a line end
  // breaks it (the line end is left for the next token).
  std::optional<std::string> readString() {
    const char quote = s_[p_++];
    std::string text;
    while (p_ < s_.size()) {
      const char c = s_[p_];
      if (c == quote) {
        ++p_;
        return text;
      }
      // The line end is not consumed, so run goes on from it. add ignores the nullopt.
      if (isNewline(c)) return std::nullopt;
      if (c == '\\') {
        ++p_;
        // A backslash as the last byte ends the string with the text read so far.
        if (p_ >= s_.size()) break;
        if (isNewline(s_[p_]))
          skipNewline();  // an escaped line end continues the string
        else
          readEscape(text);
        continue;
      }
      text += c;
      ++p_;
    }
    return text;  // the end of the text closes the string
  }

  // After "url(": the URL up to ")".
  void readUrl() {
    while (p_ < s_.size() && isBlank(s_[p_]))
      ++p_;
    if (p_ < s_.size() && (s_[p_] == '"' || s_[p_] == '\'')) {
      add(readString());
      return;
    }
    std::string url;
    for (;;) {
      if (p_ >= s_.size()) {
        add(std::move(url));
        return;
      }
      const char c = s_[p_];
      if (c == ')') {
        ++p_;
        add(std::move(url));
        return;
      }
      if (isBlank(c)) {
        while (p_ < s_.size() && isBlank(s_[p_]))
          ++p_;
        // Blanks are allowed only just before ")". "url( a.png )" gives "a.png", while "url(a b)"
        // is bad.
        if (p_ >= s_.size() || s_[p_] == ')') {
          if (p_ < s_.size()) ++p_;
          add(std::move(url));
          return;
        }
        return skipBadUrl();
      }
      if (c == '"' || c == '\'' || c == '(' || isNonPrintable(c)) return skipBadUrl();
      if (c == '\\') {
        if (!startsEscape(p_)) return skipBadUrl();
        ++p_;
        readEscape(url);
        continue;
      }
      url += c;
      ++p_;
    }
  }
  // The rest of a bad url(...), up to and including its ")".
  void skipBadUrl() {
    while (p_ < s_.size()) {
      if (s_[p_] == ')') {
        ++p_;
        return;
      }
      if (startsEscape(p_)) {
        std::string ignored;
        ++p_;
        readEscape(ignored);
      } else {
        ++p_;
      }
    }
  }

  void add(std::optional<std::string> url) {
    // Broken strings and empty URLs such as url("") add nothing.
    if (url && !url->empty()) urls_.push_back(std::move(*url));
  }

  std::string_view s_;
  std::size_t p_ = 0;
  bool imports_;
  std::vector<std::string>& urls_;
};

}  // namespace

// Each call uses a fresh reader starting at position 0. URLs are appended after whatever urls
// already holds.
void CssURLs(std::string_view css, bool imports, std::vector<std::string>& urls) {
  CssReader(css, imports, urls).run();
}

}  // namespace sifterly

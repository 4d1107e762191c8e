/*
 * Turns rows of links into text in one of six export formats and streams it to a byte sink.
 * LinkExporter::Write writes the format's header, hands each row to Row (or builds Metalink
 * entries itself, keeping their names apart), then the closing text, passing the growing buffer on
 * about once per megabyte through Chunks. Text and WriteFile wrap Write with a string sink or an
 * atomic file. The escape helpers copy text that is plain printable ASCII in one piece and
 * otherwise walk it byte by byte.
 */
#include "core/list/LinkExport.h"

#include <unordered_set>

#include "core/base/AtomicFile.h"
#include "core/base/ByteSink.h"
#include "core/base/Exception.h"
#include "core/base/Utf8.h"
#include "core/list/LinkRecord.h"

namespace sifterly {

namespace {

const char kHex[] = "0123456789ABCDEF";

struct FormatName {
  ExportFormat format;
  const char* name;
};
// ExportFormatName and ExportFormatNamed both search this table, and each format appears in it
// once, so each lookup undoes the other.
const FormatName kNames[] = {
    {ExportFormat::Text, "text"}, {ExportFormat::Csv, "csv"},
    {ExportFormat::Json, "json"}, {ExportFormat::Aria2, "aria2"},
    {ExportFormat::Curl, "curl"}, {ExportFormat::Metalink, "metalink"},
};

bool plainAscii(std::string_view s, std::string_view special);

// The high nibble comes first and the digits are upper-case, so byte 0xC3 gives "%C3".
void appendEscape(std::string& out, unsigned char b) {
  out += '%';
  out += kHex[b >> 4];
  out += kHex[b & 15];
}

// A URL for a download tool: blanks, control bytes and bytes above ASCII as
// "%XX", which is how the tool would send them anyway.
void appendToolURL(std::string& out, std::string_view url) {
  // With " " as special the check rejects blanks, control bytes and bytes from 0x7F up, the same
  // bytes the loop escapes, so a URL taking this path would come out unchanged anyway.
  if (plainAscii(url, " ")) {
    out += url;
    return;
  }
  for (char c : url) {
    const auto b = static_cast<unsigned char>(c);
    // Example: "a b" gives "a%20b", and each byte of a two-byte UTF-8 character gets its own
    // escape.
    if (b <= 0x20 || b >= 0x7F)
      appendEscape(out, b);
    else
      out += c;
  }
}

// Text for a format that must be UTF-8: valid sequences as they are, every
// byte outside one as "%XX". escape handles the ASCII bytes (true: done).
// Whether s is printable ASCII without the bytes in special: most cells are,
// and are then copied whole.
bool plainAscii(std::string_view s, std::string_view special) {
  for (char c : s) {
    const auto b = static_cast<unsigned char>(c);
    // Bytes below 0x20 and from 0x7F up fail whatever special holds, so callers list only the
    // printable bytes they treat specially.
    if (b < 0x20 || b >= 0x7F || special.find(c) != std::string_view::npos) return false;
  }
  return true;
}

template <typename EscapeAscii>
void appendUtf8Text(std::string& out, std::string_view s, std::string_view special,
                    EscapeAscii escapeAscii) {
  if (plainAscii(s, special)) {
    out += s;
    return;
  }
  std::size_t i = 0;
  while (i < s.size()) {
    const auto b = static_cast<unsigned char>(s[i]);
    // Every ASCII byte goes to escapeAscii and is copied when it returns false, which is how DEL
    // (0x7F), rejected by the plain check, still reaches the output as it is.
    if (b < 0x80) {
      if (!escapeAscii(out, s[i])) out += s[i];
      ++i;
      continue;
    }
    char32_t cp;
    const std::size_t n = decodeUtf8(s.substr(i), cp);
    // Zero from decodeUtf8 means no valid sequence starts at i: only the lead byte is escaped and
    // decoding resumes at the next byte, so one bad byte does not swallow valid text after it.
    if (n == 0) {
      appendEscape(out, b);
      ++i;
    } else {
      out.append(s.substr(i, n));
      i += n;
    }
  }
}

void appendJson(std::string& out, std::string_view s) {
  out += '"';
  appendUtf8Text(out, s, "\"\\", [](std::string& o, char c) {
    const auto b = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      o += '\\';
      o += c;
      return true;
    }
    if (b < 0x20) {
      o += "\\u00";
      o += kHex[b >> 4];
      o += kHex[b & 15];
      return true;
    }
    return false;
  });
  out += '"';
}

void appendXml(std::string& out, std::string_view s) {
  appendUtf8Text(out, s, "&<>\"'", [](std::string& o, char c) {
    switch (c) {
      case '&':
        o += "&amp;";
        return true;
      case '<':
        o += "&lt;";
        return true;
      case '>':
        o += "&gt;";
        return true;
      case '"':
        o += "&quot;";
        return true;
      case '\'':
        o += "&apos;";
        return true;
      default:
        break;
    }
    // XML has no place for control characters at all.
    if (static_cast<unsigned char>(c) < 0x20) {
      // Tab and newline are caught here too: a tab becomes "%09".
      appendEscape(o, static_cast<unsigned char>(c));
      return true;
    }
    return false;
  });
}

void appendCsv(std::string& out, std::string_view s) {
  // A cell without comma, quote, CR or LF goes out bare; any other is quoted with each quote
  // doubled, so a"b gives "a""b".
  if (s.find_first_of(",\"\r\n") == std::string_view::npos) {
    out += s;
    return;
  }
  out += '"';
  for (char c : s) {
    if (c == '"') out += '"';
    out += c;
  }
  out += '"';
}

// A quoted value of a curl config file.
void appendCurlQuoted(std::string& out, std::string_view s) {
  out += '"';
  // The value is always quoted; only the quote, the backslash and four blank characters get
  // backslash escapes.
  if (s.find_first_of("\"\\\t\n\r\v") == std::string_view::npos) {
    out += s;
    out += '"';
    return;
  }
  for (char c : s) {
    switch (c) {
      case '"':
      case '\\':
        out += '\\';
        out += c;
        break;
      case '\t':
        out += "\\t";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\v':
        out += "\\v";
        break;
      default:
        out += c;
    }
  }
  out += '"';
}

// Index 0 is the URL, written before the loop over the cells, so cell c takes the name at c + 1;
// the CSV header in Write spells the same names.
const char* const kFields[] = {"URL", "Host", "Dir", "File name", "Ext", "Tag"};

// Hands the text built so far to the sink once it is big enough, so that an
// export of a million rows never holds the whole file in memory.
class Chunks {
 public:
  // The 4096 bytes reserved past the threshold let text that crosses it by less than that stay in
  // this buffer until the flush.
  explicit Chunks(ByteSink& sink) : sink_(sink) { text.reserve(kChunk + 4096); }
  // Nothing is flushed here: Write ends with an explicit Flush, and text still held when an
  // exception leaves Write never reaches the sink.
  ~Chunks() = default;
  void MaybeFlush() {
    if (text.size() >= kChunk) Flush();
  }
  void Flush() {
    if (!text.empty()) sink_.write(text.data(), text.size());
    text.clear();
  }
  std::string text;

 private:
  static constexpr std::size_t kChunk = 1 << 20;
  ByteSink& sink_;
};

class StringSink : public ByteSink {
 public:
  void write(const char* data, std::size_t n) override { text.append(data, n); }
  std::string text;
};

// An atomic file as a sink; a failed write fails the export.
class AtomicSink : public ByteSink {
 public:
  // Only references are held; in WriteFile the file and path outlive the sink.
  AtomicSink(AtomicFile& file, const std::string& path) : file_(file), path_(path) {}
  void write(const char* data, std::size_t n) override {
    // The exception leaves Write and WriteFile before commit is reached.
    if (!file_.write(std::string_view(data, n))) throw Exception("Cannot create file " + path_);
  }

 private:
  AtomicFile& file_;
  const std::string& path_;
};

}  // namespace

std::string JoinURLs(const std::vector<const LinkRecord*>& rows, std::string_view separator) {
  std::size_t size = 0;
  // A first pass sums URL and separator sizes so the second appends into one reservation; both
  // passes read every row, so both fetch rows 16 ahead.
  for (std::size_t i = 0; i < rows.size(); ++i) {
    if (i + 16 < rows.size()) __builtin_prefetch(rows[i + 16]);
    size += rows[i]->URL().size() + separator.size();
  }
  std::string text;
  text.reserve(size);
  for (std::size_t i = 0; i < rows.size(); ++i) {
    if (i + 16 < rows.size()) __builtin_prefetch(rows[i + 16]);
    if (i > 0) text += separator;
    text += rows[i]->URL();
  }
  return text;
}

std::string PlainFormURL(std::string_view url) {
  std::string out;
  out.reserve(url.size());
  appendToolURL(out, url);
  return out;
}

const char* ExportFormatName(ExportFormat format) {
  for (const FormatName& f : kNames)
    if (f.format == format) return f.name;
  return "";
}

std::optional<ExportFormat> ExportFormatNamed(std::string_view name) {
  // An exact, case-sensitive match against the command-line names; any other text gives no format.
  for (const FormatName& f : kNames)
    if (name == f.name) return f.format;
  return std::nullopt;
}

LinkExporter::LinkExporter(ExportFormat format, ExportNaming naming)
    : format_(format), naming_(std::move(naming)) {}

std::string LinkExporter::Propose(std::string_view url, std::string_view folder) const {
  // Without a rule of its own a download keeps the URL's last segment.
  if (naming_.propose) return naming_.propose(url, folder);
  std::string_view name = url.substr(url.rfind('/') + 1);
  return std::string(folder) + (folder.empty() || folder.back() == '/' ? "" : "/") +
         std::string(name.empty() ? "index.htm" : name);
}

void LinkExporter::LocalName(const LinkRecord& row, std::string& dir, std::string& file) const {
  const std::string path = Propose(row.URL(), naming_.folder);
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) {
    dir.clear();
    file = path;
  } else {
    // A path directly below the root keeps "/" as its folder: "/f.zip" gives "/" and "f.zip",
    // while "dl/a/f.zip" gives "dl/a" and "f.zip".
    dir = path.substr(0, slash == 0 ? 1 : slash);
    file = path.substr(slash + 1);
  }
}

void LinkExporter::Row(const LinkRecord& row, std::string& out) const {
  switch (format_) {
    case ExportFormat::Text:
      out += row.URL();
      out += '\n';
      break;
    case ExportFormat::Csv:
      appendCsv(out, row.URL());
      for (int c = 0; c < kLinkColumnCount; ++c) {
        out += ',';
        appendCsv(out, row.Cell(c));
      }
      out += "\r\n";
      break;
    case ExportFormat::Json:
      // Objects carry no separator of their own: Write puts "\n" before the first and ",\n" before
      // each later one.
      out += "  {\"URL\": ";
      appendJson(out, row.URL());
      for (int c = 0; c < kLinkColumnCount; ++c) {
        out += ", \"";
        out += kFields[c + 1];
        out += "\": ";
        appendJson(out, row.Cell(c));
      }
      out += '}';
      break;
    case ExportFormat::Aria2: {
      std::string dir, file;
      LocalName(row, dir, file);
      appendToolURL(out, row.URL());
      out += '\n';
      // The line is left out when the proposed name has no folder.
      if (!dir.empty()) {
        out += "  dir=";
        out += dir;
        out += '\n';
      }
      out += "  out=";
      out += file;
      out += '\n';
      break;
    }
    case ExportFormat::Curl: {
      std::string url;
      // The URL is tool-escaped before the curl quoting; the output path gets the quoting only.
      appendToolURL(url, row.URL());
      out += "url = ";
      appendCurlQuoted(out, url);
      out += "\noutput = ";
      appendCurlQuoted(out, Propose(row.URL(), naming_.folder));
      out += '\n';
      break;
    }
    case ExportFormat::Metalink:
      // Written by Write, which keeps the file names apart.
      break;
  }
}

void LinkExporter::Write(const std::vector<const LinkRecord*>& rows, ByteSink& sink) const {
  Chunks out(sink);
  std::unordered_set<std::string> names;
  if (format_ == ExportFormat::Metalink) names.reserve(rows.size());
  switch (format_) {
    case ExportFormat::Csv:
      out.text += "URL,Host,Dir,File name,Ext,Tag\r\n";
      break;
    case ExportFormat::Json:
      out.text += '[';
      break;
    case ExportFormat::Curl:
      // Dir from URL names folders that may not exist yet.
      out.text += "create-dirs\n";
      break;
    case ExportFormat::Metalink:
      out.text +=
          "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
          "<metalink xmlns=\"urn:ietf:params:xml:ns:metalink\">\n"
          "  <generator>Sifterly</generator>\n";
      break;
    default:
      break;
  }
  bool first = true;
  // The rows lie scattered in memory: a few ahead are fetched while one is
  // written.
  constexpr std::size_t kAhead = 16;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    if (i + kAhead < rows.size()) __builtin_prefetch(rows[i + kAhead]);
    const LinkRecord* row = rows[i];
    // One row gives "[\n  {...}\n]\n"; no rows give "[]\n".
    if (format_ == ExportFormat::Json) out.text += first ? "\n" : ",\n";
    first = false;
    if (format_ == ExportFormat::Metalink) {
      // A Metalink file name is relative to where the user saves, and names
      // one file: two rows of the same name get "-2", "-3" before the dot.
      std::string name = Propose(row->URL(), "");
      if (!names.insert(name).second) {
        const std::size_t slash = name.rfind('/');
        std::size_t dot = name.rfind('.');
        // The suffix goes before the last dot of the final component; a component without a dot,
        // or whose last dot opens it, gets it at the end: "a.txt" gives "a-2.txt", "a.b/c" gives
        // "a.b/c-2", ".bashrc" gives ".bashrc-2".
        if (dot == std::string::npos || (slash != std::string::npos && dot < slash) ||
            dot == (slash == std::string::npos ? 0 : slash + 1))
          dot = name.size();
        for (int k = 2;; ++k) {
          // A candidate can itself be taken, by a row proposed under that name or an earlier
          // suffix, so a third "a.txt" after "a-2.txt" gets "a-3.txt".
          std::string other = name.substr(0, dot) + "-" + std::to_string(k) + name.substr(dot);
          if (names.insert(other).second) {
            name = std::move(other);
            break;
          }
        }
      }
      out.text += "  <file name=\"";
      appendXml(out.text, name);
      out.text += "\">\n    <url>";
      std::string url;
      // The URL is tool-escaped and then XML-escaped, since "&" and quotes survive the tool
      // escape.
      appendToolURL(url, row->URL());
      appendXml(out.text, url);
      out.text += "</url>\n  </file>\n";
    } else {
      Row(*row, out.text);
    }
    // Checked after every row, so the buffer passes the megabyte threshold by at most one row
    // before it is handed on.
    out.MaybeFlush();
  }
  if (format_ == ExportFormat::Json) out.text += rows.empty() ? "]\n" : "\n]\n";
  if (format_ == ExportFormat::Metalink) out.text += "</metalink>\n";
  out.Flush();
}

std::string LinkExporter::Text(const std::vector<const LinkRecord*>& rows) const {
  StringSink sink;
  Write(rows, sink);
  return std::move(sink.text);
}

void LinkExporter::WriteFile(const std::string& path,
                             const std::vector<const LinkRecord*>& rows) const {
  AtomicFile file(path);
  // A failed open and a failed commit raise the same message as a failed write inside AtomicSink.
  if (!file.open()) throw Exception("Cannot create file " + path);
  AtomicSink sink(file, path);
  Write(rows, sink);
  if (!file.commit()) throw Exception("Cannot create file " + path);
}

}  // namespace sifterly

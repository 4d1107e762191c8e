#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sifterly {

class ByteSink;
class LinkRecord;

// The formats rows can be exported in.
enum class ExportFormat {
  Text,      // one URL per line
  Csv,       // RFC 4180: URL, Host, Dir, File name, Ext, Tag, with a header line
  Json,      // an array of objects with those six fields
  Aria2,     // an aria2 input file: each URL with its "dir=" and "out="
  Curl,      // a config file for "curl -K": "url =" and "output =" pairs
  Metalink,  // a Metalink 4 document (.meta4)
};

// Its name on the command line ("text", "csv", "json", "aria2", "curl",
// "metalink"), and the format of such a name.
const char* ExportFormatName(ExportFormat format);
std::optional<ExportFormat> ExportFormatNamed(std::string_view name);

// Where the downloads of the aria2, curl and Metalink exports go: propose
// gives the local path of a URL's download below a folder (the send
// dialogs' proposal, which the caller binds with its options); the aria2 and
// curl exports name paths below folder, a Metalink file names them relative
// to where it is saved (propose is then asked with an empty folder).
struct ExportNaming {
  std::string folder;
  std::function<std::string(std::string_view url, std::string_view folder)> propose;
};

// Writes rows (in the order given) in one format. Every format takes the
// row's bytes as they are where it can hold them; where it cannot (JSON and
// XML need UTF-8 text, download tools need URLs without blanks), a byte is
// written as its "%XX" escape, which names the same URL.
class LinkExporter {
 public:
  LinkExporter(ExportFormat format, ExportNaming naming);

  void Write(const std::vector<const LinkRecord*>& rows, ByteSink& out) const;
  std::string Text(const std::vector<const LinkRecord*>& rows) const;
  // Writes the file completely or not at all; "Cannot create file %s" when
  // it cannot be written.
  void WriteFile(const std::string& path, const std::vector<const LinkRecord*>& rows) const;

 private:
  void Row(const LinkRecord& row, std::string& out) const;
  // The local name of a row's download, split into its folder and file name.
  void LocalName(const LinkRecord& row, std::string& dir, std::string& file) const;
  std::string Propose(std::string_view url, std::string_view folder) const;

  ExportFormat format_;
  ExportNaming naming_;
};

// The URLs of rows joined by separator, byte for byte.
std::string JoinURLs(const std::vector<const LinkRecord*>& rows, std::string_view separator);

// A URL for a program that takes URLs only in their plain form (download
// tools, text/uri-list): blanks, control bytes and bytes above ASCII become
// "%XX", which names the same resource.
std::string PlainFormURL(std::string_view url);

}  // namespace sifterly

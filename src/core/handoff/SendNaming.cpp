#include "core/handoff/SendNaming.h"

#include "core/base/Text.h"
#include "core/url/SchemeHost.h"
#include "core/url/UrlParts.h"

namespace sifterly {

std::string HostFolderName(std::string_view Host) {
  std::string name(AuthorityOf(Host));
  for (char& c : name)
    if (c == '.' || c == ':') c = '_';
  return name;
}

std::string LocalSubFolder(std::string_view Host, std::string_view Dir, bool dirFromURL) {
  if (!dirFromURL) return {};
  std::string folder = HostFolderName(Host);
  // The directory's segments in order, each a folder.
  std::size_t from = 0;
  while (from <= Dir.size()) {
    std::size_t slash = Dir.find('/', from);
    const bool last = slash == std::string_view::npos;
    std::string_view segment = Dir.substr(from, last ? std::string_view::npos : slash - from);
    if (!segment.empty() && segment != "." && segment != "..") {
      if (!folder.empty()) folder += '/';
      folder += segment;
    }
    if (last) break;
    from = slash + 1;
  }
  // Always close the sub-folder: a directory whose last segment has no "/"
  // after it (".../readme") would otherwise run into the file's name and
  // propose ".../readmeh.htm" in the wrong folder.
  if (!folder.empty()) folder += '/';
  return folder;
}

std::string_view WithoutQuery(std::string_view URL) {
  std::size_t q = URL.find('?');
  if (q == std::string_view::npos) return URL;
  if (q > 0 && URL[q - 1] == '/') --q;
  return URL.substr(0, q);
}

std::string ProposedFileName(std::string_view URL, std::string_view folder, bool dirFromURL) {
  const URLPartsView parts = SplitURLView(WithoutQuery(URL));
  std::string file(parts.FileName);
  if (std::size_t hash = file.find('#'); hash != std::string::npos) file.erase(hash);
  // No file part, or one that names a folder rather than a file.
  if (file.empty() || file == "." || file == "..") file = HostFolderName(parts.Host) + ".htm";
  return std::string(folder) + LocalSubFolder(parts.Host, parts.Dir, dirFromURL) + file;
}

bool IsSendableURL(std::string_view URL) {
  const std::string_view host = SplitURLView(URL).Host;
  return NamesSchemeAndHost(host, "http://") || NamesSchemeAndHost(host, "ftp://");
}

std::string_view LastComponent(std::string_view name) {
  std::size_t slash = name.rfind('/');
  return slash == std::string_view::npos ? name : name.substr(slash + 1);
}

bool IsValidFileName(std::string_view name) {
  return name.find_first_of("<>\"[]|") == std::string_view::npos;
}

}  // namespace sifterly

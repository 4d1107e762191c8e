/*
 * Turns a job's URL and optional file into where the download goes. fetchableUrl checks the URL's
 * scheme and host, and fileNameOfUrl derives a name from the last path segment. numberedFileName
 * gives numbered alternatives to a name. jobTarget places a requested file under the default
 * folder through joinPath and withoutSeparator, falling back to the URL's name.
 */
#include "managers/JobNames.h"

#include "core/base/Files.h"
#include "core/base/Text.h"
#include "core/url/SchemeHost.h"
#include "core/url/UrlParts.h"

namespace sifterly::managers {

bool fetchableUrl(std::string_view url) {
  return NamesSchemeAndHost(SplitURLView(url).Host, "http://");
}

std::string fileNameOfUrl(std::string_view url) {
  URLPartsView parts = SplitURLView(url);
  // The path is what follows the part SplitURLView reports as Host; query and fragment are cut off
  // next.
  std::string_view rest = url.substr(parts.Host.size());
  rest = rest.substr(0, rest.find_first_of("?#"));
  std::size_t slash = rest.rfind('/');
  std::string_view segment = slash == std::string_view::npos ? rest : rest.substr(slash + 1);
  std::string name = DecodePercent(segment);
  // A decoded "%2F" or NUL byte would reach into another folder or end the name early, so both
  // become "_".
  for (char& c : name)
    if (c == '/' || c == '\0') c = '_';
  if (name.empty() || name == "." || name == "..") return "index.html";
  return name;
}

std::string numberedFileName(const std::string& name, int n) {
  if (n == 0) return name;
  std::string ext = extractFileExt(name);
  // A leading dot starts a hidden name, not an extension.
  if (ext.size() == name.size()) ext.clear();
  // With n 2, "a.txt" gives "a(2).txt", while ".bashrc", whose extension would be the whole name,
  // gives ".bashrc(2)".
  return name.substr(0, name.size() - ext.size()) + "(" + std::to_string(n) + ")" + ext;
}

std::string withoutSeparator(std::string folder) {
  // At least one character is kept, so that "/" stays "/".
  while (folder.size() > 1 && folder.back() == '/')
    folder.pop_back();
  return folder;
}

std::string joinPath(const std::string& folder, const std::string& name) {
  return folder.empty() || folder.back() == '/' ? folder + name : folder + "/" + name;
}

JobTarget jobTarget(const std::string& file, const std::string& defaultFolder,
                    std::string_view url) {
  JobTarget target;
  std::string path = file;
  // A relative file is placed under defaultFolder; an absolute one is kept as it is.
  if (!path.empty() && path.front() != '/') path = joinPath(defaultFolder, path);
  if (path.empty()) {
    target.folder = defaultFolder;
  } else {
    target.folder = withoutSeparator(extractFilePath(path));
    target.name = extractFileName(path);
  }
  // With defaultFolder "/d" and file "sub/", the folder is "/d/sub" and the name is empty, so the
  // URL supplies it.
  if (target.name.empty()) target.name = fileNameOfUrl(url);
  return target;
}

}  // namespace sifterly::managers

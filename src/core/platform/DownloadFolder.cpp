#include "core/platform/DownloadFolder.h"

#include "core/base/Files.h"
#include "core/base/LineList.h"
#include "core/base/Text.h"
#include "core/platform/SystemPaths.h"

namespace sifterly {

namespace {

// The value of XDG_DOWNLOAD_DIR="..." in the text of user-dirs.dirs, with
// "$HOME" expanded; empty when the line is missing or names no absolute path.
std::string fromUserDirs(const std::string& text, const std::string& home) {
  for (const std::string& line : splitLines(text)) {
    const std::string trimmed = trimBlanks(line);
    const std::string_view key = "XDG_DOWNLOAD_DIR=";
    if (!startsWith(trimmed, key)) continue;
    std::string value = trimmed.substr(key.size());
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
      value = value.substr(1, value.size() - 2);
    if (startsWith(value, "$HOME")) value = home + value.substr(5);
    return !value.empty() && value.front() == '/' ? value : std::string();
  }
  return {};
}

}  // namespace

std::string downloadFolder() {
  const std::string home = homeDirectory();
  if (auto text = readWholeFile(configHome() + "/user-dirs.dirs")) {
    std::string folder = fromUserDirs(*text, home);
    while (folder.size() > 1 && folder.back() == '/')
      folder.pop_back();
    if (!folder.empty()) return folder;
  }
  return home == "/" ? "/Downloads" : home + "/Downloads";
}

}  // namespace sifterly

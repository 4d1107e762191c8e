/*
 * Builds the text of an Internet shortcut in memory through a fresh Profile, or sets the same
 * section and key in a file on disk.
 */
#include "core/list/InternetShortcut.h"

#include "core/platform/Profile.h"

namespace sifterly {

namespace {

const char kSection[] = "InternetShortcut";
const char kKey[] = "URL";

}  // namespace

std::string InternetShortcutText(std::string_view url) {
  Profile profile;
  profile.WriteString(kSection, kKey, url);
  return profile.Text();
}

void WriteInternetShortcut(const std::string& path, std::string_view url) {
  WriteProfileString(path, kSection, kKey, url);
}

}  // namespace sifterly

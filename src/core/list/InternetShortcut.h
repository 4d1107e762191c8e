#pragma once

#include <string>
#include <string_view>

namespace sifterly {

// The text of a new Internet shortcut file for url: section "InternetShortcut"
// with the key "URL", lines ended by CR LF.
std::string InternetShortcutText(std::string_view url);

// Sets key "URL" of section "InternetShortcut" in the file at path to url. A
// file that exists keeps its other sections, keys and lines; a missing one is
// created. Throws Exception "Unable to write to %s".
void WriteInternetShortcut(const std::string& path, std::string_view url);

}  // namespace sifterly

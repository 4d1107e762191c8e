#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace sifterly::managers {

// One Harvex job as a request item names it: the URL in double quotes,
// optionally followed by a comma and the file name in double quotes.
// Nothing inside is escaped, so the item is cut at its last "," between
// quotes: a file name never holds a double quote (the sender removes them),
// a URL may.
struct HarvexItem {
  std::string url;
  std::string fileName;  // empty: the default folder and the URL's file name
};

std::optional<HarvexItem> parseHarvexItem(std::string_view item);

}  // namespace sifterly::managers

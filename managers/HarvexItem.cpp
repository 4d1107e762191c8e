/*
 * Splits a request item, "URL" or "URL","FILE", into a HarvexItem; it refuses an item without
 * outer quotes or with an empty URL.
 */
#include "managers/HarvexItem.h"

namespace sifterly::managers {

std::optional<HarvexItem> parseHarvexItem(std::string_view item) {
  if (item.size() < 2 || item.front() != '"' || item.back() != '"') return std::nullopt;
  std::string_view inner = item.substr(1, item.size() - 2);
  HarvexItem job;
  // For "a","b" the inner text a","b has its last "," at 1, giving URL a and file b.
  std::size_t comma = inner.rfind("\",\"");
  if (comma == std::string_view::npos) {
    job.url = inner;
  } else {
    job.url = inner.substr(0, comma);
    job.fileName = inner.substr(comma + 3);
  }
  if (job.url.empty()) return std::nullopt;
  return job;
}

}  // namespace sifterly::managers

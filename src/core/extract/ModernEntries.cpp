/*
 * Supplies the extra tag list entries and merges them into a list without duplicates. Entries are
 * compared by key: their words from TagEntry::parse, upper-cased. AddModernEntries keys the
 * existing list once, then appends each modern entry whose key is neither among those nor among
 * the ones it appended before.
 */
#include "core/extract/ModernEntries.h"

#include <algorithm>
#include <string>
#include <vector>

#include "core/base/Text.h"
#include "core/extract/HTMLParser.h"
#include "core/extract/TagEntry.h"

namespace sifterly {

namespace {

// The entry's words, upper case: what makes two entries the same. An entry
// too long to split stays one word.
std::vector<std::string> key(const std::string& entry) {
  std::vector<std::string> words;
  try {
    // An entry that parse rejects with EParserError keys as its whole text, so it still takes part
    // in comparisons, as a single word.
    words = TagEntry::parse(entry).words;
  } catch (const EParserError&) {
    words = {entry};
  }
  for (auto& w : words)
    w = upperAscii(w);
  return words;
}

}  // namespace

const LineList& ModernEntries() {
  static const LineList entries = {
      "IMG SRCSET DATA-SRC DATA-SRCSET DATA-LAZY-SRC DATA-ORIGINAL",
      "SOURCE SRC SRCSET",
      "VIDEO SRC POSTER",
      "AUDIO SRC",
      "TRACK SRC",
      "LINK IMAGESRCSET",
      "STYLE",
      "<STYLE>",
      "META CONTENT",
      "IMAGE HREF XLINK:HREF",
      "USE HREF XLINK:HREF",
  };
  return entries;
}

void AddModernEntries(LineList& entries) {
  std::vector<std::vector<std::string>> held;
  held.reserve(entries.size());
  for (const auto& e : entries)
    held.push_back(key(e));
  for (const auto& e : ModernEntries()) {
    auto k = key(e);
    // held also grows with each appended entry, so a repeat inside the modern list itself is
    // skipped too.
    if (std::find(held.begin(), held.end(), k) != held.end()) continue;
    entries.push_back(e);
    held.push_back(std::move(k));
  }
}

}  // namespace sifterly

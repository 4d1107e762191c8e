#include "core/extract/TagEntry.h"

#include "core/base/Exception.h"
#include "core/base/MemorySource.h"
#include "core/extract/HTMLParser.h"

namespace sifterly {

TagEntry TagEntry::parse(std::string_view entry) {
  TagEntry e;
  MemorySource source(entry);
  THTMLParser words(source);
  for (; words.Token() != THTMLParser::tokEnd; words.Advance())
    e.words.push_back(words.TokenText());
  if (e.words.size() == 1) e.labels.push_back(e.words[0]);
  for (std::size_t i = 1; i < e.words.size(); ++i) {
    if (i == 1) e.labels.push_back(e.words[0]);
    e.labels.push_back(e.words[0] + " " + e.words[i]);
  }
  return e;
}

void throwNoTagName() {
  throw Exception("List index out of bounds (0)");
}

}  // namespace sifterly

/*
 * Builds a TagEntry by running the HTML tokenizer over the entry text to get its words. It then
 * derives one label and one kind per word, with kinds taken from AttributeValueKind on the
 * upper-cased names. The exact three-word entry "<", STYLE, ">" instead becomes a style-element
 * entry with a single joined label.
 */
#include "core/extract/TagEntry.h"

#include "core/base/Exception.h"
#include "core/base/MemorySource.h"
#include "core/base/Text.h"
#include "core/extract/HTMLParser.h"

namespace sifterly {

TagEntry TagEntry::parse(std::string_view entry) {
  TagEntry e;
  MemorySource source(entry);
  THTMLParser words(source);
  for (; words.Token() != THTMLParser::tokEnd; words.Advance())
    e.words.push_back(words.TokenText());
  if (e.words.size() == 1) e.labels.push_back(e.words[0]);
  // Labels line up with words: "IMG SRC ALT" yields "IMG", "IMG SRC" and "IMG ALT", so label i
  // belongs to word i.
  for (std::size_t i = 1; i < e.words.size(); ++i) {
    if (i == 1) e.labels.push_back(e.words[0]);
    e.labels.push_back(e.words[0] + " " + e.words[i]);
  }
  e.kinds.assign(e.words.size(), ValueKind::Url);
  if (e.words.size() == 3 && e.words[0] == "<" && equalsIgnoreCase(e.words[1], "STYLE") &&
      e.words[2] == ">") {
    e.styleElement = true;
    e.labels = {e.words[0] + e.words[1] + e.words[2]};
    return e;
  }
  if (e.words.size() == 1) e.kinds[0] = AttributeValueKind("", upperAscii(e.words[0]));
  for (std::size_t i = 1; i < e.words.size(); ++i) {
    e.kinds[i] = AttributeValueKind(upperAscii(e.words[0]), upperAscii(e.words[i]));
    e.metaContent = e.metaContent || e.kinds[i] == ValueKind::MetaContent;
  }
  return e;
}

void throwNoTagName() {
  throw Exception("List index out of bounds (0)");
}

}  // namespace sifterly

#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/extract/ValueKind.h"

namespace sifterly {

// One entry of the tag list, split into its words by the tokenizer: a tag name
// and the names of its attributes that carry URLs ("IMG SRC"). An entry with a
// single word names an attribute taken from any tag. Words keep the letter
// case of the entry; the document is matched without regard to ASCII case.
struct TagEntry {
  std::vector<std::string> words;
  // The tag text reported for word i (i >= 1): word 0, a blank and word i; for
  // an entry of one word, the word itself (labels[0]).
  std::vector<std::string> labels;
  // How the values of word i read (word 0 for an entry of one word): by the
  // attribute's name, see AttributeValueKind.
  std::vector<ValueKind> kinds;
  // The entry "<STYLE>" (three words, any letter case and blanks): it reads
  // the text of style elements, reported as "<STYLE>" written as in the
  // entry, and no attribute. No other entry can be mistaken for it: under
  // the plain rules it would name a tag "<", which no page has.
  bool styleElement = false;
  // An entry for META with the word CONTENT, whose values are URLs only
  // where the tag's other attributes say so.
  bool metaContent = false;

  // Throws EParserError when the entry is too long for the tokenizer's buffer.
  static TagEntry parse(std::string_view entry);
};

// The failure of a scan for an entry without words, which has no tag name to
// compare: the checked error of a list asked for its first item.
[[noreturn]] void throwNoTagName();

}  // namespace sifterly

#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace sifterly {

// How the importer reads a value it found. Url is the value itself, the only
// kind the built-in tag list uses; the others let entries a user adds pick
// URLs out of the values of today's pages.
enum class ValueKind : std::uint8_t {
  Url,          // the value is one URL
  SrcSet,       // a srcset list: each candidate's URL (SrcSet.h)
  Css,          // a style attribute: each url(...) (CssURLs.h)
  MetaContent,  // CONTENT of META: Refresh, MetaUrl or nothing, by the tag
  Refresh,      // a refresh's content: the URL after the time (MetaContent.h)
  MetaUrl,      // a META content that is one URL
  StyleText,    // the text of a style element: url(...) and @import strings
};

// The kind of the values of attribute attrUpper in an entry for tag
// tagUpper (both upper case; tagUpper empty for an entry of one word, whose
// attribute may come from any tag).
ValueKind AttributeValueKind(std::string_view tagUpper, std::string_view attrUpper);

// Appends to urls every URL that a value of kind stands for, in order, each
// as the importer reports values: character references decoded (not in the
// text of a style element, which HTML leaves as written), line feeds,
// carriage returns and tabs dropped, never empty. raw is the value as read
// from the document. MetaContent stands for nothing until the tag decides.
void ValueURLs(ValueKind kind, std::string_view raw, std::vector<std::string>& urls);

}  // namespace sifterly

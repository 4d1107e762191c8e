#pragma once

#include <string>
#include <string_view>

namespace sifterly {

// The bytes an attribute value stands for, from the bytes the importer read:
// character references decoded ("&amp;", "&lt;", "&gt;", "&quot;", "&apos;"
// and "&#38;" or "&#x26;" for codes 1 to 127; anything else stays as
// written), then line feeds, carriage returns and tabs dropped, as browsers
// do with URLs. A value that spans lines would otherwise put a line break
// into a list row, and the list file saved from it would split that row.
std::string AttributeValue(std::string_view raw);
// The same into out (replacing what it held), so that a caller that decodes
// value after value can keep one buffer.
void AttributeValueTo(std::string_view raw, std::string& out);

// The character references of raw decoded as AttributeValue decodes them,
// with every other byte kept: for values whose parts blanks separate.
std::string CharacterReferences(std::string_view raw);

// AttributeValue(raw).empty(), without building the value in the common case.
bool AttributeValueIsEmpty(std::string_view raw);

}  // namespace sifterly

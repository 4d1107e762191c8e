#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace sifterly {

// Appends to urls the URL of every url(...) in the CSS text css, in order,
// as the CSS tokenizer reads them: the name "url" in any letter case right
// before "(", the URL quoted with either quote or unquoted, blanks around it
// dropped, escapes ("\\29", "\\ ") decoded. Nothing inside comments or
// strings counts, nor a url( that the tokenizer would call bad (an unquoted
// URL with a blank, quote or parenthesis inside, or a string broken by a
// line end). With imports, the string after "@import" is a URL as well.
void CssURLs(std::string_view css, bool imports, std::vector<std::string>& urls);

}  // namespace sifterly

#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace sifterly {

// Every http, https and ftp URL in a free text (a pasted mail, a chat line,
// a list), in the order they occur. A URL starts at its scheme (ASCII case
// ignored) and needs a host after "://"; it ends at a blank, a control byte,
// a quote or an angle bracket, and prose punctuation it ends with (".", ",",
// ";", ":", "!", "?", a ")" or "]" without its opening partner) stays out.
std::vector<std::string> FindURLsInText(std::string_view text);

}  // namespace sifterly

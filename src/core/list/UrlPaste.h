#pragma once

#include <cstddef>
#include <string_view>

namespace sifterly {

class LinkList;

// Adds every http, https and ftp URL found in a free text as a "Custom" row,
// in one batch: each is decoded, and a URL listed already adds nothing, as
// every row added to the list. The number of rows added.
std::size_t AddURLsFromText(LinkList& list, std::string_view text);

}  // namespace sifterly

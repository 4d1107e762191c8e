#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace sifterly {

class LinkList;

// Takes the rows of the URLs a send dialog gave back out of the list, in one
// batch: for each URL in order, the first row in display order that has
// exactly that URL (the second entry of a URL listed twice takes the second
// such row). A URL without a row takes nothing. The number of rows removed.
std::size_t RemoveSentRows(LinkList& list, const std::vector<std::string>& urls);

}  // namespace sifterly

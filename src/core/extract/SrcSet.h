#pragma once

#include <string_view>
#include <vector>

namespace sifterly {

// The image candidate URLs of a srcset value (character references already
// decoded), in order, read the way the HTML standard parses a srcset
// attribute: candidates are separated by commas and white space, a URL may
// itself contain commas (a data: URL does), and the width, density and
// height descriptors after a URL are dropped. A candidate whose descriptors
// are invalid ("100vw", "2x 480w") is dropped whole, as browsers drop it.
// The views point into value.
std::vector<std::string_view> SrcSetURLs(std::string_view value);

}  // namespace sifterly

#pragma once

#include "core/base/LineList.h"

namespace sifterly {

// The tag list entries for the links of today's pages, beside the built-in
// ones: srcset candidates and lazy-loading images, video and audio sources
// and their tracks, preloaded image sets, CSS backgrounds in style
// attributes and style elements ("<STYLE>"), refresh targets and page
// pictures in META, and SVG images and uses.
const LineList& ModernEntries();

// Appends to entries each modern entry it does not hold yet, in the order
// above. An entry counts as held when its words are the same, ASCII letter
// case ignored ("img  srcset" holds "IMG SRCSET").
void AddModernEntries(LineList& entries);

}  // namespace sifterly

#pragma once

#include <cstdint>
#include <string>

namespace sifterly::test {

// Writes realistic HTML for tests and benchmarks, the same for the same seed:
// a head with meta, link and script tags, then paragraphs of text with links
// of every kind the default tag list knows (anchors, images, frames, forms,
// tables with backgrounds, objects, embeds, maps), absolute and relative URLs,
// quoted, single-quoted and unquoted values, character references, comments,
// inline scripts, a base tag now and then, long and short lines with LF or
// CR LF ends, and, when minified is set, some runs of markup on one line of
// hundreds of kilobytes.
struct DocumentGenerator {
  std::uint64_t seed = 1;
  bool minified = true;

  // A document of about size bytes (never less).
  std::string generate(std::size_t size) const;
};

}  // namespace sifterly::test

#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/base/LineList.h"
#include "core/extract/HTMLParser.h"
#include "core/extract/ReportSink.h"

namespace sifterly {

// The scans of THTMLImport over a document held in memory, with the same
// reports in the same order, the same counts and the same failures as one
// ReferenceScanLabel per entry, entry by entry, but without tokenizing the
// document once per entry.
//
// document is the text as it was read, with any line breaks; the reference
// scan reads its line list text form (every line break a CR LF, nothing from
// the first zero byte on), which differs from it only in blank bytes beside
// line breaks, so the fast scan reads it as it is and gives every position as
// the tokenizer would have met it (ChunkMap). It must be followed by a
// readable zero byte (a std::string is). bufferSize is the tokenizer buffer
// whose chunks the scans reproduce; tests use small ones.

// The scan for one entry; returns the number of values reported.
std::int64_t FastScanLabel(std::string_view document, std::string_view entry, ReportSink& sink,
                           std::size_t bufferSize = THTMLParser::kBufferSize);

// The scans for every entry, in list order; returns the sum of their counts.
// The first failure ends the run at the point where the scans one after the
// other would have met it.
std::int64_t FastScanLabels(std::string_view document, const LineList& entries, ReportSink& sink,
                            std::size_t bufferSize = THTMLParser::kBufferSize);

}  // namespace sifterly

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
// document must be followed by a zero byte (a std::string is). bufferSize is
// the tokenizer buffer whose chunks the scans reproduce; tests use small ones.

// The scan for one entry; returns the number of values reported.
std::int64_t FastScanLabel(const std::string& document, std::string_view entry, ReportSink& sink,
                           std::size_t bufferSize = THTMLParser::kBufferSize);

// The scans for every entry, in list order; returns the sum of their counts.
// The first failure ends the run at the point where the scans one after the
// other would have met it.
std::int64_t FastScanLabels(const std::string& document, const LineList& entries, ReportSink& sink,
                            std::size_t bufferSize = THTMLParser::kBufferSize);

}  // namespace sifterly

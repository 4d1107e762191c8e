#pragma once

#include <cstdint>
#include <string_view>

#include "core/base/ByteSource.h"
#include "core/extract/HTMLParser.h"
#include "core/extract/ReportSink.h"

namespace sifterly {

// The straightforward scan of a document for one tag list entry: one
// tokenizer over the document, one token at a time, exactly as the importer's
// rules read. It is the yardstick the fast scan (FastScan.h) is tested against
// and the scan behind THTMLImport's reference mode. Returns the number of
// values reported; failures (EParserError "Line too long", an entry without
// words, anything the sink throws) end the scan at once.
std::int64_t ReferenceScanLabel(ByteSource& document, std::string_view entry, ReportSink& sink,
                                std::size_t bufferSize = THTMLParser::kBufferSize);

}  // namespace sifterly

#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/base/LineList.h"
#include "core/extract/HTMLParser.h"

namespace sifterly {

// Everything a run of the scans shows to the outside, for comparing the fast
// scan with the reference scan: the reports in order, and how the run ended
// (its total count, or the message of the failure that ended it).
struct ScanTranscript {
  struct Report {
    std::string docBase, lab, value;
    bool operator==(const Report&) const = default;
  };
  std::vector<Report> reports;
  std::int64_t count = 0;
  bool failed = false;
  std::string failure;

  bool operator==(const ScanTranscript&) const = default;
  // A readable account, for test and fuzzer output.
  std::string describe() const;
};

// The run of FastScanLabels over document.
ScanTranscript transcribeFast(const std::string& document, const LineList& entries,
                              std::size_t bufferSize = THTMLParser::kBufferSize);
// One ReferenceScanLabel per entry over document, handed over readSize bytes
// per read (0: as much as asked for).
ScanTranscript transcribeReference(const std::string& document, const LineList& entries,
                                   std::size_t bufferSize = THTMLParser::kBufferSize,
                                   std::size_t readSize = 0);

}  // namespace sifterly

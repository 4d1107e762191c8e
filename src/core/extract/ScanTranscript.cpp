/*
 * Runs the fast scan or the reference scan and captures everything it shows into a ScanTranscript,
 * so two runs can be compared with ==. A Recorder sink appends each report to the transcript, and
 * transcribe catches an Exception into failed and failure. transcribeReference starts a fresh
 * MemorySource for every entry and sums the counts. describe prints the reports one per line, then
 * the outcome.
 */
#include "core/extract/ScanTranscript.h"

#include "core/base/Exception.h"
#include "core/base/MemorySource.h"
#include "core/extract/FastScan.h"
#include "core/extract/ReferenceScan.h"

namespace sifterly {

namespace {

class Recorder : public ReportSink {
 public:
  explicit Recorder(ScanTranscript& t) : t_(t) {}
  void report(const std::string& docBase, const std::string& lab,
              const std::string& value) override {
    t_.reports.push_back({docBase, lab, value});
  }

 private:
  ScanTranscript& t_;
};

template <class Run>
ScanTranscript transcribe(Run&& run) {
  ScanTranscript t;
  Recorder recorder(t);
  try {
    t.count = run(recorder);
  } catch (const Exception& e) {
    t.failed = true;
    t.failure = e.message();
  }
  return t;
}

}  // namespace

std::string ScanTranscript::describe() const {
  std::string s;
  for (const auto& r : reports)
    s += "[" + r.docBase + "] " + r.lab + " = " + r.value + "\n";
  // The outcome line has no trailing newline: one report with count 3 gives "[base] IMG SRC =
  // a.png\ncount 3".
  s += failed ? "failed: " + failure : "count " + std::to_string(count);
  return s;
}

ScanTranscript transcribeFast(const std::string& document, const LineList& entries,
                              std::size_t bufferSize) {
  return transcribe(
      [&](ReportSink& sink) { return FastScanLabels(document, entries, sink, bufferSize); });
}

ScanTranscript transcribeReference(const std::string& document, const LineList& entries,
                                   std::size_t bufferSize, std::size_t readSize) {
  return transcribe([&](ReportSink& sink) {
    std::int64_t count = 0;
    for (const auto& entry : entries) {
      MemorySource source(document, readSize);
      count += ReferenceScanLabel(source, entry, sink, bufferSize);
    }
    return count;
  });
}

}  // namespace sifterly

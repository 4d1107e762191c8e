#pragma once

#include <string>

namespace sifterly {

// Where a scan hands each value it found: the document base in force (empty
// when the document names none), the tag text of the entry, and the value as
// it stands in the document (references decoded, never empty).
class ReportSink {
 public:
  virtual ~ReportSink() = default;
  virtual void report(const std::string& docBase, const std::string& lab,
                      const std::string& value) = 0;
};

}  // namespace sifterly

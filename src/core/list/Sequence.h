#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/Exception.h"
#include "core/list/LinkList.h"

namespace sifterly {

// What the sequence generator is asked for: a URL pattern in which Marker
// stands where the number goes, the range (both ends included, counting down
// when To is not above StartAt), and the number format.
struct SequenceSpec {
  std::string Pattern;
  std::string Marker = "###";
  bool Zeros = false;   // pad to DigitsCount; DigitsCount is ignored without it
  int DigitsCount = 3;  // 1 to 20; a minimum width, never a cut
  std::int32_t StartAt = 1;
  std::int32_t To = 10;
  bool Hex = false;  // upper-case hexadecimal, negatives as 32-bit two's complement
};

// The marker does not occur in the pattern (an empty marker never does).
class ESequenceError : public Exception {
 public:
  ESequenceError() : Exception("Indicator characters not found in URL") {}
};

// The number as the generator writes it: "%d" or "%X", right-aligned in a
// field of DigitsCount characters when Zeros is on, every blank then made "0".
std::string FormatSequenceNumber(std::int32_t n, bool zeros, int digitsCount, bool hex);

// How many URLs the sequence gives.
std::uint64_t SequenceLength(const SequenceSpec& sequence);

// Calls line with each URL in order: the first occurrence of the marker
// replaced by the number, further ones left as they are. Stops early when
// line returns false. Throws ESequenceError before any line.
void GenerateSequence(const SequenceSpec& sequence,
                      const std::function<bool(const std::string&)>& line);
std::vector<std::string> GenerateSequence(const SequenceSpec& sequence);

// Adds every line of text (broken at CR, LF or CR LF) to list with the tag
// "Seq" and selects its row, the existing one for a URL already listed; a
// refused line is skipped. Rows selected before stay selected. Returns how
// many rows the lines selected.
std::size_t AddSequenceLines(LinkList& list, std::string_view text);

}  // namespace sifterly

#include "core/list/Sequence.h"

#include <algorithm>
#include <cstdio>

#include "core/base/LineList.h"

namespace sifterly {

std::string FormatSequenceNumber(std::int32_t n, bool zeros, int digitsCount, bool hex) {
  const int width = zeros ? std::clamp(digitsCount, 1, 20) : 0;
  char buf[48];
  if (hex)
    std::snprintf(buf, sizeof buf, "%*X", width, static_cast<std::uint32_t>(n));
  else
    std::snprintf(buf, sizeof buf, "%*d", width, static_cast<int>(n));
  std::string text(buf);
  // The padding is made of blanks first and then turned into zeros, so a
  // negative number keeps its sign after them: -2 in 3 places is "0-2".
  std::replace(text.begin(), text.end(), ' ', '0');
  return text;
}

std::uint64_t SequenceLength(const SequenceSpec& sequence) {
  const std::int64_t s = sequence.StartAt, e = sequence.To;
  return static_cast<std::uint64_t>(e > s ? e - s : s - e) + 1;
}

void GenerateSequence(const SequenceSpec& sequence,
                      const std::function<bool(const std::string&)>& line) {
  const std::size_t k =
      sequence.Marker.empty() ? std::string::npos : sequence.Pattern.find(sequence.Marker);
  if (k == std::string::npos) throw ESequenceError();
  const std::string_view before = std::string_view(sequence.Pattern).substr(0, k);
  const std::string_view after =
      std::string_view(sequence.Pattern).substr(k + sequence.Marker.size());
  const std::int64_t step = sequence.To > sequence.StartAt ? 1 : -1;
  std::string url;
  for (std::int64_t n = sequence.StartAt;; n += step) {
    url.assign(before);
    url += FormatSequenceNumber(static_cast<std::int32_t>(n), sequence.Zeros, sequence.DigitsCount,
                                sequence.Hex);
    url += after;
    if (!line(url) || n == sequence.To) return;
  }
}

std::vector<std::string> GenerateSequence(const SequenceSpec& sequence) {
  std::vector<std::string> lines;
  GenerateSequence(sequence, [&lines](const std::string& url) {
    lines.push_back(url);
    return true;
  });
  return lines;
}

std::size_t AddSequenceLines(LinkList& list, std::string_view text) {
  std::size_t selected = 0;
  {
    // One batch sorts once at its end and leaves the rows in the order that
    // adding them one by one would.
    LinkList::Batch batch(list);
    forEachLine(text, [&](std::string_view line) {
      if (const LinkRecord* row = list.AddLink(line, "Seq")) {
        list.SetSelected(row, true);
        ++selected;
      }
    });
  }
  if (selected) list.NotifySelectionChanged();
  return selected;
}

}  // namespace sifterly

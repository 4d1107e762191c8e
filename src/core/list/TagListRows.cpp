#include "core/list/TagListRows.h"

#include <utility>

namespace sifterly {

namespace {

// The class of a byte in the order of the rows, and its value within the
// class: letters compare as their lower case.
int rankOf(unsigned char c) {
  if (c >= '0' && c <= '9') return 1;
  if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) return 2;
  if (c >= 0x80) return 3;
  return 0;
}

unsigned char folded(unsigned char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<unsigned char>(c + ('a' - 'A')) : c;
}

}  // namespace

int TagListRows::Compare(std::string_view a, std::string_view b) {
  const std::size_t n = a.size() < b.size() ? a.size() : b.size();
  for (std::size_t i = 0; i < n; ++i) {
    const auto x = folded(static_cast<unsigned char>(a[i]));
    const auto y = folded(static_cast<unsigned char>(b[i]));
    if (x == y) continue;
    const int rx = rankOf(x), ry = rankOf(y);
    if (rx != ry) return rx < ry ? -1 : 1;
    return x < y ? -1 : 1;
  }
  if (a.size() == b.size()) return 0;
  return a.size() < b.size() ? -1 : 1;
}

void TagListRows::Assign(std::string_view text) {
  FRows.clear();
  forEachLine(text, [this](std::string_view line) { Add(std::string(line)); });
}

void TagListRows::Assign(const LineList& entries) {
  FRows.clear();
  for (const std::string& entry : entries)
    Add(entry);
}

std::size_t TagListRows::Add(std::string entry) {
  // After an edit in place the rows may be out of order; the search then
  // still ends somewhere definite, as a list box's does.
  std::size_t lo = 0, hi = FRows.size();
  while (lo < hi) {
    const std::size_t mid = lo + (hi - lo) / 2;
    if (Compare(entry, FRows[mid]) < 0)
      hi = mid;
    else
      lo = mid + 1;
  }
  FRows.insert(FRows.begin() + static_cast<std::ptrdiff_t>(lo), std::move(entry));
  return lo;
}

std::size_t TagListRows::Append(std::string entry) {
  FRows.push_back(std::move(entry));
  return FRows.size() - 1;
}

void TagListRows::Replace(std::size_t i, std::string entry) {
  FRows.at(i) = std::move(entry);
}

void TagListRows::Remove(std::size_t i) {
  FRows.erase(FRows.begin() + static_cast<std::ptrdiff_t>(i));
}

}  // namespace sifterly

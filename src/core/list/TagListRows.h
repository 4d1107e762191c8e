#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "core/base/LineList.h"

namespace sifterly {

// The rows of the tag list editor: the importer's entries in the order a
// sorted list box keeps them. A row added goes to its sorted place; a row
// changed in place keeps its position, so the rows need not stay in order.
//
// The order ignores the case of the ASCII letters and otherwise ranks bytes
// by class, then by value: blanks, control bytes and ASCII punctuation
// first, then the digits, then the letters, then every byte above 0x7F
// (for UTF-8 text that is code point order); a text sorts before every
// longer text it begins. So "A HREF" < "A-B" < "A_B" < "A1" < "ab" < "AB2"
// < "AÉ". That is the order people know from sorted lists on the desktop,
// kept simple enough to be the same on every machine.
class TagListRows {
 public:
  // -1, 0 or 1: a against b in the order above.
  static int Compare(std::string_view a, std::string_view b);

  // The rows become the lines of text (split at CR, LF or CR LF), each
  // placed in turn as Add places it.
  void Assign(std::string_view text);
  void Assign(const LineList& entries);
  // Places entry and returns its row: the binary search a sorted list box
  // does, after every row that sorts equal to it. Any text is taken, an empty
  // one or a duplicate included.
  std::size_t Add(std::string entry);
  // Puts entry after the last row, whatever its order; returns its row.
  std::size_t Append(std::string entry);
  // Changes row i in place (i below Count()).
  void Replace(std::size_t i, std::string entry);
  // Removes row i (i below Count()).
  void Remove(std::size_t i);

  std::size_t Count() const { return FRows.size(); }
  const LineList& Rows() const { return FRows; }
  // The rows in their order, each followed by CR LF.
  std::string Text() const { return joinLines(FRows); }

 private:
  LineList FRows;
};

}  // namespace sifterly

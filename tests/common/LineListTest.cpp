/*
 * Checks that splitLines ends a line at CR LF, LF or CR alone, so CR CR LF and LF CR make two
 * breaks, adds no empty line after a final break and stops at a zero byte, and that joinLines
 * output splits back to the same lines.
 */
#include "common/LineList.h"

#include <gtest/gtest.h>

using namespace sifterly;

namespace {

TEST(LineList, SplitsAtCrLfOrCrLfAndStopsAtZero) {
  struct Case {
    std::string text;
    LineList lines;
  } cases[] = {
      {"", {}},
      {"a", {"a"}},
      {"a\r\nb\r\n", {"a", "b"}},
      {"a\nb", {"a", "b"}},
      {"a\rb\r", {"a", "b"}},
      {"a\r\r\nb", {"a", "", "b"}},
      {"\n\n", {"", ""}},
      {"a\n\rb", {"a", "", "b"}},
      {std::string("a\nb\0c\nd", 7), {"a", "b"}},
      {std::string("\0a", 2), {}},
  };
  for (const auto& c : cases) EXPECT_EQ(splitLines(c.text), c.lines) << c.text;
}

TEST(LineList, JoinEndsEveryLineWithCrLf) {
  EXPECT_EQ(joinLines({}), "");
  EXPECT_EQ(joinLines({"a", "", "b"}), "a\r\n\r\nb\r\n");
  LineList lines{"x y", "\xff"};
  EXPECT_EQ(splitLines(joinLines(lines)), lines);
}

}  // namespace

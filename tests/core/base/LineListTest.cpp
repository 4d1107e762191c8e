/*
 * Tests the line-list helpers. splitLines breaks text at CR LF, a lone LF or a lone CR and stops
 * at the first zero byte, and joinLines ends every line with CR LF. lineListText, makeLineListText
 * and readLineListFile must each give exactly what splitting and then joining gives, which serves
 * as the reference for fixed texts, random texts and a file read in 1 MiB blocks.
 */
#include "core/base/LineList.h"

#include <gtest/gtest.h>

#include <random>

#include "support/TempDir.h"

using namespace sifterly;

namespace {

// In "a\r\r\nb" the lone CR ends "a" and the CR LF then ends an empty line, while "\n\r" is two
// breaks, not a pair. A final break adds no empty line, and a zero byte ends the text even in the
// middle of a line.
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
  for (const auto& c : cases)
    EXPECT_EQ(splitLines(c.text), c.lines) << c.text;
}

TEST(LineList, JoinEndsEveryLineWithCrLf) {
  EXPECT_EQ(joinLines({}), "");
  EXPECT_EQ(joinLines({"a", "", "b"}), "a\r\n\r\nb\r\n");
  LineList lines{"x y", "\xff"};
  // A byte above 0x7f and a blank inside a line survive a join followed by a split unchanged.
  EXPECT_EQ(splitLines(joinLines(lines)), lines);
}

TEST(LineList, TextFormIsWhatJoiningTheSplitLinesGives) {
  std::vector<std::string> texts = {"",
                                    "a",
                                    "a\r\nb\r\n",
                                    "a\nb",
                                    "a\rb\r",
                                    "a\r\r\nb",
                                    "\n\n",
                                    "a\n\rb",
                                    "\r",
                                    std::string("a\nb\0c\nd", 7),
                                    std::string("\0a", 2)};
  // The fixed seed keeps the 200 random texts the same on every run.
  std::mt19937 rng(7);
  for (int i = 0; i < 200; ++i) {
    std::string t;
    // Texts of up to 11 characters drawn from a, b, CR and LF meet every pairing of breaks.
    for (int n = rng() % 12; n > 0; --n)
      t += "ab\r\n"[rng() % 4];
    texts.push_back(t);
  }
  for (const auto& t : texts) {
    const std::string expected = joinLines(splitLines(t));
    EXPECT_EQ(lineListText(t), expected) << t;
    std::string inPlace = t;
    // The in-place form rewrites the string itself and must give the same result as the copying
    // form.
    makeLineListText(inPlace);
    EXPECT_EQ(inPlace, expected) << t;
  }
}

TEST(LineList, ReadsAFileStraightIntoTextForm) {
  sifterly::test::TempDir dir;
  // Blocks are read 1 MiB at a time: put a CR LF pair across the first
  // boundary and a lone CR right before the second.
  std::string text(1 << 20, 'x');
  text[(1 << 20) - 1] = '\r';
  // 1 MiB plus 6 plus (1 MiB − 7) bytes puts the lone CR at offset 2 MiB − 1, the last byte of the
  // second block.
  text += "\nline\n" + std::string((1 << 20) - 7, 'y') + "\rlast";
  for (const std::string& t :
       {text, std::string("a\nb"), std::string(), std::string("a\0b\nc", 5)}) {
    auto read = readLineListFile(dir.write("f.htm", t));
    ASSERT_TRUE(read);
    EXPECT_EQ(*read, joinLines(splitLines(t)));
  }
  // Both a missing file and a directory give no value.
  EXPECT_FALSE(readLineListFile(dir.file("missing")));
  EXPECT_FALSE(readLineListFile(dir.path()));
}

}  // namespace

/*
 * Tests the numbered-URL generator: GenerateSequence expands the marker in a pattern over a range
 * of numbers, and SequenceLength counts the lines it would give. The helper builds a SequenceSpec
 * with the marker "###", three digits and decimal numbers unless told otherwise. AddSequenceLines
 * puts generated text into a LinkList.
 */
#include "core/list/Sequence.h"

#include <gtest/gtest.h>

#include "core/list/ListMirror.h"

using namespace sifterly;
using sifterly::test::ListMirror;

namespace {

using Lines = std::vector<std::string>;

SequenceSpec sequence(const char* pattern, std::int32_t from, std::int32_t to, bool zeros = false,
                      int digits = 3, bool hex = false, const char* marker = "###") {
  SequenceSpec s;
  s.Pattern = pattern;
  s.Marker = marker;
  s.Zeros = zeros;
  s.DigitsCount = digits;
  s.StartAt = from;
  s.To = to;
  s.Hex = hex;
  return s;
}

TEST(Sequence, GeneratesTheNumberedURLs) {
  struct Case {
    SequenceSpec sequence;
    Lines lines;
  };
  // Zeros pads to DigitsCount but never truncates (10 with one digit stays "10"), and padding goes
  // before the sign ("0-2"). A start above the end counts down, and only the first marker is
  // replaced. Hex shows negatives as 32-bit two's complement (-1 gives "FFFFFFFF"). The range may
  // end at the int32 maximum without overflow.
  const Case cases[] = {
      {sequence("file###.zip", 1, 3), {"file1.zip", "file2.zip", "file3.zip"}},
      {sequence("file###.zip", 1, 3, true, 3), {"file001.zip", "file002.zip", "file003.zip"}},
      {sequence("file###.zip", 9, 11, true, 2, true), {"file09.zip", "file0A.zip", "file0B.zip"}},
      {sequence("file###.zip", 3, 1), {"file3.zip", "file2.zip", "file1.zip"}},
      {sequence("file###.zip", 5, 5), {"file5.zip"}},
      {sequence("file###.zip", 8, 12, true, 1),
       {"file8.zip", "file9.zip", "file10.zip", "file11.zip", "file12.zip"}},
      {sequence("file###.zip", -2, -1, true, 3), {"file0-2.zip", "file0-1.zip"}},
      {sequence("a###b###", 7, 7), {"a7b###"}},
      {sequence("x^^^", -1, -1, false, 3, true, "^^^"), {"xFFFFFFFF"}},
      {sequence("x***", 255, 255, true, 4, true, "***"), {"x00FF"}},
      {sequence("###", 0, 0, true, 20), {"00000000000000000000"}},
      {sequence("$$$/", 2147483646, 2147483647, false, 3, false, "$$$"),
       {"2147483646/", "2147483647/"}},
      {sequence("p###", -2147483647 - 1, -2147483647 - 1, false, 3, true), {"p80000000"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sequence.Pattern + " " + std::to_string(c.sequence.StartAt));
    EXPECT_EQ(GenerateSequence(c.sequence), c.lines);
    EXPECT_EQ(SequenceLength(c.sequence), c.lines.size());
  }
}

TEST(Sequence, AMissingMarkerIsRefusedBeforeAnyLine) {
  // Both a marker absent from the pattern and an empty marker throw before the callback runs even
  // once.
  for (const char* marker : {"^^^", ""}) {
    int lines = 0;
    try {
      GenerateSequence(sequence("file###.zip", 1, 3, false, 3, false, marker),
                       [&](const std::string&) {
                         ++lines;
                         return true;
                       });
      ADD_FAILURE() << "nothing thrown for marker '" << marker << "'";
    } catch (const ESequenceError& e) {
      EXPECT_EQ(e.message(), "Indicator characters not found in URL");
    }
    EXPECT_EQ(lines, 0);
  }
}

TEST(Sequence, AWideRangeCanBeStoppedAndCounted) {
  // The full int32 range holds 2^32 lines, more than 32 bits can count. The callback stops
  // generation by returning false: the third call returns false, so exactly 3 lines are produced.
  SequenceSpec s = sequence("###", -2147483647 - 1, 2147483647);
  EXPECT_EQ(SequenceLength(s), 4294967296u);
  int lines = 0;
  GenerateSequence(s, [&](const std::string&) { return ++lines < 3; });
  EXPECT_EQ(lines, 3);
}

TEST(Sequence, AddedLinesAreTaggedAndSelected) {
  LinkList list;
  ListMirror mirror(list);
  list.AddLink("http://h/old.zip", "A HREF");
  list.AddLink("http://h/file2.zip", "A HREF");
  list.SetSelected(std::size_t{0}, true);
  mirror.events.clear();
  // Accepts CRLF and LF line ends and returns 3: file1 is new, file2 already exists, mailto is
  // refused, and the empty line becomes the row "/".
  EXPECT_EQ(AddSequenceLines(list, "http://h/file1.zip\r\nhttp://h/file2.zip\nmailto:x\r\n\r\n"),
            3u);
  EXPECT_EQ(list.Count(), 4u);
  // All three rows from the text become selected, alongside the row selected before.
  EXPECT_EQ(list.SelectedCount(), 4u);  // the row selected before stays selected
  // New rows are tagged "Seq"; an existing row keeps its tag.
  EXPECT_EQ(list.FindURL("http://h/file1.zip")->Tag(), "Seq");
  EXPECT_EQ(list.FindURL("http://h/file2.zip")->Tag(), "A HREF");
  EXPECT_TRUE(list.FindURL("/")->Selected());  // the empty line
  EXPECT_EQ(mirror.events.back(), "selection");
  mirror.expectInStep();
}

}  // namespace

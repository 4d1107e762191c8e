// The rows of the tag list editor: their order and where a row goes.
#include <gtest/gtest.h>

#include "core/list/TagListRows.h"

using namespace sifterly;

namespace {

const LineList kDefaults = {
    "A HREF",         "AREA HREF",
    "BGSOUND SRC",    "BODY BACKGROUND",
    "EMBED SRC",      "FORM TARGET",
    "FRAME SRC",      "IFRAME SRC",
    "IMG SRC",        "INPUT SRC",
    "ISINDEX ACTION", "LINK HREF",
    "META URL",       "OBJECT CLASSID CODEBASE DATA NAME USEMAP",
    "SCRIPT SRC",     "TD BACKGROUND",
    "TH BACKGROUND",
};

}  // namespace

TEST(TagListRows, OrderIgnoresAsciiCaseAndRanksPunctuationDigitsLettersThenTheRest) {
  // Each text sorts before the next one.
  const std::vector<std::string> ascending = {
      "",   "\t", " X",  "A",   "A HREF", "A-B", "A_B", "A{",       "A\x7f",    "A1",
      "A9", "ab", "AB2", "ABC", "AZ",     "b",   "Z",   "\xC3\x89", "\xC3\xA9", "\xE2\x82\xAC",
  };
  for (std::size_t i = 0; i + 1 < ascending.size(); ++i) {
    EXPECT_EQ(TagListRows::Compare(ascending[i], ascending[i + 1]), -1) << i;
    EXPECT_EQ(TagListRows::Compare(ascending[i + 1], ascending[i]), 1) << i;
  }
  EXPECT_EQ(TagListRows::Compare("img src", "IMG SRC"), 0);
  // Only the ASCII letters fold: "é" and "É" are two characters.
  EXPECT_NE(TagListRows::Compare("\xC3\xA9", "\xC3\x89"), 0);
}

TEST(TagListRows, TheDefaultEntriesAreInOrderAlready) {
  TagListRows rows;
  rows.Assign(kDefaults);
  EXPECT_EQ(rows.Rows(), kDefaults);
}

TEST(TagListRows, AnAddedRowGoesToItsPlaceAfterTheRowsEqualToIt) {
  TagListRows rows;
  rows.Assign(kDefaults);
  EXPECT_EQ(rows.Add("ZZZ SRC"), 17u);
  EXPECT_EQ(rows.Add("AAA SRC"), 1u);
  EXPECT_EQ(rows.Add("a href"), 1u);  // after "A HREF", which sorts equal
  EXPECT_EQ(rows.Add(""), 0u);
  EXPECT_EQ(rows.Add(""), 1u);  // a duplicate is taken too
  ASSERT_EQ(rows.Count(), 22u);
  EXPECT_EQ(rows.Rows()[2], "A HREF");
  EXPECT_EQ(rows.Rows()[3], "a href");
  EXPECT_EQ(rows.Rows()[4], "AAA SRC");
  EXPECT_EQ(rows.Rows().back(), "ZZZ SRC");
}

TEST(TagListRows, AnEditedRowKeepsItsPlaceAndTheTextKeepsTheOrderShown) {
  TagListRows rows;
  rows.Assign(std::string_view("IMG SRC\rA HREF\nFRAME SRC\r\n\r\nlink href"));
  EXPECT_EQ(rows.Rows(), (LineList{"", "A HREF", "FRAME SRC", "IMG SRC", "link href"}));
  rows.Replace(1, "Z HREF");
  rows.Remove(0);
  EXPECT_EQ(rows.Text(), "Z HREF\r\nFRAME SRC\r\nIMG SRC\r\nlink href\r\n");
  // Rows out of order still give a definite place: the search goes left at
  // "IMG SRC", "FRAME SRC" and "Z HREF".
  EXPECT_EQ(rows.Add("B X"), 0u);
}

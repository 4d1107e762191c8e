/*
 * Tests AttributeValue, which decodes a fixed set of character references once and removes CR, LF
 * and tab, including any that references produce. AttributeValueIsEmpty must agree with whether
 * that result is empty.
 */
#include "core/extract/AttributeValue.h"

#include <gtest/gtest.h>

using namespace sifterly;

namespace {

// Numeric references decode only from 1 to 127, so &#127; becomes 0x7f while &#128; and &#0; stay
// as written, and only the five lowercase named references are known.
TEST(AttributeValue, DecodesTheCommonReferencesAndDropsLineBreaksAndTabs) {
  struct Case {
    std::string raw, value;
  } cases[] = {
      {"page.htm?a=1&amp;b=2", "page.htm?a=1&b=2"},
      {"&lt;&gt;&quot;&apos;", "<>\"'"},
      {"&#38;&#x26;&#X26;&#0038;", "&&&&"},
      {"&#65;&#x7f;&#127;", "A\x7f\x7f"},
      // Out of range, unknown, unterminated or malformed: as written.
      {"&#128;&#0;&#x;&#;&#65", "&#128;&#0;&#x;&#;&#65"},
      {"&AMP;&nbsp;&copy;&amp", "&AMP;&nbsp;&copy;&amp"},
      {"&#99999999999999999999;", "&#99999999999999999999;"},
      {"&amp;amp;", "&amp;"},  // decoded once
      {"a\r\nb\tc\nd", "abcd"},
      {"x&#10;y&#13;&#9;z", "xyz"},  // what a reference gives is dropped as well
      {"\n\r\t", ""},
      {"", ""},
      {" a b ", " a b "},
  };
  for (const auto& c : cases) {
    // Each case also checks the emptiness test against the decoded value, so that the two
    // functions give matching answers.
    EXPECT_EQ(AttributeValue(c.raw), c.value) << c.raw;
    EXPECT_EQ(AttributeValueIsEmpty(c.raw), c.value.empty()) << c.raw;
  }
}

TEST(AttributeValue, FindsALineBreakAtAnyPositionOfALongValue) {
  // Every length up to 48 with the break at every offset, so a break is dropped wherever it sits.
  for (std::size_t n = 1; n <= 48; ++n)
    for (std::size_t at = 0; at < n; ++at) {
      std::string raw(n, 'x');
      raw[at] = '\n';
      EXPECT_EQ(AttributeValue(raw), std::string(n - 1, 'x')) << n << " " << at;
    }
}

}  // namespace

/*
 * Checks that any bytes survive conversion to display text and back. Valid UTF-8 is shown as its
 * own characters, while every other byte becomes one private character that bytesOf turns back
 * into that byte. A fixed-seed random run and a copy and paste through a line edit show that the
 * round trip holds beyond the hand-picked cases.
 */
#include "gui/widgets/TextConversion.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <random>

using namespace sifterly;

namespace {

TEST(TextConversion, ValidUtf8IsShownAsItsTextAndComesBackTheSame) {
  // Includes an embedded NUL, hence the explicit length, and a four-byte sequence that needs a
  // surrogate pair in QString.
  const std::string cases[] = {"",
                               "http://h/a b?x=1",
                               "caf\xc3\xa9",
                               "\xe2\x82\xac",
                               "\xf0\x9f\x98\x80 smile",
                               std::string("nul\0in", 6)};
  for (const std::string& bytes : cases) {
    const QString shown = toDisplay(bytes);
    EXPECT_EQ(shown, QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size())))
        << bytes;
    EXPECT_EQ(bytesOf(shown), bytes) << bytes;
  }
}

// A valid sequence that decodes to one of those private characters is escaped byte by byte as
// well, or it would read back as a single, different byte.
TEST(TextConversion, EveryOtherByteIsOneStandInThatReadsBackAsThatByte) {
  struct Case {
    std::string bytes;
    int standIns;
  } cases[] = {
      {"caf\xe9", 1},           // a Latin-1 byte
      {"\xc3", 1},              // a sequence cut short
      {"\xc0\xaf", 2},          // an overlong "/"
      {"\xed\xa0\x80", 3},      // an encoded surrogate
      {"\xf4\x90\x80\x80", 4},  // above U+10FFFF
      {"\xef\x9e\x80", 3},      // valid, but it encodes a stand-in character
      {"a\xff"
       "b\x80"
       "c",
       2},
  };
  for (const Case& c : cases) {
    const QString shown = toDisplay(c.bytes);
    int standIns = 0;
    for (QChar ch : shown)
      standIns += isStandIn(ch.unicode());
    EXPECT_EQ(standIns, c.standIns) << c.bytes;
    EXPECT_EQ(bytesOf(shown), c.bytes) << c.bytes;
  }
  // Pins the exact code point: a lone 0xE9 byte is shown as U+F7E9.
  EXPECT_EQ(toDisplay("\xe9"), QString(QChar(char16_t(0xF7E9))));
}

TEST(TextConversion, RandomBytesRoundTrip) {
  // The fixed seed keeps the run repeatable; about one byte in four is drawn from 0xE0 to 0xFF so
  // that cut-short multi-byte starts are common.
  std::mt19937 rng(7);
  for (int round = 0; round < 2000; ++round) {
    std::string bytes(rng() % 24, '\0');
    for (char& c : bytes)
      c = static_cast<char>(rng() % 4 == 0 ? 0xE0 + rng() % 0x20 : rng());
    ASSERT_EQ(bytesOf(toDisplay(bytes)), bytes);
  }
}

TEST(TextConversion, AUrlGoesThroughAnEditBoxUnchanged) {
  // The clipboard carries QString text, so the private characters must survive the copy and paste
  // for the original bytes to come back.
  const std::string url = "http://h/d\xe9j\xe0/\xef\x9e\x80%41 x.htm";
  QLineEdit edit;
  edit.setText(toDisplay(url));
  edit.selectAll();
  edit.copy();
  edit.clear();
  edit.paste();
  EXPECT_EQ(bytesOf(edit.text()), url);
}

}  // namespace

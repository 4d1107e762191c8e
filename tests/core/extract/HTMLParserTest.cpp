#include "core/extract/HTMLParser.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/base/MemorySource.h"

using namespace sifterly;

namespace {

constexpr std::size_t kBuf = THTMLParser::kBufferSize;

// Every case runs twice: with the whole input handed over at once, and with a
// source that hands over three bytes per read.
class HTMLParserTest : public ::testing::TestWithParam<std::size_t> {
 protected:
  THTMLParser& parse(const std::string& text) {
    input_ = text;
    source_ = std::make_unique<MemorySource>(input_, GetParam());
    parser_ = std::make_unique<THTMLParser>(*source_);
    return *parser_;
  }
  // The texts of every token up to the end, one-character tokens as themselves.
  std::vector<std::string> tokens(const std::string& text) {
    THTMLParser& p = parse(text);
    std::vector<std::string> out;
    for (; p.Token() != THTMLParser::tokEnd; p.Advance()) {
      EXPECT_EQ(p.Token() == THTMLParser::tokWord, isWordChar(p.TokenText()[0]));
      out.push_back(p.TokenText());
    }
    EXPECT_EQ(p.TokenText(), "");
    EXPECT_EQ(p.Advance(), THTMLParser::tokEnd);  // the end stays the end
    return out;
  }

 private:
  std::string input_;
  std::unique_ptr<MemorySource> source_;
  std::unique_ptr<THTMLParser> parser_;
};

using Tokens = std::vector<std::string>;

TEST_P(HTMLParserTest, SplitsIntoWordsAndOneCharacterTokens) {
  struct Case {
    std::string text;
    Tokens tokens;
  } cases[] = {
      {"<a href=x.htm>", {"<", "a", "href", "=", "x.htm", ">"}},
      {"<!-- x -->", {"<", "!", "--", "x", "--", ">"}},
      {"a%20b x&y ~user #top", {"a", "%", "20b", "x", "&", "y", "~", "user", "#", "top"}},
      {"caf\xe9s", {"caf", "\xe9", "s"}},
      {"http://h/a_b-c.d?e:f@g", {"http://h/a_b-c.d?e:f@g"}},
      {" \t\r\n\x01 a\n\nb ", {"a", "b"}},
      {"'\"`{}[]\\^|;,!+*()$",
       {"'", "\"", "`", "{", "}", "[", "]", "\\", "^", "|", ";", ",", "!", "+", "*", "(", ")",
        "$"}},
      {"", {}},
      {"   \n  ", {}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(tokens(c.text), c.tokens) << c.text;
}

TEST_P(HTMLParserTest, KindIsOneForWordsAndTheByteOtherwise) {
  THTMLParser& p = parse("<a =\xff");
  EXPECT_EQ(p.Token(), '<');
  EXPECT_EQ(p.Advance(), THTMLParser::tokWord);
  EXPECT_EQ(p.Advance(), '=');
  EXPECT_EQ(p.Advance(), 0xff);
  EXPECT_EQ(p.Advance(), THTMLParser::tokEnd);
}

TEST_P(HTMLParserTest, EmptyInputStartsAtTheEnd) {
  THTMLParser& p = parse("");
  EXPECT_EQ(p.Token(), THTMLParser::tokEnd);
  EXPECT_EQ(p.TokenText(), "");
}

TEST_P(HTMLParserTest, TokenIsFoldsOnlyAsciiLetters) {
  THTMLParser& p = parse("HrEf \xe9 [");
  EXPECT_TRUE(p.TokenIs("href"));
  EXPECT_TRUE(p.TokenIs("HREF"));
  EXPECT_FALSE(p.TokenIs("hre"));
  EXPECT_TRUE(p.AdvanceIs("\xe9"));
  EXPECT_FALSE(p.TokenIs("\xc9"));
  EXPECT_FALSE(p.AdvanceIs("{"));  // "[" and "{" differ by the case bit, but are no letters
  EXPECT_EQ(p.AdvanceText(), "");
}

TEST_P(HTMLParserTest, ScanToRunsToAStopByteAndLeavesIt) {
  THTMLParser& p = parse("HREF = \"my file.htm\">");
  p.Advance();  // =
  EXPECT_EQ(p.Advance(), '"');
  EXPECT_EQ(p.AdvanceText(), "my");
  EXPECT_EQ(p.ScanTo(ByteSet("\">")), "my file.htm");
  EXPECT_EQ(p.Token(), THTMLParser::tokWord);  // the kind does not change
  EXPECT_EQ(p.Advance(), '"');                 // the stop byte is the next token
  EXPECT_EQ(p.Advance(), '>');
}

TEST_P(HTMLParserTest, ScanToStopsAtAZeroByte) {
  THTMLParser& p = parse(std::string("a bc\0d\"", 7));
  EXPECT_EQ(p.ScanTo(ByteSet("\"")), "a bc");
  EXPECT_EQ(p.Advance(), THTMLParser::tokEnd);
  EXPECT_EQ(p.Advance(), THTMLParser::tokEnd);
}

TEST_P(HTMLParserTest, ZeroByteEndsTheTokens) {
  EXPECT_EQ(tokens(std::string("a <b\0c d", 8)), (Tokens{"a", "<", "b"}));
}

TEST_P(HTMLParserTest, CountsLineFeedsPassedAsBlanksButNotThoseScannedOver) {
  THTMLParser& p = parse("a\nb \r\n\"x\ny\nz\"\nc");
  EXPECT_EQ(p.Line(), 1);
  p.Advance();  // b
  EXPECT_EQ(p.Line(), 2);
  p.Advance();  // "
  EXPECT_EQ(p.Line(), 3);
  p.Advance();  // x
  EXPECT_EQ(p.ScanTo(ByteSet("\"")), "x\ny\nz");
  EXPECT_EQ(p.Line(), 3);
  p.Advance();  // "
  p.Advance();  // c
  EXPECT_EQ(p.Line(), 4);
}

TEST_P(HTMLParserTest, ALineOf40958BytesIsReadNormally) {
  const std::string line(40958, 'w');
  EXPECT_EQ(tokens("x\n" + line + "\ny"), (Tokens{"x", line, "y"}));
  EXPECT_EQ(tokens(line + "\ny"), (Tokens{line, "y"}));
}

TEST_P(HTMLParserTest, ALineOf40959BytesFailsWithItsLineNumber) {
  try {
    tokens("a\nb\n" + std::string(40959, 'w') + "\nc\n");
    FAIL() << "no failure";
  } catch (const EParserError& e) {
    // The refill that meets the line runs when the scan has passed both line
    // feeds before it.
    EXPECT_STREQ(e.what(), "Line too long on line 3");
  }
  EXPECT_THROW(tokens(std::string(50000, 'w')), EParserError);
  try {
    tokens(std::string(40960, ' '));  // blanks, but no line feed
    FAIL() << "no failure";
  } catch (const EParserError& e) {
    EXPECT_STREQ(e.what(), "Line too long on line 1");
  }
}

TEST_P(HTMLParserTest, TheFailureComesAtTheRefillAfterTheTokensBeforeIt) {
  THTMLParser& p = parse("first\n" + std::string(kBuf, 'w') + "\nlast\n");
  EXPECT_EQ(p.TokenText(), "first");
  EXPECT_THROW(p.Advance(), EParserError);
}

TEST_P(HTMLParserTest, AFullBufferWithoutLineFeedIsCutAfterItsLastGreaterThan) {
  // A minified page: 100 KB of markup on one line.
  const std::string tag = "<a href=\"page.htm\">";
  std::string line;
  while (line.size() < 100000)
    line += tag;
  const Tokens t = tokens(line + "\n");
  const Tokens one{"<", "a", "href", "=", "\"", "page.htm", "\"", ">"};
  ASSERT_EQ(t.size(), line.size() / tag.size() * one.size());
  for (std::size_t i = 0; i < t.size(); ++i)
    ASSERT_EQ(t[i], one[i % one.size()]) << i;
}

TEST_P(HTMLParserTest, ARunWithNeitherLineFeedNorGreaterThanStillFails) {
  // The chunk "<b>" is cut after its ">", and the refill after it finds a
  // full buffer of 40960 bytes without either.
  THTMLParser& p = parse("<b>" + std::string(45000, 'w') + "\n");
  EXPECT_EQ(p.TokenText(), "<");
  EXPECT_EQ(p.AdvanceText(), "b");
  EXPECT_EQ(p.AdvanceText(), ">");
  try {
    p.Advance();
    FAIL() << "no failure";
  } catch (const EParserError& e) {
    EXPECT_STREQ(e.what(), "Line too long on line 1");
  }
  // A ">" in the last byte of the buffer is not examined; one byte earlier it is.
  EXPECT_THROW(tokens("x\n" + std::string(40959, 'w') + ">" + std::string(100, 'w')), EParserError);
  EXPECT_EQ(tokens("x\n" + std::string(40958, 'w') + ">" + std::string(100, 'w')).size(), 4u);
}

TEST_P(HTMLParserTest, ScanToStopsAtTheEndOfAChunk) {
  // The buffer is cut after the line feed inside the quoted value; ScanTo
  // stops there, and the rest is read as tokens after the next refill.
  const std::string value(40000, 'v');
  const std::string tail(3000, 't');
  THTMLParser& p = parse("<a href=\"" + value + "\n" + tail + "\">\n");
  for (int i = 0; i < 4; ++i)
    p.Advance();
  ASSERT_EQ(p.Token(), '"');
  p.Advance();
  EXPECT_EQ(p.ScanTo(ByteSet("\">")), value + "\n");
  EXPECT_EQ(p.AdvanceText(), tail);
  EXPECT_EQ(p.Advance(), '"');
  EXPECT_EQ(p.Advance(), '>');
  EXPECT_EQ(p.Line(), 1);  // the line feed was scanned over, not passed as a blank
}

TEST_P(HTMLParserTest, SmallBuffersGiveTheSameTokens) {
  const std::string text = "<a href=\"x y\">\n<img\nsrc=a.gif>\n<p>some text</p>\n";
  const Tokens whole = tokens(text);
  for (std::size_t size : {16, 17, 23, 64}) {
    MemorySource source(text, GetParam());
    THTMLParser p(source, size);
    Tokens t;
    for (; p.Token() != THTMLParser::tokEnd; p.Advance())
      t.push_back(p.TokenText());
    EXPECT_EQ(t, whole) << size;
  }
}

INSTANTIATE_TEST_SUITE_P(Reads, HTMLParserTest, ::testing::Values(0, 3),
                         [](const auto& param_info) {
                           return param_info.param == 0
                                      ? std::string("WholeInput")
                                      : "BytesPerRead" + std::to_string(param_info.param);
                         });

}  // namespace

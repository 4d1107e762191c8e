/*
 * Pins down the URL helpers with tables: SplitURL cutting a URL into Host, Dir and FileName,
 * CollapseDots, DecodePercent, ResolveURL and IsSchemeName. Each TEST_P reads one row through
 * GetParam, and INSTANTIATE_TEST_SUITE_P with the prefix Table runs it once per row.
 */
#include "core/url/UrlParts.h"

#include <gtest/gtest.h>

using namespace sifterly;

namespace {

struct SplitCase {
  std::string url, host, dir, file;
};

class SplitURLTest : public ::testing::TestWithParam<SplitCase> {};

TEST_P(SplitURLTest, CutsIntoHostDirAndFileAndGivesTheTextBack) {
  const SplitCase& c = GetParam();
  URLParts p = SplitURL(c.url);
  EXPECT_EQ(p.Host, c.host);
  EXPECT_EQ(p.Dir, c.dir);
  EXPECT_EQ(p.FileName, c.file);
  // Joining the parts must give the input again, so every byte lands in exactly one part.
  EXPECT_EQ(p.Host + p.Dir + p.FileName, c.url);
}

// Host is scheme, "://" and authority up to the next slash; Dir runs through the last slash, and a
// last segment without a dot stays in Dir, as "/pub/sub" and "/r" show, while "a.zip" becomes
// FileName.
INSTANTIATE_TEST_SUITE_P(
    Table, SplitURLTest,
    ::testing::Values(SplitCase{"http://h/pub/a.zip", "http://h", "/pub/", "a.zip"},
                      SplitCase{"http://h", "http://h", "", ""},
                      SplitCase{"http://h/", "http://h", "/", ""},
                      SplitCase{"http://h/pub/sub", "http://h", "/pub/sub", ""},
                      SplitCase{"ftp://h:21/x.txt", "ftp://h:21", "/", "x.txt"},
                      SplitCase{"images/a.gif", "", "images/", "a.gif"},
                      SplitCase{"a.b/c", "", "a.b/c", ""}, SplitCase{"", "", "", ""},
                      SplitCase{"HTTP://H/X.HTM", "HTTP://H", "/", "X.HTM"},
                      SplitCase{"news:comp.x", "", "", "news:comp.x"},
                      SplitCase{"http://h:8080", "http://h:8080", "", ""},
                      // Schemes of any length are schemes.
                      SplitCase{"https://h/a.htm", "https://h", "/", "a.htm"},
                      SplitCase{"chrome-extension://id/p.js", "chrome-extension://id", "/", "p.js"},
                      SplitCase{"svn+ssh://h/r", "svn+ssh://h", "/r", ""},
                      // "://" after something that is no scheme name gives no Host.
                      SplitCase{"a?u=http://x.htm", "", "a?u=http://", "x.htm"},
                      SplitCase{"x/http://y", "", "x/http://y", ""},
                      SplitCase{"://h/x.htm", "", "://h/", "x.htm"},
                      SplitCase{"1ab://h/x", "", "1ab://h/x", ""}));

struct TextCase {
  std::string in, out;
};

class CollapseDotsTest : public ::testing::TestWithParam<TextCase> {};

TEST_P(CollapseDotsTest, RemovesClimbingSteps) {
  EXPECT_EQ(CollapseDots(GetParam().in), GetParam().out);
}

// Each "name/../" pair is removed, even where "../" ends a name as in "/a../b/"; climbing above
// the top gives "..", an empty result gives "/", and "./" stays.
INSTANTIATE_TEST_SUITE_P(Table, CollapseDotsTest,
                         ::testing::Values(TextCase{"/a/b/../c/", "/a/c/"},
                                           TextCase{"/a/b/../../c/", "/c/"},
                                           TextCase{"/a/../../b/", ".."}, TextCase{"../x/", ".."},
                                           TextCase{"a/../", "/"}, TextCase{"", "/"},
                                           TextCase{"/a/./b/", "/a/./b/"},
                                           TextCase{"/a../b/", "/b/"}, TextCase{"/../x/", ".."},
                                           TextCase{"/a/b/c/../../d/", "/a/d/"}));

class DecodePercentTest : public ::testing::TestWithParam<TextCase> {};

TEST_P(DecodePercentTest, DecodesTwoHexDigitEscapesOnce) {
  EXPECT_EQ(DecodePercent(GetParam().in), GetParam().out);
}

// Only "%" plus two hex digits of either case is decoded, and only once, so "%2541" gives "%41";
// incomplete or non-hex escapes stay literal, and "%00" stays as written.
INSTANTIATE_TEST_SUITE_P(Table, DecodePercentTest,
                         ::testing::Values(TextCase{"a%20b.htm", "a b.htm"},
                                           TextCase{"%41%42", "AB"}, TextCase{"%zz", "%zz"},
                                           TextCase{"50%", "50%"}, TextCase{"%4", "%4"},
                                           TextCase{"%2541", "%41"}, TextCase{"100%25", "100%"},
                                           TextCase{"%00", "%00"}, TextCase{"a%00%41", "a%00A"},
                                           TextCase{"%e9t%C3%A9", "\xe9t\xc3\xa9"},
                                           TextCase{"%$4", "%$4"}, TextCase{"", ""}));

TEST(DecodePercent, NeverProducesAZeroByte) {
  std::string all;
  for (int i = 0; i < 256; ++i) {
    char hex[4];
    // "%%%02x" prints a percent sign and two lowercase hex digits; four bytes fit them with the
    // terminator.
    std::snprintf(hex, sizeof hex, "%%%02x", i);
    all += hex;
  }
  std::string out = DecodePercent(all);
  EXPECT_EQ(out.find('\0'), std::string::npos);
  // All 256 escapes are decoded: 255 become single bytes and "%00" keeps its three characters,
  // giving 258.
  EXPECT_EQ(out.size(), 255u + 3u);
}

struct ResolveCase {
  std::string value, docBase, baseURL, url;
};

class ResolveURLTest : public ::testing::TestWithParam<ResolveCase> {};

TEST_P(ResolveURLTest, MakesTheValueAbsolute) {
  const ResolveCase& c = GetParam();
  EXPECT_EQ(ResolveURL(c.docBase, c.baseURL, c.value), c.url);
}

// A relative value is appended to baseURL with a slash added if missing, even after a file name,
// and ".." is left in; "/" keeps only the host, "//" borrows the scheme, a value with "://" stays
// whole, "mailto:" counts as relative, and a non-empty docBase replaces baseURL.
INSTANTIATE_TEST_SUITE_P(
    Table, ResolveURLTest,
    ::testing::Values(ResolveCase{"x.htm", "", "http://h/d/", "http://h/d/x.htm"},
                      ResolveCase{"x.htm", "", "http://h/d", "http://h/d/x.htm"},
                      ResolveCase{"/img/a.gif", "", "http://h/d/", "http://h/img/a.gif"},
                      ResolveCase{"../a.htm", "", "http://h/d/e/", "http://h/d/e/../a.htm"},
                      ResolveCase{"ftp://o/p.zip", "", "http://h/d/", "ftp://o/p.zip"},
                      ResolveCase{"https://o/p.htm", "", "http://h/d/", "https://o/p.htm"},
                      ResolveCase{"//o/p.htm", "", "http://h/d/", "http://o/p.htm"},
                      ResolveCase{"//o/p.htm", "", "https://h/d/", "https://o/p.htm"},
                      ResolveCase{"//o/p.htm", "", "d/", "//o/p.htm"},
                      ResolveCase{"/x.htm", "", "d/", "/x.htm"},
                      ResolveCase{"x.htm", "", "", "x.htm"},
                      ResolveCase{"x.htm", "", "http://h/d/page.htm", "http://h/d/page.htm/x.htm"},
                      ResolveCase{"mailto:a@b", "", "http://h/", "http://h/mailto:a@b"},
                      // The document's base tag wins over the component's base.
                      ResolveCase{"x.htm", "http://b/", "http://h/d/", "http://b/x.htm"},
                      ResolveCase{"/x.htm", "https://b:81/q/", "", "https://b:81/x.htm"}));

// The first character must be a letter and the empty name fails; "?" and "/" are no scheme
// characters, matching the SplitURL rows where such text gives no Host.
TEST(IsSchemeName, AcceptsOnlyLetterThenSchemeCharacters) {
  EXPECT_TRUE(IsSchemeName("http"));
  EXPECT_TRUE(IsSchemeName("a1+-."));
  EXPECT_FALSE(IsSchemeName(""));
  EXPECT_FALSE(IsSchemeName("1a"));
  EXPECT_FALSE(IsSchemeName("a?u=http"));
  EXPECT_FALSE(IsSchemeName("x/http"));
}

}  // namespace

// The filter of the list: words, exclusions, expressions, types, and bytes
// that are not UTF-8.
#include <gtest/gtest.h>

#include <random>

#include "core/base/Text.h"
#include "core/list/LinkFilter.h"

using namespace sifterly;

namespace {

struct Case {
  const char* text;
  unsigned types;
  const char* url;
  const char* ext;
  bool shown;
};

const Case kCases[] = {
    // Words: each must occur, ASCII case ignored; "-word" must not.
    {"", 0, "http://h/a.zip", ".zip", true},
    {".zip", 0, "http://h/A.ZIP", ".zip", true},
    {".zip", 0, "http://h/a.rar", ".rar", false},
    {"zip HOST", 0, "http://host.example/a.zip", ".zip", true},
    {"zip HOST", 0, "http://other/a.zip", ".zip", false},
    {"  zip   -beta ", 0, "http://h/a.zip", ".zip", true},
    {"zip -beta", 0, "http://h/BETA/a.zip", ".zip", false},
    {"-", 0, "http://h/a", "", true},  // an exclusion still being typed
    {"aab", 0, "http://h/aaab", "", true},
    {"http://h/a.zip/longer", 0, "http://h/a.zip", ".zip", false},
    // Expressions: RE2 syntax, case kept unless (?i), blanks allowed inside.
    {"/\\.(jpe?g|png)$/", 0, "http://h/a.jpeg", ".jpeg", true},
    {"/\\.(jpe?g|png)$/", 0, "http://h/a.jpg?x=1", ".jpg", false},
    {"/\\.(jpe?g|png)$/", 0, "http://h/a.JPG", ".jpg", false},
    {"/(?i)\\.(jpe?g|png)$/", 0, "http://h/a.JPG", ".jpg", true},
    {"-/\\.zip$/", 0, "http://h/a.zip", ".zip", false},
    {"-/\\.zip$/", 0, "http://h/a.rar", ".rar", true},
    {"/a b/ host", 0, "http://host/a b.txt", ".txt", true},
    {"/a\\/b/", 0, "http://h/a/b", "", true},
    {"/pub", 0, "http://h/pub/x", "", true},  // no closing "/": a plain word
    {"/pub", 0, "http://h/xpub", "", false},
    // Bytes: a word or an expression matches a byte that is no UTF-8.
    {"\xff", 0, "http://h/\xff.zip", ".zip", true},
    {"/^http:\\/\\/h\\/.\\.zip$/", 0, "http://h/\xff.zip", ".zip", true},
    {"/\xe9t\xe9/", 0, "http://h/\xe9t\xe9", "", true},
    {"/\\xff/", 0, "http://h/\xfe", "", false},
    // Types, by the Ext column; no extension counts as a page.
    {"", TypeImages, "http://h/a.png", ".png", true},
    {"", TypeImages, "http://h/a.zip", ".zip", false},
    {"", TypeImages | TypeArchives, "http://h/a.zip", ".zip", true},
    {"", TypePages, "http://h/dir/", "", true},
    {"", TypeOther, "http://h/a.xyz", ".xyz", true},
    {"", TypeOther, "http://h/a.pdf", ".pdf", false},
    {"", kAllLinkTypes, "http://h/a.xyz", ".xyz", true},
    {"a.png", TypeArchives, "http://h/a.png", ".png", false},
};

}  // namespace

TEST(LinkFilter, TableOfTermsAndTypes) {
  for (const Case& c : kCases) {
    LinkFilter filter;
    EXPECT_TRUE(filter.SetText(c.text)) << c.text;
    filter.SetTypes(c.types);
    EXPECT_EQ(filter.Matches(c.url, c.ext), c.shown) << "'" << c.text << "' on " << c.url;
    EXPECT_EQ(filter.Error(), "");
  }
}

TEST(LinkFilter, FaultyExpressionHidesNothingAndSaysWhy) {
  for (const char* text : {"/(a/", "zip /[/", "/a{2,1}/ -x"}) {
    LinkFilter filter;
    EXPECT_FALSE(filter.SetText(text)) << text;
    EXPECT_NE(filter.Error(), "") << text;
    EXPECT_FALSE(filter.Active()) << text;
    EXPECT_TRUE(filter.Matches("http://h/x", "")) << text;
  }
  // A good text afterwards clears the error.
  LinkFilter filter;
  filter.SetText("/(/");
  EXPECT_TRUE(filter.SetText("zip"));
  EXPECT_EQ(filter.Error(), "");
  EXPECT_TRUE(filter.Active());
}

TEST(LinkFilter, ActiveOnlyWhenItCanHideARow) {
  LinkFilter filter;
  EXPECT_FALSE(filter.Active());
  filter.SetText(" - ");
  EXPECT_FALSE(filter.Active());
  filter.SetTypes(kAllLinkTypes);
  EXPECT_FALSE(filter.Active());
  filter.SetTypes(TypeImages);
  EXPECT_TRUE(filter.Active());
}

// The word search against the plain definition, on random short texts of a
// small alphabet, where overlaps and near misses are common.
TEST(LinkFilter, WordSearchAgreesWithPlainSearch) {
  std::mt19937 rng(18);
  const char alphabet[] = "aAbB.\xff";
  auto random = [&](std::size_t maxLen) {
    std::string s(rng() % (maxLen + 1), ' ');
    for (char& c : s)
      c = alphabet[rng() % (sizeof alphabet - 1)];
    return s;
  };
  for (int i = 0; i < 20000; ++i) {
    const std::string word = random(4), url = random(12);
    if (word.empty()) continue;
    LinkFilter filter;
    filter.SetText(word);
    EXPECT_EQ(filter.Matches(url, ""), containsIgnoreCase(url, word)) << word << " in " << url;
  }
}

TEST(LinkType, ExtensionsAndNames) {
  EXPECT_EQ(TypeOfExt(".jpeg"), TypeImages);
  EXPECT_EQ(TypeOfExt(".mp4"), TypeMedia);
  EXPECT_EQ(TypeOfExt(".tgz"), TypeArchives);
  EXPECT_EQ(TypeOfExt(".pdf"), TypeDocuments);
  EXPECT_EQ(TypeOfExt(".html"), TypePages);
  EXPECT_EQ(TypeOfExt(""), TypePages);
  EXPECT_EQ(TypeOfExt(".exe"), TypeOther);

  EXPECT_EQ(ParseLinkTypes("images, Archives"), TypeImages | TypeArchives);
  EXPECT_EQ(ParseLinkTypes("media,documents,pages,other"),
            TypeMedia | TypeDocuments | TypePages | TypeOther);
  std::string bad;
  EXPECT_EQ(ParseLinkTypes("images,videos", &bad), std::nullopt);
  EXPECT_EQ(bad, "videos");
  EXPECT_EQ(ParseLinkTypes(""), std::nullopt);
}

// Only a filter that hides at least what the earlier one hid may match the
// earlier one's rows alone.
TEST(LinkFilter, NarrowsOnlyWhenItHidesAtLeastAsMuch) {
  struct Step {
    const char* earlier;
    unsigned earlierTypes;
    const char* later;
    unsigned laterTypes;
    bool narrows;
  };
  const Step steps[] = {
      {".zi", 0, ".zip", 0, true},
      {".zip", 0, ".zi", 0, false},
      {"zip", 0, "zip host", 0, true},
      {"zip host", 0, "zip", 0, false},
      {"-beta", 0, "-bet", 0, true},
      {"-bet", 0, "-beta", 0, false},
      {"zip", 0, "-zip", 0, false},
      {"/a$/", 0, "/a$/ b", 0, true},
      {"/a$/", 0, "/ab$/", 0, false},
      {"/a$/", 0, "-/a$/", 0, false},
      {"", TypeImages | TypeMedia, "", TypeImages, true},
      {"", TypeImages, "", TypeImages | TypeMedia, false},
      {"", TypeImages, "", 0, false},
      {"", TypeImages, "", kAllLinkTypes, false},
      {"x", 0, "x", TypeOther, true},
  };
  for (const Step& s : steps) {
    LinkFilter earlier, later;
    earlier.SetText(s.earlier);
    earlier.SetTypes(s.earlierTypes);
    later.SetText(s.later);
    later.SetTypes(s.laterTypes);
    EXPECT_EQ(later.Narrows(earlier), s.narrows)
        << "'" << s.earlier << "' then '" << s.later << "'";
  }
}

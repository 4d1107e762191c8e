// The fast scan against the reference scan: the same reports in the same
// order, the same count, the same failure at the same point, on fixtures,
// generated pages and random markup, with the real buffer and with small
// ones that make chunk ends and "Line too long" common.

#include "core/extract/FastScan.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>

#include "core/base/Files.h"
#include "core/base/LineList.h"
#include "core/extract/HTMLImport.h"
#include "core/extract/ModernEntries.h"
#include "core/extract/ScanTranscript.h"
#include "support/DocumentGenerator.h"

namespace sifterly {
// How gtest shows a transcript in a failure.
void PrintTo(const ScanTranscript& t, std::ostream* os) {
  *os << "\n" << t.describe();
}
}  // namespace sifterly

using namespace sifterly;

namespace {

constexpr std::size_t kBuf = THTMLParser::kBufferSize;

// Tag lists beyond the default one: one-word entries, entries that share a
// tag name, a base tag entry, letter case, an entry that fails.
const LineList& defaultLabels() {
  return THTMLImport::DefaultLabels();
}
LineList mixedLabels() {
  return {"a href", "BACKGROUND",       "A NAME HREF TITLE", "BASE HREF", "img src alt",
          "SRC",    "META CONTENT URL", "td background",     "= x",       "HREF"};
}
// The defaults and the entries for today's pages: srcset lists, CSS, META
// content and style elements, several entries for one tag.
LineList modernLabels() {
  LineList l = defaultLabels();
  AddModernEntries(l);
  return l;
}
LineList failingLabels() {
  LineList l = defaultLabels();
  l.insert(l.begin() + 5, "");
  return l;
}

// Compares the fast scan with the reference scan, whole and three bytes per read.
void expectSameScans(const std::string& text, const LineList& labels, std::size_t bufferSize,
                     const std::string& what) {
  const std::string doc = lineListText(text);
  const ScanTranscript reference = transcribeReference(doc, labels, bufferSize);
  const ScanTranscript fast = transcribeFast(doc, labels, bufferSize);
  ASSERT_EQ(fast, reference) << "document: " << what << " (buffer " << bufferSize << ")";
  ASSERT_EQ(transcribeReference(doc, labels, bufferSize, 3), reference) << what;
}

TEST(FastScan, MatchesTheReferenceOnTheFixtures) {
  int files = 0;
  // The sample and the real pages.
  for (const auto& f : std::filesystem::recursive_directory_iterator(SIFTERLY_TEST_DATA)) {
    if (f.path().extension() != ".htm" && f.path().extension() != ".html") continue;
    auto text = readWholeFile(f.path().string());
    ASSERT_TRUE(text);
    ++files;
    for (const LineList& labels : {defaultLabels(), mixedLabels(), failingLabels(), modernLabels()})
      for (std::size_t buf : {kBuf, std::size_t{64}, std::size_t{301}})
        expectSameScans(*text, labels, buf, f.path().filename().string());
  }
  EXPECT_GT(files, 0);
}

TEST(FastScan, MatchesTheReferenceOnGeneratedPages) {
  for (std::uint64_t seed = 1; seed <= 4; ++seed) {
    test::DocumentGenerator gen{seed, true};
    const std::string page = gen.generate(seed == 1 ? 600000 : 150000);
    expectSameScans(page, defaultLabels(), kBuf, "seed " + std::to_string(seed));
    expectSameScans(page, mixedLabels(), kBuf, "mixed, seed " + std::to_string(seed));
    if (seed > 1)  // 28 entries: the reference scans take long enough on the smaller pages
      expectSameScans(page, modernLabels(), kBuf, "modern, seed " + std::to_string(seed));
    const std::string small = page.substr(0, 20000);
    for (std::size_t buf : {16, 40, 100, 1000, 4096})
      expectSameScans(small, seed % 2 ? defaultLabels() : mixedLabels(), buf,
                      "start of seed " + std::to_string(seed));
  }
}

TEST(FastScan, MatchesTheReferenceOnLongLinesAndFailures) {
  test::DocumentGenerator gen{7, false};
  const std::string page = gen.generate(100000);
  const std::string run(kBuf, 'x');
  const std::string cases[] = {
      page + run + "\n" + page,                            // fails after the first page
      run.substr(0, 30000) + "<a href=\"" + run + "\">",   // fails inside a value
      "<a href=" + run.substr(0, 40950) + "\n<a href=y>",  // the longest line that passes
      page + std::string(1, '\0') + run,                   // a zero byte, then a run
      page + std::string(1, '\0') + page,                  // a zero byte ends the scans
      "<a href=\"" + run.substr(0, 40000) + "\n" + run.substr(0, 3000) + "\">\n<a href=z>",
  };
  for (const auto& text : cases)
    for (const LineList& labels : {defaultLabels(), mixedLabels(), failingLabels(), modernLabels()})
      expectSameScans(text, labels, kBuf, text.substr(0, 40));
  // An entry too long for the tokenizer fails when its turn comes.
  const std::string longEntry = "A " + std::string(kBuf, 'x');
  for (const LineList& labels :
       {LineList{"A HREF", longEntry, "IMG SRC"}, LineList{longEntry, "A HREF"}})
    expectSameScans(page, labels, kBuf, "long entry");
}

// Markup made of pieces that meet the scans' corner cases often.
std::string soup(std::mt19937_64& rng) {
  static const char* const pieces[] = {
      "<",
      ">",
      "a",
      "A",
      "href",
      "HREF",
      "=",
      "\"",
      "'",
      " ",
      "\n",
      "\r\n",
      "x.htm",
      "base",
      "BASE",
      "img",
      "src",
      "<a href=\"u v\">",
      "<base href=http://b/>",
      "&amp;",
      "&#10;",
      "object",
      "data",
      "name",
      "=\"\"",
      "`",
      "\t",
      "meta",
      "url",
      "td",
      "content=\"0; URL=n.htm\"",
      "<!-- -->",
      "background",
      "zz",
      "p?q=1&r=2",
      "\x80",
      "<iframe src='f.htm'>",
      "title",
      "alt",
      "SRC",
      "<p>",
      "</a>",
      "<style>",
      "</style>",
      "<STYLE media=x>",
      "</style >",
      "url(",
      ")",
      "/*",
      "*/",
      "@import \"i.css\";",
      "style=\"background:url('b.png')\"",
      " srcset=\"s.jpg 1x, t,u.jpg 2x\"",
      "<img data-srcset=",
      "<source src=v.mp4 srcset=",
      "<meta http-equiv=refresh content=\"0;url=",
      "<meta property=og:image content=",
      "content",
      "property",
  };
  std::string s;
  const std::size_t n = rng() % 300;
  for (std::size_t i = 0; i < n; ++i)
    s += pieces[rng() % std::size(pieces)];
  if (rng() % 4 == 0) s += std::string(rng() % 120, 'w');
  return s;
}

TEST(FastScan, MatchesTheReferenceOnRandomMarkup) {
  std::mt19937_64 rng(20240601);
  for (int i = 0; i < 3000; ++i) {
    const std::string text = soup(rng);
    LineList labels = (i % 3 == 0) ? mixedLabels() : i % 3 == 1 ? modernLabels() : defaultLabels();
    if (i % 7 == 0) labels.insert(labels.begin() + static_cast<long>(rng() % labels.size()), "");
    const std::size_t buf = (i % 5 == 0) ? kBuf : 8 + rng() % 90;
    expectSameScans(text, labels, buf, text);
  }
}

TEST(FastScan, MatchesTheReferenceForEachEntryAlone) {
  test::DocumentGenerator gen{3, true};
  const std::string doc = lineListText(gen.generate(300000));
  for (const auto& entry : mixedLabels()) {
    const LineList one{entry};
    EXPECT_EQ(transcribeFast(doc, one), transcribeReference(doc, one)) << entry;
  }
}

}  // namespace

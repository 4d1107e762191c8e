// The value kinds for today's pages (srcset lists, CSS, META content, the
// text of style elements) and the modern tag list entries. Every case runs
// through the fast scan and the reference scan, whole and three bytes per
// read, and the two scans are compared once more with small buffers, so that
// chunk ends fall inside the values and the style texts.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/base/LineList.h"
#include "core/extract/HTMLImport.h"
#include "core/extract/ModernEntries.h"
#include "core/extract/ScanTranscript.h"

namespace sifterly {
void PrintTo(const ScanTranscript& t, std::ostream* os);  // in FastScanTest.cpp
}  // namespace sifterly

using namespace sifterly;

namespace {

using Log = std::vector<std::string>;

// The reports ("tag URL") of doc, after checking that every scan gives them.
Log imports(const std::string& doc, const LineList& labels, const std::string& base = "") {
  struct Mode {
    THTMLImport::TScanMode mode;
    std::size_t readSize;
  };
  Log first;
  for (const Mode m :
       {Mode{THTMLImport::TScanMode::Fast, 0}, Mode{THTMLImport::TScanMode::Reference, 0},
        Mode{THTMLImport::TScanMode::Reference, 3}}) {
    THTMLImport imp;
    imp.setLabels(labels);
    imp.setHTMLText(doc);
    imp.setBaseURL(base);
    imp.setScanMode(m.mode, m.readSize);
    Log log;
    imp.OnImportURL = [&log](THTMLImport&, const std::string& lab, const std::string& url) {
      log.push_back(lab + " " + url);
    };
    const std::int64_t count = imp.Import();
    EXPECT_EQ(count, static_cast<std::int64_t>(log.size()));
    if (m.mode == THTMLImport::TScanMode::Fast)
      first = log;
    else
      EXPECT_EQ(log, first) << "reference scan, read size " << m.readSize << ": " << doc;
  }
  const std::string text = lineListText(doc);
  for (std::size_t buffer : {24, 61})
    EXPECT_EQ(transcribeFast(text, labels, buffer), transcribeReference(text, labels, buffer, 3))
        << "buffer " << buffer << ": " << doc;
  return first;
}

LineList modernLabels() {
  LineList labels = THTMLImport::DefaultLabels();
  AddModernEntries(labels);
  return labels;
}

struct Case {
  std::string value;
  Log urls;
};

// Runs each value of cases as the attribute of tag, reported with prefix.
void expectValues(const std::string& tag, const std::string& entry, const std::string& prefix,
                  const std::vector<Case>& cases) {
  for (const auto& c : cases) {
    Log expected;
    for (const auto& u : c.urls)
      expected.push_back(prefix + " " + u);
    EXPECT_EQ(imports(tag + c.value + "\">", {entry}), expected) << c.value;
  }
}

TEST(ModernValues, SrcSetListsGiveEachCandidateURL) {
  expectValues("<img srcset=\"", "IMG SRCSET", "IMG SRCSET",
               {
                   // Examples of the HTML standard.
                   {"image-1x.png 1x, image-2x.png 2x, image-3x.png 3x, image-4x.png 4x",
                    {"image-1x.png", "image-2x.png", "image-3x.png", "image-4x.png"}},
                   {"/uploads/100-marie-lloyd.jpg 100w, /uploads/150-marie-lloyd.jpg 150w",
                    {"/uploads/100-marie-lloyd.jpg", "/uploads/150-marie-lloyd.jpg"}},
                   {"a.jpg 1.5x, b.jpg 480w 300h", {"a.jpg", "b.jpg"}},
                   // No descriptor; commas inside a URL; a comma right after one.
                   {"a.jpg", {"a.jpg"}},
                   {"a,b.jpg 1x, c.jpg", {"a,b.jpg", "c.jpg"}},
                   {"a.jpg,b.jpg", {"a.jpg,b.jpg"}},
                   {"a.jpg, b.jpg,c.jpg", {"a.jpg", "b.jpg,c.jpg"}},
                   // Blanks and line breaks around candidates, empty ones.
                   {"\n  a.jpg   1x ,\r\n\tb.jpg\n 2x\n", {"a.jpg", "b.jpg"}},
                   {" , a.jpg 1x,, ,b.jpg 2x,", {"a.jpg", "b.jpg"}},
                   {"", {}},
                   {" ,, ", {}},
                   // A data: URL with its commas.
                   {"data:image/gif;base64,R0lGOD,lh 1x, b.png 2x",
                    {"data:image/gif;base64,R0lGOD,lh", "b.png"}},
                   // Invalid descriptors drop the candidate, as in browsers.
                   {"a.jpg 100vw, b.jpg 2x", {"b.jpg"}},
                   {"a.jpg 1x 2x, b.jpg 0w, c.jpg -1x, d.jpg 200h, e.jpg 0x", {"e.jpg"}},
                   {"a.jpg (1x, 2x), b.jpg", {"b.jpg"}},
                   // Character references are decoded before the list is read.
                   {"a.jpg?x=1&amp;y=2 1x,&#32;b.jpg 2x", {"a.jpg?x=1&y=2", "b.jpg"}},
               });
}

TEST(ModernValues, StyleAttributesGiveEveryCssUrl) {
  expectValues(
      "<div style=\"", "STYLE", "STYLE",
      {
          {"background:url(a.png)", {"a.png"}},
          {"background:URL('a b.png')", {"a b.png"}},
          {"background:url(&quot;q.png&quot;)", {"q.png"}},
          {"background: url(  a.png\t)", {"a.png"}},
          {"background: url( 'a.png' )", {"a.png"}},
          {"background:url(a.png), url(b.png); border-image:url(c.png) 30",
           {"a.png", "b.png", "c.png"}},
          // Escapes decoded.
          {"background:url(a\\)b.png) url(\\61 .png) url('\\'q\\'.png')",
           {"a)b.png", "a.png", "'q'.png"}},
          // Comments and strings are no URLs, nor other functions.
          {"/* url(c.png) */ background:url(a.png)", {"a.png"}},
          {"content:'url(s.png)'; x:myurl(m.png); y:url (n.png)", {}},
          // Bad URLs and empty ones give nothing.
          {"background:url(a b.png) url(ok.png) url() url('')", {"ok.png"}},
          {"background:url(a(b).png) url(x'.png) url(ok.png)", {"ok.png"}},
          {"background:url(data:image/png;base64,iVB/+=)", {"data:image/png;base64,iVB/+="}},
      });
}

TEST(ModernValues, ARefreshGivesTheURLAfterItsTime) {
  const std::vector<std::pair<std::string, Log>> cases = {
      {"0;url=x.htm", {"x.htm"}},
      {"5; URL='x.htm'", {"x.htm"}},
      {"5; Url=&quot;q.htm&quot; x", {"q.htm"}},
      {"0; url = my page.htm ", {"my page.htm"}},
      {"0, 'y.htm' z", {"y.htm"}},
      {"3;u.htm", {"u.htm"}},
      {"1.5 url=x.htm", {"x.htm"}},
      {"5", {}},
      {"5;", {}},
      {"0;url=", {}},
      {"soon; url=x.htm", {}},
      {"5x;url=x.htm", {}},
  };
  for (const auto& [content, urls] : cases) {
    Log expected, lower;
    for (const auto& u : urls) {
      expected.push_back("META CONTENT " + u);
      lower.push_back("meta content " + u);
    }
    EXPECT_EQ(
        imports("<meta http-equiv=\"Refresh\" content=\"" + content + "\">", {"META CONTENT"}),
        expected)
        << content;
    // The attributes in any order and letter case.
    EXPECT_EQ(imports("<META CONTENT=\"" + content + "\" HTTP-EQUIV=refresh>", {"meta content"}),
              lower)
        << content;
  }
}

TEST(ModernValues, MetaContentIsAURLOnlyForPagePicturesAndRefreshes) {
  const std::string doc =
      "<meta property=\"og:image\" content=\"/img/a.jpg\">\n"
      "<meta content=\"http://o/v.mp4\" property=\"OG:VIDEO\">\n"
      "<meta property=og:audio content=s.mp3>\n"
      "<meta name=\"twitter:image\" content=\" t.png \">\n"
      "<meta name=\"description\" content=\"about.htm\">\n"
      "<meta property=\"og:title\" content=\"t.htm\">\n"
      "<meta content=\"plain.htm\">\n"
      "<meta http-equiv=\"content-type\" content=\"text/html; charset=utf-8\">\n"
      "<meta http-equiv=\"refresh\" content=\"0; url=/next.htm\">\n";
  EXPECT_EQ(imports(doc, {"META CONTENT"}, "http://h/d/"),
            (Log{"META CONTENT http://h/img/a.jpg", "META CONTENT http://o/v.mp4",
                 "META CONTENT http://h/d/s.mp3", "META CONTENT http://h/d/t.png",
                 "META CONTENT http://h/next.htm"}));
  // Other words of the entry keep their place among the contents; the
  // default META URL entry still reads the refresh's words as before.
  EXPECT_EQ(imports("<meta name=x content=a.jpg scheme=s.htm property=og:image content=b.jpg>",
                    {"META SCHEME CONTENT", "META URL"}),
            (Log{"META CONTENT a.jpg", "META SCHEME s.htm", "META CONTENT b.jpg"}));
  EXPECT_EQ(
      imports("<META HTTP-EQUIV=\"Refresh\" CONTENT=\"0; URL=next.htm\">", {"META URL", "CONTENT"}),
      (Log{"META URL next.htm", "CONTENT 0; URL=next.htm"}));
}

TEST(ModernValues, StyleElementsGiveTheirUrlsAndImports) {
  const LineList style{"<STYLE>"};
  EXPECT_EQ(imports("<style>\n@import \"base.css\";\n@import url(print.css) print;\n"
                    "@IMPORT 'x.css';\nbody { background: url(bg.png) }\n"
                    "/* url(old.png) @import \"old.css\"; */\n"
                    "p::before { content: \"url(no.png)\" }\n</style>\n",
                    style, "http://h/d/"),
            (Log{"<STYLE> http://h/d/base.css", "<STYLE> http://h/d/print.css",
                 "<STYLE> http://h/d/x.css", "<STYLE> http://h/d/bg.png"}));
  // Tags inside the text are text; only its end tag ends it. Character
  // references stay as written there, as HTML leaves them.
  EXPECT_EQ(imports("<STYLE type=text/css>a{b:url(1.png)}/*<a href=x></styles>*/"
                    "i{b:url(a&amp;b.png)}</STYLE ><style>c{d:url(2.png)}",
                    {"<style>", "A HREF"}),
            (Log{"<style> 1.png", "<style> a&amp;b.png", "<style> 2.png", "A HREF x"}));
  // Only a tag whose first token is STYLE starts the text; an attribute
  // named style does not, and the one-word entry reads only attributes.
  EXPECT_EQ(imports("<div style=\"x\">u{v:url(no.png)}</div><x><style>u{v:url(y.png)}</style>",
                    {"< style >", "STYLE"}),
            (Log{"<style> y.png"}));
  // A base tag before the style element rules it.
  EXPECT_EQ(imports("<base href=http://b/><style>x{y:url(z.png)}</style>", style, "http://h/"),
            Log{"<STYLE> http://b/z.png"});
}

TEST(ModernValues, ALongStyleTextIsReadAcrossChunks) {
  std::string css;
  Log expected;
  for (int i = 0; i < 4000; ++i) {
    css += ".c" + std::to_string(i) + "{background:url(i" + std::to_string(i) + ".png)}";
    css += i % 7 ? " " : "\n";
    expected.push_back("<STYLE> i" + std::to_string(i) + ".png");
  }
  EXPECT_EQ(imports("<style>" + css + "</style><style>", {"<STYLE>"}), expected);
  // Without a line feed or ">" in a whole buffer the tokenizer fails there,
  // inside the text too.
  const std::string tooLong = lineListText("<style>\n" + std::string(50000, 'x') + "</style>");
  const ScanTranscript fails = transcribeReference(tooLong, {"<STYLE>"});
  EXPECT_EQ(fails.failure, "Line too long on line 2");
  EXPECT_EQ(transcribeFast(tooLong, {"<STYLE>"}), fails);
}

TEST(ModernPages, ALazyLoadingGallery) {
  const std::string page =
      "<div class=gallery>\n"
      "<img src=\"blank.gif\" data-src=\"photos/1.jpg\" class=lazy>\n"
      "<img src=\"blank.gif\" data-srcset=\"photos/2-400.jpg 400w, photos/2-800.jpg 800w\">\n"
      "<img data-lazy-src=\"photos/3.jpg\" data-original=\"photos/3-big.jpg\">\n"
      "<noscript><img src=\"photos/1.jpg\"></noscript>\n"
      "</div>\n";
  EXPECT_EQ(imports(page, modernLabels(), "http://h/g/"),
            (Log{"IMG SRC http://h/g/blank.gif", "IMG SRC http://h/g/blank.gif",
                 "IMG SRC http://h/g/photos/1.jpg", "IMG DATA-SRC http://h/g/photos/1.jpg",
                 "IMG DATA-SRCSET http://h/g/photos/2-400.jpg",
                 "IMG DATA-SRCSET http://h/g/photos/2-800.jpg",
                 "IMG DATA-LAZY-SRC http://h/g/photos/3.jpg",
                 "IMG DATA-ORIGINAL http://h/g/photos/3-big.jpg"}));
}

TEST(ModernPages, AVideoWithSourcesAndTracks) {
  const std::string page =
      "<video controls poster=\"poster.jpg\" width=640>\n"
      "  <source src=\"movie.webm\" type=\"video/webm\">\n"
      "  <source src=\"movie.mp4\" type=\"video/mp4\">\n"
      "  <track kind=subtitles src=\"subs/en.vtt\" srclang=en>\n"
      "  <track kind=captions src=\"subs/de.vtt\" srclang=de>\n"
      "</video>\n"
      "<audio src=\"/sound/theme.ogg\"></audio>\n";
  EXPECT_EQ(imports(page, modernLabels(), "http://h/v/"),
            (Log{"SOURCE SRC http://h/v/movie.webm", "SOURCE SRC http://h/v/movie.mp4",
                 "VIDEO POSTER http://h/v/poster.jpg", "AUDIO SRC http://h/sound/theme.ogg",
                 "TRACK SRC http://h/v/subs/en.vtt", "TRACK SRC http://h/v/subs/de.vtt"}));
}

TEST(ModernPages, APictureElementWithPreloadsBackgroundsAndSvg) {
  const std::string page =
      "<head><link rel=preload as=image imagesrcset=\"hero-1x.webp 1x, hero-2x.webp 2x\">\n"
      "<meta http-equiv=refresh content=\"30; url=index.htm\">\n"
      "<style>.hero{background-image:url('hero-bg.jpg')}</style></head>\n"
      "<picture>\n"
      "  <source media=\"(min-width: 800px)\" srcset=\"wide.avif 1x, wide@2x.avif 2x\">\n"
      "  <img src=\"narrow.jpg\" srcset=\"narrow@2x.jpg 2x\" alt=\"\">\n"
      "</picture>\n"
      "<p style=\"background:url(dots.svg)\">\n"
      "<svg><image href=\"shape.png\"/><use xlink:href=\"icons.svg#home\"/></svg>\n";
  EXPECT_EQ(imports(page, modernLabels(), "http://h/"),
            (Log{"IMG SRC http://h/narrow.jpg", "META URL http://h/index.htm",
                 "IMG SRCSET http://h/narrow@2x.jpg", "SOURCE SRCSET http://h/wide.avif",
                 "SOURCE SRCSET http://h/wide@2x.avif", "LINK IMAGESRCSET http://h/hero-1x.webp",
                 "LINK IMAGESRCSET http://h/hero-2x.webp", "STYLE http://h/dots.svg",
                 "<STYLE> http://h/hero-bg.jpg", "META CONTENT http://h/index.htm",
                 "IMAGE HREF http://h/shape.png", "USE XLINK:HREF http://h/icons.svg#home"}));
}

TEST(ModernEntries, AreAddedOnceAfterTheEntriesHeld) {
  LineList labels = {"A HREF", "img  srcset data-src data-srcset data-lazy-src data-original",
                     "style"};
  AddModernEntries(labels);
  ASSERT_EQ(labels.size(), 3 + ModernEntries().size() - 2);
  EXPECT_EQ(labels[3], "SOURCE SRC SRCSET");
  EXPECT_EQ(labels.back(), "USE HREF XLINK:HREF");
  const LineList once = labels;
  AddModernEntries(labels);
  EXPECT_EQ(labels, once);
}

}  // namespace

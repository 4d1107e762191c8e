/*
 * Tests THTMLImport, which scans a document for the tag and attribute pairs in its entry list and
 * reports each non-empty value, resolved against a base URL, through OnImportURL between
 * OnStartImport and OnEndImport. The fixture is parameterized, so each scanning test runs under
 * the fast scan, the reference scan fed whole and the reference scan fed three bytes per read, and
 * all three must log the same thing. urls strips the start and end events and checks Import's
 * count against the reports, while failing expects an exception and returns the log up to it. The
 * unparameterized tests cover the entry list, document text, file loading and base URL as plain
 * data.
 */
#include "core/extract/HTMLImport.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "core/extract/HTMLParser.h"
#include "support/TempDir.h"

using namespace sifterly;

namespace {

using Log = std::vector<std::string>;

// readSize is 0 for the fast scan and the whole-document reference scan, and 3 for feeding three
// bytes per read; name becomes the instantiation's suffix.
struct Mode {
  THTMLImport::TScanMode mode;
  std::size_t readSize;
  const char* name;
};

// Every case runs three ways: the fast scan, the reference scan with the
// whole document at once, and the reference scan fed three bytes per read.
class HTMLImportTest : public ::testing::TestWithParam<Mode> {
 protected:
  HTMLImportTest() {
    // The handlers capture this, so every event from the importer is appended to this fixture's
    // log.
    imp.setScanMode(GetParam().mode, GetParam().readSize);
    imp.OnStartImport = [this](THTMLImport& sender) {
      EXPECT_EQ(&sender, &imp);
      log.push_back("start");
    };
    imp.OnEndImport = [this](THTMLImport&) { log.push_back("end"); };
    imp.OnImportURL = [this](THTMLImport& sender, const std::string& lab, const std::string& url) {
      EXPECT_EQ(&sender, &imp);
      log.push_back(lab + " " + url);
    };
  }

  // Imports doc with the given base; the log holds the reports only, and the
  // start and end events are checked to bracket them.
  Log urls(const std::string& doc, const std::string& base = "") {
    log.clear();
    imp.setHTMLText(doc);
    imp.setBaseURL(base);
    count = imp.Import();
    // Start and end must both be logged, so at least two entries are needed before the reports
    // between them are taken.
    EXPECT_GE(log.size(), 2u);
    EXPECT_EQ(log.front(), "start");
    EXPECT_EQ(log.back(), "end");
    Log reports(log.begin() + 1, log.end() - 1);
    // Import's count must equal the number of reports, so an empty value is neither reported nor
    // counted.
    EXPECT_EQ(count, static_cast<std::int64_t>(reports.size()));
    return reports;
  }

  // Imports doc and expects a failure with message; returns the whole log.
  Log failing(const std::string& doc, const std::string& message) {
    log.clear();
    imp.setHTMLText(doc);
    try {
      imp.Import();
      // Reached only when Import returned without throwing.
      ADD_FAILURE() << "no failure";
    } catch (const std::exception& e) {
      EXPECT_EQ(std::string(e.what()), message);
    }
    // The log is returned so the caller can check which reports came before the failure.
    return log;
  }

  THTMLImport imp;
  Log log;
  // Stays -1 until urls has run Import.
  std::int64_t count = -1;
};

TEST_P(HTMLImportTest, ReportsAValueResolvedAgainstTheBaseWithTheEntryText) {
  // With the defaults, the entry is reported as "A HREF"; a custom entry is reported as written,
  // and with no base the value is left as it is.
  EXPECT_EQ(urls("<a href=\"x.htm\">", "http://h/d/"), Log{"A HREF http://h/d/x.htm"});
  imp.setLabels({"a href"});
  EXPECT_EQ(urls("<A HREF=\"x.htm\">"), Log{"a href x.htm"});
}

TEST_P(HTMLImportTest, ReadsQuotedValues) {
  struct Case {
    std::string doc;
    Log reports;
  } cases[] = {
      // Leading blanks dropped, trailing blanks kept.
      {"<A HREF = \" my page.htm \">", {"A HREF my page.htm "}},
      // A ">" inside quotes cuts the value.
      {"<A HREF=\"a>b.htm\">", {"A HREF a"}},
      // Single quotes work like double quotes.
      {"<A HREF='x y.htm'>", {"A HREF x y.htm"}},
      {"<a href='it\"s.htm' title=\"it's\">", {"A HREF it\"s.htm"}},
      // Quotes that are never closed end at ">".
      {"<a href=\"open.htm>text", {"A HREF open.htm"}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(urls(c.doc), c.reports) << c.doc;
}

// An unquoted value ends at a space, LF or tab, at any of the three quote marks, or at "<" or ">";
// "&", "?", "%" and "#" stay in it. In the META case only the part after URL= is reported.
TEST_P(HTMLImportTest, UnquotedValuesRunToABlankOrAQuoteOrAngleBracket) {
  struct Case {
    std::string doc;
    Log reports;
  } cases[] = {
      {"<A HREF=page.htm?a=1&b=2>", {"A HREF page.htm?a=1&b=2"}},
      {"<a href=x.htm title=y>", {"A HREF x.htm"}},
      {"<a href=a.htm\nhref=b.htm\thref=c.htm>", {"A HREF a.htm", "A HREF b.htm", "A HREF c.htm"}},
      {"<a href=%7Euser/#top>", {"A HREF %7Euser/#top"}},
      {"<a href=x\"y>", {"A HREF x"}},
      {"<a href=x'y>", {"A HREF x"}},
      {"<a href=x`y>", {"A HREF x"}},
      {"<a href=x<b>", {"A HREF x"}},
      {"<META HTTP-EQUIV=\"Refresh\" CONTENT=\"0; URL=next.htm\">", {"META URL next.htm"}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(urls(c.doc), c.reports) << c.doc;
}

TEST_P(HTMLImportTest, DecodesCharacterReferencesInValues) {
  // Known references are decoded, so &#x33; gives "3", while the unknown &nbsp; is left as
  // written.
  EXPECT_EQ(urls("<a href=\"p.htm?a=1&amp;b=2&#38;c=&#x33;\"><a href=q.htm?x=&lt;&nbsp;>"),
            (Log{"A HREF p.htm?a=1&b=2&c=3", "A HREF q.htm?x=<&nbsp;"}));
}

TEST_P(HTMLImportTest, EmptyValuesReportNothingAndAreNotCounted) {
  // Empty values, blanks only, an encoded line break, or a value cut off by the end of the
  // document all report nothing.
  for (const char* doc :
       {"<a href=\"\">", "<a href=''>", "<a href=\"\" class=\"x\">", "<a href = \"  \">",
        "<a href=>", "<a href=\"&#10;\">", "<a href=", "<a href=\"", "<a href='"})
    EXPECT_EQ(urls(doc), Log{}) << doc;
}

TEST_P(HTMLImportTest, AValueNeverSwallowsTheGreaterThanThatEndsItsTag) {
  // The tag ends at the ">", so what follows is text, not attributes.
  EXPECT_EQ(urls("<a href=> href=z.htm <b>"), Log{});
  // Even inside an open quote the ">" ends the tag, so "href=z.htm" after it is plain text.
  EXPECT_EQ(urls("<a href=\" > href=z.htm <b>"), Log{});
  EXPECT_EQ(urls("<a href=><a href=y.htm>"), Log{"A HREF y.htm"});
  // The line break before the closing quote is dropped from the value, and the next tag is still
  // read.
  EXPECT_EQ(urls("<a href=\"x.htm\n\"><img src=i.gif>"), (Log{"A HREF x.htm", "IMG SRC i.gif"}));
}

TEST_P(HTMLImportTest, DropsLineBreaksAndTabsInsideValues) {
  EXPECT_EQ(urls("<a href=\"long/\r\n  path.htm\">\n<img src=\"a\tb.gif\">"),
            (Log{"A HREF long/  path.htm", "IMG SRC ab.gif"}));
}

TEST_P(HTMLImportTest, ResolvesSchemesOfAnyLengthAndSchemeRelativeValues) {
  // https is kept as given, "//o/q.htm" takes http from the base, and "/r.htm" keeps host h but
  // drops the base's d/ path.
  EXPECT_EQ(
      urls("<a href=\"https://o/p.htm\"><a href=\"//o/q.htm\"><a href=/r.htm>", "http://h/d/"),
      (Log{"A HREF https://o/p.htm", "A HREF http://o/q.htm", "A HREF http://h/r.htm"}));
}

TEST_P(HTMLImportTest, ScansCommentsAndScriptsLikeAnyOtherText) {
  // Neither comments nor script bodies are skipped, so tags written inside them are reported.
  EXPECT_EQ(urls("<!-- <A HREF=\"old.htm\"> -->"), Log{"A HREF old.htm"});
  EXPECT_EQ(urls("<script>document.write('<img src=\"w.gif\">')</script>"), Log{"IMG SRC w.gif"});
}

TEST_P(HTMLImportTest, ABaseTagRulesTheRestOfEachEntrysScan) {
  const std::string doc =
      "<a href=a.htm><img src=1.gif>\n<BASE HREF=\"http://x/y/\">\n<a href=b.htm><img src=2.gif>";
  EXPECT_EQ(urls(doc, "http://h/"), (Log{"A HREF http://h/a.htm", "A HREF http://x/y/b.htm",
                                         "IMG SRC http://h/1.gif", "IMG SRC http://x/y/2.gif"}));
  // A later base replaces it; an empty one gives BaseURL back.
  EXPECT_EQ(urls("<base href=http://b1/><a href=a><base href=http://b2/><a href=b><base href=\"\">"
                 "<a href=c>",
                 "http://h/"),
            (Log{"A HREF http://b1/a", "A HREF http://b2/b", "A HREF http://h/c"}));
}

// With TARGET between BASE and HREF, the tag is not taken as a base, and a.htm keeps the given
// base.
TEST_P(HTMLImportTest, ABaseTagCountsOnlyWithHrefRightAfterBase) {
  EXPECT_EQ(urls("<BASE TARGET=\"_top\" HREF=\"http://x/\"><a href=a.htm>", "http://h/"),
            Log{"A HREF http://h/a.htm"});
}

TEST_P(HTMLImportTest, ReportsEveryListedAttributeOfATagInDocumentOrder) {
  EXPECT_EQ(urls("<OBJECT CLASSID=\"c\" CODEBASE=\"d\" DATA=\"e\">"),
            (Log{"OBJECT CLASSID c", "OBJECT CODEBASE d", "OBJECT DATA e"}));
  // Within one entry, attributes come in document order, and a repeated attribute is reported each
  // time.
  EXPECT_EQ(urls("<object data=2 classid=1 data=3>"),
            (Log{"OBJECT DATA 2", "OBJECT CLASSID 1", "OBJECT DATA 3"}));
}

TEST_P(HTMLImportTest, ReportsEntryByEntryInListOrder) {
  // Reports are grouped by entry in list order, A, FRAME, IMG and then TD, whatever order the tags
  // have in the document.
  EXPECT_EQ(urls("<IMG SRC=\"a.gif\"> <A HREF=\"b.htm\"> <td background=t.gif> <frame src=f.htm>"),
            (Log{"A HREF b.htm", "FRAME SRC f.htm", "IMG SRC a.gif", "TD BACKGROUND t.gif"}));
}

TEST_P(HTMLImportTest, AOneWordEntryTakesThatAttributeFromAnyTag) {
  imp.setLabels({"BACKGROUND"});
  // "background=no.jpg" between tags is text, so only the two attributes inside tags are reported.
  EXPECT_EQ(urls("<body background=b.jpg><td BACKGROUND=\"t.jpg\"><p>background=no.jpg</p>"),
            (Log{"BACKGROUND b.jpg", "BACKGROUND t.jpg"}));
}

TEST_P(HTMLImportTest, ADocumentWithoutTagsReportsNothing) {
  EXPECT_EQ(urls("just text, href=x.htm\n"), Log{});
  EXPECT_EQ(count, 0);
  // Tag-like text outside angle brackets gives a count of 0 and logs only start and end.
  EXPECT_EQ(log, (Log{"start", "end"}));
  EXPECT_EQ(urls(""), Log{});
}

TEST_P(HTMLImportTest, AnEmptyTagListFiresStartAndEndOnly) {
  imp.setLabels({});
  EXPECT_EQ(urls("<a href=x>"), Log{});
  EXPECT_EQ(log, (Log{"start", "end"}));
}

TEST_P(HTMLImportTest, AnEmptyEntryFailsTheRunAtTheFirstTag) {
  imp.setLabels({"A HREF", "", "IMG SRC"});
  // A HREF's scan finishes first, and the empty entry's scan fails at its first tag, so IMG SRC
  // never runs and no end event is logged.
  EXPECT_EQ(failing("text <a href=x.htm><img src=y.gif>", "List index out of bounds (0)"),
            (Log{"start", "A HREF x.htm"}));
  // A blank entry has no words either; a tag that ends at once has no token
  // to test, and a document without tags none at all.
  imp.setLabels({"  ", "A HREF"});
  // The blank entry comes first, so the failure comes at "<a" before A HREF's scan can report
  // anything.
  EXPECT_EQ(failing("<><a href=x.htm>", "List index out of bounds (0)"), Log{"start"});
  // "<>" is the only tag and has no token, so the blank entry's missing words are never needed and
  // the run succeeds.
  EXPECT_EQ(urls("<>text"), Log{});
}

TEST_P(HTMLImportTest, AFailingHandlerEndsTheRun) {
  imp.OnImportURL = [this](THTMLImport&, const std::string& lab, const std::string& url) {
    // The handler's own exception leaves Import unchanged in type and message.
    if (url == "stop.htm") throw std::runtime_error("handler failed");
    log.push_back(lab + " " + url);
  };
  imp.setHTMLText("<a href=a.htm><img src=i.gif><a href=stop.htm><a href=b.htm>");
  try {
    imp.Import();
    FAIL() << "no failure";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "handler failed");
  }
  // The run stops inside A HREF's scan, so b.htm, IMG SRC and the end event never appear.
  EXPECT_EQ(log, (Log{"start", "A HREF a.htm"}));
}

TEST_P(HTMLImportTest, ALineTooLongEndsTheRunInTheFirstScan) {
  const std::string doc = "<a href=a.htm>\n<img src=i.gif>\n<a href=b.htm>\n" +
                          std::string(50000, 'x') + "\n<a href=c.htm>\n";
  EXPECT_EQ(failing(doc, "Line too long on line 4"),
            (Log{"start", "A HREF a.htm", "A HREF b.htm"}));
}

TEST_P(HTMLImportTest, AMinifiedPageOnOneLongLineImportsCompletely) {
  std::string doc;
  for (int i = 0; i < 20000; ++i)
    doc += "<a href=\"p" + std::to_string(i) + ".htm\"><img src=i.gif>";
  // The single line runs to several hundred thousand bytes, yet all 40000 values are reported: the
  // 20000 A HREF values in order, then the 20000 IMG SRC values.
  Log reports = urls(doc + "\n");
  ASSERT_EQ(reports.size(), 40000u);
  EXPECT_EQ(reports[0], "A HREF p0.htm");
  EXPECT_EQ(reports[19999], "A HREF p19999.htm");
  EXPECT_EQ(reports[20000], "IMG SRC i.gif");
}

TEST_P(HTMLImportTest, CountsValuesEvenWithoutAHandler) {
  // With no handler the values are still counted, and the empty third value is left out of the
  // count.
  imp.OnImportURL = nullptr;
  imp.setHTMLText("<a href=a><img src=b><a href=\"\">");
  log.clear();
  EXPECT_EQ(imp.Import(), 2);
  EXPECT_EQ(log, (Log{"start", "end"}));
}

TEST_P(HTMLImportTest, ImportLabelScansOneEntryBetweenStartAndEnd) {
  imp.setHTMLText("<a href=a><img src=b><a href=c>");
  log.clear();
  // ImportLabel brackets one entry's scan with start and end, while ScanLabel fires neither and
  // reports the entry text exactly as given, lowercase included.
  EXPECT_EQ(imp.ImportLabel("A HREF"), 2);
  EXPECT_EQ(log, (Log{"start", "A HREF a", "A HREF c", "end"}));
  log.clear();
  EXPECT_EQ(imp.ScanLabel("img src"), 1);
  EXPECT_EQ(log, (Log{"img src b"}));
  EXPECT_THROW(imp.ScanLabel(""), Exception);
}

// The last argument names each instantiation after Mode::name, so failures read as
// Scans/HTMLImportTest.Case/Fast and the like.
INSTANTIATE_TEST_SUITE_P(Scans, HTMLImportTest,
                         ::testing::Values(Mode{THTMLImport::TScanMode::Fast, 0, "Fast"},
                                           Mode{THTMLImport::TScanMode::Reference, 0, "Reference"},
                                           Mode{THTMLImport::TScanMode::Reference, 3,
                                                "ReferenceThreeBytesPerRead"}),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

// The component's data, apart from scanning.

TEST(THTMLImport, StartsWithTheSeventeenDefaultEntries) {
  THTMLImport imp;
  ASSERT_EQ(imp.Labels().size(), 17u);
  EXPECT_EQ(imp.Labels().front(), "A HREF");
  // Index 13 is the entry that lists six attributes for one tag.
  EXPECT_EQ(imp.Labels()[13], "OBJECT CLASSID CODEBASE DATA NAME USEMAP");
  EXPECT_EQ(imp.Labels().back(), "TH BACKGROUND");
  EXPECT_EQ(imp.BaseURL(), "");
  EXPECT_EQ(imp.HTMLText(), "");
}

TEST(THTMLImport, KeepsLabelsInTheirTextForm) {
  THTMLImport imp;
  imp.setLabelsText("A HREF");
  EXPECT_EQ(imp.Labels(), LineList{"A HREF"});
  EXPECT_EQ(imp.LabelsText(), "A HREF\r\n");
  // LF and CR LF both split lines, and the empty line stays as an empty entry.
  imp.setLabelsText("IMG SRC\nLINK HREF\r\n\r\nX");
  EXPECT_EQ(imp.Labels(), (LineList{"IMG SRC", "LINK HREF", "", "X"}));
  // Labels() gives the list itself, and the text form is rebuilt from the list, so a change to the
  // list shows up in LabelsText.
  imp.Labels().push_back("Y");
  EXPECT_EQ(imp.LabelsText(), "IMG SRC\r\nLINK HREF\r\n\r\nX\r\nY\r\n");
}

TEST(THTMLImport, HoldsTheDocumentAsLinesEndedByCrLf) {
  THTMLImport imp;
  // Lone CR and LF become CR LF, the last line gets its own CR LF, and everything after the zero
  // byte is dropped.
  imp.setHTMLText(std::string("a\nb\r\nc\rd\0ignored", 16));
  EXPECT_EQ(imp.HTMLText(), "a\r\nb\r\nc\r\nd\r\n");
  EXPECT_EQ(imp.HTML(), (LineList{"a", "b", "c", "d"}));
  imp.setHTML({"x", "", "y"});
  EXPECT_EQ(imp.HTMLText(), "x\r\n\r\ny\r\n");
  imp.clearHTML();
  EXPECT_EQ(imp.HTML(), LineList{});
}

TEST(THTMLImport, LoadsTheDocumentFromAFile) {
  test::TempDir dir;
  THTMLImport imp;
  ASSERT_TRUE(imp.loadHTMLFromFile(dir.write("page.htm", "<a href=x>\n<img src=y>")));
  EXPECT_EQ(imp.HTMLText(), "<a href=x>\r\n<img src=y>\r\n");
  // A failed load also leaves the document empty.
  EXPECT_FALSE(imp.loadHTMLFromFile(dir.file("missing.htm")));
  EXPECT_EQ(imp.HTMLText(), "");
  // A directory cannot be loaded either.
  EXPECT_FALSE(imp.loadHTMLFromFile(dir.path()));
}

TEST(THTMLImport, StoresTheBaseAsGiven) {
  THTMLImport imp;
  imp.setBaseURL("http://h/d/");
  EXPECT_EQ(imp.BaseURL(), "http://h/d/");
}

}  // namespace

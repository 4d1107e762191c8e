/*
 * Tests LinkList: how AddLink cuts a URL into host, directory, file name and extension cells,
 * which texts it refuses, how rebuilt URLs find duplicates, and how rows are ordered by a stable
 * sort on unsigned bytes. Outside a batch each add goes straight to its sorted place and is
 * announced at once. Between BeginUpdate and EndUpdate, rows are appended and then sorted and
 * announced at the outermost end. ListMirror rebuilds the list from the notifications alone, so a
 * wrong announcement shows up as a mismatch. Two randomized tests check the sort and the URL index
 * against direct definitions.
 */
#include "core/list/LinkList.h"

#include <gtest/gtest.h>

#include <random>

#include "core/list/ListMirror.h"

using namespace sifterly;
using sifterly::test::allURLs;
using sifterly::test::ListMirror;

namespace {

// Reads cell c of every row in display order, so an expectation reads like the column a view
// shows.
std::vector<std::string> column(const LinkList& list, int c) {
  std::vector<std::string> cells;
  for (std::size_t i = 0; i < list.Count(); ++i)
    cells.emplace_back(list.Row(i).Cell(c));
  return cells;
}

// One input URL with its expected cells, icon and rebuilt URL. The rebuilt text is always host +
// dir + file name, so decoding and the collapsing of "b/../" show up in it.
struct RowCase {
  const char* url;
  const char* host;
  const char* dir;
  const char* file;
  const char* ext;
  int icon;
  const char* rebuilt;
};

const RowCase rowCases[] = {
    {"http://h/pub/file.zip?x=1", "http://h", "/pub/", "file.zip?x=1", ".zip", 2,
     "http://h/pub/file.zip?x=1"},
    {"http://h/dir/?a=1", "http://h", "/dir", "/?a=1", "", 2, "http://h/dir/?a=1"},
    {"http://h", "http://h", "/", "", "", 2, "http://h/"},
    {"", "", "/", "", "", 3, "/"},
    {"http://h/../x/f.zip", "http://h", "/../x/", "f.zip", ".zip", 3, "http://h/../x/f.zip"},
    {"http://h/a/b/../c.ZIP", "http://h", "/a/", "c.ZIP", ".zip", 2, "http://h/a/c.ZIP"},
    {"http://h/a%20b.htm", "http://h", "/", "a b.htm", ".htm", 2, "http://h/a b.htm"},
    {"a.htm", "", "/", "a.htm", ".htm", 3, "/a.htm"},
    {"images/a.gif", "", "images/", "a.gif", ".gif", 3, "images/a.gif"},
    {"https://h/a.htm", "https://h", "/", "a.htm", ".htm", 2, "https://h/a.htm"},
    {"http://h/file.tar.GZ", "http://h", "/", "file.tar.GZ", ".gz", 2, "http://h/file.tar.GZ"},
    {"http://h/a.b\\c", "http://h", "/", "a.b\\c", "", 2, "http://h/a.b\\c"},
    {"http://h/a.b:c", "http://h", "/", "a.b:c", "", 2, "http://h/a.b:c"},
    {"http://h/sub", "http://h", "/sub", "", "", 2, "http://h/sub"},
    {"http://h/x.cgi?f=a.b", "http://h", "/", "x.cgi?f=a.b", ".cgi", 2, "http://h/x.cgi?f=a.b"},
    // The "/" before the "?" is the whole directory: it stays there.
    {"http://h/?a=1", "http://h", "/", "?a=1", "", 2, "http://h/?a=1"},
    {"/?a=1", "", "/", "?a=1", "", 3, "/?a=1"},
    // No row holds a line break, decoded or given.
    {"http://h/a%0Ab%0d.zip", "http://h", "/", "a%0Ab%0D.zip", ".zip", 2, "http://h/a%0Ab%0D.zip"},
    {"http://h/a\r\nb.zip", "http://h", "/", "a%0D%0Ab.zip", ".zip", 2, "http://h/a%0D%0Ab.zip"},
};

TEST(LinkList, AddLinkCutsTheURLIntoCells) {
  for (const RowCase& c : rowCases) {
    // Names the failing URL in every assertion message inside the loop.
    SCOPED_TRACE(c.url);
    LinkList list;
    const LinkRecord* row = list.AddLink(c.url, "A HREF");
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->Host(), c.host);
    EXPECT_EQ(row->Dir(), c.dir);
    EXPECT_EQ(row->FileName(), c.file);
    EXPECT_EQ(row->Ext(), c.ext);
    EXPECT_EQ(row->Tag(), "A HREF");
    EXPECT_EQ(row->Icon(), c.icon);
    EXPECT_EQ(list.GetURL(0), c.rebuilt);
    // Holds for every case: the rebuilt URL is exactly the three cells joined.
    EXPECT_EQ(row->URL(),
              std::string(row->Host()) + std::string(row->Dir()) + std::string(row->FileName()));
  }
}

// A refused text makes AddLink return nullptr and add no row, whether the scheme word is in
// another case, after the host or percent-encoded.
TEST(LinkList, RefusesMailAndNewsAnywhereInAnyCase) {
  LinkList list;
  for (const char* url : {"MAILTO:someone", "http://h/cgi?to=news:x", "%6Dailto:x", "NeWs:comp.x"})
    EXPECT_EQ(list.AddLink(url, "A HREF"), nullptr) << url;
  EXPECT_EQ(list.Count(), 0u);
}

// AddLink returns the existing row when the rebuilt URL is already present, and that row keeps its
// first tag. Host case counts, so the two upper-case variants are new rows, giving 3.
TEST(LinkList, DuplicatesAreFoundByTheRebuiltURL) {
  LinkList list;
  const LinkRecord* first = list.AddLink("http://h/x", "A HREF");
  EXPECT_EQ(list.AddLink("http://h/x", "Custom"), first);
  EXPECT_EQ(first->Tag(), "A HREF");
  EXPECT_EQ(list.AddLink("http://h/%78", "Seq"), first);  // decoded before the check
  EXPECT_NE(list.AddLink("HTTP://H/x", "A HREF"), first);
  EXPECT_NE(list.AddLink("http://H/x", "A HREF"), first);
  EXPECT_EQ(list.Count(), 3u);
  // The incoming text differs from the rebuilt "http://h/": every add is new.
  list.AddLink("http://h", "A HREF");
  list.AddLink("http://h", "A HREF");
  list.AddLink("", "Custom");
  list.AddLink("", "Custom");
  EXPECT_EQ(list.Count(), 7u);
  EXPECT_TRUE(list.URLExists("http://h/"));
  EXPECT_FALSE(list.URLExists("http://h"));
  // An index one past the end gives an empty URL, not an error.
  EXPECT_EQ(list.GetURL(list.Count()), "");
}

TEST(LinkList, FindURLGivesTheFirstRowInDisplayOrder) {
  LinkList list;
  list.BeginUpdate();
  const LinkRecord* a = list.AddLink("http://h", "Tag B");
  const LinkRecord* b = list.AddLink("http://h", "Tag A");
  list.EndUpdate();
  EXPECT_EQ(list.FindURL("http://h/"), a);
  list.SortByColumn(ColTag, true);
  EXPECT_EQ(list.FindURL("http://h/"), b);
  list.SortByColumn(ColTag, false);
  EXPECT_EQ(list.FindURL("http://h/"), a);
  list.SetSelected(a, true);
  list.DeleteSelected();
  EXPECT_EQ(list.FindURL("http://h/"), b);
}

// Bytes compare as unsigned, so "B" (0x42) comes before "a", the prefix "a" before "ab", and the
// host starting with byte 0xC3 comes last. Descending puts it first.
TEST(LinkList, SortsByUnsignedBytesWithShorterPrefixFirst) {
  LinkList list;
  for (const char* url : {"http://b/", "http://B/", "http://a/", "http://ab/", "http://\xC3\xA9/"})
    list.AddLink(url, "A HREF");
  EXPECT_EQ(column(list, ColHost), (std::vector<std::string>{"http://B", "http://a", "http://ab",
                                                             "http://b", "http://\xC3\xA9"}));
  list.SortByColumn(ColHost, false);
  EXPECT_EQ(column(list, ColHost).front(), "http://\xC3\xA9");
}

// The batch end leaves rows in host order a, b, c, d (2.htm, 3.zip, 1.zip, 4.htm). Ascending by
// extension keeps 2 before 4 and 3 before 1. Descending keeps those same orders inside each group,
// so it is not a reversal of the ascending result.
TEST(LinkList, EqualCellsKeepTheirOrderInBothDirections) {
  LinkList list;
  list.BeginUpdate();
  for (const char* url : {"http://c/1.zip", "http://a/2.htm", "http://b/3.zip", "http://d/4.htm"})
    list.AddLink(url, "A HREF");
  list.EndUpdate();
  list.SortByColumn(ColExt, true);
  EXPECT_EQ(column(list, ColFileName),
            (std::vector<std::string>{"2.htm", "4.htm", "3.zip", "1.zip"}));
  list.SortByColumn(ColExt, false);
  EXPECT_EQ(column(list, ColFileName),
            (std::vector<std::string>{"3.zip", "1.zip", "2.htm", "4.htm"}));
  list.SortByColumn(ColTag, false);  // all equal: nothing moves
  EXPECT_EQ(column(list, ColFileName),
            (std::vector<std::string>{"3.zip", "1.zip", "2.htm", "4.htm"}));
}

// Cells that share long prefixes, differ only past 16 bytes, hold zero and
// high bytes or end where another goes on: the order is always that of a
// stable sort of the texts as unsigned bytes.
TEST(LinkList, SortingAgreesWithAStableSortOfTheCells) {
  // A fixed seed makes every run draw the same tags.
  std::mt19937 rng(7);
  // The literal is split so that "\x01" does not swallow the following "a" as a hex digit. The
  // length 9 is given so the leading NUL byte is kept.
  const std::string alphabet(
      "\0\x01"
      "aAzZ\x7f\x80\xff",
      9);
  for (int round = 0; round < 20; ++round) {
    // A shared run of up to 29 "p" bytes forces the comparisons past a long common prefix.
    std::string common(rng() % 30, 'p');
    LinkList list;
    list.BeginUpdate();
    for (int i = 0; i < 300; ++i) {
      std::string tag = common;
      for (std::size_t k = 0, len = rng() % 24; k < len; ++k)
        tag += alphabet[rng() % alphabet.size()];
      // Each URL is unique, so a row is identified by its URL alone.
      list.AddLink("http://h/" + std::to_string(i) + ".zip", tag);
    }
    list.EndUpdate();
    for (bool ascending : {true, false}) {
      // The expected order is built from the current display order, so the stable sort's ties
      // follow the list's previous order, as the list's own sort must.
      std::vector<std::pair<std::string, std::string>> expected;  // tag, URL
      for (std::size_t i = 0; i < list.Count(); ++i)
        expected.emplace_back(list.Row(i).Tag(), list.GetURL(i));
      std::stable_sort(expected.begin(), expected.end(), [&](const auto& a, const auto& b) {
        // std::string's operator< compares through char_traits<char>, which orders bytes as
        // unsigned char. Writing descending as b < a keeps ties in place.
        return ascending ? a.first < b.first : b.first < a.first;
      });
      list.SortByColumn(ColTag, ascending);
      for (std::size_t i = 0; i < list.Count(); ++i)
        ASSERT_EQ(list.GetURL(i), expected[i].second) << "round " << round << " row " << i;
    }
  }
}

// The sorted column's caption gets "+" or "-" and every other column shows its plain title.
// Clicking the sorted column flips the direction; clicking another keeps the current direction,
// hence "Ext-" after "Dir-".
TEST(LinkList, ColumnClicksMoveTheCaptionMark) {
  LinkList list;
  for (int c = 0; c < kLinkColumnCount; ++c)
    EXPECT_EQ(list.Caption(c), LinkList::ColumnTitle(c));
  EXPECT_EQ(list.LastSortColumn(), -1);
  list.SortByColumn(ColHost, true);  // as after an import
  EXPECT_EQ(list.Caption(ColHost), "Host+");
  list.ColumnClick(ColDir);
  EXPECT_EQ(list.Caption(ColDir), "Dir+");
  EXPECT_EQ(list.Caption(ColHost), "Host");
  list.ColumnClick(ColDir);
  EXPECT_EQ(list.Caption(ColDir), "Dir-");
  EXPECT_FALSE(list.Ascending());
  list.ColumnClick(ColExt);
  EXPECT_EQ(list.Caption(ColExt), "Ext-");
  EXPECT_EQ(list.Caption(ColDir), "Dir");
  // Marks of any length: the length appended is the length cut.
  list.SetPlus(" \xE2\x96\xB2");
  list.SortByColumn(ColFileName, true);
  EXPECT_EQ(list.Caption(ColFileName), "File name \xE2\x96\xB2");
  EXPECT_EQ(list.MarkLength(), 4);
  list.SortByColumn(ColTag, false);
  EXPECT_EQ(list.Caption(ColFileName), "File name");
  EXPECT_EQ(list.Caption(ColTag), "Tag-");
  EXPECT_EQ(LinkList::ColumnDefaultWidth(ColHost), 180);
  EXPECT_EQ(LinkList::ColumnDefaultWidth(ColTag), 100);
}

// The hook receives each comparison result by reference. Negating it turns the sorted inserts into
// c, b, a, and the descending sort then gives a, b, c.
TEST(LinkList, TheCompareHookMayChangeEachResult) {
  LinkList list;
  list.SetOnCompareStr(
      [](std::string_view, std::string_view, int& compare) { compare = -compare; });
  for (const char* url : {"http://a/", "http://c/", "http://b/"})
    list.AddLink(url, "A HREF");
  EXPECT_EQ(column(list, ColHost), (std::vector<std::string>{"http://c", "http://b", "http://a"}));
  list.SortByColumn(ColHost, false);
  EXPECT_EQ(column(list, ColHost), (std::vector<std::string>{"http://a", "http://b", "http://c"}));
}

// Each add outside a batch is announced as a one-row insert at its sorted place: c at 0, a at 0,
// then b at 1.
TEST(LinkList, OutsideABatchEveryAddKeepsTheOrder) {
  LinkList list;
  ListMirror mirror(list);
  list.AddLink("http://c/", "x");
  list.AddLink("http://a/", "x");
  list.AddLink("http://b/", "x");
  EXPECT_EQ(column(list, ColHost), (std::vector<std::string>{"http://a", "http://b", "http://c"}));
  EXPECT_EQ(mirror.events, (std::vector<std::string>{"insert 0 1", "insert 0 1", "insert 1 1"}));
  mirror.expectInStep();
}

// Nested batches append in add order and announce nothing until the outer EndUpdate. Meanwhile
// AnnouncedCount stays at the one row the views know. At the end the appended rows are announced
// at 1 and 2, and one reorder then moves them into host order.
TEST(LinkList, ABatchAppendsAndSortsOnceAtItsOutermostEnd) {
  LinkList list;
  ListMirror mirror(list);
  list.AddLink("http://m/", "x");
  mirror.events.clear();
  list.BeginUpdate();
  list.BeginUpdate();
  list.AddLink("http://z/", "x");
  list.AddLink("http://a/", "x");
  list.EndUpdate();
  EXPECT_EQ(column(list, ColHost), (std::vector<std::string>{"http://m", "http://z", "http://a"}));
  EXPECT_TRUE(mirror.events.empty());
  EXPECT_EQ(list.AnnouncedCount(), 1u);
  list.EndUpdate();
  EXPECT_EQ(column(list, ColHost), (std::vector<std::string>{"http://a", "http://m", "http://z"}));
  EXPECT_EQ(mirror.events, (std::vector<std::string>{"insert 1 2", "reorder"}));
  mirror.expectInStep();
  list.EndUpdate();  // unbalanced: ignored
  EXPECT_FALSE(list.InBatch());
}

// CurrentIndex is the lowest selected row, 1, even though row 3 was selected first.
TEST(LinkList, DeleteClearSelectAndTheCount) {
  LinkList list;
  ListMirror mirror(list);
  EXPECT_EQ(list.CountText(), "");
  list.SelectAll();
  EXPECT_TRUE(mirror.events.empty());  // nothing on an empty list
  for (const char* url : {"http://a/", "http://b/", "http://c/", "http://d/"})
    list.AddLink(url, "x");
  EXPECT_EQ(list.CountText(), "Count: 4");
  EXPECT_EQ(list.CurrentIndex(), LinkList::npos);
  EXPECT_EQ(list.DeleteSelected(), 0u);
  list.SetSelected(3, true);
  list.SetSelected(1, true);
  EXPECT_EQ(list.CurrentIndex(), 1u);
  EXPECT_EQ(list.SelectedURLs(), (std::vector<std::string>{"http://b/", "http://d/"}));
  list.SetFocused(3);
  mirror.events.clear();
  // Each removal is announced on its own, in the numbering left by the one before: row 1, then the
  // former row 3, now at 2. Deleting the focused row leaves no focus.
  EXPECT_EQ(list.DeleteSelected(), 2u);
  EXPECT_EQ(mirror.events, (std::vector<std::string>{"remove 1 1", "remove 2 1"}));
  EXPECT_EQ(allURLs(list), (std::vector<std::string>{"http://a/", "http://c/"}));
  EXPECT_EQ(list.FocusedIndex(), LinkList::npos);
  EXPECT_FALSE(list.URLExists("http://d/"));
  mirror.expectInStep();
  // SelectAll also focuses row 0.
  list.SelectAll();
  EXPECT_EQ(list.SelectedCount(), 2u);
  EXPECT_EQ(list.FocusedIndex(), 0u);
  list.Clear();
  EXPECT_EQ(list.Count(), 0u);
  EXPECT_EQ(list.CountText(), "");
  EXPECT_FALSE(list.URLExists("http://a/"));
  mirror.expectInStep();
}

// Only the announced row a is reported as removed by Clear. Row b is added and cleared inside the
// batch, so views never see it, and c is announced at the batch end.
TEST(LinkList, RowsAddedInABatchAndClearedInItAreNeverAnnounced) {
  LinkList list;
  ListMirror mirror(list);
  list.AddLink("http://a/", "x");
  mirror.events.clear();
  {
    LinkList::Batch batch(list);
    list.AddLink("http://b/", "x");
    list.Clear();
    list.AddLink("http://c/", "x");
  }
  EXPECT_EQ(mirror.events, (std::vector<std::string>{"remove 0 1", "insert 0 1"}));
  mirror.expectInStep();
}

// The texts include duplicates, refused mailto links and hostless-slash variants. AddLinks must
// keep the same rows in the same order as a batch of single adds, and must not leave a batch open.
TEST(LinkList, AddingManyAtOnceGivesWhatAddingOneByOneGives) {
  std::vector<std::string> texts;
  for (int i = 0; i < 500; ++i)
    texts.push_back(i % 7 == 0    ? "http://h/%41" + std::to_string(i % 3)
                    : i % 11 == 0 ? "mailto:x" + std::to_string(i)
                    : i % 5 == 0  ? "http://h"
                                  : "http://h" + std::to_string(i % 40) + "/f.zip?q");
  LinkList one, many;
  {
    LinkList::Batch batch(one);
    for (const std::string& t : texts)
      one.AddLink(t, "Custom");
  }
  many.AddLinks(std::vector<std::string_view>(texts.begin(), texts.end()), "Custom");
  EXPECT_FALSE(many.InBatch());
  EXPECT_EQ(allURLs(many), allURLs(one));
}

// The index must give exactly what a walk over the rows gives, whatever mix of
// adds, deletes, sorts, batches and clears came before.
TEST(LinkList, TheIndexAgreesWithTheLinearDefinition) {
  const std::vector<std::string> pool = {"http://h",
                                         "http://h/",
                                         "",
                                         "/",
                                         "a.htm",
                                         "/a.htm",
                                         "http://h/x",
                                         "HTTP://H/x",
                                         "http://h/a/../b.zip",
                                         "http://h/b.zip",
                                         "http://h/?q",
                                         "http://h/d/?q",
                                         "http://g/%41",
                                         "http://g/A",
                                         "news:x",
                                         "http://k/q?z"};
  std::mt19937 rng(20240611);
  auto pick = [&](std::size_t n) { return static_cast<std::size_t>(rng() % n); };
  LinkList list;
  ListMirror mirror(list);
  for (int step = 0; step < 3000; ++step) {
    // Five of ten outcomes add a row; BeginUpdate and EndUpdate are only called when they change
    // the batch state.
    switch (pick(10)) {
      case 0:
        if (!list.InBatch()) list.BeginUpdate();
        break;
      case 1:
        if (list.InBatch()) list.EndUpdate();
        break;
      case 2:
        for (std::size_t i = 0; i < list.Count(); ++i)
          list.SetSelected(i, pick(3) == 0);
        list.DeleteSelected();
        break;
      case 3:
        list.SortByColumn(static_cast<int>(pick(kLinkColumnCount)), pick(2) == 0);
        break;
      case 4:
        // Clearing is rare, so lists grow long enough to matter.
        if (pick(20) == 0) list.Clear();
        break;
      default:
        list.AddLink(pool[pick(pool.size())], pick(2) ? "A" : "B");
    }
    std::vector<std::string> urls = allURLs(list);
    for (const std::string& u : pool) {
      auto it = std::find(urls.begin(), urls.end(), u);
      const LinkRecord* expected = it == urls.end() ? nullptr : &list.Row(it - urls.begin());
      ASSERT_EQ(list.FindURL(u), expected) << "step " << step << " url " << u;
    }
    for (std::size_t i = 0; i < list.Count(); ++i)
      ASSERT_EQ(list.IndexOf(&list.Row(i)), i);
    // Inside a batch, appended rows are neither sorted nor announced, so order and mirror are only
    // checked outside it.
    if (!list.InBatch()) {
      for (std::size_t i = 1; i < list.Count(); ++i)
        ASSERT_LE(list.CompareItems(list.Row(i - 1), list.Row(i)), 0) << "step " << step;
      mirror.expectInStep();
    }
  }
}

}  // namespace

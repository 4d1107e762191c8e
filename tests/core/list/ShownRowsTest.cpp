// The rows a filter lets through, as a view sees them: its notifications are
// replayed on a copy and checked against the filter applied to the list.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/list/ShownRows.h"

using namespace sifterly;

namespace {

// A view's copy of the shown rows' URLs, kept from the notifications alone.
class ShownMirror : public ShownRowsListener {
 public:
  // Registers, then reads the shown rows already present, so the copy starts in step before any
  // notification.
  explicit ShownMirror(ShownRows& shown) : shown_(shown) {
    shown_.SetListener(this);
    Reread();
  }
  ~ShownMirror() override { shown_.SetListener(nullptr); }

  std::vector<std::string> urls;
  int resets = 0;

  // Called after the insert, so the new rows can be read from the shown numbering.
  void rowsInserted(std::size_t first, std::size_t count) override {
    ASSERT_LE(first, urls.size());
    for (std::size_t i = first; i < first + count; ++i)
      urls.insert(urls.begin() + static_cast<std::ptrdiff_t>(i), std::string(shown_.Row(i).URL()));
  }
  // Removes from the copy before the rows go, in the numbering the view had.
  void rowsAboutToBeRemoved(std::size_t first, std::size_t count) override {
    ASSERT_LE(first + count, urls.size());
    urls.erase(urls.begin() + static_cast<std::ptrdiff_t>(first),
               urls.begin() + static_cast<std::ptrdiff_t>(first + count));
  }
  // oldToNew[i] is the new position of the row that was at i.
  void rowsReordered(const std::vector<std::size_t>& oldToNew) override {
    ASSERT_EQ(oldToNew.size(), urls.size());
    std::vector<std::string> moved(urls.size());
    for (std::size_t i = 0; i < urls.size(); ++i)
      moved[oldToNew[i]] = urls[i];
    urls = moved;
  }
  // A reset gives no details, so the whole copy is reread; counting resets lets a test see that
  // one happened.
  void rowsReset() override {
    ++resets;
    Reread();
  }

 private:
  void Reread() {
    urls.clear();
    for (std::size_t i = 0; i < shown_.Count(); ++i)
      urls.emplace_back(shown_.Row(i).URL());
  }
  ShownRows& shown_;
};

// What the view should show: the list's rows that pass the filter, in order.
std::vector<std::string> expected(const LinkList& list, const LinkFilter& filter) {
  std::vector<std::string> urls;
  for (std::size_t i = 0; i < list.Count(); ++i)
    if (filter.Matches(list.Row(i))) urls.emplace_back(list.Row(i).URL());
  return urls;
}

std::vector<std::string> selected(const LinkList& list) {
  std::vector<std::string> urls;
  for (std::size_t i = 0; i < list.Count(); ++i)
    if (list.Row(i).Selected()) urls.emplace_back(list.Row(i).URL());
  return urls;
}

// Builds a filter from text and a type mask.
LinkFilter filterOf(const char* text, unsigned types = 0) {
  LinkFilter f;
  f.SetText(text);
  f.SetTypes(types);
  return f;
}

// Adds outside a batch, so each row goes to its sorted place.
void add(LinkList& list, const std::vector<std::string>& urls) {
  for (const std::string& u : urls)
    list.AddLink(u, "Custom");
}

}  // namespace

TEST(ShownRows, HiddenRowsAreNeitherSelectedNorDeleted) {
  LinkList list;
  add(list, {"http://a/1.zip", "http://b/2.png", "http://c/3.zip", "http://d/4.htm"});
  ShownRows shown(list);
  ShownMirror view(shown);
  list.SetSelected(1, true);
  list.SetSelected(2, true);
  list.SetFocused(1);

  // The ".ZIP" filter matches regardless of case. Hiding b clears its selection and the focus that
  // was on it; ShownIndex gives npos for a hidden list row.
  shown.SetFilter(filterOf(".ZIP"));
  EXPECT_EQ(view.urls, (std::vector<std::string>{"http://a/1.zip", "http://c/3.zip"}));
  EXPECT_EQ(shown.CountText(), "2 of 4");
  EXPECT_EQ(selected(list), (std::vector<std::string>{"http://c/3.zip"}));
  EXPECT_EQ(list.FocusedIndex(), LinkList::npos);
  EXPECT_EQ(shown.ListIndex(1), 2u);
  EXPECT_EQ(shown.ShownIndex(2), 1u);
  EXPECT_EQ(shown.ShownIndex(1), ShownRows::npos);

  // Selects and focuses only the shown rows.
  shown.SelectAll();
  EXPECT_EQ(selected(list), (std::vector<std::string>{"http://a/1.zip", "http://c/3.zip"}));
  EXPECT_EQ(shown.FocusedIndex(), 0u);
  // Rows the list selects itself lose their selection when hidden.
  list.SetSelected(3, true);
  list.NotifySelectionChanged();
  EXPECT_EQ(selected(list), (std::vector<std::string>{"http://a/1.zip", "http://c/3.zip"}));

  // Typing on narrows the rows shown, and their selection with them.
  shown.SetFilter(filterOf(".ZIP -1."));
  EXPECT_EQ(view.urls, std::vector<std::string>{"http://c/3.zip"});
  EXPECT_EQ(selected(list), std::vector<std::string>{"http://c/3.zip"});
  EXPECT_EQ(list.FocusedIndex(), LinkList::npos);

  {
    LinkList::Batch batch(list);
    // Only the selected shown row is deleted, taking the list from 4 rows to 3.
    list.DeleteSelected();
  }
  EXPECT_EQ(view.urls, std::vector<std::string>{});
  EXPECT_EQ(shown.CountText(), "0 of 3");
  EXPECT_EQ(list.Count(), 3u);

  // An empty filter stops filtering and shows every row again.
  shown.SetFilter(LinkFilter());
  EXPECT_FALSE(shown.Filtering());
  EXPECT_EQ(view.urls,
            (std::vector<std::string>{"http://a/1.zip", "http://b/2.png", "http://d/4.htm"}));
}

TEST(ShownRows, ListChangesWhileFilteringReachTheViewInItsNumbering) {
  LinkList list;
  add(list, {"http://b/x.zip", "http://d/y.png", "http://f/z.zip"});
  ShownRows shown(list);
  ShownMirror view(shown);
  // With no text, only archive types pass: .zip, .tgz and .7z.
  shown.SetFilter(filterOf("", TypeArchives));
  const LinkFilter& filter = shown.Filter();
  // Compares the view's copy with the filter applied directly to the list.
  auto inStep = [&](const char* step) {
    EXPECT_EQ(view.urls, expected(list, filter)) << step;
    EXPECT_EQ(shown.Count(), view.urls.size()) << step;
  };
  inStep("filtered");

  // Single rows go where the sort puts them, shown or not.
  add(list, {"http://c/new.zip", "http://e/new.png", "http://a/first.tgz"});
  inStep("sorted inserts");
  {
    LinkList::Batch batch(list);
    add(list, {"http://0/late.zip", "http://z/late.gif", "http://9/late.7z"});
  }
  inStep("batch");
  list.ColumnClick(ColFileName);
  inStep("sort by file name");
  list.ColumnClick(ColFileName);
  inStep("reversed");
  const int resetsBefore = view.resets;
  // A delete outside a batch reaches the view as a reset rather than row removals.
  list.DeleteWhere([](const LinkRecord& r) { return r.Host() == "http://c" || r.Ext() == ".png"; });
  inStep("delete outside a batch");
  EXPECT_GT(view.resets, resetsBefore);
  {
    // Clearing and refilling inside one batch must still leave the view matching the filter, with
    // only the .zip row shown.
    LinkList::Batch batch(list);
    list.Clear();
    add(list, {"http://q/again.zip", "http://q/again.txt"});
  }
  inStep("cleared and refilled in one batch");
  EXPECT_EQ(view.urls, std::vector<std::string>{"http://q/again.zip"});
}

TEST(ShownRows, WithoutAFilterTheViewIsTheList) {
  LinkList list;
  ShownRows shown(list);
  ShownMirror view(shown);
  // A filter whose text cannot be used hides nothing: Filtering stays false and no reset is sent.
  shown.SetFilter(filterOf("/(/"));  // faulty: hides nothing
  EXPECT_FALSE(shown.Filtering());
  EXPECT_EQ(view.resets, 0);
  add(list, {"http://b/1", "http://a/2"});
  list.ColumnClick(ColHost);
  EXPECT_EQ(view.urls, (std::vector<std::string>{"http://a/2", "http://b/1"}));
  shown.SelectAll();
  EXPECT_EQ(selected(list).size(), 2u);
  EXPECT_EQ(shown.CountText(), "2 of 2");
}

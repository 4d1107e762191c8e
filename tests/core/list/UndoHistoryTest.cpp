#include "core/list/UndoHistory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <sstream>

#include "core/list/LinkList.h"
#include "core/list/ListMirror.h"

using namespace sifterly;
using sifterly::test::allURLs;
using sifterly::test::ListMirror;

namespace {

// The plain model the list is checked against: the rows as values, and for
// every step the rows before and after it. Undo and redo set the rows of the
// other side; a row that comes back is selected as it was when it left the
// list, a row that stays keeps its selection.
struct Row {
  std::string url, tag;
  bool selected = false;
  std::string host = url.substr(0, url.find('/', 7));  // "http://h"
  // Which row it is: a row added anew after one with its URL left is
  // another row, with a selection of its own.
  int id = 0;
  bool operator==(const Row& o) const {
    return url == o.url && tag == o.tag && selected == o.selected;
  }
  bool operator<(const Row& o) const { return url < o.url; }
  friend void PrintTo(const Row& r, std::ostream* os) {
    *os << r.url << " " << r.tag << (r.selected ? " selected" : "");
  }
};

class Model {
 public:
  explicit Model(std::size_t maxSteps) : maxSteps_(maxSteps) {}

  std::vector<Row> rows;
  int column = ColHost;
  bool ascending = true;

  // A change of the rows; a step only when the URLs it leaves differ.
  template <typename F>
  void Change(F change) {
    std::vector<Row> before = rows;
    change(rows);
    SortRows();
    if (Urls(before) == Urls(rows)) return;
    undo_.push_back({before, rows});
    if (undo_.size() > maxSteps_) undo_.erase(undo_.begin());
    redo_.clear();
  }
  void Undo() {
    if (undo_.empty()) return;
    Become(undo_.back().first, undo_.back().second);
    redo_.push_back(undo_.back());
    undo_.pop_back();
  }
  void Redo() {
    if (redo_.empty()) return;
    Become(redo_.back().second, redo_.back().first);
    undo_.push_back(redo_.back());
    redo_.pop_back();
  }
  void SortRows() {
    std::stable_sort(rows.begin(), rows.end(), [this](const Row& a, const Row& b) {
      const std::string &x = Key(a), &y = Key(b);
      return ascending ? x < y : y < x;
    });
  }
  const std::string& Key(const Row& r) const {
    return column == ColTag ? r.tag : r.host;  // the tests sort by Host or by Tag
  }
  std::size_t UndoSteps() const { return undo_.size(); }
  std::size_t RedoSteps() const { return redo_.size(); }

 private:
  static std::vector<std::string> Urls(std::vector<Row> rows) {
    std::vector<std::string> urls;
    for (const Row& r : rows)
      urls.push_back(r.url + " " + r.tag);
    std::sort(urls.begin(), urls.end());
    return urls;
  }
  // The rows of target; the rows that leave are noted in other as they
  // leave, for the way back.
  void Become(const std::vector<Row>& target, std::vector<Row>& other) {
    std::map<int, bool> now;
    for (const Row& r : rows)
      now[r.id] = r.selected;
    for (Row& r : other)
      if (now.count(r.id)) r.selected = now[r.id];
    std::vector<Row> next = target;
    for (Row& r : next)
      if (now.count(r.id)) r.selected = now[r.id];
    rows = next;
    SortRows();
  }

  std::size_t maxSteps_;
  std::vector<std::pair<std::vector<Row>, std::vector<Row>>> undo_, redo_;
};

std::vector<Row> rowsOf(const LinkList& list) {
  std::vector<Row> rows;
  for (std::size_t i = 0; i < list.Count(); ++i)
    rows.push_back(Row{list.GetURL(i), list.Row(i).Tag(), list.Row(i).Selected()});
  return rows;
}

// The list agrees with the model: the same rows, selection included, and
// the same order of the sort column's cells (rows whose cells are equal may
// stand in either order once the user sorted by another column meanwhile).
void expectSame(const LinkList& list, const Model& model, const std::string& where) {
  SCOPED_TRACE(where);
  std::vector<Row> got = rowsOf(list), want = model.rows;
  ASSERT_EQ(got.size(), want.size());
  for (std::size_t i = 0; i < got.size(); ++i)
    ASSERT_EQ(model.Key(got[i]), model.Key(want[i])) << "row " << i;
  std::sort(got.begin(), got.end());
  std::sort(want.begin(), want.end());
  EXPECT_EQ(got, want);
}

// One operation of a script, on the list and on the model alike:
//   add TAG URL...    rows in one batch (an import, a sequence, a load)
//   open TAG URL...   clear and add in one batch (an Open with "Clear previous")
//   select I...       select the rows at those indices (not a step)
//   delete            the selected rows (the Delete command)
//   send URL...       the first row of each URL (rows removed after a send)
//   clear             every row
//   sort C +|-        sort by column C (not a step)
//   undo, redo
void apply(LinkList& list, Model& model, const std::string& op) {
  std::istringstream in(op);
  std::string verb;
  in >> verb;
  std::vector<std::string> args;
  for (std::string a; in >> a;)
    args.push_back(a);
  static int ids = 0;
  auto addTo = [](std::vector<Row>& rows, const std::string& tag, auto first, auto last) {
    for (auto it = first; it != last; ++it)
      if (std::none_of(rows.begin(), rows.end(), [&](const Row& r) { return r.url == *it; })) {
        rows.push_back(Row{*it, tag, false});
        rows.back().id = ++ids;
      }
  };
  if (verb == "add" || verb == "open") {
    const std::string tag = args.at(0);
    {
      LinkList::Batch batch(list);
      if (verb == "open") list.Clear();
      for (std::size_t i = 1; i < args.size(); ++i)
        list.AddLink(args[i], tag);
    }
    model.Change([&](std::vector<Row>& rows) {
      if (verb == "open") rows.clear();
      addTo(rows, tag, args.begin() + 1, args.end());
    });
  } else if (verb == "select") {
    // By the list's order: where cells are equal the model may order rows
    // differently.
    for (const std::string& a : args) {
      const std::size_t i = std::stoul(a);
      if (i >= list.Count()) continue;
      list.SetSelected(i, true);
      for (Row& r : model.rows)
        if (r.url == list.GetURL(i)) r.selected = true;
    }
  } else if (verb == "delete") {
    list.DeleteSelected();
    model.Change([](std::vector<Row>& rows) {
      std::erase_if(rows, [](const Row& r) { return r.selected; });
    });
  } else if (verb == "send") {
    list.DeleteWhere([&](const LinkRecord& r) {
      return std::find(args.begin(), args.end(), std::string(r.URL())) != args.end();
    });
    model.Change([&](std::vector<Row>& rows) {
      std::erase_if(rows, [&](const Row& r) {
        return std::find(args.begin(), args.end(), r.url) != args.end();
      });
    });
  } else if (verb == "clear") {
    list.Clear();
    model.Change([](std::vector<Row>& rows) { rows.clear(); });
  } else if (verb == "sort") {
    model.column = std::stoi(args.at(0));
    model.ascending = args.at(1) == "+";
    list.SortByColumn(model.column, model.ascending);
    model.SortRows();
  } else if (verb == "undo") {
    EXPECT_EQ(list.Undo(), model.UndoSteps() > 0);
    model.Undo();
  } else if (verb == "redo") {
    EXPECT_EQ(list.Redo(), model.RedoSteps() > 0);
    model.Redo();
  } else {
    FAIL() << "unknown operation " << op;
  }
}

struct Script {
  const char* name;
  std::vector<std::string> ops;
};

const Script scripts[] = {
    {"every command undone and redone",
     {"add A http://b/1 http://a/1 http://c/1", "select 0 2", "delete", "undo", "redo", "undo",
      "open Custom http://x/1 http://y/1", "undo", "redo", "undo", "clear", "undo",
      "send http://b/1 http://c/1", "undo", "undo", "undo", "undo", "redo", "redo"}},
    {"a new change drops what was undone",
     {"add A http://a/1 http://a/2", "add B http://b/1", "undo", "add C http://c/1", "redo", "undo",
      "undo", "undo", "redo", "redo"}},
    {"nothing changed is no step",
     {"add A http://a/1", "delete", "add B http://a/1", "send http://none/", "undo", "undo"}},
    {"rows come back selected as they left",
     {"add A http://a/1 http://b/1 http://c/1 http://d/1", "select 1 3", "delete", "select 0",
      "undo", "delete", "undo", "redo", "undo"}},
    {"a sort between the change and its undo",
     {"add T2 http://a/1 http://b/1", "add T1 http://c/1 http://d/1", "select 1 2", "delete",
      "sort 4 -", "undo", "sort 0 +", "redo", "undo", "sort 4 +", "undo", "redo"}},
    {"an Open that fails still clears, and comes back",
     {"add A http://a/1 http://b/2", "open A", "undo", "redo", "undo"}},
    {"rows with equal cells",
     {"add A http://h/1 http://h/2 http://h/3 http://h/4", "sort 4 +", "select 1 2", "delete",
      "undo", "add B http://h/5", "select 0", "delete", "undo", "undo", "undo", "redo"}},
};

TEST(UndoHistory, ScriptsAgreeWithThePlainModel) {
  for (const Script& script : scripts) {
    SCOPED_TRACE(script.name);
    LinkList list;
    list.EnableUndo();
    ListMirror mirror(list);
    Model model(100);
    for (const std::string& op : script.ops) {
      apply(list, model, op);
      expectSame(list, model, op);
      mirror.expectInStep();
      EXPECT_EQ(list.History()->UndoSteps(), model.UndoSteps()) << op;
      EXPECT_EQ(list.History()->RedoSteps(), model.RedoSteps()) << op;
    }
  }
}

// Many operations drawn at random from a small set of URLs (so that rows
// come and go and come back), with a history of 20 steps that drops its
// oldest ones.
TEST(UndoHistory, RandomOperationsAgreeWithThePlainModel) {
  std::mt19937 random(15);
  auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
  auto url = [&] { return "http://h" + std::to_string(pick(3)) + "/" + std::to_string(pick(12)); };
  LinkList list;
  list.EnableUndo({20, std::size_t{1} << 30});
  ListMirror mirror(list);
  Model model(20);
  for (int i = 0; i < 600; ++i) {
    std::string op;
    switch (pick(10)) {
      case 0:
      case 1:
        op = "add T" + std::to_string(pick(2)) + " " + url() + " " + url() + " " + url();
        break;
      case 2:
        op = "open T2 " + url() + " " + url();
        break;
      case 3:
        op = "select " + std::to_string(pick(8)) + " " + std::to_string(pick(8));
        break;
      case 4:
        op = "delete";
        break;
      case 5:
        op = "send " + url() + " " + url();
        break;
      case 6:
        op = pick(4) == 0 ? "clear"
                          : "sort " + std::to_string(pick(2) * 4) + (pick(2) ? " +" : " -");
        break;
      case 7:
      case 8:
        op = "undo";
        break;
      default:
        op = "redo";
    }
    apply(list, model, op);
    expectSame(list, model, std::to_string(i) + ": " + op);
    mirror.expectInStep();
    ASSERT_FALSE(HasFailure());
  }
  EXPECT_EQ(list.History()->UndoSteps(), model.UndoSteps());
}

TEST(UndoHistory, UndoPutsRowsBackInTheirExactPlaces) {
  // Equal Host cells: the order among them is the order they were added in,
  // and the rows that come back take their old places between the others.
  LinkList list;
  list.EnableUndo();
  {
    LinkList::Batch batch(list);
    for (const char* u : {"http://h/5", "http://h/1", "http://h/4", "http://h/2", "http://h/3"})
      list.AddLink(u, "A HREF");
  }
  const std::vector<std::string> before = allURLs(list);
  for (std::size_t i : {0u, 2u, 4u})
    list.SetSelected(i, true);
  list.DeleteSelected();
  ASSERT_EQ(list.Count(), 2u);
  ASSERT_TRUE(list.Undo());
  EXPECT_EQ(allURLs(list), before);
  EXPECT_EQ(list.SelectedCount(), 3u);
  // The rows are found by URL again, and a duplicate check still sees them.
  EXPECT_NE(list.FindURL("http://h/4"), nullptr);
  EXPECT_EQ(list.AddLink("http://h/4", "Seq")->Tag(), "A HREF");
}

TEST(UndoHistory, OffUnlessEnabledAndNothingWhileABatchIsOpen) {
  LinkList list;
  list.AddLink("http://a/", "A");
  EXPECT_FALSE(list.Undo());
  EXPECT_EQ(list.History(), nullptr);

  list.EnableUndo();
  list.AddLink("http://b/", "A");
  {
    LinkList::Batch batch(list);
    EXPECT_FALSE(list.Undo());
  }
  EXPECT_TRUE(list.Undo());
  EXPECT_EQ(allURLs(list), std::vector<std::string>{"http://a/"});
}

TEST(UndoHistory, KeepsNoMoreMemoryThanTheRowsBesideTheNewestStep) {
  // No floor: the budget is the memory of the rows in the list.
  LinkList list;
  list.EnableUndo({100, 0});
  {
    LinkList::Batch batch(list);
    for (int i = 0; i < 1000; ++i)
      list.AddLink("http://h/" + std::to_string(i), "A");
  }
  const std::size_t thousand = list.RowBytes();
  for (const char* u : {"http://h/1", "http://h/2", "http://h/3"})
    list.DeleteWhere([u](const LinkRecord& r) { return r.URL() == u; });
  list.Clear();
  // The newest step stays however big: the cleared rows can come back, and
  // the small steps before it stay too.
  EXPECT_EQ(list.History()->UndoSteps(), 5u);
  EXPECT_GE(list.History()->Bytes(), thousand * 99 / 100);
  list.AddLink("http://x/", "A");
  // Now they are the older ones, and more than the one row listed: they go.
  EXPECT_EQ(list.History()->UndoSteps(), 1u);
  EXPECT_LE(list.History()->Bytes(), list.RowBytes() + 1024);
  ASSERT_TRUE(list.Undo());
  EXPECT_EQ(list.Count(), 0u);
  EXPECT_FALSE(list.Undo());
}

TEST(UndoHistory, TellsWhenWhatCanBeUndoneChanges) {
  LinkList list;
  list.EnableUndo();
  int calls = 0;
  list.History()->SetOnChange([&] { ++calls; });
  {
    LinkList::Batch batch(list);
    list.AddLink("http://a/", "A");
    list.AddLink("http://b/", "A");
    EXPECT_EQ(calls, 0);  // a step ends with its batch
  }
  EXPECT_EQ(calls, 1);
  list.Undo();
  list.Redo();
  EXPECT_EQ(calls, 3);
  EXPECT_TRUE(list.History()->CanUndo());
  EXPECT_FALSE(list.History()->CanRedo());
}

}  // namespace

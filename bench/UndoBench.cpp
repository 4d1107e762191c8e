// Undo benchmark: the memory that undo takes on a million-row list over 20
// steps of the commands that change rows, against the memory of the rows
// themselves, and the time of each undo and redo.
//
//   undo_bench [ROWS]   (default 1000000)
#include <malloc.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "BenchClock.h"
#include "BenchURLs.h"
#include "core/handoff/SentRows.h"
#include "core/list/LinkList.h"

using namespace sifterly;
using namespace sifterly::bench;

namespace {

// Bytes the allocator has handed out and not got back.
double heapMiB() {
  const struct mallinfo2 m = ::mallinfo2();
  return static_cast<double>(m.uordblks + m.hblkhd) / (1024.0 * 1024.0);
}

void open(LinkList& list, const std::vector<std::string>& urls, bool clear) {
  LinkList::Batch batch(list);
  if (clear) list.Clear();
  std::vector<std::string_view> views(urls.begin(), urls.end());
  list.AddLinks(views, "A HREF");
  list.SortByColumn(ColHost, true);
}

// The Delete command on every hundredth row.
void deleteSome(LinkList& list) {
  for (std::size_t i = 0; i < list.Count(); i += 100)
    list.SetSelected(i, true);
  list.DeleteSelected();
}

// The sequence dialog's Ok with 1,000 URLs.
void addSequence(LinkList& list, int step) {
  LinkList::Batch batch(list);
  for (int i = 0; i < 1000; ++i)
    list.AddLink("http://seq.example.com/step" + std::to_string(step) + "/part" +
                     std::to_string(i) + ".zip",
                 "Seq");
}

// The rows of 100 URLs sent with "Delete after send".
void removeSent(LinkList& list) {
  std::vector<std::string> sent;
  for (std::size_t i = 7; i < list.Count() && sent.size() < 100; i += 997)
    sent.push_back(list.GetURL(i));
  RemoveSentRows(list, sent);
}

}  // namespace

int main(int argc, char** argv) {
  const std::size_t n = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 1000000;
  const std::vector<std::string> first = makeURLs(n, 42), second = makeURLs(n, 43);

  const double empty = heapMiB();
  LinkList list;
  list.EnableUndo();
  open(list, first, true);
  const double rows = heapMiB() - empty;
  std::printf("rows: %zu, their memory: %.1f MiB (list's own estimate %.1f MiB)\n\n", list.Count(),
              rows, static_cast<double>(list.RowBytes()) / (1024.0 * 1024.0));
  std::printf("%-4s %-36s %9s %12s %10s %8s\n", "step", "command", "rows", "list+undo", "ratio",
              "steps");
  double peak = 0;
  auto show = [&](int step, const char* what) {
    const double total = heapMiB() - empty;
    peak = std::max(peak, total / rows);
    std::printf("%-4d %-36s %9zu %8.1f MiB %10.2f %8zu\n", step, what, list.Count(), total,
                total / rows, list.History()->UndoSteps());
  };
  show(1, "Open (1,000,000 rows)");
  int step = 2;
  for (int round = 0; round < 5; ++round) {
    deleteSome(list);
    show(step++, "Delete (every hundredth row)");
    addSequence(list, step);
    show(step++, "Generate sequence, Ok (1,000 rows)");
    removeSent(list);
    show(step++, "Send, Delete after send (100 rows)");
  }
  list.Clear();
  show(step++, "Clear all");
  open(list, second, false);
  show(step++, "Open another 1,000,000 rows");
  open(list, first, true);
  show(step++, "Open with Clear previous");
  deleteSome(list);
  show(step++, "Delete (every hundredth row)");
  std::printf("\npeak list+undo against the rows: %.2f\n\n", peak);

  // Every step that is kept, taken back and done again, newest first.
  std::printf("%-6s %12s %10s\n", "", "rows after", "seconds");
  for (auto t = Clock::now(); list.Undo(); t = Clock::now())
    std::printf("%-6s %12zu %10.3f\n", "undo", list.Count(), secondsSince(t));
  for (auto t = Clock::now(); list.Redo(); t = Clock::now())
    std::printf("%-6s %12zu %10.3f\n", "redo", list.Count(), secondsSince(t));
  std::printf("peak resident memory of the run: %ld MiB\n", peakRssMiB());
  return 0;
}

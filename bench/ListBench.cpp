// Link list benchmark: adding, de-duplicating, sorting, saving and loading a
// million rows, each measured beside the standard container doing the
// nearest plain job in the same run.
//
//   list_bench [ROWS] [FOLDER]   (defaults: 1000000 rows, $TMPDIR or /tmp)
#include <unistd.h>

#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <string>
#include <unordered_set>
#include <vector>

#include "BenchClock.h"
#include "BenchURLs.h"
#include "core/base/Files.h"
#include "core/list/LinkList.h"
#include "core/list/LinkListFile.h"

using namespace sifterly;
using namespace sifterly::bench;

namespace {

const int kRepeats = 3;

// The tag texts an import gives its rows.
const char* const kTags[] = {"A HREF",          "IMG SRC",   "FRAME SRC",  "AREA HREF", "EMBED SRC",
                             "BODY BACKGROUND", "LINK HREF", "SCRIPT SRC", "INPUT SRC"};

void report(const char* what, double seconds, double baseline, const char* baseName) {
  std::printf("%-34s %8.3f s   %-22s %8.3f s   ratio %5.2f\n", what, seconds, baseName, baseline,
              seconds / baseline);
}

}  // namespace

int main(int argc, char** argv) {
  const std::size_t n = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 1000000;
  const char* tmp = std::getenv("TMPDIR");
  const std::string folder = argc > 2 ? argv[2] : (tmp && *tmp ? tmp : "/tmp");
  std::printf("rows: %zu\n", n);
  const std::vector<std::string> urls = makeURLs(n);
  std::size_t bytes = 0;
  for (const std::string& u : urls)
    bytes += u.size();
  std::printf("average URL: %.1f bytes\n\n", static_cast<double>(bytes) / n);

  // Adding: the index against a plain hash set of the same strings. The best
  // of a few runs, each on a fresh list and set.
  std::vector<const char*> tags(n);
  std::mt19937 rng(1);
  for (auto& t : tags)
    t = kTags[rng() % (sizeof kTags / sizeof *kTags)];
  double setInsert = 1e9, setFind = 1e9, addRows = 1e9, addSorted = 1e9, addAgain = 1e9;
  LinkList list;
  for (int rep = 0; rep < kRepeats; ++rep) {
    {
      std::unordered_set<std::string> set;
      setInsert = std::min(setInsert, cpuSeconds([&] {
                             for (const std::string& u : urls)
                               set.insert(u);
                           }));
      std::size_t found = 0;
      setFind = std::min(setFind, cpuSeconds([&] {
                           for (const std::string& u : urls)
                             found += set.count(u);
                         }));
      if (found != n) std::printf("(set lost rows)\n");
    }
    list.Clear();
    double add = cpuSeconds([&] {
      list.BeginUpdate();
      for (std::size_t i = 0; i < n; ++i)
        list.AddLink(urls[i], tags[i]);
    });
    double sort = cpuSeconds([&] { list.EndUpdate(); });  // sorts by Host
    addRows = std::min(addRows, add);
    addSorted = std::min(addSorted, add + sort);
    addAgain = std::min(addAgain, cpuSeconds([&] {
                          list.BeginUpdate();
                          for (std::size_t i = 0; i < n; ++i)
                            list.AddLink(urls[i], tags[i]);
                          list.EndUpdate();
                        }));
    if (list.Count() != n) std::printf("(list has %zu rows)\n", list.Count());
  }
  std::printf("processor time, best of %d runs:\n", kRepeats);
  report("add 1M distinct (one batch)", addRows, setInsert, "unordered_set insert");
  report("  ... with the batch's Host sort", addSorted, setInsert, "unordered_set insert");
  report("add them again (all duplicates)", addAgain, setFind, "unordered_set find");
  std::printf("\n");

  // Sorting: every column both ways, each against std::stable_sort of the
  // same column's strings in the same starting order. Each round starts from
  // the File name order and goes through the columns in turn, so that no
  // sort starts from its own result.
  static const char* const names[] = {"Host", "Dir", "File name", "Ext", "Tag"};
  static const int columns[] = {ColHost, ColDir, ColExt, ColTag, ColFileName};
  double ours[kLinkColumnCount][2], base[kLinkColumnCount][2];
  for (auto& row : ours)
    row[0] = row[1] = 1e9;
  for (auto& row : base)
    row[0] = row[1] = 1e9;
  for (int rep = 0; rep < kRepeats; ++rep) {
    list.SortByColumn(ColFileName, false);
    for (int c : columns) {
      for (int dir = 0; dir < 2; ++dir) {
        const bool ascending = dir == 0;
        std::vector<std::string> cells;
        cells.reserve(n);
        for (std::size_t i = 0; i < n; ++i)
          cells.emplace_back(list.Row(i).Cell(c));
        base[c][dir] = std::min(base[c][dir], cpuSeconds([&] {
                                  if (ascending)
                                    std::stable_sort(cells.begin(), cells.end());
                                  else
                                    std::stable_sort(cells.begin(), cells.end(), std::greater<>());
                                }));
        ours[c][dir] = std::min(ours[c][dir], cpuSeconds([&] { list.SortByColumn(c, ascending); }));
      }
    }
  }
  double worst = 0;
  for (int c = 0; c < kLinkColumnCount; ++c) {
    for (int dir = 0; dir < 2; ++dir) {
      std::string what = std::string("sort by ") + names[c] + (dir == 0 ? " +" : " -");
      report(what.c_str(), ours[c][dir], base[c][dir], "std::stable_sort");
      worst = std::max(worst, ours[c][dir] / base[c][dir]);
    }
  }
  std::printf("worst sort ratio: %.2f\n\n", worst);

  // Saving and loading: a file saved in Host order, as after an import, and
  // one in another order that the load has to sort.
  const std::string path = folder + "/sifterly-bench-" + std::to_string(::getpid()) + ".sfy";
  std::printf("wall time (with the file's flush to disk), best of %d runs:\n", kRepeats);
  for (int pass = 0; pass < 2; ++pass) {
    list.SortByColumn(pass == 0 ? ColHost : ColFileName, true);
    LinkListFile file(list);
    file.SetFileName(path);
    double save = 1e9, load = 1e9, saveCpu = 1e9, loadCpu = 1e9;
    std::size_t rows = 0;
    for (int rep = 0; rep < kRepeats; ++rep) {
      auto t = Clock::now();
      saveCpu = std::min(saveCpu, cpuSeconds([&] { file.SaveLinkList(true); }));
      save = std::min(save, secondsSince(t));
      LinkList loaded;
      t = Clock::now();
      loadCpu = std::min(loadCpu, cpuSeconds([&] { LinkListFile(loaded).LoadLinkList(path); }));
      load = std::min(load, secondsSince(t));
      rows = loaded.Count();
    }
    const double mb = static_cast<double>(readWholeFile(path)->size()) / 1e6;
    std::printf("%s (%.1f MB, %zu rows):\n",
                pass == 0 ? "file in Host order" : "file in File name order", mb, rows);
    std::printf("  save %.3f s = %4.0f MB/s  (processor %.3f s = %4.0f MB/s)\n", save, mb / save,
                saveCpu, mb / saveCpu);
    std::printf("  load %.3f s = %4.0f MB/s  (processor %.3f s = %4.0f MB/s)\n", load, mb / load,
                loadCpu, mb / loadCpu);
  }
  std::remove(path.c_str());
  std::printf("\npeak memory: %ld MiB\n", peakRssMiB());
  return 0;
}

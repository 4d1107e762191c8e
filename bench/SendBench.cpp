// Send benchmark: what the window does around a send dialog on a big list.
// Taking the rows of the sent URLs out of a million rows, beside deleting
// the same rows as a selection (the Delete command) in the same run; and
// proposing local file names.
//
//   send_bench [ROWS]   (default: 1000000 rows)
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "BenchClock.h"
#include "core/handoff/SendNaming.h"
#include "core/handoff/SentRows.h"
#include "core/list/LinkList.h"

using namespace sifterly;
using namespace sifterly::bench;

namespace {

const int kRepeats = 3;

std::string urlOf(std::size_t i) {
  return "http://www.host" + std::to_string(i % 3000) + ".example.com/dir" +
         std::to_string(i % 70) + "/file" + std::to_string(i) + ".zip";
}

void fill(LinkList& list, const std::vector<std::string>& urls) {
  std::vector<std::string_view> views(urls.begin(), urls.end());
  list.AddLinks(views, "A HREF");
}

// The best of kRepeats runs of one removal, each on a fresh list.
template <typename Remove>
double best(const std::vector<std::string>& all, Remove remove) {
  double fastest = 1e9;
  for (int r = 0; r < kRepeats; ++r) {
    LinkList list;
    fill(list, all);
    fastest = std::min(fastest, cpuSeconds([&] { remove(list); }));
  }
  return fastest;
}

}  // namespace

int main(int argc, char** argv) {
  const std::size_t rows = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 1000000;
  std::vector<std::string> all;
  all.reserve(rows);
  for (std::size_t i = 0; i < rows; ++i)
    all.push_back(urlOf(i));

  std::printf("%zu rows; processor time, best of %d\n", rows, kRepeats);
  for (std::size_t sent : {std::size_t{1000}, std::size_t{100000}}) {
    if (sent > rows) continue;
    std::mt19937_64 rng(7);
    std::vector<std::string> urls = all;
    std::shuffle(urls.begin(), urls.end(), rng);
    urls.resize(sent);
    const double removal = best(all, [&](LinkList& list) { RemoveSentRows(list, urls); });
    const double deletion = best(all, [&](LinkList& list) {
      for (const std::string& u : urls)
        list.SetSelected(list.FindURL(u), true);
      LinkList::Batch batch(list);
      list.DeleteSelected();
    });
    std::printf(
        "remove the rows of %6zu sent URLs  %8.4f s   select and delete them  %8.4f s   ratio "
        "%5.2f\n",
        sent, removal, deletion, removal / deletion);
  }

  std::size_t bytes = 0;
  const double naming = cpuSeconds([&] {
    for (const std::string& u : all)
      bytes += ProposedFileName(u, "/home/user/Downloads/Harvex/", true).size();
  });
  std::printf("propose %zu local file names (Dir from URL)  %8.3f s   %.0f ns each (%zu bytes)\n",
              rows, naming, naming * 1e9 / static_cast<double>(rows), bytes);
}

// Main window benchmark, offscreen.
//
//   window_bench startup            time from the process start to the main
//                                   window shown and painted (one line)
//   window_bench list [ROWS] [DIR]  a list file of ROWS (default 1,000,000)
//                                   rows loaded into the window from the
//                                   command line, then sorted by each column
//
// The start is measured from the process's own start time, so loading the
// program and its libraries counts.
#include <time.h>
#include <unistd.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QWindow>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>
#include <string>

#include "BenchClock.h"
#include "core/base/AtomicFile.h"
#include "core/base/Prompts.h"
#include "gui/window/SifterlyForm.h"
#include "gui/window/SortedListView.h"

using namespace sifterly;
using namespace sifterly::bench;

namespace {

// Seconds since this process started, from the boot-time clock and the start
// time the kernel keeps for it.
double secondsSinceProcessStart() {
  std::ifstream stat("/proc/self/stat");
  std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  std::istringstream fields(text.substr(text.rfind(')') + 2));
  std::string field;
  unsigned long long startTicks = 0;
  for (int i = 3; i <= 22 && fields >> field; ++i)
    if (i == 22) startTicks = std::stoull(field);
  timespec now{};
  ::clock_gettime(CLOCK_BOOTTIME, &now);
  const double start =
      static_cast<double>(startTicks) / static_cast<double>(::sysconf(_SC_CLK_TCK));
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9 - start;
}

// Shows the window and lets it paint.
void showAndPaint(TSifterlyForm& form) {
  form.show();
  while (!form.windowHandle() || !form.windowHandle()->isExposed())
    QApplication::processEvents();
  QApplication::processEvents();
  form.ListView()->viewport()->repaint();
}

// The same kind of URLs as the list benchmark: 3,000 hosts, nested folders,
// a fifth with a query, in random order.
std::string listFileText(std::size_t n) {
  static const char* const exts[] = {"htm", "html", "zip", "gif", "jpg", "png", "pdf", "php"};
  std::mt19937_64 rng(42);
  std::string text;
  text.reserve(n * 64);
  for (std::size_t i = 0; i < n; ++i) {
    text += "http://www.host" + std::to_string(rng() % 3000) + ".example.com/";
    for (unsigned d = 0, depth = rng() % 4; d < depth; ++d)
      text += "dir" + std::to_string(rng() % 50) + "/";
    text += "file" + std::to_string(i) + "." + exts[rng() % 8];
    if (rng() % 5 == 0) text += "?id=" + std::to_string(rng() % 100000);
    text += "\r\n";
  }
  return text;
}

int startup(int argc, char** argv) {
  QApplication app(argc, argv);
  TSifterlyForm form;
  form.CreateDialogs();
  showAndPaint(form);
  std::printf("start-up to a shown window: %.3f s\n", secondsSinceProcessStart());
  return 0;
}

int list(int argc, char** argv) {
  QApplication app(argc, argv);
  const std::size_t n = argc > 2 ? std::strtoul(argv[2], nullptr, 10) : 1000000;
  const char* tmp = std::getenv("TMPDIR");
  const std::string dir = argc > 3 ? argv[3] : (tmp && *tmp ? tmp : "/tmp");
  const std::string path = dir + "/window-bench-" + std::to_string(::getpid()) + ".sfy";
  const std::string text = listFileText(n);
  if (!AtomicFile::writeWhole(path, text)) {
    std::fprintf(stderr, "cannot write %s\n", path.c_str());
    return 1;
  }
  std::printf("rows: %zu, list file: %.1f MB\n", n, static_cast<double>(text.size()) / 1e6);

  auto t = Clock::now();
  TSifterlyForm form({path});
  const double load = secondsSince(t);
  showAndPaint(form);
  std::printf("%-44s %7.3f s\n", "load the file (window made, rows listed)", load);
  std::printf("%-44s %7.3f s\n", "... and the window shown and painted", secondsSince(t));
  std::remove(path.c_str());

  static const char* const names[] = {"Host", "Dir", "File name", "Ext", "Tag"};
  for (int c = 0; c < kLinkColumnCount; ++c) {
    for (bool ascending : {true, false}) {
      t = Clock::now();
      form.ListView()->SortByColumn(c, ascending);
      form.ListView()->viewport()->repaint();
      QApplication::processEvents();
      char what[64];
      std::snprintf(what, sizeof what, "sort by %s, %s, and repaint", names[c],
                    ascending ? "ascending" : "descending");
      std::printf("%-44s %7.3f s\n", what, secondsSince(t));
    }
  }
  t = Clock::now();
  form.List().SelectAll();
  QApplication::processEvents();
  std::printf("%-44s %7.3f s\n", "select all", secondsSince(t));
  t = Clock::now();
  form.ListView()->SortByColumn(ColDir, true);
  QApplication::processEvents();
  std::printf("%-44s %7.3f s\n", "sort with every row selected", secondsSince(t));
  std::printf("peak memory: %ld MiB\n", peakRssMiB());
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
  const std::string mode = argc > 1 ? argv[1] : "";
  if (mode == "startup") return startup(argc, argv);
  if (mode == "list") return list(argc, argv);
  std::fprintf(stderr, "usage: window_bench startup | list [ROWS] [DIR]\n");
  return 2;
}

// Filter and export benchmark, offscreen: a window with a list of ROWS rows
// (default 1,000,000), then
//   - a change of the filter text (a plain word, a regular expression, a type
//     button) until the list shows the result and has repainted;
//   - Copy selected URLs with every row selected, until the clipboard holds
//     the text;
//   - an export of every row in each format to a file.
// Each figure is the median of three runs.
//
//   filter_bench [ROWS] [DIR]   (DIR for the export files: $TMPDIR or /tmp)
#include <unistd.h>

#include <sys/stat.h>
#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QToolButton>
#include <QWindow>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "BenchClock.h"
#include "core/handoff/DownloadNames.h"
#include "core/list/LinkExport.h"
#include "gui/window/FilterBar.h"
#include "gui/window/SifterlyForm.h"
#include "gui/window/SortedListView.h"

using namespace sifterly;
using namespace sifterly::bench;

namespace {

// Rows like an import of many pages gives: 2,000 hosts, up to three folder
// levels, a mix of pages, pictures, archives and documents, some queries.
void fill(LinkList& list, std::size_t n) {
  static const char* const kinds[] = {".html", ".php", ".jpg", ".png",    ".gif",
                                      ".zip",  ".pdf", ".mp3", ".tar.gz", ""};
  std::mt19937 rng(7);
  std::vector<std::string> urls(n);
  for (std::size_t i = 0; i < n; ++i) {
    std::string& u = urls[i];
    u = "https://cdn" + std::to_string(rng() % 2000) + ".example.org/";
    for (unsigned level = rng() % 4; level > 0; --level)
      u += "dir" + std::to_string(rng() % 60) + "/";
    u += "item" + std::to_string(i) + kinds[rng() % 10];
    if (rng() % 6 == 0) u += "?page=" + std::to_string(rng() % 500);
  }
  std::vector<std::string_view> views(urls.begin(), urls.end());
  list.AddLinks(views, "A HREF");
  list.SortByColumn(ColHost, true);
}

template <typename F>
double median3(F f) {
  double t[3];
  for (double& s : t)
    s = f();
  std::sort(t, t + 3);
  return t[1];
}

void line(const char* what, double seconds, const std::string& note = "") {
  std::printf("%-48s %8.1f ms  %s\n", what, seconds * 1000, note.c_str());
}

}  // namespace

int main(int argc, char** argv) {
  ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication app(argc, argv);
  const std::size_t n = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 1000000;
  const char* tmp = std::getenv("TMPDIR");
  const std::string dir = argc > 2 ? argv[2] : (tmp && *tmp ? tmp : "/tmp");

  TSifterlyForm form;
  fill(form.List(), n);
  form.UpdateCount();
  form.show();
  while (!form.windowHandle() || !form.windowHandle()->isExposed())
    QApplication::processEvents();
  std::printf("rows: %zu\n", form.List().Count());

  auto* bar = form.findChild<FilterBar*>("FilterBar");
  form.findChild<QAction*>("miFilter")->trigger();
  QAbstractItemView* view = form.ListView();
  auto shownAfter = [&](auto change) {
    return median3([&] {
      bar->Field()->setText("");
      QApplication::processEvents();
      const auto t = Clock::now();
      change();
      QApplication::processEvents();
      view->viewport()->repaint();
      return secondsSince(t);
    });
  };
  struct Typed {
    const char* what;
    const char* text;
  };
  const Typed typed[] = {
      {"filter: a word (\"item12\")", "item12"},
      {"filter: two words and an exclusion", "cdn1 .zip -dir5"},
      {"filter: expression /\\.(jpe?g|png)$/", "/\\.(jpe?g|png)$/"},
      {"filter: expression /dir[0-9]\\/item[0-9]+\\.php/", "/dir[0-9]\\/item[0-9]+\\.php/"},
  };
  for (const Typed& t : typed) {
    const double s = shownAfter([&] { bar->Field()->setText(t.text); });
    line(t.what, s, std::to_string(view->model()->rowCount()) + " rows shown");
  }
  const double images = shownAfter([&] { bar->TypeButton(1)->setChecked(true); });
  line("filter: the Images button", images,
       std::to_string(view->model()->rowCount()) + " rows shown");
  bar->TypeButton(1)->setChecked(false);
  const double cleared = median3([&] {
    bar->Field()->setText("item1");
    QApplication::processEvents();
    const auto t = Clock::now();
    bar->Field()->setText("");
    QApplication::processEvents();
    view->viewport()->repaint();
    return secondsSince(t);
  });
  line("filter: cleared, every row shown again", cleared);

  form.findChild<QAction*>("Selectall1")->trigger();
  QApplication::processEvents();
  const double copy = median3([&] {
    QGuiApplication::clipboard()->clear();
    const auto t = Clock::now();
    form.findChild<QAction*>("miCopySelectedURLs")->trigger();
    return secondsSince(t);
  });
  line("Copy selected URLs, every row selected", copy,
       std::to_string(QGuiApplication::clipboard()->text().size() / 1000000) + " M characters");

  const auto rows = form.ListView()->shown().RowsToExport();
  for (ExportFormat f : {ExportFormat::Text, ExportFormat::Csv, ExportFormat::Json,
                         ExportFormat::Aria2, ExportFormat::Curl, ExportFormat::Metalink}) {
    const std::string path =
        dir + "/filter-bench-" + std::to_string(::getpid()) + "." + ExportFormatName(f);
    const LinkExporter exporter(f, SendDialogNaming("/home/user/Downloads", true));
    const double s = median3([&] {
      const auto t = Clock::now();
      exporter.WriteFile(path, rows);
      return secondsSince(t);
    });
    struct stat st {};
    ::stat(path.c_str(), &st);
    std::remove(path.c_str());
    char what[64];
    std::snprintf(what, sizeof what, "export of every row: %s", ExportFormatName(f));
    line(what, s, std::to_string(st.st_size / 1000000) + " MB");
  }
  std::printf("peak memory: %ld MiB\n", peakRssMiB());
  return 0;
}

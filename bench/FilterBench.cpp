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

// Wall and processor seconds of one run.
struct Times {
  double wall = 0, cpu = 0;
};

template <typename F>
Times median3(F f) {
  Times t[3];
  for (Times& s : t)
    s = f();
  std::sort(t, t + 3, [](const Times& a, const Times& b) { return a.wall < b.wall; });
  double cpu[3] = {t[0].cpu, t[1].cpu, t[2].cpu};
  std::sort(cpu, cpu + 3);
  return {t[1].wall, cpu[1]};
}

template <typename F>
Times timed(F f) {
  const auto t = Clock::now();
  const double c = cpuNow();
  f();
  return {secondsSince(t), cpuNow() - c};
}

void line(const char* what, Times t, const std::string& note = "") {
  std::printf("%-48s %8.1f ms wall %8.1f ms cpu  %s\n", what, t.wall * 1000, t.cpu * 1000,
              note.c_str());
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
  // From the state set by before, the change until the list shows its result
  // and has repainted.
  auto shownAfter = [&](auto before, auto change) {
    return median3([&] {
      before();
      QApplication::processEvents();
      return timed([&] {
        change();
        QApplication::processEvents();
        view->viewport()->repaint();
      });
    });
  };
  auto setText = [&](const char* text) { return [=] { bar->Field()->setText(text); }; };
  auto shown = [&] { return std::to_string(view->model()->rowCount()) + " rows shown"; };
  struct Typed {
    const char* what;
    const char* before;
    const char* text;
  };
  const Typed typed[] = {
      {"filter: a word (\"item12\")", "", "item12"},
      {"filter: two words and an exclusion", "", "cdn1 .zip -dir5"},
      {"filter: expression /\\.(jpe?g|png)$/", "", "/\\.(jpe?g|png)$/"},
      {"filter: expression /dir[0-9]\\/item[0-9]+\\.php/", "", "/dir[0-9]\\/item[0-9]+\\.php/"},
      {"filter: typing on (\"item1\", then \"item12\")", "item1", "item12"},
      {"filter: cleared, every row shown again", "item1", ""},
  };
  for (const Typed& t : typed) {
    const Times s = shownAfter(setText(t.before), setText(t.text));
    line(t.what, s, shown());
  }
  const Times images = shownAfter(
      [&] {
        bar->Field()->setText("");
        bar->TypeButton(1)->setChecked(false);
      },
      [&] { bar->TypeButton(1)->setChecked(true); });
  line("filter: the Images button", images, shown());
  bar->TypeButton(1)->setChecked(false);
  bar->Field()->setText("");
  QApplication::processEvents();

  form.findChild<QAction*>("Selectall1")->trigger();
  QApplication::processEvents();
  const Times copy = median3([&] {
    QGuiApplication::clipboard()->clear();
    return timed([&] { form.findChild<QAction*>("miCopySelectedURLs")->trigger(); });
  });
  line("Copy selected URLs, every row selected", copy,
       std::to_string(QGuiApplication::clipboard()->text().size() / 1000000) + " M characters");

  const auto rows = form.ListView()->shown().RowsToExport();
  for (ExportFormat f : {ExportFormat::Text, ExportFormat::Csv, ExportFormat::Json,
                         ExportFormat::Aria2, ExportFormat::Curl, ExportFormat::Metalink}) {
    const std::string path =
        dir + "/filter-bench-" + std::to_string(::getpid()) + "." + ExportFormatName(f);
    const LinkExporter exporter(f, SendDialogNaming("/home/user/Downloads", true));
    const Times s = median3([&] { return timed([&] { exporter.WriteFile(path, rows); }); });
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

// The Open command benchmark, offscreen: the whole Open of a large page into
// the main window, from the click on Ok in the open document dialog to the
// list sorted by Host with its count shown.
//
//   open_bench page LINKS FILE     writes a page of about LINKS links to FILE
//   open_bench local FILE BASE     opens FILE with the base URL BASE
//   open_bench web URL             opens URL (fetched, then imported)
#include <QAbstractItemView>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

#include "BenchClock.h"
#include "core/base/AtomicFile.h"
#include "core/extract/HTMLImport.h"
#include "gui/dialogs/OpenHTMLForm.h"
#include "gui/widgets/FilenameEdit.h"
#include "gui/widgets/TextConversion.h"
#include "gui/window/SifterlyForm.h"
#include "gui/window/SortedListView.h"

using namespace sifterly;
using namespace sifterly::bench;

namespace {

// A page of documentation style: paragraphs of text between links of
// several kinds, relative (in nested folders, some climbing up) and absolute
// to 3,000 hosts, some with a query, a few given twice.
std::string pageText(std::size_t links) {
  static const char* const exts[] = {"htm", "html", "zip", "gif", "jpg", "png", "pdf", "php"};
  std::mt19937_64 rng(7);
  std::string page =
      "<!DOCTYPE html>\n<html><head><title>Index</title>\n"
      "<link rel=\"stylesheet\" href=\"style/site.css\">\n</head>\n<body>\n";
  page.reserve(links * 110);
  for (std::size_t i = 0; i < links; ++i) {
    const unsigned kind = rng() % 10;
    std::string url;
    if (rng() % 3 == 0) {
      url = "http://www.host" + std::to_string(rng() % 3000) + ".example.com/";
    } else if (rng() % 8 == 0) {
      url = "../";
    }
    for (unsigned d = 0, depth = rng() % 4; d < depth; ++d)
      url += "dir" + std::to_string(rng() % 50) + "/";
    url += "file" + std::to_string(rng() % 8 == 0 ? i / 2 : i) + "." + exts[rng() % 8];
    if (rng() % 5 == 0) url += "?id=" + std::to_string(rng() % 100000) + "&amp;p=2";
    if (kind < 7) {
      page += "<p>Item " + std::to_string(i) + ": <a href=\"" + url + "\" class=\"ref\">see " +
              "the file</a> for details.</p>\n";
    } else if (kind < 9) {
      page += "<img src=\"" + url + "\" alt=\"picture " + std::to_string(i) + "\">\n";
    } else {
      page += "<td background=\"" + url + "\">cell</td>\n";
    }
  }
  page += "</body></html>\n";
  return page;
}

// Plays the user in the open document dialog when it shows: fills it, then
// notes the time and clicks Ok.
class DialogPlayer {
 public:
  DialogPlayer(std::string fileOrURL, std::string base, bool web)
      : what_(std::move(fileOrURL)), base_(std::move(base)), web_(web) {
    QObject::connect(&timer_, &QTimer::timeout, [this] { poll(); });
    timer_.start(1);
  }
  Clock::time_point okAt() const { return okAt_; }

 private:
  void poll() {
    auto* f = qobject_cast<TOpenHTMLForm*>(QApplication::activeModalWidget());
    if (!f || clicked_) return;
    clicked_ = true;
    timer_.stop();
    if (web_) {
      f->rbFromWeb->click();
      f->eURL->setText(toDisplay(what_));
    } else {
      f->HTMLName->setText(toDisplay(what_));
      f->eDefaultURL->setText(toDisplay(base_));
    }
    okAt_ = Clock::now();
    f->bOk->click();
  }

  std::string what_, base_;
  bool web_;
  bool clicked_ = false;
  QTimer timer_;
  Clock::time_point okAt_;
};

int open(int argc, char** argv, bool web) {
  QApplication app(argc, argv);
  TSifterlyForm form;
  form.CreateDialogs();
  form.show();
  QApplication::processEvents();
  // When the scan starts: what comes before it is the download and the read.
  Clock::time_point parsing;
  form.Opener();
  auto start = form.Sifterly.OnStartImport;
  form.Sifterly.OnStartImport = [&](THTMLImport& s) {
    parsing = Clock::now();
    start(s);
  };
  DialogPlayer player(argv[2], argc > 3 ? argv[3] : "", web);
  form.Action("Open1")->trigger();
  const auto done = Clock::now();
  form.ListView()->viewport()->repaint();
  QApplication::processEvents();
  const auto painted = Clock::now();
  auto secs = [](Clock::time_point a, Clock::time_point b) {
    return std::chrono::duration<double>(b - a).count();
  };
  std::printf(
      "%s: %s, %s; Ok to sorted list %.3f s (%s %.3f s, import and sort %.3f s), "
      "painted %.3f s\n",
      web ? "web  " : "local", bytesOf(form.StatusPanel(0)->text()).c_str(),
      form.List().Caption(ColHost).c_str(), secs(player.okAt(), done), web ? "download" : "read",
      secs(player.okAt(), parsing), secs(parsing, done), secs(player.okAt(), painted));
  return form.List().Count() > 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
  const std::string mode = argc > 1 ? argv[1] : "";
  if (mode == "page" && argc == 4) {
    const std::string text = pageText(std::strtoul(argv[2], nullptr, 10));
    if (!AtomicFile::writeWhole(argv[3], text)) return 1;
    std::printf("page: %s links, %.1f MB\n", argv[2], static_cast<double>(text.size()) / 1e6);
    return 0;
  }
  if (mode == "local" && argc >= 3) return open(argc, argv, false);
  if (mode == "web" && argc == 3) return open(argc, argv, true);
  std::fprintf(stderr, "usage: open_bench page LINKS FILE | local FILE [BASE] | web URL\n");
  return 2;
}

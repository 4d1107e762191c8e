// The sequence dialog benchmark, offscreen: a run of URLs generated into the
// dialog's text box with "GO!", then handed to the list with "&Ok", in the
// main window as the user drives it. Each step is one handler on the event
// loop, so its time is how long the window stands still.
//
//   dialogs_bench [COUNT]   COUNT URLs (default 100,000), three rounds
#include <QAbstractItemView>
#include <QApplication>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "BenchClock.h"
#include "gui/dialogs/SeqForm.h"
#include "gui/widgets/SpinEdit.h"
#include "gui/window/SifterlyForm.h"
#include "gui/window/SortedListView.h"

using namespace sifterly;
using namespace sifterly::bench;

namespace {

// The longest time the event loop went without running a zero-time timer:
// how long the window stood still.
class StallMeter {
 public:
  StallMeter() {
    timer_.setInterval(0);
    QObject::connect(&timer_, &QTimer::timeout, [this] { tick(); });
  }
  void start() {
    longest_ = 0;
    last_ = Clock::now();
    timer_.start();
  }
  double stop() {
    tick();
    timer_.stop();
    return longest_;
  }

 private:
  void tick() {
    const auto now = Clock::now();
    longest_ = std::max(longest_, std::chrono::duration<double>(now - last_).count());
    last_ = now;
  }
  QTimer timer_;
  Clock::time_point last_;
  double longest_ = 0;
};

struct Round {
  double go = 0;       // "GO!": text built, put into the box, box painted
  double goStill = 0;  // the longest stand-still of the window during "GO!"
  double ok = 0;       // "&Ok" to the rows listed, selected, counted, painted
  double total = 0;    // the command from the menu to its end
  std::size_t rows = 0;
};

Round round(TSifterlyForm& form, int count) {
  Round r;
  Clock::time_point okAt;
  // The dialog's loop runs this once it is up.
  QTimer::singleShot(0, [&] {
    auto* seq = qobject_cast<TSeqForm*>(QApplication::activeModalWidget());
    if (!seq) {
      std::fprintf(stderr, "the sequence dialog did not open\n");
      std::exit(1);
    }
    seq->eTo->setValue(count);
    StallMeter stall;
    stall.start();
    auto t = Clock::now();
    seq->bGO->click();
    seq->mURLs->viewport()->repaint();
    r.go = secondsSince(t);
    r.goStill = stall.stop();
    // The rest of the work runs when the command returns; the time of "&Ok"
    // is taken there.
    okAt = Clock::now();
    seq->bOk->click();
  });
  const auto t = Clock::now();
  form.miGenerateSequenceClick();
  form.ListView()->viewport()->repaint();
  QApplication::processEvents();
  r.total = secondsSince(t);
  r.ok = secondsSince(okAt);
  r.rows = form.List().Count();
  return r;
}

}  // namespace

int main(int argc, char** argv) {
  ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication app(argc, argv);
  const int count = argc > 1 ? std::atoi(argv[1]) : 100000;
  TSifterlyForm form;
  form.CreateDialogs();
  form.show();
  while (!form.windowHandle() || !form.windowHandle()->isExposed())
    QApplication::processEvents();
  std::printf("URLs per run: %d\n", count);
  for (int i = 1; i <= 3; ++i) {
    // Each round starts from an empty list, so every URL becomes a new row.
    form.List().Clear();
    const Round r = round(form, count);
    std::printf(
        "round %d: GO! %.3f s (the window still for %.3f s at most), Ok to the rows shown "
        "%.3f s (%zu rows), whole command %.3f s\n",
        i, r.go, r.goStill, r.ok, r.rows, r.total);
  }
  std::printf("peak memory: %ld MiB\n", peakRssMiB());
  return 0;
}

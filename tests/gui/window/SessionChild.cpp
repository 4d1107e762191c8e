// A main window that keeps adding rows until it is killed, for the test of
// a crash in the middle of a change. Every change adds 500 rows, so each
// state of the list has a row count of its own. It prints "rows N" after
// each change and "wrote N" after each session write.
//
//   session_child INTERVAL_MS
#include <QApplication>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/base/Prompts.h"
#include "gui/window/SessionKeeper.h"
#include "gui/window/SifterlyForm.h"

namespace {

// Every question (the download managers' search at start) is cancelled.
class Cancelling : public sifterly::Prompts {
 public:
  sifterly::MsgAnswer message(const sifterly::MessageSpec&) override {
    return sifterly::MsgAnswer::Cancel;
  }
  std::optional<std::string> inputBox(const std::string&, const std::string&, const std::string&,
                                      int) override {
    return std::nullopt;
  }
  std::optional<std::string> openFileName(const sifterly::FileDialogSpec&) override {
    return std::nullopt;
  }
  std::optional<std::string> saveFileName(const sifterly::FileDialogSpec&) override {
    return std::nullopt;
  }
};

}  // namespace

int main(int argc, char** argv) {
  ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication app(argc, argv);
  Cancelling prompts;
  sifterly::setPrompts(&prompts);
  sifterly::TSifterlyForm form;
  sifterly::SessionKeeper& keeper = form.SessionKeeping();
  keeper.SetInterval(std::chrono::milliseconds(argc > 1 ? std::atoi(argv[1]) : 20));
  QObject::connect(&keeper, &sifterly::SessionKeeper::written, [](std::size_t rows) {
    std::printf("wrote %zu\n", rows);
    std::fflush(stdout);
  });
  sifterly::LinkList& list = form.List();
  for (int change = 0; change < 2000; ++change) {
    {
      sifterly::LinkList::Batch batch(list);
      for (int i = 0; i < 500; ++i)
        list.AddLink("http://h" + std::to_string(i % 7) + "/" + std::to_string(change) + "/" +
                         std::to_string(i) + ".zip",
                     "Seq");
    }
    std::printf("rows %zu\n", list.Count());
    std::fflush(stdout);
    QApplication::processEvents();
  }
  sifterly::setPrompts(nullptr);
  return 0;
}

/*
 * Makes every event delivery pass through runShowingErrors, so any handler failure reaches the
 * general error box.
 */
#include "gui/widgets/GuardedApplication.h"

#include "gui/widgets/CommandGuard.h"

namespace sifterly {

GuardedApplication::GuardedApplication(int& argc, char** argv) : QApplication(argc, argv) {
  setApplicationName("Sifterly");
}

bool GuardedApplication::notify(QObject* receiver, QEvent* event) {
  bool result = false;
  // When the handler throws, result stays false and Qt takes the event as not handled.
  runShowingErrors([&] { result = QApplication::notify(receiver, event); });
  return result;
}

}  // namespace sifterly

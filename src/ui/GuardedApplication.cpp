/*
 * Names the application and sends every event through runGuarded; notify returns the base result,
 * or false if that call never finished.
 */
#include "ui/GuardedApplication.h"

#include "ui/CommandGuard.h"

namespace sifterly {

GuardedApplication::GuardedApplication(int& argc, char** argv) : QApplication(argc, argv) {
  setApplicationName("Sifterly");
}

bool GuardedApplication::notify(QObject* receiver, QEvent* event) {
  bool result = false;
  runGuarded([&] { result = QApplication::notify(receiver, event); });
  return result;
}

}  // namespace sifterly

#pragma once

#include <QApplication>

namespace sifterly {

// The application object of the program: titled "Sifterly", and a last guard
// under every event handler, so that a failure that slipped past a command's
// own guard is shown in the general error box instead of crossing the event
// loop.
class GuardedApplication : public QApplication {
 public:
  GuardedApplication(int& argc, char** argv);
  bool notify(QObject* receiver, QEvent* event) override;
};

}  // namespace sifterly

// The main of the GUI test programs: one QApplication, offscreen unless the
// environment names another platform, then every test.
#include <gtest/gtest.h>

#include <QApplication>
#include <cstdlib>

#include "support/TempDir.h"

int main(int argc, char** argv) {
  ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
  testing::InitGoogleTest(&argc, argv);
  QApplication app(argc, argv);
  // Every main window keeps its last session and the versions its saves
  // replace: in a folder of the run's own, never the user's, unless a test
  // names one.
  sifterly::test::TempDir state;
  sifterly::test::ScopedEnv stateHome("XDG_STATE_HOME", state.path());
  return RUN_ALL_TESTS();
}

#include <gtest/gtest.h>

#include <QCoreApplication>

// The socket and the client run on the Qt event loop of the main thread.
int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}

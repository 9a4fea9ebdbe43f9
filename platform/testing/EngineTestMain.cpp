// Test main for engine tests: no QApplication and no Qt Widgets, so an engine that still needs a
// window cannot be tested here. A QCoreApplication gives the engines an event loop to yield to,
// and the run has a settings store of its own so no test reads or writes the developer's.
#include "platform/Settings.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
  QTemporaryDir settings;
  setSettingsFolder(settings.path());
  QCoreApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}

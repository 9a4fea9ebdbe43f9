// Test main for window tests: one QApplication on the offscreen platform, and a settings
// store of the run's own so no test reads or writes the developer's settings.
#include "platform/Settings.h"

#include <QApplication>
#include <QTemporaryDir>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QTemporaryDir settings;
  setSettingsFolder(settings.path());
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}

#pragma once
// Test support for the load: a recording progress and a fixture that opens fixture files,
// commits a selection and runs the load as the progress window would.
#include "data/LoadProgress.h"
#include "data/SelectionCommit.h"
#include "platform/testing/Responders.h"
#include "platform/testing/QStringPrinter.h"

#include <QMap>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>


class RecordingProgress : public LoadProgress {
 public:
  void showStep(const QString& caption) override { steps << caption; }
  void setProgressMaximum(int32_t maximum) override { this->maximum = maximum; }
  void setProgressValue(int32_t value) override { this->value = value; }
  void yield() override { ++yields; }
  void setMenuEnabled(const QString& name, bool enabled) override { menuEnabled[name] = enabled; }
  void setMenuChecked(const QString& name, bool checked) override { menuChecked[name] = checked; }
  void enableToolbar() override { toolbarEnabled = true; }

  QStringList steps;
  int32_t maximum = 0, value = 0;
  int yields = 0;
  QMap<QString, bool> menuEnabled, menuChecked;
  bool toolbarEnabled = false;
};

class LoadFixture : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Writes a fixture file into the test's folder; returns its path.
  QString writeFile(const QString& name, const QByteArray& bytes);
  // Opens the data connection on a file of the test's folder (or any path).
  void open(const QString& pathOrName);
  // Commits the lists (table, inputs, output...) as the field-selection window's OK does.
  bool commit(const FieldSelectionLists& lists);
  // Runs the load; true when it succeeded with records.
  bool load();
  // The fixture's list for table with inputs and output.
  static FieldSelectionLists lists(const QString& table, const QStringList& inputs, const QString& output);

  ScopedSettingsStore settings;
  ScopedMsgBoxResponder boxes;
  RecordingProgress progress;
  QTemporaryDir dir;
};

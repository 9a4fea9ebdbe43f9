#pragma once
// Test support for the load: a recording progress and a fixture that opens fixture files,
// commits a selection and runs the load as the progress window would. It installs no load
// job: the data half loads the records alone.
#include "data/Connect.h"
#include "data/DataLoad.h"
#include "data/DataSelection.h"
#include "data/LoadJob.h"
#include "data/LoadProgress.h"
#include "data/PatternSet.h"
#include "data/ResetRecords_test.h"
#include "data/SelectionCommit.h"
#include "platform/testing/Responders.h"
#include "platform/testing/QStringPrinter.h"
#include "core/BatchRun.h"
#include "core/ProgramRandom.h"

#include <QFile>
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

class DataLoadFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    resetDataLoadRecords();
    batchRun() = BatchRun();
    RandomizeSeed(20240611);
  }
  void TearDown() override { resetConnectionState(); }

  // Writes a fixture file into the test's folder; returns its path.
  QString writeFile(const QString& name, const QByteArray& bytes) {
    const QString path = dir.filePath(name);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    return path;
  }
  // Opens the data connection on a file of the test's folder (or any path).
  void open(const QString& pathOrName) {
    QString source = pathOrName.contains(QLatin1Char('/')) ? pathOrName : dir.filePath(pathOrName);
    dataSelection().DataSource = source;
    OpenDataConnection(source);
    ASSERT_TRUE(connectionState().DataConnection) << boxes.prompts().join("|").toStdString();
  }
  // Commits the lists (table, inputs, output...) as the field-selection window's OK does.
  bool commit(const FieldSelectionLists& lists) { return SetCriteria(lists); }
  // Runs the load; true when it succeeded with records.
  bool load() {
    ScopedLoadProgress scoped(&progress);
    bool done = false;
    runDataLoad(done);
    EXPECT_TRUE(done);
    return !patternSet().LoadFailed && patternSet().PatternCount > 0;
  }
  // The fixture's list for table with inputs and output.
  static FieldSelectionLists lists(const QString& table, const QStringList& inputs, const QString& output) {
    FieldSelectionLists l;
    l.table = table;
    l.inputs = inputs;
    l.outputs = {output};
    return l;
  }

  ScopedSettingsStore settings;
  ScopedMsgBoxResponder boxes;
  RecordingProgress progress;
  QTemporaryDir dir;
};

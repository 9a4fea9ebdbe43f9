// Fixture code shared by the viewer's tests (no tests here).
#include "viewer3d/testing/ViewerFixtures.h"
#include "training/ResetRecords_test.h"

#include "data/Connect.h"
#include "data/DataLoad.h"
#include "data/DataSelection.h"
#include "data/PatternSet.h"
#include "data/SelectionCommit.h"
#include "platform/testing/Responders.h"
#include "core/AppState.h"
#include "core/ProgramRandom.h"
#include "core/ProgramSettings.h"
#include "training/Evaluation.h"
#include "training/Network.h"
#include "training/TrainingSets.h"
#include "training/TrainingLoad.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include "platform/testing/Demos.h"

// Fills the shared pattern set without a load: three inputs and one output per row, scaled to
// -1..1. The ranges need four entries, the last one for the output.
void setPatterns(const std::vector<std::array<double, 4>>& rows, const std::vector<std::pair<double, double>>& ranges) {
  resetPatternSet();
  resetDataSelection();
  PatternSet& p = patternSet();
  p.NumInputs = 3;
  p.NumColumns = 4;
  p.BiasIndex = 4;
  p.PatternCount = static_cast<int32_t>(rows.size());
  p.InputData.redim(1, p.PatternCount, 1, 4);
  p.OutputData.redim(1, p.PatternCount);
  p.IsExcluded.redim(1, p.PatternCount);
  p.FieldMin.redim(1, 4);
  p.FieldMax.redim(1, 4);
  for (int c = 1; c <= 4; ++c) {
    p.FieldMin(c) = ranges[c - 1].first;
    p.FieldMax(c) = ranges[c - 1].second;
  }
  for (int r = 1; r <= p.PatternCount; ++r) {
    for (int c = 1; c <= 4; ++c) {
      const double v = rows[r - 1][c - 1];
      const double lo = p.FieldMin(c), hi = p.FieldMax(c);
      // In the range 20..60 the value 30 becomes 2 * 10 / 40 - 1 = -0.5. A range without width
      // gives 0 instead of a division by zero, and a missing field keeps its own mark.
      const double scaled = v == kMissingField ? kMissingValue : hi > lo ? 2 * (v - lo) / (hi - lo) - 1 : 0;
      if (c < 4) p.InputData(r, c) = scaled;
      else p.OutputData(r) = scaled;
    }
    // Input column 4 is the bias, while entry 4 of FieldMin and FieldMax belongs to the output.
    p.InputData(r, 4) = 1.0;
  }
  DataSelection& s = dataSelection();
  s.InputNames = {"a", "b", "c"};
  s.OutputName = "out";
}

bool loadDemoTable(const QString& file, const QStringList& inputs, const QString& output, const QStringList& markers) {
  resetLoadRecords();
  // Seeded before the load so that its random draws repeat from run to run.
  RandomizeSeed(20261215);
  // A copy: the load may write beside its source.
  static QTemporaryDir dir;
  // The folder is static, so a second load of the same file reuses the earlier copy.
  QString source = dir.filePath(file);
  if (!QFile::exists(source) && !QFile::copy(demoFile(file), source))
    return false;
  dataSelection().DataSource = source;
  OpenDataConnection(source);
  if (!connectionState().DataConnection) return false;
  FieldSelectionLists lists;
  lists.table = file;
  lists.inputs = inputs;
  lists.outputs = {output};
  lists.markers = markers;
  if (!SetCriteria(lists)) return false;
  bool done = false;
  installLoadJob(&trainingLoadJob());
  runDataLoad(done);
  // A finished load that failed or left no records still counts as false.
  return done && !patternSet().LoadFailed && patternSet().PatternCount > 0;
}

bool loadCreditTable() {
  ScopedMsgBoxResponder quiet;
  return loadDemoTable("credit.csv", {"Age", "Income", "LoanAmount"}, "Bad", {"Region"});
}

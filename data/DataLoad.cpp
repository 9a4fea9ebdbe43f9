#include "data/DataLoad.h"

#include "data/DataSelection.h"
#include "data/LoadJob.h"
#include "data/LoadProgress.h"
#include "data/LoadQuery.h"
#include "data/PatternSet.h"
#include "data/RecordReader.h"
#include "numeric/facade/NetStepsFacade.h"
#include "platform/Library.h"
#include "platform/VbArray.h"
#include "core/AppState.h"
#include "core/MenuItems.h"

#include <algorithm>

void createTrainingData(int32_t patterns, int32_t inputs, double* inputData, double* outputData, const double* raw) {
  try {
    korlog_facade::dllCreateData(patterns, inputs, inputData, outputData, raw);
  } catch (const MissingRoutine&) {
    if (patterns <= 0) return;
    const size_t rows = static_cast<size_t>(patterns), fields = static_cast<size_t>(std::max(0, inputs));
    std::copy(raw + rows * fields, raw + rows * (fields + 1), outputData);
    if (inputData != raw) std::copy(raw, raw + rows * fields, inputData);
    std::fill(inputData + rows * fields, inputData + rows * (fields + 1), 1.0);
  }
}

namespace {

// The work matrix has the loaded one's shape: the inputs, then one more column (the bias
// where the loaded one holds the target).
bool workMatrixFitsLoaded(const PatternSet& p) {
  const Array2<double>& raw = p.RawPatternData;
  const Array2<double>& work = p.InputData;
  return !raw.empty() && p.NumColumns == p.NumInputs + 1 && raw.lbound(1) == 1 && raw.ubound(1) == p.PatternCount &&
         raw.lbound(2) == 1 && raw.ubound(2) == p.NumColumns && work.lbound(1) == 1 &&
         work.ubound(1) == p.PatternCount && work.lbound(2) == 1 && work.ubound(2) == p.NumInputs + 1;
}

}  // namespace

void runDataLoad(bool& loadDone) {
  LoadProgress& ui = loadProgress();
  PatternSet& p = patternSet();
  AppState& app = appState();
  LoadJob* job = loadJob();

  ui.yield();
  if (loadDone) return;
  ui.showStep(QStringLiteral("Counting Patterns..."));
  CountPatterns();
  if (job) job->patternsCounted();
  if (p.PatternCount > 0) {
    if (!app.ResumingModel) SetColumnNumbering();
    if (job) job->beforeSizing();
    ui.showStep(QStringLiteral("Setting Arrays..."));
    p.LoadFailed = false;
    if (DimensionPatternArrays()) {
      ui.showStep(QStringLiteral("Querying Database..."));
      if (OpenLoadRecordset()) readddata();
      else p.LoadFailed = true;
    } else {
      p.LoadFailed = true;
    }
  }
  if (p.LoadFailed || p.PatternCount <= 0) {
    app.NewNetwork = true;
    loadDone = true;
    ui.yield();
    return;
  }
  // A selections file's or a model's data set becomes the last one only now it has loaded.
  SaveHeldLastDataSet();

  ui.showStep(QStringLiteral("Converting Data..."));
  if (workMatrixFitsLoaded(p)) {
    // The loaded matrix becomes the work matrix: its input columns are the work matrix's
    // already, so a second copy of the table is never made.
    Array2<double> work = std::move(p.RawPatternData);
    createTrainingData(p.PatternCount, p.NumInputs, work.at(1, 1), p.OutputData.at(1), work.at(1, 1));
    p.InputData = std::move(work);
  } else {
    createTrainingData(p.PatternCount, p.NumInputs, p.InputData.at(1, 1), p.OutputData.at(1), p.RawPatternData.at(1, 1));
  }
  p.RawPatternData = Array2<double>();  // gives the memory back; erase() would keep it
  if (job && !job->dataConverted()) {
    loadDone = true;
    return;
  }
  app.ResumingModel = false;
  ui.enableToolbar();
  for (const char* item : {MenuItem::Neur, MenuItem::Data, MenuItem::Classifiers, MenuItem::Copy, MenuItem::PlotExcluded,
                           MenuItem::FileSaveAs, MenuItem::FileSave})
    ui.setMenuEnabled(QString::fromLatin1(item), true);
  ui.yield();
  loadDone = true;
}

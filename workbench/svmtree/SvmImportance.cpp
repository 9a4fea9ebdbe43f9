/*
 * Measures how much each input matters to a trained SVM by scrambling it and seeing what Gini is
 * left. The training records, and the validation records if there are any, are copied into sets,
 * and the saved model file scores these copies again and again. One trial scoring comes first,
 * then the sweeps over the inputs from last to first, then a pass with nothing scrambled that
 * gives the base Gini. The view is asked before each sweep whether to stop, and it gets a filled
 * table only after a complete run.
 */
#include "workbench/svmtree/SvmImportance.h"

#include "inspect/VariableImportance.h"
#include "numeric/facade/GiniFacade.h"
#include "core/ProgramSettings.h"
#include "workbench/scorecard/Importance.h"
#include "workbench/setup/ClassifierState.h"
#include "workbench/setup/Workbench.h"
#include "workbench/svmtree/SvmModelFile.h"
#include "workbench/svmtree/SvmWorkingSet.h"

#include <algorithm>
#include <cmath>

namespace {
// Holds one data set with its results. An entry of scrambled is a running sum while its input is
// swept and becomes the mean afterwards; base is set by the last pass.
struct ImportanceSet {
  Array2<double> inputs;  // a working copy: the build's own arrays are never scrambled
  std::vector<int32_t> classes;
  int32_t count = 0;
  double base = 0;
  Array1<double> scrambled;
};

ImportanceSet makeSet(const std::vector<double>& inputs, const std::vector<double>& targets, int32_t count,
                      int32_t features) {
  ImportanceSet s;
  s.count = count;
  s.inputs.redim(1, count, 1, features);
  // The source must hold at least count * features values, one input's records after another's.
  // Widening count first keeps the product out of 32-bit arithmetic.
  std::copy(inputs.begin(), inputs.begin() + static_cast<ptrdiff_t>(count) * features, s.inputs.first());
  // Rounding comes before the cast because the cast truncates: a target of 0.9999 would otherwise
  // become class 0.
  for (int32_t i = 0; i < count; ++i) s.classes.push_back(static_cast<int32_t>(std::nearbyint(targets[static_cast<size_t>(i)])));
  s.scrambled.redim(1, features);
  return s;
}

}  // namespace

double svmImportanceGini(const std::vector<double>& scores, const std::vector<int32_t>& classes) {
  return korlog_facade::GiniF1(scores, classes).gini;
}

bool computeSvmImportance(ClassifierState& state, SvmImportanceView& view) {
  SvmWorkingSet& ws = svmWorkingSet(state);
  if (!ws.Arrays || !view.hasTable()) return false;
  const SvmArrays& a = *ws.Arrays;
  const int32_t features = ws.SvmFeatureCount;
  // At least one loop is needed: the base pass runs inside the sweep loop, and the sums are
  // divided by loops.
  const int32_t loops = std::max<int32_t>(1, programSettings().ImportanceLoops);
  const QString model = ws.SvmFileNames[1];
  std::vector<ImportanceSet> sets;
  // Validation goes in first so that back() is the training set in either case and front() is the
  // validation set when there is one.
  if (ws.SvmHasValidation) sets.push_back(makeSet(a.SvmValidInputs, a.SvmValidTargets, ws.SvmValidCount, features));
  sets.push_back(makeSet(a.SvmTrainInputs, a.SvmTrainTargets, ws.SvmTrainCount, features));

  // One check before the sweeps: a model that cannot be scored is said once, and nothing more.
  std::vector<double> scores;
  QString message;
  view.clearTable();
  if (!scoreSvmPatterns(model, {sets.back().inputs.first(), sets.back().inputs.values().size()}, ws.SvmTrainCount,
                        features, scores, message)) {
    view.tell(QStringLiteral("The variable importance cannot be calculated: ") + message);
    return false;
  }

  view.startProgress(loops * features * static_cast<int32_t>(sets.size()));
  Array1<double> saved;
  for (int32_t v = features; v >= 0; --v) {
    for (ImportanceSet& s : sets) {
      for (int32_t sweep = 1; sweep <= loops; ++sweep) {
        if (view.stepStopped()) return false;
        jumbleInput(v, s.inputs, saved, true);
        const bool scored = scoreSvmPatterns(model, {s.inputs.first(), s.inputs.values().size()}, s.count, features,
                                             scores, message);
        // The column is put back before the result is looked at, so the next sweep starts from
        // whole data with one input scrambled at a time.
        jumbleInput(v, s.inputs, saved, false);
        if (!scored) {
          view.tell(QStringLiteral("The variable importance cannot be calculated: ") + message);
          view.clearTable();
          return false;
        }
        const double g = svmImportanceGini(scores, s.classes);
        if (v == 0) {
          s.base = g;
          // One scoring is enough with nothing scrambled, and scrambled starts at index 1, so pass
          // 0 must not reach the sum below.
          break;
        }
        s.scrambled(v) += g;
      }
      if (v > 0) s.scrambled(v) /= loops;
    }
  }
  SvmImportanceTable table;
  table.names.redim(1, features);
  const Workbench& bench = workbench();
  for (int32_t i = 1; i <= features; ++i)
    table.names(i) = i <= bench.RecodeName.ubound() && i >= bench.RecodeName.lbound() ? bench.RecodeName(i) : QString();
  const ImportanceSet& train = sets.back();
  const ImportanceSet& valid = sets.front();
  table.trainBase = train.base;
  table.trainScrambled = train.scrambled;
  table.hasValidation = ws.SvmHasValidation;
  table.validBase = ws.SvmHasValidation ? valid.base : train.base;
  table.validScrambled = ws.SvmHasValidation ? valid.scrambled : train.scrambled;
  view.fillTable(table);
  return true;
}

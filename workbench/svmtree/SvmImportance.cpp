#include "workbench/svmtree/SvmImportance.h"

#include "inspect/VariableImportance.h"
#include "numeric/facade/GiniFacade.h"
#include "platform/Grid.h"
#include "platform/MsgBox.h"
#include "core/ProgramSettings.h"
#include "workbench/scorecard/Importance.h"
#include "workbench/setup/Workbench.h"
#include "workbench/setup/formRarorOze.h"
#include "workbench/svmtree/SvmModelFile.h"
#include "workbench/svmtree/SvmWorkingSet.h"

#include <QGroupBox>
#include <QProgressBar>
#include <algorithm>
#include <cmath>

namespace {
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
  std::copy(inputs.begin(), inputs.begin() + static_cast<ptrdiff_t>(count) * features, s.inputs.first());
  for (int32_t i = 0; i < count; ++i) s.classes.push_back(static_cast<int32_t>(std::nearbyint(targets[static_cast<size_t>(i)])));
  s.scrambled.redim(1, features);
  return s;
}

}  // namespace

double svmImportanceGini(const std::vector<double>& scores, const std::vector<int32_t>& classes) {
  return korlog_facade::GiniF1(scores, classes).gini;
}

bool CalculateSvmImportance(formRarorOze& w) {
  SvmWorkingSet& ws = svmWorkingSet(w);
  if (!ws.Arrays || !w.vaSpreadImportance) return false;
  const SvmArrays& a = *ws.Arrays;
  const int32_t features = ws.SvmFeatureCount;
  const int32_t loops = std::max<int32_t>(1, programSettings().ImportanceLoops);
  const QString model = ws.SvmFileNames[1];
  std::vector<ImportanceSet> sets;
  if (ws.SvmHasValidation) sets.push_back(makeSet(a.SvmValidInputs, a.SvmValidTargets, ws.SvmValidCount, features));
  sets.push_back(makeSet(a.SvmTrainInputs, a.SvmTrainTargets, ws.SvmTrainCount, features));

  // One check before the sweeps: a model that cannot be scored is said once, and nothing more.
  std::vector<double> scores;
  QString message;
  w.vaSpreadImportance->setMaxRows(0);
  if (!scoreSvmPatterns(model, {sets.back().inputs.first(), sets.back().inputs.values().size()}, ws.SvmTrainCount,
                        features, scores, message)) {
    MsgBox(QStringLiteral("The variable importance cannot be calculated: ") + message, vbInformation);
    return false;
  }

  w.frameProgress->setTitle(QStringLiteral("Importance..."));
  w.frameProgress->show();
  w.ProgressBar1->setValue(0);
  w.ProgressBar1->setMaximum(loops * features * static_cast<int32_t>(sets.size()));
  Array1<double> saved;
  for (int32_t v = features; v >= 0; --v) {
    for (ImportanceSet& s : sets) {
      for (int32_t sweep = 1; sweep <= loops; ++sweep) {
        w.StepProgressBar();
        if (isBuildStopped(w.buildProgress())) return false;
        jumbleInput(v, s.inputs, saved, true);
        const bool scored = scoreSvmPatterns(model, {s.inputs.first(), s.inputs.values().size()}, s.count, features,
                                             scores, message);
        jumbleInput(v, s.inputs, saved, false);
        if (!scored) {
          MsgBox(QStringLiteral("The variable importance cannot be calculated: ") + message, vbInformation);
          w.vaSpreadImportance->setMaxRows(0);
          return false;
        }
        const double g = svmImportanceGini(scores, s.classes);
        if (v == 0) {
          s.base = g;
          break;
        }
        s.scrambled(v) += g;
      }
      if (v > 0) s.scrambled(v) /= loops;
    }
  }
  Array1<QString> names(1, features);
  const Workbench& bench = workbench();
  for (int32_t i = 1; i <= features; ++i)
    names(i) = i <= bench.RecodeName.ubound() && i >= bench.RecodeName.lbound() ? bench.RecodeName(i) : QString();
  const ImportanceSet& train = sets.back();
  const ImportanceSet& valid = sets.front();
  fillImportanceGrid(*w.vaSpreadImportance, names, train.base, train.scrambled, ws.SvmHasValidation ? valid.base : train.base,
                     ws.SvmHasValidation ? valid.scrambled : train.scrambled, ws.SvmHasValidation, w.UpDownKeep[0]);
  return true;
}

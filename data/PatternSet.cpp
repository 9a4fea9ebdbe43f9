#include "data/PatternSet.h"

#include "data/DataSelection.h"
#include "platform/MsgBox.h"
#include "core/AppState.h"
#include "platform/modMemory.h"
#include "training/Evaluation.h"
#include "training/Network.h"
#include "training/TrainingSets.h"
#include "core/Workbench.h"

#include <climits>
#include <cstdint>
#include <new>
#include <stdexcept>

namespace {
PatternSet patterns;
}

PatternSet& patternSet() { return patterns; }
void resetPatternSet() { patterns = PatternSet(); }

double scaleToUnit(double x, double min, double max) {
  if (x == kMissingValue) return x;
  return ((x - min) / (max - min) - 0.5) * 2.0;
}

double scaleFromUnit(double v, double min, double max) {
  if (v == kMissingValue) return v;
  return min + (v + 1.0) / 2.0 * (max - min);
}

void SetColumnNumbering() {
  PatternSet& p = patterns;
  Network& n = network();
  if (p.NumInputs + 1 + n.HiddenCount > INT16_MAX) throw std::overflow_error("Overflow");
  trainingSets().StartTrainPat = 1;
  p.NumColumns = static_cast<int16_t>(p.NumInputs + 1);
  p.BiasIndex = static_cast<int16_t>(p.NumInputs + 1);
  n.BiasIndex = p.BiasIndex;
  n.FirstHidden = static_cast<int16_t>(p.NumInputs + 2);
  trainingSets().EndTrainPat = p.PatternCount;
  n.LastHidden = static_cast<int16_t>(p.NumInputs + 1 + n.HiddenCount);
}

bool dimensionPatternArrays(QString* error) {
  PatternSet& p = patterns;
  Network& n = network();
  Evaluation& e = evaluation();
  AppState& app = appState();
  const int32_t count = p.PatternCount;
  const int16_t first = n.FirstHidden, last = n.LastHidden, bias = p.BiasIndex;
  try {
    p.RawPatternData.redim(1, count, 1, p.NumColumns);
    p.InputData.redim(1, count, 1, bias);
    p.OutputData.redim(1, count);
    p.IsExtrapolated.redim(1, count);

    const bool resumedFresh = app.NewNetwork && app.ResumingModel;
    const bool keepable = n.WIH.canPreserveStrictly(1, bias, first);
    if (!app.NewNetwork && keepable) {
      n.WIH.redimPreserve(1, bias, first, last);
      n.WHO.redimPreserve(first, last);
      n.IsLinear.redimPreserve(first, last - 1);
      n.LinearFlags.redimPreserve(first, last - 1);
      n.PlotNeuron.redimPreserve(first, last - 1);
      n.FrozenNeuron.redimPreserve(first, last - 1);
    } else if (!resumedFresh) {
      n.WIH.redim(1, bias, first, last);
      n.WHO.redim(first, last);
      n.IsLinear.redim(first, last - 1);
      n.LinearFlags.redim(first, last - 1);
      n.PlotNeuron.redim(first, last - 1);
      n.FrozenNeuron.redim(first, last - 1);
    } else {
      n.PlotNeuron.redim(first, last - 1);
      n.FrozenNeuron.redim(first, last - 1);
    }
    app.NewNetwork = false;

    for (Array1<VbBool>* flags : {&p.IsExcluded, &p.IsTrain, &p.IsTest, &p.IsMissingInputs, &p.IsMissingOutput})
      flags->redim(1, count);
    p.MissingByInput.redim(1, bias - 1);
    for (Array2<double>* w : {&n.BestTrainWIH, &n.BestTrainClassWIH, &n.BestTestWIH, &n.BestTestClassWIH,
                              &n.PrevWIH, &n.WeightMask})
      w->redim(1, bias, first, last);
    for (Array1<double>* v : {&n.BestTrainWHO, &n.BestTrainClassWHO, &n.BestTestWHO, &n.BestTestClassWHO,
                              &n.PrevWHO, &n.HiddenOutputs})
      v->redim(first, last);
    n.PlotInput.redim(1, bias);
    e.NeuronComponents.redim(1, count, first, last);
    e.AddedComponents.redim(1, count);
    e.PatternInputs.redim(1, bias);
    for (Array1<double>* r : {&p.FieldMax, &p.FieldMin, &p.PredictMin, &p.PredictMax, &p.TrainMax, &p.TrainMin})
      r->redim(1, p.NumColumns);
    e.PatternErrors.redim(1, count);
    e.ModelOutputs.redim(1, count);
    p.MarkerValuesText.redim(1, count);
    p.MarkerLabelText.redim(1, count);
    const int32_t lastMarker = dataSelection().LastMarkerIndex;
    // The workbench tests each marker for numbers again after every load.
    ResetMarkerFlags(lastMarker);
    if (lastMarker >= 0) {
      p.MarkerValues.redim(1, count, 0, lastMarker);
      p.MarkerCategorical.redim(0, lastMarker);
      p.MarkerNumeric.redim(0, lastMarker);
      p.MarkerChecked.redim(0, lastMarker);
    }
  } catch (const std::bad_alloc&) {
    if (error) *error = QStringLiteral("Out of memory");
    return false;
  } catch (const std::length_error&) {
    if (error) *error = QStringLiteral("Out of memory");
    return false;
  }
  return true;
}

bool DimensionPatternArrays() {
  QString error;
  if (dimensionPatternArrays(&error)) return true;
  MsgBox(error + QStringLiteral("\n\n") + MemoryReport(), vbCritical);
  return false;
}

#include "training/TrainingRanges.h"

#include "data/PatternSet.h"
#include "platform/MsgBox.h"
#include "shell/AppState.h"
#include "training/Evaluation.h"
#include "training/TrainingSets.h"

#include <cmath>
#include <exception>

namespace {
double outputLowMagnitude = 0, outputHighMagnitude = 0;

// Walks the usable training patterns; the first sets both bounds of every column, the
// later ones widen them.
template <typename ValueOf>
void rangeOverTraining(Array1<double>& high, Array1<double>& low, ValueOf valueOf) {
  const PatternSet& p = patternSet();
  const TrainingSets& sets = trainingSets();
  bool first = true;
  for (int32_t i = 1; i <= sets.NumTrainPats; ++i) {
    const int32_t pattern = sets.TrainPats(i);
    if (p.IsExcluded(pattern) != vbFalse) continue;
    for (int c = 1; c <= p.NumColumns; ++c) {
      const double x = valueOf(pattern, c);
      if (first) {
        high(c) = low(c) = x;
      } else if (x > high(c)) {
        high(c) = x;
      } else if (x < low(c)) {
        low(c) = x;
      }
    }
    first = false;
  }
}
}  // namespace

void get_maxmin_train() {
  if (appState().PredictMode) return;
  PatternSet& p = patternSet();
  const bool classifier = classifierSettings().Classifier;
  const Evaluation& e = evaluation();
  try {
    rangeOverTraining(p.TrainMax, p.TrainMin, [&](int32_t pattern, int c) {
      if (c < p.NumColumns) return p.InputData(pattern, c);
      return classifier ? e.ModelOutputs(pattern) : p.OutputData(pattern);
    });
  } catch (const std::exception& error) {
    MsgBox(QString::fromUtf8(error.what()) + QStringLiteral(" in sub get_maxmin_train"), vbCritical | vbOKOnly);
  }
}

void getmaxmin1(double max, double min, double normHigh, double normLow, double& high, double& low) {
  const double range = max - min;
  if (range <= 0) {
    MsgBox(QStringLiteral("Range is zero in getmaxmin1"), vbOKOnly);
    high = max;
    low = min;
    return;
  }
  low = min + (normLow + 1.0) / 2.0 * range;
  high = low + (normHigh - normLow) / 2.0 * range;
}

void ScaleNewData() {
  PatternSet& p = patternSet();
  if (p.NumColumns < 1) return;  // nothing loaded
  const bool classifier = classifierSettings().Classifier;
  if (appState().PredictMode) {
    const int last = classifier ? p.NumColumns - 1 : p.NumColumns;
    for (int c = 1; c <= last; ++c) getmaxmin1(p.FieldMax(c), p.FieldMin(c), p.TrainMax(c), p.TrainMin(c), p.PredictMax(c), p.PredictMin(c));
    if (classifier) {
      p.PredictMax(p.NumColumns) = p.TrainMax(p.NumColumns);
      p.PredictMin(p.NumColumns) = p.TrainMin(p.NumColumns);
    }
    return;
  }
  const Evaluation& e = evaluation();
  rangeOverTraining(p.PredictMax, p.PredictMin, [&](int32_t pattern, int c) {
    const double range = p.FieldMax(c) - p.FieldMin(c);
    if (c < p.NumColumns) return range * (p.InputData(pattern, c) + 1.0) / 2.0 + p.FieldMin(c);
    if (classifier) return e.ModelOutputs(pattern);
    return range * (p.OutputData(pattern) + 1.0) / 2.0 + p.FieldMin(c);
  });
}

void KeepOutputMagnitudes() {
  const PatternSet& p = patternSet();
  if (p.NumColumns < 1 || p.PredictMin.empty()) {  // nothing loaded: no scale to keep
    outputLowMagnitude = outputHighMagnitude = 0;
    return;
  }
  outputLowMagnitude = std::fabs(p.PredictMin(p.NumColumns));
  outputHighMagnitude = std::fabs(p.PredictMax(p.NumColumns));
}

QVariant ScaleOutputValue(double value) {
  const double magnitude = value <= 0 ? outputLowMagnitude : outputHighMagnitude;
  if (magnitude == 0.0 || !std::isfinite(magnitude)) return QVariant::fromValue<int16_t>(0);
  const double scaled = value <= 0 ? -(std::fabs(value) / magnitude) : std::fabs(value) / magnitude;
  return QVariant(scaled);
}

/*
 * Finds the highest and lowest value of the input columns and the output over the training
 * patterns that are not excluded. get_maxmin_train stores the bounds in normalised units, and
 * ScaleNewData stores them in field units. In predict mode the first leaves its ranges alone and
 * the second converts those kept ranges without walking patterns. KeepOutputMagnitudes must run
 * after the prediction range changes, because ScaleOutputValue divides by the magnitudes it stored
 * and does not look at the range itself.
 */
#include "training/TrainingRanges.h"

#include "data/PatternSet.h"
#include "platform/MsgBox.h"
#include "platform/ParallelWork.h"
#include "core/AppState.h"
#include "training/Evaluation.h"
#include "training/TrainingSets.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <thread>
#include <vector>

namespace {
double outputLowMagnitude = 0, outputHighMagnitude = 0;

// A column of one of the pattern arrays: pattern i at base[i - lo], for lo <= i <= hi;
// ranged as it is, or taken back to the field's units over [minimum, minimum + range].
struct RangedColumn {
  const double* base;
  int64_t lo, hi;
  bool rescaled = false;
  double minimum = 0, range = 0;
};

RangedColumn rangedColumn(const Array2<double>& a, int c) {
  // A column outside the matrix, or an empty matrix, gives a null base, which rangeOverTraining
  // turns into SubscriptOutOfRange.
  return {c >= a.lbound(2) && c <= a.ubound(2) && !a.empty() ? &a(a.lbound(1), c) : nullptr, a.lbound(1), a.ubound(1)};
}
RangedColumn rangedColumn(const Array1<double>& a) { return {a.empty() ? nullptr : a.first(), a.lbound(), a.ubound()}; }

// Walks the usable training patterns; the first sets both bounds of every column, the
// later ones widen them. Column by column, over the column's own memory (the matrices are
// column-major), a long list on a few threads.
template <typename ColumnOf>
void rangeOverTraining(Array1<double>& high, Array1<double>& low, ColumnOf columnOf) {
  const PatternSet& p = patternSet();
  const TrainingSets& sets = trainingSets();
  std::vector<int32_t> used;
  used.reserve(static_cast<size_t>(std::max(0, sets.NumTrainPats)));
  for (int32_t i = 1; i <= sets.NumTrainPats; ++i) {
    const int32_t pattern = sets.TrainPats(i);
    if (p.IsExcluded(pattern) == vbFalse) used.push_back(pattern);
  }
  // With no usable pattern both bounds keep their former values.
  if (used.empty()) return;
  // Checking the smallest and largest pattern number against every column covers the whole list,
  // so the loops below can read through raw pointers unchecked. The throw comes before a thread
  // starts or a bound is written.
  const auto [fewest, most] = std::minmax_element(used.begin(), used.end());
  const int columns = p.NumColumns;
  std::vector<RangedColumn> views;
  for (int c = 1; c <= columns; ++c) {
    views.push_back(columnOf(c));
    if (!views.back().base || *fewest < views.back().lo || *most > views.back().hi) throw SubscriptOutOfRange();
  }
  std::vector<double> tops(static_cast<size_t>(columns)), bottoms(tops.size());
  const auto rangeColumn = [&](size_t c) {
    const RangedColumn& v = views[c];
    // Shifted by the lower bound so that a pattern number indexes the column directly.
    const double* at = v.base - v.lo;
    const auto value = [&](int32_t pattern) {
      const double x = at[pattern];
      // With minimum 10 and range 10, a normalised -0.5 becomes 10 * 0.5 / 2 + 10 = 12.5.
      return v.rescaled ? v.range * (x + 1.0) / 2.0 + v.minimum : x;
    };
    double top = value(used[0]), bottom = top;
    for (size_t k = 1; k < used.size(); ++k) {
      const double x = value(used[k]);
      if (x > top) top = x;
      else if (x < bottom) bottom = x;
    }
    tops[c] = top;
    bottoms[c] = bottom;
  };
  // hardware_concurrency may return 0, hence the floor of 1; more threads than columns would have
  // nothing to do.
  const size_t threads = used.size() < 65536 ? 1
                         : std::min<size_t>(views.size(), std::max(1u, std::thread::hardware_concurrency()));
  if (threads <= 1) {
    for (size_t c = 0; c < views.size(); ++c) rangeColumn(c);
  } else {
    onThreads(threads, [&](size_t t) {
      // Thread t takes every threads-th column: with 3 threads and 8 columns, thread 0 ranges 0, 3
      // and 6. No two threads write the same slot of tops or bottoms, so no lock is needed.
      for (size_t c = t; c < views.size(); c += threads) rangeColumn(c);
    });
  }
  for (int c = 1; c <= columns; ++c) {
    high(c) = tops[c - 1];
    low(c) = bottoms[c - 1];
  }
}
}  // namespace

void get_maxmin_train() {
  if (appState().PredictMode) return;
  PatternSet& p = patternSet();
  const bool classifier = classifierSettings().Classifier;
  const Evaluation& e = evaluation();
  try {
    rangeOverTraining(p.TrainMax, p.TrainMin, [&](int c) {
      // The last column is the output; a classifier ranges what the model gave, not the target
      // data.
      if (c < p.NumColumns) return rangedColumn(p.InputData, c);
      return classifier ? rangedColumn(e.ModelOutputs) : rangedColumn(p.OutputData);
    });
  } catch (const std::exception& error) {
    MsgBox(QString::fromUtf8(error.what()) + QStringLiteral(" in sub get_maxmin_train"), vbCritical | vbOKOnly);
  }
}

void getmaxmin1(double max, double min, double normHigh, double normLow, double& high, double& low) {
  const double range = max - min;
  // A constant field cannot be scaled, so its own bounds are handed back after the message.
  if (range <= 0) {
    MsgBox(QStringLiteral("Range is zero in getmaxmin1"), vbOKOnly);
    high = max;
    low = min;
    return;
  }
  low = min + (normLow + 1.0) / 2.0 * range;
  // Builds on the low just computed: for field 10 .. 20 and pair 0.5, -0.5, low is 12.5 and high
  // is 12.5 + 0.5 * 10 = 17.5.
  high = low + (normHigh - normLow) / 2.0 * range;
}

void ScaleNewData() {
  PatternSet& p = patternSet();
  if (p.NumColumns < 1) return;  // nothing loaded
  const bool classifier = classifierSettings().Classifier;
  if (appState().PredictMode) {
    // A classifier's output has no field units to return to, so its training range is copied
    // unchanged below.
    const int last = classifier ? p.NumColumns - 1 : p.NumColumns;
    for (int c = 1; c <= last; ++c) getmaxmin1(p.FieldMax(c), p.FieldMin(c), p.TrainMax(c), p.TrainMin(c), p.PredictMax(c), p.PredictMin(c));
    if (classifier) {
      p.PredictMax(p.NumColumns) = p.TrainMax(p.NumColumns);
      p.PredictMin(p.NumColumns) = p.TrainMin(p.NumColumns);
    }
    return;
  }
  const Evaluation& e = evaluation();
  rangeOverTraining(p.PredictMax, p.PredictMin, [&](int c) {
    RangedColumn column = c < p.NumColumns ? rangedColumn(p.InputData, c)
                          : classifier     ? rangedColumn(e.ModelOutputs)
                                           : rangedColumn(p.OutputData);
    // The patterns are rescaled while being ranged, so this path does not depend on
    // get_maxmin_train having run.
    if (c < p.NumColumns || !classifier) {
      column.rescaled = true;
      column.minimum = p.FieldMin(c);
      column.range = p.FieldMax(c) - p.FieldMin(c);
    }
    return column;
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
  // Also keeps the division below from meeting a zero or non-finite divisor.
  if (magnitude == 0.0 || !std::isfinite(magnitude)) return QVariant::fromValue<int16_t>(0);
  // Each sign has its own divisor: with a range of -2 .. 4, -1 gives -0.5 and 2 gives 0.5. A value
  // beyond the range goes past -1 or 1, as nothing is clamped.
  const double scaled = value <= 0 ? -(std::fabs(value) / magnitude) : std::fabs(value) / magnitude;
  return QVariant(scaled);
}

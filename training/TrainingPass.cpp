#include "training/TrainingPass.h"

#include "data/PatternSet.h"
#include "numeric/facade/NetStepsFacade.h"
#include "platform/MsgBox.h"
#include "platform/NumberFormat.h"
#include "platform/modLocale.h"
#include "training/Evaluation.h"
#include "training/Network.h"
#include "training/TrainingSets.h"
#include "training/TrainingState.h"
#include "training/TrainingUi.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <exception>
#include <new>

namespace {
// Back to the weights of the failing step's start, with the program's own copier (the
// library may be what failed), and every array in its shape again.
void recoverFromFailedStep() {
  Network& n = network();
  try {
    weight_holder(n.PrevWIH, n.PrevWHO, n.WIH, n.WHO, n.FirstHidden, n.LastHidden, n.BiasIndex);
  } catch (const std::exception&) {
    // The saved copy does not have the network's shape: keep the current weights.
  }
  n.WIH.redimPreserve(1, n.BiasIndex, n.FirstHidden, n.LastHidden);
  n.PrevWIH.redimPreserve(1, n.BiasIndex, n.FirstHidden, n.LastHidden);
  n.WHO.redimPreserve(n.FirstHidden, n.LastHidden);
  n.PrevWHO.redim(n.FirstHidden, n.LastHidden);
}

// The pattern matrix with each pattern's inputs side by side, made afresh at the start of
// every pass (the data may change between passes). A draw then touches one or two pages
// instead of one per input: where page walks are dear, as in virtual machines, those
// walks were the pass's largest cost. Kept between passes so that its pages are not
// faulted in again (ReleaseTrainingRows gives it back when training ends); nullptr (draw
// from the columns) when it would take more than an eighth of the memory or cannot be had.
ArrayStorage<double>& rowCopy() {
  static ArrayStorage<double> copy;
  return copy;
}

const double* patternRows(const double* columns, int32_t patterns, int32_t rows) {
  ArrayStorage<double>& byRow = rowCopy();
  const size_t count = static_cast<size_t>(patterns) * static_cast<size_t>(rows);
  const long pages = sysconf(_SC_PHYS_PAGES), pageSize = sysconf(_SC_PAGESIZE);
  if (count == 0 || pages <= 0 || pageSize <= 0 ||
      count * sizeof(double) > static_cast<size_t>(pages) / 8 * static_cast<size_t>(pageSize))
    return nullptr;
  try {
    if (byRow.size() != count) {
      ArrayStorage<double>().swap(byRow);
      byRow.resize(count);
    }
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
  // Written in order, read across the columns: a cache line of each column serves eight
  // patterns.
  double* out = byRow.data();
  for (int32_t q = 0; q < patterns; ++q) {
    const double* at = columns + q;
    for (int32_t r = 0; r < rows; ++r) out[r] = at[static_cast<int64_t>(r) * patterns];
    out += rows;
  }
  return byRow.data();
}

QString userNumber(double value) {
  QString text = formatGeneral(value, 15);
  const QString separator = GetLocaleString(LOCALE_SDECIMAL);
  if (!separator.isEmpty() && separator != QLatin1String(".")) text.replace(QLatin1Char('.'), separator);
  return text;
}
}  // namespace

void ReleaseTrainingRows() { ArrayStorage<double>().swap(rowCopy()); }

void MakeOutputWeightsPositive() {
  Network& n = network();
  for (int k = n.FirstHidden; k <= n.LastHidden - 1; ++k) {
    if (!(n.WHO(k) < 0)) continue;
    n.WHO(k) = -n.WHO(k);
    for (int r = 1; r <= n.BiasIndex; ++r) {
      n.WIH(r, k) = -n.WIH(r, k);
      // A removed weight's kept value follows its neuron, so putting it back gives the right sign.
      if (!n.WeightMask.empty()) n.WeightMask(r, k) = -n.WeightMask(r, k);
    }
  }
}

void TrainingPass() {
  Network& n = network();
  Evaluation& e = evaluation();
  PatternSet& p = patternSet();
  TrainingState& t = trainingState();
  const ClassifierSettings& c = classifierSettings();
  const int32_t first = n.FirstHidden, last = n.LastHidden, rows = n.BiasIndex;
  int32_t rejected = 0;
  try {
    // Every array the library walks, checked at both ends once; the step itself only
    // passes addresses. Nothing is resized during a pass.
    n.WIH.at(rows, last);
    n.PrevWIH.at(rows, last);
    n.WHO.at(last);
    n.PrevWHO.at(last);
    n.HiddenOutputs.at(last);
    n.LinearFlags.at(last - 1);
    n.FrozenNeuron.at(last - 1);
    e.PatternInputs.at(rows);
    p.InputData.at(p.PatternCount, rows);
    double* const wih = n.WIH.at(1, first);
    double* const who = n.WHO.at(first);
    double* const prevWih = n.PrevWIH.at(1, first);
    double* const prevWho = n.PrevWHO.at(first);
    double* const hidden = n.HiddenOutputs.at(first);
    const double* const linear = n.LinearFlags.at(first);
    const int16_t* const frozen = n.FrozenNeuron.at(first);
    double* const inputs = e.PatternInputs.at(1);
    const double* const inputData = p.InputData.at(1, 1);
    const double* const byRow = patternRows(inputData, p.PatternCount, rows);
    const double* const outputData = p.OutputData.at(1);
    const int64_t drawLimit = 2 * int64_t{p.PatternCount};
    const VbBool* const excludedFlags = p.IsExcluded.empty() ? nullptr : p.IsExcluded.first();
    const int64_t excludedLo = p.IsExcluded.lbound(), excludedHi = p.IsExcluded.ubound();

    // The draws a few steps ahead are known without being made, so their inputs (and list
    // entries before them) are fetched while the steps before them compute. Inlined by
    // force: the compiler takes a routine that only prefetches for one without effect and
    // drops its calls.
    auto prefetchPattern = [&](int32_t pattern) __attribute__((always_inline)) {
      if (pattern < 1 || pattern > p.PatternCount) return;
      if (byRow) {
        const double* at = byRow + static_cast<int64_t>(pattern - 1) * rows;
        for (int32_t r = 0; r < rows; r += 8) __builtin_prefetch(at + r);
        __builtin_prefetch(at + rows - 1);
      } else {
        // One column apart in the matrix: one cache line each.
        const double* at = inputData + (pattern - 1);
        for (int32_t r = 0; r < rows; ++r) __builtin_prefetch(at + static_cast<int64_t>(r) * p.PatternCount);
      }
      __builtin_prefetch(outputData + (pattern - 1));
      if (excludedFlags && pattern >= excludedLo && pattern <= excludedHi)
        __builtin_prefetch(excludedFlags + (pattern - excludedLo));
    };
    constexpr int kListAhead = 32, kBatch = 8;
    for (int ahead = 1; ahead <= kListAhead; ++ahead) PrefetchTrainingDraw(ahead);
    for (int ahead = 1; ahead <= 2 * kBatch; ++ahead) prefetchPattern(PeekTrainingPattern(ahead));
    int64_t drawn = 0;

    auto keep = [&](const korlog_facade::NetResult& r) {
      e.NetOutput = r.netOutput;
      e.NetError = r.netError;
      e.NetOutputTarget = r.netOutputTarget;
    };

    for (int32_t step = 1; step <= p.PatternCount; ++step) {
      MakeOutputWeightsPositive();
      korlog_facade::dllweight_holder(wih, who, prevWih, prevWho, first, last, rows);
      int64_t tries = 0;
      t.TrainingAborted = false;
      do {
        ++tries;
        e.CurrentPattern = PickTrainingPattern();
        // Either answer stops: drawing on after Cancel would ask again for ever when every
        // training pattern is excluded.
        if (tries > drawLimit) {
          MsgBox(QStringLiteral("It has been detected that there is too little training data"),
                 vbExclamation | vbOKCancel, QStringLiteral("not enough data"));
          t.TrainingStopped = true;
          t.TrainingAborted = true;
          return;
        }
        PrefetchTrainingDraw(kListAhead);
        if (++drawn % kBatch == 0)
          for (int ahead = kBatch + 1; ahead <= 2 * kBatch; ++ahead) prefetchPattern(PeekTrainingPattern(ahead));
      } while (p.IsExcluded(e.CurrentPattern) != vbFalse);

      // From the copy, the pattern's row is a matrix of one pattern.
      e.PatternTarget =
          byRow ? korlog_facade::dllset_pattern(rows, 1, inputs, byRow + static_cast<int64_t>(e.CurrentPattern - 1) * rows,
                                                outputData + (e.CurrentPattern - 1), 1)
                : korlog_facade::dllset_pattern(rows, e.CurrentPattern, inputs, inputData, outputData, p.PatternCount);
      keep(korlog_facade::dllCalcNet(first, last, rows, hidden, wih, who, inputs, linear, e.PatternTarget));
      const bool learn = !c.Classifier || e.NetOutputTarget <= 0 || c.ClassTrainAll;
      if (!learn) continue;
      const double oldError = e.NetError;
      korlog_facade::dllChangeWHO(first, last, n.LearningRateWHO, hidden, e.NetError, who, frozen, false);
      if (c.Classifier) {
        korlog_facade::dllChangeWIH(first, last, n.LearningRateWIH, hidden, e.NetError, wih, who, rows, inputs,
                                    linear, frozen);
        continue;
      }
      // Undo a regression step when it made this pattern worse: on-line training would
      // otherwise wander on noisy records. The input weight change and the forward pass
      // after it are one sweep of the library.
      keep(korlog_facade::dllChangeWIHCalcNet(first, last, n.LearningRateWIH, hidden, e.NetError, wih, who, rows,
                                              inputs, linear, frozen, e.PatternTarget));
      const bool worse = std::fabs(e.NetError) > std::fabs(oldError);
      if (worse) {
        korlog_facade::dllweight_holder(prevWih, prevWho, wih, who, first, last, rows);
        ++rejected;
      }
    }
  } catch (const std::exception& error) {
    recoverFromFailedStep();
    // Reported once: training stops here instead of failing again on every pass.
    t.TrainingStopped = true;
    MsgBox(QStringLiteral("Error in Sub TrainingPass - please report\r\n") + QString::fromUtf8(error.what()),
           vbCritical | vbOKOnly);
    return;
  }
  if (rejected > 0.75 * p.PatternCount) {
    TrainingUi& ui = trainingUi();
    ui.setText(QStringLiteral("txtALR"), userNumber(LocaleVal(ui.text(QStringLiteral("txtALR"))) / 10.0));
  }
}

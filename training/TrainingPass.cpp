#include "training/TrainingPass.h"

#include "data/PatternSet.h"
#include "numeric/facade/NetStepsFacade.h"
#include "platform/MsgBox.h"
#include "platform/NumberFormat.h"
#include "shell/modLocale.h"
#include "training/Evaluation.h"
#include "training/Network.h"
#include "training/StepCheck.h"
#include "training/TrainingSets.h"
#include "training/TrainingState.h"
#include "training/TrainingUi.h"

#include <cmath>
#include <exception>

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

QString userNumber(double value) {
  QString text = formatGeneral(value, 15);
  const QString separator = GetLocaleString(LOCALE_SDECIMAL);
  if (!separator.isEmpty() && separator != QLatin1String(".")) text.replace(QLatin1Char('.'), separator);
  return text;
}
}  // namespace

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
    const double* const outputData = p.OutputData.at(1);
    const int64_t drawLimit = 2 * int64_t{p.PatternCount};
    const int32_t units = last - first + 1;
    const VbBool* const excludedFlags = p.IsExcluded.empty() ? nullptr : p.IsExcluded.first();
    const int64_t excludedLo = p.IsExcluded.lbound(), excludedHi = p.IsExcluded.ubound();

    // True when the pattern can be drawn and used: within the data and not excluded.
    auto usable = [&](int32_t pattern) {
      return pattern >= 1 && pattern <= p.PatternCount && excludedFlags && pattern >= excludedLo &&
             pattern <= excludedHi && excludedFlags[pattern - excludedLo] == vbFalse;
    };
    // The inputs of a pattern lie one column apart in the matrix: one cache line each. The
    // draws a few steps ahead are known without being made, so their rows (and list
    // entries before them) are fetched while the steps before them compute.
    constexpr int kFetchAhead = 3;
    auto prefetchPattern = [&](int32_t pattern) {
      if (pattern < 1 || pattern > p.PatternCount) return;
      const double* at = inputData + (pattern - 1);
      for (int32_t r = 0; r < rows; ++r) __builtin_prefetch(at + static_cast<int64_t>(r) * p.PatternCount);
      __builtin_prefetch(outputData + (pattern - 1));
      if (excludedFlags && pattern >= excludedLo && pattern <= excludedHi)
        __builtin_prefetch(excludedFlags + (pattern - excludedLo));
    };
    constexpr int kListAhead = 2 * kFetchAhead + 2;  // the list entry first, then the rows
    for (int ahead = 1; ahead <= kListAhead; ++ahead) PrefetchTrainingDraw(ahead);
    for (int ahead = 1; ahead <= kFetchAhead; ++ahead) prefetchPattern(PeekTrainingPattern(ahead));

    constexpr int32_t kQuickUnits = 64;
    double newSums[kQuickUnits], sumMagnitudes[kQuickUnits];
    auto calcNet = [&] {
      const auto r = korlog_facade::dllCalcNet(first, last, rows, hidden, wih, who, inputs, linear, e.PatternTarget);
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
        prefetchPattern(PeekTrainingPattern(kFetchAhead));
      } while (p.IsExcluded(e.CurrentPattern) != vbFalse);

      e.PatternTarget =
          korlog_facade::dllset_pattern(rows, e.CurrentPattern, inputs, inputData, outputData, p.PatternCount);
      calcNet();
      const bool learn = !c.Classifier || e.NetOutputTarget <= 0 || c.ClassTrainAll;
      if (!learn) continue;
      const double oldError = e.NetError;
      korlog_facade::dllChangeWHO(first, last, n.LearningRateWHO, hidden, e.NetError, who, frozen, false);
      // Undo a regression step when it made this pattern worse: on-line training would
      // otherwise wander on noisy records.
      //
      // The forward pass after the step is only needed for that comparison, and for the
      // hidden outputs and errors it leaves behind. Those are overwritten by the next
      // step's forward pass before anything reads them whenever the next draw is sure to
      // succeed at once; then the input-weight change also gives the new sums, and a
      // certain answer of the quick check stands in for the forward pass. The last step,
      // a close call, and a next draw that may repeat or stop the pass take the forward
      // pass itself.
      const bool quick = !c.Classifier && units - 1 <= kQuickUnits && step < p.PatternCount &&
                         usable(PeekTrainingPattern(1));
      if (!quick) {
        korlog_facade::dllChangeWIH(first, last, n.LearningRateWIH, hidden, e.NetError, wih, who, rows, inputs,
                                    linear, frozen);
        if (c.Classifier) continue;
      } else {
        korlog_facade::dllChangeWIHSums(first, last, n.LearningRateWIH, hidden, e.NetError, wih, who, rows, inputs,
                                        linear, frozen, newSums, sumMagnitudes);
      }
      StepVerdict verdict = StepVerdict::TooClose;
      if (quick)
        verdict = quickStepVerdict(units, rows, newSums, sumMagnitudes, who, linear, e.PatternTarget, oldError);
      bool worse;
      if (verdict == StepVerdict::TooClose) {
        calcNet();
        worse = std::fabs(e.NetError) > std::fabs(oldError);
      } else {
        worse = verdict == StepVerdict::Worse;
      }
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

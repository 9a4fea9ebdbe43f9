/*
 * Thins out the training set or the network while training goes on. The two epoch steps take their
 * switch, interval and epoch from trainingState() and return early when not due. Exclusion judges
 * patterns by the errors already held in evaluation(), whereas pruning evaluates the network again
 * for each weight it tries. Both add to a running count and switch themselves off at their limit,
 * and starting exclusion stops pruning.
 */
#include "training/AutoExclusion.h"

#include "data/PatternSet.h"
#include "training/Evaluation.h"
#include "training/GraphState.h"
#include "training/HiddenNeurons.h"
#include "training/Network.h"
#include "training/TrainingSets.h"
#include "training/TrainingState.h"
#include "training/TrainingUi.h"
#include "training/WeightStores.h"
#include "core/MenuItems.h"

#include <cmath>
#include <limits>

namespace {
bool isPattern(int32_t pattern) { return pattern >= 1 && pattern <= patternSet().PatternCount; }

// Only sets the flag; the pattern stays in the training list until RemoveExcludedFromSets runs.
void exclude(int32_t pattern) { patternSet().IsExcluded(pattern) = vbTrue; }
}  // namespace

void startAutoExclude(int32_t maxPatterns, int32_t everyEpochs) {
  TrainingState& t = trainingState();
  TrainingUi& ui = trainingUi();
  t.AutoExcludeMax = maxPatterns;
  t.AutoExcludeEpochs = everyEpochs;
  t.AutoExcludedCount = 0;
  t.AutoExclude = true;
  ui.setMenuChecked(MenuItem::AutoExclude, true);
  ui.setVisible(QStringLiteral("picExcluding"), true);
  stopAutoPrune();
}

void stopAutoExclude() {
  trainingState().AutoExclude = false;
  trainingUi().setMenuChecked(MenuItem::AutoExclude, false);
  trainingUi().setVisible(QStringLiteral("picExcluding"), false);
}

void stopAutoPrune() {
  trainingState().AutoPrune = false;
  trainingUi().setMenuChecked(MenuItem::AutoPrune, false);
  trainingUi().setVisible(QStringLiteral("picPruning"), false);
}

// An interval of 0 counts as 1, which also keeps the modulo from dividing by zero. With 50, the
// step acts at epochs 50, 100 and 150.
void AutoExcludeStep() {
  TrainingState& t = trainingState();
  const int32_t every = t.AutoExcludeEpochs == 0 ? 1 : t.AutoExcludeEpochs;
  if (t.Epoch == 0 || t.Epoch % every != 0 || !t.AutoExclude) return;
  trainingUi().plotGraph();  // the graph shows the state before the exclusion
  graphState().GraphRedrawn = true;
  ExcludeWorstPattern();
}

void ExcludeWorstPattern() {
  TrainingState& t = trainingState();
  const TrainingSets& sets = trainingSets();
  const Evaluation& e = evaluation();
  const bool classifier = classifierSettings().Classifier;
  if (sets.NumTrainPats < 1) return;

  // Errors are compared with their sign, so the maximum is the largest overestimate and the
  // minimum the largest underestimate; among equal errors the first in the list wins.
  if (!classifier) {
    int32_t maxPat = sets.TrainPats(1), minPat = maxPat;
    double maxError = e.PatternErrors(maxPat), minError = maxError;
    for (int32_t i = 2; i <= sets.NumTrainPats; ++i) {
      const int32_t pattern = sets.TrainPats(i);
      const double error = e.PatternErrors(pattern);
      if (error > maxError) {
        maxError = error;
        maxPat = pattern;
      }
      if (error < minError) {
        minError = error;
        minPat = pattern;
      }
    }
    if (!isPattern(maxPat) || !isPattern(minPat)) return;
    switch (t.AutoExcludeKind) {
      case 1: exclude(maxPat); break;
      case 2: exclude(minPat); break;
      case 3:
        exclude(maxPat);
        exclude(minPat);
        break;
      // On equal magnitudes the minimum goes: errors 0.8 and -0.8 exclude the pattern with -0.8.
      default: exclude(std::fabs(maxError) > std::fabs(minError) ? maxPat : minPat); break;
    }
    t.AutoExcludedCount += t.AutoExcludeKind == 3 ? 2 : 1;
  } else {
    // The most wrongly classified pattern: the lowest negative product of target and output.
    auto product = [&](int32_t pattern) {
      const double out = e.ModelOutputs(pattern);
      // The error is output minus target, so output minus error gives the target back: output -0.6
      // with error -1.6 means target 1 and product -0.6, a wrong sign.
      return (out - e.PatternErrors(pattern)) * out;
    };
    int32_t candidate = sets.TrainPats(1);
    // Capped at 0 so that a correctly classified first pattern cannot set the bar; only a negative
    // product can replace it.
    double lowest = std::min(product(candidate), 0.0);
    bool anyWrong = product(candidate) < 0;
    for (int32_t i = 2; i <= sets.NumTrainPats; ++i) {
      const int32_t pattern = sets.TrainPats(i);
      const double v = product(pattern);
      if (v < lowest) {
        lowest = v;
        candidate = pattern;
        anyWrong = true;
      }
    }
    // Every training pattern right: nothing deserves to go.
    if (!anyWrong || !isPattern(candidate)) return;
    exclude(candidate);
    t.AutoExcludedCount += 1;
  }
  RemoveExcludedFromSets(false);
  // Tested after the whole step, so excluding both ends can pass the limit by one: a limit of 1
  // ends with 2 excluded.
  if (t.AutoExcludedCount >= t.AutoExcludeMax) stopAutoExclude();
}

void AutoPruneStep() {
  TrainingState& t = trainingState();
  Network& n = network();
  Evaluation& e = evaluation();
  const bool classifier = classifierSettings().Classifier;
  // Cleared before the early return, so an epoch without pruning does not keep the flag of an
  // earlier one.
  t.PrunedThisEpoch = false;
  const int32_t every = t.AutoPruneEpochs == 0 ? 1 : t.AutoPruneEpochs;
  if (!t.AutoPrune || t.Epoch == 0 || t.Epoch % every != 0) return;

  Array2<double>& bestW = classifier ? n.BestTrainClassWIH : n.BestTrainWIH;
  Array1<double>& bestV = classifier ? n.BestTrainClassWHO : n.BestTrainWHO;
  // Working weights and best store are equal from here on; the pruning below must therefore change
  // both.
  copyWeightStore(bestW, bestV, n.WIH, n.WHO);

  int candidateRow = 0, candidateNeuron = 0;
  double candidateError = std::numeric_limits<double>::infinity();
  for (int i = 1; i <= n.BiasIndex; ++i) {
    // The last hidden column is left out of the search, though HiddenCount includes it.
    for (int j = n.FirstHidden; j <= n.LastHidden - 1; ++j) {
      const double kept = n.WIH(i, j);
      if (kept == 0.0) continue;
      n.WIH(i, j) = 0.0;
      CalculateNetworkErrors();
      n.WIH(i, j) = kept;
      // The first weight tried is taken whatever its error; later ones must be strictly better, so
      // ties go to the lowest row, then the lowest neuron.
      if (candidateRow == 0 || e.ErrorTr < candidateError) {
        candidateRow = i;
        candidateNeuron = j;
        candidateError = e.ErrorTr;
      }
    }
  }
  if (candidateRow == 0) return;  // no input weight left to prune

  // The candidate's own weight is back in place and is counted, as is the bias row: a column of 0,
  // 0.3, 0, 0 gives 1, and the whole neuron goes.
  int live = 0;
  for (int r = 1; r <= n.BiasIndex; ++r) live += n.WIH(r, candidateNeuron) != 0.0 ? 1 : 0;
  if (live <= 1) {
    // The last computing neuron stays: without it the network has nothing left to learn with.
    if (n.HiddenCount <= 2) {
      stopAutoPrune();
      return;
    }
    RemoveNeuron(static_cast<int16_t>(candidateNeuron));
  } else {
    n.WIH(candidateRow, candidateNeuron) = 0.0;
    bestW(candidateRow, candidateNeuron) = 0.0;
    // Set even when it is higher than before, since the old best error belonged to weights that
    // still had this one.
    e.BestErrorTr = candidateError;
    trainingUi().plotGraph();
  }
  RefreshBestErrors();
  t.PrunedThisEpoch = true;
  graphState().GraphRedrawn = true;
  t.AutoPrunedCount += 1;
  // A removed neuron counts as one, just like a single weight.
  if (t.AutoPrunedCount >= t.AutoPruneMax) stopAutoPrune();
}

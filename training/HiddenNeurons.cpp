/*
 * Grows and shrinks the hidden layer and keeps the saved weight copies matching the current
 * network. Both changes resize the arrays, refill the stores through CopyWeightsToBest and set the
 * epoch back to 0. The hidden bias unit occupies the last hidden index, so adding or removing a
 * neuron also moves its output weight. Errors are then evaluated again, because the earlier best
 * values belong to a network of another shape.
 */
#include "training/HiddenNeurons.h"

#include "core/AppState.h"
#include "core/ProgramRandom.h"
#include "core/ShellServices.h"
#include "training/ErrorLabels.h"
#include "training/Evaluation.h"
#include "training/Network.h"
#include "training/TrainingState.h"
#include "training/TrainingUi.h"
#include "training/WeightStores.h"

namespace {
// Lies between -0.1 and 0.1: a draw of 0.75 gives 0.05.
double freshWeight() { return 2.0 * (Rnd() - 0.5) / 10.0; }

template <typename Values>
bool allZero(const Values& values) {
  for (double v : values)
    if (v != 0.0) return false;
  return true;
}

// A test store that holds nothing yet (a new network, or one just resized) takes the
// current weights: taking back the best test weights must never bring an all-zero network.
void fillEmptyTestStore(Array2<double>& w, Array1<double>& v) {
  // One nonzero value in either array is enough to keep the store as it is.
  const Network& n = network();
  if (allZero(w.values()) && allZero(v.values())) copyWeightStore(n.WIH, n.WHO, w, v);
}
}  // namespace

void CopyWeightsToBest() {
  Network& n = network();
  copyWeightStore(n.WIH, n.WHO, n.PrevWIH, n.PrevWHO);
  copyWeightStore(n.WIH, n.WHO, n.BestTrainWIH, n.BestTrainWHO);
  if (!n.SkipClassBestCopy) copyWeightStore(n.WIH, n.WHO, n.BestTrainClassWIH, n.BestTrainClassWHO);
  // The protection lasts for one call; the next one copies the class store again.
  n.SkipClassBestCopy = false;
  fillEmptyTestStore(n.BestTestWIH, n.BestTestWHO);
  fillEmptyTestStore(n.BestTestClassWIH, n.BestTestClassWHO);
}

void AddHiddenNeuron() {
  Network& n = network();
  n.HiddenCount = static_cast<int16_t>(n.HiddenCount + 1);
  n.LastHidden = static_cast<int16_t>(n.LastHidden + 1);
  DimensionNetworkArrays(vbTrue);
  // The new neuron takes the index the bias unit had: if LastHidden grows from 6 to 7, the neuron
  // becomes 6.
  const int16_t added = static_cast<int16_t>(n.LastHidden - 1);
  // The output bias must move up before its old place is overwritten.
  n.WHO(n.LastHidden) = n.WHO(added);
  // The output weight is drawn before the input weights; another order would give different
  // networks from the same seed.
  n.WHO(added) = freshWeight();
  for (int r = 1; r <= n.BiasIndex; ++r) {
    n.WIH(r, added) = freshWeight();
    n.WIH(r, n.LastHidden) = freshWeight();
    n.WeightMask(r, added) = 0.0;  // the bias unit's column carried nothing a new neuron may inherit
  }
  CopyWeightsToBest();
  if (trainingState().TrainingStopped) RefreshBestErrors();
  trainingState().Epoch = 0;
}

void RemoveNeuron(int16_t neuron) {
  Network& n = network();
  // Must come before the shift, while stores and network still have the same size. Changes made
  // since the best weights were saved are lost.
  if (!classifierSettings().Classifier)
    copyWeightStore(n.BestTrainWIH, n.BestTrainWHO, n.WIH, n.WHO);
  else
    copyWeightStore(n.BestTrainClassWIH, n.BestTrainClassWHO, n.WIH, n.WHO);
  // With LastHidden 7 and neuron 5, only column 5 is filled, from 6. For the top neuron the loop
  // does not run.
  for (int k = neuron; k <= n.LastHidden - 2; ++k) {
    for (int r = 1; r <= n.BiasIndex; ++r) {
      n.WIH(r, k) = n.WIH(r, k + 1);
      n.WeightMask(r, k) = n.WeightMask(r, k + 1);  // kept values of removed weights move with their neuron
    }
    n.WHO(k) = n.WHO(k + 1);
    n.IsLinear(k) = n.IsLinear(k + 1);
    n.LinearFlags(k) = n.LinearFlags(k + 1);
    n.PlotNeuron(k) = n.PlotNeuron(k + 1);
    n.FrozenNeuron(k) = n.FrozenNeuron(k + 1);
  }
  // The bias unit lies outside the loop and only its output weight moves; this still needs the old
  // LastHidden.
  n.WHO(n.LastHidden - 1) = n.WHO(n.LastHidden);
  n.HiddenCount = static_cast<int16_t>(n.HiddenCount - 1);
  n.LastHidden = static_cast<int16_t>(n.LastHidden - 1);
  // Shrinking comes after the shift, which still reads the top entries.
  DimensionNetworkArrays(vbTrue);

  CopyWeightsToBest();
  Evaluation& e = evaluation();
  CalculateNetworkErrors();
  // The smaller network's errors become the best even when they are higher than before.
  e.ThisErrorTr = e.BestErrorTr = e.ErrorTr;
  e.ThisErrorTe = e.BestErrorTe = e.ErrorTe;
  display_errors();
  trainingUi().plotGraph();
  trainingState().Epoch = 0;
  UpdateNeuronButtons();
}

void RefreshBestErrors() {
  const TrainingState& t = trainingState();
  if (!t.TrainingStopped && !t.AutoPrune) return;
  Network& n = network();
  Evaluation& e = evaluation();
  const bool classifier = classifierSettings().Classifier;
  const double oldBestTr = e.BestErrorTr, oldBestTe = e.BestErrorTe;
  CalculateNetworkErrors();
  e.ThisErrorTr = e.ErrorTr;
  e.ThisErrorTe = e.ErrorTe;
  if (classifier) {
    // An equal error also stores the weights, but the beep needs a real improvement, so it is
    // tested before the best value is overwritten.
    if (e.ErrorTr <= oldBestTr) {
      copyWeightStore(n.WIH, n.WHO, n.BestTrainClassWIH, n.BestTrainClassWHO);
      if (e.ThisErrorTr < e.BestErrorTr) BeepIfEnabled();
      e.BestErrorTr = e.ThisErrorTr;
    }
    if (e.ThisErrorTe <= oldBestTe) {
      copyWeightStore(n.WIH, n.WHO, n.BestTestClassWIH, n.BestTestClassWHO);
      if (e.ThisErrorTe < e.BestErrorTe) BeepIfEnabled();
      e.BestErrorTe = e.ThisErrorTe;
    }
  } else {
    // Without a classifier the new errors are taken even when they are worse.
    e.BestErrorTr = e.ErrorTr;
    e.BestErrorTe = e.ThisErrorTe;
  }
  display_errors();
}

void UpdateNeuronButtons() {
  if (appState().PredictMode) return;
  const Network& n = network();
  TrainingUi& ui = trainingUi();
  if (!classifierSettings().Classifier) {
    bool anyLinear = false;
    // One linear neuron is enough to hide the button; the bias unit is not looked at.
    for (int k = n.FirstHidden; k <= n.LastHidden - 1; ++k) anyLinear = anyLinear || n.IsLinear(k) != vbFalse;
    ui.setVisible(QStringLiteral("btnAddLinear"), !anyLinear);
  }
  // HiddenCount includes the bias unit, so 2 means a single computing neuron, which must stay.
  ui.setVisible(QStringLiteral("btnRemoveNeuron"), n.HiddenCount != 2);
}

/*
 * Scores the weights a block of passes left, then settles which weights are stored and which
 * training continues from. Regression accepts only a strictly lower error and otherwise returns to
 * its best training weights; a classifier also accepts equal costs and carries on from where it
 * is.
 */
#include "training/EndOfEpoch.h"

#include "training/GraphState.h"
#include "core/AppState.h"
#include "core/ShellServices.h"
#include "training/AutoExclusion.h"
#include "training/ErrorLabels.h"
#include "training/Evaluation.h"
#include "training/Network.h"
#include "training/SelectedWeight.h"
#include "training/TrainingSets.h"
#include "training/TrainingState.h"
#include "training/TrainingUi.h"
#include "training/WeightStores.h"
#include "training/WeightsFile.h"

void EndOfEpoch() {
  Network& n = network();
  Evaluation& e = evaluation();
  TrainingState& t = trainingState();
  GraphState& g = graphState();
  TrainingUi& ui = trainingUi();
  const ClassifierSettings& c = classifierSettings();
  // An interval below 1 would break the modulo, so it becomes 1. With 10, epochs 0, 10 and 20
  // redisplay.
  const int16_t interval = g.RedisplayInterval < 1 ? int16_t{1} : g.RedisplayInterval;
  const bool redisplay = t.Epoch % interval == 0;

  // With no measure there is nothing to compare, so the current weights simply become the best.
  // This path skips the labels and autosave; other epochs take the full path.
  if (c.ErrorBeingMininised == QLatin1String("NONE") && redisplay && !c.Classifier) {
    CalculateNetworkErrors();
    ui.plotGraph();
    copyWeightStore(n.WIH, n.WHO, n.BestTrainWIH, n.BestTrainWHO);
    return;
  }

  CalculateNetworkErrors();
  // Taken before exclusion and pruning, so the comparisons below use the block's own score.
  e.ThisErrorTr = e.ErrorTr;
  e.ThisErrorTe = e.ErrorTe;

  // Cleared before the two steps, so a redraw they flag is not repeated below.
  g.GraphRedrawn = false;
  AutoExcludeStep();
  AutoPruneStep();

  if (redisplay && !g.GraphRedrawn) {
    if (g.GraphType == QLatin1String("INPUTS")) {
      if (g.InputsReplotPending) ui.plotGraph();
      g.InputsReplotPending = false;
    } else if ((g.GraphType == QLatin1String("CADD") || g.GraphType == QLatin1String("COMPONENTS")) &&
               CountTrueFlags(n.FirstHidden, n.LastHidden, n.PlotNeuron) == 0) {
      // nothing is ticked for a component graph
    } else {
      if (g.GraphType == QLatin1String("WEIGHTS") && selectedWeightRow() != 0 && selectedWeightHidden() != 0)
        ShowSelectedWeight(selectedWeightRow(), selectedWeightHidden());
      ui.plotGraph();
    }
  }

  bool improved = false;
  if (!c.Classifier) {
    // The test check must come first: the training fallback below overwrites WIH and WHO, the
    // weights this score belongs to.
    if (e.ThisErrorTe < e.BestErrorTe) {
      copyWeightStore(n.WIH, n.WHO, n.BestTestWIH, n.BestTestWHO);
      e.BestErrorTe = e.ThisErrorTe;
      t.LastTestImprovementEpoch = t.Epoch;
      improved = true;
    }
    if (e.ThisErrorTr < e.BestErrorTr) {
      copyWeightStore(n.WIH, n.WHO, n.BestTrainWIH, n.BestTrainWHO);
      e.BestErrorTr = e.ThisErrorTr;
      t.LastTrainImprovementEpoch = t.Epoch;
      improved = true;
    } else {
      // The block did not help: go on from the best training weights.
      copyWeightStore(n.BestTrainWIH, n.BestTrainWHO, n.WIH, n.WHO);
    }
  } else {
    // With a best of 20, another 20 stores the newer weights silently, while 19.5 also beeps.
    if (e.ThisErrorTe <= e.BestErrorTe) {
      copyWeightStore(n.WIH, n.WHO, n.BestTestClassWIH, n.BestTestClassWHO);
      if (e.ThisErrorTe < e.BestErrorTe) BeepIfEnabled();
      e.BestErrorTe = e.ThisErrorTe;
      t.LastTestImprovementEpoch = t.Epoch;
      improved = true;
    }
    if (e.ThisErrorTr <= e.BestErrorTr) {
      copyWeightStore(n.WIH, n.WHO, n.BestTrainClassWIH, n.BestTrainClassWHO);
      if (e.ThisErrorTr < e.BestErrorTr) BeepIfEnabled();
      e.BestErrorTr = e.ThisErrorTr;
      t.LastTrainImprovementEpoch = t.Epoch;
      improved = true;
    }
    // For a classifier this store follows the latest weights; the lowest-cost ones are in
    // BestTrainClassWIH and BestTrainClassWHO.
    copyWeightStore(n.WIH, n.WHO, n.BestTrainWIH, n.BestTrainWHO);
  }
  if (improved) ShowLastImprovement();
  display_errors();

  if (redisplay && appState().AutoSave) {
    BeepIfEnabled();
    WriteWeightsFile();
  }
}

/*
 * Turns button clicks and mouse positions into changes of the shared network record, then brings
 * the saved weights, the errors and the graph back into line with it. Graph positions run from 0
 * to 100 on both axes, and the same two helpers map them to a weight row and a neuron for editing
 * and for the read-out. Several steps run only while training is stopped. The pruning part sets
 * options and indicators but removes no weights itself.
 */
#include "training/NetworkEditing.h"

#include "data/DataSelection.h"
#include "training/GraphState.h"
#include "platform/MsgBox.h"
#include "core/ProgramRandom.h"
#include "core/ShellServices.h"
#include "core/MenuItems.h"
#include "training/ErrorLabels.h"
#include "training/Evaluation.h"
#include "training/HiddenNeurons.h"
#include "training/Network.h"
#include "training/SelectedWeight.h"
#include "training/TrainingState.h"
#include "training/TrainingUi.h"
#include "training/WeightStores.h"

#include <cmath>
#include <exception>

namespace {

// Colours packed 0x00BBGGRR, as the picture boxes take them.
long packed(int red, int green, int blue) { return red | (green << 8) | (blue << 16); }

double freshWeight() { return 2.0 * (Rnd() - 0.5) / 10.0; }

// LastHidden is the bias unit, so the difference counts only computing neurons: 5..7 gives 2.
int16_t realNeurons() {
  const Network& n = network();
  return static_cast<int16_t>(n.LastHidden - n.FirstHidden);
}

bool networkGraphShown() {
  const QString& kind = graphState().GraphType;
  return kind == QLatin1String("WEIGHTS") || kind == QLatin1String("CONNECTIONS");
}

// Row (1..BiasIndex + 1) and neuron of a position on the weights graph's grid.
int32_t gridRow(double y) {
  // With BiasIndex 4 there are five bands of 20 units, so y 50 gives floor(2.5) + 1 = row 3. A
  // negative y gives a row below 1, and y 100 gives the row after the last, so callers check the
  // range.
  const Network& n = network();
  return static_cast<int32_t>(std::floor(y / (100.0 / (n.BiasIndex + 1)))) + 1;
}
int32_t gridNeuron(double x) {
  // With two neurons starting at 5, x 75 gives floor(1.5) + 5 = 6; x 100 gives LastHidden, which
  // is no computing neuron.
  const Network& n = network();
  return static_cast<int32_t>(std::floor(x / (100.0 / realNeurons()))) + n.FirstHidden;
}

bool confirmRemoveNeuron() {
  return MsgBox(QStringLiteral("Permanently remove this neuron?"), vbYesNo | vbQuestion) == vbYes;
}

}  // namespace

bool AddNeuronClick(bool linear) {
  if (realNeurons() >= kMaxHiddenNeurons) {
    MsgBox(QStringLiteral("There is a limit of %1 neurons.\r\nPlease contact us if you need to create a larger network.")
               .arg(kMaxHiddenNeurons),
           vbInformation, QStringLiteral("Korvalen"));
    return false;
  }
  AddHiddenNeuron();
  Network& n = network();
  const int16_t added = static_cast<int16_t>(n.LastHidden - 1);
  n.IsLinear(added) = linear ? vbTrue : vbFalse;
  n.LinearFlags(added) = linear ? 1.0 : 0.0;
  if (linear) trainingUi().setVisible(QStringLiteral("btnAddLinear"), false);
  else UpdateNeuronButtons();
  if (trainingState().TrainingStopped && networkGraphShown()) trainingUi().plotGraph();
  return true;
}

void RemoveNeuronClick() {
  if (realNeurons() > 1) RemoveNeuron(static_cast<int16_t>(network().LastHidden - 1));
  UpdateNeuronButtons();
  if (trainingState().TrainingStopped && networkGraphShown()) {
    trainingUi().plotGraph();
    display_errors();
  }
}

void ResetWeightsClick(int16_t mode) {
  const QString prompt = mode == 1 ? QStringLiteral("Are you sure you want to reset the weights, restoring the network "
                                                    "to a fully connected state?")
                                   : QStringLiteral("Are you sure you want to reset the weights?");
  if (MsgBox(prompt, vbYesNo | vbQuestion, QStringLiteral(" ")) == vbYes) ResetWeights(mode);
}

void ResetWeights(int16_t mode) {
  Network& n = network();
  if (mode == 1) RandomiseWeights(n.FirstHidden, n.LastHidden, n.BiasIndex, n.WIH, n.WHO);
  else RandomiseConnectedWeights(n.FirstHidden, n.LastHidden, n.BiasIndex, n.WIH, n.WHO);
  // Order matters: the new weights go to the saved copies, the errors are worked out for the new
  // network, and those errors then become the starting bests, so that progress is not measured
  // against the discarded weights.
  CopyWeightsToBest();
  CalculateNetworkErrors();
  Evaluation& e = evaluation();
  e.ThisErrorTr = e.BestErrorTr = e.ErrorTr;
  e.ThisErrorTe = e.BestErrorTe = e.ErrorTe;
  trainingState().Epoch = 0;
  trainingState().IterationShown.clear();
  trainingUi().setText(QStringLiteral("lblIter"), QStringLiteral("0"));
  trainingUi().plotGraph();
  display_errors();
}

void UseBestTestWeights(bool quiet) {
  if (evaluation().TestPatsEvaluated == 0) {
    if (!quiet) ShowOKMessage(QStringLiteral("There are no testing patterns!"));
    return;
  }
  if (!trainingState().TrainingStopped) {
    if (!quiet) ShowOKMessage(QStringLiteral("The network is currently being trained - stop the training!"));
    return;
  }
  Network& n = network();
  if (classifierSettings().Classifier) copyWeightStore(n.BestTestClassWIH, n.BestTestClassWHO, n.WIH, n.WHO);
  else copyWeightStore(n.BestTestWIH, n.BestTestWHO, n.WIH, n.WHO);
  // A quiet caller gets only the weights; the errors still belong to the previous ones until it
  // recalculates them.
  if (quiet) return;
  CalculateNetworkErrors();
  display_errors();
  trainingUi().plotGraph();
}

void NeuronEditorMouseDown(int button, double x, double y) {
  Network& n = network();
  if (x < 0 && y < 0) return;
  const int32_t row = gridRow(y);
  if (row > n.BiasIndex + 1) return;
  if (x < 0) {
    trainingUi().plotGraph();
    return;
  }
  const int32_t neuron = gridNeuron(x);
  if (neuron > n.LastHidden - 1) return;

  // A click above the grid edits nothing but still runs the closing refresh, copy and redraw.
  if (y >= 0) {
    if (row == n.BiasIndex + 1) {
      if (button != 1) {
        const int answer = MsgBox(QStringLiteral("Plot Neuron (yes) or Freeze Neuron Weights (no)"), vbYesNoCancel,
                                  QStringLiteral("Change neuron state"));
        if (answer == vbYes) n.PlotNeuron(neuron) = n.PlotNeuron(neuron) != vbFalse ? vbFalse : vbTrue;
        else if (answer == vbNo) n.FrozenNeuron(neuron) = n.FrozenNeuron(neuron) != vbFalse ? vbFalse : vbTrue;
      } else {
        if (realNeurons() <= 1 || !confirmRemoveNeuron()) return;
        RemoveNeuron(static_cast<int16_t>(neuron));
      }
    } else if (row >= 1) {
      // The count is taken before the edit: a neuron whose only live weight is clicked would be
      // left without inputs, so it is removed as a whole after confirmation.
      int32_t live = 0;
      for (int r = 1; r <= n.BiasIndex; ++r) live += n.WIH(r, neuron) != 0.0 ? 1 : 0;
      double& weight = n.WIH(row, neuron);
      if (weight == 0.0) {
        const double kept = n.WeightMask(row, neuron);
        if (kept != 0.0) {
          BeepIfEnabled();
          weight = kept;
        } else {
          weight = freshWeight();
        }
        n.SkipClassBestCopy = true;
        CopyWeightsToBest();
      } else if (live == 1) {
        if (realNeurons() <= 1 || !confirmRemoveNeuron()) return;
        RemoveNeuron(static_cast<int16_t>(neuron));
      } else {
        // The value must reach the mask before the weight is zeroed, since a later click restores
        // it from there.
        n.WeightMask(row, neuron) = weight;
        weight = 0.0;
      }
    }
  }

  if (trainingState().TrainingStopped) RefreshBestErrors();
  // The bounds are read again here because removing a neuron changes the hidden range.
  weight_holder(n.WIH, n.WHO, n.BestTrainWIH, n.BestTrainWHO, n.FirstHidden, n.LastHidden, n.BiasIndex);
  trainingUi().plotGraph();
}

void ShowConnectionUnderMouse(double x, double y) {
  try {
    const TrainingState& t = trainingState();
    const int16_t interval = graphState().RedisplayInterval;
    // During training the read-out follows the redisplay interval: with 10, epoch 20 is shown and
    // 21 is skipped. An interval below 1 counts as 1, which avoids a division by zero.
    if (!t.TrainingStopped && t.Epoch % (interval < 1 ? 1 : interval) != 0) return;
    const Network& n = network();
    TrainingUi& ui = trainingUi();
    int16_t& lastRow = selectedWeightRow();
    int16_t& lastNeuron = selectedWeightHidden();
    if (x >= 0 && y >= 0) {
      const int32_t row = gridRow(y);
      const int32_t neuron = gridNeuron(x);
      if (neuron < n.FirstHidden || neuron > n.LastHidden) return;
      if (row < 1 || row > n.BiasIndex + 1) {
        lastRow = lastNeuron = 0;
        return;
      }
      // While stopped, the same cell needs no second write; during training its weight may have
      // changed, so it is shown again.
      if (t.TrainingStopped && neuron == lastNeuron && row == lastRow) return;
      ShowSelectedWeight(static_cast<int16_t>(row), static_cast<int16_t>(neuron));
      lastRow = static_cast<int16_t>(row);
      lastNeuron = static_cast<int16_t>(neuron);
      return;
    }
    ui.setText(QStringLiteral("txtWeightName"), QString());
    ui.setText(QStringLiteral("txtWeightVal"), QString());
    lastRow = lastNeuron = 0;
    if (x < 0 && y >= 0) {
      const int32_t row = gridRow(y);
      QString name;
      // Rows count from 1 and names from 0, so row 2 takes name 1; value() returns an empty string
      // past the end of the list.
      if (row >= 1 && row < n.BiasIndex) name = dataSelection().InputNames.value(row - 1);
      else if (row == n.BiasIndex) name = QStringLiteral("Bias");
      else if (row == n.BiasIndex + 1) name = dataSelection().OutputName;
      ui.setText(QStringLiteral("txtWeightName"), name);
    }
  } catch (const std::exception&) {
  }
}

WeightLegend weightLegend(bool magnitudes) {
  if (magnitudes) return {packed(0, 0, 0), QStringLiteral("Strong Connection"), -1, QStringLiteral("Weak Connection")};
  return {packed(224, 58, 32), QStringLiteral("Positive Influence"), packed(75, 199, 220),
          QStringLiteral("Negative Influence")};
}

int32_t CountLiveInputWeights() {
  const Network& n = network();
  int32_t live = 0;
  for (int k = n.FirstHidden; k <= n.LastHidden - 1; ++k)
    for (int r = 1; r <= n.BiasIndex; ++r) live += n.WIH(r, k) != 0.0 ? 1 : 0;
  return live;
}

int32_t MaxPrunableWeights(int32_t liveWeights) {
  // 10 live weights give 7.5, rounded to 8, less 1 is 7; 6 give 4.5, rounded to the even 4, so 3.
  // With none the result is -1, which becomes 1.
  const int32_t m = static_cast<int32_t>(std::nearbyint(liveWeights * 0.75)) - 1;
  return m < 2 ? 1 : m;
}

void StartAutoPrune(int32_t maxWeights, int32_t everyEpochs) {
  TrainingState& t = trainingState();
  TrainingUi& ui = trainingUi();
  t.AutoPruneMax = maxWeights;
  t.AutoPruneEpochs = everyEpochs;
  t.AutoPrunedCount = 0;
  t.AutoPrune = true;
  ui.setMenuChecked(MenuItem::AutoPrune, true);
  ui.setVisible(QStringLiteral("picPruning"), true);
  // Pruning and exclusion are not left on together, so starting pruning clears exclusion's flag,
  // tick and indicator.
  t.AutoExclude = false;
  ui.setMenuChecked(MenuItem::AutoExclude, false);
  ui.setVisible(QStringLiteral("picExcluding"), false);
}

void CancelAutoPrune() {
  // The limits, the count and the exclusion switched off by StartAutoPrune stay as they are.
  trainingState().AutoPrune = false;
  trainingUi().setMenuChecked(MenuItem::AutoPrune, false);
  trainingUi().setVisible(QStringLiteral("picPruning"), false);
}

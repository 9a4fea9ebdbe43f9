/*
 * Prepares the network for training as a data load goes through its stages, each stage calling one
 * hook of a job object. The job has no fields: the hooks pass results on through the shared
 * pattern, network, training-set and classifier state, so their order matters. Neuron numbers must
 * be set before the arrays are sized by them, and the classifier decision and a resumed file's
 * exclusions must be in place before the converted data is split. A failed split makes the last
 * hook return false.
 */
#include "training/TrainingLoad.h"

#include "data/Connect.h"
#include "data/DataSelection.h"
#include "data/LoadProgress.h"
#include "data/PatternSet.h"
#include "training/GraphState.h"
#include "platform/MsgBox.h"
#include "platform/NumberFormat.h"
#include "platform/Settings.h"
#include "core/AppState.h"
#include "core/BatchRun.h"
#include "core/ProgramSettings.h"
#include "core/MenuItems.h"
#include "training/Evaluation.h"
#include "training/HiddenNeurons.h"
#include "training/Network.h"
#include "training/TrainingRanges.h"
#include "training/TrainingSets.h"
#include "training/TrainingSplit.h"
#include "training/TrainingState.h"
#include "training/WeightsFileReader.h"

#include <climits>
#include <cstdint>
#include <stdexcept>

namespace {

// The excluded patterns a resumed model's file lists, up to "END".
void readModelExclusions() {
  // Reading stops at the first bad entry, but marks already made stay. With 5 patterns, the items
  // 2, 1200, 3 exclude pattern 2, warn at 1200 and never reach 3.
  PatternSet& p = patternSet();
  WeightsFileState& file = weightsFileState();
  QString item;
  if (!file.readItem(item)) return;  // the list's heading
  while (file.readItem(item) && item.trimmed() != QLatin1String("END")) {
    bool numeric = false;
    const double number = parseNumber(item.trimmed(), &numeric);
    if (!numeric) {
      MsgBox(QStringLiteral("Corrupt file - non numeric pattern exclusions"));
      return;
    }
    if (number > p.PatternCount) {
      MsgBox(QStringLiteral("Warning - invalid pattern exclusion numbers in weights files.\n"
                            "The file does not contain as many patterns as when the model was built."));
      return;
    }
    if (number < 1) {
      MsgBox(QStringLiteral("Warning - invalid pattern exclusion numbers in weights files."));
      return;
    }
    // Both range checks come before this cast, so the index lies within 1 to PatternCount; a
    // fraction would be cut off.
    p.IsExcluded(static_cast<int32_t>(number)) = vbTrue;
  }
}

// Three cases: neither flag greys out the class menus and leaves their check marks alone; a
// potential classifier can only be switched to one; an actual classifier also turns
// ConsiderSetSize on, in the settings as well as in the menu.
void setClassifierMenus() {
  const ClassifierSettings& cs = classifierSettings();
  LoadProgress& ui = loadProgress();
  if (!cs.Classifier && !cs.PotentialClassifier) {
    ui.setMenuEnabled(MenuItem::ClassOptions, false);
    ui.setMenuEnabled(MenuItem::ClassifierCosts, false);
    return;
  }
  ui.setMenuEnabled(MenuItem::ClassOptions, true);
  ui.setMenuEnabled(MenuItem::ClassifierCosts, true);
  if (cs.Classifier) {
    ui.setMenuChecked(MenuItem::CassifierAlgorithm, true);
    classifierSettings().ConsiderSetSize = true;
    ui.setMenuChecked(MenuItem::ConsiderSetSize, true);
  } else {
    ui.setMenuChecked(MenuItem::CassifierAlgorithm, false);
    ui.setMenuEnabled(MenuItem::ConsiderSetSize, false);
    ui.setMenuEnabled(MenuItem::ClassifierCosts, false);
  }
}

class TrainingLoad : public LoadJob {
 public:
  void patternsCounted() override {
    if (appState().PredictMode) {
      TrainingSets& sets = trainingSets();
      sets.StartTrainPat = 1;
      sets.EndTrainPat = patternSet().PatternCount;
    }
  }

  // Numbers run through the inputs, then the bias, then the hidden neurons: 4 inputs and a
  // HiddenCount of 3 give bias 5 and hidden 6 to 8.
  void numberNeurons() override {
    const PatternSet& p = patternSet();
    Network& n = network();
    // Checked before anything is assigned, because the casts below would otherwise wrap: 1 input
    // and 32767 hidden make 32769, above 32767.
    if (p.NumInputs + 1 + n.HiddenCount > INT16_MAX) throw std::overflow_error("Overflow");
    trainingSets().StartTrainPat = 1;
    n.BiasIndex = static_cast<int16_t>(p.NumInputs + 1);
    n.FirstHidden = static_cast<int16_t>(p.NumInputs + 2);
    trainingSets().EndTrainPat = p.PatternCount;
    n.LastHidden = static_cast<int16_t>(p.NumInputs + 1 + n.HiddenCount);
  }

  void beforeSizing() override {
    const PatternSet& p = patternSet();
    Network& net = network();
    graphState().ZoomFrom = 1;
    graphState().ZoomTo = p.PatternCount;
    // Either way the WHO rate is a tenth of the WIH rate; a batch rate of 0.5 gives 0.05.
    if (batchRun().BatchRunning) {
      net.LearningRateWIH = batchRun().BatchLearningRate;
      net.LearningRateWHO = batchRun().BatchLearningRate / 10;
    } else {
      net.LearningRateWIH = 0.7;
      net.LearningRateWHO = 0.07;
    }
  }

  void sizeArrays() override {
    const PatternSet& p = patternSet();
    Network& n = network();
    Evaluation& e = evaluation();
    AppState& app = appState();
    const int32_t count = p.PatternCount;
    const int16_t first = n.FirstHidden, last = n.LastHidden, bias = p.BiasIndex;
    const bool resumedFresh = app.NewNetwork && app.ResumingModel;
    // Contents can be kept only while the input dimension and the first hidden number are
    // unchanged. An added input shifts both, so a kept network then takes the plain redim branch
    // and starts afresh.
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
      // A resumed model's weights and linear flags are already in place here, and a redim would
      // wipe them, so only the plot and freeze flags are sized.
      n.PlotNeuron.redim(first, last - 1);
      n.FrozenNeuron.redim(first, last - 1);
    }
    app.NewNetwork = false;

    // Unlike the weights above, these are redimensioned on every load; CopyWeightsToBest runs
    // later, once the starting weights are settled.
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
    e.PatternErrors.redim(1, count);
    e.ModelOutputs.redim(1, count);
  }

  void recordsRead() override {
    PatternSet& p = patternSet();
    const AppState& app = appState();
    ClassifierSettings& cs = classifierSettings();
    cs.Classifier = cs.PotentialClassifier = true;
    const double* outputs = p.RawPatternData.column(p.NumColumns);
    // A two-valued output sits at -1 and 1 once scaled to its range, so a single value strictly
    // between them rules out a classifier. In a 0 to 1 output, 0.5 scales to 0 and ends the scan.
    // Missing values don't count.
    for (int32_t k = 0; k < p.PatternCount; ++k)
      if (outputs[k] != kMissingValue && outputs[k] > -1.0 && outputs[k] < 1.0) {
        cs.Classifier = cs.PotentialClassifier = false;
        break;
      }

    if (app.ResumingModel) {
      if (!app.PredictMode && !settingBool(QStringLiteral("Settings"), QStringLiteral("DontExclude"), false))
        readModelExclusions();
      // Closed only after the exclusions are read from it, and also when they are skipped. The
      // file's classifier flag then overrides the scan's result, while PotentialClassifier keeps
      // it.
      weightsFileState().close();
      cs.Classifier = weightsFileState().FileClassifier;
    }
    setClassifierMenus();
  }

  bool dataConverted() override {
    AppState& app = appState();
    Network& net = network();
    TrainingSets& sets = trainingSets();
    ClassifierSettings& cs = classifierSettings();
    // Must precede CopyWeightsToBest, so that the best weights start equal to the current ones; a
    // resumed model keeps the weights it was read with.
    if (!app.ResumingModel) RandomiseWeights(net.FirstHidden, net.LastHidden, net.BiasIndex, net.WIH, net.WHO);
    CopyWeightsToBest();
    if (!cs.Classifier && !app.ResumingModel) {
      // The flag arrays end at LastHidden - 1, so this element exists only when HiddenCount is at
      // least 2.
      net.IsLinear(net.FirstHidden) = vbTrue;
      net.LinearFlags(net.FirstHidden) = 1.0;
    }
    if (!app.ResumingModel || weightsFileState().LegacyModelFile) {
      sets.RandomTrainPercent = 100;
      sets.TrainPatsSelection = 0;
    }
    // Only the model just read brings its split and read-out with it.
    if (!app.ResumingModel) {
      sets.SplitStored = false;
      sets.StoredTestPats.clear();
      trainingState().IterationShown.clear();
    }
    const bool split = SetTrainingArrays();
    // A stored split serves one load only; it is cleared whether or not the split succeeded, so
    // the next load can't pick it up.
    sets.SplitStored = false;
    sets.StoredTestPats.clear();
    if (!split) {
      // When recoding is offered or training is blocked, the connection is not reopened here and
      // NewNetwork stays as sizeArrays left it.
      if (!sets.OfferRecoding && !sets.TrainingBlocked) {
        QString source = dataSelection().DataSource;
        OpenDataConnection(source);
        app.NewNetwork = true;
      }
      return false;
    }
    if (programSettings().StopExtrapolation) get_maxmin_train();
    if (cs.Classifier) {
      cs.EqualiseSetSizesOn = true;
      EqualiseSetSizes(false);
    }
    // New models start with a cost of 1 for either kind of error and 0 for correct answers; a
    // resumed one keeps the costs already set.
    if (!app.ResumingModel) {
      cs.IncorrectTrueCost = 1;
      cs.IncorrectFalseCost = 1;
      cs.CorrectTrueCost = 0;
      cs.CorrectFalseCost = 0;
      cs.FalsePercent = 0.5;
      cs.TruePercent = 0.5;
    }
    return true;
  }

  bool offerRecoding() const override { return trainingSets().OfferRecoding; }
  bool trainingBlocked() const override { return trainingSets().TrainingBlocked; }
};

}  // namespace

// The static job is built on the first call and lasts until the program ends, so a pointer to it
// can stay installed across loads.
LoadJob& trainingLoadJob() {
  static TrainingLoad job;
  return job;
}

/*
 * Divides the usable patterns into training and test sets: everything, a random share or a range
 * of pattern numbers. SetTrainingArrays collects the split in local lists and installs it once the
 * checks pass, so a refused split leaves the current lists alone if they still fit the data.
 * Lists, per-pattern flags and the excluded count describe the same division and have to change
 * together. AddExcludedPatternsBack later extends the installed lists with patterns whose
 * exclusion can be lifted, then refreshes the errors and the graph.
 */
#include "training/TrainingSplit.h"

#include "data/PatternSet.h"
#include "platform/MsgBox.h"
#include "core/AppState.h"
#include "core/BatchRun.h"
#include "core/ProgramRandom.h"
#include "core/ProgramSettings.h"
#include "training/ErrorLabels.h"
#include "training/Evaluation.h"
#include "training/TrainingRanges.h"
#include "training/TrainingSets.h"
#include "training/TrainingUi.h"

#include <QCoreApplication>

#include <algorithm>
#include <exception>
#include <vector>

namespace {
const QString kBreak = QStringLiteral("\r\n");

// A split under construction, kept apart from the shared lists until install.
struct Split {
  std::vector<int32_t> train, test;
  int32_t excluded = 0;
};

bool usable(const PatternSet& p, int32_t pattern) { return p.IsExcluded(pattern) == vbFalse; }

// True when every listed number exists among the loaded patterns; a count of 0 fits any data set.
bool listFits(const Array1<int32_t>& list, int32_t count, int32_t patterns) {
  for (int32_t i = 1; i <= count; ++i)
    if (list(i) < 1 || list(i) > patterns) return false;
  return true;
}

// A refused split keeps the lists in place, unless they were made for another data set
// (a new load): those could name patterns that no longer exist, so they go.
void keepOrClearLists() {
  TrainingSets& sets = trainingSets();
  PatternSet& p = patternSet();
  const int32_t n = p.PatternCount;
  // Flag arrays of another size show that the lists belong to a different data set, even if their
  // numbers happen to be in range.
  const bool flagsFit = p.IsTrain.lbound() == 1 && p.IsTrain.ubound() == n && p.IsTest.lbound() == 1 &&
                        p.IsTest.ubound() == n;
  if (flagsFit && listFits(sets.TrainPats, sets.NumTrainPats, n) && listFits(sets.TestPats, sets.NumTestPats, n))
    return;
  setPatternList(sets.TrainPats, sets.NumTrainPats, nullptr, 0);
  setPatternList(sets.TestPats, sets.NumTestPats, nullptr, 0);
  p.IsTrain.redim(1, n);
  p.IsTest.redim(1, n);
  // With both lists emptied the count no longer follows from earlier removals, so it is taken
  // afresh from the exclusion flags.
  sets.NumExcludedPats = 0;
  for (int32_t i = 1; i <= n; ++i)
    if (!usable(p, i)) ++sets.NumExcludedPats;
}

void install(const Split& split) {
  TrainingSets& sets = trainingSets();
  PatternSet& p = patternSet();
  // Only the members' flags are set below, so the redim has to clear what the previous split left.
  p.IsTrain.redim(1, p.PatternCount);
  p.IsTest.redim(1, p.PatternCount);
  for (int32_t pattern : split.train) p.IsTrain(pattern) = vbTrue;
  for (int32_t pattern : split.test) p.IsTest(pattern) = vbTrue;
  setPatternList(sets.TrainPats, sets.NumTrainPats, split.train.data(), static_cast<int32_t>(split.train.size()));
  setPatternList(sets.TestPats, sets.NumTestPats, split.test.data(), static_cast<int32_t>(split.test.size()));
  sets.NumExcludedPats = split.excluded;
}
}  // namespace

bool SetTrainingArrays() {
  TrainingSets& sets = trainingSets();
  const PatternSet& p = patternSet();
  ClassifierSettings& c = classifierSettings();
  // Both are results of this call, so an earlier refusal must not linger.
  sets.OfferRecoding = false;
  sets.TrainingBlocked = false;

  Split split;
  const int32_t count = p.PatternCount;
  // Room for every pattern in each list: pages never written cost nothing, regrowing copies.
  split.train.reserve(static_cast<size_t>(std::max(0, count)));
  split.test.reserve(split.train.capacity());
  switch (sets.TrainPatsSelection) {
    case 0:
      for (int32_t i = 1; i <= count; ++i)
        if (usable(p, i)) split.train.push_back(i);
      // What did not go into training was unusable, since this option makes no test set.
      split.excluded = count - static_cast<int32_t>(split.train.size());
      QCoreApplication::processEvents();
      if (split.train.empty()) {
        MsgBox(QStringLiteral("Your data contains many missing variables, we suggest recoding. Press the 'summary' "
                              "button to discover which."),
               vbCritical);
        sets.TrainingBlocked = true;
        // Blocks training in either case, but recoding is offered only where the data could suit a
        // classifier.
        sets.OfferRecoding = c.PotentialClassifier;
        keepOrClearLists();
        return false;
      }
      break;
    case 2:
      for (int32_t i = 1; i <= count; ++i) {
        if (!usable(p, i)) continue;
        // Usable patterns outside the range become the test set: 5 .. 14 of 20 usable patterns
        // gives 10 to train and 10 to test.
        const bool inRange = i >= sets.StartTrainPat && i <= sets.EndTrainPat;
        (inRange ? split.train : split.test).push_back(i);
      }
      split.excluded = count - static_cast<int32_t>(split.train.size() + split.test.size());
      if (split.train.empty()) {
        MsgBox(QStringLiteral("Your data contains many missing variables."), vbCritical);
        keepOrClearLists();
        return false;
      }
      break;
    case 1: {
      // The saved split names records by number, so it is taken only when the record count is the
      // same.
      const bool stored = sets.SplitStored && sets.StoredSplitPatternCount == count;
      if (sets.SplitStored && !stored && !batchRun().BatchRunning)
        MsgBox(QStringLiteral("Note:\nThe data now holds %1 records, the model was saved with %2:\n"
                              "the training patterns will be a different random selection than before,\n"
                              "so the reported errors might differ.")
                   .arg(count)
                   .arg(sets.StoredSplitPatternCount),
               vbInformation);
      // Cleared whether or not it was taken, so the next random split makes a new draw.
      sets.SplitStored = false;
      const std::vector<int32_t> tests = stored ? std::move(sets.StoredTestPats) : std::vector<int32_t>();
      // Also brings the vector to a known empty state after the move.
      sets.StoredTestPats.clear();
      const float share = static_cast<float>(sets.RandomTrainPercent / 100.0);
      for (int32_t i = 1; i <= count; ++i) {
        if (!usable(p, i)) continue;
        // The binary search needs the stored numbers in ascending order. Records not in that list
        // go to training, and this route draws no random numbers; a fresh split draws one per
        // usable pattern.
        const bool train = stored ? !std::binary_search(tests.begin(), tests.end(), i)
                                  : static_cast<float>(Rnd()) <= share;
        (train ? split.train : split.test).push_back(i);
      }
      split.excluded = count - static_cast<int32_t>(split.train.size() + split.test.size());
      break;
    }
    default:
      MsgBox(QStringLiteral("Invalid option in SetTrainingArrays"), vbCritical);
      // The split stays empty: outside predict mode the checks below refuse it, while in predict
      // mode empty lists are installed.
      split.excluded = 0;
      break;
  }

  const int32_t trainCount = static_cast<int32_t>(split.train.size());
  // The other two options have already refused an empty training set, so these checks catch a
  // random share that chose nothing or an invalid option. Predict mode may go on without training
  // patterns.
  if (!appState().PredictMode) {
    if (trainCount == 0 && c.PotentialClassifier) {
      MsgBox(QStringLiteral("Every pattern has at least 1 field with a missing value.") + kBreak +
                 QStringLiteral("Only the classifier algorithms can be used, accessible from the 'classifiers' menu.") +
                 kBreak + QStringLiteral("Data can be recoded from the 'data>>data recoding' menu."),
             vbInformation);
      // Unlike the refusal below, this one leaves TrainingBlocked false.
      sets.OfferRecoding = true;
      keepOrClearLists();
      return false;
    }
    if (trainCount == 0) {
      MsgBox(QStringLiteral("No training patterns - every pattern has at least 1 field with a missing value.") + kBreak +
                 QStringLiteral("Please recode the data using the 'data>>data recoding' menu."),
             vbInformation);
      sets.TrainingBlocked = true;
      keepOrClearLists();
      return false;
    }
  }
  install(split);
  // A warning only: the small set is already installed and the call still succeeds.
  if (!appState().PredictMode && trainCount < 10)
    MsgBox(QStringLiteral("WARNING!") + kBreak + QStringLiteral("There are only ") + QString::number(trainCount) +
               QStringLiteral(" training patterns!"),
           vbExclamation);
  // Has to follow install, because it builds the class lists from the shared training list.
  EqualiseSetSizes(false);
  return true;
}

void ShowTestSetOption() {
  trainingUi().setVisible(QStringLiteral("chkClassShowTestSetErrors"), trainingSets().NumTestPats >= 1);
}

void AddExcludedPatternsBack() {
  TrainingSets& sets = trainingSets();
  PatternSet& p = patternSet();
  // Works on copies, and returning patterns are appended, so the lists need not stay in ascending
  // order.
  std::vector<int32_t> train, test;
  for (int32_t i = 1; i <= sets.NumTrainPats; ++i) train.push_back(sets.TrainPats(i));
  for (int32_t i = 1; i <= sets.NumTestPats; ++i) test.push_back(sets.TestPats(i));
  int32_t toTrain = 0, toTest = 0;
  for (int32_t pattern = 1; pattern <= p.PatternCount; ++pattern) {
    // A pattern with a missing input or output stays excluded, as it could not be used.
    if (p.IsExcluded(pattern) == vbFalse || p.IsMissingOutput(pattern) != vbFalse ||
        p.IsMissingInputs(pattern) != vbFalse)
      continue;
    p.IsExcluded(pattern) = vbFalse;
    // Excluded but never taken out of its list: it is back already and was never counted.
    if (p.IsTrain(pattern) != vbFalse || p.IsTest(pattern) != vbFalse) continue;
    // Undoes the count made when the pattern was left out or removed.
    --sets.NumExcludedPats;
    const bool outside = pattern < sets.StartTrainPat || pattern > sets.EndTrainPat;
    // Under a range split the pattern number decides the set; under the other options it goes to
    // training, which is why a random split gets the extra message at the end.
    if (sets.TrainPatsSelection == 2 && outside) {
      p.IsTest(pattern) = vbTrue;
      test.push_back(pattern);
      ++toTest;
    } else {
      p.IsTrain(pattern) = vbTrue;
      train.push_back(pattern);
      ++toTrain;
    }
  }
  if (toTrain + toTest == 0) {
    MsgBox(QStringLiteral("No changes were made - there are no excluded patterns to add back."), vbOKOnly);
    return;
  }
  setPatternList(sets.TrainPats, sets.NumTrainPats, train.data(), static_cast<int32_t>(train.size()));
  setPatternList(sets.TestPats, sets.NumTestPats, test.data(), static_cast<int32_t>(test.size()));
  // The lists are already in place here, so a failure affects just the refresh and the totals are
  // still reported.
  try {
    // New training patterns can widen the ranges, so they are retaken before the errors are
    // calculated.
    if (programSettings().StopExtrapolation) get_maxmin_train();
    // The errors come first because the labels show their results.
    CalculateNetworkErrors();
    display_errors();
    trainingUi().plotGraph();
  } catch (const std::exception& failure) {
    MsgBox(QStringLiteral("Error in sub AddExcludedPatternsBack\n") + QString::fromUtf8(failure.what()), vbOKOnly);
  }
  MsgBox(QString::number(toTrain) + QStringLiteral(" patterns have been added back to the training set.") + kBreak +
             QString::number(toTest) + QStringLiteral(" patterns have been added back to the test set."),
         vbInformation);
  if (sets.TrainPatsSelection == 1)
    MsgBox(QStringLiteral("You will need to reset the random training range with the 'Training Range' button."),
           vbOKOnly);
}

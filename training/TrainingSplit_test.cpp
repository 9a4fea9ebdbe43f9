/*
 * Checks how loaded patterns are divided into training and test lists, how excluded patterns
 * return, and how the range dialog drives the same split. The first fixture builds bare pattern
 * arrays of a chosen size, and the dialog fixture loads demo patterns and splits them once before
 * each test. Tests set the program-wide records, call the split or click the dialog, then read the
 * lists, flags and recorded message boxes. Because those records outlive a test, both fixtures
 * reset them in TearDown.
 */
#include "training/TrainingSplit.h"

#include "data/PatternSet.h"
#include "platform/testing/Responders.h"
#include "core/AppState.h"
#include "core/ProgramRandom.h"
#include "training/ErrorLabels.h"
#include "training/Evaluation.h"
#include "training/FrmTrRange.h"
#include "training/TrainingSets.h"
#include "training/TrainingState.h"
#include "training/testing/DemoPatterns.h"
#include "training/TrainingLoad.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QFrame>
#include <gtest/gtest.h>
#include <algorithm>
#include <tuple>
#include <vector>

namespace {
const QStringList kHousingInputs = {"FloorArea", "Bedrooms", "AgeYears"};

// Reads from element 1, since element 0 is only the placeholder of an empty list; a count of 0
// gives an empty vector.
std::vector<int32_t> listOf(const Array1<int32_t>& list, int32_t count) {
  std::vector<int32_t> out;
  for (int32_t i = 1; i <= count; ++i) out.push_back(list(i));
  return out;
}
// Both ends are included, so range(501, 1000) has 500 values.
std::vector<int32_t> range(int32_t from, int32_t to) {
  std::vector<int32_t> out;
  for (int32_t i = from; i <= to; ++i) out.push_back(i);
  return out;
}

class TrainingSplitTest : public ::testing::Test {
 protected:
  // n patterns, outputs alternating True and False, nothing loaded beyond the flags.
  void patterns(int32_t n) {
    // Starting from reset records lets one test call patterns() several times, as the case loops
    // do, without one case leaking into the next.
    resetTrainingRecords();
    setTrainingUi(&ui);
    PatternSet& p = patternSet();
    p.NumInputs = 1;
    p.PatternCount = n;
    installLoadJob(&trainingLoadJob());
    SetColumnNumbering();
    appState().NewNetwork = true;
    // A failed ASSERT leaves only this helper, not the test that called it. The output values
    // below can be written only once the arrays have their size.
    ASSERT_TRUE(dimensionPatternArrays(nullptr));
    for (int32_t i = 1; i <= n; ++i) p.OutputData(i) = i % 2 ? 1 : -1;
    // The fixed seed makes random splits repeat from run to run.
    RandomizeSeed(kTrainingTestSeed);
  }
  // Sets only the flags, both ends included. Called after a split, it leaves the patterns in their
  // lists until something rebuilds or trims them.
  void exclude(int32_t from, int32_t to) {
    for (int32_t i = from; i <= to; ++i) patternSet().IsExcluded(i) = vbTrue;
  }
  void TearDown() override { resetTrainingRecords(); }
  ScopedMsgBoxResponder boxes;
  RecordingTrainingUi ui;
};
}  // namespace

TEST_F(TrainingSplitTest, EachSelectionBuildsItsLists) {
  struct Case {
    int16_t selection;
    double percent;
    int32_t start, end;
    int32_t train, test, excluded;
  };
  // The two excluded blocks hold 15 patterns each, so 1000 - 30 = 970 remain. With the range 501
  // to 1000, one block falls on each side: 500 - 15 = 485 train and 485 test. A random share of
  // 100 percent must leave no test pattern.
  for (const Case& c : {Case{0, 100, 1, 1000, 970, 0, 30}, Case{2, 100, 501, 1000, 485, 485, 30},
                        Case{1, 100, 1, 1000, 970, 0, 30}}) {
    patterns(1000);
    exclude(101, 115);
    exclude(601, 615);
    TrainingSets& sets = trainingSets();
    sets.TrainPatsSelection = c.selection;
    sets.RandomTrainPercent = c.percent;
    sets.StartTrainPat = c.start;
    sets.EndTrainPat = c.end;
    ASSERT_TRUE(SetTrainingArrays()) << c.selection;
    EXPECT_EQ(sets.NumTrainPats, c.train) << c.selection;
    EXPECT_EQ(sets.NumTestPats, c.test) << c.selection;
    EXPECT_EQ(sets.NumExcludedPats, c.excluded) << c.selection;
    EXPECT_TRUE(boxes.shown().empty()) << c.selection;
    // Ascending, no excluded pattern, flags agreeing with the lists, every usable pattern once.
    const PatternSet& p = patternSet();
    // One element more than there are patterns, so that pattern numbers 1 to 1000 index it
    // directly.
    std::vector<int> seen(1001, 0);
    // Each list travels with its own count and flag array, so both sets go through the same
    // checks.
    for (auto [list, count, flag] : {std::tuple{&sets.TrainPats, sets.NumTrainPats, &p.IsTrain},
                                     std::tuple{&sets.TestPats, sets.NumTestPats, &p.IsTest}}) {
      for (int32_t i = 1; i <= count; ++i) {
        const int32_t pattern = (*list)(i);
        // The strict comparison rules out duplicates inside a list as well as wrong order; the
        // first entry has no predecessor to compare with.
        if (i > 1) {
          EXPECT_LT((*list)(i - 1), pattern);
        }
        EXPECT_EQ(p.IsExcluded(pattern), vbFalse);
        EXPECT_EQ((*flag)(pattern), vbTrue);
        ++seen[pattern];
      }
    }
    // The tally runs over both lists together, so 1 means the pattern is in exactly one of them,
    // and 0 is right only for an excluded pattern.
    for (int32_t pattern = 1; pattern <= 1000; ++pattern)
      EXPECT_EQ(seen[pattern], p.IsExcluded(pattern) == vbFalse ? 1 : 0) << pattern;
  }
  // The range split: the range trains, the rest tests, the stored range unchanged.
  patterns(1000);
  trainingSets().TrainPatsSelection = 2;
  trainingSets().StartTrainPat = 501;
  trainingSets().EndTrainPat = 1000;
  ASSERT_TRUE(SetTrainingArrays());
  EXPECT_EQ(listOf(trainingSets().TrainPats, trainingSets().NumTrainPats), range(501, 1000));
  EXPECT_EQ(listOf(trainingSets().TestPats, trainingSets().NumTestPats), range(1, 500));
  EXPECT_EQ(trainingSets().StartTrainPat, 501);
  // Without a test set the list is the single placeholder 0.
  trainingSets().TrainPatsSelection = 0;
  // The patterns are not reloaded, so the 500 test entries of the range split must really be
  // dropped here, not merely never created.
  ASSERT_TRUE(SetTrainingArrays());
  EXPECT_EQ(trainingSets().TestPats.lbound(), 0);
  EXPECT_EQ(trainingSets().TestPats.ubound(), 0);
  EXPECT_EQ(trainingSets().TestPats(0), 0);
}

TEST_F(TrainingSplitTest, ARandomShareDrawsAboutThatShare) {
  patterns(2000);
  trainingSets().TrainPatsSelection = 1;
  trainingSets().RandomTrainPercent = 20;
  ASSERT_TRUE(SetTrainingArrays());
  // 20 percent of 2000 is 400. With independent draws the standard deviation would be about 18, so
  // a margin of 60 is a little over three of them. The sum below is exact: whatever is not drawn
  // must be tested.
  EXPECT_NEAR(trainingSets().NumTrainPats, 400, 60);
  EXPECT_EQ(trainingSets().NumTrainPats + trainingSets().NumTestPats, 2000);
}

TEST_F(TrainingSplitTest, ARefusedSplitLeavesTheListsAsTheyWere) {
  struct Case {
    int16_t selection;
    bool potentialClassifier;
    const char* message;
    bool blocked, recoding;
  };
  // With selection 0 or 2 the requested patterns are all excluded. Selection 9 is none of the
  // three selections used elsewhere and yields no training pattern; PotentialClassifier then
  // decides between blocking training and offering recoding.
  for (const Case& c : {
           Case{0, true,
                "Your data contains many missing variables, we suggest recoding. Press the 'summary' button to "
                "discover which.",
                true, true},
           Case{2, false, "Your data contains many missing variables.", false, false},
           Case{9, false,
                "No training patterns - every pattern has at least 1 field with a missing value.\r\nPlease recode the "
                "data using the 'data>>data recoding' menu.",
                true, false},
           Case{9, true,
                "Every pattern has at least 1 field with a missing value.\r\nOnly the classifier algorithms can be "
                "used, accessible from the 'classifiers' menu.\r\nData can be recoded from the 'data>>data recoding' "
                "menu.",
                false, true},
       }) {
    // A good split comes first, with 11 to 50 training and 1 to 10 testing, so that the refused
    // one has lists and flags to preserve.
    patterns(50);
    TrainingSets& sets = trainingSets();
    sets.TrainPatsSelection = 2;
    sets.StartTrainPat = 11;
    sets.EndTrainPat = 50;
    ASSERT_TRUE(SetTrainingArrays());
    // These are copies, so the later comparison is not between the live lists and themselves.
    const auto train = listOf(sets.TrainPats, sets.NumTrainPats), test = listOf(sets.TestPats, sets.NumTestPats);
    // The range the second case asks for has only excluded patterns; the first excludes all.
    exclude(c.selection == 0 ? 1 : 11, 50);
    classifierSettings().PotentialClassifier = c.potentialClassifier;
    sets.TrainPatsSelection = c.selection;
    boxes.clear();
    EXPECT_FALSE(SetTrainingArrays()) << c.selection;
    // Stops the test before last() is called on an empty list. Only the last box is compared, so
    // an earlier one would not fail the case.
    ASSERT_FALSE(boxes.prompts().isEmpty());
    EXPECT_EQ(boxes.prompts().last(), c.message) << c.selection;
    EXPECT_EQ(sets.TrainingBlocked, c.blocked) << c.selection;
    EXPECT_EQ(sets.OfferRecoding, c.recoding) << c.selection;
    EXPECT_EQ(listOf(sets.TrainPats, sets.NumTrainPats), train) << c.selection;
    EXPECT_EQ(listOf(sets.TestPats, sets.NumTestPats), test) << c.selection;
    // Pattern 11 is excluded by now in every case, yet keeps its training flag, because a refused
    // split must not touch the flags.
    EXPECT_EQ(patternSet().IsTrain(11), vbTrue);
    EXPECT_EQ(patternSet().IsTest(1), vbTrue);
  }
}

TEST_F(TrainingSplitTest, ARefusedSplitAfterANewLoadDropsListsOfTheOldData) {
  patterns(100);
  ASSERT_TRUE(SetTrainingArrays());
  // A new load of 10 patterns, all excluded: the old list names patterns 11..100.
  patterns(10);
  const int32_t old[] = {1, 50, 100};
  // The second patterns() call has reset the records, so the stale list is put in by hand. Its
  // entries 50 and 100 lie beyond the 10 new patterns, and keeping them would leave indexes past
  // the new data.
  setPatternList(trainingSets().TrainPats, trainingSets().NumTrainPats, old, 3);
  exclude(1, 10);
  EXPECT_FALSE(SetTrainingArrays());
  EXPECT_EQ(trainingSets().NumTrainPats, 0);
  EXPECT_EQ(trainingSets().NumTestPats, 0);
  // The exclusion count is brought up to date even though the split is refused.
  EXPECT_EQ(trainingSets().NumExcludedPats, 10);
}

TEST_F(TrainingSplitTest, FewTrainingPatternsWarnAndPredictModeWithNoneShowsNotAvailable) {
  patterns(7);
  // A small training set only warns: the split still succeeds with all 7 patterns.
  ASSERT_TRUE(SetTrainingArrays());
  EXPECT_EQ(boxes.prompts(), QStringList{"WARNING!\r\nThere are only 7 training patterns!"});
  EXPECT_EQ(boxes.shown()[0].buttons, vbExclamation);

  // A random share of 0 trains nothing; applying a model needs no training pattern.
  patterns(5);
  trainingSets().TrainPatsSelection = 1;
  trainingSets().RandomTrainPercent = 0;
  // PredictMode is what lets a split without training patterns succeed, and it does so without a
  // message box.
  appState().PredictMode = true;
  boxes.clear();
  EXPECT_TRUE(SetTrainingArrays());
  EXPECT_TRUE(boxes.shown().empty());
  EXPECT_EQ(trainingSets().NumTrainPats, 0);
  Evaluation& e = evaluation();
  // With no pattern evaluated there is no training error to show, so both labels must read N/A
  // whether or not a classifier is in use.
  e.TrainPatsEvaluated = 0;
  for (bool classifier : {false, true}) {
    classifierSettings().Classifier = classifier;
    display_errors();
    EXPECT_EQ(ui.text("lblThisErrorTr"), "  N/A") << classifier;
    EXPECT_EQ(ui.text("lblBestErrorTr"), "  N/A") << classifier;
  }
}

TEST_F(TrainingSplitTest, BalancingPutsEveryPatternInOneClassList) {
  patterns(400);
  PatternSet& p = patternSet();
  // Replaces the alternating outputs with an uneven 300 to 100 division, so that swapped class
  // lists would show up in the counts.
  for (int32_t i = 1; i <= 400; ++i) p.OutputData(i) = i <= 300 ? 1 : -1;
  p.OutputData(400) = 0;  // counted as False, in the False list only
  ClassifierSettings& c = classifierSettings();
  // All three flags are set before the split, because the class lists are read straight after it
  // with no further call.
  c.Classifier = c.PotentialClassifier = c.EqualiseSetSizesOn = true;
  ASSERT_TRUE(SetTrainingArrays());
  EXPECT_EQ(c.ClassTrainLists[0].Count, 300);
  EXPECT_EQ(c.ClassTrainLists[1].Count, 100);
  // The class lists count from 1, so entry 100 is the last of the False list: patterns 301 to 400
  // in order, ending with the one whose output is 0.
  EXPECT_EQ(c.ClassTrainLists[1].Patterns(100), 400);
}

TEST_F(TrainingSplitTest, ExcludedPatternsComeBackOnce) {
  RecordingTrainingUi demoUi;
  loadDemoPatterns({"housing.csv", kHousingInputs, "Price", 40, 0, false, 3}, demoUi);
  PatternSet& p = patternSet();
  TrainingSets& sets = trainingSets();
  sets.TrainPatsSelection = 2;
  sets.StartTrainPat = 11;
  sets.EndTrainPat = 40;
  exclude(5, 6);    // test patterns
  exclude(20, 22);  // training patterns
  p.IsMissingInputs(22) = vbTrue;  // stays out
  ASSERT_TRUE(SetTrainingArrays());
  // Patterns 5, 6, 20, 21 and 22 are out, leaving 27 of the 30 in the range to train and 8 of the
  // first 10 to test.
  EXPECT_EQ(sets.NumExcludedPats, 5);
  // Excluded on a graph after the split, never taken out of its list.
  p.IsExcluded(30) = vbTrue;
  boxes.clear();
  AddExcludedPatternsBack();
  // Patterns 20 and 21 return to training, and 5 and 6 to the test set. Pattern 30 is not counted,
  // since it never left its list, and 22 stays out for its missing value.
  EXPECT_EQ(boxes.prompts(), QStringList{"2 patterns have been added back to the training set.\r\n"
                                         "2 patterns have been added back to the test set."});
  EXPECT_EQ(sets.NumExcludedPats, 1);
  EXPECT_EQ(sets.NumTrainPats, 29);
  EXPECT_EQ(sets.NumTestPats, 10);
  const auto train = listOf(sets.TrainPats, sets.NumTrainPats);
  // Clearing the flag of pattern 30 must not append it a second time.
  EXPECT_EQ(std::count(train.begin(), train.end(), 30), 1);
  // Returned patterns go to the end of the list, so it is no longer ascending after this call.
  EXPECT_EQ(train.back(), 21);
  EXPECT_EQ(p.IsExcluded(22), vbTrue);
  EXPECT_EQ(p.IsExcluded(30), vbFalse);
  EXPECT_EQ(p.IsTest(5), vbTrue);
  EXPECT_GT(demoUi.plots, 0);
  // Nothing left to add.
  boxes.clear();
  // Pattern 22 is still excluded, but cannot return, so the message is the one for nothing to add.
  AddExcludedPatternsBack();
  EXPECT_EQ(boxes.prompts(), QStringList{"No changes were made - there are no excluded patterns to add back."});
  // After a random split the reminder follows.
  sets.TrainPatsSelection = 1;
  sets.RandomTrainPercent = 50;
  ASSERT_TRUE(SetTrainingArrays());
  exclude(1, 1);
  // Takes pattern 1 out of whichever list the random draw put it in, so that there is a pattern to
  // give back and the reminder follows the first box.
  RemoveExcludedFromSets(true);
  boxes.clear();
  AddExcludedPatternsBack();
  ASSERT_EQ(boxes.prompts().size(), 2);
  EXPECT_EQ(boxes.prompts()[1], "You will need to reset the random training range with the 'Training Range' button.");
}

namespace {
// Dialog tests start from 100 demo patterns that all train, so an unchanged split shows as
// selection 0 with 100 training patterns.
class FrmTrRangeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    loadDemoPatterns({"housing.csv", kHousingInputs, "Price", 100, 0, false, 3}, ui);
    ASSERT_TRUE(SetTrainingArrays());
  }
  void TearDown() override { resetTrainingRecords(); }
  template <typename W>
  W* control(FrmTrRange& dialog, const char* name) {
    // Looks the control up by object name; the parentheses in "optTrainPats(2)" are plain
    // characters of it. EXPECT is used because ASSERT cannot stand in a function that returns a
    // value.
    W* widget = dialog.findChild<W*>(QLatin1String(name));
    EXPECT_NE(widget, nullptr) << name;
    return widget;
  }
  ScopedMsgBoxResponder boxes;
  RecordingTrainingUi ui;
};
}  // namespace

TEST_F(FrmTrRangeTest, ShowsTheCurrentSplitAndItsFrames) {
  trainingSets().TrainPatsSelection = 2;
  trainingSets().StartTrainPat = 30;
  trainingSets().EndTrainPat = 80;
  // The dialog is built after the values are stored, because it takes its first display from them.
  // No split has been run with this range.
  FrmTrRange dialog;
  EXPECT_EQ(dialog.windowTitle(), "Select Patterns to Tain on");
  EXPECT_TRUE(control<QRadioButton>(dialog, "optTrainPats(2)")->isChecked());
  EXPECT_EQ(control<QLineEdit>(dialog, "TxtStart")->text(), "30");
  EXPECT_EQ(control<QLineEdit>(dialog, "TxtFinish")->text(), "80");
  EXPECT_EQ(control<QLabel>(dialog, "LblMin")->text(), "Min=1");
  EXPECT_EQ(control<QLabel>(dialog, "LblMax")->text(), "Max=100");
  // The dialog is never shown, so isVisible() would be false for every child. isHidden() tells
  // whether the frame itself was hidden.
  EXPECT_TRUE(control<QFrame>(dialog, "frameRandom")->isHidden());
  EXPECT_FALSE(control<QFrame>(dialog, "frameContiguous")->isHidden());
  // Choosing the random option swaps the frames and also puts the range boxes back to the full 1
  // to 100, dropping 30 and 80.
  control<QRadioButton>(dialog, "optTrainPats(1)")->click();
  EXPECT_FALSE(control<QFrame>(dialog, "frameRandom")->isHidden());
  EXPECT_TRUE(control<QFrame>(dialog, "frameContiguous")->isHidden());
  EXPECT_EQ(control<QLineEdit>(dialog, "TxtStart")->text(), "1");
  EXPECT_EQ(control<QLineEdit>(dialog, "TxtFinish")->text(), "100");
}

TEST_F(FrmTrRangeTest, RangeEntriesAreCheckedBeforeAnythingIsStored) {
  struct Case {
    const char* start;
    const char* finish;
    const char* startShown;
    const char* finishShown;
  };
  // A refused box turns to "?" while a good one keeps its text. Fractions, words, blanks and
  // numbers outside the patterns are refused. Start 100 of 100 patterns marks the start alone,
  // whereas 20 to 10 marks both boxes because their order is wrong.
  for (const Case& c : {Case{"0", "10", "?", "10"}, {"100", "100", "?", "100"}, {"2.5", "10", "?", "10"},
                        {"abc", "10", "?", "10"}, {"5", "101", "5", "?"}, {"5", "", "5", "?"},
                        {"20", "10", "?", "?"}, {"3", "7,5", "3", "?"}}) {
    FrmTrRange dialog;
    // The option is chosen before the boxes are filled, as a click on an option can rewrite them.
    control<QRadioButton>(dialog, "optTrainPats(2)")->click();
    control<QLineEdit>(dialog, "TxtStart")->setText(c.start);
    control<QLineEdit>(dialog, "TxtFinish")->setText(c.finish);
    control<QPushButton>(dialog, "btnOK")->click();
    EXPECT_EQ(control<QLineEdit>(dialog, "TxtStart")->text(), c.startShown) << c.start << "-" << c.finish;
    EXPECT_EQ(control<QLineEdit>(dialog, "TxtFinish")->text(), c.finishShown) << c.start << "-" << c.finish;
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    // The stored selection and the lists must be as set-up left them, even where only one of the
    // two entries was bad.
    EXPECT_EQ(trainingSets().TrainPatsSelection, 0);
    EXPECT_EQ(trainingSets().NumTrainPats, 100);
  }
}

TEST_F(FrmTrRangeTest, OkSplitsOnTheChosenRange) {
  // A nonzero epoch makes the return to 0 after the new split visible.
  trainingState().Epoch = 12;
  // Set-up may already have drawn the graph, so only the increase is checked.
  const int plotsBefore = ui.plots;
  FrmTrRange dialog;
  control<QRadioButton>(dialog, "optTrainPats(2)")->click();
  control<QLineEdit>(dialog, "TxtStart")->setText("51");
  control<QPushButton>(dialog, "cmdEnd")->click();
  control<QPushButton>(dialog, "btnOK")->click();
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  const TrainingSets& sets = trainingSets();
  EXPECT_EQ(sets.TrainPatsSelection, 2);
  EXPECT_EQ(sets.StartTrainPat, 51);
  EXPECT_EQ(sets.EndTrainPat, 100);
  // 51 to 100 is 50 patterns with both ends included; the other 50 form the test set.
  EXPECT_EQ(sets.NumTrainPats, 50);
  EXPECT_EQ(sets.NumTestPats, 50);
  EXPECT_EQ(trainingState().Epoch, 0);
  EXPECT_GT(ui.plots, plotsBefore);
  EXPECT_TRUE(ui.isVisible("chkClassShowTestSetErrors"));
  const Evaluation& e = evaluation();
  // The best test error starts again from the error on the new test set, not from one measured on
  // the old split.
  EXPECT_EQ(e.BestErrorTe, e.ErrorTe);
  EXPECT_GT(e.TestPatsEvaluated, 0);
  EXPECT_EQ(ui.text("lblThisErrorTe"), labelNumber(e.ErrorTe, 10));
}

TEST_F(FrmTrRangeTest, PercentagesReadWithEitherSeparator) {
  struct Case {
    const char* typed;
    const char* message;  // nullptr: accepted
    double stored;
  };
  for (const Case& c : {Case{"abc", "The percentage must be numeric.", 100},
                        {"19", "The percentage cannot be less than 20.", 100},
                        {"100.5", "The percentage cannot be greater than 100.", 100}, {"62,5", nullptr, 62.5},
                        {"75.5", nullptr, 75.5}}) {
    // Accepted rows store their share and selection, so each row starts again from selection 0 and
    // 100 percent.
    trainingSets().TrainPatsSelection = 0;
    trainingSets().RandomTrainPercent = 100;
    FrmTrRange dialog;
    control<QRadioButton>(dialog, "optTrainPats(1)")->click();
    control<QLineEdit>(dialog, "txtTrainPercent")->setText(c.typed);
    boxes.clear();
    control<QPushButton>(dialog, "btnOK")->click();
    // A refused entry leaves the stored 100. Exact comparison works because 62.5 and 75.5 have
    // exact binary forms.
    EXPECT_EQ(trainingSets().RandomTrainPercent, c.stored) << c.typed;
    if (c.message) {
      EXPECT_EQ(boxes.prompts(), QStringList{c.message}) << c.typed;
      EXPECT_EQ(control<QLineEdit>(dialog, "txtTrainPercent")->text(), "?");
      EXPECT_EQ(dialog.result(), QDialog::Rejected);
    } else {
      EXPECT_EQ(trainingSets().TrainPatsSelection, 1) << c.typed;
      EXPECT_EQ(dialog.result(), QDialog::Accepted) << c.typed;
    }
  }
  // Shown again, the stored share reads with ".".
  FrmTrRange again;
  // Depends on "75.5" being the last row of the table, as its value is still stored.
  EXPECT_EQ(control<QLineEdit>(again, "txtTrainPercent")->text(), "75.5");
}

TEST_F(FrmTrRangeTest, UpDownsStepTheirBoxes) {
  struct Case {
    const char* upDown;
    const char* box;
    const char* before;
    bool up;
    const char* after;
  };
  // The percentage moves by 5 and stays within 20 to 100: 60 goes down to 55, and 22 down stops at
  // 20. From 18, below the minimum, up gives 25, not 23. Text that is no number gives 55 on the
  // way up. The range boxes move by 1 and stop at 1 and 100.
  for (const Case& c : {Case{"UpDownRandomPercent", "txtTrainPercent", "18", true, "25"},
                        {"UpDownRandomPercent", "txtTrainPercent", "100", true, "100"},
                        {"UpDownRandomPercent", "txtTrainPercent", "22", false, "20"},
                        {"UpDownRandomPercent", "txtTrainPercent", "60", false, "55"},
                        {"UpDownRandomPercent", "txtTrainPercent", "x", true, "55"},
                        {"UpDownStart", "TxtStart", "5", true, "6"}, {"UpDownStart", "TxtStart", "1", false, "1"},
                        {"UpDownEnd", "TxtFinish", "100", true, "100"}, {"UpDownEnd", "TxtFinish", "100", false, "99"}}) {
    FrmTrRange dialog;
    // The percentage rows run with this option too, so stepping must work while the random frame
    // is hidden.
    control<QRadioButton>(dialog, "optTrainPats(2)")->click();
    auto* box = control<QLineEdit>(dialog, c.box);
    auto* upDown = control<QSpinBox>(dialog, c.upDown);
    // The number lives in the text box; the spin box only reports the direction of a click.
    box->setText(c.before);
    if (c.up) upDown->stepUp();
    else upDown->stepDown();
    EXPECT_EQ(box->text(), c.after) << c.upDown << " " << c.before;
    EXPECT_EQ(upDown->value(), 0);  // ready for the next click in either direction
  }
}

TEST_F(FrmTrRangeTest, ARefusedSplitKeepsTheDialogOpenAndTheLists) {
  // The exclusion comes after the split in set-up, so the 100 patterns are still listed when OK
  // asks for a new one.
  for (int32_t i = 1; i <= 100; ++i) patternSet().IsExcluded(i) = vbTrue;
  FrmTrRange dialog;
  control<QRadioButton>(dialog, "optTrainPats(0)")->click();
  control<QPushButton>(dialog, "btnOK")->click();
  EXPECT_EQ(dialog.result(), QDialog::Rejected);
  EXPECT_EQ(trainingSets().NumTrainPats, 100);
  // The boxes are not cleared beforehand, so this also shows that set-up raised none.
  EXPECT_EQ(boxes.prompts().size(), 1);
  control<QPushButton>(dialog, "cmdCancel")->click();
  EXPECT_EQ(dialog.result(), QDialog::Rejected);
}

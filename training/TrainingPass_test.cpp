/*
 * Checks a training pass against small housing (regression) and credit (classifier) sets, working
 * on the same global network, pattern, settings and state records the pass uses. The tests share
 * one pattern: load data, bend weights, exclusions, lists or rates toward one branch, take a
 * snapshot, run the pass, then compare. Comparisons are mostly exact, because undone or skipped
 * steps must leave the weights bit for bit as they were. The last suite replays the steps one by
 * one with the same random seed and demands identical results. Snapshots are generally taken after
 * the signs of the output weights are settled, since each step begins with that flip.
 */
#include "training/TrainingPass.h"

#include "data/PatternSet.h"
#include "platform/testing/Responders.h"
#include "core/AppState.h"
#include "core/ProgramRandom.h"
#include "training/Evaluation.h"
#include "training/Network.h"
#include "training/TrainingSets.h"
#include "training/TrainingState.h"
#include "training/testing/DemoPatterns.h"
#include "numeric/facade/NetStepsFacade.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {
const QStringList kHousingInputs = {"FloorArea", "Bedrooms", "AgeYears", "DistanceToCentre", "GardenArea"};

// The records are global, so whatever a test changes would reach the next one without the reset in
// TearDown. The message box responder and the recording UI stand in for the user, letting tests
// read prompts and the rate box.
class TrainingPassTest : public ::testing::Test {
 protected:
  void TearDown() override { resetTrainingRecords(); }
  void loadHousing(int patterns, int16_t hidden = 3) {
    loadDemoPatterns({"housing.csv", kHousingInputs, "Price", patterns, 5, false, hidden}, ui);
  }
  void loadCredit(int patterns) {
    loadDemoPatterns({"credit.csv", {"Age", "Income", "DelinquentPayments", "CreditCards"}, "Bad", patterns, 5, true, 3},
                     ui);
  }
  ScopedMsgBoxResponder boxes;
  RecordingTrainingUi ui;
};
}  // namespace

// Covers both sides of the flip loop's bound. The first hidden neuron goes from -0.3 to 0.3 and
// its kept mask value from 0.25 to -0.25, while the entry at LastHidden lies past the loop's end
// and stays at -0.2. Negation is exact, so the weights are compared with EXPECT_EQ; only the
// summed outputs get a tolerance.
TEST_F(TrainingPassTest, PositiveOutputWeightsComputeTheSameOutputsAndFlipKeptMaskValues) {
  loadHousing(50);
  Network& n = network();
  n.WHO(n.FirstHidden) = -0.3;
  n.WeightMask(2, n.FirstHidden) = 0.25;  // a removed weight's kept value
  const double bias = n.WHO(n.LastHidden) = -0.2;
  const std::vector<double> before = networkOutputs();
  MakeOutputWeightsPositive();
  const std::vector<double> after = networkOutputs();
  for (size_t i = 0; i < before.size(); ++i) EXPECT_NEAR(after[i], before[i], 1e-14) << i;
  EXPECT_EQ(n.WHO(n.FirstHidden), 0.3);
  EXPECT_EQ(n.WeightMask(2, n.FirstHidden), -0.25);
  EXPECT_EQ(n.WHO(n.LastHidden), bias);  // the output bias keeps its sign
}

TEST_F(TrainingPassTest, RegressionStepsThatWorsenTheirPatternAreUndoneAndCutTheRate) {
  // One pattern, and steps so large that every change overshoots: every step is undone.
  loadHousing(5, 2);
  const int32_t only = 1;
  // With pattern 1 alone in the list, every step trains on it. The pass still makes as many steps
  // as there are patterns, here five, and five undone steps exceed the limit of 0.75 * 5 = 3.75.
  setPatternList(trainingSets().TrainPats, trainingSets().NumTrainPats, &only, 1);
  for (int32_t i = 2; i <= 5; ++i) patternSet().IsExcluded(i) = vbTrue;
  Network& n = network();
  n.LearningRateWIH = 500;
  n.LearningRateWHO = 500;
  // Each step flips negative output weights before saving its copy, so an undo returns to the
  // flipped signs. Flipping before the snapshot makes the exact comparison below valid.
  MakeOutputWeightsPositive();
  const auto wih = n.WIH.values(), who = n.WHO.values();
  TrainingPass();
  EXPECT_EQ(n.WIH.values(), wih);
  EXPECT_EQ(n.WHO.values(), who);
  // All steps undone (more than 75%): the rate box drops tenfold and sets both rates.
  EXPECT_EQ(ui.text("txtALR"), "0.07");
  // The cut works on the text of the rate box, not on the 500 set above: 0.07 is a tenth of the
  // 0.7 the box held. Both rates then follow from the new text, the output rate at a tenth of the
  // input rate.
  EXPECT_DOUBLE_EQ(n.LearningRateWIH, 0.07);
  EXPECT_DOUBLE_EQ(n.LearningRateWHO, 0.007);
}

// A classifier step learns only when output times target is not positive, or when ClassTrainAll is
// set. The first pass must therefore change nothing and the second must move the output weights.
TEST_F(TrainingPassTest, ClassifierLearnsOnlyFromWrongPatternsUnlessTrainAll) {
  loadCredit(40);
  Network& n = network();
  // Output = +0.5 bias only: every true pattern is right, every false one wrong.
  for (int k = n.FirstHidden; k <= n.LastHidden - 1; ++k) n.WHO(k) = 0;
  n.WHO(n.LastHidden) = 0.5;
  // Leaves only patterns with a positive output to train on. An output of 0.5 has their sign, so
  // each drawn pattern already counts as right.
  for (int32_t i = 1; i <= patternSet().PatternCount; ++i) patternSet().IsExcluded(i) = patternSet().OutputData(i) > 0 ? vbFalse : vbTrue;
  classifierSettings().ClassTrainAll = false;
  const auto wih = n.WIH.values(), who = n.WHO.values();
  TrainingPass();
  EXPECT_EQ(n.WIH.values(), wih);
  EXPECT_EQ(n.WHO.values(), who);
  classifierSettings().ClassTrainAll = true;
  TrainingPass();
  EXPECT_NE(n.WHO.values(), who);
}

TEST_F(TrainingPassTest, FrozenNeuronKeepsItsWeightsWhileTheOutputBiasLearns) {
  loadHousing(30, 3);
  Network& n = network();
  n.FrozenNeuron(n.FirstHidden) = vbTrue;
  // The flip ignores the frozen flag, so a frozen neuron with a negative output weight would still
  // change sign at the first step. Doing it beforehand leaves learning as the one thing that could
  // alter the weights.
  MakeOutputWeightsPositive();
  const double frozenOut = n.WHO(n.FirstHidden), bias = n.WHO(n.LastHidden);
  std::vector<double> frozenIn;
  for (int r = 1; r <= n.BiasIndex; ++r) frozenIn.push_back(n.WIH(r, n.FirstHidden));
  const double other = n.WHO(n.FirstHidden + 1);
  TrainingPass();
  EXPECT_EQ(n.WHO(n.FirstHidden), frozenOut);
  for (int r = 1; r <= n.BiasIndex; ++r) EXPECT_EQ(n.WIH(r, n.FirstHidden), frozenIn[r - 1]);
  // The output bias sits at LastHidden, while the pass requires frozen flags only up to LastHidden
  // - 1. Freezing a neuron must not stop the bias or the other neurons from learning.
  EXPECT_NE(n.WHO(n.LastHidden), bias);
  EXPECT_NE(n.WHO(n.FirstHidden + 1), other);
}

class TooLittleDataAnswer : public TrainingPassTest, public ::testing::WithParamInterface<int> {};

// With 10 patterns the limit is 20 draws in one step, so the 21st brings up the box and the pass
// returns at once, whichever button was chosen. No step gets as far as learning. The weight
// comparison also relies on a start without negative output weights, as the flip comes before the
// first draw.
TEST_P(TooLittleDataAnswer, EitherAnswerStopsTheRunAfterTwicePatternCountDraws) {
  loadHousing(10);
  for (int32_t i = 1; i <= 10; ++i) patternSet().IsExcluded(i) = vbTrue;
  boxes.answer(GetParam());
  const auto wih = network().WIH.values();
  TrainingPass();
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_EQ(boxes.shown()[0].prompt, "It has been detected that there is too little training data");
  EXPECT_EQ(boxes.shown()[0].title, "not enough data");
  EXPECT_EQ(boxes.shown()[0].buttons, vbExclamation | vbOKCancel);
  EXPECT_TRUE(trainingState().TrainingStopped);
  EXPECT_TRUE(trainingState().TrainingAborted);
  EXPECT_EQ(network().WIH.values(), wih);
}

INSTANTIATE_TEST_SUITE_P(OkAndCancel, TooLittleDataAnswer, ::testing::Values(vbOK, vbCancel));

TEST_F(TrainingPassTest, AFailingStepIsReportedOnceStopsTrainingAndPutsItsWeightsBack) {
  loadHousing(10);
  // Cleared first so that the true value checked below can only come from the failure.
  trainingState().TrainingStopped = false;
  // With 10 patterns this is 17. The prefetch code skips numbers out of range, so the failure
  // arises in the step itself, after the weights were saved, and recovery has a valid copy to put
  // back.
  const int32_t bad = patternSet().PatternCount + 7;  // a list entry that names no pattern
  setPatternList(trainingSets().TrainPats, trainingSets().NumTrainPats, &bad, 1);
  MakeOutputWeightsPositive();
  const auto wih = network().WIH.values(), who = network().WHO.values();
  TrainingPass();
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_TRUE(boxes.shown()[0].prompt.startsWith("Error in Sub TrainingPass"));
  EXPECT_TRUE(trainingState().TrainingStopped);
  EXPECT_EQ(network().WIH.values(), wih);
  EXPECT_EQ(network().WHO.values(), who);
  // Recovery gives the saved arrays the network's shape again, so a later pass finds them at full
  // size.
  EXPECT_EQ(network().PrevWHO.size(), network().WHO.size());
}

// The generator's position shows how many numbers were used: after the same seed, the next number
// matches only if the pass drew exactly as often as the reference. This also proves that looking
// ahead for prefetching consumes nothing.
TEST_F(TrainingPassTest, APassDrawsOneNumberPerStepAndOneMorePerExcludedDraw) {
  loadHousing(40);
  patternSet().IsExcluded(7) = vbTrue;  // in the training list: its draws are repeated
  // The reference: the same seed drawn as the pass should, counting the repeats.
  RandomizeSeed(99);
  int draws = 0;
  for (int step = 0; step < 40; ++step) {
    int32_t pattern;
    do {
      pattern = PickTrainingPattern();
      ++draws;
    } while (pattern == 7);
  }
  const double following = Rnd();
  RandomizeSeed(99);
  TrainingPass();
  EXPECT_EQ(Rnd(), following) << draws << " draws";
}

// Outputs above 0 form the True class: patterns 1, 4, 7 and 10. The other six, including pattern 3
// at exactly 0, are False, so the smaller class is boosted by 6 / 4 = 1.5.
TEST_F(TrainingPassTest, BalancingPutsEveryCountedPatternInOneClassListAndDrawsBoth) {
  loadCredit(10);
  ClassifierSettings& c = classifierSettings();
  PatternSet& p = patternSet();
  const double outputs[] = {1, -1, 0, 1, -1, -1, 1, -1, -1, 1};  // pattern 3 exactly 0
  for (int i = 1; i <= 10; ++i) p.OutputData(i) = outputs[i - 1];
  std::vector<int32_t> all{1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
  setPatternList(trainingSets().TrainPats, trainingSets().NumTrainPats, all.data(), 10);
  c.EqualiseSetSizesOn = true;
  EqualiseSetSizes(true);
  EXPECT_EQ(c.ClassTrainLists[0].Count, 6);  // False, the larger class, with pattern 3
  EXPECT_EQ(c.ClassTrainLists[1].Count, 4);
  EXPECT_EQ(c.ClassTrainLists[0].Patterns(2), 3);
  EXPECT_EQ(boxes.prompts(), QStringList{"One of the sets will be boosted by a factor of 1.5"});
  int fromTrue = 0;
  for (int i = 0; i < 400; ++i) fromTrue += p.OutputData(PickTrainingPattern()) > 0;
  // An even choice between the classes gives 200 of 400 with a standard deviation of 10, so the
  // margin is four deviations wide.
  EXPECT_NEAR(fromTrue, 200, 40);
  // A class without training patterns switches balancing off.
  for (int i = 1; i <= 10; ++i) p.OutputData(i) = 1;
  EqualiseSetSizes(false);
  EXPECT_FALSE(c.EqualiseSetSizesOn);
}

namespace {
// The pass as its steps are laid down, each step with both forward passes through the
// library: what the pass must reproduce bit for bit, however it gets there.
int referencePass() {
  Network& n = network();
  Evaluation& e = evaluation();
  PatternSet& p = patternSet();
  const int32_t first = n.FirstHidden, last = n.LastHidden, rows = n.BiasIndex;
  int rejected = 0;
  // Reads the target through the evaluation record, so the pattern must be set first. It
  // overwrites NetError, which is why the caller saves the old error before the second call.
  auto calcNet = [&] {
    const auto r = korlog_facade::dllCalcNet(first, last, rows, n.HiddenOutputs.at(first), n.WIH.at(1, first),
                                             n.WHO.at(first), e.PatternInputs.at(1), n.LinearFlags.at(first),
                                             e.PatternTarget);
    e.NetOutput = r.netOutput;
    e.NetError = r.netError;
    e.NetOutputTarget = r.netOutputTarget;
  };
  for (int32_t step = 1; step <= p.PatternCount; ++step) {
    MakeOutputWeightsPositive();
    korlog_facade::dllweight_holder(n.WIH.at(1, first), n.WHO.at(first), n.PrevWIH.at(1, first), n.PrevWHO.at(first),
                                    first, last, rows);
    // Has no draw limit, unlike the pass: at least one listed pattern must not be excluded, or
    // this never ends.
    do e.CurrentPattern = PickTrainingPattern();
    while (p.IsExcluded(e.CurrentPattern) != vbFalse);
    e.PatternTarget = korlog_facade::dllset_pattern(rows, e.CurrentPattern, e.PatternInputs.at(1),
                                                    p.InputData.at(1, 1), p.OutputData.at(1), p.PatternCount);
    calcNet();
    const double oldError = e.NetError;
    // The order matters for equal bits: the input weight change is handed the output weights
    // already updated here, while both changes use the error from before the step.
    korlog_facade::dllChangeWHO(first, last, n.LearningRateWHO, n.HiddenOutputs.at(first), e.NetError,
                                n.WHO.at(first), n.FrozenNeuron.at(first), false);
    korlog_facade::dllChangeWIH(first, last, n.LearningRateWIH, n.HiddenOutputs.at(first), e.NetError,
                                n.WIH.at(1, first), n.WHO.at(first), rows, e.PatternInputs.at(1),
                                n.LinearFlags.at(first), n.FrozenNeuron.at(first));
    calcNet();
    // Only the weights go back. Hidden outputs and errors keep the values of the rejected forward
    // pass, and the pass must leave the same ones behind. An equal error is kept, not undone.
    if (std::fabs(e.NetError) > std::fabs(oldError)) {
      korlog_facade::dllweight_holder(n.PrevWIH.at(1, first), n.PrevWHO.at(first), n.WIH.at(1, first),
                                      n.WHO.at(first), first, last, rows);
      ++rejected;
    }
  }
  return rejected;
}

// The initialiser in passResult is positional, and the four doubles would swap without a compile
// error, so keep both orders alike. nextRandom reveals a differing number of draws even when the
// weights agree.
struct PassResult {
  std::vector<double> wih, who, hidden;
  double netOutput, netError, netOutputTarget, nextRandom;
  int32_t currentPattern;
};
PassResult passResult() {
  const Network& n = network();
  const Evaluation& e = evaluation();
  return {std::vector<double>(n.WIH.values().begin(), n.WIH.values().end()),
          std::vector<double>(n.WHO.values().begin(), n.WHO.values().end()),
          std::vector<double>(n.HiddenOutputs.values().begin(), n.HiddenOutputs.values().end()),
          e.NetOutput,
          e.NetError,
          e.NetOutputTarget,
          RndAhead(1),
          e.CurrentPattern};
}

struct PassCase {
  // Also the suffix of the test's name, so it must be unique and made of letters and digits; the
  // value "undone" switches on an extra check.
  const char* name;
  double rate;        // input rate; the output rate a tenth of it
  int excludeEvery;   // 0: none
  bool linearFirst, frozenSecond;
};
class PassMatchesItsSteps : public TrainingPassTest, public ::testing::WithParamInterface<PassCase> {};
}  // namespace

// Several passes of the pass and of its steps done one by one leave the same weights, the
// same hidden outputs and errors of the last step, the same draws and the same rate, to
// the last bit: with steps kept and undone, excluded patterns drawn again, a linear and a
// frozen neuron.
TEST_P(PassMatchesItsSteps, BitForBit) {
  const PassCase& c = GetParam();
  loadHousing(60, 4);
  Network& n = network();
  if (c.linearFirst) n.LinearFlags(n.FirstHidden) = 1;
  if (c.frozenSecond) n.FrozenNeuron(n.FirstHidden + 1) = vbTrue;
  // A step of 0 would never advance the loop, hence the guard. With 3, patterns 1, 4, 7 up to 58
  // are excluded, 20 of the 60.
  if (c.excludeEvery > 0)
    for (int32_t i = 1; i <= patternSet().PatternCount; i += c.excludeEvery) patternSet().IsExcluded(i) = vbTrue;
  // The rates of every pass fixed: a pass that undoes most steps lowers them after its
  // last step, which the steps done one by one leave alone.
  auto setRates = [&] {
    network().LearningRateWIH = c.rate;
    network().LearningRateWHO = c.rate / 10;
  };
  // A full copy, taken after the linear and frozen flags are set, so both runs start from the same
  // network. Exclusions need no restoring because neither run changes them.
  const Network startNet = n;
  RandomizeSeed(5);
  int rejected = 0;
  // Each pass starts from the weights the previous one left, so a difference in the last bit is
  // carried on and can grow instead of going unnoticed.
  for (int pass = 0; pass < 6; ++pass) {
    setRates();
    rejected += referencePass();
  }
  const PassResult expected = passResult();

  network() = startNet;
  RandomizeSeed(5);
  for (int pass = 0; pass < 6; ++pass) {
    setRates();
    TrainingPass();
  }
  const PassResult got = passResult();
  EXPECT_EQ(got.wih, expected.wih);
  EXPECT_EQ(got.who, expected.who);
  EXPECT_EQ(got.hidden, expected.hidden);
  EXPECT_EQ(got.netOutput, expected.netOutput);
  EXPECT_EQ(got.netError, expected.netError);
  EXPECT_EQ(got.netOutputTarget, expected.netOutputTarget);
  EXPECT_EQ(got.nextRandom, expected.nextRandom);
  EXPECT_EQ(got.currentPattern, expected.currentPattern);
  // Makes sure this case really reaches the undo branch; otherwise the runs could agree without
  // ever testing it.
  if (std::string(c.name) == "undone") {
    EXPECT_GT(rejected, 0);
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, PassMatchesItsSteps,
                         ::testing::Values(PassCase{"kept", 0.07, 0, false, false},
                                           PassCase{"undone", 3.0, 0, false, false},
                                           PassCase{"excluded", 0.5, 3, false, false},
                                           PassCase{"linearAndFrozen", 0.5, 4, true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

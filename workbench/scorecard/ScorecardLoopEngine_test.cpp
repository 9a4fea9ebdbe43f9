// The scorecard builder's stepwise loop, importance and removal rules: hand-worked tables
// of its rules, and whole runs on a 200-record table whose figures R reproduces.
#include "workbench/scorecard/ScorecardBuilder.h"

#include "data/DataSelection.h"
#include "data/PatternSet.h"
#include "platform/testing/Responders.h"
#include "core/ProgramRandom.h"
#include "workbench/scorecard/FakeScorecardHost_test.h"
#include "workbench/setup/Workbench.h"

#include <gtest/gtest.h>
#include <algorithm>
#include <cmath>
#include <functional>
#include <stdexcept>

namespace {

// The dialog's answer, every field set (an aggregate with fields left out draws a warning).
ManualSplineOutcome dialogOutcome(ManualSplineOutcome::Kind kind, const QString& name = {}, bool lastChoice = false,
                                  const QStringList& keep = {}) {
  ManualSplineOutcome o;
  o.kind = kind;
  o.name = name;
  o.lastChoice = lastChoice;
  o.keep = keep;
  return o;
}

// Index 0 of gini and status is the warm start, index 1 the zero start. The answer is the row to
// keep: 1 or 2 for those trials, 3 for going back to the previous fit. A trial has to beat the
// previous Gini strictly, and a tie between the two trials goes to row 2. Statuses -1, 1, 2 and 6
// rule a trial out however high its Gini, while 4 and 5 leave it in the running.
TEST(ScorecardRules, WhichRefitIsKept) {
  struct Case {
    const char* what;
    double gini[2];
    int32_t status[2];
    // The Gini of the fit before the refit, which a trial must exceed to be kept.
    double giniFit;
    int row;
  };
  const Case cases[] = {
      {"both at the previous Gini: revert", {0.5, 0.5}, {0, 0}, 0.5, 3},
      {"both below", {0.4, 0.3}, {0, 0}, 0.5, 3},
      {"equal trial Ginis: the zero start wins", {0.6, 0.6}, {0, 0}, 0.5, 2},
      {"warm start better", {0.7, 0.6}, {0, 0}, 0.5, 1},
      {"zero start better", {0.6, 0.7}, {0, 0}, 0.5, 2},
      {"only the warm start gains", {0.6, 0.4}, {0, 0}, 0.5, 1},
      {"a failed warm start is no candidate", {0.9, 0.6}, {1, 0}, 0.5, 2},
      {"nor a matrix failure", {0.9, 0.6}, {-1, 0}, 0.5, 2},
      {"nor more than two classes", {0.6, 0.9}, {0, 2}, 0.5, 1},
      {"nor data without spread", {0.9, 0.6}, {6, 0}, 0.5, 2},
      {"both failed: revert", {0.9, 0.8}, {-1, 6}, 0.5, 3},
      {"a failed fit that alone gains: revert", {0.9, 0.4}, {2, 0}, 0.5, 3},
      {"warnings keep the rule", {0.9, 0.6}, {5, 3}, 0.5, 1},
      {"small weights too", {0.6, 0.9}, {0, 4}, 0.5, 2},
  };
  for (const Case& c : cases) EXPECT_EQ(chooseRefitRow(c.gini, c.status, c.giniFit), c.row) << c.what;
}

// The gain column is the change relative to the previous Gini in percent: 0.6 after 0.5 gives
// 20.000, 0.45 after 0.5 gives -10.000. A previous Gini of 0 has no such ratio, so question marks
// stand in: four without a test set, three with one. With a test set a zero in either column
// blanks both gains.
TEST(ScorecardRules, RowsOfTheVariableAdditionTable) {
  struct Case {
    const char* what;
    bool fineTuning, testOn;
    // g and prevG are the training Ginis now and before, v and prevV the same for the test set;
    // without a test set v and prevV do not reach the row.
    double g, prevG, v, prevV;
    const char* row;
  };
  const Case cases[] = {
      {"adding, no test set", false, false, 0.6, 0.5, 0, 0, "\r\n3\t0.60000\t20.000\tX"},
      {"adding, first gain without a previous Gini", false, false, 0.6, 0.0, 0, 0, "\r\n3\t0.60000\t????\tX"},
      {"adding, test set", false, true, 0.6, 0.5, 0.5, 0.4, "\r\n3\t0.60000\t20.000\t0.50000\t25.000\tX"},
      {"adding, a falling Gini", false, false, 0.45, 0.5, 0, 0, "\r\n3\t0.45000\t-10.000\tX"},
      {"adding, test Gini 0 before", false, true, 0.6, 0.5, 0.5, 0.0, "\r\n3\t0.60000\t???\t0.50000\t???\tX"},
      {"adding, training Gini 0 before", false, true, 0.6, 0.0, 0.5, 0.4, "\r\n3\t0.60000\t???\t0.50000\t???\tX"},
      {"fine tuning, no test set", true, false, 0.6, 0.6, 0, 0, "\r\nR\t0.60000\t--------\tFine Tuning"},
      {"fine tuning, test set", true, true, 0.6, 0.6, 0.5, 0.5, "\r\nR\t0.60000\t--------\t0.50000\t--------\tFine Tuning"},
  };
  // The 3 is the step number that opens an adding row. A fine-tuning row opens with R instead and
  // ends in its own label, so neither the 3 nor the X shows up there.
  for (const Case& c : cases)
    EXPECT_EQ(addOrderRow(c.fineTuning, c.testOn, 3, c.g, c.prevG, c.v, c.prevV, QStringLiteral("X")),
              QString::fromLatin1(c.row))
        << c.what;
}

TEST(ScorecardRules, RemovalRulesByRunsSinceTheLastDrop) {
  // Both sides of each boundary are checked: 0 to 5 runs give 1, 6 to 29 give 2, and from 30 on
  // the answer is 0.
  const std::pair<int32_t, int> cases[] = {{0, 1}, {5, 1}, {6, 2}, {29, 2}, {30, 0}, {31, 0}};
  for (const auto& [runs, first] : cases) EXPECT_EQ(removalRulesFrom(runs), first) << runs;
}

// R 4.2.2, Rscript workbench/scorecard/testdata/scorecard_loop.R (records r = 1..200,
// a = r mod 4, b = (r div 4) mod 5, y = u < logistic(-1.5 + 0.9 a - 0.5 b) with
// u = (7919 r mod 1000) / 1000; both inputs one bin per value, so each record's binned
// probability is ave(y, x)).
constexpr int kLoopRecords = 200;
// Intercept first, then the coefficients of a and b, in the order of host.coefficients(0) to (2).
constexpr double kGlm[3] = {-4.4038711460214968, 5.3618105568570043, 5.8984354392470166};  // glm(y ~ pa + pb)
// Refitting a logistic model on its own linear score returns slope 1, and the intercept only takes
// up the offset that was subtracted. With a prior of 0.295 the offset is 0.295 * (5.36181 +
// 5.89844) = 3.32177, and -4.40387 + 3.32177 = -1.08210.
constexpr double kCalibration[2] = {-1.0820985776268961, 1.0000000005184142};             // glm(y ~ I(s - off))
// Fitted probabilities of records 1 to 4, that is a = 1, 2, 3 with b = 0, then a = 0 with b = 1.
constexpr double kFitted[4] = {0.37057468502799235, 0.52838571172176352, 0.78469903942874031,
                               0.15498821709525451};
constexpr double kGiniLinear = 0.53972833273229948;  // 2 AUC - 1 of s, wilcox.test
// b's marginal value equals its full information value because the table is balanced: each pair of
// a and b occurs 10 times in 200 records, so a model on a alone predicts the same average rate in
// every bin of b and explains nothing of it.
constexpr double kMivB = 0.35806256230949474, kIvA = 0.58295319105930232, kIvB = 0.35806256230949474;

// Targets are 1 and -1, not 1 and 0. Record 3 has a = 3 and b = 0, so z = 1.2 and the logistic is
// 0.769; u = 23757 mod 1000 / 1000 = 0.757 lies below it, which makes the target 1. Record 2 has u
// = 0.838 against 0.574 and gets -1.
int32_t loopTargetOf(int r) {
  const int a = r % 4, b = (r / 4) % 5;
  const double u = ((r * 7919) % 1000) / 1000.0;
  const double z = -1.5 + 0.9 * a - 0.5 * b;
  return u < 1.0 / (1.0 + std::exp(-z)) ? 1 : -1;
}

// Puts the 200-record table into the shared pattern set, data selection and workbench, which the
// builder reads besides its host. Because that state outlives a test, it is reset both before and
// after. Tests that go through several cases call SetUp and TearDown themselves for each one, so
// SetUp has to work on a fixture that has already been used.
class ScorecardLoopTest : public ::testing::Test {
 public:
  void SetUp() override {
    // Fresh objects, not cleared ones: a dialog, onStore or onHide handler left by an earlier case
    // goes with the old host.
    host = FakeScorecardHost{};
    work = ScorecardWork{};
    resetPatternSet();
    resetDataSelection();
    resetWorkbench();
    // Importance is measured by scrambling variables at random, so the fixed seed is what makes
    // the expected ranks and removals repeatable.
    RandomizeSeed(20261216);
    host.window.progress().restart();
    PatternSet& p = patternSet();
    p.PatternCount = kLoopRecords;
    p.NumInputs = 2;
    // The column after the last input is the bias, 1.0 on every record; NumInputs does not count
    // it.
    p.BiasIndex = 3;
    p.InputData.redim(1, kLoopRecords, 1, 3);
    p.OutputData.redim(1, kLoopRecords);
    for (int r = 1; r <= kLoopRecords; ++r) {
      // Inputs are stored scaled to -1..1: a = 0 becomes -1 and a = 3 becomes 1, and likewise b =
      // 0 and b = 4.
      p.InputData(r, 1) = (r % 4) / 1.5 - 1.0;
      p.InputData(r, 2) = ((r / 4) % 5) / 2.0 - 1.0;
      p.InputData(r, 3) = 1.0;
      p.OutputData(r) = loopTargetOf(r);
    }
    p.FieldMax.redim(1, 3);
    p.FieldMin.redim(1, 3);
    // The maxima before scaling, 3 for a and 4 for b. They have to change together with the
    // scaling of InputData.
    p.FieldMax(1) = 3.0;
    p.FieldMax(2) = 4.0;
    p.FieldMax(3) = 1.0;
    dataSelection().InputNames = {QStringLiteral("a"), QStringLiteral("b")};
    dataSelection().OutputName = QStringLiteral("y");
    host.window.include = {{QStringLiteral("a")}, {QStringLiteral("b")}};
    host.window.categorical = {{QStringLiteral("a"), false, true}, {QStringLiteral("b"), false, true}};
    // Ten bins are more than the 4 values of a and the 5 of b, so each value can keep a bin of its
    // own, which the R figures depend on.
    host.window.binsCell = QStringLiteral("10");
    host.window.limitClass = 10;
    // All 200 records are flagged for the fit, as the R figures are computed on the full table.
    host.window.flags.redim(1, kLoopRecords, 1, 1);
    host.window.flags.fill(1);
    host.testFlags.redim(1, kLoopRecords, 1, 1);
    host.linearityOption = 0;
    boxes.clear();
  }
  void TearDown() override {
    resetPatternSet();
    resetDataSelection();
    resetWorkbench();
  }
  // Runs the start and the loop but not the end of a run, so nothing is stored or reported unless
  // the test calls finishScorecardRun; SN_mivBuilder covers the whole way. A start that does not
  // lead into the loop also comes back as Ended, which a test expecting Completed will notice.
  ScorecardRun run() {
    if (startScorecardRun(host, work) != ScorecardStart::StepwiseLoop) return ScorecardRun::Ended;
    return runStepwiseLoop(host, work);
  }
  // Targets from a rule of the record number instead.
  void retarget(int32_t (*target)(int)) {
    // Call after SetUp, which writes the standard targets.
    for (int r = 1; r <= kLoopRecords; ++r) patternSet().OutputData(r) = target(r);
  }
  // Two more inputs c and d, both 0 on every record.
  void addConstantInputs() {
    // The bias has to stay behind the last input, so it moves from column 3 to column 5, and
    // NumInputs, BiasIndex, the field ranges, the names and the window's lists all have to follow.
    // The data goes through a new array in which columns 3 and 4 are left unset.
    PatternSet& p = patternSet();
    Array2<double> data(1, kLoopRecords, 1, 5);
    for (int r = 1; r <= kLoopRecords; ++r) {
      data(r, 1) = p.InputData(r, 1);
      data(r, 2) = p.InputData(r, 2);
      data(r, 5) = 1.0;
    }
    p.InputData = data;
    p.NumInputs = 4;
    p.BiasIndex = 5;
    p.FieldMax.redimPreserve(1, 5);
    p.FieldMin.redimPreserve(1, 5);
    // Entry 3 belonged to the bias until now and becomes c's.
    p.FieldMax(3) = p.FieldMax(4) = 1.0;
    p.FieldMax(5) = 1.0;
    dataSelection().InputNames << QStringLiteral("c") << QStringLiteral("d");
    for (const char* name : {"c", "d"}) {
      host.window.include.push_back({QString::fromLatin1(name)});
      host.window.categorical.push_back({QString::fromLatin1(name), false, true});
    }
  }
  // The model's variables in the order they were added, which several tests rely on.
  QStringList vars() const {
    QStringList out;
    const Array1<QString>& v = workbench().ScorecardVars;
    for (int64_t i = v.lbound(); i <= v.ubound(); ++i) out << v(i);
    return out;
  }

  // Takes the message boxes of a run and records them, so that a test can check the prompts or
  // that there were none.
  ScopedMsgBoxResponder boxes;
  FakeScorecardHost host;
  ScorecardWork work;
};

TEST_F(ScorecardLoopTest, AutomaticBuildFitsAndCalibratesAsR) {
  ASSERT_EQ(run(), ScorecardRun::Completed);
  EXPECT_TRUE(boxes.shown().empty()) << boxes.prompts().join("|").toStdString();
  EXPECT_EQ(vars(), QStringList({"a", "b"}));
  EXPECT_EQ(work.fitStatus, 0);
  ASSERT_EQ(host.coefficients.ubound(), 2);
  // The coefficients come from iterative fits, here and in R, so they agree to a tolerance and not
  // to the last digit.
  for (int j = 0; j <= 2; ++j) EXPECT_NEAR(host.coefficients(j), kGlm[j], 1e-4) << j;
  EXPECT_NEAR(work.fineTuneCoef(0), kCalibration[0], 1e-4);
  EXPECT_NEAR(work.fineTuneCoef(1), kCalibration[1], 1e-4);
  for (int r = 1; r <= 4; ++r) EXPECT_NEAR(work.finalProb(r), kFitted[r - 1], 1e-4) << r;
  // Far tighter than the coefficients' tolerance: the Gini depends on the order of the scores
  // alone, and tiny differences in the coefficients leave that order as it is.
  EXPECT_NEAR(work.giniFit, kGiniLinear, 1e-12);
  EXPECT_DOUBLE_EQ(work.scoreOffset, work.prior * (host.coefficients(1) + host.coefficients(2)));

  // One adding pass (captioned with the count including the new variable), one
  // fine-tuning pass, then the loop ends at the next choice.
  const std::vector<QString>& captions = host.window.captions;
  EXPECT_NE(std::find(captions.begin(), captions.end(), QStringLiteral("Adding 2 of 2")), captions.end());
  EXPECT_NE(std::find(captions.begin(), captions.end(), QStringLiteral("Fine Tuning...")), captions.end());
  EXPECT_EQ(captions.back(), QStringLiteral("Calculating Importance..."));
  // Each row begins with a line break, so the split yields an empty first part that has to be
  // skipped. The three rows are the first variable, the adding of b and the fine tuning.
  const QStringList rows = work.addOrderText.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
  ASSERT_EQ(rows.size(), 3) << work.addOrderText.toStdString();
  EXPECT_TRUE(rows[1].startsWith(QStringLiteral("2\t"))) << rows[1].toStdString();
  EXPECT_TRUE(rows[1].endsWith(QStringLiteral("\tb"))) << rows[1].toStdString();
  EXPECT_TRUE(rows[2].startsWith(QStringLiteral("R\t"))) << rows[2].toStdString();
  EXPECT_TRUE(rows[2].endsWith(QStringLiteral("--------\tFine Tuning"))) << rows[2].toStdString();
  const Array2<double>& ginis = workbench().GiniProgress;
  // One column per variable added: the fine-tuning pass writes a row of text but no column here.
  ASSERT_EQ(ginis.ubound(2), 2);
  EXPECT_GE(ginis(1, 2), ginis(1, 1));
  EXPECT_EQ(workbench().IVVarName(1), QStringLiteral("Model_y")) << "the score is binned as one input";

  // Importance: the mean scrambled Gini of each variable, lowest first.
  ASSERT_EQ(work.importanceTrain.ubound(), 2);
  const QStringList table = work.importanceText.split(QStringLiteral("\r\n"));
  ASSERT_EQ(table.size(), 3);
  EXPECT_EQ(table[0], QStringLiteral("Rank\tGini\tVariable"));
  // Scrambling a variable destroys what it contributes, so its mean Gini must fall below the
  // model's. The lower it falls, the more the variable matters, which is why rank 1 is the lowest.
  for (int j = 1; j <= 2; ++j) EXPECT_LT(work.importanceTrain(j), work.giniTrain) << j;
  // importanceRanks leads from a rank to the variable's position in the model; importanceTrain and
  // ScorecardVars are indexed by that position, not by rank.
  const int32_t first = work.importanceRanks(1);
  EXPECT_LE(work.importanceTrain(first), work.importanceTrain(work.importanceRanks(2)));
  EXPECT_EQ(table[1], QStringLiteral("1\t") + QString::number(work.importanceTrain(first), 'f', 5) +
                          QStringLiteral("\t") + workbench().ScorecardVars(first));
  EXPECT_TRUE(host.progressReport.isEmpty()) << "no removal without Auto Build";
}

TEST_F(ScorecardLoopTest, TheDialogListsCandidatesByMarginalInformationValueAsR) {
  host.interactive = 1;
  host.dialog = [&] {
    // The flag is set while the first variable is being chosen. The candidate arrays are checked
    // on the next call, when a is already in the model.
    if (workbench().ManualChoiceFlag) return dialogOutcome(ManualSplineOutcome::Chosen, QStringLiteral("a"));
    const Workbench& b = workbench();
    EXPECT_EQ(b.CandidateNames.ubound(), 2);
    EXPECT_EQ(b.CandidateNames(1), QStringLiteral("a")) << "R's order(miv): 1 2";
    EXPECT_EQ(b.CandidateNames(2), QStringLiteral("b"));
    // a is in the model, whose predictions already match the observed rate in each of its bins:
    // nothing marginal is left and 100 percent is explained. Candidates are listed by ascending
    // marginal value, so a comes before b.
    EXPECT_NEAR(b.CandidateMIV(1), 0.0, 1e-12);
    EXPECT_NEAR(b.CandidateMIV(2), kMivB, 1e-12);
    EXPECT_NEAR(b.CandidateIV(1), kIvA, 1e-12);
    EXPECT_NEAR(b.CandidateIV(2), kIvB, 1e-12);
    EXPECT_NEAR(b.CandidateExplained(1), 100.0, 1e-9);
    EXPECT_EQ(b.CandidateIndex(2), 2);
    // Columns 3 and 4 together count the records of a bin: 200 records over 5 equally frequent
    // values of b make 40.
    EXPECT_EQ(b.CandidateStats(2, 3, 1) + b.CandidateStats(2, 4, 1), 40.0) << "b's first bin: 40 records";
    return dialogOutcome(ManualSplineOutcome::Finish);
  };
  ASSERT_EQ(run(), ScorecardRun::Completed);
  EXPECT_EQ(host.dialogShown, 2);
  EXPECT_EQ(vars(), QStringList{"a"}) << "finished without adding";
  EXPECT_TRUE(work.userFinished);
  // The finishing pass calibrates the one-variable model: finalProb from its coefficients.
  const double p = 1.0 / (1.0 + std::exp(-(work.fineTuneCoef(0) +
                                             work.fineTuneCoef(1) * (work.allScores(1) - work.scoreOffset))));
  EXPECT_DOUBLE_EQ(work.finalProb(1), p);
}

// A plain choice of b opens the dialog a third time even though both inputs are now in the model,
// while the same choice marked as the last one does not. Giving up and rebuilding leave the model
// at a; the names to keep for a rebuild travel in KeepVarNames instead.
TEST_F(ScorecardLoopTest, TheDialogsAnswersInALaterStep) {
  struct Case {
    const char* what;
    ManualSplineOutcome later;
    ScorecardRun result;
    QStringList vars;
    int shown;
  };
  const Case cases[] = {
      {"a choice", dialogOutcome(ManualSplineOutcome::Chosen, QStringLiteral("b")), ScorecardRun::Completed,
       {"a", "b"}, 3},
      {"the last choice", dialogOutcome(ManualSplineOutcome::Chosen, QStringLiteral("b"), true),
       ScorecardRun::Completed, {"a", "b"}, 2},
      {"finish", dialogOutcome(ManualSplineOutcome::Finish), ScorecardRun::Completed, {"a"}, 2},
      {"give up", dialogOutcome(ManualSplineOutcome::GiveUp), ScorecardRun::Ended, {"a"}, 2},
      {"rebuild", dialogOutcome(ManualSplineOutcome::Rebuild, {}, false, {"b"}), ScorecardRun::Rebuild, {"a"}, 2},
  };
  for (const Case& c : cases) {
    SetUp();
    host.interactive = 1;
    // Counts the calls after the first choice. It is declared inside the loop so that each case
    // starts again at 0.
    int later = 0;
    host.dialog = [&] {
      if (workbench().ManualChoiceFlag) return dialogOutcome(ManualSplineOutcome::Chosen, QStringLiteral("a"));
      // A plain choice is followed by a finish.
      return ++later == 1 ? c.later : dialogOutcome(ManualSplineOutcome::Finish);
    };
    EXPECT_EQ(run(), c.result) << c.what;
    EXPECT_EQ(vars(), c.vars) << c.what;
    EXPECT_EQ(host.dialogShown, c.shown) << c.what;
    const Workbench& b = workbench();
    EXPECT_EQ(b.RebuildScorecard, c.result == ScorecardRun::Rebuild) << c.what;
    if (c.result == ScorecardRun::Rebuild) {
      // During a run the binning in the workbench is replaced by that of the score, a single
      // input. A rebuild starts from the inputs again and so needs the full one restored.
      EXPECT_EQ(b.IVVarName.size(), 3) << c.what << ": the full binning (a, b, the bias column) is back";
      EXPECT_EQ(b.KeepVarNames(1), QStringLiteral("b")) << c.what;
    }
    TearDown();
  }
}

// The dispatcher's loop: runs while a run leaves RebuildScorecard set, both counters up after each.
struct BuildOutcome {
  // Copies of the results, taken before TearDown resets the workbench and the next SetUp replaces
  // the host.
  QString log;
  QStringList vars;
  std::vector<double> coefficients;
  int runs = 0;
};

TEST_F(ScorecardLoopTest, ARemovalRuleEndsTheRunAndTheNextReplaysTheKeptMostImportantFirst) {
  host.autoBuild = true;
  // Read as a share of the largest drop in Gini: a variable whose own drop stays below 0.9 times
  // that of the most important one counts as unimportant. So high a share is what makes b fail
  // here.
  host.giniGain = QStringLiteral("0.9");  // b's drop is below 0.9 of a's
  ScorecardWork first;
  ASSERT_EQ(startScorecardRun(host, first), ScorecardStart::StepwiseLoop);
  ASSERT_EQ(runStepwiseLoop(host, first), ScorecardRun::Rebuild);
  const double base = first.giniTrain;
  // A variable's drop is the model's Gini less its mean Gini when scrambled, so a larger drop
  // means a more important variable.
  const double dropA = base - first.importanceTrain(1), dropB = base - first.importanceTrain(2);
  EXPECT_GT(dropA, 0.0);
  EXPECT_LT(dropB / dropA, 0.9);
  const Workbench& b = workbench();
  EXPECT_TRUE(b.RebuildScorecard);
  // The log counts runs from 1, while host.runs is raised by the caller after the run and has not
  // moved yet.
  EXPECT_EQ(host.progressReport, QStringLiteral("\r\nLoop: 1 ,removing: 1 (unimportant)"));
  ASSERT_EQ(b.KeepVarNames.ubound(), 1);
  EXPECT_EQ(b.KeepVarNames(1), QStringLiteral("a"));
  EXPECT_EQ(b.IVVarName.size(), 3) << "the full binning is back for the replay";
  // The count of runs since the last drop stands at 0 after a removal; removalRulesFrom turns that
  // into 1.
  EXPECT_EQ(host.sinceDrop, 0);
}

TEST_F(ScorecardLoopTest, UnderOneSeedABuildWithRemovalsRepeatsExactly) {
  auto build = [&] {
    // Seeds the generator again, so both builds draw the same numbers; without it the scrambling
    // would differ between them.
    SetUp();
    host.autoBuild = true;
    host.giniGain = QStringLiteral("0.9");
    BuildOutcome out;
    workbench().RebuildScorecard = false;
    do {
      // One call is one run. What passes to the next is in the workbench, the rebuild flag and the
      // names to keep, so nothing may be reset between the two.
      SN_mivBuilder(host);
      ++host.runs;
      ++host.sinceDrop;
    } while (workbench().RebuildScorecard && host.runs < 10);
    out.log = host.progressReport;
    out.vars = vars();
    out.coefficients.assign(host.coefficients.values().begin(), host.coefficients.values().end());
    out.runs = host.runs;
    TearDown();
    return out;
  };
  const BuildOutcome one = build(), two = build();
  EXPECT_EQ(one.runs, 2) << "the replay of a alone ends the build";
  EXPECT_EQ(one.vars, QStringList{"a"});
  EXPECT_EQ(one.log, QStringLiteral("\r\nLoop: 1 ,removing: 1 (unimportant)"));
  EXPECT_EQ(one.log, two.log);
  EXPECT_EQ(one.vars, two.vars);
  // Compared without a tolerance on purpose: equal draws through equal arithmetic must give
  // identical doubles.
  EXPECT_EQ(one.coefficients, two.coefficients);
}

// The end of a run: the stored scorecard, its calibration and the report.

TEST_F(ScorecardLoopTest, TheStoredScorecardHoldsTheRunAndItsCalibrationGivesFinalProb) {
  ASSERT_EQ(run(), ScorecardRun::Completed);
  // Needs the same host and work as a loop that completed, since it stores the coefficients,
  // calibration and prior that the loop left there.
  ASSERT_EQ(finishScorecardRun(host, work), ScorecardRun::Completed);
  ASSERT_EQ(host.storeCalls, 1);
  EXPECT_EQ(host.codeWritten, 1);
  const ScorecardModel& m = host.stored;
  EXPECT_DOUBLE_EQ(m.PopulationValue, work.prior);
  EXPECT_EQ(m.SplineScale, kLinearityProbability);
  EXPECT_EQ(m.ScoreName(0), QStringLiteral("Model_y"));
  // The first index runs up to 3, for the four code formats.
  EXPECT_EQ(m.SplineCode.ubound(1), 3);
  EXPECT_EQ(m.SplineCode.ubound(2), 2) << "one column per model variable";
  EXPECT_EQ(m.ScoreSplineCode.ubound(), 3);
  // R's calibration, and finalProb as the stored calibration gives it from the linear score.
  EXPECT_NEAR(m.TransformCoefficients(0), kCalibration[0], 1e-4);
  EXPECT_NEAR(m.TransformCoefficients(1), kCalibration[1], 1e-4);
  // The probabilities are worked out again from what the scorecard stores plus the coefficients:
  // score, less offset, through the calibration, through the logistic. Storing a prior other than
  // the one used for the offset would shift every one of them.
  const double offset = m.PopulationValue * (host.coefficients(1) + host.coefficients(2));
  for (int r = 1; r <= kLoopRecords; ++r) {
    const double s = host.coefficients(1) * work.modelData(r, 1) + host.coefficients(2) * work.modelData(r, 2);
    const double p =
        1.0 / (1.0 + std::exp(-(m.TransformCoefficients(0) + m.TransformCoefficients(1) * (s - offset))));
    ASSERT_NEAR(work.finalProb(r), p, 1e-12) << r;
  }
  for (int r = 1; r <= 4; ++r) EXPECT_NEAR(work.finalProb(r), kFitted[r - 1], 1e-4) << r;
  // The code of the score's bins was written in all four formats.
  int scoreCalls = 0;
  // Calls not marked as a scorecard variable are those for the score's own bins.
  for (const RecordingCodeWriter::Call& c : host.code.calls) scoreCalls += !c.scorecardVariable;
  EXPECT_GE(scoreCalls, 4);
  // a and b are uncorrelated over the 200 records: R 4.2.2 cor(a, b)^2 = 0.
  EXPECT_TRUE(host.reportText().endsWith(
      QStringLiteral("\r\n2 variables >> 1 correlations\r\n\r\nRank\tCorr\tVar1\tVar2\r\n1\t0.000\ta\tb")))
      << host.reportText().toStdString();
  EXPECT_EQ(host.resultsShown, 1);
}

// The user finishes at the first choice: the one-variable model had no refit yet.
TEST_F(ScorecardLoopTest, FinishingAtTheFirstChoiceStoresAFittedOneVariableModel) {
  // The first dialog call has to name a variable; the second finishes, before any adding pass has
  // run a refit. The store therefore depends on the finishing step fitting the model itself.
  host.interactive = 1;
  host.dialog = [] {
    if (workbench().ManualChoiceFlag) return dialogOutcome(ManualSplineOutcome::Chosen, QStringLiteral("a"));
    return dialogOutcome(ManualSplineOutcome::Finish);
  };
  ASSERT_EQ(SN_mivBuilder(host), ScorecardRun::Completed);
  ASSERT_EQ(host.storeCalls, 1);
  // R 4.2.2 glm(y ~ pa, family = binomial), scorecard_loop.R.
  const double glmA[2] = {-2.4102258207810285, 4.8513222325525236};
  ASSERT_EQ(host.coefficients.ubound(), 1);
  for (int j = 0; j <= 1; ++j) EXPECT_NEAR(host.coefficients(j), glmA[j], 1e-4) << j;
  // A positive slope keeps the order of the scores: a higher score still means a higher
  // probability.
  EXPECT_GT(host.stored.TransformCoefficients(1), 0.0);
  int scoreCalls = 0;
  for (const RecordingCodeWriter::Call& c : host.code.calls) scoreCalls += !c.scorecardVariable;
  EXPECT_EQ(scoreCalls, 4) << "the score's bins in each of the four formats";
  // One variable forms no pair, so the report has no correlation section.
  EXPECT_FALSE(host.reportText().contains(QStringLiteral("Variable Correlations")));
}

// Positive for a = 2 and a = 3, so a alone separates the classes and b adds nothing.
int32_t perfectInA(int r) { return r % 4 >= 2 ? 1 : -1; }
// Positive when a and b are both at least 2, which is 2/4 * 3/5 of the records, 60 of 200. Neither
// input separates the classes alone: a = 3 is negative with b = 0 and positive with b = 2.
int32_t perfectInAAndB(int r) { return r % 4 >= 2 && (r / 4) % 5 >= 2 ? 1 : -1; }

// Every positive scored above every negative.
bool separates(const Array1<double>& scores) {
  // Both starting values lie outside the range of a probability, so the first record of each class
  // replaces them. The comparison at the end is strict: a positive and a negative with the same
  // score do not count as separated.
  double lowestPositive = 2.0, highestNegative = -1.0;
  for (int r = 1; r <= kLoopRecords; ++r) {
    if (patternSet().OutputData(r) > 0) lowestPositive = std::min(lowestPositive, scores(r));
    else highestNegative = std::max(highestNegative, scores(r));
  }
  return lowestPositive > highestNegative;
}

TEST_F(ScorecardLoopTest, APerfectFirstVariableIsStoredFittedAndCalibrated) {
  retarget(perfectInA);
  ASSERT_EQ(SN_mivBuilder(host), ScorecardRun::Completed);
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_EQ(boxes.shown()[0].prompt, QStringLiteral("Perfect model using only 1 variable!"));
  EXPECT_EQ(boxes.shown()[0].buttons, vbInformation | vbOKOnly);
  EXPECT_EQ(vars(), QStringList{"a"});
  ASSERT_EQ(host.storeCalls, 1);
  // Fitted, calibrated and score-binned before the store, without a row of its own.
  ASSERT_EQ(host.coefficients.ubound(), 1);
  EXPECT_GT(host.coefficients(1), 0.0);
  // No calibration can be fitted to a perfectly separating score: the model's own
  // probabilities stand, logistic(b0 + s).
  EXPECT_EQ(host.stored.TransformCoefficients(1), 1.0);
  const double offset = host.stored.PopulationValue * host.coefficients(1);
  EXPECT_DOUBLE_EQ(host.stored.TransformCoefficients(0), host.coefficients(0) + offset);
  EXPECT_EQ(host.resultsShown, 1);
  EXPECT_TRUE(host.resultsPerfectFirst);
  EXPECT_TRUE(host.resultsPerfectModel);
  EXPECT_TRUE(separates(host.resultsFinalProb));
  const QString report = host.reportText();
  EXPECT_EQ(report.count(QStringLiteral("\r\n1\t")), 1) << "one row in the addition table";
  EXPECT_FALSE(report.contains(QStringLiteral("Fine Tuning")));
  EXPECT_TRUE(report.endsWith(QStringLiteral("randomised 3 times (see options menu to vary this setting).\r\n\r\n")))
      << "an empty importance text and no correlations";
  const std::vector<QString>& captions = host.window.captions;
  EXPECT_EQ(std::find(captions.begin(), captions.end(), QStringLiteral("Calculating Correlations...")), captions.end());
  EXPECT_FALSE(host.window.panel.visible);
}

TEST_F(ScorecardLoopTest, APerfectModelInAnAddingPassIsCalibratedBeforeTheStore) {
  retarget(perfectInAAndB);
  ASSERT_EQ(SN_mivBuilder(host), ScorecardRun::Completed);
  EXPECT_TRUE(boxes.shown().empty()) << boxes.prompts().join("|").toStdString();
  // Just the count is checked, since the order in which the two enter is not what this test is
  // about.
  EXPECT_EQ(vars().size(), 2);
  EXPECT_TRUE(host.resultsPerfectModel);
  // The flag for a perfect first variable stays off, and with it goes the message box: perfection
  // came with the second variable.
  EXPECT_FALSE(host.resultsPerfectFirst);
  EXPECT_EQ(workbench().GiniProgress(1, 2), 1.0);
  ASSERT_EQ(host.storeCalls, 1);
  EXPECT_GT(host.stored.TransformCoefficients(1), 0.0) << "a calibration was fitted";
  EXPECT_TRUE(separates(host.resultsFinalProb));
  const QString report = host.reportText();
  EXPECT_FALSE(report.contains(QStringLiteral("Fine Tuning"))) << "no fine-tuning row";
  EXPECT_TRUE(report.contains(QStringLiteral("2 variables >> 1 correlations")));
}

TEST_F(ScorecardLoopTest, AScoreWithoutInformationTerminatesEarly) {
  // A model of c and d gives every record the same score, because neither input varies.
  addConstantInputs();
  host.interactive = 1;
  int shown = 0;
  host.dialog = [&] {
    // c on the first call and d on every later one; the early termination comes after d, so both
    // appear in the message.
    return dialogOutcome(ManualSplineOutcome::Chosen, QString::fromLatin1(++shown == 1 ? "c" : "d"));
  };
  ASSERT_EQ(SN_mivBuilder(host), ScorecardRun::EarlyTermination);
  EXPECT_EQ(boxes.prompts().last(), QStringLiteral("Early termination with 2 inputs added:\r\nc\r\nd"));
  EXPECT_EQ(host.storeCalls, 0);
  EXPECT_EQ(host.resultsShown, 0);
}

// A third input c of pure noise (4 values drawn per record) on the loop's table, with new
// draws for the targets. Binning the three-variable score into 10 bins gives c's step a
// lower table Gini than b's, yet the fit's own Gini, on the linear score, rose: the removal
// marks follow the fit's Gini, so Auto Build keeps c.
uint64_t splitMix(uint64_t x) {
  // The sums and products are meant to wrap modulo 2^64, which unsigned arithmetic guarantees. The
  // result depends on the argument alone, so the draws do not touch the program's own random
  // generator.
  x += 0x9E3779B97F4A7C15ULL;
  x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ULL;
  x = (x ^ (x >> 27)) * 0x94D049BB133111EBULL;
  return x ^ (x >> 31);
}
// The top 53 bits divided by 2^53: a double holds 53 bits exactly, so the result is at least 0 and
// always below 1.
double drawOf(uint64_t k) { return static_cast<double>(splitMix(k) >> 11) / 9007199254740992.0; }

TEST_F(ScorecardLoopTest, AStepWhoseTableGiniFallsStaysWhenTheFitsGiniRose) {
  addConstantInputs();
  PatternSet& p = patternSet();
  for (int r = 1; r <= kLoopRecords; ++r) {
    const int a = r % 4, b = (r / 4) % 5;
    // A draw below 1 times 4 truncates to 0, 1, 2 or 3. The keys for c and for the targets come
    // from ranges that do not overlap, so the noise is not tied to the target through a shared
    // draw.
    const int c = static_cast<int>(drawOf(1000003 + r) * 4);
    p.InputData(r, 3) = c / 1.5 - 1.0;
    p.OutputData(r) = drawOf(100007 + r) < 1.0 / (1.0 + std::exp(-(-1.5 + 0.9 * a - 0.5 * b))) ? 1 : -1;
  }
  // d (constant) takes no part: without spread it is never chosen.
  host.window.include.pop_back();
  host.window.categorical.pop_back();
  // addConstantInputs set this to 1.0 for a constant c; it now has values up to 3 and is scaled by
  // 1.5 like a.
  p.FieldMax(3) = 3.0;
  host.autoBuild = true;  // "Minimum gini increase" 0.001
  ASSERT_EQ(run(), ScorecardRun::Completed) << host.progressReport.toStdString();
  EXPECT_TRUE(boxes.shown().empty()) << boxes.prompts().join("|").toStdString();
  ASSERT_EQ(vars(), QStringList({"a", "b", "c"}));
  const Array2<double>& ginis = workbench().GiniProgress;
  ASSERT_EQ(ginis.ubound(2), 3);
  EXPECT_LT(ginis(1, 3), ginis(1, 2)) << "c's step lowers the table's Gini";
  const QStringList rows = work.addOrderText.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
  ASSERT_GE(rows.size(), 3);
  // The negative gain in c's row shows that the text table, too, reports the fall which the
  // removal marks ignore.
  EXPECT_TRUE(rows[2].startsWith(QStringLiteral("3\t")) && rows[2].contains(QStringLiteral("\t-"))) << rows[2].toStdString();
  // Neither mark: c's fit beat the fit before it by at least the minimum gain.
  EXPECT_EQ(work.noGainVars(3), vbFalse);
  EXPECT_EQ(work.smallGainVars(3), vbFalse);
  EXPECT_TRUE(host.progressReport.isEmpty()) << "no removal rule fired: " << host.progressReport.toStdString();
}

// The error is thrown from the host's store hook, so the run has completed its loop by then and
// the results would come next. A standard exception is reported with its description and number, 6
// for an overflow; a thrown int carries neither, hence the other message with an empty description
// and number 0.
TEST_F(ScorecardLoopTest, ARunTimeErrorEndsTheRunWithItsDescriptionAndNumber) {
  struct Case {
    const char* what;
    std::function<void()> fail;
    const char* prompt;
  };
  const Case cases[] = {
      {"a known error", [] { throw std::overflow_error("Overflow"); }, "Error in sub SN_mivBuilder\r\nOverflow\r\n6"},
      {"an error of no known kind", [] { throw 42; },
       "Unknown Error in sub SN_mivBuilder - please remove all text inputs to solve issue?\r\nUndetected "
       "error\r\ndescription = \r\nnumber = 0"},
  };
  for (const Case& c : cases) {
    SetUp();
    host.onStore = c.fail;
    EXPECT_EQ(SN_mivBuilder(host), ScorecardRun::Error) << c.what;
    ASSERT_FALSE(boxes.shown().empty()) << c.what;
    EXPECT_EQ(boxes.shown().back().prompt, QString::fromLatin1(c.prompt)) << c.what;
    // The low three bits of a message box style hold the set of buttons; the mask leaves the icon
    // out of the comparison.
    EXPECT_EQ(boxes.shown().back().buttons & 7, vbOKOnly) << c.what;
    EXPECT_FALSE(host.window.panel.visible) << c.what;
    EXPECT_GE(host.window.hides, 1) << c.what;
    EXPECT_EQ(host.resultsShown, 0) << c.what;
    TearDown();
  }
}

// The panel that will not go after a run-time error is reported too, not passed over.
TEST_F(ScorecardLoopTest, AFailureToHideThePanelAfterAnErrorIsReported) {
  host.onStore = [] { throw std::overflow_error("Overflow"); };
  // Hiding the panel is part of the error handling itself, so this second exception arises while
  // the first is being dealt with. It must not escape SN_mivBuilder or change its result.
  host.window.onHide = [] { throw std::runtime_error("the panel is gone"); };
  EXPECT_EQ(SN_mivBuilder(host), ScorecardRun::Error);
  // The order matters: the error that ended the run is reported first, then the failed hiding,
  // whose message carries no number line.
  ASSERT_EQ(boxes.shown().size(), 2u) << boxes.prompts().join("|").toStdString();
  EXPECT_EQ(boxes.shown()[0].prompt, "Error in sub SN_mivBuilder\r\nOverflow\r\n6");
  EXPECT_EQ(boxes.shown()[1].prompt, "Error in sub SN_mivBuilder\r\nthe panel is gone");
}

}  // namespace

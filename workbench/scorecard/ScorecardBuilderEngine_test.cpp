// The start of a scorecard run on a small hand-worked table, through a scripted window:
// the checks and their known-error exits, the three roads to the first variable, the
// dialog's outcomes, the one-variable model and the report head.
#include "workbench/scorecard/ScorecardBuilder.h"

#include "data/DataSelection.h"
#include "data/PatternSet.h"
#include "platform/testing/Responders.h"
#include "workbench/scorecard/FakeScorecardHost_test.h"
#include "workbench/setup/Workbench.h"

#include <gtest/gtest.h>
#include <cmath>

namespace {

// The split after record 10, the ten positives and the Ginis expected below are worked out for
// this size, so another value would invalidate them.
constexpr int kRecords = 20;

// A is -1 on records 1..10 (positives 1 and 2) and +1 on 11..20 (negatives 11 and 13):
// bins {-1} p = 0.2 and {+1} p = 0.8. B alternates and says little.
// By hand, all records: positives 2 at 0.2 and 8 at 0.8, negatives 8 at 0.2 and 2 at 0.8:
// AUC = (64 + (16 + 16) / 2) / 100 = 0.8, Gini 0.6. Even records (test): positives 1 at
// 0.2 and 5 at 0.8, negatives 4 at 0.2: AUC = (20 + 4 / 2) / 24, Gini 5/6.
double targetOf(int r) { return (r <= 2 || (r > 10 && r != 11 && r != 13)) ? 1.0 : -1.0; }

// The pattern set, the data selection and the workbench are globals that outlive a test, so they
// are reset both before and after it. Tests that loop over cases call SetUp and TearDown
// themselves to give each case the same fresh table.
class ScorecardStartTest : public ::testing::Test {
 public:
  void SetUp() override {
    host = FakeScorecardHost{};
    work = ScorecardWork{};
    resetPatternSet();
    resetDataSelection();
    resetWorkbench();
    host.window.progress().restart();
    PatternSet& p = patternSet();
    p.PatternCount = kRecords;
    p.NumInputs = 2;
    // The bias sits one column past the inputs, which is why InputData has three columns while
    // NumInputs is two. Its values are a constant 1.
    p.BiasIndex = 3;
    p.InputData.redim(1, kRecords, 1, 3);
    p.OutputData.redim(1, kRecords);
    for (int r = 1; r <= kRecords; ++r) {
      p.InputData(r, 1) = r <= 10 ? -1.0 : 1.0;
      p.InputData(r, 2) = r % 2 ? -1.0 : 1.0;
      p.InputData(r, 3) = 1.0;
      p.OutputData(r) = targetOf(r);
    }
    p.FieldMax.redim(1, 3);
    p.FieldMin.redim(1, 3);
    p.FieldMax(3) = 1.0;
    p.FieldMin(3) = 0.0;
    dataSelection().InputNames = {QStringLiteral("A"), QStringLiteral("B")};
    dataSelection().OutputName = QStringLiteral("Bad");
    host.window.include = {{QStringLiteral("A")}, {QStringLiteral("B")}};
    host.window.categorical = {{QStringLiteral("A")}, {QStringLiteral("B")}};
    // Two bins suffice to give each of A's two values a bin of its own, as the hand-worked
    // probabilities assume.
    host.window.binsCell = QStringLiteral("2");
    // All twenty records train and the even ones also test, so the two sets overlap. The flags
    // alone do not switch the test set on: a test does that through randomTestShare or
    // subPopAsTest.
    host.window.flags.redim(1, kRecords, 1, 1);
    host.window.flags.fill(1);
    host.testFlags.redim(1, kRecords, 1, 1);
    for (int r = 2; r <= kRecords; r += 2) host.testFlags(r, 1) = 1;
    // Marker values: a start that gets through replaces them with zeros on bounds 0 to 1, while a
    // refused one must leave the upper bound 2 and the 0.5 in place.
    host.coefficients.redim(0, 2);
    host.coefficients(1) = 0.5;
    // SetUp runs several times within one test, so prompts from the previous case must not count
    // for the next.
    boxes.clear();
  }
  void TearDown() override {
    resetPatternSet();
    resetDataSelection();
    resetWorkbench();
  }
  ScorecardStart run() { return startScorecardRun(host, work); }

  ScopedMsgBoxResponder boxes;
  FakeScorecardHost host;
  ScorecardWork work;
};

// A wins the automatic choice. B is positive on 6 of its 10 even records and 4 of its 10 odd ones,
// so its AUC is (36 + (24 + 24) / 2) / 100 = 0.6 and its Gini 0.2, against 0.6 for A.
TEST_F(ScorecardStartTest, AutomaticRunBuildsTheOneVariableModelAndTheReportHead) {
  host.randomTestShare = true;
  workbench().StepVarNames.redim(1, 1);
  // A marker: the automatic road must not write the step names, whereas a choice made in the
  // dialog does.
  workbench().StepVarNames(1) = QStringLiteral("untouched");
  EXPECT_EQ(run(), ScorecardStart::StepwiseLoop);
  EXPECT_TRUE(boxes.shown().empty()) << boxes.prompts().join("|").toStdString();
  const Workbench& b = workbench();
  EXPECT_EQ(work.chosenColumn, 1);
  ASSERT_EQ(b.ScorecardVars.ubound(), 1);
  EXPECT_EQ(b.ScorecardVars(1), "A");
  EXPECT_EQ(b.StepVarNames(1), "untouched");
  EXPECT_EQ(b.RecodedVarNames.lbound(), 0);
  // With one variable in the model the bias name follows it at index 2.
  ASSERT_EQ(b.RecodedVarNames.ubound(), 2);
  EXPECT_EQ(b.RecodedVarNames(2), "BIAS");
  EXPECT_EQ(host.autoCounts.lbound(), 0);
  EXPECT_EQ(host.autoCounts.ubound(), 2);
  EXPECT_EQ(work.modelName, "Model_Bad");
  EXPECT_EQ(work.errMsg, "Undetected error");
  EXPECT_TRUE(host.fitStatus.isEmpty());
  EXPECT_TRUE(host.shownProfile.isEmpty());
  ASSERT_EQ(host.coefficients.ubound(), 1);
  EXPECT_EQ(host.coefficients(0), 0.0);
  EXPECT_EQ(host.coefficients(1), 0.0);

  // Counts and the prior in log odds: 10 positives of 20.
  EXPECT_EQ(work.nTrain, 20);
  EXPECT_EQ(work.nTrainPositives, 10);
  EXPECT_EQ(work.nTest, 10);
  EXPECT_DOUBLE_EQ(work.prior, 0.0);

  // The bin values in log odds, the probability back in the score.
  EXPECT_NEAR(work.modelData(1, 1), std::log(0.25), 1e-12);
  EXPECT_NEAR(work.modelData(20, 1), std::log(4.0), 1e-12);
  EXPECT_NEAR(work.score(1), 0.2, 1e-12);
  EXPECT_NEAR(work.score(20), 0.8, 1e-12);
  ASSERT_EQ(work.trainData.rows(), 20);
  EXPECT_EQ(work.trainData(20, 1), work.modelData(20, 1));
  EXPECT_NEAR(work.giniTrain, 0.6, 1e-12);
  EXPECT_NEAR(work.giniTest, 5.0 / 6.0, 1e-12);
  // The first index of GiniProgress is 1 for training and 2 for test; the second is the step, here
  // the first.
  EXPECT_NEAR(b.GiniProgress(1, 1), 0.6, 1e-12);
  EXPECT_NEAR(b.GiniProgress(2, 1), 5.0 / 6.0, 1e-12);

  // The fragments in the order SAS, SQL Server, Access, MySQL.
  ASSERT_EQ(host.code.calls.size(), 4u);
  // The writer is called in this order and not by number: format 2 comes before format 1, and
  // format 1 alone carries the access flag.
  const int formats[] = {0, 2, 1, 3};
  for (int i = 0; i < 4; ++i) {
    const RecordingCodeWriter::Call& c = host.code.calls[static_cast<size_t>(i)];
    EXPECT_EQ(c.format, formats[i]);
    EXPECT_EQ(c.access, formats[i] == 1);
    EXPECT_EQ(c.name, "A");
    EXPECT_TRUE(c.scorecardVariable);
    EXPECT_EQ(c.linearity, kLinearityLogOdds);
  }
  EXPECT_EQ(work.varCode.lbound(1), 0);
  EXPECT_EQ(work.varCode.ubound(1), 3);

  // The report head byte for byte, and the first table row kept back.
  const QString dashes = QStringLiteral("------------------------------------------");
  ASSERT_EQ(dashes.size(), 42);
  // The summary comes first, then the four pieces of the head. The first table row is not among
  // them: it waits in work.addOrderText, which appendReport writes at the end of the run.
  ASSERT_EQ(host.report.size(), 5u);
  EXPECT_EQ(host.report[0].text, "<summary>");
  const struct { const char* text; bool bold; } head[] = {
      {"Gini Description\r\n------------------------------------------\r\n", true},
      {"0.0 - no separation, no better than random\r\n1.0 - complete separation, perfect rank ordering\r\n\r\n\r\n",
       false},
      {"Variable Addition Order\r\n------------------------------------------\r\n", true},
      {"Num\tGiniTr\t%Gain\tGiniVal\t%Gain\tVariable", false}};
  for (int i = 0; i < 4; ++i) {
    const FakeScorecardHost::Append& a = host.report[static_cast<size_t>(i + 1)];
    EXPECT_EQ(a.text, QString::fromLatin1(head[i].text)) << i;
    EXPECT_EQ(a.bold, head[i].bold) << i;
    EXPECT_FALSE(a.italic || a.underline) << i;
  }
  // The Ginis take five decimals, so 5/6 reads 0.83333. Dashes fill the gain columns because the
  // first variable has no earlier step to gain on.
  EXPECT_EQ(work.addOrderText, "\r\n1\t0.60000\t--------\t0.83333\t--------\tA");

  // Targets as 1/0 in record order.
  ASSERT_EQ(work.trainOut.ubound(), 20);
  EXPECT_EQ(work.trainOut(1), 1);
  EXPECT_EQ(work.trainOut(3), 0);
  // testOut is packed: its index counts the ten test records and is not the record number in the
  // table.
  ASSERT_EQ(work.testOut.ubound(), 10);
  EXPECT_EQ(work.testOut(1), 1);   // record 2
  EXPECT_EQ(work.testOut(2), 0);   // record 4
  EXPECT_EQ(work.trainScoreColumn.rows(), 20);
  EXPECT_EQ(work.trainScores.ubound(), 20);
}

TEST_F(ScorecardStartTest, WithoutATestSetTheHeadingHasFourColumnsAndNoTestGini) {
  workbench().GiniProgress.redim(1, 2, 1, 1);
  // A marker in the test row of GiniProgress: without a test set the run must leave it as it was.
  workbench().GiniProgress(2, 1) = 0.25;
  // Option 0 keeps plain probabilities, so the prior is 10 / 20 = 0.5 and not the log odds of 0
  // seen in the automatic run.
  host.linearityOption = 0;
  EXPECT_EQ(run(), ScorecardStart::StepwiseLoop);
  EXPECT_FALSE(work.testOn);
  EXPECT_EQ(workbench().GiniProgress(2, 1), 0.25);
  EXPECT_EQ(host.report.back().text, "Num\tGini\t%Gain\tVariable");
  EXPECT_EQ(work.addOrderText, "\r\n1\t0.60000\t--------\tA");
  EXPECT_NEAR(work.modelData(1, 1), 0.2, 1e-12);  // probabilities as they are
  EXPECT_DOUBLE_EQ(work.prior, 0.5);
  EXPECT_TRUE(work.testOut.empty());
}

// Each refused start names what is wrong and leaves the trainers' coefficients alone.
TEST_F(ScorecardStartTest, KnownErrorExitsNameTheCheckThatFailed) {
  struct Case {
    const char* what;
    std::function<void(FakeScorecardHost&)> arrange;
    QStringList boxes;
  };
  // The shared opening of the error box. Refused calibration values show two boxes, the specific
  // complaint and then this one; the other cases show this one alone.
  const QString known = QStringLiteral("Known error in sub SN_mivBuilder\r\n");
  const std::vector<Case> cases = {
      {"odds of 0", [](FakeScorecardHost& h) { h.calibration.korY = "0"; },
       {"Invalid data for calibration selections.", known + "Invalid Calibration Values"}},
      {"no training record", [](FakeScorecardHost& h) { h.window.flags.fill(0); },
       {known + "The sub population defined contains no data."}},
      {"empty test set", [](FakeScorecardHost& h) {
         // This puts the test flags to use; without a test set, clearing them would not stop the
         // run.
         h.subPopAsTest = true;
         h.testFlags.fill(0);
       },
       {known + "The test set sub population contains no data"}},
  };
  for (const Case& c : cases) {
    SetUp();
    c.arrange(host);
    work = ScorecardWork{};
    EXPECT_EQ(run(), ScorecardStart::KnownError) << c.what;
    EXPECT_EQ(boxes.prompts(), c.boxes) << c.what;
    EXPECT_EQ(host.coefficients.ubound(), 2) << c.what;
    EXPECT_EQ(host.coefficients(1), 0.5) << c.what;
    EXPECT_TRUE(host.fitStatus.isEmpty()) << c.what;
    // An empty list of binned names shows that the checks come before the binning, so a refused
    // start has not replaced any results there.
    EXPECT_TRUE(workbench().IVVarName.empty()) << c.what << ": nothing binned";
    EXPECT_EQ(host.window.hides, 1) << c.what;
    TearDown();
  }
}

// The targets are checked while they are turned into 1 and 0, after the first variable has been
// reported. That is why this error, unlike the earlier checks, leaves the five report pieces and
// the Gini progress behind.
TEST_F(ScorecardStartTest, ATargetOtherThanPlusOrMinusOneStopsAfterTheReportHead) {
  patternSet().OutputData(3) = 0.0;
  EXPECT_EQ(run(), ScorecardStart::KnownError);
  EXPECT_EQ(boxes.prompts(), QStringList{"Known error in sub SN_mivBuilder\r\ntrainOut value of 0"});
  EXPECT_EQ(host.report.size(), 5u);
  EXPECT_FALSE(workbench().GiniProgress.empty());

  SetUp();
  host.randomTestShare = true;
  // Out of the training set, the bad target can be met only among the test records, so the message
  // must be the one that names the test set.
  host.window.flags(4, 1) = 0;  // record 4 in the test set only
  patternSet().OutputData(4) = 0.0;
  work = ScorecardWork{};
  EXPECT_EQ(run(), ScorecardStart::KnownError);
  EXPECT_EQ(boxes.prompts(), QStringList{"Known error in sub SN_mivBuilder\r\ntest set trainOut value of 0"});
}

TEST_F(ScorecardStartTest, APerfectFirstVariableSkipsTheStepwiseLoop) {
  // The target now follows A exactly: its bins have p = 0 and p = 1, each positive outranks each
  // negative, the AUC is 100 / 100 and the Gini 1.
  for (int r = 1; r <= kRecords; ++r) patternSet().OutputData(r) = r <= 10 ? -1.0 : 1.0;
  EXPECT_EQ(run(), ScorecardStart::PerfectModel);
  EXPECT_DOUBLE_EQ(work.giniTrain, 1.0);
}

// Only a chosen variable leads on to the stepwise loop. The other four outcomes end the run
// without a model but keep the binning, which a later replay can reuse.
TEST_F(ScorecardStartTest, TheDialogsFiveOutcomes) {
  struct Case {
    const char* what;
    ManualSplineOutcome outcome;
    ScorecardStart result;
    int column;
  };
  // An outcome holds its kind, the chosen name, the flag that ends up in LastChoice and the names
  // to keep for a rebuild. The last column is the input expected to be chosen, with -1 for none.
  const Case cases[] = {
      {"chosen", {ManualSplineOutcome::Chosen, QStringLiteral("B"), true, {}}, ScorecardStart::StepwiseLoop, 2},
      {"finish", {ManualSplineOutcome::Finish, {}, false, {}}, ScorecardStart::Ended, -1},
      {"give up", {ManualSplineOutcome::GiveUp, {}, false, {}}, ScorecardStart::Ended, -1},
      {"rebuild", {ManualSplineOutcome::Rebuild, {}, false, {QStringLiteral("A"), QStringLiteral("B")}},
       ScorecardStart::Ended, -1},
      {"closed", {ManualSplineOutcome::Closed, {}, false, {}}, ScorecardStart::Ended, -1},
  };
  for (const Case& c : cases) {
    SetUp();
    workbench().RebuildScorecard = false;
    // A name left from an earlier run must not survive: a choice replaces it with B, giving up
    // with a dash, and the remaining outcomes with an empty text.
    workbench().ChosenVariable = QStringLiteral("stale");
    host.interactive = 1;
    host.dialog = [&] {
      // What the dialog finds when it opens.
      EXPECT_TRUE(workbench().ManualChoiceFlag) << c.what;
      return c.outcome;
    };
    work = ScorecardWork{};
    EXPECT_EQ(run(), c.result) << c.what;
    EXPECT_EQ(host.dialogShown, 1) << c.what;
    EXPECT_TRUE(boxes.shown().empty()) << c.what;
    const Workbench& b = workbench();
    if (c.column > 0) {
      EXPECT_EQ(work.chosenColumn, c.column) << c.what;
      EXPECT_EQ(b.ScorecardVars(1), "B") << c.what;
      ASSERT_EQ(b.StepVarNames.ubound(), 1);
      EXPECT_EQ(b.StepVarNames(1), "B") << c.what;
      EXPECT_TRUE(b.LastChoice) << c.what;
    } else {
      EXPECT_TRUE(b.ScorecardVars.empty()) << c.what << ": no model";
      EXPECT_FALSE(b.IVVarName.empty()) << c.what << ": the binning stays";
    }
    EXPECT_EQ(b.ChosenVariable, c.outcome.kind == ManualSplineOutcome::GiveUp   ? QStringLiteral("-")
                                : c.outcome.kind == ManualSplineOutcome::Chosen ? QStringLiteral("B")
                                                                                : QString())
        << c.what;
    // The flag and the kept names are what the dialog leaves for the next run, which reads them as
    // a replay.
    EXPECT_EQ(b.RebuildScorecard, c.outcome.kind == ManualSplineOutcome::Rebuild) << c.what;
    if (c.outcome.kind == ManualSplineOutcome::Rebuild) {
      ASSERT_EQ(b.KeepVarNames.ubound(), 2);
      EXPECT_EQ(b.KeepVarNames(2), "B");
    }
    TearDown();
  }
}

TEST_F(ScorecardStartTest, AChosenNameThatIsNoInputEndsTheRun) {
  host.interactive = 1;
  // The input is called A, so the lookup of a finds no column. Its result of -1 appears in the
  // message, and no model is started.
  host.dialog = [] { return ManualSplineOutcome{ManualSplineOutcome::Chosen, QStringLiteral("a"), false, {}}; };
  EXPECT_EQ(run(), ScorecardStart::Ended);  // names compare case-sensitively
  EXPECT_EQ(boxes.prompts(), QStringList{"first input = -1!\r\nx a"});
  EXPECT_EQ(boxes.shown().front().buttons & vbCritical, vbCritical);
  EXPECT_TRUE(workbench().ScorecardVars.empty());
}

// A replay reuses the first run's binning and takes the kept list from its end.
TEST_F(ScorecardStartTest, ReplayRunsTakeTheLastKeptNameAndConsumeIt) {
  // Each case gives the kept names, the expected result, the first variable taken, what remains of
  // the list and the prompts.
  struct Case {
    const char* what;
    QStringList keep;
    ScorecardRun result;
    QString first;
    QStringList left;
    QStringList boxes;
  };
  // The stepwise loop replays the rest of the list, so a completed replay leaves it used up.
  const Case cases[] = {
      {"two names", {"A", "B"}, ScorecardRun::Completed, "B", {""}, {}},
      {"one name left", {"A"}, ScorecardRun::Completed, "A", {""}, {}},
      {"a missing name", {"A", "Zed"}, ScorecardRun::Ended, "", {"A", "Zed"}, {"first input = -1!\r\nx Zed"}},
  };
  for (const Case& c : cases) {
    SetUp();
    host.interactive = 1;  // a replay never shows the dialog
    // This first run exists for its binning. It ends at the closed dialog, before a variable is
    // chosen, and leaves the binned names for the replay.
    ASSERT_EQ(SN_mivBuilder(host), ScorecardRun::Ended) << "the stand-in dialog closes without a choice";
    const int64_t binned = workbench().IVVarName.size();
    Workbench& b = workbench();
    b.RebuildScorecard = true;
    b.KeepVarNames.redim(1, c.keep.size());
    for (int i = 0; i < c.keep.size(); ++i) b.KeepVarNames(i + 1) = c.keep[i];
    host.window.include.clear();  // a second binning would find nothing to bin
    // Cleared so that the first four calls checked below belong to the replay.
    host.code.calls.clear();
    host.dialogShown = 0;
    boxes.clear();
    work = ScorecardWork{};
    // With A and B kept, the start takes B from the end and the stepwise loop then takes A. With A
    // and Zed kept, Zed is looked up first and not found, so the run ends before a name is
    // consumed and both stay in the list.
    EXPECT_EQ(SN_mivBuilder(host), c.result) << c.what;
    EXPECT_FALSE(b.RebuildScorecard) << c.what << ": the dispatcher does not run it again";
    const bool completed = c.result == ScorecardRun::Completed;
    // The start replays without the dialog; once the list is used up an interactive build
    // shows it again (the stand-in closes it, which finishes the build).
    EXPECT_EQ(host.dialogShown, completed ? 1 : 0) << c.what;
    EXPECT_EQ(boxes.prompts(), c.boxes) << c.what;
    if (completed) {
      ASSERT_EQ(b.IVVarName.size(), 1) << c.what << ": the score was binned after the replay";
      EXPECT_EQ(b.IVVarName(1), "Model_Bad") << c.what;
    } else {
      EXPECT_EQ(b.IVVarName.size(), binned) << c.what;
    }
    // A list that is used up holds one empty text at index 1 and is not an empty array, hence the
    // single empty entry expected after a completed replay.
    QStringList left;
    for (int64_t i = 1; i <= b.KeepVarNames.ubound(); ++i) left << b.KeepVarNames(i);
    EXPECT_EQ(left, c.left) << c.what;
    if (!c.first.isEmpty()) {
      EXPECT_EQ(b.ScorecardVars(1), c.first) << c.what;
      EXPECT_EQ(b.StepVarNames(1), c.first) << c.what;
      // More calls may follow for later variables and for the score, so the count is a lower limit
      // and only the first four are tied to the first name.
      ASSERT_GE(host.code.calls.size(), 4u) << c.what;
      for (size_t i = 0; i < 4; ++i) EXPECT_EQ(host.code.calls[i].name, c.first) << c.what;
    }
    TearDown();
  }
}

TEST_F(ScorecardStartTest, BinningResultsThatEndTheRun) {
  host.window.include.clear();  // nothing to bin
  EXPECT_EQ(run(), ScorecardStart::Ended);
  EXPECT_TRUE(workbench().ScorecardVars.empty());

  SetUp();
  // Ten records stay positive and ten negative, so both classes are present. It is the inputs, set
  // to the constant 0.5 below, that leave no variable able to separate them.
  for (int r = 1; r <= kRecords; ++r) patternSet().OutputData(r) = r % 4 < 2 ? 1.0 : -1.0;
  for (int r = 1; r <= kRecords; ++r) patternSet().InputData(r, 2) = 0.5;
  for (int r = 1; r <= kRecords; ++r) patternSet().InputData(r, 1) = 0.5;
  work = ScorecardWork{};
  EXPECT_EQ(run(), ScorecardStart::Ended);
  EXPECT_EQ(boxes.prompts(),
            QStringList{"This data is random - no variable has INDIVIDUAL discriminatory power - try increasing the "
                        "bin size OR use an algorithm that allows interactions!"});

  SetUp();
  host.window.stopAtTest = 1;  // Stop pressed while binning
  work = ScorecardWork{};
  EXPECT_EQ(run(), ScorecardStart::Ended);
  // Stopping is the user's own act, so it ends the run without a message, and the panel must not
  // stay on screen.
  EXPECT_TRUE(boxes.shown().empty());
  EXPECT_FALSE(host.window.panel.visible);

  SetUp();
  host.anyCategorical = true;
  // Recoding the categorical inputs comes before the binning. When it reports failure the run ends
  // after that one call, with no names binned.
  host.recodeResult = false;
  work = ScorecardWork{};
  EXPECT_EQ(run(), ScorecardStart::Ended);
  EXPECT_EQ(host.recodeCalls, 1);
  EXPECT_TRUE(workbench().IVVarName.empty());
}

// Values from 0 to 5 count, both ends included, with a comma or a point as the decimal mark and
// blanks around them allowed. Accepted text stays as typed; anything else, empty text included,
// becomes 0.001 both in the box and in the result.
TEST(ScorecardOptions, MinimumGiniGainReplacesTextsOutsideZeroToFive) {
  const struct { const char* typed; const char* after; double gain; } cases[] = {
      {"abc", "0.001", 0.001}, {"-1", "0.001", 0.001}, {"7", "0.001", 0.001}, {"5", "5", 5.0},
      {"0", "0", 0.0},         {"0,5", "0,5", 0.5},    {" 0.25 ", " 0.25 ", 0.25}, {"", "0.001", 0.001},
  };
  for (const auto& c : cases) {
    FakeScorecardHost host;
    host.giniGain = QString::fromLatin1(c.typed);
    EXPECT_DOUBLE_EQ(getMinGiniGain(host), c.gain) << c.typed;
    EXPECT_EQ(host.giniGain, QString::fromLatin1(c.after)) << c.typed;
  }
}

// With automatic building off the gain is 0 and the box is not read, or abc would have turned into
// 0.001. With it on, 0,02 is read as 0.02.
TEST_F(ScorecardStartTest, AutoBuildUntickedLeavesTheGainTextAlone) {
  host.giniGain = QStringLiteral("abc");
  run();
  EXPECT_EQ(work.minGiniGain, 0.0);
  EXPECT_EQ(host.giniGain, "abc");
  SetUp();
  host.autoBuild = true;
  host.giniGain = QStringLiteral("0,02");
  work = ScorecardWork{};
  run();
  EXPECT_DOUBLE_EQ(work.minGiniGain, 0.02);
}

// Hand-worked: p = positives / records; ln(p / (1 - p)) and p / (1 - p), kept finite at
// the ends.
TEST(ScorecardOptions, PriorPerRepresentation) {
  // Linearity 0 keeps p, 1 takes log odds and 2 odds: 3 of 12 gives 0.25, ln(0.25 / 0.75) and 0.25
  // / 0.75 = 1/3. With no negatives the odds would be infinite, so 999999 and 35 stand in; with no
  // positives the log odds stop at -35.
  const struct { int positives, records, linearity; double prior; } cases[] = {
      {0, 10, 0, 0.0},          {0, 10, 1, -35.0},   {0, 10, 2, 0.0},
      {10, 10, 0, 1.0},         {10, 10, 1, 35.0},   {10, 10, 2, 999999.0},
      {3, 12, 0, 0.25},         {3, 12, 1, std::log(1.0 / 3.0)}, {3, 12, 2, 1.0 / 3.0},
  };
  for (const auto& c : cases)
    EXPECT_DOUBLE_EQ(scorecardPrior(c.positives, c.records, static_cast<int16_t>(c.linearity)), c.prior)
        << c.positives << "/" << c.records << " in " << c.linearity;
  // The options map straight to the representations, except that -1 falls back to log odds.
  const struct { int option; int16_t linearity; } options[] = {{0, 0}, {1, 1}, {2, 2}, {-1, 1}};
  for (const auto& o : options) EXPECT_EQ(getInputLinearity(o.option), o.linearity) << o.option;
}

// The bounds must cover the formats 0 to 3. Wider ones such as -1 to 6 pass, while 1 to 3 misses
// the first format and 0 to 2 the last; each of these shows one box.
TEST(ScorecardOptions, CodeFormatBoundsCheck) {
  ScopedMsgBoxResponder boxes;
  RecordingCodeWriter code;
  code.CHECKCODEFORMAT(0, 3);
  code.CHECKCODEFORMAT(-1, 6);
  EXPECT_TRUE(boxes.shown().empty());
  code.CHECKCODEFORMAT(1, 3);
  code.CHECKCODEFORMAT(0, 2);
  EXPECT_EQ(boxes.prompts(), QStringList({"Silly mistake in checkcodeformat!", "Silly mistake in checkcodeformat!"}));
}

}  // namespace

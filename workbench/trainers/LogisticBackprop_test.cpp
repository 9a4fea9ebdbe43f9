// The backpropagation / BFGS trainer on a small matrix set into the workbench window, and
// its report section.
#include "workbench/trainers/LogisticBackprop.h"

#include "data/PatternSet.h"
#include "numeric/facade/NeuralBackpropFacade.h"
#include "numeric/facade/korLogFacade.h"
#include "platform/Grid.h"
#include "platform/testing/Responders.h"
#include "platform/modLocale.h"
#include "workbench/setup/Workbench.h"
#include "workbench/setup/formRarorOze.h"
#include "workbench/trainers/Trainers.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QTabWidget>
#include <QTextEdit>
#include <gtest/gtest.h>
#include <cmath>
#include <memory>
#include <vector>

namespace {

// testdata/backprop_reference.py: 60 patterns, 3 inputs, every fourth pattern (from the
// first) held out for validation.
const std::vector<double> kX1 = {1.791, -0.676, -0.321, 0.301, 0.276, 0.168, -0.081, -0.029, -0.664, -0.533, 1.546, -1.831, -0.054, 0.020, 1.349, 1.347, -1.785, -0.846, 1.340, 0.157, 0.210, -1.590, -0.427, -2.374, 0.137, 1.764, 0.947, -0.225, 0.641, 0.406, 0.775, 0.457, 0.189, -0.807, 1.338, -0.976, -1.652, -0.833, -0.271, 2.564, 0.072, -1.276, -0.283, 0.131, 0.133, 1.455, -0.359, -0.239, -1.460, 0.666, -0.266, 1.296, -1.427, 0.041, 0.060, -0.990, 0.347, 0.767, -1.279, 0.255};
const std::vector<double> kX2 = {-2.303, 0.111, 0.455, 2.333, -0.609, -0.936, 0.091, -0.106, -0.037, 0.248, -0.321, -0.673, -0.396, 2.028, -0.504, 0.288, -0.989, 1.854, -0.444, 0.176, 0.345, 2.253, 0.509, 1.363, 2.986, -0.470, 0.644, 1.005, 1.005, 1.576, -0.033, -0.802, -0.979, -0.554, -1.065, -0.184, 0.482, -0.222, 0.360, 0.728, 0.413, 0.796, 0.033, 2.118, -1.215, 0.068, 1.544, 1.417, 0.732, -0.280, -2.366, 0.709, 1.112, -0.351, -0.232, 0.295, 1.636, -0.212, 0.048, -1.508};
const std::vector<double> kX3 = {0.604, 1.606, -0.634, 1.638, 0.288, 1.090, 0.078, -0.213, 0.952, 0.080, 1.057, 0.189, -0.973, 0.052, 1.054, 0.302, -0.457, 1.235, 1.689, -0.941, 0.561, -0.251, -1.101, -1.078, -1.032, 0.356, -0.430, 1.778, 1.735, 1.035, 0.596, 0.043, -1.735, 1.660, 0.661, 0.134, 0.418, 1.163, -0.786, 0.166, 0.838, -0.158, 1.597, -1.052, 0.318, 0.308, -1.315, -0.153, 0.589, 1.039, 0.449, -1.318, -0.944, -0.172, -0.664, 0.547, 0.065, -0.292, -0.230, 0.265};
// Entry i - 1 of each of the four vectors belongs to pattern i. There are 29 ones among the 60;
// the fixed split puts 23 of them into training and 6 into validation.
const std::vector<int> kY = {1, 0, 1, 1, 1, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 1, 0, 0, 1, 0, 1, 0, 1, 0, 0, 1, 0, 0, 1, 0, 1, 1, 1, 1, 1, 1, 0, 0, 0, 1, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 1, 0, 1, 1, 0, 0, 0, 1, 1};
constexpr int kPatterns = 60;
// Holds out patterns 1, 5, 9 up to 57, which is 15 of 60, and leaves 45 for training. The argument
// counts from 1.
bool isValidation(int pattern) { return (pattern - 1) % 4 == 0; }

// Fills the window's matrix and targets directly, so the trainer can be called without a file, a
// menu or a Go button. Each test sets the validation share and, where it needs the references,
// calls fixSplit before SN_LogisticBackprop.
class TrainerWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    // Number separators are shared by the whole process and other tests change them; the report
    // texts compared here need the default notation.
    resetNumberSeparators();
    // The report's data summary reads the table's output range (1 true, 0 false).
    resetPatternSet();
    PatternSet& p = patternSet();
    p.BiasIndex = 1;
    p.FieldMin.redim(1, 1);
    p.FieldMax.redim(1, 1);
    p.FieldMax(1) = 1.0;
    w = std::make_unique<formRarorOze>(QStringLiteral("ClassifierForm"));
    w->PatternTotal = kPatterns;
    w->VariableCount = 3;
    // Patterns are the first index and variables the second, both from 1, whereas the vectors
    // count from 0, hence i - 1 below.
    w->BuildMatrix.redim(1, kPatterns, 1, 3);
    w->BuildTargets.redim(1, kPatterns);
    for (int i = 1; i <= kPatterns; ++i) {
      w->BuildMatrix(i, 1) = kX1[i - 1];
      w->BuildMatrix(i, 2) = kX2[i - 1];
      w->BuildMatrix(i, 3) = kX3[i - 1];
      w->BuildTargets(i) = kY[i - 1];
    }
    w->vaSpreadMaxLogIter->setText(1, 1, QStringLiteral("100"));
    w->CalculateImportance = false;
  }
  // The pattern set is global, so it is cleared for whichever test runs next.
  void TearDown() override { resetPatternSet(); }
  // The split a first pass would have drawn, fixed so that the references apply.
  void fixSplit() {
    // With SplitPending false the trainer keeps the allocation it finds and draws none. In
    // SetAllocation 1 marks training and 2 validation.
    w->SplitPending = false;
    w->SetAllocation.redim(1, kPatterns);
    for (int i = 1; i <= kPatterns; ++i) w->SetAllocation(i) = isValidation(i) ? 2 : 1;
  }
  QString report() const { return w->txtModel->toPlainText(); }
  // Declared before the window, so it is destroyed after it and still answers a message box raised
  // while the window closes.
  ScopedMsgBoxResponder boxes;
  std::unique_ptr<formRarorOze> w;
};

TEST_F(TrainerWindow, BfgsMatchesUnpenalisedLogisticRegression) {
  w->txtTestPercent->setText(QStringLiteral("25"));
  fixSplit();
  bool done = false;
  // The second argument selects the model, 1 for logistic and 2 for the network. The third selects
  // the logistic algorithm, 0 for BFGS and 1 for backpropagation.
  SN_LogisticBackprop(*w, 1, 0, done);
  EXPECT_TRUE(done);
  EXPECT_TRUE(boxes.shown().empty()) << boxes.prompts().join("|").toStdString();
  // scikit-learn 1.2.1 LogisticRegression(penalty=None, solver="lbfgs", tol=1e-12) on the
  // 45 training patterns (backprop_reference.py).
  const double expected[] = {0.3654672271, 0.7570584838, -1.2693830000, -0.3261545176};
  ASSERT_EQ(w->Coefficients.lbound(), 0);
  ASSERT_EQ(w->Coefficients.ubound(), 3);
  for (int j = 0; j <= 3; ++j) EXPECT_NEAR(w->Coefficients(j), expected[j], 1e-4) << j;
  EXPECT_EQ(w->TrainPercent, 75);
  EXPECT_EQ(w->ValidationPercent, 25);

  // Same script: 2 roc_auc_score - 1 and the root mean square of score - class per set.
  ASSERT_EQ(w->ChartResults.ubound(), 2);
  EXPECT_EQ(seriesLength(w->ChartResults(1)), 45);
  EXPECT_EQ(seriesLength(w->ChartResults(2)), 15);
  // The training set has 23 ones and 22 zeros, so 506 pairs, and this Gini is 340 / 506. A single
  // pair ranked the other way would move it by about 0.004, far beyond the tolerance.
  EXPECT_NEAR(SeriesGini(w->ChartResults(1)), 0.6719367589, 1e-6);
  EXPECT_NEAR(SeriesRmsError(w->ChartResults(1)), 0.4084958795, 1e-5);
  // With 6 ones and 9 zeros there are 54 pairs, and the value is 32 / 54.
  EXPECT_NEAR(SeriesGini(w->ChartResults(2)), 0.5925925926, 1e-6);
  EXPECT_NEAR(SeriesRmsError(w->ChartResults(2)), 0.4600914296, 1e-5);

  const QString text = report();
  EXPECT_TRUE(text.contains("Training patterns     = 45\t (75%)    Gini = 0.67194\t RMS Error =  0.40850\n"))
      << text.toStdString();
  EXPECT_TRUE(text.contains("Validation patterns  = 15\t (25%)    Gini = 0.59259\t RMS Error =  0.46009\n"
                            "Reasonable generalisation properties"))
      << text.toStdString();
  EXPECT_FALSE(text.contains("WARNING"));
  EXPECT_TRUE(w->CodeBlockSwitches[0] && w->CodeBlockSwitches[1] && w->CodeBlockSwitches[2]);
  // The work arrays are gone after the pass.
  EXPECT_TRUE(backpropState(*w).Work.TrainScores.empty());
  EXPECT_TRUE(backpropState(*w).Work.TrainMatrix.values().empty());
}


// Raw training outputs of a 3-neuron network after 50 passes from library seed 11 on the
// fixed split, and R 4.2 glm(y ~ raw, family = binomial) on them (network_calibration.R).
const std::vector<double> kRawTrainOutputs = {-0.60920942923577104,-0.41117478746529879,-1.0347137014837675,0.84188039478625365,0.091705321131894058,0.43160110939524521,-0.39774762062150043,0.8455058016434519,0.20019557638117996,-1.0239289574420347,0.86755839154819536,0.49980078539304795,-1.0388700831602966,0.82717622798502155,0.3148234223046959,-1.0456229298045527,-0.4274479763082713,-1.0388621343738149,0.90653763080331751,-0.047509494597572539,-0.97719828411390819,-0.99436152866532157,0.55567780138352929,0.87118949392590561,0.26717293789647839,0.92884253441644526,-0.0091572370180708629,-0.12411207706401461,-0.21067014653163069,0.53929889379364171,-0.96442203793693992,-0.31550621275203938,-1.0165674604787585,0.71700448129494809,-0.98990400657532518,-0.99189420091882097,0.66604124355726269,0.93716318620197492,0.26470257777496747,0.65847110166565725,0.62906428436291006,-0.7296055675543025,0.75989525282394532,-0.41793890223613583,0.92139417322987294};

// Lays the 45 training patterns out column by column, giving 3 x 45 = 135 values in the order the
// facade is called with.
std::vector<double> trainingRows(const formRarorOze& w) {
  std::vector<double> rows;
  for (int j = 1; j <= w.VariableCount; ++j)
    for (int i = 1; i <= kPatterns; ++i)
      if (!isValidation(i)) rows.push_back(w.BuildMatrix(i, j));
  return rows;
}

TEST_F(TrainerWindow, NetworkIsCalibratedByLogisticRegressionOnItsOutput) {
  w->txtTestPercent->setText(QStringLiteral("25"));
  fixSplit();
  w->vaSpreadNumNeurons->setText(1, 1, QStringLiteral("3"));
  w->vaSpreadMaxLogIter->setText(1, 1, QStringLiteral("50"));
  // Set right before the call, because the start weights come from the library's generator and the
  // reference outputs hold for seed 11 alone.
  korlog_facade::korSetSeed(11);
  bool done = false;
  SN_LogisticBackprop(*w, 2, 0, done);
  EXPECT_TRUE(done);
  const BackpropState& st = backpropState(*w);
  ASSERT_EQ(st.HiddenNeuronCount, 3);
  EXPECT_EQ(st.HiddenWeights.ubound(1), 3);
  EXPECT_EQ(st.HiddenWeights.ubound(2), 3);
  EXPECT_EQ(st.OutputWeights.ubound(), 3);
  const std::vector<double> raw = korlog_facade::fcalcneuralbackprop(
      trainingRows(*w), 45, 3, st.HiddenNeuronCount, st.HiddenWeights.values(), st.OutputWeights.values());
  ASSERT_EQ(raw.size(), kRawTrainOutputs.size());
  // Asserted, not expected: the calibration figures below were fitted to exactly these outputs and
  // mean nothing for other ones.
  for (size_t i = 0; i < raw.size(); ++i) ASSERT_NEAR(raw[i], kRawTrainOutputs[i], 1e-9) << i;
  // Exactly the calibration's two values remain.
  ASSERT_EQ(w->Coefficients.lbound(), 0);
  ASSERT_EQ(w->Coefficients.ubound(), 1);
  // Intercept and slope on the log-odds scale. The first raw output, -0.60921, gives 0.03372 -
  // 2.06319 x 0.60921 = -1.2232 and so a probability of about 0.227.
  EXPECT_NEAR(w->Coefficients(0), 0.0337167511248, 1e-4);
  EXPECT_NEAR(w->Coefficients(1), 2.0631919067121, 1e-4);
  // R: Gini of the glm's fitted values on the training set.
  EXPECT_NEAR(SeriesGini(w->ChartResults(1)), 0.656126482213, 1e-6);
  EXPECT_EQ(seriesLength(w->ChartResults(2)), 15);
}

TEST_F(TrainerWindow, BackpropagationComesCloseToTheMaximumLikelihoodFit) {
  w->txtTestPercent->setText(QStringLiteral("0"));
  // Gradient training starts from random weights; the seed makes the distance from the glm figure
  // the same on each run.
  korlog_facade::korSetSeed(3);
  bool done = false;
  SN_LogisticBackprop(*w, 1, 1, done);
  EXPECT_TRUE(done);
  EXPECT_TRUE(boxes.shown().empty()) << boxes.prompts().join("|").toStdString();
  ASSERT_EQ(w->ChartResults.ubound(), 1);
  ASSERT_EQ(seriesLength(w->ChartResults(1)), kPatterns);
  // R 4.2 glm(y ~ x1 + x2 + x3, family = binomial) on all 60 patterns: Gini 0.641824249166
  // (network_calibration.R).
  EXPECT_NEAR(SeriesGini(w->ChartResults(1)), 0.641824249166, 0.02);
  // One set: the training line only, at 100 %, and no verdict.
  const QString text = report();
  EXPECT_TRUE(text.contains("Training patterns     = 60\t (100%)    Gini = ")) << text.toStdString();
  EXPECT_FALSE(text.contains("Validation patterns"));
  EXPECT_FALSE(text.contains("generalisation"));
}

TEST_F(TrainerWindow, AFreshSplitIsStratifiedAndKeptForLaterPasses) {
  w->txtTestPercent->setText(QStringLiteral("25"));
  // Asks the pass to draw a split. The pass clears the flag, which is what makes the second call
  // below reuse the same allocation.
  w->SplitPending = true;
  bool done = false;
  SN_LogisticBackprop(*w, 1, 0, done);
  EXPECT_FALSE(w->SplitPending);
  ASSERT_EQ(w->SetAllocation.ubound(), kPatterns);
  int train = 0, trainOnes = 0, ones = 0;
  for (int i = 1; i <= kPatterns; ++i) {
    ones += kY[i - 1];
    if (w->SetAllocation(i) == 1) {
      ++train;
      trainOnes += kY[i - 1];
    } else {
      // An allocation is either 1 or 2, so no pattern is left out of both sets.
      EXPECT_EQ(w->SetAllocation(i), 2);
    }
  }
  EXPECT_EQ(train, 45);
  // Each class divided 45 : 15 (class 1's share rounded down or up by at most one).
  EXPECT_NEAR(trainOnes, ones * 0.75, 1.0);
  // The ones expected in training are 29 x 0.75 = 21.75, so 21 or 22 passes the check above. What
  // follows compares this allocation with the one after a second pass.
  const Array1<int32_t> first = w->SetAllocation;
  SN_LogisticBackprop(*w, 1, 0, done);
  EXPECT_EQ(w->SetAllocation.values(), first.values());
}

TEST_F(TrainerWindow, OptionCellsBelowTheirFloorsTakeTheDefaults) {
  w->txtTestPercent->setText(QStringLiteral("0"));
  w->vaSpreadMaxLogIter->setText(1, 1, QStringLiteral("2"));
  w->vaSpreadNumNeurons->setText(1, 1, QStringLiteral("1"));
  bool done = false;
  SN_LogisticBackprop(*w, 2, 0, done);
  // A limit of 2 is replaced by 20, and so is unreadable text further down. It is the default that
  // is taken, not the nearest permitted value.
  EXPECT_EQ(w->IterationLimit, 20);
  EXPECT_EQ(backpropState(*w).HiddenNeuronCount, 2);
  // The corrected neuron count is also written back to the cell, so the user sees the number that
  // was used.
  EXPECT_EQ(w->vaSpreadNumNeurons->text(1, 1), "2");
  w->vaSpreadMaxLogIter->setText(1, 1, QStringLiteral("text"));
  SN_LogisticBackprop(*w, 1, 0, done);
  EXPECT_EQ(w->IterationLimit, 20);
}

TEST_F(TrainerWindow, InvalidValidationShareTrainsNothing) {
  for (const char* typed : {"-1", "100", "abc", ""}) {
    boxes.clear();
    // Leaves an upper bound of 0, which a fit on three inputs would raise to 3. That makes the
    // later check on ubound proof that no fit was stored.
    w->Coefficients.redim(0, 0);
    w->txtTestPercent->setText(QString::fromLatin1(typed));
    bool done = false;
    SN_LogisticBackprop(*w, 1, 0, done);
    // done is set even though nothing was trained: it tells the caller that the pass is over, not
    // that it succeeded.
    EXPECT_TRUE(done) << typed;
    ASSERT_EQ(boxes.shown().size(), 1u) << typed;
    EXPECT_EQ(boxes.shown()[0].prompt, "Invalid validation percent percentage");
    EXPECT_EQ(w->Coefficients.ubound(), 0) << typed;
    EXPECT_TRUE(w->ChartResults.empty()) << typed;
  }
}

TEST_F(TrainerWindow, ShortIterationLimitIsReportedAndTheBuildGoesOn) {
  w->txtTestPercent->setText(QStringLiteral("25"));
  fixSplit();
  w->vaSpreadMaxLogIter->setText(1, 1, QStringLiteral("3"));
  bool done = false;
  SN_LogisticBackprop(*w, 1, 0, done);
  EXPECT_TRUE(done);
  EXPECT_EQ(backpropState(*w).FitWarning, "not enough iterations");
  // The warning is printed ahead of the breakdown, and the result series and pages are still
  // produced from the unfinished fit.
  EXPECT_TRUE(report().contains("\nWARNING - \nnot enough iterations\n\nTrain/Validation Breakdown"))
      << report().toStdString();
  EXPECT_EQ(w->ChartResults.ubound(), 2);
  EXPECT_EQ(w->SSTab2->tabText(w->SSTab2->currentIndex()), "Gini");
}

TEST_F(TrainerWindow, ResultPagesAreTheModelsOwn) {
  w->txtTestPercent->setText(QStringLiteral("0"));
  w->buildProgress().restart();  // the importance sweeps end at once when no build runs
  for (bool importance : {false, true}) {
    w->CalculateImportance = importance;
    bool done = false;
    SN_LogisticBackprop(*w, 1, 0, done);
    QStringList shown;
    for (int i = 0; i < w->SSTab2->count(); ++i)
      if (w->SSTab2->isTabVisible(i)) shown << w->SSTab2->tabText(i);
    QStringList expected = {"Gini", "Probabilities", "Model", "Model Code"};
    // Importance is the one page that depends on the option; the other four appear for each
    // finished model.
    if (importance) expected << "Importance";
    EXPECT_EQ(shown, expected);
    EXPECT_EQ(w->SSTab2->tabText(w->SSTab2->currentIndex()), "Gini");
    EXPECT_TRUE(w->frameProgress->isHidden());
  }
  w->buildProgress().cancel();
}

TEST_F(TrainerWindow, RemovedVariablesAreListedAfterAutomaticRemoval) {
  w->txtTestPercent->setText(QStringLiteral("0"));
  w->InteractiveBuild = true;
  w->RemovedVariablesText = QStringLiteral("Age\nIncome\n");
  bool done = false;
  SN_LogisticBackprop(*w, 1, 0, done);
  // The list starts directly after the 50 dashes, with no line break between them, and must be the
  // last thing in the report.
  EXPECT_TRUE(report().endsWith("These variables were removed\n" + QString(50, '-') + "Age\nIncome\n"))
      << report().toStdString();
}

TEST_F(TrainerWindow, EnsembleMemberAddsOneColumnOfScoresAndNoReport) {
  w->txtTestPercent->setText(QStringLiteral("25"));
  fixSplit();
  w->BuildEnsemble = true;
  bool done = false;
  // The second pass must add a column and leave the first in place, so MemberScores ends as 60
  // patterns by 2 members.
  SN_LogisticBackprop(*w, 1, 0, done);
  SN_LogisticBackprop(*w, 1, 0, done);
  const Array2<float>& scores = backpropState(*w).MemberScores;
  ASSERT_EQ(scores.ubound(1), kPatterns);
  ASSERT_EQ(scores.ubound(2), 2);
  EXPECT_TRUE(report().isEmpty());
  // Every pattern scored by the member's model (both members are the same BFGS fit).
  const std::vector<double> c = {0.3654672271, 0.7570584838, -1.2693830000, -0.3261545176};
  for (int i = 1; i <= kPatterns; ++i) {
    // The 15 validation patterns are scored too, not just the 45 used for the fit. Pattern 2 gives
    // 0.3655 - 0.5118 - 0.1409 - 0.5238 = -0.811, a probability of about 0.308.
    const double eta = c[0] + c[1] * kX1[i - 1] + c[2] * kX2[i - 1] + c[3] * kX3[i - 1];
    EXPECT_NEAR(scores(i, 1), 1 / (1 + std::exp(-eta)), 1e-4) << i;
    EXPECT_FLOAT_EQ(scores(i, 2), scores(i, 1)) << i;
  }
}

TEST_F(TrainerWindow, RunTimeFaultIsReportedAndLeavesTheBuildDone) {
  w->txtTestPercent->setText(QStringLiteral("0"));
  // Pattern 61 lies outside the 60 rows of the matrix, so the pass fails part way through. The
  // checks below expect the fault to be reported, the progress frame hidden and the work arrays
  // released, as after a normal pass.
  w->PatternTotal = kPatterns + 5;  // more patterns than the matrix holds
  bool done = false;
  SN_LogisticBackprop(*w, 1, 0, done);
  EXPECT_TRUE(done);
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_TRUE(boxes.shown()[0].prompt.startsWith("Error in Sub SN_LogisticBackprop\n"));
  // Masked, because buttons may carry other flags besides the icon.
  EXPECT_EQ(boxes.shown()[0].buttons & vbCritical, vbCritical);
  EXPECT_TRUE(w->frameProgress->isHidden());
  EXPECT_TRUE(backpropState(*w).Work.TrainTargets.empty());
}

TEST_F(TrainerWindow, NinetyNinePercentValidationLeavesOnePercentForTraining) {
  w->txtTestPercent->setText(QStringLiteral("99"));
  w->SplitPending = true;
  bool done = false;
  SN_LogisticBackprop(*w, 1, 0, done);
  ASSERT_EQ(w->ChartResults.ubound(), 2);
  EXPECT_EQ(seriesLength(w->ChartResults(1)), 1);  // 60 x 1 % = 0.6 -> 1
  EXPECT_EQ(seriesLength(w->ChartResults(2)), 59);
  // The percentage is the share the user typed, not the one reached: 59 of 60 would be 98.3 %.
  EXPECT_TRUE(report().contains("Validation patterns  = 59\t (99%)")) << report().toStdString();
}

TEST_F(TrainerWindow, TargetsOutsideTheTwoClassesStopTheSplit) {
  w->txtTestPercent->setText(QStringLiteral("25"));
  w->SplitPending = true;
  // One target that is neither 0 nor 1 cannot be put into a class, so the whole split is refused
  // and no series or report may appear.
  w->BuildTargets(7) = 0.5;
  bool done = false;
  SN_LogisticBackprop(*w, 1, 0, done);
  EXPECT_TRUE(done);
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_EQ(boxes.shown()[0].prompt, "There is a problem allocating this data into train and validation set.");
  EXPECT_EQ(boxes.shown()[0].buttons & vbCritical, vbCritical);
  EXPECT_TRUE(w->ChartResults.empty());
  EXPECT_TRUE(report().isEmpty());
  EXPECT_TRUE(w->frameProgress->isHidden());
  EXPECT_TRUE(backpropState(*w).Work.TrainMatrix.values().empty());
}

// typed is what the box holds before the call, rate the number returned and shown the text left in
// the box afterwards.
struct RateCase { const char* typed; double rate; const char* shown; };

TEST(LearningRate, CommaAndPointReadTheSameAndBoundsApplyToTheNumberUsed) {
  resetNumberSeparators();
  SetLocaleString(LOCALE_SDECIMAL, QStringLiteral("."));
  QLineEdit box;
  // Accepted rates lie above 0 and up to 1 inclusive, and their text stays as typed, blanks
  // included. "1,5" is read as 1.5 and so is out of range; cutting it at the comma would have let
  // it through as 1. Rejected entries give 0.07 and rewrite the box.
  for (auto c : {RateCase{"0.5", 0.5, "0.5"}, {"0,5", 0.5, "0,5"}, {"1", 1.0, "1"}, {" 0.25 ", 0.25, " 0.25 "},
                 {"0", 0.07, "0.07"}, {"1.5", 0.07, "0.07"}, {"1,5", 0.07, "0.07"}, {"", 0.07, "0.07"},
                 {"abc", 0.07, "0.07"}, {"-0.1", 0.07, "0.07"}, {"0.1x", 0.07, "0.07"}}) {
    box.setText(QString::fromLatin1(c.typed));
    EXPECT_DOUBLE_EQ(GetLearningRate(&box), c.rate) << c.typed;
    EXPECT_EQ(box.text(), QString::fromLatin1(c.shown)) << c.typed;
  }
  // The reset text is written in the user's notation.
  SetLocaleString(LOCALE_SDECIMAL, QStringLiteral(","));
  box.setText(QStringLiteral("2"));
  EXPECT_DOUBLE_EQ(GetLearningRate(&box), 0.07);
  EXPECT_EQ(box.text(), "0,07");
  // A point is still read as the decimal mark while the user's own mark is a comma.
  box.setText(QStringLiteral("0.3"));
  EXPECT_DOUBLE_EQ(GetLearningRate(&box), 0.3);
  // Puts the process-wide separators back for the tests that follow.
  resetNumberSeparators();
}

// Ties are the cases that matter: 3 x 50 % = 1.5 goes up to 2 and 5 x 50 % = 2.5 goes down to 2,
// where rounding half up would give 3.
struct CountCase { int32_t patterns, trainPercent, expected; };

TEST(TrainerSplit, TrainingCountIsRoundedHalfToEven) {
  // Hand-worked: 1000 x 75 % = 750; 10 x 85 % = 8.5 -> 8; 150 x 1 % = 1.5 -> 2;
  // 250 x 1 % = 2.5 -> 2; 60 x 1 % = 0.6 -> 1.
  for (auto c : {CountCase{1000, 75, 750}, {10, 85, 8}, {150, 1, 2}, {250, 1, 2}, {60, 1, 1}, {60, 100, 60},
                 {7, 100, 7}, {3, 50, 2}, {5, 50, 2}})
    EXPECT_EQ(TrainingPatternCount(c.patterns, c.trainPercent), c.expected) << c.patterns << " " << c.trainPercent;
}

struct VerdictCase { double train, valid; const char* verdict; };

TEST(Breakdown, VerdictOnTheGiniDifference) {
  // Only the size of the gap counts, not which set is better: below 0.05 is excellent, 0.05 up to
  // and including 0.15 reasonable, above that suspicious. The boundary cases keep one side at 0.0
  // so that the subtraction is exact; 0.70 - 0.55 might not come out as 0.15.
  for (auto c : {VerdictCase{0.70, 0.50, "** Warning - suspicious generalisation properties"},
                 {0.70, 0.66, "Excellent generalisation properties"},
                 {0.70, 0.60, "Reasonable generalisation properties"},
                 {0.60, 0.70, "Reasonable generalisation properties"},
                 {0.0, 0.05, "Reasonable generalisation properties"},
                 {0.05, 0.0, "Reasonable generalisation properties"},
                 {0.0, 0.15, "Reasonable generalisation properties"},
                 {0.0, 0.1500001, "** Warning - suspicious generalisation properties"},
                 {0.0, 0.0499999, "Excellent generalisation properties"},
                 {0.4, 0.4, "Excellent generalisation properties"}})
    EXPECT_EQ(GeneralisationVerdict(c.train, c.valid), QString::fromLatin1(c.verdict)) << c.train << " " << c.valid;
}

TEST(Breakdown, SectionText) {
  resetNumberSeparators();
  SetLocaleString(LOCALE_SDECIMAL, QStringLiteral("."));
  Array1<double> gini(1, 2), rms(1, 2);
  gini(1) = 0.7;
  gini(2) = 0.5;
  rms(1) = 0.41;
  rms(2) = 0.123456;
  QTextEdit box;
  // The validation share of 25 % in the text is 100 less the 75 passed in. The Gini gap of 0.2 is
  // above 0.15 and brings the warning verdict, and 0.123456 is rounded to 0.12346.
  WriteTrainValidationBreakdown(&box, 2, 750, 250, 75, gini, rms, QStringLiteral("large weights"));
  EXPECT_EQ(box.toPlainText(),
            "WARNING - \nlarge weights\n\nTrain/Validation Breakdown\n" + QString(42, '-') +
                "\nTraining patterns     = 750\t (75%)    Gini = 0.70000\t RMS Error =  0.41000\n"
                "Validation patterns  = 250\t (25%)    Gini = 0.50000\t RMS Error =  0.12346\n"
                "** Warning - suspicious generalisation properties");

  // A blank warning prints nothing; one set gives the training line alone.
  box.clear();
  // gini(2) and rms(2) still hold values here, but with one set they must not be printed, nor may
  // a verdict.
  WriteTrainValidationBreakdown(&box, 1, 60, 0, 100, gini, rms, QStringLiteral("  "));
  EXPECT_EQ(box.toPlainText(), "Train/Validation Breakdown\n" + QString(42, '-') +
                                   "\nTraining patterns     = 60\t (100%)    Gini = 0.70000\t RMS Error =  0.41000\n");

  // Missing figures end the section with the issues mark.
  box.clear();
  // An empty Gini array stands for figures that were never worked out; the call must close the
  // section with the mark and not fail on the index.
  WriteTrainValidationBreakdown(&box, 2, 750, 250, 75, Array1<double>(), rms, QString());
  EXPECT_TRUE(box.toPlainText().endsWith("?????? ISSUES ????? ")) << box.toPlainText().toStdString();
}

}  // namespace

// The backpropagation / BFGS trainer reached through Go on the demo credit table, worked by
// object name.
#include "workbench/trainers/TrainerFixture_test.h"

#include "platform/Grid.h"
#include "platform/testing/Responders.h"
#include "core/ProgramSettings.h"
#include "core/WindowRegistry.h"
#include "shell/frmMain.h"
#include "workbench/results/ResultCharts.h"
#include "workbench/setup/Workbench.h"
#include "workbench/setup/WorkbenchParts.h"
#include "workbench/setup/formRarorOze.h"
#include "workbench/setup/ControlByName_test.h"
#include "workbench/trainers/LogisticBackprop.h"
#include "workbench/setup/formRarorOzeBuild.h"
#include "workbench/trainers/Trainers.h"
#include "numeric/facade/NeuralBackpropFacade.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTextEdit>
#include <QTextCursor>
#include <QTextStream>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <map>
#include <vector>
#include "platform/testing/Demos.h"

namespace {

// /usr/bin/python3 testdata/bfgs_credit.py on the matrix this window builds from the demo
// credit table with validation 0 and CreditCards categorical: scikit-learn 1.2.1
// LogisticRegression(penalty=None, solver="lbfgs", tol=1e-12), intercept first.
struct Coefficient { const char* name; double value; };
// The intercept must stay in row 0, since the BFGS test compares it by position with
// Coefficients(0). The fourteen other rows are looked up by name, so the order in which the window
// builds its columns does not matter.
const Coefficient kSklearn[] = {
    {"(Intercept)", -0.5636142250}, {"Age", -0.6889374648}, {"Income_Missing", -0.1585433488},
    {"Income", -1.0714361415}, {"YearsAtAddress_Missing", 0.0455673298}, {"YearsAtAddress", -0.8561231786},
    {"DelinquentPayments", 2.5683704591}, {"CreditCards_0", -0.7378660948}, {"CreditCards_1", -0.6475046866},
    {"CreditCards_2", -0.7952193741}, {"CreditCards_3", -0.8688658059}, {"CreditCards_4", -0.5596034271},
    {"CreditCards_5", -0.3273915256}, {"LoanAmount", 0.3906236173}, {"ShoeSize", -0.1010191670}};
// Same script: 2 roc_auc_score - 1 and the RMS error of its probabilities on every record.
constexpr double kSklearnGini = 0.4470253251;
constexpr double kSklearnRms = 0.3502557890;
// Rscript testdata/glm_credit_gini.R on the same matrix: glm(family = binomial)'s Gini.
constexpr double kGlmGini = 0.44702489379;

// /usr/bin/python3 testdata/importance_credit.py (scikit-learn 1.2.1): permutation_importance
// of the same model, 50 repeats scored by roc_auc on every record, as Gini drops (2 x the AUC
// drop), most important first, with the standard deviation over the repeats.
struct Drop { const char* name; double mean, sd; };
// Order matters here: the importance test takes the first four rows as the expected leading ranks,
// while the drops themselves are matched by name. The largest sd, 0.009757 on the first row, is
// the one the test's 0.01 tolerance is worked from.
const Drop kPermutationDrops[] = {
    {"DelinquentPayments", 0.255346, 0.009757}, {"CreditCards_2", 0.072227, 0.006549},
    {"CreditCards_3", 0.058363, 0.006507},      {"Age", 0.043797, 0.005003},
    {"CreditCards_1", 0.035897, 0.004465},      {"LoanAmount", 0.033186, 0.004377},
    {"YearsAtAddress", 0.030402, 0.004512},     {"CreditCards_0", 0.021951, 0.003301},
    {"Income", 0.017228, 0.003774},             {"CreditCards_4", 0.016328, 0.002874},
    {"CreditCards_5", 0.004665, 0.002128},      {"Income_Missing", 0.001105, 0.000633},
    {"ShoeSize", 0.000429, 0.000467},           {"YearsAtAddress_Missing", 0.000035, 0.000152}};
// This is kSklearnGini at six decimals, the Gini before scrambling. Checking against it first
// shows that the drops are measured from the same starting model.
constexpr double kPermutationBase = 0.447025;

// Gini of one set by counting every (true, false) pair, ties half: 2 x AUC - 1.
double pairwiseGini(const ResultSet& s) {
  // Worked case: true scores 0.8 and 0.4 against false scores 0.4 and 0.2. The 0.8 beats both (2
  // wins), the 0.4 beats one and ties one (1.5 wins), so wins is 3.5 of 4 pairs and the result is
  // 2 x 3.5 / 4 - 1 = 0.75.
  std::vector<double> pos, neg;
  // Series positions run from 1. A class of exactly 1.0 counts as true and whatever else is stored
  // counts as false.
  for (int64_t i = 1; i <= seriesLength(s); ++i) (seriesClass(s, i) == 1.0 ? pos : neg).push_back(seriesScore(s, i));
  // The two binary searches below need the false scores in ascending order; the true scores may
  // stay in record order because they are only walked through.
  std::sort(neg.begin(), neg.end());
  double wins = 0;
  for (double p : pos) {
    const auto below = std::lower_bound(neg.begin(), neg.end(), p);
    const auto upTo = std::upper_bound(neg.begin(), neg.end(), p);
    wins += static_cast<double>(below - neg.begin()) + 0.5 * static_cast<double>(upTo - below);
  }
  // If either class is empty this is 0 / 0, so the result is NaN. EXPECT_NEAR fails on NaN, so a
  // one-class series cannot pass as a match.
  return 2.0 * wins / (static_cast<double>(pos.size()) * static_cast<double>(neg.size())) - 1.0;
}

// Takes the error as score minus class, with the class as 0 or 1. Scores 0.8 for a true record and
// 0.4 for a false one give sqrt((0.04 + 0.16) / 2), about 0.316.
double rootMeanSquare(const ResultSet& s) {
  double sum = 0;
  for (int64_t i = 1; i <= seriesLength(s); ++i) sum += std::pow(seriesScore(s, i) - seriesClass(s, i), 2);
  return std::sqrt(sum / static_cast<double>(seriesLength(s)));
}

// The number after label on the report line that holds it.
double reportNumber(const QString& text, const QString& label, int occurrence = 0) {
  qsizetype at = -1;
  // occurrence counts from 0, so 0 reads the training line and 1 the validation line below it.
  // Starting at -1 makes the first search begin at position 0, and each later one begins a
  // character past the last hit, so the same label is not found twice in a row.
  for (int i = 0; i <= occurrence; ++i) at = text.indexOf(label, at + 1);
  if (at < 0) return std::nan("");
  return text.mid(at + label.size()).section(QLatin1Char('\n'), 0, 0).section(QLatin1Char('\t'), 0, 0).trimmed().toDouble();
}

// The folder sits beside the one that holds the test program and is created when absent. The
// result of save is not checked, so a picture that cannot be written does not fail a test.
void saveShot(QWidget* widget, const QString& name) {
  const QString folder = QCoreApplication::applicationDirPath() + QStringLiteral("/../screenshots");
  QDir().mkpath(folder);
  widget->grab().save(QDir(folder).filePath(name));
}

// Grid rows count from 1, which leaves 0 free to mean that the name is in no row. With duplicates
// the topmost row wins.
int rowOf(Grid* g, const QString& name, int col = 1) {
  for (int r = 1; r <= g->maxRows(); ++r)
    if (g->text(col, r) == name) return r;
  return 0;
}

// Drives the real window from file to fitted model. A test calls loadCredit, then openWindow, then
// changes the controls it cares about, then go, and reads the results from the window's fields and
// pages.
class TrainerBuild : public TrainerWindowFixture {
 protected:
  // The ASSERT macros return from this function alone, which is why it is void; the calling test
  // carries on after a failed load and is then stopped by its own check on the window.
  void loadCredit() {
    ASSERT_TRUE(QFile::copy(demoFile("credit.csv"), dir.filePath("credit.csv")));
    open(QStringLiteral("credit.csv"));
    ASSERT_TRUE(commit(lists(QStringLiteral("credit.csv"),
                             {"Age", "Income", "YearsAtAddress", "DelinquentPayments", "CreditCards", "LoanAmount",
                              "ShoeSize"},
                             QStringLiteral("Bad"))))
        << boxes.prompts().join("|").toStdString();
    ASSERT_TRUE(load()) << boxes.prompts().join("|").toStdString();
    // Drops the prompts raised while loading, so that a later check for no message boxes speaks of
    // the build and not of the import.
    boxes.clear();
  }
  // The menu item decides which trainer the window opens for, logistic or network, though both are
  // found under the same form name. Returns null when that form did not load, so callers assert on
  // the result before touching a control.
  formRarorOze* openWindow(const char* menu, const QString& validationPercent) {
    main->menuItem(QString::fromLatin1(menu))->trigger();
    auto* w = qobject_cast<formRarorOze*>(loadedForm(QStringLiteral("ClassifierForm")));
    if (!w) return nullptr;
    w->findChild<QLineEdit*>("txtTestPercent")->setText(validationPercent);
    // The full model: automatic removal (ticked by default) and importance off.
    if (auto* removal = w->findChild<QCheckBox*>("chkManualPSpline"); removal->isChecked()) removal->click();
    w->findChild<QCheckBox*>("chkCalculateVariableImportance")->setChecked(false);
    Grid* g = w->findChild<Grid*>("vaSpreadCategorical");
    // Ticking CreditCards as categorical replaces it by six columns, CreditCards_0 to
    // CreditCards_5. With the six other inputs and the missing-value columns for Income and
    // YearsAtAddress that makes the 14 variables of the references.
    g->setChecked(4, rowOf(g, "CreditCards"), true);
    boxes.clear();
    return w;
  }
  // The build runs inside the click, so when this returns the results are in place and can be read
  // at once. Answers to prompts have to be queued beforehand.
  void go(formRarorOze* w) { w->findChild<QPushButton*>("cmdGo")->click(); }
  static QString modelText(formRarorOze* w) { return w->findChild<QTextEdit*>("txtModel")->toPlainText(); }
};

TEST_F(TrainerBuild, BfgsOnEveryRecordMatchesScikitLearn) {
  loadCredit();
  formRarorOze* w = openWindow("mnuLogistic", "0");
  ASSERT_NE(w, nullptr);
  auto* algorithm = w->findChild<QComboBox*>("cmbWhichLogisticAlgorithm");
  // Picked by its text, so the order of the list may change without switching the test to another
  // algorithm.
  algorithm->setCurrentIndex(algorithm->findText("BFGS"));
  w->findChild<Grid*>("vaSpreadMaxLogIter")->setText(1, 1, "100");
  go(w);
  EXPECT_TRUE(boxes.shown().empty()) << boxes.prompts().join("|").toStdString();
  ASSERT_EQ(w->VariableCount, 14);
  EXPECT_NEAR(w->Coefficients(0), kSklearn[0].value, 1e-4);
  // Variables count from 1 because slot 0 is the intercept. The ASSERT on the lookup comes before
  // ref is read, as find_if gives the end of the table for an unknown name.
  for (int32_t i = 1; i <= w->VariableCount; ++i) {
    const QString name = workbench().RecodeName(i);
    const auto* ref = std::find_if(std::begin(kSklearn), std::end(kSklearn),
                                   [&](const Coefficient& c) { return name == QLatin1String(c.name); });
    ASSERT_NE(ref, std::end(kSklearn)) << name.toStdString();
    EXPECT_NEAR(w->Coefficients(i), ref->value, 1e-4) << ref->name;
  }
  ASSERT_EQ(w->ChartResults.ubound(), 1);
  EXPECT_EQ(seriesLength(w->ChartResults(1)), 10000);
  // Recounted from the plotted series instead of taken from the window, so an error in the
  // window's own Gini routine cannot hide here. The printed figure is checked separately below.
  EXPECT_NEAR(pairwiseGini(w->ChartResults(1)), kSklearnGini, 1e-5);
  const QString text = modelText(w);
  EXPECT_TRUE(text.startsWith("Data Summary")) << text.toStdString();
  EXPECT_TRUE(text.contains("Train/Validation Breakdown\n" + QString(42, '-') +
                            "\nTraining patterns     = 10000\t (100%)    Gini = "))
      << text.toStdString();
  EXPECT_NEAR(reportNumber(text, "Gini = "), kSklearnGini, 1e-5);
  EXPECT_NEAR(reportNumber(text, "RMS Error =  "), kSklearnRms, 1e-5);
  EXPECT_FALSE(text.contains("Validation patterns"));
  EXPECT_FALSE(text.contains("WARNING"));
  EXPECT_FALSE(text.contains("Variable Importance")) << "importance was not computed";
  auto* pages = w->findChild<QTabWidget*>("SSTab2");
  // The page the window chose for itself must be checked before the next line turns to another one
  // for the picture.
  EXPECT_EQ(pages->tabText(pages->currentIndex()), "Gini");
  pages->setCurrentIndex(4);
  saveShot(w, "backprop_bfgs_model.png");
}

// Rebuilds the window's scores by a second route: the stored weights give raw network outputs, the
// two coefficients turn them into probabilities, and these must both satisfy the fit's equations
// and equal the plotted series.
TEST_F(TrainerBuild, NetworkWithValidationIsCalibratedOnItsTrainingOutputs) {
  loadCredit();
  formRarorOze* w = openWindow("mnuNeuralC", "25");
  ASSERT_NE(w, nullptr);
  w->findChild<QCheckBox*>("chkBuildEnsemble")->setChecked(false);
  go(w);
  EXPECT_TRUE(boxes.shown().empty()) << boxes.prompts().join("|").toStdString();
  ASSERT_EQ(w->Coefficients.lbound(), 0);
  // For a network the coefficients are only the calibration's intercept (0) and slope (1), not one
  // per input variable.
  ASSERT_EQ(w->Coefficients.ubound(), 1);
  const BackpropState& st = backpropState(*w);
  ASSERT_GE(st.HiddenNeuronCount, 2);

  // The allocation the window used: 7,500 training records, in record order.
  ASSERT_EQ(w->SetAllocation.ubound(), w->PatternTotal);
  // The matrix goes over column by column: the 7,500 training values of variable 1, then those of
  // variable 2, and so on. Swapping the two loops would feed the network scrambled records without
  // any size check noticing.
  std::vector<double> rows, targets;
  for (int32_t j = 1; j <= w->VariableCount; ++j)
    for (int32_t i = 1; i <= w->PatternTotal; ++i)
      if (w->SetAllocation(i) == 1) rows.push_back(w->BuildMatrix(i, j));
  // Runs through the records in the same order as above, so targets[i] belongs to row i of the
  // matrix and hence to raw[i].
  for (int32_t i = 1; i <= w->PatternTotal; ++i)
    if (w->SetAllocation(i) == 1) targets.push_back(w->BuildTargets(i));
  ASSERT_EQ(targets.size(), 7500u);
  const std::vector<double> raw = korlog_facade::fcalcneuralbackprop(
      rows, 7500, w->VariableCount, st.HiddenNeuronCount, st.HiddenWeights.values(), st.OutputWeights.values());
  // glm(target ~ raw) is the maximum-likelihood fit: its score equations vanish there.
  double residual = 0, residualByRaw = 0;
  std::vector<double> calibrated;
  for (size_t i = 0; i < raw.size(); ++i) {
    // Coefficients(0) + Coefficients(1) x raw is the log-odds and the logistic function makes it a
    // probability; a log-odds of 0 gives 0.5.
    const double p = 1 / (1 + std::exp(-(w->Coefficients(0) + w->Coefficients(1) * raw[i])));
    calibrated.push_back(p);
    residual += targets[i] - p;
    residualByRaw += (targets[i] - p) * raw[i];
  }
  // The two sums are the derivatives of the log-likelihood by intercept and by slope. Dividing by
  // 7500 turns them into averages per record, so the tolerance does not depend on the size of the
  // set.
  EXPECT_NEAR(residual / 7500, 0, 1e-6);
  EXPECT_NEAR(residualByRaw / 7500, 0, 1e-6);
  // The training series holds exactly these calibrated probabilities.
  const ResultSet& train = w->ChartResults(1);
  ASSERT_EQ(seriesLength(train), 7500);
  // The series is held by ascending score while calibrated is in record order, so it is sorted
  // before positions are compared.
  std::sort(calibrated.begin(), calibrated.end());
  // Samples 16 positions from 1 to 7486. The series counts from 1 and the vector from 0, hence i -
  // 1.
  for (int64_t i = 1; i <= 7500; i += 499) EXPECT_NEAR(seriesScore(train, i), calibrated[i - 1], 1e-9) << i;
  ASSERT_EQ(seriesLength(w->ChartResults(2)), 2500);

  const QString text = modelText(w);
  EXPECT_TRUE(text.contains("Training patterns     = 7500\t (75%)    Gini = ")) << text.toStdString();
  EXPECT_TRUE(text.contains("Validation patterns  = 2500\t (25%)    Gini = ")) << text.toStdString();
  // Rounding to 5 decimals moves a figure by at most 5e-6, so 6e-6 accepts correct rounding with a
  // little slack and nothing coarser.
  EXPECT_NEAR(reportNumber(text, "Gini = "), pairwiseGini(train), 6e-6);  // shown to 5 decimals
  EXPECT_NEAR(reportNumber(text, "RMS Error =  "), rootMeanSquare(train), 6e-6);  // shown to 5 decimals
  EXPECT_NEAR(reportNumber(text, "Gini = ", 1), pairwiseGini(w->ChartResults(2)), 6e-6);  // shown to 5 decimals
  EXPECT_NEAR(reportNumber(text, "RMS Error =  ", 1), rootMeanSquare(w->ChartResults(2)), 6e-6);  // shown to 5 decimals
  EXPECT_TRUE(text.contains(GeneralisationVerdict(pairwiseGini(train), pairwiseGini(w->ChartResults(2)))));
  auto* pages = w->findChild<QTabWidget*>("SSTab2");
  pages->setCurrentIndex(4);
  saveShot(w, "backprop_network_model.png");
  auto* model = w->findChild<QTextEdit*>("txtModel");
  // Moving the cursor to the end scrolls the breakdown, which closes the report, into the second
  // picture.
  model->moveCursor(QTextCursor::End);
  saveShot(w, "backprop_network_breakdown.png");
}

// A network whose evaluations after the first epoch never improve: from library seed 15 on
// this table every later evaluation falls back and halves the rate, so the network ends with
// the weights it fell back to. Those are the first epoch's, which already rank like glm; the
// random start weights would give a Gini near 0.05.
TEST_F(TrainerBuild, ANetworkThatStopsImprovingKeepsItsFirstEpoch) {
  loadCredit();
  formRarorOze* w = openWindow("mnuNeuralC", "0");
  ASSERT_NE(w, nullptr);
  w->findChild<QCheckBox*>("chkBuildEnsemble")->setChecked(false);
  // The window's own default is relied on here, not set. It is asserted because another limit
  // would give a different run from the one described for seed 15.
  ASSERT_EQ(w->findChild<Grid*>("vaSpreadMaxLogIter")->text(1, 1), "100");
  // Seeded directly before Go, so that no draw made while the window opens can shift the start
  // weights.
  korlog_facade::korSetSeed(15);
  go(w);
  EXPECT_TRUE(boxes.shown().empty()) << boxes.prompts().join("|").toStdString();
  ASSERT_EQ(w->ChartResults.ubound(), 1);
  // The band reaches from about 0.417 to 0.477: wide enough for a single epoch's weights, far from
  // the 0.05 of the start weights.
  EXPECT_NEAR(pairwiseGini(w->ChartResults(1)), kGlmGini, 0.03);
}

// Importance by scrambling with 50 sweeps on every record against scikit-learn's
// permutation_importance of the same model. Both means are over 50 random permutations: the
// widest standard deviation (0.0098) gives a standard error of the difference near 0.002, so
// 0.01 is five of them. Ranks are compared where the reference's gaps are that wide.
TEST_F(TrainerBuild, ImportanceAgreesWithPermutationImportance) {
  loadCredit();
  formRarorOze* w = openWindow("mnuLogistic", "0");
  ASSERT_NE(w, nullptr);
  auto* algorithm = w->findChild<QComboBox*>("cmbWhichLogisticAlgorithm");
  algorithm->setCurrentIndex(algorithm->findText("BFGS"));
  w->findChild<Grid*>("vaSpreadMaxLogIter")->setText(1, 1, "500");
  w->findChild<QCheckBox*>("chkCalculateVariableImportance")->setChecked(true);
  // The loop count is a program-wide setting. It is put back straight after the build and before
  // the checks, because a failing ASSERT leaves the test early and would otherwise pass 50 sweeps
  // on to later tests.
  const int32_t loopsBefore = programSettings().ImportanceLoops;
  programSettings().ImportanceLoops = 50;
  go(w);
  programSettings().ImportanceLoops = loopsBefore;
  EXPECT_TRUE(boxes.shown().empty()) << boxes.prompts().join("|").toStdString();
  const QString text = backpropState(*w).ImportanceText;
  ASSERT_TRUE(text.startsWith("The average model gini when the input is randomised 50 times")) << text.toStdString();
  const double base = pairwiseGini(w->ChartResults(1));
  EXPECT_NEAR(base, kPermutationBase, 1e-5);

  // Rows "rank, mean scrambled Gini, name", most important first.
  std::vector<QString> order;
  std::map<QString, double> drop;
  // The closing newline is only looked at, not consumed, because it is also the opening newline of
  // the next row; consuming it would skip every second row.
  const QRegularExpression row(R"(\n(\d+)\t([-0-9.]+)\t([A-Za-z_0-9]+)(?=\n|$))");
  for (auto m = row.globalMatch(text); m.hasNext();) {
    const auto match = m.next();
    order.push_back(match.captured(3));
    // The report prints the Gini left after scrambling, so the drop is the difference from the
    // base: 0.19168 for DelinquentPayments would give 0.447025 - 0.19168, about 0.2553.
    drop[match.captured(3)] = base - match.captured(2).toDouble();
  }
  // Must stop the test on a mismatch: the code below indexes the first four names and steps back
  // three from the end.
  ASSERT_EQ(order.size(), std::size(kPermutationDrops)) << text.toStdString();
  for (const Drop& d : kPermutationDrops) {
    // Looked up with count first, since reading a map with [] would add an unknown name with a
    // drop of 0, close enough to pass for the weakest variables.
    ASSERT_TRUE(drop.count(d.name)) << d.name;
    EXPECT_NEAR(drop[d.name], d.mean, 0.01) << d.name;
  }
  // The four leading ranks are far apart in the reference; the three at the foot carry
  // nothing and may come in any order.
  for (int r = 0; r < 4; ++r) EXPECT_EQ(order[static_cast<size_t>(r)], kPermutationDrops[r].name) << r + 1;
  const std::vector<QString> foot(order.end() - 3, order.end());
  for (const char* name : {"Income_Missing", "ShoeSize", "YearsAtAddress_Missing"})
    EXPECT_NE(std::find(foot.begin(), foot.end(), QString::fromLatin1(name)), foot.end()) << name;
  EXPECT_TRUE(w->findChild<QTabWidget*>("SSTab2")->isTabVisible(6)) << "the Importance page";
}

// Both menus lead to a gradient-trained fit here, and this test sets no seed of its own, so the
// tolerance of 0.02 has to cover differing start weights.
TEST_F(TrainerBuild, BackpropagationFitsComeCloseToGlm) {
  loadCredit();
  for (const char* menu : {"mnuLogistic", "mnuNeuralC"}) {
    formRarorOze* w = openWindow(menu, "0");
    ASSERT_NE(w, nullptr);
    if (QString::fromLatin1(menu) == "mnuLogistic") {
      auto* algorithm = w->findChild<QComboBox*>("cmbWhichLogisticAlgorithm");
      algorithm->setCurrentIndex(algorithm->findText("Backprop"));
    }
    w->findChild<QCheckBox*>("chkBuildEnsemble")->setChecked(false);
    go(w);
    EXPECT_TRUE(boxes.shown().empty()) << menu << boxes.prompts().join("|").toStdString();
    ASSERT_EQ(w->ChartResults.ubound(), 1) << menu;
    EXPECT_NEAR(pairwiseGini(w->ChartResults(1)), kGlmGini, 0.02) << menu;
    // Both menus open a form of the same name, and openWindow finds it by that name. Unloading it
    // makes the second pass work on a fresh window.
    unloadForm(QStringLiteral("ClassifierForm"));
  }
}

}  // namespace

namespace {

// Adds the ensemble options to the logistic window with BFGS and a quarter of the records held
// out.
class EnsembleBuild : public TrainerBuild {
 protected:
  formRarorOze* openEnsemble(const char* members) {
    formRarorOze* w = openWindow("mnuLogistic", "25");
    if (!w) return nullptr;
    auto* algorithm = w->findChild<QComboBox*>("cmbWhichLogisticAlgorithm");
    algorithm->setCurrentIndex(algorithm->findText("BFGS"));
    // click toggles, so it is used only when the box is still clear; an unconditional click could
    // switch the ensemble off.
    if (auto* box = w->findChild<QCheckBox*>("chkBuildEnsemble"); !box->isChecked()) box->click();
    w->findChild<Grid*>("vaNumberEnsembleModels")->setText(1, 1, QString::fromLatin1(members));
    // The space and the dot are deliberate input: the generated SQL is expected to name the table
    // MyEnsemblev11, without either and with a 1 added.
    w->findChild<QLineEdit*>("txtEnsembleTableName")->setText("My Ensemble.v1");
    // The table's own key: the merge joins the members on it.
    w->findChild<QLineEdit*>("txtPrimaryKey")->setText("ApplicantID");
    return w;
  }
  static int memberBlocks(const QString& code, const QString& marker) { return static_cast<int>(code.count(marker)); }
};

TEST_F(EnsembleBuild, FiveMembersFillTheGiniHistoryAndEveryFormat) {
  loadCredit();
  formRarorOze* w = openEnsemble("5");
  ASSERT_NE(w, nullptr);
  go(w);
  EXPECT_TRUE(boxes.shown().empty()) << boxes.prompts().join("|").toStdString();
  Grid* history = w->findChild<Grid*>("vaSpreadGiniHistory");
  // Five member rows are followed by seven rows of means, so row 6 is the first mean. Eleven
  // members give 11 + 7 = 18 rows in the tests below.
  ASSERT_EQ(history->maxRows(), 12);
  EXPECT_EQ(history->text(1, 6), "Mean (all)");
  EXPECT_EQ(history->text(1, 9), "Mean (top 2)");
  EXPECT_EQ(history->backColour(1, 12), QColor(50, 50, 200));
  EXPECT_EQ(history->backColour(2, 6), QColor(150, 100, 50));
  // An invalid QColor means that no colour was set on the cell.
  EXPECT_FALSE(history->backColour(1, 5).isValid()) << "member rows keep the grid's colours";
  for (int r = 1; r <= 12; ++r) EXPECT_GT(history->text(2, r).toDouble(), 0.3) << r;
  // Members by ascending Gini.
  for (int r = 2; r <= 5; ++r) EXPECT_GE(history->text(2, r).toDouble(), history->text(2, r - 1).toDouble());
  EXPECT_EQ(w->findChild<QLineEdit*>("txtPrimaryKey")->text(), "ApplicantID");
  EXPECT_TRUE(control<QTextEdit>(*w, "txtModelProgressReport")->toPlainText().contains("Model No. 5 of 5"));
  ASSERT_TRUE(w->EnsembleCodeReady);
  // One entry for each code format. The size is asserted because the checks below index entries 0
  // to 6 directly.
  ASSERT_EQ(w->EnsembleCode.size(), 7);
  EXPECT_TRUE(w->EnsembleCode[0].contains("/* Merge the individual model scores into a single table */"));
  EXPECT_TRUE(w->EnsembleCode[0].contains("Prob_Ave = (Prob_1 + Prob_2 + Prob_3 + Prob_4 + Prob_5) / 5.0 ;"));
  EXPECT_TRUE(w->EnsembleCode[1].startsWith("\r\n/* Note - SQL can give the average score"));
  EXPECT_TRUE(w->EnsembleCode[1].contains("NOTE - this will give you the guts of the SQL"));
  EXPECT_TRUE(w->EnsembleCode[2].contains("INTO\r\n\t[MyEnsemblev11]\r\n")) << w->EnsembleCode[2].toStdString();
  EXPECT_TRUE(w->EnsembleCode[3].contains("CREATE TABLE `MyEnsemblev11` AS"));
  EXPECT_TRUE(w->EnsembleCode[3].contains("ORDER BY `ApplicantID`"));
  EXPECT_TRUE(w->EnsembleCode[6].endsWith("*** these 5 files now need to be merged and averaged - code under development ***"));
  EXPECT_FALSE(w->EnsembleCode[4].contains("Merge")) << "the VB formats hold the members' code alone";
  auto* pages = w->findChild<QTabWidget*>("SSTab2");
  EXPECT_EQ(pages->currentIndex(), 7);
  for (int t : {1, 2, 5, 7}) EXPECT_TRUE(pages->isTabVisible(t)) << t;
  EXPECT_FALSE(pages->isTabVisible(4));
  saveShot(w, "ensemble_gini_history.png");
}

TEST_F(EnsembleBuild, ElevenMembersAskWhichCodeToKeep) {
  loadCredit();
  formRarorOze* w = openEnsemble("11");
  ASSERT_NE(w, nullptr);
  // Queued before Go because the question comes up inside the click. Five members raise no such
  // question in the test above; eleven do.
  boxes.answer(vbNo);
  go(w);
  ASSERT_EQ(boxes.prompts(), QStringList{"Geneate code for all models (YES) or just those in the optimised set (NO)"});
  Grid* history = w->findChild<Grid*>("vaSpreadGiniHistory");
  ASSERT_EQ(history->maxRows(), 18);
  EXPECT_EQ(history->text(1, 15), "Mean (top 10)");
  EXPECT_FALSE(history->backColour(1, 11).isValid()) << "the last member row";
  EXPECT_EQ(history->backColour(1, 12), QColor(150, 100, 50));
  const BackpropState& st = backpropState(*w);
  ASSERT_EQ(st.MemberWeights.ubound(), 11);
  const QString sql = w->EnsembleCode[2];
  for (int i = 1; i <= 11; ++i) {
    // After the answer No, a member counts as kept when its weight is above 0, and the SQL must
    // drop the score tables of exactly those members.
    const bool kept = st.MemberWeights(i) > 0;
    // The line end belongs to the search text: without it "DROP TABLE model1" would also be found
    // in the lines for model10 and model11.
    EXPECT_EQ(sql.contains(QString("DROP TABLE model%1\r\n").arg(i)), kept) << i;
  }
  EXPECT_FALSE(sql.contains("ModAverage"));
  EXPECT_TRUE(sql.contains("ModWeightedAverage"));
}

// Yes keeps every member: all eleven are joined, dropped and averaged.
TEST_F(EnsembleBuild, ElevenMembersAnsweredYesKeepEveryMember) {
  loadCredit();
  formRarorOze* w = openEnsemble("11");
  ASSERT_NE(w, nullptr);
  boxes.answer(vbYes);
  go(w);
  ASSERT_EQ(boxes.prompts(), QStringList{"Geneate code for all models (YES) or just those in the optimised set (NO)"});
  Grid* history = w->findChild<Grid*>("vaSpreadGiniHistory");
  ASSERT_EQ(history->maxRows(), 18);
  const BackpropState& st = backpropState(*w);
  ASSERT_EQ(st.MemberWeights.ubound(), 11);
  EXPECT_TRUE(st.CodeForAllMembers);
  // Collects Prob_1 to Prob_11, joined with " + " below, so that the sum is checked term by term
  // and in order along with its divisor 11.0.
  QStringList average;
  for (int i = 1; i <= 11; ++i) {
    EXPECT_EQ(st.MemberWeights(i), 1.0) << i;
    average << QString("Prob_%1").arg(i);
  }
  for (int f : {2, 3}) {
    const QString sql = w->EnsembleCode[f];
    // MySQL's statements end with ";".
    for (int i = 1; i <= 11; ++i)
      EXPECT_TRUE(sql.contains(QString("DROP TABLE model%1%2\r\n").arg(i).arg(f == 3 ? ";" : ""))) << f << " " << i;
    EXPECT_TRUE(sql.contains("ModWeightedAverage")) << f;
    EXPECT_TRUE(sql.contains(",(" + average.join(" + ") + ") / 11.0 AS ModAverage")) << f << sql.toStdString();
  }
  EXPECT_TRUE(w->EnsembleCode[0].contains("Prob_Ave = (" + average.join(" + ") + ") / 11.0 ;"))
      << w->EnsembleCode[0].toStdString();
  auto* pages = w->findChild<QTabWidget*>("SSTab2");
  EXPECT_EQ(pages->currentIndex(), 7);
}

TEST_F(EnsembleBuild, StopDuringTheFirstMemberKeepsNothing) {
  loadCredit();
  formRarorOze* w = openEnsemble("3");
  ASSERT_NE(w, nullptr);
  // Stop is pressed while the first member trains: the run sees it at its end.
  boxes.answer(vbYes);  // "Abandon this model?"
  // The timer fires only when the event loop gets a turn, so the press depends on the build
  // processing events while it trains. The window owns the timer and deletes it with itself.
  auto* watch = new QTimer(w);
  QObject::connect(watch, &QTimer::timeout, w, [w, watch] {
    if (control<QGroupBox>(*w, "frameProgress")->title() != "Computing...") return;
    // Stopped before the button is clicked, so that events handled during the click cannot bring a
    // second press.
    watch->stop();
    w->findChild<QPushButton*>("cmdOK")->click();
  });
  watch->start(0);
  go(w);
  EXPECT_TRUE(boxes.prompts().contains("Model construction abandoned!")) << boxes.prompts().join("|").toStdString();
  EXPECT_FALSE(w->EnsembleCodeReady);
  EXPECT_EQ(w->findChild<Grid*>("vaSpreadGiniHistory")->maxRows(), 0);
  // Shows that the run ended with the first member and did not go on to the next.
  EXPECT_FALSE(control<QTextEdit>(*w, "txtModelProgressReport")->toPlainText().contains("Model No. 2"));
}

}  // namespace

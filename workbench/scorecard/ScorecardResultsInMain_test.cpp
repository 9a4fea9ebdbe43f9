// The scorecard builder's results page: the chart tables against R, and whole builds on the
// workbench window worked by object name, ending on the results page.
#include "workbench/scorecard/ScorecardResults.h"

#include "workbench/setup/WorkbenchFixture_test.h"

#include "data/PatternSet.h"
#include "numeric/facade/korLogFacade.h"
#include "platform/Grid.h"
#include "platform/PictureBox.h"
#include "core/ProgramRandom.h"
#include "workbench/scorecard/ScorecardWindowHost.h"
#include "workbench/setup/Workbench.h"
#include "workbench/setup/WorkbenchParts.h"
#include "workbench/setup/formRarorOze.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTextEdit>
#include <QTextStream>
#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <set>
#include <vector>
#include "platform/testing/Demos.h"

namespace {

// Record numbers start at 1 in these arrays, so values[0] becomes a(1).
template <typename T>
Array1<T> chartArray(const std::vector<T>& values) {
  Array1<T> a;
  a.redim(1, static_cast<int64_t>(values.size()));
  for (size_t i = 0; i < values.size(); ++i) a(static_cast<int64_t>(i) + 1) = values[i];
  return a;
}

// Flags are laid out record by column with a single column, so record p's flag is a(p, 1).
Array2<int32_t> chartFlags(const std::vector<int32_t>& flags) {
  Array2<int32_t> a;
  a.redim(1, static_cast<int64_t>(flags.size()), 1, 1);
  for (size_t i = 0; i < flags.size(); ++i) a(static_cast<int64_t>(i) + 1, 1) = flags[i];
  return a;
}

// Rscript workbench/scorecard/testdata/scorecard_charts.R (R 4.2.2): each set sorted by
// order() (ties in record order), Gini = 2 W / (n1 n0) - 1 with W from wilcox.test.
const std::vector<double> kScore = {0.30, 0.10, 0.55, 0.30, 0.80, 0.10, 0.45, 0.30, 0.95, 0.20, 0.55, 0.65};
const std::vector<double> kFinalProb = {0.28, 0.12, 0.50, 0.33, 0.77, 0.09, 0.41, 0.31, 0.90, 0.22, 0.52, 0.40};
const std::vector<int32_t> kTarget = {0, 0, 1, 1, 1, 0, 0, 0, 1, 0, 1, 1};
// Nine training members and six test members; records 2, 5 and 9 belong to both sets, which the
// chart tables allow because each set is gathered on its own.
const std::vector<int32_t> kTrain = {1, 1, 1, 1, 1, 1, 0, 1, 1, 0, 1, 0};
const std::vector<int32_t> kTest = {0, 1, 0, 0, 1, 0, 1, 0, 1, 1, 0, 1};

// The set is 1 for training and 2 for test, the index of its table; order lists record numbers
// counted from 1, lowest score first.
struct ChartCase {
  const char* what;
  bool logistic;
  int set;
  std::vector<int> order;  // R's which(members)[order(x)]
  double gini;
};
// In the first case five positives meet four negatives, 20 pairs. Record 4 ties with records 1 and
// 8 at 0.30, each tie counting half, so W = 19 and the Gini is 2 * 19 / 20 - 1 = 0.9. In the last
// case record 12 falls below record 7, which loses one of nine pairs: 2 * 8 / 9 - 1 = 0.778.
const ChartCase kChartCases[] = {
    {"Splined, training", false, 1, {2, 6, 1, 4, 8, 3, 11, 5, 9}, 0.89999999999999991},
    {"Splined, test", false, 2, {2, 10, 7, 12, 5, 9}, 1.0},
    {"Logistic, training", true, 1, {6, 2, 1, 8, 4, 3, 11, 5, 9}, 1.0},
    {"Logistic, test", true, 2, {2, 10, 12, 7, 5, 9}, 0.77777777777777768},
};

// Reduces the per-record targets to one per member in record order, the form scorecardChartTables
// expects; kTrain keeps nine of the twelve.
Array1<int32_t> targetsOf(const std::vector<int32_t>& members) {
  std::vector<int32_t> t;
  for (size_t p = 0; p < members.size(); ++p)
    if (members[p] == 1) t.push_back(kTarget[p]);
  return chartArray(t);
}

// Both tables are built for every case although one is checked, so a mix-up between the sets would
// show as a wrong size or order.
TEST(ScorecardChartTables, EachSetSortedAsROrdersItWithTheGiniOfWilcoxTest) {
  for (const ChartCase& c : kChartCases) {
    const ResultSets tables =
        scorecardChartTables(chartArray(kScore), chartArray(kFinalProb), c.logistic, chartFlags(kTrain), targetsOf(kTrain), true,
                             chartFlags(kTest), targetsOf(kTest));
    ASSERT_EQ(tables.lbound(), 1) << c.what;
    ASSERT_EQ(tables.ubound(), 2) << c.what;
    const ResultSet& t = tables(c.set);
    const std::vector<double>& scores = c.logistic ? kFinalProb : kScore;
    ASSERT_EQ(t.cols(), static_cast<int64_t>(c.order.size())) << c.what;
    for (size_t q = 0; q < c.order.size(); ++q) {
      // The expected order counts records from 1, the vectors from 0.
      const size_t p = static_cast<size_t>(c.order[q] - 1);
      // Scores are copied into the table, not computed, so they must match exactly; only the Gini
      // below needs a tolerance.
      EXPECT_EQ(t(1, static_cast<int64_t>(q) + 1), scores[p]) << c.what << " place " << q + 1;
      EXPECT_EQ(t(2, static_cast<int64_t>(q) + 1), kTarget[p]) << c.what << " place " << q + 1;
    }
    EXPECT_NEAR(SeriesGini(t), c.gini, 1e-12) << c.what;
  }
}

TEST(ScorecardChartTables, WithoutATestSetOneTableAndMismatchedSetsAreRefused) {
  // The empty test arrays must not be touched when testOn is false.
  const ResultSets one = scorecardChartTables(chartArray(kScore), chartArray(kFinalProb), false, chartFlags(kTrain),
                                              targetsOf(kTrain), false, Array2<int32_t>(), Array1<int32_t>());
  ASSERT_EQ(one.ubound(), 1);
  EXPECT_EQ(one(1).cols(), 9);

  // A target list that does not match the set's members is a fault of the run, not a chart.
  std::vector<int32_t> shortTargets(8, 0);
  // Eight targets for nine members: the ninth flagged record finds the list used up and the loop
  // throws.
  EXPECT_THROW(scorecardChartTables(chartArray(kScore), chartArray(kFinalProb), false, chartFlags(kTrain), chartArray(shortTargets),
                                    false, Array2<int32_t>(), Array1<int32_t>()),
               std::runtime_error);
  std::vector<int32_t> longTargets(10, 0);
  // Ten targets for nine members: the loop ends normally and the count check after it throws.
  EXPECT_THROW(scorecardChartTables(chartArray(kScore), chartArray(kFinalProb), false, chartFlags(kTrain), chartArray(longTargets),
                                    false, Array2<int32_t>(), Array1<int32_t>()),
               std::runtime_error);
}

// A perfect model is charted from its scores: the targets alone would chart any model whose
// scores rank the classes apart as the same straight line, whatever its probabilities.
TEST(ScorecardChartTables, APerfectModelIsChartedFromItsScores) {
  const std::vector<double> score = {0.9, 0.2, 0.7, 0.1};
  const std::vector<int32_t> all = {1, 1, 1, 1};
  // The same vector serves as score and probability because the splined chart reads only the
  // first.
  const ResultSets t = scorecardChartTables(chartArray(score), chartArray(score), false, chartFlags(all),
                                            chartArray(std::vector<int32_t>{1, 0, 1, 0}), false, Array2<int32_t>(),
                                            Array1<int32_t>());
  // Ascending order takes records 4, 2, 3, 1, and their targets 0, 0, 1, 1 must move along with
  // the scores.
  const double expected[2][4] = {{0.1, 0.2, 0.7, 0.9}, {0, 0, 1, 1}};
  for (int q = 1; q <= 4; ++q) {
    EXPECT_EQ(t(1)(1, q), expected[0][q - 1]);
    EXPECT_EQ(t(1)(2, q), expected[1][q - 1]);
  }
  // Both positives lie above both negatives, so all four pairs are in order: 2 * 4 / 4 - 1 = 1.
  EXPECT_EQ(SeriesGini(t(1)), 1.0);
}

// What a finished run left, kept by the test's builder entry.
struct FinishedRun {
  ScorecardWork work;
  bool perfectFirst = false;
  // Copied just before the results page is filled, so a test can tell whether the report binning
  // altered the counts.
  Array1<int32_t> binCountsBefore;
};

// Go runs the start and the stepwise loop, then the results page on the run's state.
class ResultsParts : public WorkbenchParts {
 public:
  // Keeps references to the fixture's members, so these parts must be gone before the fixture is.
  ResultsParts(std::optional<FinishedRun>& run, bool& stopBeforeResults) : run_(run), stop_(stopBeforeResults) {}
  // A run that fails to start or to complete returns before run_ is set. A filled run_ therefore
  // tells the tests that the results page was called and came back without an exception.
  void SN_mivBuilder(formRarorOze& w) override {
    ScorecardWindowHost host(w);
    FinishedRun run;
    const ScorecardStart start = startScorecardRun(host, run.work);
    run.perfectFirst = start == ScorecardStart::PerfectModel;
    // A perfect first variable skips the stepwise loop and goes straight to the results page.
    if (start == ScorecardStart::StepwiseLoop && runStepwiseLoop(host, run.work) != ScorecardRun::Completed) return;
    if (start != ScorecardStart::StepwiseLoop && !run.perfectFirst) return;
    run.binCountsBefore = w.AutoBinCounts;
    // Cancelling after the loop has completed means the model is finished and only the report
    // binning meets the stop.
    if (stop_) w.buildProgress().cancel();  // the stop button, pressed while the inputs are binned again
    host.showScorecardResults(run.work, run.perfectFirst);
    // Moved out last, because the results page still works on run.work in the line above.
    run_ = std::move(run);
  }

 private:
  std::optional<FinishedRun>& run_;
  bool& stop_;
};

// A drawn chart has more than its background and one line colour.
int colourCount(PictureBox* picture) {
  // One fixed pixel format makes colours comparable whatever the picture uses. Reading every
  // second row and column may miss a thin line, so the count is a lower bound.
  const QImage img = picture->image().convertToFormat(QImage::Format_RGB32);
  std::set<QRgb> colours;
  for (int y = 0; y < img.height(); y += 2)
    for (int x = 0; x < img.width(); x += 2) colours.insert(img.pixel(x, y));
  return static_cast<int>(colours.size());
}

// Names come in tab position order, not in the order scorecardResultTabs lists them, so the
// expected lists begin with Components.
QStringList visibleTabs(QTabWidget* tabs) {
  QStringList shown;
  for (int t = 0; t < tabs->count(); ++t)
    if (tabs->isTabVisible(t)) shown << tabs->tabText(t);
  return shown;
}

// The names of the blocks of the bin report grid ("Var = name" in column 1).
std::set<QString> reportBlocks(Grid* g) {
  std::set<QString> names;
  // Grid cells are addressed column first, then row; mid(6) drops the six characters of the "Var =
  // " prefix.
  for (int r = 1; r <= g->maxRows(); ++r)
    if (g->text(1, r).startsWith(QStringLiteral("Var = "))) names.insert(g->text(1, r).mid(6));
  return names;
}

// A set, because the callers compare which variables are in the model and not when they came in.
std::set<QString> modelVariables() {
  std::set<QString> names;
  const Array1<QString>& v = workbench().ScorecardVars;
  for (int64_t i = v.lbound(); i <= v.ubound(); ++i) names.insert(v(i));
  return names;
}

// The members' charted scores in ascending order, as the table must hold them.
std::vector<double> sortedMembers(const Array1<double>& scores, const Array2<int32_t>& flags) {
  std::vector<double> s;
  for (int64_t p = 1; p <= flags.ubound(1); ++p)
    if (flags(p, 1) == 1) s.push_back(scores(p));
  std::stable_sort(s.begin(), s.end());
  return s;
}

// The scores are compared with an order worked out separately from the flags, while the targets
// are only checked to be 0 or 1. Whether each target sits with its own score is left to the
// callers' Gini checks.
void expectTableOf(const ResultSet& table, const Array1<double>& scores, const Array2<int32_t>& flags,
                   const char* what) {
  const std::vector<double> s = sortedMembers(scores, flags);
  ASSERT_EQ(table.cols(), static_cast<int64_t>(s.size())) << what;
  for (size_t q = 0; q < s.size(); ++q) {
    // A fatal check stops at the first wrong place instead of reporting each later one; it leaves
    // this helper only, and the calling test goes on.
    ASSERT_EQ(table(1, static_cast<int64_t>(q) + 1), s[q]) << what << " place " << q + 1;
    ASSERT_TRUE(table(2, static_cast<int64_t>(q) + 1) == 0 || table(2, static_cast<int64_t>(q) + 1) == 1) << what;
  }
}

// Drives whole builds through the window: a helper loads a table and opens the builder, build()
// presses Go, and ResultsParts takes the place of the workbench's own builder, leaving the run's
// state in the fixture for the checks.
class ScorecardResultsWindow : public WorkbenchOnLoadedRecords {
 protected:
  void SetUp() override {
    WorkbenchOnLoadedRecords::SetUp();
    // The parts refer to run and stopBeforeResults, so a test can change the stop flag at any time
    // before Go.
    setWorkbenchParts(std::make_unique<ResultsParts>(run, stopBeforeResults));
  }
  void TearDown() override {
    // Done first, while the members the parts refer to still exist.
    setWorkbenchParts(nullptr);
    // Repeats the call at the end of build(), in case an exception cut a build short and left its
    // seed in force for later tests.
    korlog_facade::korSetSeed(-1);
    WorkbenchOnLoadedRecords::TearDown();
  }
  // The steps depend on each other: the file is opened, its column lists committed and the records
  // loaded before the menu item can open a builder on them. Failures are recorded with EXPECT
  // because ASSERT cannot be used in a function that returns a value, so callers must check the
  // pointer.
  formRarorOze* openBuilder(const QString& file, const QStringList& inputs, const QString& target) {
    open(file);
    EXPECT_TRUE(commit(lists(file, inputs, target))) << boxes.prompts().join("|").toStdString();
    EXPECT_TRUE(load()) << boxes.prompts().join("|").toStdString();
    main->menuItem(QStringLiteral("mnuMIVBuilder"))->trigger();
    // Gives null when no such form is loaded or it is of another type.
    auto* w = qobject_cast<formRarorOze*>(loadedForm(QStringLiteral("ClassifierForm")));
    // Messages from loading are dropped, so a later check for an empty list speaks of the build
    // alone.
    boxes.clear();
    return w;
  }
  formRarorOze* openCredit() {
    // QFile::copy does not overwrite, so this helper can succeed only once per temporary folder.
    EXPECT_TRUE(QFile::copy(demoFile("credit.csv"), dir.filePath("credit.csv")));
    return openBuilder(QStringLiteral("credit.csv"), demoCreditInputs(), QStringLiteral("Bad"));
  }
  void build(formRarorOze* w) {
    // Shown at its working size, so the charts are drawn as a user sees them.
    w->resize(1100, 760);
    // A child of a window that is not shown reports isVisible() as false, so the tests' checks
    // that frameProgress is hidden mean something only after this.
    w->show();
    RandomizeSeed(20261215);
    // Two separate generators are seeded, the program's and the numeric library's; fixing one
    // alone could still let builds differ from run to run.
    korlog_facade::korSetSeed(20261215);
    // The click runs the whole build before it returns, which is why the tests can read the
    // results straight after build().
    w->findChild<QPushButton*>("cmdGo")->click();
    korlog_facade::korSetSeed(-1);
  }
  // With KOR_SCREENSHOT_DIR set, each visible results tab is saved there to be looked at.
  static void saveTabs(formRarorOze* w, const QString& prefix) {
    const QString folder = qEnvironmentVariable("KOR_SCREENSHOT_DIR");
    if (folder.isEmpty()) return;
    QDir().mkpath(folder);
    QTabWidget* tabs = w->findChild<QTabWidget*>("SSTab2");
    // Grabbing a page means selecting it, so the tab the build ended on is remembered and put
    // back.
    const int selected = tabs->currentIndex();
    for (int t = 0; t < tabs->count(); ++t) {
      if (!tabs->isTabVisible(t)) continue;
      tabs->setCurrentIndex(t);
      // Lets the newly selected page be laid out and painted before it is grabbed.
      QCoreApplication::processEvents();
      // The tab "Model Code" with the prefix scorecard_results is saved as
      // scorecard_results_model_code.png.
      QString name = tabs->tabText(t).toLower().replace(QLatin1Char(' '), QLatin1Char('_'));
      w->grab().save(QDir(folder).filePath(prefix + QStringLiteral("_") + name + QStringLiteral(".png")));
    }
    tabs->setCurrentIndex(selected);
  }
  // A table whose first input is the target itself: the first variable alone is a perfect model.
  formRarorOze* openLeak() {
    QFile file(dir.filePath("leak.csv"));
    EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Text));
    QTextStream out(&file);
    out << "Id,Noise,Leak,Bad\n";
    for (int r = 1; r <= 400; ++r) {
      // A fixed scatter of the classes without a random generator: record 1 gives 919 and so 0,
      // record 10 gives 190 and so 1. As 7919 shares no factor with 1000, the 400 remainders are
      // all different.
      const int bad = (r * 7919 % 1000) < 300 ? 1 : 0;
      // Leak and Bad get the same value, while Noise follows a cycle of its own that does not
      // depend on the class.
      out << r << "," << (r * 37 % 101) << "," << bad << "," << bad << "\n";
    }
    // Closed before loading, since rows still held in a buffer would be missing from the table the
    // workbench reads.
    file.close();
    formRarorOze* w = openBuilder(QStringLiteral("leak.csv"), {"Noise", "Leak"}, QStringLiteral("Bad"));
    // A failed load is already recorded; returning here keeps the calls below from using a null
    // window.
    if (!w) return w;
    w->findChild<Grid*>("vaSpreadNumNeurons")->setText(1, 1, QStringLiteral("5"));
    // No test set, so these builds are expected to give a single chart table.
    w->findChild<QLineEdit*>("txtTestPercent")->setText(QStringLiteral("0"));
    return w;
  }
  // Empty until a build has been through the results page.
  std::optional<FinishedRun> run;
  bool stopBeforeResults = false;
};

TEST_F(ScorecardResultsWindow, ABuildWithATestShareEndsOnTheGiniTabWithTheModelsGridsAndCharts) {
  formRarorOze* w = openCredit();
  ASSERT_NE(w, nullptr);
  w->findChild<QCheckBox*>("chkAutoBins")->setChecked(true);
  w->findChild<QLineEdit*>("txtTestPercent")->setText(QStringLiteral("30"));
  // Tabs another algorithm showed before are hidden after the build.
  auto* tabs = w->findChild<QTabWidget*>("SSTab2");
  for (int t : {3, 9, 10}) tabs->setTabVisible(t, true);
  build(w);
  EXPECT_TRUE(boxes.shown().empty()) << boxes.prompts().join("|").toStdString();
  ASSERT_TRUE(run.has_value());
  // A perfect first variable would show only five tabs and skip the importance grid checked below.
  ASSERT_FALSE(run->perfectFirst);
  const ScorecardWork& work = run->work;
  ASSERT_TRUE(work.testOn);

  EXPECT_EQ(visibleTabs(tabs), QStringList({"Components", "Gini", "Probabilities", "Model", "Model Code",
                                            "Importance", "Gini History", "Ranking"}));
  EXPECT_EQ(tabs->tabText(tabs->currentIndex()), "Gini");
  auto* pages = w->findChild<QTabWidget*>("SSTab1");
  EXPECT_EQ(pages->tabText(pages->currentIndex()).trimmed(), "Results");
  // The progress frame must be gone once the results are up.
  EXPECT_FALSE(w->findChild<QGroupBox*>("frameProgress")->isVisible());

  // The report binning covers every input again, with the first binning's counts.
  const Workbench& b = workbench();
  const std::set<QString> model = modelVariables();
  // With a single variable the order and membership checks below would prove little.
  ASSERT_GE(model.size(), 2u);
  std::set<QString> binned;
  // Blank names are unused places in the table and are skipped, so only variables that were really
  // binned are compared.
  for (int64_t k = b.IVVarName.lbound(); k <= b.IVVarName.ubound(); ++k)
    if (!b.IVVarName(k).trimmed().isEmpty()) binned.insert(b.IVVarName(k));
  EXPECT_EQ(binned, std::set<QString>({"Age", "Income", "YearsAtAddress", "DelinquentPayments", "CreditCards",
                                       "LoanAmount", "ShoeSize"}))
      << "every input, not the model's score";
  // The report binning receives the bin counts by reference, so a choice made afresh there would
  // show up as a difference here.
  ASSERT_EQ(w->AutoBinCounts.size(), run->binCountsBefore.size());
  for (int64_t i = w->AutoBinCounts.lbound(); i <= w->AutoBinCounts.ubound(); ++i)
    EXPECT_EQ(w->AutoBinCounts(i), run->binCountsBefore(i)) << i;

  // The bin report and the profile list cover the model's variables only, unlike the information
  // values above, which cover all seven inputs.
  EXPECT_EQ(reportBlocks(w->findChild<Grid*>("vaSpreadRecodedData")), model);
  auto* profiles = w->findChild<QComboBox*>("cmbProbDist");
  EXPECT_EQ(profiles->count(), static_cast<int>(model.size()));
  // The first profile is the one on show, and the window's own record of it must agree with the
  // list.
  EXPECT_EQ(w->ShownProfileVar, profiles->currentText());
  EXPECT_EQ(profiles->currentText(), profiles->itemText(0));

  auto* ranking = w->findChild<Grid*>("vaSpreadIVRanking");
  ASSERT_EQ(ranking->maxRows(), 7);
  for (int r = 1; r <= 7; ++r) {
    const QString name = ranking->text(5, r);
    // The ranking keeps a row for each input and marks those outside the model by grey text, so a
    // name must be grey exactly when the model lacks it.
    const bool greyed = ranking->foreColour(5, r) == QColor(128, 128, 128);
    EXPECT_EQ(greyed, model.count(name) == 0) << name.toStdString();
  }

  auto* importance = w->findChild<Grid*>("vaSpreadImportance");
  ASSERT_EQ(importance->maxRows(), static_cast<int>(model.size()));
  std::set<QString> ranked;
  for (int r = 1; r <= importance->maxRows(); ++r) ranked.insert(importance->text(1, r));
  EXPECT_EQ(ranked, model);
  // A column is hidden by giving it no width, so a positive width means it can be seen.
  EXPECT_GT(importance->colWidthPixels(3), 0) << "the validation column is shown";

  auto* history = w->findChild<Grid*>("vaSpreadGiniHistory");
  ASSERT_EQ(history->maxRows(), static_cast<int>(model.size()));
  // With a test set the columns are training, test and variable; without one the variable moves up
  // to column 2.
  ASSERT_EQ(history->maxCols(), 3);
  for (int r = 1; r <= history->maxRows(); ++r)
    EXPECT_EQ(history->text(3, r), b.ScorecardVars(b.ScorecardVars.lbound() + r - 1));

  // Splined: the training and test members' scores, ascending, with the run's Ginis.
  ASSERT_EQ(w->ChartResults.ubound(), 2);
  expectTableOf(w->ChartResults(1), work.score, w->SubPopTrainFlags, "training");
  expectTableOf(w->ChartResults(2), work.score, w->SubPopTestFlags, "test");
  EXPECT_EQ(w->ChartResults(1).cols(), work.nTrain);
  EXPECT_EQ(w->ChartResults(2).cols(), work.nTest);
  // The Gini is worked out again from the charted table, so this also fails if scores and targets
  // were paired wrongly, which expectTableOf alone would not notice.
  EXPECT_NEAR(SeriesGini(w->ChartResults(1)), work.giniTrain, 1e-9);
  EXPECT_NEAR(SeriesGini(w->ChartResults(2)), work.giniTest, 1e-9);
  auto* legend = w->findChild<Grid*>("vaSpreadLegendROC");
  EXPECT_GE(legend->maxRows(), 2);
  // The legend gives the Ginis to three decimals, training in row 1 and test in row 2.
  EXPECT_EQ(legend->text(2, 1), QString::number(work.giniTrain, 'f', 3));
  EXPECT_EQ(legend->text(2, 2), QString::number(work.giniTest, 'f', 3));
  for (const char* picture : {"picResults", "picActPred", "picGinis"})
    EXPECT_GT(colourCount(w->findChild<PictureBox*>(picture)), 2) << picture;
  saveTabs(w, QStringLiteral("scorecard_results"));
}

TEST_F(ScorecardResultsWindow, WithoutATestSetLogisticChartsOneSetOfCalibratedProbabilities) {
  formRarorOze* w = openCredit();
  ASSERT_NE(w, nullptr);
  w->findChild<Grid*>("vaSpreadNumNeurons")->setText(1, 1, QStringLiteral("10"));
  w->findChild<QLineEdit*>("txtTestPercent")->setText(QStringLiteral("0"));
  // Selects the logistic chart, so the table must hold finalProb where the build above had score.
  w->findChild<QRadioButton*>("optWhichProb_1")->setChecked(true);
  // This text cannot be read as a number, so the chart checked at the end has to fall back on its
  // default bins.
  w->findChild<Grid*>("vaSpreadOddsCount")->setText(1, 1, QStringLiteral("none"));
  build(w);
  EXPECT_TRUE(boxes.shown().empty()) << boxes.prompts().join("|").toStdString();
  ASSERT_TRUE(run.has_value());
  const ScorecardWork& work = run->work;
  ASSERT_FALSE(work.testOn);

  ASSERT_EQ(w->ChartResults.ubound(), 1);
  expectTableOf(w->ChartResults(1), work.finalProb, w->SubPopTrainFlags, "training");
  EXPECT_EQ(w->ChartResults(1).cols(), work.nTrain);

  auto* importance = w->findChild<Grid*>("vaSpreadImportance");
  EXPECT_EQ(importance->maxRows(), static_cast<int>(modelVariables().size()));
  // The column is still in the grid but has no width, as there are no test figures to fill it.
  EXPECT_EQ(importance->colWidthPixels(3), 0) << "no validation column";
  auto* history = w->findChild<Grid*>("vaSpreadGiniHistory");
  ASSERT_EQ(history->maxCols(), 2);
  EXPECT_EQ(history->colHeaderText(1), " Train ");
  EXPECT_EQ(history->colHeaderText(2), "Variable");
  EXPECT_EQ(history->maxRows(), static_cast<int>(modelVariables().size()));
  auto* tabs = w->findChild<QTabWidget*>("SSTab2");
  // A missing test set takes away columns and a chart table, not tabs.
  EXPECT_EQ(visibleTabs(tabs).size(), 8);
  EXPECT_GT(colourCount(w->findChild<PictureBox*>("picActPred")), 2) << "drawn with the default bins";
  saveTabs(w, QStringLiteral("scorecard_results_no_test"));
}

TEST_F(ScorecardResultsWindow, APerfectFirstVariableShowsFiveTabsChartedFromItsScores) {
  formRarorOze* w = openLeak();
  ASSERT_NE(w, nullptr);
  auto* importance = w->findChild<Grid*>("vaSpreadImportance");
  // Emptied beforehand, so that a grid still empty after the build shows the page did not fill it.
  importance->setMaxRows(0);
  build(w);
  ASSERT_TRUE(run.has_value()) << boxes.prompts().join("|").toStdString();
  ASSERT_TRUE(run->perfectFirst);
  // Noise comes first among the inputs, so Leak in first place was chosen for its values and not
  // for its position.
  EXPECT_EQ(workbench().ScorecardVars(1), "Leak");

  auto* tabs = w->findChild<QTabWidget*>("SSTab2");
  EXPECT_EQ(visibleTabs(tabs), QStringList({"Components", "Gini", "Model", "Model Code", "Ranking"}));
  EXPECT_EQ(tabs->tabText(tabs->currentIndex()), "Gini");
  EXPECT_EQ(importance->maxRows(), 0) << "no importance grid";
  ASSERT_EQ(w->ChartResults.ubound(), 1);
  expectTableOf(w->ChartResults(1), run->work.score, w->SubPopTrainFlags, "training");
  // The model stops at its first variable, so the history has one step.
  EXPECT_EQ(w->findChild<Grid*>("vaSpreadGiniHistory")->maxRows(), 1);
  saveTabs(w, QStringLiteral("scorecard_results_perfect"));
}

// Go with the workbench's own builder: the run's end shows the results page.
TEST_F(ScorecardResultsWindow, GoWithTheBuiltInBuilderEndsOnTheResultsPage) {
  // Takes out the parts SetUp installed, before the window is opened. No run is kept this way, so
  // the checks below read only the window and the workbench.
  setWorkbenchParts(nullptr);
  formRarorOze* w = openCredit();
  ASSERT_NE(w, nullptr);
  w->findChild<Grid*>("vaSpreadNumNeurons")->setText(1, 1, QStringLiteral("10"));
  w->findChild<QLineEdit*>("txtTestPercent")->setText(QStringLiteral("30"));
  build(w);
  EXPECT_TRUE(boxes.shown().empty()) << boxes.prompts().join("|").toStdString();
  auto* tabs = w->findChild<QTabWidget*>("SSTab2");
  EXPECT_EQ(visibleTabs(tabs), QStringList({"Components", "Gini", "Probabilities", "Model", "Model Code",
                                            "Importance", "Gini History", "Ranking"}));
  EXPECT_EQ(tabs->tabText(tabs->currentIndex()), "Gini");
  const std::set<QString> model = modelVariables();
  EXPECT_EQ(reportBlocks(w->findChild<Grid*>("vaSpreadRecodedData")), model);
  EXPECT_EQ(w->findChild<Grid*>("vaSpreadImportance")->maxRows(), static_cast<int>(model.size()));
  EXPECT_EQ(w->findChild<Grid*>("vaSpreadGiniHistory")->maxRows(), static_cast<int>(model.size()));
  ASSERT_EQ(w->ChartResults.ubound(), 2);
  // Each record is in the training set or the test set, so the two tables together hold as many
  // columns as there are records.
  EXPECT_EQ(w->ChartResults(1).cols() + w->ChartResults(2).cols(), patternSet().PatternCount);
  // The model text is filled by the same run, including its importance section.
  EXPECT_TRUE(w->findChild<QTextEdit*>("txtModel")->toPlainText().contains("Variable Importance"));
  EXPECT_FALSE(w->findChild<QGroupBox*>("frameProgress")->isVisible());
  saveTabs(w, QStringLiteral("scorecard_go"));
}

// A stop pressed during the report binning ends the run there: the page of the last build stays.
TEST_F(ScorecardResultsWindow, AStopDuringTheReportBinningLeavesThePreviousPage) {
  formRarorOze* w = openLeak();
  ASSERT_NE(w, nullptr);
  auto* tabs = w->findChild<QTabWidget*>("SSTab2");
  // Lays out a recognisable earlier page: only tab 9 visible, three chart tables and an empty
  // history grid. A results page that went through would show five tabs, one table and one history
  // row, so each of these would change.
  for (int t = 0; t < tabs->count(); ++t) tabs->setTabVisible(t, t == 9);
  tabs->setCurrentIndex(9);
  w->ChartResults.redim(1, 3);
  w->findChild<Grid*>("vaSpreadGiniHistory")->setMaxRows(0);
  // Must be set before build(), since it is read while Go is running.
  stopBeforeResults = true;
  build(w);
  // The stop makes the results page return early without an exception, so the run is still kept
  // although nothing was shown.
  ASSERT_TRUE(run.has_value());
  EXPECT_EQ(visibleTabs(tabs), QStringList({"Report"}));
  EXPECT_EQ(tabs->currentIndex(), 9);
  EXPECT_EQ(w->ChartResults.ubound(), 3) << "the last build's chart tables stay";
  EXPECT_EQ(w->findChild<Grid*>("vaSpreadGiniHistory")->maxRows(), 0);
  // The progress frame has to go away after a stop as well as after a full run.
  EXPECT_FALSE(w->findChild<QGroupBox*>("frameProgress")->isVisible());
}

}  // namespace

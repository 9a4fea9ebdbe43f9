// The Go button worked by object name on loaded records: the least-squares logistic build
// on the demo credit table against R, the checks and paths of the dispatcher, and stops.
#include "workbench/trainers/TrainerFixture_test.h"

#include "platform/Grid.h"
#include "platform/testing/QStringPrinter.h"
#include "platform/testing/Responders.h"
#include "core/WindowRegistry.h"
#include "shell/frmMain.h"
#include "workbench/results/ResultCharts.h"
#include "workbench/setup/Workbench.h"
#include "workbench/setup/WorkbenchParts.h"
#include "workbench/setup/formRarorOze.h"
#include "workbench/setup/ControlByName_test.h"
#include "workbench/trainers/LogisticBackprop.h"
#include "workbench/setup/formRarorOzeGo.h"
#include "workbench/trainers/Trainers.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QApplication>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTextEdit>
#include <QTextStream>
#include <cmath>
#include <map>
#include <set>
#include <string>
#include "platform/testing/Demos.h"

namespace {

// CreditCards is an ordinary input here; openLeastSquares ticks it in the categorical grid, which
// is what yields the CreditCards_0 to CreditCards_5 variables of the reference model.
const QStringList kCreditInputs = {"Age",        "Income",   "YearsAtAddress", "DelinquentPayments", "CreditCards",
                                   "LoanAmount", "ShoeSize"};

// R 4.2.2, Rscript workbench/trainers/testdata/irls_credit.R: glm(Bad ~ ., binomial) on the
// recoded demo credit table, every record; coefficient and standard error per variable.
struct Reference { const char* name; double coefficient, stdError; };
// The names are the recode names the window gives its variables, so both sides can be matched by
// name. There are 15 rows, the intercept and 14 variables, which is the VariableCount the tests of
// the full model expect.
const Reference kCreditGlm[] = {
    {"(Intercept)", -0.56360484193387583, 0.21182149853465765},
    {"Age", -0.6889417150532462, 0.078580877240661581},
    {"Income_Missing", -0.15854049665529746, 0.14871238541446041},
    {"Income", -1.0714328327319949, 0.20319892303361545},
    {"YearsAtAddress_Missing", 0.045570919150863538, 0.16479369889600651},
    {"YearsAtAddress", -0.85610973740324359, 0.12072915863701066},
    {"DelinquentPayments", 2.5683715250534491, 0.10009117474969942},
    {"LoanAmount", 0.39062342883821216, 0.050061942100930137},
    {"ShoeSize", -0.10101817787305024, 0.11247112527514976},
    {"CreditCards_0", -0.73786230592910063, 0.12990477331361447},
    {"CreditCards_1", -0.64750162691886548, 0.10741858507160233},
    {"CreditCards_2", -0.79521752753560704, 0.10080980913548776},
    {"CreditCards_3", -0.86886344748503053, 0.11054087443510138},
    {"CreditCards_4", -0.55960108260195152, 0.1243845886512611},
    {"CreditCards_5", -0.32738981596812822, 0.12026321857042338},
};
constexpr double kGlmDeviance = 8004.5639523561595;
constexpr double kGlmPearson = 9937.7583748530815;  // sum(residuals(fit, "pearson")^2)
// 10000 records less the 15 fitted coefficients.
constexpr int kGlmDf = 9985;
constexpr double kGlmTail = 0.62934110882881333;   // pchisq(pearson, df, lower.tail = FALSE)
constexpr double kGlmGini = 0.44702489378985133;   // 2 x AUC - 1 of fitted(fit)

// Grid rows and columns count from 1, so 0 can stand for "not found". Callers use the result as a
// row at once, so the name must be in the column searched.
int rowOf(Grid* g, const QString& name, int col = 1) {
  for (int r = 1; r <= g->maxRows(); ++r)
    if (g->text(col, r) == name) return r;
  return 0;
}

// The page numbers are Qt's tab indexes, counted from 0 over hidden pages as well, so a page keeps
// its number whichever others are showing.
std::set<int> visiblePages(QTabWidget* tabs) {
  std::set<int> pages;
  for (int i = 0; i < tabs->count(); ++i)
    if (tabs->isTabVisible(i)) pages.insert(i);
  return pages;
}

// The number after "label" on its line of the report.
double reportNumber(const QString& text, const QString& label) {
  // The first occurrence wins, so a label has to be long enough to be unique: " Chi-squared = "
  // does not match the line " Chi-squared tail prob. = ". For a figure printed once per set, pass
  // the text from that set's line on.
  const qsizetype at = text.indexOf(label);
  // NaN fails an EXPECT_NEAR whatever its tolerance, so a missing label shows up as a failure and
  // not as a zero.
  if (at < 0) return std::nan("");
  const QString rest = text.mid(at + label.size()).section(QLatin1Char('\n'), 0, 0).trimmed();
  return rest.section(QLatin1Char(' '), 0, 0).toDouble();
}

// Gini of one set by counting every (true, false) pair, ties half: 2 x AUC - 1.
double pairwiseGini(const ResultSet& s) {
  // An independent recount of the figure in the report. A true record at 0.8 and a false one at
  // 0.2 give one win in one pair, so 2 x 1 / 1 - 1 = 1; if all scores tie, each pair counts half
  // and the result is 0. Both classes must be present, or the division is 0 by 0.
  std::vector<double> pos, neg;
  for (int64_t i = 1; i <= seriesLength(s); ++i) (seriesClass(s, i) == 1.0 ? pos : neg).push_back(seriesScore(s, i));
  double wins = 0;
  for (double p : pos)
    for (double n : neg) wins += p > n ? 1.0 : (p == n ? 0.5 : 0.0);
  return 2.0 * wins / (static_cast<double>(pos.size()) * neg.size()) - 1.0;
}

double pairwiseRms(const ResultSet& s) {
  // The error is the score less the class value. Scores 0.2 and 0.8 on classes 0 and 1 give
  // squares of 0.04 each, a mean of 0.04 and a root of 0.2.
  double sum = 0;
  for (int64_t i = 1; i <= seriesLength(s); ++i) sum += std::pow(seriesScore(s, i) - seriesClass(s, i), 2);
  return std::sqrt(sum / seriesLength(s));
}

// Each test works the real window: loadCredit brings the records in, openWindow or
// openLeastSquares opens the form and sets its options, go() presses the button, and the results
// are read back from the controls and the form's own fields. Loading has to come before the
// window, and options before go().
class Build : public TrainerWindowFixture {
 protected:
  // The demo credit table, with extra columns appended to every line when asked.
  void loadCredit(const QStringList& inputs = kCreditInputs, const QString& extraHeader = {},
                  const std::function<QString(const QStringList&)>& extra = {}) {
    QFile source(demoFile("credit.csv"));
    // A failed ASSERT in this helper leaves only the helper; the calling test goes on. A missing
    // demo file therefore also brings later failures in the test itself.
    ASSERT_TRUE(source.open(QIODevice::ReadOnly | QIODevice::Text));
    QString text;
    QTextStream in(&source);
    bool header = true;
    while (!in.atEnd()) {
      const QString line = in.readLine();
      if (line.isEmpty()) continue;
      text += line;
      // The first line that is not empty is the header and gets the extra column's name; each
      // later one gets the value computed from its own fields, which are counted from 0. Without a
      // function the lines are copied as they are.
      if (extra) text += QLatin1Char(',') + (header ? extraHeader : extra(line.split(QLatin1Char(','))));
      text += QLatin1Char('\n');
      header = false;
    }
    writeFile(QStringLiteral("credit.csv"), text.toUtf8());
    open(QStringLiteral("credit.csv"));
    ASSERT_TRUE(commit(lists(QStringLiteral("credit.csv"), inputs, QStringLiteral("Bad"))))
        << boxes.prompts().join("|").toStdString();
    ASSERT_TRUE(load()) << boxes.prompts().join("|").toStdString();
    // Drops the boxes shown while loading, so that a test's checks on boxes see only what its own
    // steps bring up.
    boxes.clear();
  }
  formRarorOze* openWindow(const char* menu) {
    main->menuItem(QString::fromLatin1(menu))->trigger();
    // The form is looked up by its registered name after the menu item has run. The cast gives
    // null when the form is missing or of another class, so tests check the pointer before they
    // use it.
    auto* w = qobject_cast<formRarorOze*>(loadedForm(QStringLiteral("ClassifierForm")));
    boxes.clear();
    return w;
  }
  formRarorOze* openLeastSquares(const QString& validationPercent) {
    formRarorOze* w = openWindow("mnuLogistic");
    if (!w) return nullptr;
    auto* algorithm = w->findChild<QComboBox*>("cmbWhichLogisticAlgorithm");
    // findText answers -1 for a text that is not in the list, and that index clears the selection.
    // The algorithm names here must therefore match the list's entries exactly.
    algorithm->setCurrentIndex(algorithm->findText("Iterative Least Squares"));
    w->findChild<QLineEdit*>("txtTestPercent")->setText(validationPercent);
    Grid* g = w->findChild<Grid*>("vaSpreadCategorical");
    g->setChecked(4, rowOf(g, "CreditCards"), true);
    return w;
  }
  // Tests read the model text and the form's fields right after this call, so they rely on the
  // click running the whole build before it returns.
  void go(formRarorOze* w) { w->findChild<QPushButton*>("cmdGo")->click(); }
  QString modelText(formRarorOze* w) { return w->findChild<QTextEdit*>("txtModel")->toPlainText(); }
  static void saveShot(QWidget* widget, const QString& name) {
    // Pictures go to a screenshots folder beside the program's own. Neither the folder's creation
    // nor the save is checked, so a picture that cannot be written fails no test.
    const QString folder = QCoreApplication::applicationDirPath() + QStringLiteral("/../screenshots");
    QDir().mkpath(folder);
    widget->grab().save(QDir(folder).filePath(name));
  }
  // Coefficient i of the window by its recode name.
  static std::map<std::string, double> coefficientsByName(formRarorOze* w) {
    std::map<std::string, double> byName;
    // Index 0 holds the intercept, and variable i has both its coefficient and its recode name at
    // i, counted from 1. Keying by name frees the comparison with R from the order of the columns.
    byName["(Intercept)"] = w->Coefficients(0);
    for (int32_t i = 1; i <= w->VariableCount; ++i) byName[workbench().RecodeName(i).toStdString()] = w->Coefficients(i);
    return byName;
  }
  // The table row of a variable: its coefficient and standard error as shown.
  static QStringList tableRow(const QString& text, const QString& name) {
    // The tab after the name keeps "Income" from matching the row of "Income_Missing". A row found
    // has three parts, name, coefficient and standard error; a missing one gives an empty list,
    // which the size check catches.
    for (const QString& line : text.split(QLatin1Char('\n')))
      if (line.startsWith(name + QLatin1Char('\t'))) return line.split(QLatin1Char('\t'));
    return {};
  }
};

TEST_F(Build, LeastSquaresOnEveryRecordMatchesRGlm) {
  loadCredit();
  formRarorOze* w = openLeastSquares("0");
  ASSERT_NE(w, nullptr);
  // Row 1, column 1 holds the iteration limit. The value 25 differs from the default of 20, so the
  // report's "Maximum iterations" line shows that the grid was read.
  w->findChild<Grid*>("vaSpreadMaxLogIter")->setText(1, 1, "25");
  go(w);
  EXPECT_TRUE(boxes.shown().empty()) << boxes.prompts().join("|").toStdString();
  ASSERT_EQ(w->VariableCount, 14);
  const std::map<std::string, double> fitted = coefficientsByName(w);
  const QString text = modelText(w);
  for (const Reference& r : kCreditGlm) {
    // Stops the test on a missing name before fitted.at() would throw for it.
    ASSERT_TRUE(fitted.count(r.name)) << r.name;
    // The tolerance is relative, one millionth of R's value, so small coefficients such as
    // YearsAtAddress_Missing are held as tightly as large ones. The table's text is then compared
    // at its five printed decimals.
    EXPECT_NEAR(fitted.at(r.name), r.coefficient, 1e-6 * std::fabs(r.coefficient)) << r.name;
    if (std::string(r.name) == "(Intercept)") continue;
    const QStringList row = tableRow(text, QString::fromLatin1(r.name));
    ASSERT_EQ(row.size(), 3) << r.name;
    EXPECT_EQ(row[1], QString::number(r.coefficient, 'f', 5)) << r.name;
    EXPECT_EQ(row[2], QString::number(r.stdError, 'f', 5)) << r.name;
  }
  EXPECT_FALSE(text.contains("\n(Intercept)")) << "the intercept has no row";
  EXPECT_NEAR(reportNumber(text, " Deviance = "), kGlmDeviance, 1e-6 * kGlmDeviance);
  EXPECT_NEAR(reportNumber(text, " Chi-squared = "), kGlmPearson, 1e-6 * kGlmPearson);
  // A tolerance of 0 asks for the exact number: degrees of freedom are whole.
  EXPECT_NEAR(reportNumber(text, "    with "), kGlmDf, 0);
  // The library's chi-squared function agrees with R's to about 1e-6.
  EXPECT_NEAR(reportNumber(text, " Chi-squared tail prob. = "), kGlmTail, 1e-6);
  EXPECT_FALSE(text.contains("Significantly bad fit"));
  EXPECT_TRUE(text.startsWith("A package for fitting linear logistic models by iteratively re-weighted\nleast squares."));
  EXPECT_TRUE(text.contains(" Iterations to convergence = "));
  EXPECT_TRUE(text.contains(" Maximum iterations = 25\n")) << text.toStdString();
  EXPECT_TRUE(text.contains("Var\tCoeff\tStd.error\n"));
  // One set, all records: the training line and no verdict.
  ASSERT_EQ(w->ChartResults.ubound(), 1);
  EXPECT_EQ(seriesLength(w->ChartResults(1)), 10000);
  EXPECT_TRUE(text.contains("*** Train/Validation Breakdown ***\nTraining patterns     = 10000\t (100%)    Gini = "));
  // Two separate checks of one printed figure: against a recount from the scores the window kept,
  // and against R's fitted values. A tolerance of 5e-6 is half a unit in the fifth decimal.
  EXPECT_NEAR(reportNumber(text, "Gini = "), pairwiseGini(w->ChartResults(1)), 5e-6);
  EXPECT_NEAR(reportNumber(text, "Gini = "), kGlmGini, 5e-6);
  EXPECT_FALSE(text.contains("Validation patterns"));
  EXPECT_FALSE(text.contains("generalisation"));

  auto* tabs = w->findChild<QTabWidget*>("SSTab2");
  EXPECT_EQ(visiblePages(tabs), (std::set<int>{1, 2, 4, 5}));
  EXPECT_EQ(tabs->currentIndex(), 1);
  EXPECT_EQ(w->findChild<QPushButton*>("cmdOK")->text(), "Exit");
  // A finished build also reads as cancelled: the dispatcher's common end cancels the progress
  // when no further ensemble member is to come.
  EXPECT_TRUE(w->buildProgress().isCancelled());
  EXPECT_EQ(w->statusPanelText("status"), "Ready ");
  tabs->setCurrentIndex(4);
  w->resize(1000, 700);
  saveShot(w, "irls_model_all_records.png");
}

// The fit needs 7 iterations on this table: a limit of 3 stops it there and says so; a
// typed limit below 3 becomes the default 20.
TEST_F(Build, IterationLimitComesFromTheGridAndIsReported) {
  loadCredit({"Age", "DelinquentPayments", "LoanAmount"});
  formRarorOze* w = openWindow("mnuLogistic");
  ASSERT_NE(w, nullptr);
  auto* algorithm = w->findChild<QComboBox*>("cmbWhichLogisticAlgorithm");
  algorithm->setCurrentIndex(algorithm->findText("Iterative Least Squares"));
  w->findChild<QLineEdit*>("txtTestPercent")->setText("0");
  main->show();
  main->activateWindow();
  // The keys below are sent to whichever widget has the focus, so the window has to be active
  // before the first click.
  ASSERT_TRUE(QTest::qWaitForWindowActive(main));
  Grid* cell = w->findChild<Grid*>("vaSpreadMaxLogIter");
  auto* tabs = w->findChild<QTabWidget*>("SSTab1");
  int page = -1;
  // Climbs from the cell through its parents until one of them is a page of the tab widget.
  // indexOf answers -1 for the widgets in between, so the loop stops at the first real page.
  for (QWidget* p = cell; p && page < 0; p = p->parentWidget()) page = tabs->indexOf(p);
  ASSERT_GE(page, 0);
  struct Case { const char* typed; int32_t limit; const char* line; };
  // The order matters little, since each turn types over the cell; what differs is the outcome. A
  // limit of 3 is the smallest that is kept, 2 is replaced by 20, and 40 is more than the fit
  // needs, so it converges in both of the last two.
  for (const Case& c : {Case{"3", 3, " WARNING - model had not converged after 3 iterations!\n"},
                        Case{"2", 20, " Iterations to convergence = "},
                        Case{"40", 40, " Iterations to convergence = "}}) {
    // The options page, then one click on the cell and the keys one at a time, then Tab.
    QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, Qt::NoModifier, tabs->tabBar()->tabRect(page).center());
    QTest::qWait(60);
    // The grid's text(1, 1) is the model's index (0, 0): the grid counts from 1 and the Qt model
    // from 0.
    QTest::mouseClick(cell->viewport(), Qt::LeftButton, Qt::NoModifier, cell->visualRect(cell->model()->index(0, 0)).center());
    QTest::qWait(60);
    for (const char* key = c.typed; *key; ++key) {
      // The focus widget is asked for again at each key, because typing into a cell can open an
      // editor that then takes the keys that follow.
      QTest::keyClick(QApplication::focusWidget(), *key);
      QTest::qWait(60);
    }
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QTest::qWait(60);
    // The cell still shows what was typed, even the 2 that is below the smallest limit. Only Go
    // replaces it, and the last check of the loop then finds 20 in the same cell.
    EXPECT_EQ(cell->text(1, 1), QString::fromLatin1(c.typed)) << "as typed";
    go(w);
    const QString text = modelText(w);
    EXPECT_EQ(w->IterationLimit, c.limit) << c.typed;
    EXPECT_TRUE(text.contains(c.line)) << c.typed << "\n" << text.toStdString();
    EXPECT_TRUE(text.contains(QString(" Maximum iterations = %1\n").arg(c.limit))) << c.typed;
    EXPECT_EQ(w->findChild<Grid*>("vaSpreadMaxLogIter")->text(1, 1), QString::number(c.limit));
  }
}

TEST_F(Build, LeastSquaresWithAQuarterHeldOutReportsBothSets) {
  loadCredit();
  formRarorOze* w = openLeastSquares("25");
  ASSERT_NE(w, nullptr);
  go(w);
  EXPECT_TRUE(boxes.shown().empty()) << boxes.prompts().join("|").toStdString();
  const QString text = modelText(w);
  ASSERT_EQ(w->ChartResults.ubound(), 2);
  // A quarter of 10000 records is 2500, which leaves 7500 for training. Set 1 is the training set
  // and set 2 the validation set.
  EXPECT_EQ(seriesLength(w->ChartResults(1)), 7500);
  EXPECT_EQ(seriesLength(w->ChartResults(2)), 2500);
  EXPECT_TRUE(text.contains("Training patterns     = 7500\t (75%)    Gini = "));
  EXPECT_TRUE(text.contains("Validation patterns  = 2500\t (25%)    Gini = "));
  const double trainGini = reportNumber(text, "Training patterns     = 7500\t (75%)    Gini = ");
  const double validGini = reportNumber(text, "Validation patterns  = 2500\t (25%)    Gini = ");
  EXPECT_NEAR(trainGini, pairwiseGini(w->ChartResults(1)), 5e-6);
  EXPECT_NEAR(validGini, pairwiseGini(w->ChartResults(2)), 5e-6);
  // The RMS label can stand under either set, and reportNumber takes the first it finds, so the
  // text is cut at the validation line before the search.
  const qsizetype rmsAt = text.indexOf("Validation patterns");
  EXPECT_NEAR(reportNumber(text.mid(rmsAt), " RMS Error =  "), pairwiseRms(w->ChartResults(2)), 5e-6);
  // The verdict is worked out again from the two printed figures and has to be the last thing in
  // the report.
  EXPECT_TRUE(text.endsWith(GeneralisationVerdict(trainGini, validGini))) << text.right(80).toStdString();
  // Each set keeps its own records: the allocation holds 7500 ones and 2500 twos.
  int ones = 0, twos = 0;
  for (int64_t i = 1; i <= w->SetAllocation.ubound(); ++i) (w->SetAllocation(i) == 1 ? ones : twos) += 1;
  EXPECT_EQ(ones, 7500);
  EXPECT_EQ(twos, 2500);
  // trainLogistic raises this flag before the records are recoded, so finding it down shows that
  // the build has since dealt with the split.
  EXPECT_FALSE(w->SplitPending);
  auto* tabs = w->findChild<QTabWidget*>("SSTab2");
  tabs->setCurrentIndex(4);
  w->resize(1000, 700);
  saveShot(w, "irls_model_quarter_validation.png");
}

// A copy of Age is linearly dependent: it is removed, listed, and the refit on the same
// split gives R's model.
TEST_F(Build, ADuplicatedColumnIsRemovedListedAndRefitted) {
  QStringList inputs = kCreditInputs;
  inputs << "AgeCopy";
  // Field 1 is the second column of the file, Age, so the added column repeats it value for value.
  loadCredit(inputs, "AgeCopy", [](const QStringList& fields) { return fields[1]; });
  formRarorOze* w = openLeastSquares("0");
  ASSERT_NE(w, nullptr);
  go(w);
  EXPECT_TRUE(boxes.shown().empty()) << boxes.prompts().join("|").toStdString();
  // The copy would have made 15 variables. One of the pair is dropped, which brings the count back
  // to the 14 of the reference model.
  ASSERT_EQ(w->VariableCount, 14);
  const QString text = modelText(w);
  const QString header = "***   WARNING   ***\nThe following fields were removed because they are linearly dependent on "
                         "earlier fields:\n";
  ASSERT_TRUE(text.contains(header)) << text.left(400).toStdString();
  const QString removed = text.mid(text.indexOf(header) + header.size()).section('\n', 0, 0);
  // Either twin may go, since each is equally dependent on the other. The test reads which one was
  // dropped from the line after the header and does not rely on an order.
  EXPECT_TRUE(removed == "Age" || removed == "AgeCopy") << removed.toStdString();
  const QString kept = removed == "Age" ? "AgeCopy" : "Age";
  std::map<std::string, double> fitted = coefficientsByName(w);
  // Files the surviving twin's coefficient under "Age", so the loop over R's names works in both
  // cases. If Age itself was kept, this assigns the value to itself.
  fitted["Age"] = fitted.at(kept.toStdString());
  for (const Reference& r : kCreditGlm)
    EXPECT_NEAR(fitted.at(r.name), r.coefficient, 1e-6 * std::fabs(r.coefficient)) << r.name;
  EXPECT_TRUE(w->RecodeStale);
}

// One input that splits the classes perfectly diverges and is removed: the Model page says
// that no model is left.
TEST_F(Build, AFitThatRemovesEveryVariableSaysSo) {
  QString csv = "x,y\n";
  // x runs from 1 to 40 and y turns from 0 to 1 after 20, so a threshold on x separates the
  // classes without an error. A logistic fit then has no finite best coefficient: making it larger
  // always improves the likelihood.
  for (int i = 1; i <= 40; ++i) csv += QString("%1,%2\n").arg(i).arg(i > 20 ? 1 : 0);
  writeFile("split.csv", csv.toUtf8());
  open("split.csv");
  ASSERT_TRUE(commit(lists("split.csv", {"x"}, "y")));
  ASSERT_TRUE(load());
  boxes.clear();
  formRarorOze* w = openWindow("mnuLogistic");
  ASSERT_NE(w, nullptr);
  auto* algorithm = w->findChild<QComboBox*>("cmbWhichLogisticAlgorithm");
  algorithm->setCurrentIndex(algorithm->findText("Iterative Least Squares"));
  w->findChild<QLineEdit*>("txtTestPercent")->setText("0");
  go(w);
  EXPECT_TRUE(boxes.shown().empty()) << boxes.prompts().join("|").toStdString();
  EXPECT_EQ(w->VariableCount, 0);
  const QString text = modelText(w);
  EXPECT_TRUE(text.startsWith("*** No model ***\nEvery variable was removed")) << text.toStdString();
  EXPECT_TRUE(text.contains("tending to infinity:\nx")) << text.toStdString();
  auto* tabs = w->findChild<QTabWidget*>("SSTab2");
  // A fitted model shows pages 1, 2, 4 and 5 and opens on 1. With no variable left only 2 and 4
  // remain, and the window opens on 4, where the text says why.
  EXPECT_EQ(visiblePages(tabs), (std::set<int>{2, 4}));
  EXPECT_EQ(tabs->currentIndex(), 4);
}

// Repeats the cases of the state record's test through the real controls: here the text comes from
// the box, and the switch that decides whether it counts is the frame's visibility.
TEST_F(Build, ValidationPercentIsCheckedOnlyWhileItsFrameShows) {
  loadCredit();
  formRarorOze* w = openWindow("mnuLogistic");
  ASSERT_NE(w, nullptr);
  auto* percent = w->findChild<QLineEdit*>("txtTestPercent");
  auto* frame = w->findChild<QGroupBox*>("frameRandom");
  frame->show();
  struct Case { const char* text; bool accepted; };
  for (const Case& c : {Case{"99", true}, Case{"0", true}, Case{"25", true}, Case{"99.5", false}, Case{"-1", false},
                        Case{"abc", false}, Case{"", false}}) {
    boxes.clear();
    percent->setText(c.text);
    EXPECT_EQ(CheckValidationPercent(*w), c.accepted) << c.text;
    EXPECT_EQ(boxes.anyContains("'validation percent' is incorrect!"), !c.accepted) << c.text;
  }
  frame->hide();
  percent->setText("abc");
  boxes.clear();
  EXPECT_TRUE(CheckValidationPercent(*w));
  EXPECT_TRUE(boxes.shown().empty());

  // Refused at Go: nothing built, the build flag and the pointer back.
  frame->show();
  percent->setText("99.5");
  go(w);
  EXPECT_TRUE(boxes.anyContains("'validation percent' is incorrect!"));
  EXPECT_TRUE(w->buildProgress().isCancelled());
  // Go has not been pressed before in this test, so an empty model page shows that the refused
  // build wrote nothing.
  EXPECT_TRUE(modelText(w).isEmpty());
  EXPECT_EQ(w->cursor().shape(), Qt::ArrowCursor);
}

// A refused share leaves the last build on screen: its results page, model and report.
TEST_F(Build, ARefusedValidationShareKeepsTheLastResults) {
  loadCredit({"Age", "DelinquentPayments", "LoanAmount"});
  formRarorOze* w = openLeastSquares("0");
  ASSERT_NE(w, nullptr);
  go(w);
  ASSERT_TRUE(boxes.shown().empty()) << boxes.prompts().join("|").toStdString();
  auto* pages = w->findChild<QTabWidget*>("SSTab1");
  // Page 4 of the outer tabs appears with the first build's results. The refusals below must
  // neither hide it nor touch the texts saved here.
  ASSERT_TRUE(pages->isTabVisible(4));
  const QString model = modelText(w);
  const QString report = w->findChild<QTextEdit*>("txtModelProgressReport")->toPlainText();
  ASSERT_FALSE(model.isEmpty());
  struct Case { const char* text; bool ensemble; };
  // The last case asks for an ensemble with the same bad share. The prompt list must still hold
  // exactly one message, so the refusal may not be repeated for each member.
  for (const Case& c : {Case{"120", false}, Case{"-1", false}, Case{"120", true}}) {
    boxes.clear();
    w->findChild<QCheckBox*>("chkBuildEnsemble")->setChecked(c.ensemble);
    w->findChild<QLineEdit*>("txtTestPercent")->setText(c.text);
    go(w);
    EXPECT_EQ(boxes.prompts(), QStringList{"'validation percent' is incorrect!"}) << c.text << c.ensemble;
    EXPECT_TRUE(pages->isTabVisible(4)) << c.text << c.ensemble;
    EXPECT_EQ(modelText(w), model) << c.text << c.ensemble;
    EXPECT_EQ(w->findChild<QTextEdit*>("txtModelProgressReport")->toPlainText(), report) << c.text << c.ensemble;
    EXPECT_EQ(w->statusPanelText("status"), "Ready ") << c.text << c.ensemble;
    EXPECT_TRUE(w->buildProgress().isCancelled());
  }
}

// After the build the panel keeps its length: a later step of the progress bar (a chart or
// report redraw) two hours on still shows the few seconds the build took.
TEST_F(Build, ElapsedTimeStopsWhenTheBuildEnds) {
  loadCredit({"Age", "DelinquentPayments", "LoanAmount"});
  formRarorOze* w = openLeastSquares("0");
  ASSERT_NE(w, nullptr);
  go(w);
  ASSERT_EQ(w->statusPanelText("status"), "Ready ");
  const QString shown = w->statusPanelText("time");
  EXPECT_TRUE(shown.startsWith("Elapsed Time: 00:00:")) << shown.toStdString();
  // Both ends move back by two hours, so the build's length stays the same while its distance from
  // now grows. A panel that still measured up to the present would jump to about two hours.
  w->BuildStartTime = w->BuildStartTime.addSecs(-2 * 3600);
  w->BuildEndTime = w->BuildEndTime.addSecs(-2 * 3600);
  w->StepProgressBar();
  EXPECT_EQ(w->statusPanelText("time"), shown);
}

TEST_F(Build, RemovePerPassReadsTheGridOnlyWithAutomaticRemoval) {
  loadCredit();
  formRarorOze* w = openWindow("mnuLogistic");
  ASSERT_NE(w, nullptr);
  Grid* cell = w->findChild<Grid*>("vaSpreadVarRemoval");
  w->InteractiveBuild = false;
  cell->setText(1, 1, "3");
  EXPECT_EQ(GetRemovePerPass(*w), 0);
  w->InteractiveBuild = true;
  struct Case { const char* text; int32_t expected; };
  // With removal on, the count is at least 1: both 0 and text that is no number become 1. With it
  // off, the answer is 0 even though the cell holds 3.
  for (const Case& c : {Case{"3", 3}, Case{"1", 1}, Case{"0", 1}, Case{"x", 1}}) {
    cell->setText(1, 1, c.text);
    EXPECT_EQ(GetRemovePerPass(*w), c.expected) << c.text;
  }
}

TEST_F(Build, UnknownAlgorithmsAreNamedAfterTheChecks) {
  loadCredit();
  formRarorOze* w = openWindow("mnuLogistic");
  ASSERT_NE(w, nullptr);
  w->findChild<QLineEdit*>("txtTestPercent")->setText("0");
  // None of these codes has an entry in the dispatcher's trainer table. The message therefore
  // comes after the checks have passed, and the build still goes through the common end, which
  // leaves the progress cancelled.
  for (int code : {6, 7, 8}) {
    w->setAlgorithm(code);
    boxes.clear();
    go(w);
    EXPECT_EQ(boxes.prompts(), QStringList{"Not sure about this algorithm!"}) << code;
    EXPECT_TRUE(w->buildProgress().isCancelled());
  }
  // The validation check comes first.
  w->findChild<QGroupBox*>("frameRandom")->show();
  w->findChild<QLineEdit*>("txtTestPercent")->setText("120");
  boxes.clear();
  go(w);
  EXPECT_EQ(boxes.prompts(), QStringList{"'validation percent' is incorrect!"});
}

// Builders stand in through the window's parts: a stop inside a builder that then returns
// normally, a stop seen between two scorecard runs, and a scorecard run asked for again.
class ScriptedParts : public WorkbenchParts {
 public:
  // While a build runs, cmdOK acts as the Stop button and asks whether to abandon the model. The
  // builder then returns as if it had finished, which leaves it to the dispatcher to notice the
  // stop.
  void RankVariables(formRarorOze& w) override {
    ++rankerRuns;
    if (stopInRanker) w.cmdOK_Click();
  }
  void SN_mivBuilder(formRarorOze& w) override {
    ++scorecardRuns;
    // Recorded before the dispatcher raises the counter for this run, so three runs give 0, 1 and
    // 2.
    runCounts.push_back(w.ScorecardRuns[0]);
    // Asks for another run until the wanted number is reached. With three wanted, the flag is true
    // after runs 1 and 2 and false after run 3, which ends the dispatcher's loop.
    workbench().RebuildScorecard = scorecardRuns < wantedScorecardRuns;
    if (stopInScorecard) w.cmdOK_Click();
  }
  int rankerRuns = 0, scorecardRuns = 0, wantedScorecardRuns = 1;
  bool stopInRanker = false, stopInScorecard = false;
  std::vector<int32_t> runCounts;
};

TEST_F(Build, StopsAndRepeatedScorecardRuns) {
  loadCredit();
  auto owned = std::make_unique<ScriptedParts>();
  // Ownership moves to the workbench on the next line. The raw pointer is kept to script and read
  // the parts, and is valid only as long as they stay installed.
  ScriptedParts* parts = owned.get();
  setWorkbenchParts(std::move(owned));
  formRarorOze* w = openWindow("mnuIVRanker");
  ASSERT_NE(w, nullptr);

  parts->stopInRanker = true;
  boxes.answer(vbYes);  // "Abandon this model?"
  go(w);
  EXPECT_EQ(parts->rankerRuns, 1);
  // The ranker's path returns true whether or not it was stopped, so the build reaches the common
  // end, and the second message is told there under the window's title.
  EXPECT_EQ(boxes.prompts(), (QStringList{"Abandon this model?", "Model construction abandoned!"}));
  EXPECT_EQ(boxes.shown().back().title, w->windowTitle());
  EXPECT_EQ(w->findChild<QPushButton*>("cmdOK")->text(), "Exit");

  parts->stopInRanker = false;
  boxes.clear();
  go(w);
  EXPECT_EQ(parts->rankerRuns, 2);
  EXPECT_TRUE(boxes.shown().empty()) << boxes.prompts().join("|").toStdString();

  w->setAlgorithm(kScorecardBuilder);
  parts->wantedScorecardRuns = 3;
  go(w);
  EXPECT_EQ(parts->scorecardRuns, 3);
  EXPECT_EQ(parts->runCounts, (std::vector<int32_t>{0, 1, 2}));
  EXPECT_EQ(w->ScorecardRuns[0], 3);
  EXPECT_TRUE(boxes.shown().empty()) << boxes.prompts().join("|").toStdString();

  // A stop seen between two runs ends the build quietly.
  parts->scorecardRuns = 0;
  parts->stopInScorecard = true;
  boxes.answer(vbYes);
  go(w);
  EXPECT_EQ(parts->scorecardRuns, 1);
  // The scorecard's path returns false when it sees the stop, which skips the common end, so the
  // "abandoned" message of the ranker's case does not appear here.
  EXPECT_EQ(boxes.prompts(), QStringList{"Abandon this model?"});
  EXPECT_TRUE(w->findChild<QGroupBox*>("frameProgress")->isHidden());
  EXPECT_TRUE(w->buildProgress().isCancelled());
}

// A Stop pressed while the recode table is built (it yields to the message loop) ends the
// build there: no builder runs and no further message is shown, for every kind of build.
TEST_F(Build, AStopDuringTheRecodeTableIsKept) {
  loadCredit();
  auto owned = std::make_unique<ScriptedParts>();
  ScriptedParts* parts = owned.get();
  setWorkbenchParts(std::move(owned));
  struct Case { const char* menu; const char* form; };
  for (const Case& c : {Case{"mnuIVRanker", "ClassifierForm"}, Case{"mnuLogistic", "ClassifierForm"},
                        Case{"mnuRarorOze", "RecodingForm"}}) {
    SCOPED_TRACE(c.menu);
    main->menuItem(QString::fromLatin1(c.menu))->trigger();
    auto* w = qobject_cast<formRarorOze*>(loadedForm(QString::fromLatin1(c.form)));
    ASSERT_NE(w, nullptr);
    w->findChild<QLineEdit*>("txtTestPercent")->setText("0");
    auto* frame = w->findChild<QGroupBox*>("frameProgress");
    bool pressed = false;
    const auto stopper = QObject::connect(w->findChild<QProgressBar*>("ProgressBar1"), &QProgressBar::valueChanged, w,
                                          [&] {
                                            // The bar also moves in other phases, so the title
                                            // limits the press to the recoding phase. The pressed
                                            // flag is set before the click because the click can
                                            // move the bar and enter this function again.
                                            if (pressed || frame->title() != "Thinking...") return;
                                            pressed = true;
                                            w->findChild<QPushButton*>("cmdOK")->click();
                                          });
    parts->rankerRuns = 0;
    boxes.clear();
    // The answer is queued before Go, since the question comes up in the middle of the build,
    // while this test is still waiting inside go().
    boxes.answer(vbYes);  // "Abandon this model?"
    go(w);
    // The lambda refers to variables of this turn of the loop, so it has to be disconnected before
    // they go out of scope.
    QObject::disconnect(stopper);
    EXPECT_TRUE(pressed);
    EXPECT_EQ(boxes.prompts(), QStringList{"Abandon this model?"});
    EXPECT_EQ(parts->rankerRuns, 0);
    EXPECT_TRUE(frame->isHidden());
    EXPECT_TRUE(w->buildProgress().isCancelled());
    EXPECT_EQ(w->findChild<QPushButton*>("cmdOK")->text(), "Exit");
    // Nothing was trained or written: the results page stays hidden.
    EXPECT_FALSE(w->findChild<QTabWidget*>("SSTab1")->isTabVisible(4));
    EXPECT_EQ(loadedForm(QString::fromLatin1(c.form)), w);
    // The button has turned from Stop to Exit, so this second click closes the window before the
    // next case opens its own.
    w->findChild<QPushButton*>("cmdOK")->click();  // Exit
  }
}

TEST_F(Build, DataRecodingShowsOnlyTheCodePage) {
  loadCredit();
  main->menuItem("mnuRarorOze")->trigger();
  auto* w = qobject_cast<formRarorOze*>(loadedForm(QStringLiteral("RecodingForm")));
  ASSERT_NE(w, nullptr);
  boxes.clear();
  // This text would be refused by any build that trains, and the frame is shown so that it would
  // be read. Recoding takes the dispatcher's branch without that check, so no box may appear.
  w->findChild<QLineEdit*>("txtTestPercent")->setText("not a number");
  w->findChild<QGroupBox*>("frameRandom")->show();
  go(w);
  EXPECT_TRUE(boxes.shown().empty()) << boxes.prompts().join("|").toStdString();
  auto* tabs = w->findChild<QTabWidget*>("SSTab2");
  EXPECT_EQ(visiblePages(tabs), std::set<int>{5});
  EXPECT_EQ(tabs->currentIndex(), 5);
  auto* pages = w->findChild<QTabWidget*>("SSTab1");
  EXPECT_TRUE(pages->isTabVisible(4));
  EXPECT_EQ(pages->currentIndex(), 4);
  for (bool on : w->CodeBlockSwitches) EXPECT_FALSE(on);
  EXPECT_TRUE(w->buildProgress().isCancelled());
}

// The trainer loop with a pass that removes two variables twice, then answers done; an
// ensemble member first removes a share at random.
TEST_F(Build, TrainerLoopWritesOnePassLinePerFurtherPass) {
  loadCredit();
  formRarorOze* w = openWindow("mnuLogistic");
  ASSERT_NE(w, nullptr);
  // The loop is called directly and not through Go, so the fields that the dispatcher would have
  // filled are set by hand.
  w->VariableCount = 10;
  w->EnsembleMember = 3;
  w->BuildEnsemble = false;
  w->InteractiveBuild = true;
  w->findChild<Grid*>("vaSpreadVarRemoval")->setText(1, 1, "2");
  // Puts the progress in the running state. If it stood cancelled, the loop would return false at
  // the stop check after its first pass.
  w->buildProgress().restart();
  std::vector<int16_t> kinds;
  auto pass = [&](formRarorOze& win, int16_t kind, int16_t, bool& done) {
    kinds.push_back(kind);
    done = kinds.size() == 3;
    if (!done) win.VariableCount -= win.RemovePerPass;
  };
  EXPECT_TRUE(RunTrainerLoop(*w, 1, false, pass));
  EXPECT_EQ(kinds, (std::vector<int16_t>{1, 1, 1}));
  EXPECT_EQ(w->RemovePerPass, 2);
  // The loop writes its lines with a carriage return and a line feed; the text box gives them back
  // as a single line feed, so this text differs from the one in the state record's test.
  EXPECT_EQ(control<QTextEdit>(*w, "txtModelProgressReport")->toPlainText(),
            "\nm3:pass 2, 8 of 10 variables remaining...\nm3:pass 3, 6 of 10 variables remaining...");

  // No variable: no pass at all.
  kinds.clear();
  w->VariableCount = 0;
  // The loop returns true before its first pass when there is nothing to train: an empty build
  // counts as finished, not as stopped.
  EXPECT_TRUE(RunTrainerLoop(*w, 2, false, pass));
  EXPECT_TRUE(kinds.empty());

  // A stop between two passes ends the loop without a line.
  control<QTextEdit>(*w, "txtModelProgressReport")->clear();
  w->VariableCount = 10;
  auto stopping = [&](formRarorOze& win, int16_t, int16_t, bool& done) {
    done = false;
    // The stop is raised inside the pass. The count is still 9, so the loop goes past its empty
    // check and ends at the stop check, before it would write a line.
    win.buildProgress().cancel();
    win.VariableCount -= 1;
  };
  EXPECT_FALSE(RunTrainerLoop(*w, 1, false, stopping));
  EXPECT_TRUE(control<QTextEdit>(*w, "txtModelProgressReport")->toPlainText().isEmpty());
  EXPECT_TRUE(control<QGroupBox>(*w, "frameProgress")->isHidden());
}

TEST_F(Build, EnsembleMemberRemovesARandomShareOnlyStrictlyBetweenTheBounds) {
  loadCredit();
  formRarorOze* w = openLeastSquares("0");
  ASSERT_NE(w, nullptr);
  // The recoded matrix of a build, without its fit.
  w->VariableCount = w->BuildRecodeTable(true);
  ASSERT_TRUE(w->countSubPop(false));
  w->RecodeStale = true;
  w->RecodeForBuild(1, false, 0.0, 1.0, w->FlagFalseValue, w->FlagTrueValue);
  // The starting count for the cases below. It has to be taken after the recoding, because the
  // random removal works on the recoded matrix.
  ASSERT_EQ(w->VariableCount, 14);
  auto* percent = control<QLineEdit>(*w, "txtVariablePercent");  // the ensemble options' box
  w->BuildEnsemble = true;
  w->buildProgress().restart();
  // A pass that answers done at once and changes nothing, so a change in the count can come only
  // from the random removal ahead of the passes.
  auto once = [](formRarorOze&, int16_t, int16_t, bool& done) { done = true; };
  for (const char* typed : {"0", "100", "abc", ""}) {
    percent->setText(typed);
    control<QTextEdit>(*w, "txtModelProgressReport")->clear();
    EXPECT_TRUE(RunTrainerLoop(*w, 1, false, once));
    EXPECT_TRUE(control<QTextEdit>(*w, "txtModelProgressReport")->toPlainText().isEmpty()) << typed;
    EXPECT_EQ(w->VariableCount, 14) << typed;
  }
  percent->setText("50");
  EXPECT_TRUE(RunTrainerLoop(*w, 1, false, once));
  const QString lines = control<QTextEdit>(*w, "txtModelProgressReport")->toPlainText();
  EXPECT_TRUE(lines.startsWith("\nrandomly removing ~50% of variables\n")) << lines.toStdString();
  // The number left is random, so it is taken from the window and compared with the report; the
  // checks after it only bound it to at least 1 and fewer than 14.
  EXPECT_EQ(lines, "\nrandomly removing ~50% of variables\n" + QString::number(w->VariableCount) + " remaining");
  EXPECT_GE(w->VariableCount, 1);
  EXPECT_LT(w->VariableCount, 14);
  // The matrix has to lose the same columns as the count, or the fit would read variables that are
  // no longer in the model.
  EXPECT_EQ(w->BuildMatrix.cols(), w->VariableCount);
  EXPECT_TRUE(boxes.shown().empty()) << boxes.prompts().join("|").toStdString();
}

// BFGS, backpropagation and the network through Go: the pages of a fitted model, and for
// BFGS the maximum-likelihood coefficients R's glm gives.
TEST_F(Build, TrainerBuildsShowTheirResultPages) {
  loadCredit();
  formRarorOze* w = openLeastSquares("0");
  ASSERT_NE(w, nullptr);
  auto* algorithm = w->findChild<QComboBox*>("cmbWhichLogisticAlgorithm");
  // The full model: no automatic removal, no importance.
  if (auto* removal = w->findChild<QCheckBox*>("chkManualPSpline"); removal->isChecked()) removal->click();
  w->findChild<QCheckBox*>("chkCalculateVariableImportance")->setChecked(false);
  algorithm->setCurrentIndex(algorithm->findText("BFGS"));
  w->findChild<Grid*>("vaSpreadMaxLogIter")->setText(1, 1, "500");
  go(w);
  EXPECT_TRUE(boxes.shown().empty()) << boxes.prompts().join("|").toStdString();
  ASSERT_EQ(w->VariableCount, 14);
  const std::map<std::string, double> fitted = coefficientsByName(w);
  // The tolerance is absolute here and wider than the one for least squares: BFGS approaches the
  // same maximum by its own steps and stops near it.
  for (const Reference& r : kCreditGlm) EXPECT_NEAR(fitted.at(r.name), r.coefficient, 1e-4) << r.name;
  auto* tabs = w->findChild<QTabWidget*>("SSTab2");
  EXPECT_TRUE(visiblePages(tabs).count(4) && visiblePages(tabs).count(1));
  EXPECT_TRUE(modelText(w).contains("Train/Validation Breakdown")) << modelText(w).toStdString();
  tabs->setCurrentIndex(4);
  w->resize(1000, 700);
  saveShot(w, "bfgs_model_all_records.png");

  algorithm->setCurrentIndex(algorithm->findText("Backprop"));
  w->findChild<QLineEdit*>("txtTestPercent")->setText("25");
  go(w);
  EXPECT_TRUE(boxes.shown().empty()) << boxes.prompts().join("|").toStdString();
  ASSERT_EQ(w->ChartResults.ubound(), 2);
  // The same window is used again with another algorithm and a quarter held out, so the single set
  // of 10000 from the BFGS build has to give way to two.
  EXPECT_EQ(seriesLength(w->ChartResults(1)), 7500);
  EXPECT_TRUE(modelText(w).contains("Validation patterns")) << modelText(w).toStdString();

  // After this the old window's pointers must not be used. The window, its grid and its tabs are
  // all fetched again for the network, and CreditCards has to be ticked once more, since that
  // choice belonged to the old form.
  unloadForm(QStringLiteral("ClassifierForm"));
  w = openWindow("mnuNeuralC");
  ASSERT_NE(w, nullptr);
  Grid* g = w->findChild<Grid*>("vaSpreadCategorical");
  g->setChecked(4, rowOf(g, "CreditCards"), true);
  w->findChild<QLineEdit*>("txtTestPercent")->setText("0");
  w->findChild<QCheckBox*>("chkCalculateVariableImportance")->setChecked(false);
  go(w);
  EXPECT_TRUE(boxes.shown().empty()) << boxes.prompts().join("|").toStdString();
  ASSERT_EQ(w->ChartResults.ubound(), 1);
  EXPECT_EQ(seriesLength(w->ChartResults(1)), 10000);
  EXPECT_TRUE(modelText(w).contains("Train/Validation Breakdown")) << modelText(w).toStdString();
  tabs = w->findChild<QTabWidget*>("SSTab2");
  EXPECT_TRUE(visiblePages(tabs).count(4) && visiblePages(tabs).count(1));
  tabs->setCurrentIndex(4);
  w->resize(1000, 700);
  saveShot(w, "network_model_all_records.png");
}

}  // namespace

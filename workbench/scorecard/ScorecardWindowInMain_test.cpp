// The scorecard builder worked by object name on the demo credit table: the workbench
// opened from the Classifiers menu, its options set, and a build started as Go does.
#include "workbench/setup/WorkbenchFixture_test.h"

#include "data/PatternSet.h"
#include "numeric/facade/korLogFacade.h"
#include "platform/Grid.h"
#include "core/ProgramRandom.h"
#include "workbench/codegen/CodePage.h"
#include "workbench/codegen/ScorecardModel.h"
#include "workbench/scorecard/ScorecardWindowHost.h"
#include "workbench/svmtree/formManualSpline.h"
#include "workbench/setup/Workbench.h"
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

namespace {

// Opens the builder on the demo credit table and starts builds through the Go button, so the tests
// cover the window's own path from its controls to the shared workbench record. Results are read
// from that record, from the window's fields and from the report text.
class ScorecardWindow : public WorkbenchOnLoadedRecords {
 protected:
  // The records are loaded before the menu item is triggered, since the window works on them.
  // Messages from opening are dropped, so a later check sees only those of the build. Gives null
  // if the form did not open.
  formRarorOze* openBuilder() {
    loadDemoCredit(demoCreditInputs());
    main->menuItem(QStringLiteral("mnuMIVBuilder"))->trigger();
    auto* w = qobject_cast<formRarorOze*>(loadedForm(QStringLiteral("ClassifierForm")));
    boxes.clear();
    return w;
  }
  // A click runs directly connected slots before it returns, so the tests can read the results on
  // the next line.
  static void build(formRarorOze* w) { w->findChild<QPushButton*>("cmdGo")->click(); }

  struct Outcome {
    // Flattened as training, validation, training, validation and so on: index 0 is the first
    // step's training Gini, index 1 its validation Gini, index 2 the second step's training Gini.
    std::vector<double> ginis;  // training and validation Gini of every step
    QStringList vars;
  };
  // A build under KORVALEN_SEED in a freshly opened window; first, when asked, the window is
  // shown page by page, the filter counted and numbers drawn, as a user's look would.
  Outcome seededBuild(bool lookFirst) {
    QFile::remove(dir.filePath(QStringLiteral("credit.csv")));  // copied in afresh
    formRarorOze* w = openBuilder();
    // An empty outcome makes the caller's size and equality checks fail, instead of a null window
    // being used.
    if (!w) return {};
    w->findChild<Grid*>("vaSpreadNumNeurons")->setText(1, 1, QStringLiteral("10"));
    w->findChild<QLineEdit*>("txtTestPercent")->setText(QStringLiteral("30"));
    if (lookFirst) {
      w->show();
      auto* pages = w->findChild<QTabWidget*>("SSTab1");
      for (int i = 0; pages && i < pages->count(); ++i) pages->setCurrentIndex(i);
      if (auto* count = w->findChild<QPushButton*>("cmdCount")) count->click();
      // Moves the program's random sequence on by seven draws. A build that went on from wherever
      // the sequence stood, rather than from the seed, would then be expected to draw another
      // validation part.
      for (int i = 0; i < 7; ++i) Rnd();
      QCoreApplication::processEvents();
      // Counting the filter may have shown messages of its own, which must not be taken for the
      // build's.
      boxes.clear();
    }
    build(w);
    EXPECT_TRUE(boxes.shown().empty()) << boxes.prompts().join("|").toStdString();
    Outcome o;
    const Workbench& b = workbench();
    if (!b.GiniProgress.empty())
      for (int64_t j = b.GiniProgress.lbound(2); j <= b.GiniProgress.ubound(2); ++j)
        for (int64_t i = 1; i <= 2; ++i) o.ginis.push_back(b.GiniProgress(i, j));
    for (int64_t j = b.ScorecardVars.lbound(); j <= b.ScorecardVars.ubound(); ++j) o.vars << b.ScorecardVars(j);
    // The record was read before this. Closing the form makes the next seeded build open a new
    // window, without the settings typed into this one.
    unloadForm(QStringLiteral("ClassifierForm"));
    return o;
  }
};

TEST_F(ScorecardWindow, ASeededBuildRepeatsWhateverWasShownBeforeGo) {
  // Set before the first window opens and kept for all three builds, so they differ only in what
  // was done before Go.
  qputenv("KORVALEN_SEED", "20261217");
  const Outcome plain = seededBuild(false);
  const Outcome looked = seededBuild(true);
  // A second plain build tells the two causes apart: if only the looked one differs, the look
  // changed the result; if this one differs too, an earlier build left something behind.
  const Outcome again = seededBuild(false);
  // Undone before the assertions, because a failed ASSERT leaves the test at once and would leave
  // the seed set for the tests that follow.
  qunsetenv("KORVALEN_SEED");
  korlog_facade::korSetSeed(-1);
  ASSERT_GE(plain.vars.size(), 2) << plain.vars.join(",").toStdString();
  ASSERT_FALSE(plain.ginis.empty());
  EXPECT_GT(plain.ginis[1], 0.0) << "a validation part was drawn";
  EXPECT_EQ(looked.vars, plain.vars);
  EXPECT_EQ(looked.ginis, plain.ginis);
  EXPECT_EQ(again.vars, plain.vars);
  EXPECT_EQ(again.ginis, plain.ginis);
}

TEST_F(ScorecardWindow, AutoBinnedFirstRunChoosesDelinquentPaymentsAndWritesTheReportHead) {
  formRarorOze* w = openBuilder();
  ASSERT_NE(w, nullptr);
  ASSERT_EQ(w->algorithm(), kScorecardBuilder);
  w->findChild<QCheckBox*>("chkAutoBins")->setChecked(true);
  w->findChild<QLineEdit*>("txtTestPercent")->setText(QStringLiteral("30"));
  // Two seeds are fixed, the program's own and the one of the korlog facade; the latter is put
  // back to -1 straight after the build.
  RandomizeSeed(20261215);
  korlog_facade::korSetSeed(20261215);
  build(w);
  korlog_facade::korSetSeed(-1);
  EXPECT_TRUE(boxes.shown().empty()) << boxes.prompts().join("|").toStdString();

  const Workbench& b = workbench();
  ASSERT_EQ(w->AutoBinCounts.lbound(), 0);
  ASSERT_EQ(w->AutoBinCounts.ubound(), 7);
  // The counts are indexed from 0, as RecodedVarNames is, while ScorecardVars is read from 1. Only
  // indexes 0 to 6, the seven inputs, are checked here, though the array runs to 7.
  for (int i = 0; i < 7; ++i) {
    EXPECT_GE(w->AutoBinCounts(i), 2) << b.RecodedVarNames(i).toStdString();
    // The ceiling never falls below 6: a BinLimit of 4 still allows 6 bins, while a BinLimit of 20
    // allows 20.
    EXPECT_LE(w->AutoBinCounts(i), std::max<int32_t>(w->BinLimit, 6)) << b.RecodedVarNames(i).toStdString();
  }
  ASSERT_GE(b.ScorecardVars.ubound(), 1);
  EXPECT_EQ(b.ScorecardVars(1), "DelinquentPayments");
  // The results page bins every input again for its grids: the table ranks the inputs, not the score.
  ASSERT_GE(b.IVVarName.size(), 7);
  EXPECT_EQ(b.IVVarName(1), "DelinquentPayments");
  for (int64_t k = b.IVVarName.lbound(); k <= b.IVVarName.ubound(); ++k) EXPECT_NE(b.IVVarName(k), "Model_Bad");
  ASSERT_FALSE(b.GiniProgress.empty());
  // The first index is the part, 1 for training and 2 for validation; the second is the step. The
  // first variable alone must reach 0.25 on both.
  EXPECT_GT(b.GiniProgress(1, 1), 0.25);
  EXPECT_GT(b.GiniProgress(2, 1), 0.25);

  const QString report = w->findChild<QTextEdit*>("txtModel")->toPlainText();
  for (const char* line : {"Gini Description", "0.0 - no separation, no better than random",
                           "Variable Addition Order", "Num\tGiniTr\t%Gain\tGiniVal\t%Gain\tVariable"})
    EXPECT_TRUE(report.contains(QString::fromLatin1(line))) << line << "\n" << report.toStdString();
  EXPECT_TRUE(report.startsWith("Data Summary")) << report.toStdString();
  EXPECT_FALSE(w->findChild<QGroupBox*>("frameProgress")->isVisible());

  auto* calibration = w->findChild<QGroupBox*>("frameCalibration");
  ASSERT_NE(calibration, nullptr);
  const QString folder = QCoreApplication::applicationDirPath() + QStringLiteral("/../screenshots");
  QDir().mkpath(folder);
  // The picture is for looking at only: whether it could be saved is not checked.
  calibration->grab().save(QDir(folder).filePath(QStringLiteral("scorecard_calibration.png")));
}

TEST_F(ScorecardWindow, AnInvalidCalibrationFieldRefusesTheStartAndKeepsTheCoefficients) {
  formRarorOze* w = openBuilder();
  ASSERT_NE(w, nullptr);
  // Planted values standing for an earlier model, so that the checks below can tell a refused
  // start from one that cleared or resized the array.
  w->Coefficients.redim(0, 3);
  w->Coefficients(2) = 1.25;
  w->findChild<QLineEdit*>("txtBADFraction")->setText(QStringLiteral("0"));
  build(w);
  // The list is compared whole, so both the wording and the order count: first the field's
  // message, then the builder's own error.
  EXPECT_EQ(boxes.prompts(), QStringList({"Invalid data for calibration selections.",
                                          "Known error in sub SN_mivBuilder\r\nInvalid Calibration Values"}));
  ASSERT_EQ(w->Coefficients.ubound(), 3);
  EXPECT_EQ(w->Coefficients(2), 1.25);
  // The refusal comes before any binning, so no variable has been ranked.
  EXPECT_TRUE(workbench().IVVarName.empty());

  // "," as the decimal separator reads as "." does.
  boxes.clear();
  w->findChild<QLineEdit*>("txtBADFraction")->setText(QStringLiteral("0,5"));
  w->findChild<QRadioButton*>("optLinearIn_1")->setChecked(true);
  w->findChild<Grid*>("vaSpreadNumNeurons")->setText(1, 1, QStringLiteral("20"));
  build(w);
  EXPECT_TRUE(boxes.shown().empty()) << boxes.prompts().join("|").toStdString();
  EXPECT_EQ(workbench().ScorecardVars(1), "DelinquentPayments");
  // Index 0 is extra, so a model of n variables has coefficients 0 to n, and the planted ones are
  // gone.
  EXPECT_EQ(w->Coefficients.ubound(), workbench().ScorecardVars.ubound()) << "the model's own coefficients";
}

// A bins cell that holds no number: the message, a build on 20 bins, and the cell shows 20.
TEST_F(ScorecardWindow, ATextBinCountSaysSoAndShowsTheCountUsed) {
  formRarorOze* w = openBuilder();
  ASSERT_NE(w, nullptr);
  auto* bins = w->findChild<Grid*>("vaSpreadNumNeurons");
  ASSERT_NE(bins, nullptr);
  bins->setText(1, 1, QStringLiteral("abc"));
  build(w);
  EXPECT_TRUE(boxes.anyContains(QStringLiteral("error in getNumberOfBins"))) << boxes.prompts().join("|").toStdString();
  EXPECT_EQ(bins->text(1, 1), "20");
  // Asserted before the next line reads index 1, which must exist.
  ASSERT_GE(workbench().ScorecardVars.ubound(), 1);
  EXPECT_EQ(workbench().ScorecardVars(1), "DelinquentPayments");
}

TEST_F(ScorecardWindow, ABuildToItsEndStoresTheScorecardAndShowsItsCodeAndWholeReport) {
  formRarorOze* w = openBuilder();
  ASSERT_NE(w, nullptr);
  w->findChild<Grid*>("vaSpreadNumNeurons")->setText(1, 1, QStringLiteral("10"));
  w->findChild<QLineEdit*>("txtTestPercent")->setText(QStringLiteral("30"));
  // Index 0 selects the SAS text, which is why the code page is compared with writeScorecardSAS
  // below.
  w->findChild<QComboBox*>("cmbCodeFormat")->setCurrentIndex(0);
  RandomizeSeed(20261216);
  korlog_facade::korSetSeed(20261216);
  build(w);
  korlog_facade::korSetSeed(-1);
  EXPECT_TRUE(boxes.shown().empty()) << boxes.prompts().join("|").toStdString();

  const Workbench& b = workbench();
  // At least two variables are needed for the correlation part of the report to have a pair to
  // show.
  ASSERT_GE(b.ScorecardVars.ubound(), 2);
  const ScorecardModel& m = scorecardModel(*w);
  ASSERT_TRUE(m.Stored);
  EXPECT_EQ(m.ScoreName(0), QStringLiteral("Model_Bad"));
  ASSERT_EQ(m.SplineCode.ubound(2), b.ScorecardVars.ubound());
  // The first index runs over four forms of the code, 0 to 3, and the second over the variables
  // from 1. Each form must name its own variable, which would show code stored under the wrong
  // one.
  for (int64_t j = 1; j <= b.ScorecardVars.ubound(); ++j)
    for (int f = 0; f <= 3; ++f)
      EXPECT_TRUE(m.SplineCode(f, j).contains(b.ScorecardVars(j))) << f << " " << b.ScorecardVars(j).toStdString();
  for (int f = 0; f <= 3; ++f) EXPECT_TRUE(m.ScoreSplineCode(f).contains(QStringLiteral("Model_Bad"))) << f;
  EXPECT_NE(m.TransformCoefficients(1), 0.0) << "a fitted calibration";
  const QString code = w->findChild<QTextEdit*>("txtConversion")->toPlainText();
  // QTextEdit gives its plain text with single line feeds, so the generated carriage returns are
  // removed before comparing.
  EXPECT_EQ(code, writeScorecardSAS(codeContextFrom(*w)).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
  EXPECT_TRUE(code.contains(QStringLiteral("DelinquentPayments")));

  const QString report = w->findChild<QTextEdit*>("txtModel")->toPlainText();
  for (const char* part : {"Variable Addition Order", "Fine Tuning", "Variable Importance",
                           "The average model gini when the input is randomised", "Variable Correlations",
                           "(0-1) The higher the value, "})
    EXPECT_TRUE(report.contains(QString::fromLatin1(part))) << part << "\n" << report.toStdString();
  // Each pair is counted once: 4 variables give 4 * 3 / 2 = 6 correlations.
  const int n = static_cast<int>(b.ScorecardVars.ubound());
  EXPECT_TRUE(report.contains(QString::number(n) + QStringLiteral(" variables >> ") +
                              QString::number(n * (n - 1) / 2) + QStringLiteral(" correlations")));
  // The caret was set near the start, so the finished report is shown from its head and not from
  // the last line appended.
  EXPECT_EQ(w->findChild<QTextEdit*>("txtModel")->textCursor().position(), 1);
  EXPECT_FALSE(w->findChild<QGroupBox*>("frameProgress")->isVisible());
}

// The interactive builder: the dialog asks for a rebuild without Age's partner, so Go runs
// the builder a second time from the kept list, without the dialog.
TEST_F(ScorecardWindow, ARebuildAskedInTheDialogReplaysFromTheKeptNames) {
  formRarorOze* w = openBuilder();
  ASSERT_NE(w, nullptr);
  w->findChild<Grid*>("vaSpreadNumNeurons")->setText(1, 1, QStringLiteral("20"));
  w->findChild<QCheckBox*>("chkManualPSpline")->setChecked(true);
  int shown = 0;
  // First a rebuild; after the replay the dialog shows again and the user finishes.
  setManualSplineResponder([&] {
    ++shown;
    if (shown == 1) return ManualSplineOutcome{ManualSplineOutcome::Rebuild, {}, false, {"Age", "LoanAmount"}};
    return ManualSplineOutcome{ManualSplineOutcome::Finish, {}, false, {}};
  });
  build(w);
  setManualSplineResponder({});
  EXPECT_TRUE(boxes.shown().empty()) << boxes.prompts().join("|").toStdString();
  // Shown once before the rebuild and once after the replay; the replay itself adds the kept names
  // without asking.
  EXPECT_EQ(shown, 2);
  const Workbench& b = workbench();
  EXPECT_FALSE(b.RebuildScorecard);
  ASSERT_EQ(b.ScorecardVars.ubound(), 2);
  // The dialog gave Age first, yet the model ends with LoanAmount first: the list says which
  // variables to keep, not their order.
  EXPECT_EQ(b.ScorecardVars(1), "LoanAmount");
  EXPECT_EQ(b.ScorecardVars(2), "Age");
  ASSERT_EQ(b.KeepVarNames.ubound(), 1);
  EXPECT_EQ(b.KeepVarNames(1), "") << "the replay used the list up";
  // One Go, two runs of the builder: the first and the replay.
  EXPECT_EQ(w->ScorecardRuns[0], 2);

  // The dialog itself, closed by its close box at the first showing: the build ends at once.
  boxes.clear();
  int dialogs = 0;
  // With the responder removed, showManualSpline opens the real dialog. This answer only counts it
  // and reads its title, choosing nothing.
  setManualSplineAnswer([&](formManualSpline& d) {
    ++dialogs;
    EXPECT_EQ(d.windowTitle(), QStringLiteral("Choose Next Variable to Add"));
  });
  build(w);
  setManualSplineAnswer({});
  EXPECT_EQ(dialogs, 1);
  EXPECT_TRUE(boxes.prompts().isEmpty()) << boxes.prompts().join("|").toStdString();
  EXPECT_TRUE(b.ManualChoiceFlag);
  EXPECT_EQ(b.ScorecardVars(1), "LoanAmount") << "the last model stays";
}

}  // namespace

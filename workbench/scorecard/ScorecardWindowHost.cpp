/*
 * Lets the scorecard builder run against the classifier workbench window without touching its
 * controls: the host reads options and fields from the window, hands out references to its state,
 * and writes the report text back. The code writer half turns a bin profile into SAS or SQL text,
 * adding what the window knows about the variable. When a build ends, the host stores the Ginis on
 * the window and passes the work record to the results page, which bins for the reports, fills
 * grids, draws charts and finally switches tabs. A keeper object owned by the window holds the
 * chart tables of the score not on show, so a later choice between the two scores swaps tables
 * instead of computing them.
 */
#include "workbench/scorecard/ScorecardWindowHost.h"

#include "core/ProgramSettings.h"
#include "platform/Grid.h"
#include "platform/PictureBox.h"
#include "platform/VbArray.h"
#include "platform/MsgBox.h"
#include "training/PublicFunctions.h"
#include "data/DataSelection.h"
#include "workbench/codegen/ScorecardModel.h"
#include "workbench/codegen/TransformCode.h"
#include "workbench/results/ModelSummary.h"
#include "workbench/results/RunReports.h"
#include "workbench/scorecard/BinProfiles.h"
#include "workbench/scorecard/Importance.h"
#include "workbench/scorecard/ScorecardResults.h"
#include "workbench/setup/GiniProgress.h"
#include "workbench/setup/Workbench.h"
#include "workbench/setup/WorkbenchParts.h"
#include "workbench/setup/formRarorOze.h"
#include "workbench/setup/formRarorOzeControls.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QRadioButton>
#include <QTabWidget>
#include <QTextCursor>
#include <QTextEdit>

namespace {
// Returned by reference so that the setter assigns to the same object showManualSpline later
// tests. It starts as an empty function, which tests false.
ManualSplineResponder& manualSplineResponder() {
  static ManualSplineResponder responder;
  return responder;
}
// Describes one variable to the code generators. The prefix, date flag and exact numbers are set
// for every variable; a category kind is set only for a scorecard variable that is categorical, so
// the score itself always leaves by the early return.
BinVariable binVariableOf(formRarorOze& w, const QString& name, bool scorecardVariable) {
  BinVariable v;
  v.varProbPrefix = w.Prefixes.VarProbPrefix;
  // Its bins were made on day numbers: SQL compares the field as one.
  v.isDate = IsDateField(name);
  // The score's spline and each variable's: levels rounded to eight decimals would split
  // records the window scores alike, and the code's Gini would part from the window's.
  v.exactNumbers = true;
  if (!scorecardVariable || !isInputCategorical(w, name)) return v;
  if (dataSelection().MarkerNames.contains(name)) {
    v.kind = BinVariableKind::MarkerCategory;
    // The lambda holds the window by reference and the name by value: the name may go out of
    // scope, but the window must outlive the returned BinVariable.
    v.categoryText = [&w, name](int category) { return w.getMarkerCategoryText(category, name); };
  } else {
    v.kind = BinVariableKind::NumericCategory;
  }
  return v;
}
}  // namespace

QString TransformCodeWriter::GenerateMIVprobsSAScode(int16_t, const Array1<VbBool>&, const Array1<QString>& names,
                                                     const QString& name, const BinProfile& profile,
                                                     bool scorecardVariable, double prior, int16_t linearity) {
  int16_t scale = linearity;
  // The leading :: is needed: inside the class the plain name finds this member, not the free
  // generator. The mode and the missing flags have no names in the signature because nothing here
  // uses them.
  return ::GenerateMIVprobsSAScode(names, name, profile.ProfileX, profile.ProfileProb, scorecardVariable, prior, scale,
                                   binVariableOf(w_, name, scorecardVariable));
}

QString TransformCodeWriter::generateMIVprobsSQLcode(int32_t sqlKind, bool access, int16_t, const Array1<VbBool>&,
                                                     const Array1<QString>& names, const QString& name,
                                                     const BinProfile& profile, bool scorecardVariable, double prior,
                                                     int16_t linearity) {
  int16_t scale = linearity;
  return ::generateMIVprobsSQLcode(sqlKind, access, names, name, profile.ProfileX, profile.ProfileProb,
                                   scorecardVariable, prior, scale, binVariableOf(w_, name, scorecardVariable));
}

void setManualSplineResponder(ManualSplineResponder responder) { manualSplineResponder() = std::move(responder); }

ScorecardWindowHost::ScorecardWindowHost(formRarorOze& window)
    : w_(window), code_(window), fitCounter_(window.buildProgress(), CounterStop::Never) {
  // buildDepthCell parses this copied text, not the cell, so the copy has to be taken before the
  // builder asks for the depth.
  if (controls(w_).vaSpreadMaxLogIter) w_.ScorecardDepthText = controls(w_).vaSpreadMaxLogIter->text(1, 1);
}

BinningWindow& ScorecardWindowHost::binning() { return w_; }

CalibrationFields ScorecardWindowHost::calibrationFields() {
  return {controls(w_).cmbGoodFlag->currentText(), controls(w_).txtGoodFraction->text(), controls(w_).txtBADFraction->text(),
          controls(w_).txtKorX->text(),            controls(w_).TxtKorY->text(),         controls(w_).TxtKorZ->text()};
}

// Gives the index, 0 to 2, of the first checked option. Buttons that do not exist are passed over,
// and -1 means that none is checked, so a caller must handle it before using the result as an
// index.
int ScorecardWindowHost::checkedLinearityOption() {
  for (int i = 0; i < 3; ++i)
    if (controls(w_).optLinearIn[i] && controls(w_).optLinearIn[i]->isChecked()) return i;
  return -1;
}

// A partially checked box counts as ticked here, while interactiveBuilderValue below accepts only
// a fully checked one.
bool ScorecardWindowHost::isAutoBuildTicked() { return controls(w_).chkAddAll->checkState() != Qt::Unchecked; }
int ScorecardWindowHost::interactiveBuilderValue() { return controls(w_).chkManualPSpline->checkState() == Qt::Checked ? 1 : 0; }
QString ScorecardWindowHost::giniGainText() { return controls(w_).txtginidecrease1->text(); }
void ScorecardWindowHost::setGiniGainText(const QString& text) { controls(w_).txtginidecrease1->setText(text); }
bool ScorecardWindowHost::isAnyMarkerCategorical() { return w_.isAnyMarkerCategorical(); }
bool ScorecardWindowHost::BuildRecodedData() { return w_.RecodeTextFields(); }

void ScorecardWindowHost::showManualSpline() {
  // With a responder set, no dialog opens: the outcome it returns still has to be applied to the
  // record, which the real dialog does for itself.
  if (const ManualSplineResponder& responder = manualSplineResponder()) {
    applyManualSplineOutcome(responder());
    return;
  }
  showManualSplineDialog(&w_);
}

QString ScorecardWindowHost::ModelOutputPrefix() { return w_.Prefixes.ModelPrefix; }
void ScorecardWindowHost::clearModelText() { controls(w_).txtModel->clear(); }
void ScorecardWindowHost::AppendRichText(const QString& text, bool bold, bool italic, bool underline) {
  ::AppendRichText(controls(w_).txtModel, text, bold, italic, underline);
}
void ScorecardWindowHost::WriteModelDataSummary() { ::WriteModelDataSummary(controls(w_).txtModel, w_); }
Array2<int32_t>& ScorecardWindowHost::testSubPopFlags() { return w_.SubPopTestFlags; }
bool ScorecardWindowHost::testShareOn() { return w_.RandomTestShareOn; }
bool ScorecardWindowHost::subPopIsTestSet() { return w_.SubPopIsTestSet; }
QString& ScorecardWindowHost::fitStatusText() { return w_.FitStatusText; }
QString& ScorecardWindowHost::shownProfileVar() { return w_.ShownProfileVar; }
Array1<double>& ScorecardWindowHost::logisticCoefficients() { return w_.Coefficients; }
Array1<int32_t>& ScorecardWindowHost::autoBinCounts() { return w_.AutoBinCounts; }
// Reads the depth from the text kept by the constructor, with the caller's default and minimum,
// then writes the number back. The cell and the returned value therefore agree even if the text
// was not a usable number.
int16_t ScorecardWindowHost::buildDepthCell(int32_t defaultValue, int32_t minimum) {
  const int16_t depth = GridIntegerValue(w_.ScorecardDepthText, defaultValue, minimum);
  controls(w_).vaSpreadMaxLogIter->setText(1, 1, QString::number(depth));  // the depth used, as the cell shows it
  return depth;
}
int16_t ScorecardWindowHost::importanceLoops() { return programSettings().ImportanceLoops; }
// This counter and the next are handed out by reference, so the builder's changes land in the
// window and outlast this host.
int32_t& ScorecardWindowHost::buildRuns() { return w_.ScorecardRuns[0]; }
int32_t& ScorecardWindowHost::runsSinceDrop() { return w_.ScorecardRuns[1]; }
void ScorecardWindowHost::appendProgressReport(const QString& text) { w_.buildProgress().report(text); }
KorProgress ScorecardWindowHost::fitProgress() { return fitCounter_.callback(); }
void ScorecardWindowHost::showScorecardResults(ScorecardWork& work, bool perfectFirst) {
  // The report's data summary was written before the model existed: it gets the model's Ginis now.
  w_.TrainGini = work.giniTrain;
  // Both Ginis must be on the window before UpdateModelSummaryGinis is called, as it is given the
  // window and not the work record. Without a test part the validation Gini is set to 0, so that
  // no value from an earlier build remains.
  w_.ValidationGini = work.testOn ? work.giniTest : 0.0;
  UpdateModelSummaryGinis(controls(w_).txtModel, w_);
  ::showScorecardResults(w_, *this, work, perfectFirst);
}
void ScorecardWindowHost::StoreScorecardModel(double prior, const Array2<QString>& varCode,
                                              const Array1<QString>& modelName, const Array1<double>& fineTuneCoef,
                                              int16_t linearity, const Array1<QString>& scoreCode) {
  ::StoreScorecardModel(w_, prior, varCode, modelName, fineTuneCoef, linearity, scoreCode);
}
// Logistic is the default: the answer is false only if the first option exists and is checked.
bool ScorecardWindowHost::chartsLogistic() { return !(controls(w_).optWhichProb[0] && controls(w_).optWhichProb[0]->isChecked()); }
void ScorecardWindowHost::writecode() { workbenchParts().writecode(w_, controls(w_).cmbCodeFormat->currentIndex()); }
void ScorecardWindowHost::setModelCaret(int position) {
  QTextCursor cursor = controls(w_).txtModel->textCursor();
  // Qt counts the closing paragraph separator as a character, so the last valid position is one
  // less than the count. For the text "abc" the count is 4 and a request for 10 becomes 3; an
  // empty document gives 0.
  cursor.setPosition(std::min(position, static_cast<int>(controls(w_).txtModel->document()->characterCount()) - 1));
  controls(w_).txtModel->setTextCursor(cursor);
}

// The scorecard's results page, filled from what the run and its report binning left.
namespace {
constexpr int kScorecardGiniTab = 1;

void resultsCaption(Progress& progress, const QString& text) {
  progress.setStep(text);
  progress.refresh();
}

// The chart tables of the score not charted, kept by the window so that choosing the other
// score on the Calibration page redraws the charts at once instead of at the next Compute.
class ScorecardChartKeeper : public QObject {
 public:
  // The window is the parent, so Qt deletes the keeper with it. The class declares no Q_OBJECT, so
  // it is the object name that tells the keeper from other children.
  explicit ScorecardChartKeeper(QObject* parent) : QObject(parent) {
    setObjectName(QStringLiteral("scorecardChartKeeper"));
  }
  // Tables of the score that is not charted; those on show are in w.ChartResults. Empty when there
  // is nothing to switch to.
  ResultSets other;
  // Which score w.ChartResults holds now, not which one is in other. The two must change together.
  bool logistic = false;
  bool testOn = false;
};

// Null until a scorecard's results have been shown once in this window.
ScorecardChartKeeper* chartKeeper(formRarorOze& w) {
  return w.findChild<ScorecardChartKeeper*>(QStringLiteral("scorecardChartKeeper"), Qt::FindDirectChildrenOnly);
}

bool chartsLogisticChosen(formRarorOze& w) {
  return !(controls(w).optWhichProb[0] && controls(w).optWhichProb[0]->isChecked());
}

// Set 1 is training and set 2 validation. A set the tables do not hold gives 0 instead of an
// access beyond the bounds.
double setGini(const ResultSets& sets, int64_t set) {
  return sets.empty() || sets.ubound() < set ? 0.0 : SeriesGini(sets(set));
}

// The Gini and probability charts of w.ChartResults, and the lines saying which score they
// and the Gini history describe.
void drawScorecardCharts(formRarorOze& w, bool logistic, bool testOn) {
  // PlotSNChart takes these two arrays, but nothing here reads them afterwards: the caption gets
  // its Ginis from setGini.
  Array1<double> gini, rms;
  PlotSNChart(w.ChartResults, controls(w).picResults, 0.0, 1.0, controls(w).vaSpreadLegendROC, gini, rms);
  PlotSNProbs(w.ChartResults, controls(w).picActPred, 0.0, 1.0, getGridInteger(*controls(w).vaSpreadOddsCount, 5, 1));
  if (auto* charted = w.findChild<QLabel*>(QStringLiteral("lblChartedScore"))) charted->setText(scorecardChartedScoreText(logistic));
  if (auto* history = w.findChild<QLabel*>(QStringLiteral("lblGiniHistoryScore")))
    history->setText(giniHistoryScoreText(logistic, testOn, setGini(w.ChartResults, 1), setGini(w.ChartResults, 2)));
}

// The other score chosen while a scorecard's results are on show: its charts are drawn.
void chartedScoreChosen(formRarorOze& w) {
  ScorecardChartKeeper* keeper = chartKeeper(w);
  auto* charted = w.findChild<QLabel*>(QStringLiteral("lblChartedScore"));
  // Another build's results have replaced the scorecard's (they hide its line).
  if (!keeper || !charted || charted->isHidden()) return;
  const bool logistic = chartsLogisticChosen(w);
  // Nothing to do if the chosen score is already charted. An empty table is refused too, since
  // swapping it in would replace the charts' data with nothing.
  if (logistic == keeper->logistic || keeper->other.empty()) return;
  // Swapping keeps both scores: choosing logistic, then the other, then logistic again exchanges
  // the same two tables each time. The flag follows at once, before the drawing, so it still
  // matches the tables if a chart throws.
  std::swap(w.ChartResults, keeper->other);
  keeper->logistic = logistic;
  // This runs from a button's signal, and Qt does not support exceptions passing through its
  // signal handling, so a failure ends in a message here.
  try {
    drawScorecardCharts(w, logistic, keeper->testOn);
  } catch (const std::exception& e) {
    MsgBox(QStringLiteral("Error in sub PlotSNChart\n") + QString::fromUtf8(e.what()), vbCritical);
  }
}
}  // namespace

void showScorecardResults(formRarorOze& w, ScorecardHost& host, ScorecardWork& work, bool perfectFirst) {
  Workbench& bench = workbench();
  scorecardReportBinning(w, host, work);
  Progress& progress = w.buildProgress();
  // A build stopped during the report binning ends here, before the charts, keeper and tabs are
  // touched.
  if (isBuildStopped(progress)) return;

  // The report grids and the profile chart.
  progress.setStep(QStringLiteral("Preparing Report..."));
  progress.setValue(progress.minimum());
  progress.setMaximum(5);
  progress.step();
  resultsCaption(progress, QStringLiteral("Preparing Report 1..."));
  w.fillIVSpread(w.IVTable.IVBinsUp, bench.ScorecardVars);
  progress.step();
  resultsCaption(progress, QStringLiteral("Preparing Report 2..."));
  w.fillIVRankSpread(bench.ScorecardVars);
  // The importance grid is left alone for a perfect first variable. Without a test part the
  // training figures fill the validation arguments, and the false flag tells the grid so.
  if (!perfectFirst) {
    if (work.testOn)
      fillImportanceGrid(*controls(w).vaSpreadImportance, bench.ScorecardVars, work.giniTrain, work.importanceTrain,
                         work.giniTest, work.importanceTest, true, controls(w).UpDownKeep[1]);
    else
      fillImportanceGrid(*controls(w).vaSpreadImportance, bench.ScorecardVars, work.giniTrain, work.importanceTrain,
                         work.giniTrain, work.importanceTrain, false, controls(w).UpDownKeep[1]);
  }
  progress.step();
  resultsCaption(progress, QStringLiteral("Preparing Report 3..."));
  w.plotIVGraph(getIVPlotKind(controls(w).optProbWOE[0], controls(w).optProbWOE[1], controls(w).optProbWOE[2]));
  w.ShownProfileVar = controls(w).cmbProbDist->currentText();
  progress.step();

  // The chart tables.
  resultsCaption(progress, QStringLiteral("Plotting Charts 1..."));
  const bool logistic = chartsLogisticChosen(w);
  w.ChartResults = scorecardChartTables(work.score, work.finalProb, logistic, w.subPopFlags(), work.trainOut,
                                        work.testOn, host.testSubPopFlags(), work.testOut);
  ScorecardChartKeeper* keeper = chartKeeper(w);
  // Made once per window and reused by later builds, so the option buttons are connected once and
  // not again at each Compute. As the connections' context object, the keeper also ends them when
  // it is deleted.
  if (!keeper) {
    keeper = new ScorecardChartKeeper(&w);
    for (QRadioButton* option : controls(w).optWhichProb)
      if (option)
        QObject::connect(option, &QRadioButton::toggled, keeper, [&w](bool on) {
          // Changing the choice toggles two buttons, one off and one on; only the one switched on
          // acts.
          if (on) chartedScoreChosen(w);
        });
  }
  // A perfect model charts the targets themselves: both choices give the same tables.
  keeper->other = work.perfectModel ? ResultSets()
                                    : scorecardChartTables(work.score, work.finalProb, !logistic, w.subPopFlags(),
                                                           work.trainOut, work.testOn, host.testSubPopFlags(), work.testOut);
  // Set after both tables are built, so the keeper describes exactly what the two now hold.
  keeper->logistic = logistic;
  keeper->testOn = work.testOn;
  progress.step();

  // The charts.
  resultsCaption(progress, QStringLiteral("Plotting Charts 2..."));
  // Drawn here rather than through drawScorecardCharts, so that the progress bar can step between
  // the charts.
  Array1<double> gini, rms;
  PlotSNChart(w.ChartResults, controls(w).picResults, 0.0, 1.0, controls(w).vaSpreadLegendROC, gini, rms);
  progress.step();
  PlotSNProbs(w.ChartResults, controls(w).picActPred, 0.0, 1.0, getGridInteger(*controls(w).vaSpreadOddsCount, 5, 1));
  progress.step();
  resultsCaption(progress, QStringLiteral("Plotting Charts 3..."));
  if (auto* ginis = w.findChild<PictureBox*>(QStringLiteral("picGinis"))) PlotGiniProgress(*ginis, bench.GiniProgress, false);
  progress.step();
  fillGiniProgressTable(*controls(w).vaSpreadGiniHistory, bench.GiniProgress, bench.ScorecardVars, work.testOn);
  progress.step();

  // The final state of the window.
  resultsCaption(progress, QStringLiteral("Almost Done..."));
  w.ShowResultsTab();
  if (auto* charted = w.findChild<QLabel*>(QStringLiteral("lblChartedScore"))) {
    charted->setText(scorecardChartedScoreText(logistic));
    // Showing the line also lets the score options work: chartedScoreChosen ignores them while it
    // is hidden.
    charted->show();
    // Its line takes room above the chart.
    workbenchParts().LayoutControls(w);
  }
  if (auto* history = w.findChild<QLabel*>(QStringLiteral("lblGiniHistoryScore"))) {
    history->setText(giniHistoryScoreText(logistic, work.testOn, work.giniTrain, work.giniTest));
    history->show();
  }
  progress.step();
  QTabWidget* tabs = controls(w).SSTab2;
  // Hiding a tab does not change the indexes of the others, so the result tabs and the Gini tab
  // can still be addressed by number. The current tab is set last, because hiding the current one
  // makes Qt move to another.
  for (int t = 0; t < tabs->count(); ++t) tabs->setTabVisible(t, false);
  for (int t : scorecardResultTabs(perfectFirst)) tabs->setTabVisible(t, true);
  tabs->setCurrentIndex(kScorecardGiniTab);
  progress.setVisible(false);
}

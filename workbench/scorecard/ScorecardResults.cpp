#include "workbench/scorecard/ScorecardResults.h"

#include "data/PatternSet.h"
#include "platform/Grid.h"
#include "platform/PictureBox.h"
#include "workbench/results/RunReports.h"
#include "workbench/scorecard/Binning.h"
#include "workbench/scorecard/Importance.h"
#include "workbench/setup/GiniProgress.h"
#include "workbench/setup/Workbench.h"
#include "workbench/setup/formRarorOze.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QProgressBar>
#include <QRadioButton>
#include <QTabWidget>
#include <functional>
#include <stdexcept>
#include <string>

namespace {
constexpr int kResultsComponentsTab = 0, kResultsGiniTab = 1, kResultsProbabilitiesTab = 2, kResultsModelTab = 4, kResultsModelCodeTab = 5,
              kResultsImportanceTab = 6, kResultsGiniHistoryTab = 7, kResultsRankingTab = 8;

ResultSet scorecardSetTable(const char* set, const Array1<double>& scores, const Array2<int32_t>& flags,
                     const Array1<int32_t>& targets) {
  const int64_t m = targets.empty() ? 0 : targets.size();
  std::vector<double> charted, classes;
  charted.reserve(static_cast<size_t>(m));
  classes.reserve(static_cast<size_t>(m));
  const int64_t records = flags.empty() ? 0 : flags.ubound(1);
  for (int64_t p = 1; p <= records; ++p) {
    if (flags(p, 1) != 1) continue;
    if (static_cast<int64_t>(charted.size()) == m || p > scores.ubound())
      throw std::runtime_error(std::string("the ") + set + " set has more members than targets or scores");
    charted.push_back(scores(p));
    classes.push_back(static_cast<double>(targets(targets.lbound() + static_cast<int64_t>(classes.size()))));
  }
  if (static_cast<int64_t>(charted.size()) != m)
    throw std::runtime_error(std::string("the ") + set + " set has fewer members than targets");
  return MakeResultSet(charted, classes);
}

void resultsCaption(formRarorOze& w, const QString& text) {
  w.setProgressCaption(text);
  w.repaintWindow();
}
}  // namespace

ResultSets scorecardChartTables(const Array1<double>& score, const Array1<double>& finalProb, bool logistic,
                                const Array2<int32_t>& trainFlags, const Array1<int32_t>& trainOut, bool testOn,
                                const Array2<int32_t>& testFlags, const Array1<int32_t>& testOut) {
  const Array1<double>& scores = logistic ? finalProb : score;
  ResultSets tables;
  tables.redim(1, testOn ? 2 : 1);
  tables(1) = scorecardSetTable("training", scores, trainFlags, trainOut);
  if (testOn) tables(2) = scorecardSetTable("test", scores, testFlags, testOut);
  return tables;
}

QString scorecardChartedScoreText(bool logistic) {
  // The SQL code writes only the logistic transform; the SAS code has both, the spline active.
  return logistic ? QStringLiteral("Charted: the logistic probability of the score, as the SQL code and option 2 of "
                                   "the SAS code give it")
                  : QStringLiteral("Charted: the splined score, as option 1 of the SAS code gives it; the SQL code "
                                   "gives the logistic probability (chart it with \"Logistic\")");
}

std::vector<int> scorecardResultTabs(bool perfectFirst) {
  std::vector<int> tabs{kResultsModelCodeTab, kResultsModelTab, kResultsGiniTab, kResultsComponentsTab, kResultsRankingTab};
  if (!perfectFirst) tabs.insert(tabs.end(), {kResultsImportanceTab, kResultsGiniHistoryTab, kResultsProbabilitiesTab});
  return tabs;
}

void showScorecardResults(formRarorOze& w, ScorecardHost& host, ScorecardWork& work, bool perfectFirst) {
  Workbench& bench = workbench();
  const PatternSet& patterns = patternSet();

  // The report binning: every selected input again, each with the bin count the run's
  // first binning chose, so the information-value table describes them all.
  const Array2<double>& data = work.useRecoded ? bench.RecodedData : patterns.InputData;
  const auto columns = static_cast<int32_t>(data.empty() ? 0 : data.ubound(2));
  double best = 0.0;
  getBestInput(w, 1, best, data, columns, true, bench.InputHasMissing, bench.RecodedVarNames, columns,
               getBinsPerVariable(w), true, std::ref(host.autoBinCounts()));
  if (isBuildStopped(w.buildProgress())) return;

  // The report grids and the profile chart.
  w.setProgressCaption(QStringLiteral("Preparing Report..."));
  w.ProgressBar1->setValue(w.ProgressBar1->minimum());
  w.ProgressBar1->setMaximum(5);
  w.StepProgressBar();
  resultsCaption(w, QStringLiteral("Preparing Report 1..."));
  w.fillIVSpread(w.IVTable.IVBinsUp, bench.ScorecardVars);
  w.StepProgressBar();
  resultsCaption(w, QStringLiteral("Preparing Report 2..."));
  w.fillIVRankSpread(bench.ScorecardVars);
  if (!perfectFirst) {
    if (work.testOn)
      fillImportanceGrid(*w.vaSpreadImportance, bench.ScorecardVars, work.giniTrain, work.importanceTrain,
                         work.giniTest, work.importanceTest, true, w.UpDownKeep[1]);
    else
      fillImportanceGrid(*w.vaSpreadImportance, bench.ScorecardVars, work.giniTrain, work.importanceTrain,
                         work.giniTrain, work.importanceTrain, false, w.UpDownKeep[1]);
  }
  w.StepProgressBar();
  resultsCaption(w, QStringLiteral("Preparing Report 3..."));
  w.plotIVGraph(getIVPlotKind(w.optProbWOE[0], w.optProbWOE[1], w.optProbWOE[2]));
  w.ShownProfileVar = w.cmbProbDist->currentText();
  w.StepProgressBar();

  // The chart tables.
  resultsCaption(w, QStringLiteral("Plotting Charts 1..."));
  const bool logistic = !(w.optWhichProb[0] && w.optWhichProb[0]->isChecked());
  w.ChartResults = scorecardChartTables(work.score, work.finalProb, logistic, w.subPopFlags(), work.trainOut,
                                        work.testOn, host.testSubPopFlags(), work.testOut);
  w.StepProgressBar();

  // The charts.
  resultsCaption(w, QStringLiteral("Plotting Charts 2..."));
  Array1<double> gini, rms;
  PlotSNChart(w.ChartResults, w.picResults, 0.0, 1.0, w.vaSpreadLegendROC, gini, rms);
  w.StepProgressBar();
  PlotSNProbs(w.ChartResults, w.picActPred, 0.0, 1.0, getGridInteger(*w.vaSpreadOddsCount, 5, 1));
  w.StepProgressBar();
  resultsCaption(w, QStringLiteral("Plotting Charts 3..."));
  if (auto* ginis = w.findChild<PictureBox*>(QStringLiteral("picGinis"))) PlotGiniProgress(*ginis, bench.GiniProgress, false);
  w.StepProgressBar();
  fillGiniProgressTable(*w.vaSpreadGiniHistory, bench.GiniProgress, bench.ScorecardVars, work.testOn);
  w.StepProgressBar();

  // The final state of the window.
  resultsCaption(w, QStringLiteral("Almost Done..."));
  w.ShowResultsTab();
  if (auto* charted = w.findChild<QLabel*>(QStringLiteral("lblChartedScore"))) {
    charted->setText(scorecardChartedScoreText(logistic));
    charted->show();
  }
  w.StepProgressBar();
  QTabWidget* tabs = w.SSTab2;
  for (int t = 0; t < tabs->count(); ++t) tabs->setTabVisible(t, false);
  for (int t : scorecardResultTabs(perfectFirst)) tabs->setTabVisible(t, true);
  tabs->setCurrentIndex(kResultsGiniTab);
  w.frameProgress->hide();
}

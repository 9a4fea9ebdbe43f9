#include "workbench/setup/formRarorOzeBuild.h"

#include "platform/Grid.h"
#include "platform/LineBreak.h"
#include "platform/MsgBox.h"
#include "platform/Progress.h"
#include "workbench/results/RunReports.h"
#include "workbench/setup/WorkbenchParts.h"
#include "workbench/setup/formRarorOze.h"
#include "workbench/trainers/Trainers.h"

#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QTabWidget>
#include <QTextCursor>
#include <QTextEdit>
#include <exception>

namespace {
// The pages of the results tabs a fit shows.
constexpr int kFitGiniPage = 1, kFitProbabilitiesPage = 2, kFitModelPage = 4, kFitModelCodePage = 5;

void showPages(formRarorOze& w, bool fitted) {
  for (int page = 0; page < w.SSTab2->count(); ++page) w.SSTab2->setTabVisible(page, false);
  w.SSTab2->setTabVisible(kFitModelPage, true);
  w.SSTab2->setTabVisible(kFitProbabilitiesPage, true);
  w.SSTab2->setCurrentIndex(kFitModelPage);
  if (fitted) {
    w.SSTab2->setTabVisible(kFitModelCodePage, true);
    w.SSTab2->setTabVisible(kFitGiniPage, true);
    w.SSTab2->setCurrentIndex(kFitGiniPage);
  }
}

void closingDisplay(formRarorOze& w, const QString& text, bool fitted) {
  w.txtModel->setPlainText(QString(text).replace(kCrLf, QStringLiteral("\n")));
  QTextCursor cursor = w.txtModel->textCursor();
  cursor.setPosition(std::min(1, static_cast<int>(w.txtModel->document()->characterCount() - 1)));
  w.txtModel->setTextCursor(cursor);
  w.ShowResultsTab();
  showPages(w, fitted);
}

int32_t bandCount(formRarorOze& w) {
  Grid* odds = w.findChild<Grid*>(QStringLiteral("vaSpreadOddsCount"));
  return odds ? getGridInteger(*odds, 5, 1) : 5;
}

// The least-squares fit's outcome on the window: its charts, code and report.
void showLogisticStandard(formRarorOze& w, const TrainerOutcome& out) {
  if (out.kind == TrainerOutcome::Again || !out.message.isEmpty()) {
    if (out.modelText) w.txtModel->clear();
    if (!out.message.isEmpty()) MsgBox(out.message, out.messageStyle);
    return;
  }
  if (!out.modelText) return;
  if (out.fitted) {
    Array1<double> gini, rms;
    PlotSNChart(w.ChartResults, w.picResults, 0.0, 1.0, w.findChild<Grid*>(QStringLiteral("vaSpreadLegendROC")), gini, rms);
    PlotSNProbs(w.ChartResults, w.picActPred, 0.0, 1.0, bandCount(w));
    // The code page shows the format its list names, as after the other builders.
    workbenchParts().writecode(w, w.cmbCodeFormat->currentIndex());
  }
  closingDisplay(w, *out.modelText, out.fitted);
}
}  // namespace

ResultChartChoice ReadResultChartChoice(formRarorOze& w) {
  ResultChartChoice chart;
  const auto* roc = w.findChild<QRadioButton*>(QStringLiteral("optWhichROCPlot_0"));
  chart.lift = roc && !roc->isChecked();
  const Grid* bins = w.findChild<Grid*>(QStringLiteral("vaSpreadLiftBins"));
  bool whole = false;
  const int typed = bins ? bins->text(1, 1).trimmed().toInt(&whole) : 0;
  chart.liftBins = whole && typed >= 1 ? typed : 20;
  return chart;
}

void ReadLogisticStandardOptions(formRarorOze& w) {
  w.TestPercentText = w.txtTestPercent->text();
  w.IterationLimit = getGridInteger(*w.vaSpreadMaxLogIter, 20, 3);
  w.ResultChart = ReadResultChartChoice(w);
}

void SN_LogisticStandard(formRarorOze& w, bool& done) {
  const TrainerOutcome out = SN_LogisticStandard(w.state(), w.buildProgress(), w.buildMessages());
  done = out.kind != TrainerOutcome::Again;
  try {
    showLogisticStandard(w, out);
  } catch (const std::exception& e) {
    w.buildProgress().setVisible(false);
    MsgBox(QStringLiteral("Error in module SN_LogisticStandard") + kCrLf + kCrLf + QString::fromUtf8(e.what()), vbOKOnly);
    done = true;
  }
}

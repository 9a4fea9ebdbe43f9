/*
 * Carries a logistic build between the window and its trainers. The Read functions copy the
 * controls into the window's state, a trainer then runs on that state with the progress and
 * message objects, and the outcome it returns is drawn as charts, report text, model code and
 * visible result pages. The options must be read before a pass runs: the SN_LogisticBackprop
 * wrapper does so itself, while RunLogisticBackpropPass and SN_LogisticStandard rely on the caller
 * having done it. Each pass reports through done whether the caller should call again.
 */
#include "workbench/setup/formRarorOzeBuild.h"

#include "platform/Grid.h"
#include "platform/LineBreak.h"
#include "platform/MsgBox.h"
#include "platform/NumberFormat.h"
#include "platform/Progress.h"
#include "platform/modLocale.h"
#include "workbench/results/ModelSummary.h"
#include "workbench/results/RunReports.h"
#include "workbench/scorecard/Importance.h"
#include "workbench/setup/NumericText.h"
#include "workbench/setup/WorkbenchParts.h"
#include "workbench/setup/formRarorOze.h"
#include "workbench/setup/formRarorOzeControls.h"
#include "workbench/trainers/LogisticBackprop.h"
#include "workbench/trainers/Trainers.h"

#include <QCheckBox>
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

// Every page is hidden first, so none stays from an earlier build. Without a fit only the model
// and probabilities pages show, with the model in front; a fit adds the code and Gini pages and
// puts Gini in front.
void showPages(formRarorOze& w, bool fitted) {
  for (int page = 0; page < controls(w).SSTab2->count(); ++page) controls(w).SSTab2->setTabVisible(page, false);
  controls(w).SSTab2->setTabVisible(kFitModelPage, true);
  controls(w).SSTab2->setTabVisible(kFitProbabilitiesPage, true);
  controls(w).SSTab2->setCurrentIndex(kFitModelPage);
  if (fitted) {
    controls(w).SSTab2->setTabVisible(kFitModelCodePage, true);
    controls(w).SSTab2->setTabVisible(kFitGiniPage, true);
    controls(w).SSTab2->setCurrentIndex(kFitGiniPage);
  }
}

void closingDisplay(formRarorOze& w, const QString& text, bool fitted) {
  controls(w).txtModel->setPlainText(QString(text).replace(kCrLf, QStringLiteral("\n")));
  QTextCursor cursor = controls(w).txtModel->textCursor();
  // characterCount includes the closing paragraph mark, so an empty document counts 1 and the
  // caret goes to 0; with any text it goes to 1. A position past the end would be refused.
  cursor.setPosition(std::min(1, static_cast<int>(controls(w).txtModel->document()->characterCount() - 1)));
  controls(w).txtModel->setTextCursor(cursor);
  w.ShowResultsTab();
  showPages(w, fitted);
}

// The grid is found by its object name; if none has that name, the probabilities chart gets 5
// bands.
int32_t bandCount(formRarorOze& w) {
  Grid* odds = w.findChild<Grid*>(QStringLiteral("vaSpreadOddsCount"));
  return odds ? getGridInteger(*odds, 5, 1) : 5;
}

constexpr double kDefaultLearningRate = 0.07;

// Shown numbers use the user's decimal separator, as the rest of the report does.
QString reportFixed(double value, int decimals) {
  QString text = formatFixed(value, decimals);
  const QString separator = GetLocaleString(LOCALE_SDECIMAL);
  // Only the point is swapped, so 0.12345 reads 0,12345 where the separator is a comma. An empty
  // locale answer keeps the point.
  if (!separator.isEmpty() && separator != QLatin1String(".")) text.replace(QLatin1Char('.'), separator);
  return text;
}

void append(QTextEdit* box, const QString& text, bool bold) { AppendRichText(box, text, bold, false, false); }

// Pages are picked by caption here, not by number as in showPages, so renaming a tab means
// changing these texts too: a caption that matches no tab is passed over silently.
void showBackpropPages(formRarorOze& w) {
  w.ShowResultsTab();
  QTabWidget* tabs = controls(w).SSTab2;
  for (int i = 0; i < tabs->count(); ++i) tabs->setTabVisible(i, false);
  auto show = [tabs](const QString& caption) {
    for (int i = 0; i < tabs->count(); ++i)
      if (tabs->tabText(i) == caption) tabs->setTabVisible(i, true);
  };
  if (w.CalculateImportance) show(QStringLiteral("Importance"));
  for (const char* caption : {"Model", "Probabilities", "Model Code", "Gini"}) show(QString::fromLatin1(caption));
  for (int i = 0; i < tabs->count(); ++i)
    if (tabs->tabText(i) == QLatin1String("Gini")) tabs->setCurrentIndex(i);
}

// A fitted pass of the backpropagation / BFGS trainer on the window: the importance grid,
// the charts, the report, the code and the pages.
void showLogisticBackprop(formRarorOze& w) {
  BackpropState& st = backpropState(w);
  // The grid is filled only from a finished importance result; otherwise it keeps what it held.
  if (st.Importance.ready)
    fillImportanceGrid(*controls(w).vaSpreadImportance, st.Importance.names, st.Importance.baseTrain, st.Importance.train,
                       st.Importance.baseValid, st.Importance.valid, st.Importance.twoSets, controls(w).UpDownKeep[1]);
  Array1<double> giniPerSet, rmsPerSet;
  PlotSNChart(w.ChartResults, controls(w).picResults, 0, 1, w.findChild<Grid*>(QStringLiteral("vaSpreadLegendROC")), giniPerSet,
              rmsPerSet);
  PlotSNProbs(w.ChartResults, controls(w).picActPred, 0, 1, bandCount(w));

  // At 100 percent there is no validation set, and the breakdown then writes the training line
  // only.
  const bool twoSets = w.TrainPercent != 100;
  // The validation count is taken as the remainder, so the two counts add up to PatternTotal
  // whatever the rounding: 70 of 100 leaves 30.
  const int32_t n = TrainingPatternCount(w.PatternTotal, w.TrainPercent);
  controls(w).txtModel->clear();
  WriteModelDataSummary(controls(w).txtModel, w);
  WriteTrainValidationBreakdown(controls(w).txtModel, twoSets ? 2 : 1, n, w.PatternTotal - n, w.TrainPercent, st.SetGini,
                                st.SetRms, st.FitWarning);
  const QString dashes42(42, QLatin1Char('-'));
  // A heading with nothing under it would read as "no input matters": without importance
  // computed there is no section.
  if (w.CalculateImportance && !st.ImportanceText.isEmpty()) {
    append(controls(w).txtModel, QStringLiteral("\n\n\nVariable Importance\n") + dashes42 + QLatin1Char('\n'), true);
    append(controls(w).txtModel, st.ImportanceText, false);
  }
  // An interactive build drops variables on the way, so the report ends with the list of them.
  if (w.InteractiveBuild) {
    append(controls(w).txtModel, QStringLiteral("\n\n\nThese variables were removed\n") + QString(50, QLatin1Char('-')), true);
    append(controls(w).txtModel, w.RemovedVariablesText, false);
  }

  workbenchParts().writecode(w, controls(w).cmbCodeFormat->currentIndex());
  QTextCursor caret = controls(w).txtModel->textCursor();
  caret.setPosition(std::min(1, controls(w).txtModel->document()->characterCount() - 1));
  controls(w).txtModel->setTextCursor(caret);

  showBackpropPages(w);
}

// The least-squares fit's outcome on the window: its charts, code and report.
void showLogisticStandard(formRarorOze& w, const TrainerOutcome& out) {
  // An outcome that asks for another call, or carries a message, draws no charts and changes no
  // pages. If it also carries model text, the old report is cleared, but the new text is not
  // shown.
  if (out.kind == TrainerOutcome::Again || !out.message.isEmpty()) {
    if (out.modelText) controls(w).txtModel->clear();
    if (!out.message.isEmpty()) MsgBox(out.message, out.messageStyle);
    return;
  }
  // With neither message nor text there is nothing to show, and the earlier results stay on
  // screen.
  if (!out.modelText) return;
  if (out.fitted) {
    Array1<double> gini, rms;
    PlotSNChart(w.ChartResults, controls(w).picResults, 0.0, 1.0, w.findChild<Grid*>(QStringLiteral("vaSpreadLegendROC")), gini, rms);
    PlotSNProbs(w.ChartResults, controls(w).picActPred, 0.0, 1.0, bandCount(w));
    // The code page shows the format its list names, as after the other builders.
    workbenchParts().writecode(w, controls(w).cmbCodeFormat->currentIndex());
  }
  // Runs for an unfitted outcome too: its text is still shown, and the flag keeps the Gini and
  // code pages hidden.
  closingDisplay(w, *out.modelText, out.fitted);
}
}  // namespace

ResultChartChoice ReadResultChartChoice(formRarorOze& w) {
  ResultChartChoice chart;
  const auto* roc = w.findChild<QRadioButton*>(QStringLiteral("optWhichROCPlot_0"));
  // Lift needs the ROC button to exist and be unticked, so a window without that button gets the
  // ROC chart.
  chart.lift = roc && !roc->isChecked();
  const Grid* bins = w.findChild<Grid*>(QStringLiteral("vaSpreadLiftBins"));
  bool whole = false;
  const int typed = bins ? bins->text(1, 1).trimmed().toInt(&whole) : 0;
  // " 8 " gives 8 bins; "0", "-3", "12.5" and an empty cell all give 20.
  chart.liftBins = whole && typed >= 1 ? typed : 20;
  return chart;
}

void ReadLogisticStandardOptions(formRarorOze& w) {
  w.TestPercentText = controls(w).txtTestPercent->text();
  w.IterationLimit = getGridInteger(*controls(w).vaSpreadMaxLogIter, 20, 3);
  w.ResultChart = ReadResultChartChoice(w);
}

void ReadLogisticBackpropOptions(formRarorOze& w, int16_t kind) {
  w.TestPercentText = controls(w).txtTestPercent->text();
  // For the other kinds HiddenNeuronOption keeps its earlier value.
  if (kind == 2) w.HiddenNeuronOption = getGridInteger(*controls(w).vaSpreadNumNeurons, 2, 2);
  w.IterationLimit = getGridInteger(*controls(w).vaSpreadMaxLogIter, 20, 3);
  // This may also rewrite the box, since a rate that is refused is replaced there by the default.
  w.LearningRate = GetLearningRate(controls(w).txtLearningRate);
  w.MinimiseRms = controls(w).chkMinimiseRMS->isChecked();
  w.ResultChart = ReadResultChartChoice(w);
}

void SN_LogisticBackprop(formRarorOze& w, int16_t kind, int16_t method, bool& done) {
  ReadLogisticBackpropOptions(w, kind);
  RunLogisticBackpropPass(w, kind, method, done);
}

void RunLogisticBackpropPass(formRarorOze& w, int16_t kind, int16_t method, bool& done) {
  // The argument list picks the trainer's own function of the same name, which works on the state
  // and not on the window.
  const TrainerOutcome out = SN_LogisticBackprop(w.state(), w.buildProgress(), w.buildMessages(), kind, method);
  // Set before anything is shown, so an error while drawing does not change whether another pass
  // is asked for.
  done = out.kind != TrainerOutcome::Again;
  try {
    // A message takes the place of the results: even a fitted outcome draws nothing when it
    // carries one.
    if (!out.message.isEmpty()) MsgBox(out.message, out.messageStyle);
    else if (out.fitted) showLogisticBackprop(w);
  } catch (const std::exception& e) {
    MsgBox(QStringLiteral("Error in Sub SN_LogisticBackprop\n") + QString::fromUtf8(e.what()) + "\n" +
               QString::number(TrainerErrorNumber(e)),
           vbCritical);
    // The error leaves the display half drawn, so the progress report is taken down here.
    w.buildProgress().setVisible(false);
  }
}

double GetLearningRate(QLineEdit* box) {
  const QString text = box->text();
  const QString pointed = QString(text).replace(QLatin1Char(','), QLatin1Char('.'));
  const double rate = LocaleVal(text);
  // The bounds are tested on the value LocaleVal returns, not on the text: "1" passes, while "0"
  // and "1.5" reset the box.
  if (IsNumericText(pointed) && rate > 0 && rate <= 1) return rate;
  // Must stay the same number as kDefaultLearningRate, or the box would show one rate while the
  // build used another.
  QString shown = QStringLiteral("0.07");
  const QString separator = GetLocaleString(LOCALE_SDECIMAL);
  if (!separator.isEmpty()) shown.replace(QLatin1Char('.'), separator);
  box->setText(shown);
  return kDefaultLearningRate;
}

void WriteTrainValidationBreakdown(QTextEdit* box, int16_t setCount, int32_t trainCount, int32_t validCount,
                                   int32_t trainPercent, const Array1<double>& gini, const Array1<double>& rmsError,
                                   const QString& fitWarning) {
  try {
    if (!fitWarning.trimmed().isEmpty()) append(box, QStringLiteral("WARNING - \n") + fitWarning + "\n\n", false);
    append(box, QStringLiteral("Train/Validation Breakdown\n") + QString(42, QLatin1Char('-')) + QLatin1Char('\n'),
           true);
    // Both lines are gathered in one string and appended together at the end. If a value cannot be
    // read, the report shows the heading and the catch's note, never half a breakdown.
    QString lines = QStringLiteral("Training patterns     = ") + QString::number(trainCount) + "\t (" +
                    QString::number(trainPercent) + "%)    Gini = " + reportFixed(gini(gini.lbound()), 5) +
                    "\t RMS Error =  " + reportFixed(rmsError(rmsError.lbound()), 5) + "\n";
    // The training set is read at the lower bound and the validation set at the upper, so with two
    // sets the arrays must hold exactly those two. The validation share is the rest of 100: 70
    // gives 30%.
    if (setCount == 2) {
      const double trainGini = gini(gini.lbound()), validGini = gini(gini.ubound());
      lines += QStringLiteral("Validation patterns  = ") + QString::number(validCount) + "\t (" +
               QString::number(100 - trainPercent) + "%)    Gini = " + reportFixed(validGini, 5) + "\t RMS Error =  " +
               reportFixed(rmsError(rmsError.ubound()), 5) + "\n" + GeneralisationVerdict(trainGini, validGini);
    }
    append(box, lines, false);
  } catch (const std::exception&) {
    append(box, QStringLiteral("?????? ISSUES ????? "), false);
  }
}

void SN_LogisticStandard(formRarorOze& w, bool& done) {
  const TrainerOutcome out = SN_LogisticStandard(w.state(), w.buildProgress(), w.buildMessages());
  done = out.kind != TrainerOutcome::Again;
  try {
    showLogisticStandard(w, out);
  } catch (const std::exception& e) {
    w.buildProgress().setVisible(false);
    MsgBox(QStringLiteral("Error in module SN_LogisticStandard") + kCrLf + kCrLf + QString::fromUtf8(e.what()), vbOKOnly);
    // An error while showing ends the build even when the outcome had asked for another call, so
    // the caller does not repeat the fit and the error.
    done = true;
  }
}

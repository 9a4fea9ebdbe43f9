// The end of a scorecard run: the correlations of the model's variables, the stored
// scorecard and its code, the rest of the model report and the results page.
#include "workbench/scorecard/ScorecardBuilder.h"

#include "data/DataSelection.h"
#include "data/PatternSet.h"
#include "numeric/facade/GiniFacade.h"
#include "platform/Library.h"
#include "platform/MsgBox.h"
#include "platform/NumberFormat.h"
#include "platform/Progress.h"
#include "workbench/scorecard/ScorecardCorrelations.h"
#include "workbench/setup/Workbench.h"

#include <new>
#include <stdexcept>

namespace scorecard_end {
namespace {
const QString kEndCrLf = QStringLiteral("\r\n");

// Hands the correlation code the addresses of the global workbench, selection and pattern data, so
// the records are not copied into the input. The finished text waits in work.corrText until
// appendReport writes it.
void correlationStep(ScorecardHost& host, ScorecardWork& work) {
  BinningWindow& w = host.binning();
  w.progress().setStep(QStringLiteral("Calculating Correlations..."));
  w.progress().refresh();
  const PatternSet& patterns = patternSet();
  ScorecardCorrelationInput in;
  in.vars = &workbench().ScorecardVars;
  in.inputNames = &dataSelection().InputNames;
  in.inputData = &patterns.InputData;
  in.targets = &patterns.OutputData;
  in.records = patterns.PatternCount;
  in.trainFlags = &w.subPopFlags();
  in.testFlags = &host.testSubPopFlags();
  in.step = [&w] { w.progress().step(); };
  work.corrText = scorecardCorrelationText(in);
}

// A stored scorecard always has fitted coefficients, a calibration and its score's code.
ScorecardRun storeScorecard(ScorecardHost& host, ScorecardWork& work) {
  // One missing flag is enough to run the fine tuning: a model that is refitted and calibrated but
  // whose score is not binned still goes through it. A result other than Completed goes back to
  // the caller before the model is stored.
  if (!(work.modelRefit && work.modelCalibrated && work.scoreBinned)) {
    const ScorecardRun tuned = fineTuneForStore(host, work);
    if (tuned != ScorecardRun::Completed) return tuned;
  }
  Array1<QString> name(0, 0);
  name(0) = work.modelName;
  Array1<QString> scoreCode(0, 3);
  for (int f = 0; f <= 3; ++f) scoreCode(f) = work.scoreCode[f];
  host.StoreScorecardModel(work.prior, work.varCode, name, work.fineTuneCoef, work.linearity, scoreCode);
  host.writecode();
  return ScorecardRun::Completed;
}

// work.addOrderText goes out first, so a row added to it later would miss the report. The first
// flag of AppendRichText is bold, which sets the section headings apart from their text.
void appendReport(ScorecardHost& host, const ScorecardWork& work) {
  const QString dashes(kReportDashes, QLatin1Char('-'));
  host.AppendRichText(work.addOrderText, false, false, false);
  host.AppendRichText(kEndCrLf + kEndCrLf + kEndCrLf + QStringLiteral("Variable Importance") + kEndCrLf + dashes +
                          kEndCrLf,
                      true, false, false);
  host.AppendRichText(QStringLiteral("The average model gini when the input is randomised ") +
                          QString::number(host.importanceLoops()) +
                          QStringLiteral(" times (see options menu to vary this setting).") + kEndCrLf + kEndCrLf,
                      false, false, false);
  host.AppendRichText(work.importanceText, false, false, false);
  const Array1<QString>& vars = workbench().ScorecardVars;
  // A correlation needs two variables: bounds 1 to 1 count as 1 and skip the section. This also
  // covers a perfect first variable, for which correlationStep did not run.
  if (!vars.empty() && vars.ubound() - vars.lbound() + 1 > 1) {
    host.AppendRichText(kEndCrLf + kEndCrLf + kEndCrLf + QStringLiteral("Variable Correlations") + kEndCrLf + dashes +
                            kEndCrLf,
                        true, false, false);
    host.AppendRichText(QStringLiteral("(0-1) The higher the value, the more similar the variables"), false, false,
                        false);
    host.AppendRichText(work.corrText, false, false, false);
  }
  host.setModelCaret(1);
}
}  // namespace
}  // namespace scorecard_end

// Replaces the Ginis in work by those of work.finalProb and appends their row. It has to run
// before appendReport, and a second call would add the row twice.
void useChartedGinis(ScorecardHost& host, ScorecardWork& work) {
  const Array1<double>& targets = patternSet().OutputData;
  auto giniOver = [&](const Array2<int32_t>& flags) {
    return korlog_facade::GiniLog(1, {flags.values().data(), flags.values().size()},
                                  {work.finalProb.values().data(), work.finalProb.values().size()},
                                  {targets.values().data(), targets.values().size()}, -2, 1, -1);
  };
  work.giniTrain = giniOver(host.binning().subPopFlags());
  // Without a test set work.giniTest keeps its earlier value, which logisticGiniRow then leaves
  // out.
  if (work.testOn) work.giniTest = giniOver(host.testSubPopFlags());
  // The steps' rows and the Gini history keep the splined score each step was chosen on;
  // the charted probability gets a row of its own, named, below them.
  work.addOrderText += logisticGiniRow(work.testOn, work.giniTrain, work.giniTest);
}

// Follows the columns of the variable addition table. Ginis of 0.6 and 0.83333 give L, 0.60000,
// dashes, 0.83333, dashes and the label; without a test set four fields remain. The line break
// comes first because the rows above end without one.
QString logisticGiniRow(bool testOn, double giniTrain, double giniTest) {
  const QString noGain(8, QLatin1Char('-'));
  QStringList fields{QStringLiteral("L"), formatFixed(giniTrain, 5), noGain};
  if (testOn) fields << formatFixed(giniTest, 5) << noGain;
  fields << QStringLiteral("Logistic probability (charted)");
  return scorecard_end::kEndCrLf + fields.join(QLatin1Char('\t'));
}

// The Ginis are read only when logistic is set, and the validation one also needs testOn;
// otherwise the caller's values do not matter.
QString giniHistoryScoreText(bool logistic, bool testOn, double giniTrain, double giniTest) {
  QString text = QStringLiteral("Each step's Gini is that of the splined score, on which the step was chosen.");
  if (logistic) {
    text += QStringLiteral(" The charted logistic probability of the final model: ") + formatFixed(giniTrain, 3) +
            QStringLiteral(" (train)");
    if (testOn) text += QStringLiteral(", ") + formatFixed(giniTest, 3) + QStringLiteral(" (validation)");
    text += QLatin1Char('.');
  }
  return text;
}

// Storing comes before the report, so a run whose fine tuning does not complete returns with
// neither report nor results page. useChartedGinis must come before appendReport, which prints the
// row it adds.
ScorecardRun finishScorecardRun(ScorecardHost& host, ScorecardWork& work) {
  using namespace scorecard_end;
  if (work.perfectFirst) {
    MsgBox(QStringLiteral("Perfect model using only 1 variable!"), vbInformation | vbOKOnly);
    work.perfectModel = true;
  } else {
    correlationStep(host, work);
  }
  if (const ScorecardRun stored = storeScorecard(host, work); stored != ScorecardRun::Completed) return stored;
  if (host.chartsLogistic() && !work.perfectFirst) useChartedGinis(host, work);
  appendReport(host, work);
  host.showScorecardResults(work, work.perfectFirst);
  return ScorecardRun::Completed;
}

// The first matching type wins, and a null pointer means no error. Overflow, underflow and range
// errors share number 6, while a type not tested for, such as std::invalid_argument, ends at 5.
int32_t runtimeErrorNumber(const std::exception* e) {
  if (!e) return 0;
  if (dynamic_cast<const MissingRoutine*>(e)) return 453;  // a library routine not found
  if (dynamic_cast<const std::out_of_range*>(e)) return 9;  // subscript out of range
  if (dynamic_cast<const std::overflow_error*>(e)) return 6;
  if (dynamic_cast<const std::bad_alloc*>(e)) return 7;  // out of memory
  if (dynamic_cast<const std::range_error*>(e) || dynamic_cast<const std::underflow_error*>(e)) return 6;
  return 5;  // an invalid call or argument
}

/*
 * Runs the scorecard builder from its options to the one-variable model and hands over to the
 * stepwise loop and the finishing stage. SN_mivBuilder owns the ScorecardWork of the run and
 * passes it by reference through each stage, while names, dialog answers and the Gini history live
 * in the shared Workbench record and so outlast the run. startScorecardRun does its steps in a
 * fixed order, since each uses what the one before left: counts, prior, binning, first variable,
 * model data, scores, report head and target vectors. Expected problems come back as a status, and
 * exceptions are turned into a message box in SN_mivBuilder.
 */
#include "workbench/scorecard/ScorecardBuilder.h"

#include "data/DataSelection.h"
#include "data/PatternSet.h"
#include "numeric/facade/GiniFacade.h"
#include "platform/MsgBox.h"
#include "platform/Progress.h"
#include "platform/NumberFormat.h"
#include "platform/LineBreak.h"
#include "workbench/scorecard/BinProfiles.h"
#include "workbench/scorecard/BinnedVariable.h"
#include "workbench/scorecard/Binning.h"
#include "workbench/scorecard/ModelColumns.h"
#include "workbench/setup/Workbench.h"

#include <cmath>
#include <exception>
#include <functional>
#include <span>

namespace {

// The null string returned becomes the varCode entry, so a run with the recording writer has cells
// of the right shape but no code in them.
QString recordedCall(std::vector<RecordingCodeWriter::Call>& calls, int32_t format, bool access, const QString& name,
                     double prior, int16_t linearity, bool scorecardVariable) {
  calls.push_back({format, access, name, prior, linearity, scorecardVariable});
  return QString();
}

// Returns the status itself, so that a check can report and leave in one statement. The text also
// stays in work.errMsg after the box is closed.
ScorecardStart knownError(ScorecardHost& host, ScorecardWork& work, const QString& text) {
  work.errMsg = text;
  MsgBox(QStringLiteral("Known error in sub SN_mivBuilder") + kCrLf + work.errMsg, vbOKOnly);
  host.binning().progress().setVisible(false);
  return ScorecardStart::KnownError;
}

// "0.00000"
QString giniText(double v) { return formatFixed(v, 5); }

// The number in the general form: as few digits as give the value back.
QString generalNumber(double v) { return QString::number(v, 'g', 15); }

// The flags passed in decide whose Gini it is: one score vector over all records serves for both
// the training and the test figure. Flags, scores and targets go in as whole arrays, so their
// entries have to line up record by record.
double giniOver(const Array2<int32_t>& flags, const Array1<double>& score) {
  const Array1<double>& targets = patternSet().OutputData;
  return korlog_facade::GiniLog(1, {flags.values().data(), flags.values().size()},
                                {score.values().data(), score.values().size()},
                                {targets.values().data(), targets.values().size()}, -2, 1, -1);
}

// chosenColumn from the name's position among RecodedVarNames; StepVarNames holds it.
int32_t findFirstInput(const QString& name) {
  Workbench& bench = workbench();
  const Array1<QString>& names = bench.RecodedVarNames;
  for (int64_t i = names.lbound(); i <= names.ubound(); ++i)
    if (names(i) == name) {
      bench.StepVarNames.redim(1, 1);
      bench.StepVarNames(1) = name;
      // RecodedVarNames is indexed from 0 while data columns count from 1, so a name at index 2 is
      // column 3. startScorecardRun subtracts the 1 again to get the name back.
      return static_cast<int32_t>(i + 1);
    }
  return -1;
}

// Any other run-time error of the run, in the procedure's message box. The panel goes either
// way; a failure to take it away is reported the same way.
void generalError(ScorecardHost& host, const ScorecardWork& work, const QString& description, int32_t number) {
  // Number 0 means the error is of no known kind. The box then adds work.errMsg, which reads
  // "Undetected error" unless a known error has replaced it.
  if (number != 0)
    MsgBox(QStringLiteral("Error in sub SN_mivBuilder") + kCrLf + description + kCrLf + QString::number(number),
           vbCritical | vbOKOnly);
  else
    MsgBox(QStringLiteral("Unknown Error in sub SN_mivBuilder - please remove all text inputs to solve issue?") +
               kCrLf + work.errMsg + kCrLf + QStringLiteral("description = ") + description + kCrLf +
               QStringLiteral("number = ") + QString::number(number),
           vbCritical | vbOKOnly);
  // This runs inside the handlers of SN_mivBuilder, so an exception let out here would leave the
  // builder instead of ending it with ScorecardRun::Error.
  try {
    host.binning().progress().setVisible(false);
  } catch (const std::exception& e) {
    MsgBox(QStringLiteral("Error in sub SN_mivBuilder") + kCrLf + QString::fromUtf8(e.what()), vbCritical | vbOKOnly);
  }
}

void notAnInput(const QString& name) {
  MsgBox(QStringLiteral("first input = -1!") + kCrLf + QStringLiteral("x ") + name, vbCritical);
}
}  // namespace

// A wrong range is reported but does not stop the run. The four code formats are rows 0 to 3 of
// varCode, hence the limits.
void ScorecardCodeWriter::CHECKCODEFORMAT(int64_t lower, int64_t upper) {
  if (!(lower <= 0 && upper >= 3)) MsgBox(QStringLiteral("Silly mistake in checkcodeformat!"), vbOKOnly);
}

QString RecordingCodeWriter::GenerateMIVprobsSAScode(int16_t, const Array1<VbBool>&, const Array1<QString>&,
                                                     const QString& name, const BinProfile&, bool scorecardVariable,
                                                     double prior, int16_t linearity) {
  // SAS is stored as format 0 without access, which keeps it apart from the SQL kinds 1 to 3 that
  // startScorecardRun asks for.
  return recordedCall(calls, 0, false, name, prior, linearity, scorecardVariable);
}

QString RecordingCodeWriter::generateMIVprobsSQLcode(int32_t sqlKind, bool access, int16_t, const Array1<VbBool>&,
                                                     const Array1<QString>&, const QString& name, const BinProfile&,
                                                     bool scorecardVariable, double prior, int16_t linearity) {
  return recordedCall(calls, sqlKind, access, name, prior, linearity, scorecardVariable);
}

void applyManualSplineOutcome(const ManualSplineOutcome& outcome) {
  Workbench& bench = workbench();
  // Both are cleared before the outcome is looked at, so an answer from an earlier dialog cannot
  // linger. Finish and Closed leave ChosenVariable empty, which startScorecardRun takes as the end
  // of the run.
  bench.RebuildScorecard = false;
  bench.ChosenVariable.clear();
  switch (outcome.kind) {
    case ManualSplineOutcome::Chosen:
      bench.ChosenVariable = outcome.name;
      bench.LastChoice = outcome.lastChoice;
      break;
    case ManualSplineOutcome::Finish:
      bench.LastChoice = true;
      break;
    case ManualSplineOutcome::GiveUp:
      bench.ChosenVariable = QStringLiteral("-");
      break;
    case ManualSplineOutcome::Rebuild:
      bench.RebuildScorecard = true;
      // An empty keep list still gives one blank element, so KeepVarNames has an element 1 in
      // every case. The + 1 below is there because the list counts from 0 and the array from 1.
      bench.KeepVarNames.redim(1, std::max<int64_t>(1, outcome.keep.size()));
      for (int i = 0; i < outcome.keep.size(); ++i) bench.KeepVarNames(i + 1) = outcome.keep[i];
      break;
    case ManualSplineOutcome::Closed:
      break;
  }
}

int16_t getInputLinearity(int checkedOption) {
  if (checkedOption >= 0 && checkedOption <= 2) return static_cast<int16_t>(checkedOption);
  return kLinearityLogOdds;
}

double getMinGiniGain(ScorecardHost& host) {
  try {
    const QString fallback = QStringLiteral("0.001");
    // Each check reads the field again, so it sees a fallback set by the one before. A text of "7"
    // passes the first two, is replaced at the third, and both the window and the result then say
    // 0.001.
    if (!isTypedNumber(host.giniGainText())) host.setGiniGainText(fallback);
    if (typedNumber(host.giniGainText()) < 0.0) host.setGiniGainText(fallback);
    if (typedNumber(host.giniGainText()) > 5.0) host.setGiniGainText(fallback);
    return typedNumber(host.giniGainText());
  } catch (const std::exception&) {
    return 0.001;
  }
}

// The flags and OutputData need a row for each of the PatternCount records. The count returned
// here also sizes trainData and the training vectors, so the test for exactly 1 must stay the same
// as in MIVLogData.
int32_t countSubPopRecords(const Array2<int32_t>& flags, int32_t column, int32_t& positives) {
  positives = 0;
  const PatternSet& p = patternSet();
  int32_t count = 0;
  for (int32_t r = 1; r <= p.PatternCount; ++r) {
    if (flags(r, column) != 1) continue;
    ++count;
    if (p.OutputData(r) > 0) ++positives;
  }
  return count;
}

int32_t countTestSubPopRecords(const Array2<int32_t>& flags, int32_t column) {
  int32_t count = 0;
  for (int32_t r = 1; r <= patternSet().PatternCount; ++r) count += flags(r, column) == 1;
  return count;
}

// With 20 positives in 100 records the share is 0.2, the odds are 0.2 / 0.8 = 0.25 and the log
// odds ln 0.25, about -1.386. The record count must be above 0, which the caller checks first.
double scorecardPrior(int32_t positives, int32_t records, int16_t linearity) {
  const double p = static_cast<double>(positives) / records;
  switch (linearity) {
    case kLinearityProbability:
      return p;
    case kLinearityLogOdds:
      // The logarithm of zero odds is minus infinity, and a share of 1 would divide by zero, so
      // both ends get a fixed value instead.
      if (p == 0.0) return -35.0;
      if (p == 1.0) return 35.0;
      return std::log(p / (1.0 - p));
    default:
      // Only a share of 1 needs replacing in the odds form, as a share of 0 gives plain 0.
      if (p == 1.0) return 999999.0;
      return p / (1.0 - p);
  }
}

ScorecardStart startScorecardRun(ScorecardHost& host, ScorecardWork& work) {
  Workbench& bench = workbench();
  const PatternSet& patterns = patternSet();
  BinningWindow& w = host.binning();
  Array2<int32_t>& flags = w.subPopFlags();

  // Set-up.
  work.fineTuneCoef.redim(0, 1);
  work.noGainVars.redim(1, 1);
  work.smallGainVars.redim(1, 1);
  work.modelName = host.ModelOutputPrefix() + dataSelection().OutputName;
  work.errMsg = QStringLiteral("Undetected error");
  host.fitStatusText().clear();
  host.shownProfileVar().clear();
  work.linearity = getInputLinearity(host.checkedLinearityOption());
  if (!checkCalibrationValues(host.calibrationFields())) return knownError(host, work, "Invalid Calibration Values");
  work.useRecoded = host.isAnyMarkerCategorical();
  work.autoBuild = host.isAutoBuildTicked();
  // The gain field is read, and possibly corrected, for an automatic build alone. Otherwise the
  // threshold is 0 and the user's text stays as it is.
  work.minGiniGain = work.autoBuild ? getMinGiniGain(host) : 0.0;
  work.interactive = host.interactiveBuilderValue() == 1;
  work.testOn = host.testShareOn() || host.subPopIsTestSet();

  // Counts and prior.
  work.nTrain = patterns.PatternCount < 1 ? 0 : countSubPopRecords(flags, 1, work.nTrainPositives);
  // This has to come before the prior, which divides by nTrain.
  if (work.nTrain < 1) return knownError(host, work, "The sub population defined contains no data.");
  work.prior = scorecardPrior(work.nTrainPositives, work.nTrain, work.linearity);
  if (work.testOn) {
    work.nTest = countTestSubPopRecords(host.testSubPopFlags(), 1);
    if (work.nTest < 1) return knownError(host, work, "The test set sub population contains no data");
  }
  // The trainers' coefficients are dropped only once the start is accepted.
  Array1<double>& coefficients = host.logisticCoefficients();
  coefficients.redim(0, 1);

  // Binning of every input, first run only.
  const bool replay = bench.RebuildScorecard;
  if (!replay) {
    const QStringList& inputs = dataSelection().InputNames;
    // Three inputs fill indexes 0 to 2 and BIAS takes index 3. Putting BIAS last keeps an input's
    // column equal to its index plus 1.
    bench.RecodedVarNames.redim(0, inputs.size());
    for (int i = 0; i < inputs.size(); ++i) bench.RecodedVarNames(i) = inputs[i];
    bench.RecodedVarNames(inputs.size()) = QStringLiteral("BIAS");
  }
  Array1<int32_t>& autoCounts = host.autoBinCounts();
  // Follows the bounds of the names and preserves the counts already there, which a replay run
  // needs because it skips the binning.
  autoCounts.redimPreserve(bench.RecodedVarNames.lbound(), bench.RecodedVarNames.ubound());
  work.binsPerVariable = getBinsPerVariable(w);
  if (!replay) {
    double scratch = 0.0;
    const Array2<double>* data = &patterns.InputData;
    if (work.useRecoded) {
      if (!host.BuildRecodedData()) return ScorecardStart::Ended;
      data = &bench.RecodedData;
    }
    const auto columns = static_cast<int32_t>(data->cols());
    // The result is either a column counted from 1 or one of the kBinning codes, so it must not be
    // used as a column until the checks below are through.
    work.chosenColumn = getBestInput(w, 1, scratch, *data, columns, true, bench.InputHasMissing, bench.RecodedVarNames,
                                     columns, getBinsPerVariable(w), false, std::ref(autoCounts));
    if (isBuildStopped(w.progress())) return ScorecardStart::Ended;
    if (work.chosenColumn == kBinningRandom) {
      MsgBox(QStringLiteral("This data is random - no variable has INDIVIDUAL discriminatory power - try increasing "
                            "the bin size OR use an algorithm that allows interactions!"),
             vbCritical | vbOKOnly);
      return ScorecardStart::Ended;
    }
    if (work.chosenColumn == kBinningShortCounts) {
      MsgBox(QStringLiteral("Early termination - please correct data issues"), vbCritical);
      return ScorecardStart::Ended;
    }
    // The two results with a message of their own are dealt with above. Any other negative result,
    // or a stop, ends the run without one.
    if (work.chosenColumn < 0 || work.chosenColumn == kBinningStopped) return ScorecardStart::Ended;
  }

  // The first variable.
  if (work.interactive && !replay) {
    bench.ManualChoiceFlag = true;
    host.showManualSpline();
    w.progress().yield();
    w.progress().refresh();
    // An empty name or "-" means that no variable was chosen. After a rebuild answer the flag
    // stays set, since EndReplay clears it only for a run that began as a replay, and the
    // dispatcher therefore runs the builder again.
    if (bench.ChosenVariable.isEmpty() || bench.ChosenVariable == QStringLiteral("-") || bench.RebuildScorecard)
      return ScorecardStart::Ended;
    work.chosenColumn = findFirstInput(bench.ChosenVariable);
    if (work.chosenColumn == -1) {
      notAnInput(bench.ChosenVariable);
      return ScorecardStart::Ended;
    }
  } else if (replay) {
    Array1<QString>& keep = bench.KeepVarNames;
    // A replay starts from the last kept name and then takes it off the list: A, B, C starts with
    // C and leaves A, B. A single name is blanked instead, so that the array keeps its element 1.
    bench.ChosenVariable = keep.empty() ? QString() : keep(keep.ubound());
    work.chosenColumn = findFirstInput(bench.ChosenVariable);
    if (work.chosenColumn == -1) {
      notAnInput(bench.ChosenVariable);
      return ScorecardStart::Ended;
    }
    if (keep.ubound() == 1) keep(1).clear();
    else keep.redimPreserve(1, keep.ubound() - 1);
  }

  // The one-variable model.
  saveRestoreBinning(w, work.savedNames, work.savedUp, work.savedDown, true);
  const QString name = bench.RecodedVarNames(work.chosenColumn - 1);
  BinProfile& profile = w.binProfile();
  getIVPlotVals(w, work.savedNames, work.savedUp, work.savedDown, name, profile);
  work.nModelVars = 1;
  const int32_t records = patterns.PatternCount;
  work.modelData.redim(1, records, 1, 1);
  work.trainData.redim(1, work.nTrain, 1, 1);
  // Row 1 holds the training Gini and row 2 the test Gini, one column per step. A history left by
  // an earlier run is cut back to its first column, which this run then writes.
  if (bench.GiniProgress.empty()) bench.GiniProgress.redim(1, 2, 1, 1);
  else bench.GiniProgress.redimPreserve(1, 2, 1, 1);
  const Array2<double>& data = work.useRecoded ? bench.RecodedData : patterns.InputData;
  MIVaddNewVarToData(w, data, work.modelData, work.nModelVars, work.chosenColumn, profile.ProfileX,
                     profile.ProfileProb, name, work.linearity, -1, true);
  // Copies from modelData, so it must follow the call that adds the variable there. trainData has
  // nTrain rows, one for each flag of 1, so the copy fits exactly.
  MIVLogData(flags, work.trainData, work.modelData, work.nModelVars, records);

  work.varCode.redimPreserve(0, 3, 1, work.nModelVars);
  ScorecardCodeWriter& code = host.codeWriter();
  code.CHECKCODEFORMAT(work.varCode.lbound(1), work.varCode.ubound(1));
  const int32_t v = work.nModelVars;
  work.varCode(0, v) = code.GenerateMIVprobsSAScode(0, bench.InputHasMissing, bench.RecodedVarNames, name, profile,
                                                    true, work.prior, work.linearity);
  // The kind is also the row of varCode, so code and format stay together whatever the order of
  // the calls. Kind 1 is the one asked for with access set.
  for (const auto& [kind, access] : {std::pair{2, false}, std::pair{1, true}, std::pair{3, false}})
    work.varCode(kind, v) = code.generateMIVprobsSQLcode(kind, access, 0, bench.InputHasMissing, bench.RecodedVarNames,
                                                         name, profile, true, work.prior, work.linearity);
  bench.ScorecardVars.redim(1, work.nModelVars);
  bench.ScorecardVars(1) = name;

  work.score.redim(1, records);
  work.finalProb.redim(1, records);
  for (int32_t r = 1; r <= records; ++r) {
    const double x = work.modelData(r, v);
    // Brings the model value back to a probability whatever its representation: log odds of 0 give
    // 0.5, and odds of 0.25 give 0.25 / 1.25 = 0.2.
    switch (work.linearity) {
      case kLinearityProbability:
        work.score(r) = x;
        break;
      case kLinearityLogOdds:
        work.score(r) = std::exp(x) / (1.0 + std::exp(x));
        break;
      default:
        work.score(r) = x / (1.0 + x);
        break;
    }
  }
  const int64_t step = bench.GiniProgress.ubound(2);
  work.giniTrain = giniOver(flags, work.score);
  bench.GiniProgress(1, step) = work.giniTrain;
  if (work.testOn) {
    work.giniTest = giniOver(host.testSubPopFlags(), work.score);
    bench.GiniProgress(2, step) = work.giniTest;
  }

  // Head of the model report.
  host.clearModelText();
  host.WriteModelDataSummary();
  const QString dashes(kReportDashes, QLatin1Char('-'));
  host.AppendRichText(QStringLiteral("Gini Description") + kCrLf + dashes + kCrLf, true, false, false);
  host.AppendRichText(QStringLiteral("0.0 - no separation, no better than random") + kCrLf +
                          QStringLiteral("1.0 - complete separation, perfect rank ordering") + kCrLf + kCrLf + kCrLf,
                      false, false, false);
  host.AppendRichText(QStringLiteral("Variable Addition Order") + kCrLf + dashes + kCrLf, true, false, false);
  // The first variable has no earlier Gini to be compared with, so dashes fill its gain columns.
  const QString noGain(8, QLatin1Char('-'));
  if (work.testOn) {
    host.AppendRichText(QStringList{"Num", "GiniTr", "%Gain", "GiniVal", "%Gain", "Variable"}.join(kTab), false,
                        false, false);
    // The heading goes into the report now, but this row is only collected in addOrderText. It
    // opens with a line break because the heading was written without one at its end.
    work.addOrderText = kCrLf + QStringList{"1", giniText(work.giniTrain), noGain, giniText(work.giniTest), noGain,
                                            name}.join(kTab);
  } else {
    host.AppendRichText(QStringList{"Num", "Gini", "%Gain", "Variable"}.join(kTab), false, false, false);
    work.addOrderText = kCrLf + QStringList{"1", giniText(work.giniTrain), noGain, name}.join(kTab);
  }

  // Target vectors.
  work.trainOut.redim(1, work.nTrain);
  if (work.testOn) work.testOut.redim(1, work.nTest);
  work.trainScores.redim(1, work.nTrain);
  work.fineTuneScores.redim(1, work.nTrain);
  work.allScores.redim(1, records);
  work.trainScoreColumn.redim(1, records, 1, 1);
  work.scoreColumn.redim(1, records, 1, 1);
  const Array2<int32_t>& testFlags = host.testSubPopFlags();
  int32_t trainRow = 0, testRow = 0;
  for (int32_t r = 1; r <= records; ++r) {
    const double target = patterns.OutputData(r);
    // Training rows are numbered by the same flag test as in MIVLogData, so entry k of trainOut
    // belongs to row k of trainData. A target of 1 becomes 1 and -1 becomes 0. Another value, such
    // as 2, passes the counting above and is refused only here, after the report head has been
    // written.
    if (flags(r, 1) == 1) {
      ++trainRow;
      if (target == 1) work.trainOut(trainRow) = 1;
      else if (target == -1) work.trainOut(trainRow) = 0;
      else return knownError(host, work, QStringLiteral("trainOut value of ") + generalNumber(target));
    }
    // Not an else branch, because a record may be in both sets. testOut is sized only when testing
    // is on, so testOn has to be checked first.
    if (work.testOn && testFlags(r, 1) == 1) {
      ++testRow;
      if (target == 1) work.testOut(testRow) = 1;
      else if (target == -1) work.testOut(testRow) = 0;
      else return knownError(host, work, QStringLiteral("test set trainOut value of ") + generalNumber(target));
    }
  }
  // A training Gini of 1 leaves nothing for further variables to gain, so the stepwise loop is
  // skipped.
  return work.giniTrain < 1.0 ? ScorecardStart::StepwiseLoop : ScorecardStart::PerfectModel;
}

ScorecardRun SN_mivBuilder(ScorecardHost& host) {
  ScorecardWork work;
  // The dispatcher runs the builder again while the flag stays set: a replay run that
  // ended (a kept name not found, a known error) would otherwise repeat without end.
  struct EndReplay {
    ScorecardWork& work;
    // Taken before the start runs, for the dialog may set the flag later. The destructor then acts
    // on every way out of the builder, including the early returns below.
    bool replay = workbench().RebuildScorecard;
    ~EndReplay() {
      if (replay && !work.rebuildRequested) workbench().RebuildScorecard = false;
    }
  } endReplay{work};
  try {
    const ScorecardStart start = startScorecardRun(host, work);
    switch (start) {
      case ScorecardStart::Ended:
        return ScorecardRun::Ended;
      case ScorecardStart::KnownError:
        return ScorecardRun::KnownError;
      case ScorecardStart::PerfectModel:
        work.perfectFirst = true;
        break;
      case ScorecardStart::StepwiseLoop: {
        const ScorecardRun end = runStepwiseLoop(host, work);
        // The finishing stage is reached from a completed loop or from a perfect first variable.
        // Every other end goes back to the caller unchanged.
        if (end != ScorecardRun::Completed) return end;
        break;
      }
    }
    const ScorecardRun end = finishScorecardRun(host, work);
    if (end == ScorecardRun::Completed) host.binning().progress().setVisible(false);
    return end;
  } catch (const std::exception& e) {
    generalError(host, work, QString::fromUtf8(e.what()), runtimeErrorNumber(&e));
  } catch (...) {
    // Something other than a std::exception carries no description, so it is reported with an
    // empty text and number 0, which selects the unknown-error message.
    generalError(host, work, QString(), 0);
  }
  // Reached only through the two handlers, as each path inside the try block returns.
  return ScorecardRun::Error;
}

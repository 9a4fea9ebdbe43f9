/*
 * Grows a scorecard by adding one input per pass: the candidates are ranked by marginal
 * information value against the current score, one is picked, its transformed column joins the
 * model matrices, the logistic model is refitted, and the binned result becomes the score that the
 * next pass ranks against. A pass without a new input fine-tunes instead, fitting a calibration
 * from score to probability. Steps hand results to each other through ScorecardWork, the binning
 * window and the global workbench, so their order matters: add, refit, calibrate, bin, then record
 * the Gini. After a normal end, importance is measured by scrambling inputs, and an automatic
 * build may drop inputs and ask its caller for a replay from KeepVarNames. A separate entry point
 * repeats just the fine-tuning part on an existing model.
 */
#include "workbench/scorecard/ScorecardBuilder.h"

#include "data/DataSelection.h"
#include "data/PatternSet.h"
#include "inspect/VariableImportance.h"
#include "numeric/facade/GiniFacade.h"
#include "numeric/facade/InformationValueFacade.h"
#include "numeric/facade/LogisticFacade.h"
#include "numeric/facade/RankingFacade.h"
#include "platform/MsgBox.h"
#include "platform/Progress.h"
#include "platform/NumberFormat.h"
#include "workbench/scorecard/BinProfiles.h"
#include "workbench/scorecard/BinnedVariable.h"
#include "workbench/scorecard/Binning.h"
#include "workbench/scorecard/FitStatusText.h"
#include "workbench/scorecard/Importance.h"
#include "workbench/scorecard/ModelColumns.h"
#include "workbench/setup/Workbench.h"

#include <cmath>
#include <limits>

// File-local helpers in their own namespace: a unity build compiles this file with its neighbours.
namespace scorecard_loop {
namespace {
const QString kLoopCrLf = QStringLiteral("\r\n");
const QString kLoopTab = QStringLiteral("\t");

// The facade functions take flat spans, so these views expose an array's whole storage without
// copying. A view is tied to the current storage: take it again after a redim.
template <typename T>
std::span<const T> all(const Array1<T>& a) {
  return {a.values().data(), a.values().size()};
}
template <typename T>
std::span<const T> all(const Array2<T>& a) {
  return {a.values().data(), a.values().size()};
}

// Counts the cells from the bounds, with an empty dimension counting as 0. Bounds 1..3, 1..4 and
// 1..50 give 3 * 4 * 50 = 600 cells. The span is writable because the candidate scoring fills the
// table through it.
std::span<double> all(Array3<double>& a) {
  int64_t n = 1;
  for (int d = 1; d <= 3; ++d) n *= std::max<int64_t>(0, a.ubound(d) - a.lbound(d) + 1);
  return {a.first(), static_cast<size_t>(n)};
}

const Array2<double>& runData(const ScorecardWork& work) {
  return work.useRecoded ? workbench().RecodedData : patternSet().InputData;
}

// The flags decide which records count, so the same score array gives the training or the
// validation Gini depending on the flag matrix passed in.
double giniLogOver(const Array2<int32_t>& flags, const Array1<double>& scores) {
  return korlog_facade::GiniLog(1, all(flags), all(scores), all(patternSet().OutputData), -2, 1, -1);
}

double giniOfTraining(const std::vector<double>& scores, const Array1<int32_t>& trainOut) {
  return korlog_facade::GiniF1(scores, all(trainOut)).gini;
}

// The linear score without the intercept over the rows of a model matrix.
void linearScores(const Array2<double>& data, const Array1<double>& coefficients, Array1<double>& out) {
  // The result counts from 0 while out counts from 1, hence the shift by one in the copy. The out
  // array must already have room for the matrix's rows, as it is not resized here.
  const auto rows = static_cast<int32_t>(data.rows()), vars = static_cast<int32_t>(data.cols());
  const std::vector<double> s = korlog_facade::fCalcLogisticBackProp(false, all(data), rows, vars, all(coefficients));
  for (int32_t r = 1; r <= rows; ++r) out(r) = s[static_cast<size_t>(r - 1)];
}

// Copies over the bounds of the coefficients, intercept at 0 included, so the trials matrix must
// have been sized with the same column bounds.
void setCoefficients(Array1<double>& coefficients, const Array2<double>& trials, int row) {
  for (int64_t j = coefficients.lbound(); j <= coefficients.ubound(); ++j) coefficients(j) = trials(row, j);
}

// The position after name's index among RecodedVarNames, -1 when it is none of them.
int32_t columnOfName(const QString& name) {
  // Names start one below their data columns: the name at index 4 belongs to column 5. This is the
  // inverse of the RecodedVarNames(c - 1) lookups elsewhere.
  const Array1<QString>& names = workbench().RecodedVarNames;
  for (int64_t i = names.lbound(); i <= names.ubound(); ++i)
    if (names(i) == name) return static_cast<int32_t>(i + 1);
  return -1;
}

void appendStepVarName(const QString& name) {
  Array1<QString>& steps = workbench().StepVarNames;
  if (steps.empty()) steps.redim(1, 1);
  else steps.redimPreserve(steps.lbound(), steps.ubound() + 1);
  steps(steps.ubound()) = name;
}

bool inModel(const QString& name) {
  const Array1<QString>& vars = workbench().ScorecardVars;
  for (int64_t i = vars.lbound(); i <= vars.ubound(); ++i)
    if (vars(i) == name) return true;
  return false;
}

// The choice found a name that is no column: the pass cannot go on.
void nameNotFound(const QString& name) {
  MsgBox(QStringLiteral("first input = -1!") + kLoopCrLf + QStringLiteral("x ") + name, vbCritical);
}

// Next lets the current pass go on to its following step. LoopEnds is the normal finish, after
// which importance is computed; the other values leave the run at once and skip importance and the
// removal rules.
enum class PassEnd { Next, LoopEnds, RunEnds, EarlyTermination, Rebuild };

// Keeps references and no results of its own, so a new instance over the same work and host picks
// up the model where an earlier one left it. Host and work must outlive it.
class StepwiseLoop {
 public:
  StepwiseLoop(ScorecardHost& host, ScorecardWork& work)
      : host_(host), work_(work), w_(host.binning()), bench_(workbench()), patterns_(patternSet()) {}

  PassEnd run();
  PassEnd finishForStore();

 private:
  void beforeLoop();
  void scoreCandidates();
  PassEnd choose(int32_t step);
  void addVariable();
  void refit();
  void calibrate();
  PassEnd binScore();
  PassEnd binScoreColumn();
  void scoreProfileAndCode();
  void stepTail();
  void writeFinalProb();

  ScorecardHost& host_;
  ScorecardWork& work_;
  BinningWindow& w_;
  Workbench& bench_;
  const PatternSet& patterns_;
};

// Sizes the candidate tables and counts the candidates before the first pass. These sizes stay
// fixed for the whole loop, because scoreCandidates writes into the same table in later passes.
void StepwiseLoop::beforeLoop() {
  ScorecardWork& k = work_;
  // -1 means that no bin count was set: candidates are then cut into 20 bins, while the tables are
  // sized by the window's maximum. With a class limit of 10 and 15 bins, binSlots becomes 15 + 5 =
  // 20 and the last table dimension 40.
  k.stepBins = getBinsPerVariable(w_);
  if (k.stepBins != -1) {
    k.binSlots = std::max(w_.classLimit(), k.stepBins);
  } else {
    k.binSlots = std::max(w_.classLimit(), w_.maxBins());
    k.stepBins = 20;
  }
  k.binSlots += 5;
  // With the pattern set's own matrix the last column is not a candidate, so it is left out of the
  // count; the recoded matrix is used in full.
  k.nColumns = static_cast<int32_t>(k.useRecoded ? bench_.RecodedData.cols() : patterns_.InputData.cols() - 1);
  k.stopBuild = false;
  k.candidateCount = 0;
  // The flag array's bounds need not cover the columns, so they are tested before reading.
  // scoreCandidates must apply the same test, since this count sizes the arrays that it fills.
  for (int32_t c = 1; c <= k.nColumns; ++c)
    if (c >= bench_.IVBinFlag.lbound() && c <= bench_.IVBinFlag.ubound() && bench_.IVBinFlag(c)) ++k.candidateCount;
  const int32_t K = k.candidateCount;
  bench_.CandidateStats.redim(1, K, 1, 4, 1, 2 * k.binSlots);
  k.candStats.redim(1, K, 1, 4, 1, 2 * k.binSlots);
  for (double& cell : all(k.candStats)) cell = -99.0;
  bench_.LastChoice = false;
  // A replay plans one pass per kept name plus the fine tuning. The number is shown in the
  // progress caption and does not limit the loop.
  k.stepsPlanned = bench_.RebuildScorecard ? static_cast<int32_t>(bench_.KeepVarNames.ubound()) + 1 : k.nColumns;
}

// Measures the flagged columns against k.score, the score left by the previous pass, so an input
// that repeats what the model already knows gets a low marginal value. Candidates are packed into
// positions 1..K, and candColumns leads from a position back to its data column.
void StepwiseLoop::scoreCandidates() {
  ScorecardWork& k = work_;
  const int32_t K = k.candidateCount;
  const Array2<double>& data = runData(k);
  // At least one element is allocated, so the arrays have valid bounds even when there is no
  // candidate.
  k.candMIV.redim(1, std::max(K, 1));
  k.candIV.redim(1, std::max(K, 1));
  k.candExplained.redim(1, std::max(K, 1));
  k.candNames.redim(1, std::max(K, 1));
  k.candColumns.redim(1, std::max(K, 1));
  korlog_facade::IvField field;
  field.memberColumn = 1;
  field.memberFlags = all(w_.subPopFlags());
  field.patterns = all(data);
  field.targets = all(patterns_.OutputData);
  const std::span<double> table = all(k.candStats);
  int32_t n = 0;
  for (int32_t c = 1; c <= k.nColumns && n < K; ++c) {
    if (c < bench_.IVBinFlag.lbound() || c > bench_.IVBinFlag.ubound() || !bench_.IVBinFlag(c)) continue;
    ++n;
    const QString name = bench_.RecodedVarNames(c - 1);
    field.field = c;
    // A categorical input is passed 0 instead of a bin count; stepBins applies to the others.
    field.nBins = isInputCategorical(w_, name) ? 0 : k.stepBins;
    const korlog_facade::MarginalIvResult r =
        korlog_facade::fMarginalInformationValue(field, all(k.score), k.binSlots, table, n, K);
    k.candMIV(n) = r.value;
    k.candIV(n) = r.informationValue;
    k.candNames(n) = name;
    k.candColumns(n) = c;
    // The share of the input's information already covered by the model: an information value of
    // 0.5 with a marginal value of 0.2 gives (0.5 - 0.2) * 100 / 0.5 = 60 percent. A value of zero
    // counts as fully explained, which also avoids dividing by zero.
    k.candExplained(n) = r.informationValue != 0.0 ? (r.informationValue - r.value) * 100.0 / r.informationValue : 100.0;
  }
  // The ranking is ascending, so the strongest candidate sits at position K. choose() therefore
  // walks down from the end.
  const std::vector<int32_t> rank = korlog_facade::MRGRNK({k.candMIV.values().data(), static_cast<size_t>(K)});
  k.rankedColumns.redim(1, std::max(K, 1));
  for (int32_t i = 1; i <= K; ++i) k.rankedColumns(i) = k.candColumns(rank[static_cast<size_t>(i - 1)]);
  // An automatic choice needs just rankedColumns. The workbench copies below serve the manual
  // choice and are rewritten in rank order, statistics included, so that one index addresses the
  // same candidate in each of them.
  if (!k.interactive) return;
  bench_.CandidateMIV.redim(1, K);
  bench_.CandidateIV.redim(1, K);
  bench_.CandidateNames.redim(1, K);
  bench_.CandidateIndex.redim(1, K);
  bench_.CandidateExplained.redim(1, K);
  for (int32_t i = 1; i <= K; ++i) {
    const int32_t j = rank[static_cast<size_t>(i - 1)];
    bench_.CandidateMIV(i) = k.candMIV(j);
    bench_.CandidateIV(i) = k.candIV(j);
    bench_.CandidateNames(i) = k.candNames(j);
    bench_.CandidateIndex(i) = k.candColumns(j);
    bench_.CandidateExplained(i) = k.candExplained(j);
    for (int32_t row = 1; row <= 4; ++row)
      for (int32_t b = 1; b <= 2 * k.binSlots; ++b) bench_.CandidateStats(i, row, b) = k.candStats(j, row, b);
  }
}

// Settles what this pass does, by one of three routes: the user's pick, the next name of a replay,
// or the best-ranked input not yet in the model. The answer is left in newColumn and
// noNewVariable; a return value other than Next ends the loop.
PassEnd StepwiseLoop::choose(int32_t step) {
  ScorecardWork& k = work_;
  if (k.interactive && !bench_.RebuildScorecard) {
    // Once LastChoice is set the user is not asked again. If the previous pass added an input,
    // this one becomes the fine-tuning pass; if the previous pass already fine-tuned, the build
    // stops.
    if (bench_.LastChoice) {
      if (k.noNewVariable) k.stopBuild = true;
      else k.noNewVariable = true;
      return PassEnd::Next;
    }
    bench_.ManualChoiceFlag = false;
    host_.showManualSpline();
    w_.progress().yield();
    w_.progress().refresh();
    // The flag was off on entry, so finding it on here means that a rebuild was requested while
    // the choice was being made. The current loop is given up and the caller starts the replay.
    if (bench_.RebuildScorecard) {
      saveRestoreBinning(w_, k.savedNames, k.savedUp, k.savedDown, false);
      k.rebuildRequested = true;
      return PassEnd::Rebuild;
    }
    // A dash abandons the run. An empty name instead means the user is content with the present
    // model, which run() then calibrates without another refit.
    if (bench_.ChosenVariable == QStringLiteral("-")) return PassEnd::RunEnds;
    if (bench_.ChosenVariable.isEmpty()) {
      k.userFinished = true;
      return PassEnd::Next;
    }
    const int32_t column = columnOfName(bench_.ChosenVariable);
    if (column < 0) {
      nameNotFound(bench_.ChosenVariable);
      return PassEnd::RunEnds;
    }
    k.newColumn = column;
    appendStepVarName(bench_.ChosenVariable);
    k.noNewVariable = false;
    k.stopBuild = false;
    return PassEnd::Next;
  }
  if (bench_.RebuildScorecard) {
    // Names are taken from the end of the list, so it holds the inputs in reverse order of adding.
    // With B at 1 and A at 2, the replay adds A, then B, then finds a blank and fine-tunes.
    Array1<QString>& keep = bench_.KeepVarNames;
    bench_.ChosenVariable = keep.empty() ? QString() : keep(keep.ubound());
    // The list is used up. Clearing the flag here, before the rest of the pass, lets the
    // fine-tuning pass bin its score again, which a replay pass skips.
    if (bench_.ChosenVariable.trimmed().isEmpty()) {
      bench_.RebuildScorecard = false;
      k.noNewVariable = true;
      return PassEnd::Next;
    }
    const int32_t column = columnOfName(bench_.ChosenVariable);
    if (column < 0) {
      nameNotFound(bench_.ChosenVariable);
      return PassEnd::RunEnds;
    }
    k.newColumn = column;
    k.noNewVariable = false;
    appendStepVarName(bench_.ChosenVariable);
    // The last name is blanked rather than removed, leaving a one-element array whose blank entry
    // ends the replay in the next pass.
    if (keep.ubound() == 1) keep(1).clear();
    else keep.redimPreserve(1, keep.ubound() - 1);
    return PassEnd::Next;
  }
  const int32_t K = k.candidateCount;
  // The depth is how many of the top candidates may be tried. It is capped at K because
  // rankedColumns has no entries beyond the candidates.
  k.buildDepth = k.autoBuild ? K : host_.buildDepthCell(static_cast<int32_t>(bench_.RecodedVarNames.ubound()), 1);
  if (k.buildDepth > K) k.buildDepth = K;
  // The search below overwrites newColumn, so the column in force before it is kept for the case
  // where nothing new is found.
  k.fallbackColumn = step == 1 ? k.chosenColumn : k.newColumn;
  k.noNewVariable = true;
  // Starts from the highest marginal value and stops at the first input not yet in the model: with
  // K = 10 and a depth of 3, ranks 10, 9 and 8 are tried. A depth of 0 leaves noNewVariable true,
  // and the pass fine-tunes.
  for (int32_t tried = 0; tried < k.buildDepth && k.noNewVariable; ++tried) {
    k.newColumn = k.rankedColumns(K - tried);
    k.noNewVariable = inModel(bench_.RecodedVarNames(k.newColumn - 1));
  }
  if (k.noNewVariable) k.newColumn = k.fallbackColumn;
  return PassEnd::Next;
}

// Gives the new input position v in the name list, both data matrices, the code table and the Gini
// history. Later steps match coefficient v to name v and column v, so these must grow together.
void StepwiseLoop::addVariable() {
  ScorecardWork& k = work_;
  const QString name = bench_.RecodedVarNames(k.newColumn - 1);
  k.stopBuild = false;
  k.modelRefit = k.modelCalibrated = k.scoreBinned = false;
  Array1<QString>& vars = bench_.ScorecardVars;
  vars.redimPreserve(vars.lbound(), vars.ubound() + 1);
  vars(vars.ubound()) = name;
  BinProfile& profile = w_.binProfile();
  // Fills the window's shared profile for this input. The data column and the code texts below are
  // both made from it, so it must come first and must not be overwritten in between; the score's
  // own profile later reuses the same object.
  getIVPlotVals(w_, k.savedNames, k.savedUp, k.savedDown, name, profile);
  ++k.nModelVars;
  const int32_t records = patterns_.PatternCount, v = k.nModelVars;
  k.modelData.redimPreserve(1, records, 1, v);
  k.trainData.redimPreserve(1, k.nTrain, 1, v);
  bench_.GiniProgress.redimPreserve(1, 2, 1, v);
  MIVaddNewVarToData(w_, runData(k), k.modelData, v, k.newColumn, profile.ProfileX, profile.ProfileProb, name,
                     k.linearity, -1, true);
  // The training matrix takes its column v from modelData, so it is filled after the transformed
  // column has been written there.
  MIVLogData(w_.subPopFlags(), k.trainData, k.modelData, v, records);
  // Row 0 holds the SAS text and rows 1 to 3 the SQL forms, each SQL row numbered by the kind
  // passed to the generator. They get the same profile, prior and linearity as the data column.
  k.varCode.redimPreserve(0, 3, 1, v);
  ScorecardCodeWriter& code = host_.codeWriter();
  k.varCode(0, v) = code.GenerateMIVprobsSAScode(0, bench_.InputHasMissing, bench_.RecodedVarNames, name, profile,
                                                 true, k.prior, k.linearity);
  for (const auto& [kind, access] : {std::pair{2, false}, std::pair{1, true}, std::pair{3, false}})
    k.varCode(kind, v) = code.generateMIVprobsSQLcode(kind, access, 0, bench_.InputHasMissing, bench_.RecodedVarNames,
                                                      name, profile, true, k.prior, k.linearity);
}

// Fits the model from two starting points and keeps the better result, or the coefficients it came
// in with when neither fit beats the current Gini. Rows 1 and 2 of coefTrials hold first a start
// and then its fit; row 3 keeps the incoming coefficients.
void StepwiseLoop::refit() {
  ScorecardWork& k = work_;
  Array1<double>& coefficients = host_.logisticCoefficients();
  const int32_t v = k.nModelVars;
  coefficients.redimPreserve(0, v);
  k.coefTrials.redim(1, 3, 0, v);
  // Row 1 starts the first fit from the present model, which can be close to the answer already.
  // Row 2 is not written here, so the second fit starts from the freshly dimensioned row.
  for (int32_t j = 0; j <= v; ++j) k.coefTrials(1, j) = k.coefTrials(3, j) = coefficients(j);
  k.noGainVars.redimPreserve(1, v);
  k.smallGainVars.redimPreserve(1, v);
  for (int t = 1; t <= 2; ++t) {
    setCoefficients(coefficients, k.coefTrials, t);
    w_.progress().yield();
    w_.progress().refresh();
    // The fit consumes its start vector, so it gets a copy while the host's coefficients stay
    // available for the result.
    std::vector<double> start(coefficients.values().begin(), coefficients.values().end());
    korlog_facade::BfgsFit fit = korlog_facade::fLOG_BFGS(false, all(k.trainData), all(k.trainOut), std::move(start), v,
                                                          k.nTrain, 0.0, 100, host_.fitProgress());
    k.fitStatus = fit.status;
    k.trialStatus[t - 1] = fit.status;
    // The copy stops at the shorter of the two sizes, so a fit that returns fewer coefficients
    // leaves the remaining ones at their starting values.
    for (int32_t j = 0; j <= v && j < static_cast<int32_t>(fit.coefficients.size()); ++j)
      coefficients(j) = fit.coefficients[static_cast<size_t>(j)];
    for (int32_t r = 1; r <= k.nTrain && r <= static_cast<int32_t>(fit.scores.size()); ++r)
      k.trainScores(r) = fit.scores[static_cast<size_t>(r - 1)];
    w_.progress().yield();
    w_.progress().refresh();
    int16_t kind = 0;
    host_.fitStatusText() = getFitErrorText(kind, k.fitStatus);
    k.trialGini[t - 1] = giniOfTraining({k.trainScores.values().begin(), k.trainScores.values().end()}, k.trainOut);
    for (int32_t j = 0; j <= v; ++j) k.coefTrials(t, j) = coefficients(j);
  }
  // giniFit still belongs to the model before this refit and must not be updated until the
  // comparison is done.
  const int row = chooseRefitRow(k.trialGini, k.trialStatus, k.giniFit);
  setCoefficients(coefficients, k.coefTrials, row);
  // A new input that improved neither fit is marked but stays in the model; the removal rules look
  // at these marks after the loop.
  if (row == 3 && !k.noNewVariable) k.noGainVars(v) = vbTrue;
  // trainScores still holds the second trial's output, whichever row won, so both score sets are
  // recomputed from the chosen coefficients. They leave out the intercept, which shifts all
  // records alike and does not change the Gini.
  linearScores(k.modelData, coefficients, k.allScores);
  linearScores(k.trainData, coefficients, k.trainScores);
  k.prevGiniFit = k.giniFit;
  k.giniFit = giniOfTraining({k.trainScores.values().begin(), k.trainScores.values().end()}, k.trainOut);
  // With a minimum gain of 0.001, going from 0.7000 to 0.7005 marks the input as a small gain.
  // Fine-tuning passes are exempt, as they add no input that could be blamed.
  if (!k.noNewVariable && k.giniFit - k.prevGiniFit < k.minGiniGain) k.smallGainVars(v) = vbTrue;
  k.modelRefit = true;
  k.modelCalibrated = k.scoreBinned = false;
  w_.progress().yield();
  w_.progress().refresh();
}

// Fits a logistic curve with the model's score as its single input, giving the intercept and slope
// that turn the score into a probability. It reads trainScores as refit() leaves them, without the
// intercept, so it must follow a refit.
void StepwiseLoop::calibrate() {
  ScorecardWork& k = work_;
  const Array1<double>& coefficients = host_.logisticCoefficients();
  k.fineTuneInput.redim(1, k.nTrain, 1, 1);
  k.scoreOffset = 0.0;
  const Array1<QString>& vars = bench_.ScorecardVars;
  // The offset is the score of a record whose inputs all equal the prior: with a prior of 0.2 and
  // coefficients 1.5 and 0.5 it is 0.2 * 2 = 0.4. Subtracting it centres the score before the fit.
  for (int64_t j = vars.lbound(); j <= vars.ubound(); ++j) k.scoreOffset += k.prior * coefficients(j);
  for (int32_t r = 1; r <= k.nTrain; ++r) k.fineTuneInput(r, 1) = k.trainScores(r) - k.scoreOffset;
  k.fineTuneCoef.redim(0, 1);
  w_.progress().yield();
  w_.progress().refresh();
  korlog_facade::BfgsFit fit = korlog_facade::fLOG_BFGS(false, all(k.fineTuneInput), all(k.trainOut), {0.0, 0.0}, 1,
                                                        k.nTrain, 0.0, 100, host_.fitProgress());
  k.fitStatus = fit.status;
  for (int32_t j = 0; j <= 1 && j < static_cast<int32_t>(fit.coefficients.size()); ++j)
    k.fineTuneCoef(j) = fit.coefficients[static_cast<size_t>(j)];
  for (int32_t r = 1; r <= k.nTrain && r <= static_cast<int32_t>(fit.scores.size()); ++r)
    k.fineTuneScores(r) = fit.scores[static_cast<size_t>(r - 1)];
  if (isFailedFitStatus(k.fitStatus)) {
    // No calibration can be fitted (a perfectly separating score has none): the model's own
    // probabilities stand rather than one probability for every record.
    k.fineTuneCoef(0) = coefficients(0) + k.scoreOffset;
    // With slope 1 and the offset added to the intercept, the offset cancels: (b0 + offset) +
    // (score - offset) = b0 + score, exactly the model's own linear predictor.
    k.fineTuneCoef(1) = 1.0;
    for (int32_t r = 1; r <= k.nTrain; ++r) k.fineTuneScores(r) = k.fineTuneCoef(0) + k.fineTuneInput(r, 1);
  }
  int16_t kind = 0;
  host_.fitStatusText() = getFitErrorText(kind, k.fitStatus);
  k.modelCalibrated = true;
}

// Applies the calibration to the full record set, not just the training rows. With an intercept of
// -1, a slope of 1, a score of 1.4 and an offset of 0.4 the exponent is 0 and the probability 0.5.
// The offset must be the one used in calibrate(), or the curve is shifted.
void StepwiseLoop::writeFinalProb() {
  ScorecardWork& k = work_;
  for (int32_t r = 1; r <= patterns_.PatternCount; ++r)
    k.finalProb(r) =
        1.0 / (1.0 + std::exp(-(k.fineTuneCoef(0) + k.fineTuneCoef(1) * (k.allScores(r) - k.scoreOffset))));
}

// A replay pass fills the score columns but does no binning, since stepTail() then takes the plain
// logistic probability as the score.
PassEnd StepwiseLoop::binScore() {
  ScorecardWork& k = work_;
  fillModelScoreColumns(k.trainScores, k.trainScoreColumn, k.allScores, k.scoreColumn, w_.subPopFlags(),
                        host_.testSubPopFlags());
  if (bench_.RebuildScorecard) return PassEnd::Next;
  return binScoreColumn();
}

// Treats the model score as a single non-categorical input and has it binned under the model's
// output name.
PassEnd StepwiseLoop::binScoreColumn() {
  ScorecardWork& k = work_;
  Array1<VbBool> notCategorical(1, 1);
  k.modelName = host_.ModelOutputPrefix() + dataSelection().OutputName;
  Array1<QString> names(0, 0);
  names(0) = k.modelName;
  k.scoreBins = k.autoBuild && k.binsPerVariable == -1 ? 10 : k.binsPerVariable;
  double scratch = 0.0;
  k.scoreBinResult = getBestInput(w_, 1, scratch, k.trainScoreColumn, 1, false, notCategorical, names,
                                  static_cast<int32_t>(runData(k).cols()), k.scoreBins);
  // Checked before the result, so a build that the user stopped ends quietly instead of being
  // reported as an early termination.
  if (isBuildStopped(w_.progress())) return PassEnd::RunEnds;
  if (k.scoreBinResult < 0) {
    const Array1<QString>& vars = bench_.ScorecardVars;
    QString text = QStringLiteral("Early termination with ") + QString::number(vars.ubound() - vars.lbound() + 1) +
                   QStringLiteral(" inputs added:");
    for (int64_t i = vars.lbound(); i <= vars.ubound(); ++i) text += kLoopCrLf + vars(i);
    MsgBox(text, vbOKOnly);
    return PassEnd::EarlyTermination;
  }
  return PassEnd::Next;
}

// The binned score's profile mapped into score, its code, and finalProb after a fine-tuning refit.
void StepwiseLoop::scoreProfileAndCode() {
  ScorecardWork& k = work_;
  const int32_t records = patterns_.PatternCount;
  {
    // From here the shared profile describes the score and no longer the input added in this pass,
    // whose code was already generated in addVariable().
    BinProfile& profile = w_.binProfile();
    IVBinTables& tables = w_.ivBinTables();
    getIVPlotVals(w_, bench_.IVVarName, tables.IVBinsUp, tables.IVBinsDown, k.modelName, profile);
    // The score's binned column is needed only for this step: one scratch column instead of
    // a copy of the whole model matrix.
    Array2<double> scoreBinned(1, records, 1, 1);
    MIVaddNewVarToData(w_, k.scoreColumn, scoreBinned, 1, k.scoreBinResult, profile.ProfileX, profile.ProfileProb,
                       QStringLiteral("_notcat_"), kLinearityProbability, -1, true);
    Array1<VbBool> scoreCatFlags(1, 1);
    Array1<QString> names(0, 0);
    names(0) = k.modelName;
    ScorecardCodeWriter& code = host_.codeWriter();
    k.scoreCode[0] = code.GenerateMIVprobsSAScode(0, scoreCatFlags, names, k.modelName, profile, false, 0.0,
                                                  kLinearityProbability);
    for (const auto& [kind, access] : {std::pair{2, false}, std::pair{1, true}, std::pair{3, false}})
      k.scoreCode[kind] = code.generateMIVprobsSQLcode(kind, access, 0, scoreCatFlags, names, k.modelName, profile,
                                                       false, 0.0, kLinearityProbability);
    // The binned score replaces the old one, and the next pass measures its candidates against it.
    for (int32_t r = 1; r <= records; ++r) k.score(r) = scoreBinned(r, 1);
    // The calibration is fitted when no input is added, so the probabilities are written in that
    // case alone.
    if (k.noNewVariable) writeFinalProb();
  }
  k.scoreBinned = true;
}

// Closes a pass by setting k.score, then its Gini figures and its row in the variable-addition
// text. The previous Ginis are saved before they are overwritten, because the row shows the
// relative gain.
void StepwiseLoop::stepTail() {
  ScorecardWork& k = work_;
  const int32_t records = patterns_.PatternCount;
  if (!bench_.RebuildScorecard) {
    scoreProfileAndCode();
  } else {
    // During a replay the score is the logistic probability itself, which spares the binning until
    // the last kept input is back in the model.
    const std::vector<double> p =
        korlog_facade::fCalcLogisticBackProp(true, all(k.modelData), records, k.nModelVars, all(host_.logisticCoefficients()));
    for (int32_t r = 1; r <= records; ++r) k.score(r) = p[static_cast<size_t>(r - 1)];
  }
  // A fine-tuning pass adds no column to the history, so its Gini replaces the entry of the last
  // added input.
  const int64_t last = bench_.GiniProgress.ubound(2);
  k.prevGiniTrain = k.giniTrain;
  k.giniTrain = giniLogOver(w_.subPopFlags(), k.score);
  bench_.GiniProgress(1, last) = k.giniTrain;
  if (k.testOn) {
    k.prevGiniTest = k.giniTest;
    k.giniTest = giniLogOver(host_.testSubPopFlags(), k.score);
    bench_.GiniProgress(2, last) = k.giniTest;
  }
  const Array1<QString>& vars = bench_.ScorecardVars;
  k.addOrderText += addOrderRow(k.noNewVariable, k.testOn, static_cast<int32_t>(vars.ubound() - vars.lbound() + 1),
                                k.giniTrain, k.prevGiniTrain, k.giniTest, k.prevGiniTest, vars(vars.ubound()));
  // A Gini of exactly 1 leaves nothing to gain from another input, so run() ends the loop after
  // this pass.
  if (k.giniTrain == 1.0) k.perfectModel = true;
}

// Drives the passes and stops at the first step that returns something other than Next. The bound
// of nColumns + 2 leaves room for adding each column once, for the fine tuning, and for the pass
// that notices the stop.
PassEnd StepwiseLoop::run() {
  ScorecardWork& k = work_;
  beforeLoop();
  for (int32_t step = 1; step <= k.nColumns + 2; ++step) {
    if (isBuildStopped(w_.progress())) return PassEnd::RunEnds;
    // A replay takes its inputs from the kept names, so the costly ranking is skipped.
    if (!bench_.RebuildScorecard) scoreCandidates();
    if (const PassEnd chosen = choose(step); chosen != PassEnd::Next) return chosen;
    if (k.stopBuild) return PassEnd::LoopEnds;
    // The model was already refitted in the previous pass, so just the calibration, the score
    // columns and the final probabilities are produced.
    if (k.userFinished) {
      k.stopBuild = true;
      calibrate();
      fillModelScoreColumns(k.trainScores, k.trainScoreColumn, k.allScores, k.scoreColumn, w_.subPopFlags(),
                            host_.testSubPopFlags());
      writeFinalProb();
      return PassEnd::LoopEnds;
    }
    if (!k.noNewVariable) {
      addVariable();
    } else {
      // The pass still runs to its end as a fine-tuning pass; stopBuild is tested after the next
      // choice, which a manual pick can reset to go on building.
      k.stopBuild = true;
      if (k.giniTrain == 1.0) k.perfectModel = true;
    }
    w_.progress().setVisible(true);
    w_.progress().setStep(k.noNewVariable ? QStringLiteral("Fine Tuning...")
                                          : QStringLiteral("Adding ") + QString::number(bench_.ScorecardVars.ubound()) +
                                                QStringLiteral(" of ") + QString::number(k.stepsPlanned));
    w_.progress().yield();
    refit();
    if (k.noNewVariable) calibrate();
    if (const PassEnd binned = binScore(); binned != PassEnd::Next) return binned;
    stepTail();
    if (k.perfectModel) return PassEnd::LoopEnds;
  }
  return PassEnd::LoopEnds;
}

// Runs one fine-tuning pass on the model already in the work, without beforeLoop() or a choice. It
// calls binScoreColumn() directly, so the score is binned whether or not a rebuild is flagged.
PassEnd StepwiseLoop::finishForStore() {
  ScorecardWork& k = work_;
  k.noNewVariable = true;
  w_.progress().setVisible(true);
  w_.progress().setStep(QStringLiteral("Fine Tuning..."));
  w_.progress().yield();
  refit();
  calibrate();
  fillModelScoreColumns(k.trainScores, k.trainScoreColumn, k.allScores, k.scoreColumn, w_.subPopFlags(),
                        host_.testSubPopFlags());
  if (const PassEnd binned = binScoreColumn(); binned != PassEnd::Next) return binned;
  scoreProfileAndCode();
  return PassEnd::Next;
}

// Importance is the Gini that remains after one input's values are scrambled: the lower it falls,
// the more the model depends on that input. The scores go into allScores as scratch space, so
// final probabilities must be computed beforehand.
void computeImportance(ScorecardHost& host, ScorecardWork& k) {
  BinningWindow& w = host.binning();
  Workbench& bench = workbench();
  w.progress().setStep(QStringLiteral("Calculating Importance..."));
  w.progress().refresh();
  const Array1<double>& coefficients = host.logisticCoefficients();
  const auto m = static_cast<int32_t>(coefficients.ubound());
  k.importanceTrain.redim(1, m);
  k.importanceTest.redim(1, m);
  // At least one round is run, which also keeps the averages below from dividing by zero.
  const int16_t loops = std::max<int16_t>(1, host.importanceLoops());
  for (int32_t j = 1; j <= m; ++j) {
    for (int l = 0; l < loops; ++l) {
      jumbleInput(j, k.modelData, k.scrambledColumn, true);
      linearScores(k.modelData, coefficients, k.allScores);
      // The column is put back before the next round or input, so that one input at a time is
      // disturbed.
      jumbleInput(j, k.modelData, k.scrambledColumn, false);
      k.importanceTrain(j) += giniLogOver(w.subPopFlags(), k.allScores);
      if (k.testOn) k.importanceTest(j) += giniLogOver(host.testSubPopFlags(), k.allScores);
    }
    k.importanceTrain(j) /= loops;
    if (k.testOn) k.importanceTest(j) /= loops;
    w.progress().step();
  }
  k.importanceText = k.testOn ? QStringList{"Rank", "GiniTr", "GiniVal", "Variable"}.join(kLoopTab)
                              : QStringList{"Rank", "Gini", "Variable"}.join(kLoopTab);
  // The ascending ranking puts the most important input first: if scrambling A leaves 0.45 and
  // scrambling B leaves 0.58, A gets rank 1.
  const std::vector<int32_t> ranks = korlog_facade::MRGRNK(all(k.importanceTrain));
  k.importanceRanks.redim(1, m);
  for (int32_t r = 1; r <= m; ++r) k.importanceRanks(r) = ranks[static_cast<size_t>(r - 1)];
  const Array1<QString>& vars = bench.ScorecardVars;
  for (int32_t r = 1; r <= vars.ubound() && r <= m; ++r) {
    const int32_t j = k.importanceRanks(r);
    k.importanceText += kLoopCrLf + QString::number(r) + kLoopTab + formatFixed(k.importanceTrain(j), 5) + kLoopTab;
    if (k.testOn) k.importanceText += formatFixed(k.importanceTest(j), 5) + kLoopTab;
    k.importanceText += vars(j);
  }
}

// True when a rule fired; the run then ends for a replay.
bool applyRemovalRules(ScorecardHost& host, ScorecardWork& k) {
  int32_t& runsSinceDrop = host.runsSinceDrop();
  // The rules apply to automatic builds, and none is left once removalRulesFrom() returns 0, which
  // ends the cycle of rebuilds.
  if (!k.autoBuild || removalRulesFrom(runsSinceDrop) == 0) return false;
  Workbench& bench = workbench();
  const int first = removalRulesFrom(runsSinceDrop);
  QString suffix;
  bool fired = false;
  // The rules run in a fixed order and the first that fires ends the search, so suffix names the
  // one responsible. A start value of 2 skips this first rule.
  if (first == 1) {
    fired = keepImportantOnly(false, k.noGainVars, bench.ScorecardVars, k.giniTrain, k.importanceTrain, k.removedCount,
                              k.minGiniGain, runsSinceDrop);
    suffix = QStringLiteral(" (unimportant)");
  }
  if (!fired) {
    fired = keepImportantOnly(true, k.noGainVars, bench.ScorecardVars, k.giniTrain, k.importanceTrain, k.removedCount,
                              k.minGiniGain, runsSinceDrop);
    suffix = QStringLiteral(" (correlations)");
  }
  if (!fired) {
    fired = keepImportantOnly(true, k.smallGainVars, bench.ScorecardVars, k.giniTrain, k.importanceTrain,
                              k.removedCount, k.minGiniGain, runsSinceDrop);
    suffix = QStringLiteral(" (small gini increase)");
  }
  if (!fired) return false;
  // The flag makes the next run replay the kept names instead of choosing inputs by rank.
  bench.RebuildScorecard = true;
  k.rebuildRequested = true;
  saveRestoreBinning(host.binning(), k.savedNames, k.savedUp, k.savedDown, false);
  host.appendProgressReport(kLoopCrLf + QStringLiteral("Loop: ") + QString::number(host.buildRuns() + 1) +
                            QStringLiteral(" ,removing: ") + QString::number(k.removedCount) + suffix);
  return true;
}
}  // namespace
}  // namespace scorecard_loop

// Shared by the choice between refits and by the calibration, so both agree on which statuses make
// a fit unusable.
bool isFailedFitStatus(int32_t status) {
  constexpr int32_t kNoSpread = 6;  // the fit's status for data without spread
  return status == -1 || status == 1 || status == 2 || status == kNoSpread;
}

int chooseRefitRow(const double trialGini[2], const int32_t trialStatus[2], double giniFit) {
  // A failed fit takes no part in the comparison.
  const double lowest = -std::numeric_limits<double>::infinity();
  const double g1 = isFailedFitStatus(trialStatus[0]) ? lowest : trialGini[0];
  const double g2 = isFailedFitStatus(trialStatus[1]) ? lowest : trialGini[1];
  // A trial must be strictly better than the current Gini. Against 0.60, trials of 0.58 and 0.60
  // give row 3, the old coefficients; trials of 0.62 and 0.62 give row 2, since a tie goes to the
  // second. Two failed fits also give row 3.
  if (g1 > giniFit || g2 > giniFit) return g1 > g2 ? 1 : 2;
  return 3;
}

// Builds one tab-separated row that begins with its own line break, so it can be appended directly
// to the table text. Gains are relative percentages: from 0.5 to 0.6 is 100 * 0.1 / 0.5 = 20.000.
QString addOrderRow(bool fineTuning, bool testOn, int32_t n, double gini, double prevGini, double giniTest,
                    double prevGiniTest, const QString& name) {
  const QString noGain(8, QLatin1Char('-'));
  auto gain = [](double now, double before) { return formatFixed(100.0 * (now - before) / before, 3); };
  QStringList fields;
  if (fineTuning) {
    fields << QStringLiteral("R") << formatFixed(gini, 5) << noGain;
    if (testOn) fields << formatFixed(giniTest, 5) << noGain;
    fields << QStringLiteral("Fine Tuning");
  } else if (!testOn) {
    fields << QString::number(n) << formatFixed(gini, 5)
           << (prevGini != 0.0 ? gain(gini, prevGini) : QStringLiteral("????")) << name;
  } else {
    // With validation on, both gains need a nonzero predecessor; if either one is zero, as a first
    // step may have, both columns show question marks.
    const bool both = prevGini != 0.0 && prevGiniTest != 0.0;
    fields << QString::number(n) << formatFixed(gini, 5) << (both ? gain(gini, prevGini) : QStringLiteral("???"))
           << formatFixed(giniTest, 5) << (both ? gain(giniTest, prevGiniTest) : QStringLiteral("???")) << name;
  }
  return scorecard_loop::kLoopCrLf + fields.join(scorecard_loop::kLoopTab);
}

// Gives the first removal rule to try: counts below 6 start with the unimportant inputs, 6 to 29
// with the correlations, and from 30 on nothing more is removed.
int removalRulesFrom(int32_t runsSinceDrop) {
  if (runsSinceDrop < 6) return 1;
  if (runsSinceDrop < 30) return 2;
  return 0;
}

// Importance comes before the removal rules because they read importanceTrain. A rule that fires
// turns a finished build into a Rebuild result, and the caller is expected to run again.
ScorecardRun runStepwiseLoop(ScorecardHost& host, ScorecardWork& work) {
  using namespace scorecard_loop;
  StepwiseLoop loop(host, work);
  switch (loop.run()) {
    case PassEnd::RunEnds:
      return ScorecardRun::Ended;
    case PassEnd::EarlyTermination:
      return ScorecardRun::EarlyTermination;
    case PassEnd::Rebuild:
      return ScorecardRun::Rebuild;
    default:
      break;
  }
  computeImportance(host, work);
  if (applyRemovalRules(host, work)) return ScorecardRun::Rebuild;
  return ScorecardRun::Completed;
}

// Next is the success value here, as finishForStore() has no loop to end. A stopped build falls to
// the default and is reported as Ended.
ScorecardRun fineTuneForStore(ScorecardHost& host, ScorecardWork& work) {
  using namespace scorecard_loop;
  StepwiseLoop loop(host, work);
  switch (loop.finishForStore()) {
    case PassEnd::Next:
      return ScorecardRun::Completed;
    case PassEnd::EarlyTermination:
      return ScorecardRun::EarlyTermination;
    default:
      return ScorecardRun::Ended;
  }
}

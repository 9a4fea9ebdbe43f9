// The backpropagation / BFGS trainer's passes on the state record; the window reads the
// options and shows the outcome (formRarorOzeBuild.cpp).
#include "workbench/trainers/LogisticBackprop.h"

#include "numeric/facade/LogisticFacade.h"
#include "numeric/facade/NeuralBackpropFacade.h"
#include "numeric/facade/SetsFacade.h"
#include "platform/MsgBox.h"
#include "inspect/VariableImportance.h"
#include "numeric/facade/GiniFacade.h"
#include "numeric/facade/RankingFacade.h"
#include "numeric/facade/SingularitiesFacade.h"
#include "platform/NumberFormat.h"
#include "core/ProgramSettings.h"
#include "platform/modLocale.h"
#include "numeric/facade/ProgressCounter.h"
#include "platform/Progress.h"
#include "workbench/results/ResultCharts.h"
#include "workbench/scorecard/FitStatusText.h"
#include "workbench/setup/ClassifierState.h"
#include "workbench/setup/RecodeTable.h"
#include "workbench/setup/Workbench.h"
#include "workbench/setup/NumericText.h"
#include "workbench/trainers/Trainers.h"

#include <algorithm>
#include <optional>
#include <cmath>
#include <new>
#include <span>
#include <stdexcept>
#include <vector>

namespace kf = korlog_facade;

namespace {

// Shown numbers use the user's decimal separator, as the rest of the report does.
QString shownFixed(double value, int decimals) {
  // The text is formatted with a point first, and only the point is exchanged afterwards. If the
  // locale gives no separator or a point, the text stays as it is.
  QString text = formatFixed(value, decimals);
  const QString separator = GetLocaleString(LOCALE_SDECIMAL);
  if (!separator.isEmpty() && separator != QLatin1String(".")) text.replace(QLatin1Char('.'), separator);
  return text;
}


// The span is a view of the array's own storage. It holds only while that array lives and is not
// redimensioned, so take it after the redim and not before.
template <typename T>
std::span<const T> whole(const Array1<T>& a) {
  return {a.first(), static_cast<size_t>(a.size())};
}
// This covers the whole matrix as one run, column after column, which is the layout the numeric
// routines take together with a row count.
template <typename T>
std::span<const T> whole(const Array2<T>& a) {
  return {a.first(), a.values().size()};
}
// Copies up to the shorter of the two lengths and never resizes the target. Callers must redim the
// target first: surplus values are dropped, and surplus target elements keep what they held.
template <typename T, typename V>
void copyInto(ArrayStorage<T>& a, const V& values) {
  for (size_t i = 0; i < a.size() && i < values.size(); ++i) a[i] = static_cast<T>(values[i]);
}
template <typename T, typename V>
void copyInto(Array1<T>& a, const V& values) {
  copyInto(a.values(), values);
}

// The fit gets its own copy of the coefficients, so its result can be written back over the same
// array.
std::vector<double> startValues(const Array1<double>& a) { return {a.values().begin(), a.values().end()}; }


// One logistic model or the calibrated network on these patterns (column-major rows).
std::vector<double> scorePatterns(const ClassifierState& w, BackpropState& st, int16_t kind,
                                  std::span<const double> patterns, int32_t count) {
  // For the network, w.Coefficients holds just the two calibration terms (0..1), while for the
  // plain models it holds the constant and one term per variable. The kind passed here must
  // therefore be the kind that was fitted.
  if (kind == 2) {
    std::vector<double> raw =
        kf::fcalcneuralbackprop(patterns, count, w.VariableCount, st.HiddenNeuronCount, whole(st.HiddenWeights),
                                whole(st.OutputWeights));
    // The column is sized on each call because the training, validation and full pattern counts
    // differ. The raw outputs then become the single input variable of the calibrating logistic
    // model.
    st.Work.OutputColumn.redim(1, count, 1, 1);
    copyInto(st.Work.OutputColumn.values(), raw);
    return kf::fCalcLogisticBackProp(true, whole(st.Work.OutputColumn), count, 1, whole(w.Coefficients));
  }
  return kf::fCalcLogisticBackProp(true, patterns, count, w.VariableCount, whole(w.Coefficients));
}

void hideProgress(Progress& progress) {
  progress.setVisible(false);
  progress.refresh();
  progress.yield();
}

// Importance by scrambling (and, with automatic removal, the removal of the variables whose
// scrambling does not lower the Gini). An outcome when the pass ends here: stopped, a
// failed halving, or variables removed (Again).
std::optional<TrainerOutcome> importancePhase(ClassifierState& w, BackpropState& st, Progress& progress, int16_t kind,
                                              bool twoSets, int32_t n, int32_t v);

// One pass; throws on a run-time fault, which the caller reports.
TrainerOutcome runPass(ClassifierState& w, Progress& progress, int16_t kind, int16_t method) {
  BackpropState& st = backpropState(w);
  BackpropWork& work = st.Work;
  // Cleared before anything can end the pass, so a refusal, a stop, a fault or an ensemble member
  // never leaves the previous importance table marked as current.
  st.Importance.ready = false;

  const QString percentText = w.TestPercentText;
  const double typedPercent = LocaleVal(percentText);
  // The numeric test accepts a decimal comma by turning it into a point, while the value itself is
  // read from the text as typed. 100 is refused because it would leave no training patterns.
  if (!IsNumericText(QString(percentText).replace(QLatin1Char(','), QLatin1Char('.'))) || typedPercent < 0 ||
      typedPercent > 99) {
    return TrainerOutcome::refused(QStringLiteral("Invalid validation percent percentage"), vbOKOnly);
  }

  progress.setStep(QStringLiteral("Starting..."));
  progress.setVisible(true);
  progress.refresh();
  st.FitWarning.clear();
  st.ImportanceText.clear();

  if (kind == 2) {
    // The option is copied into the state because later scoring reads the count from there, and it
    // must match the weights' dimensions. With 2 variables and 3 hidden neurons the hidden weights
    // are 3 by 3 (constant row included) and the output weights run 0..3.
    st.HiddenNeuronCount = w.HiddenNeuronOption;
    st.HiddenWeights.redim(0, w.VariableCount, 1, st.HiddenNeuronCount);
    st.OutputWeights.redim(0, st.HiddenNeuronCount);
    w.Coefficients.redim(0, 1);
  } else {
    w.Coefficients.redim(0, w.VariableCount);
  }
  const double learningRate = w.LearningRate;

  // All sizes follow from the rounded percentage. With 16 patterns and "25", 75 % train, so n = 12
  // and v = 4. A typed 0.4 rounds to 0, which means 100 % training and no validation set.
  w.ValidationPercent = roundHalfEven(typedPercent);
  w.TrainPercent = 100 - w.ValidationPercent;
  const bool twoSets = w.TrainPercent != 100;
  const int32_t n = TrainingPatternCount(w.PatternTotal, w.TrainPercent);
  const int32_t v = w.PatternTotal - n;
  const int16_t setCount = twoSets ? 2 : 1;
  if (twoSets) {
    work.TrainMatrix.redim(1, n, 1, w.VariableCount);
    work.ValidMatrix.redim(1, v, 1, w.VariableCount);
    work.ValidTargets.redim(1, v);
    work.ValidScores.redim(1, v);
  }
  work.TrainTargets.redim(1, n);
  work.TrainClass.redim(1, n);
  work.TrainScores.redim(1, n);
  work.TrainWeights.redim(1, n);

  if (twoSets) {
    // The split is drawn only while it is pending and then kept in w.SetAllocation. Passes
    // repeated after a removal of variables therefore use the same records for training and
    // validation, and their Ginis stay comparable.
    if (w.SplitPending) {
      kf::SetAllocation allocation =
          kf::fAllocateSets(whole(w.BuildTargets), n, v, w.FalseClassValue, w.TrueClassValue, 1, 2);
      w.SplitPending = false;
      if (allocation.status != 0) {
        // Any failure of the allocation leaves no usable split, not only a foreign target.
        return TrainerOutcome::refused(
            QStringLiteral("There is a problem allocating this data into train and validation set."), vbCritical);
      }
      w.SetAllocation.redim(1, w.PatternTotal);
      copyInto(w.SetAllocation, allocation.setCodes);
    }
    // The codes are kept but the matrices are cut anew on every pass, since BuildMatrix may have
    // lost columns since the last one. Records with code 1 go to the training set, the others to
    // validation.
    kf::SplitSets split =
        kf::fSplitSets(whole(w.SetAllocation), whole(w.BuildMatrix), whole(w.BuildTargets), n, v, w.VariableCount, 1);
    copyInto(work.TrainMatrix.values(), split.patternsA);
    copyInto(work.ValidMatrix.values(), split.patternsB);
    copyInto(work.TrainTargets, split.targetsA);
    copyInto(work.ValidTargets, split.targetsB);
  } else {
    // Without a validation set only the targets are copied. The patterns are read straight from
    // BuildMatrix, and TrainMatrix stays unused.
    copyInto(work.TrainTargets, w.BuildTargets.values());
  }
  for (int32_t i = 1; i <= n; ++i) {
    // The fitting routines take integer classes, so each target is rounded to the nearest whole
    // number. The targets kept as doubles still serve the Gini and the charts.
    work.TrainClass(i) = static_cast<int32_t>(std::lround(work.TrainTargets(i)));
    work.TrainWeights(i) = 1;
  }

  progress.setStep(QStringLiteral("Computing..."));
  // The bar runs to the iteration limit, so a fit that converges early ends before the bar is
  // full. A stop asked for during the fit has no effect until the importance sweeps test for it.
  progress.setMaximum(w.IterationLimit);
  progress.setValue(0);
  progress.yield();
  // The routines pass their live iteration count: it is shown, never written.
  const ProgressCounter counter(progress, CounterStop::Never);
  const int32_t earlyStop = w.MinimiseRms ? 1 : 0;
  // This view must stay valid through the whole fit, so neither TrainMatrix nor BuildMatrix may be
  // redimensioned before the scores are back.
  const std::span<const double> trainPatterns = twoSets ? whole(work.TrainMatrix) : whole(w.BuildMatrix);
  std::vector<double> trainScores;
  int16_t statusKind = method;
  // The method matters only for the logistic model: 1 selects backpropagation and any other value
  // BFGS. The network is always trained by backpropagation and then calibrated by BFGS.
  if (kind == 1 && method == 1) {
    kf::BackpropFit fit = kf::flogisticbackprop(true, true, earlyStop, w.IterationLimit, trainPatterns, n,
                                                w.VariableCount, whole(work.TrainClass), startValues(w.Coefficients),
                                                learningRate, counter.callback());
    copyInto(w.Coefficients, fit.coefficients);
    trainScores = std::move(fit.scores);
  } else if (kind == 1) {
    // Unlike backpropagation, this call takes neither a learning rate nor the early-stop flag, so
    // those two options do not influence a BFGS fit.
    kf::BfgsFit fit = kf::fLOG_BFGS(true, trainPatterns, whole(work.TrainClass),
                                    startValues(w.Coefficients),
                                    w.VariableCount, n, 0.0, w.IterationLimit, counter.callback());
    copyInto(w.Coefficients, fit.coefficients);
    trainScores = std::move(fit.scores);
    st.FitWarning = getFitErrorText(statusKind, fit.status);
  } else {
    kf::NeuralFit net = kf::fneuralbackprop(earlyStop, w.IterationLimit, trainPatterns, n, w.VariableCount,
                                            st.HiddenNeuronCount, whole(work.TrainClass), learningRate,
                                            counter.callback());
    copyInto(st.HiddenWeights.values(), net.inputWeights);
    copyInto(st.OutputWeights, net.outputWeights);
    // The network's training outputs become a matrix of n rows and one column. The second fit
    // learns a constant and a slope on it, so the scores kept for training are the calibrated
    // ones, not the raw outputs.
    work.OutputColumn.redim(1, n, 1, 1);
    copyInto(work.OutputColumn.values(), net.scores);
    kf::BfgsFit calibration =
        kf::fLOG_BFGS(true, whole(work.OutputColumn), whole(work.TrainClass),
                      startValues(w.Coefficients), 1, n, 0.0,
                      w.IterationLimit, counter.callback());
    copyInto(w.Coefficients, calibration.coefficients);
    trainScores = std::move(calibration.scores);
    st.FitWarning = getFitErrorText(statusKind, calibration.status);
  }
  copyInto(work.TrainScores, trainScores);
  hideProgress(progress);

  // An ensemble member built without interaction skips the importance. An outcome returned from
  // the phase ends the pass before the chart results are touched, so the results of the previous
  // build remain in place.
  if (w.CalculateImportance && !(w.BuildEnsemble && !w.InteractiveBuild)) {
    // Its last sweep scores the unscrambled model, leaving both sets' scores.
    if (std::optional<TrainerOutcome> ended = importancePhase(w, st, progress, kind, twoSets, n, v)) return *ended;
  } else if (twoSets) {
    copyInto(work.ValidScores, scorePatterns(w, st, kind, whole(work.ValidMatrix), v));
  }

  for (bool& on : w.CodeBlockSwitches) on = true;

  if (w.BuildEnsemble) {
    // Each member adds one column. With no columns yet the array is created with column 1; with
    // two already there it grows to three and the earlier scores are preserved.
    const int64_t column = st.MemberScores.ubound(2) < 1 ? 1 : st.MemberScores.ubound(2) + 1;
    if (column == 1) st.MemberScores.redim(1, w.PatternTotal, 1, 1);
    else st.MemberScores.redimPreserve(1, w.PatternTotal, 1, column);
    // TrainScores grows from n to all patterns here, because a member is scored on every record in
    // BuildMatrix order, validation records included. Row i thus means the same record for every
    // member.
    work.TrainScores.redim(1, w.PatternTotal);
    copyInto(work.TrainScores, scorePatterns(w, st, kind, whole(w.BuildMatrix), w.PatternTotal));
    for (int32_t i = 1; i <= w.PatternTotal; ++i) st.MemberScores(i, column) = static_cast<float>(work.TrainScores(i));
    // The default outcome leaves fitted false and carries no model text, and no charts are drawn
    // for a single member.
    return {};
  }

  progress.setStep(QStringLiteral("Plotting..."));
  // Set 1 is always training and set 2, if present, validation. SetGini and SetRms are passed
  // along to the charting and use the same numbering in the report.
  w.ChartResults.redim(1, setCount);
  if (twoSets) {
    w.ChartResults(1) = MakeResultSet(whole(work.TrainScores), whole(work.TrainTargets));
    w.ChartResults(2) = MakeResultSet(whole(work.ValidScores), whole(work.ValidTargets));
  } else {
    w.ChartResults(1) = MakeResultSet(whole(work.TrainScores), whole(w.BuildTargets));
  }
  ChartFits(w.ChartResults, 0, 1, w.ResultChart, st.SetGini, st.SetRms);
  progress.setStep(QStringLiteral("Writing..."));
  TrainerOutcome out;
  out.modelText = QString();  // the window writes the report
  out.fitted = true;
  return out;
}


// A stop seen here: the frame goes, as the window's stop test hides it.
TrainerOutcome stopped(Progress& progress) {
  progress.setVisible(false);
  TrainerOutcome out;
  out.kind = TrainerOutcome::Stopped;
  return out;
}

// A negative count is taken as 0. Without that, the conversion to size_t would ask for an enormous
// vector.
std::vector<int32_t> allOnes(int32_t count) { return std::vector<int32_t>(static_cast<size_t>(std::max(count, 0)), 1); }

// The mask picks the patterns that count, with 1 for in and 0 for out. One scoring of the training
// set can so yield the Gini of the full set and of each half without scoring again.
double giniUnder(const std::vector<int32_t>& mask, const std::vector<double>& scores, const Array1<double>& targets) {
  return kf::GiniLog(1, mask, scores, whole(targets), -2, 1, 0);
}

std::optional<TrainerOutcome> importancePhase(ClassifierState& w, BackpropState& st, Progress& progress, int16_t kind,
                                              bool twoSets, int32_t n, int32_t v) {
  BackpropWork& work = st.Work;
  const int32_t m = w.VariableCount;
  // At least one loop always runs, because the averages divide by this number and the final sweep
  // must leave the unscrambled scores behind.
  const int32_t loops = std::max<int32_t>(1, programSettings().ImportanceLoops);
  const bool removal = w.InteractiveBuild;
  progress.setStep(QStringLiteral("Importance..."));
  progress.setVisible(true);
  progress.refresh();
  progress.yield();
  progress.setValue(0);

  std::vector<int32_t> all = allOnes(n), halfA = allOnes(n), halfB = allOnes(n);
  // Removal also judges each variable on two halves of the training set. With n = 5, 2.5 rounds to
  // the even 2, so half A has 3 patterns and half B has 2.
  if (removal) {
    const int32_t h = roundHalfEven(n / 2.0);
    kf::SetAllocation halves =
        kf::fAllocateSets(whole(work.TrainTargets), n - h, h, w.FalseClassValue, w.TrueClassValue, 1, 2);
    if (halves.status == 1)
      return TrainerOutcome::refused(
          QStringLiteral("There is a problem allocating this data into train and validation set."), vbCritical);
    for (int32_t i = 0; i < n; ++i) {
      // at() throws if fewer than n codes came back. The trainer then reports a fault instead of
      // reading past the end.
      const bool first = halves.setCodes.at(static_cast<size_t>(i)) == 1;
      halfA[static_cast<size_t>(i)] = first ? 1 : 0;
      halfB[static_cast<size_t>(i)] = first ? 0 : 1;
    }
  }
  const std::vector<int32_t> validMask = allOnes(v);
  progress.setMinimum(0);
  progress.setMaximum(kind == 2 ? m + 1 : m);

  // This reference is writable because a column is scrambled in place. Without a validation set it
  // is BuildMatrix itself, so every scramble has to be undone.
  Array2<double>& trainRows = twoSets ? work.TrainMatrix : w.BuildMatrix;
  // Slot j belongs to variable j, which is why the vectors have m + 1 elements. Slot 0 stays
  // unused, as the baseline figures have variables of their own.
  std::vector<double> trainImp(static_cast<size_t>(m) + 1, 0.0), halfAImp = trainImp, halfBImp = trainImp,
                      validImp = trainImp;
  double baseTrain = 0, baseA = 0, baseB = 0, baseValid = 0;
  Array1<double> saved;
  // The sweep runs downwards so that j = 0, the unscrambled model, comes last. Its Ginis are the
  // baselines, and its scores are what remains in TrainScores and ValidScores for the charts.
  // Running upwards would leave scores of a scrambled column there.
  for (int32_t j = m; j >= 0; --j) {
    const size_t jj = static_cast<size_t>(j);
    if (twoSets) {
      for (int32_t loop = 0; loop < loops; ++loop) {
        // The stop is tested before the column is scrambled, so a stopped pass leaves no scrambled
        // column in the matrix.
        if (progress.isCancelled()) return stopped(progress);
        jumbleInput(j, work.ValidMatrix, saved, true);
        const std::vector<double> scores = scorePatterns(w, st, kind, whole(work.ValidMatrix), v);
        // The column is put back from the saved copy right after scoring, so the next loop and the
        // next variable start from the true data.
        jumbleInput(j, work.ValidMatrix, saved, false);
        copyInto(work.ValidScores, scores);
        const double g = giniUnder(validMask, scores, work.ValidTargets);
        // Scrambled Ginis are summed over the loops and averaged below, while the baseline is
        // simply assigned because nothing random enters it. Two loops giving 0.30 and 0.34 average
        // to 0.32.
        if (j > 0) validImp[jj] += g;
        else baseValid = g;
      }
      if (j > 0) validImp[jj] /= loops;
    }
    for (int32_t loop = 0; loop < loops; ++loop) {
      if (progress.isCancelled()) return stopped(progress);
      jumbleInput(j, trainRows, saved, true);
      const std::vector<double> scores = scorePatterns(w, st, kind, whole(trainRows), n);
      jumbleInput(j, trainRows, saved, false);
      copyInto(work.TrainScores, scores);
      const double g = giniUnder(all, scores, work.TrainTargets);
      const double gA = removal ? giniUnder(halfA, scores, work.TrainTargets) : 0.0;
      const double gB = removal ? giniUnder(halfB, scores, work.TrainTargets) : 0.0;
      if (j > 0) {
        trainImp[jj] += g;
        halfAImp[jj] += gA;
        halfBImp[jj] += gB;
      } else {
        baseTrain = g;
        baseA = gA;
        baseB = gB;
      }
    }
    if (j > 0) {
      trainImp[jj] /= loops;
      halfAImp[jj] /= loops;
      halfBImp[jj] /= loops;
    }
    progress.step();
  }

  QString text = QStringLiteral("The average model gini when the input is randomised ") + QString::number(loops) +
                 QStringLiteral(" times (see options menu to vary this setting).\n\nRank\tGini");
  if (twoSets) text += QStringLiteral("Tr\tGiniVal");
  text += QStringLiteral("\tVariable");
  // The ranks are 1-based variable numbers in ascending order of Gini, so the most important
  // variable comes first. Averages 0.40, 0.25 and 0.33 for variables 1 to 3 give 2, 3, 1. The span
  // skips the unused slot 0.
  const std::vector<int32_t> ranks = m > 0 ? kf::MRGRNK(std::span<const double>(trainImp.data() + 1, static_cast<size_t>(m)))
                                           : std::vector<int32_t>{};

  Workbench& bench = workbench();
  if (removal) {
    std::vector<bool> flags(static_cast<size_t>(m), false);
    int32_t count = 0;
    // Walks from the highest scrambled Gini down, so the least useful variables go first, and
    // stops once RemovePerPass of them are flagged.
    for (int32_t r = m; r >= 1 && count < w.RemovePerPass; --r) {
      const int32_t k = ranks[static_cast<size_t>(r - 1)];
      const size_t kk = static_cast<size_t>(k);
      // Reaching the baseline on the full training set or on either half is enough, and an equal
      // Gini counts as reaching it. The validation Gini plays no part in the choice.
      if (trainImp[kk] >= baseTrain || halfAImp[kk] >= baseA || halfBImp[kk] >= baseB) {
        flags[kk - 1] = true;
        ++count;
      }
    }
    if (count > 0) {
      progress.setStep(QStringLiteral("Removing ") + QString::number(count) + QStringLiteral(" variables..."));
      progress.refresh();
      // The recode table is pruned with the same flags as the matrix columns, since names and
      // columns are matched by position.
      PruneRecodeTable(bench, flags, w.RemovedVariablesText);
      std::vector<int16_t> remove;
      for (bool f : flags) remove.push_back(f ? -1 : 0);
      const kf::FieldShuffle shuffled = kf::fShuffleFieldsA(
          std::span<double>(w.BuildMatrix.values().data(), static_cast<size_t>(w.PatternTotal) * m), w.PatternTotal, m,
          remove);
      // The matrix is cut only after the shuffle has returned the number of columns kept, because
      // redimPreserve keeps the leading columns.
      w.VariableCount = shuffled.nColumns;
      if (w.VariableCount > 0) w.BuildMatrix.redimPreserve(1, w.PatternTotal, 1, w.VariableCount);
      w.RecodeStale = true;
      // The coefficients still have the old size here. Again ends this pass, and the next one
      // redimensions them from the new VariableCount.
      TrainerOutcome again;
      again.kind = TrainerOutcome::Again;
      return again;
    }
  }
  if (!w.BuildEnsemble) {
    // These tables run 1..m like the variables. A variable beyond the recode table gets an empty
    // name, and without a validation set the training figures also fill the validation places.
    Array1<QString> names(1, m);
    Array1<double> train(1, m), valid(1, m);
    for (int32_t k = 1; k <= m; ++k) {
      names(k) = !bench.RecodeName.empty() && k <= bench.RecodeName.ubound() ? bench.RecodeName(k) : QString();
      train(k) = trainImp[static_cast<size_t>(k)];
      valid(k) = validImp[static_cast<size_t>(k)];
    }
    // The window fills its importance grid from these.
    st.Importance = {names, baseTrain, twoSets ? baseValid : baseTrain, train, twoSets ? valid : train, twoSets, true};
    bool lineShown = false;
    for (int32_t r = 1; r <= m; ++r) {
      const int32_t k = ranks[static_cast<size_t>(r - 1)];
      const size_t kk = static_cast<size_t>(k);
      // Because the ranks ascend, one separator line is enough: every variable printed below it
      // also has a Gini above the baseline. An equal Gini does not trigger it.
      if (!lineShown && trainImp[kk] > baseTrain) {
        text += QStringLiteral("\n--- removing these variables improves the training set model ---");
        lineShown = true;
      }
      text += QLatin1Char('\n') + QString::number(r) + QLatin1Char('\t') + shownFixed(trainImp[kk], 5) + QLatin1Char('\t');
      if (twoSets) text += shownFixed(validImp[kk], 5) + QLatin1Char('\t');
      text += names(k);
    }
    st.ImportanceText = text;
  }
  progress.setVisible(false);
  return std::nullopt;
}
}  // namespace

int TrainerErrorNumber(const std::exception& e) {
  // The dynamic type decides, so classes derived from these two get the same number. A
  // std::out_of_range from at() gives 5.
  if (dynamic_cast<const std::bad_alloc*>(&e)) return 7;
  if (dynamic_cast<const SubscriptOutOfRange*>(&e)) return 9;
  return 5;
}

BackpropState& backpropState(ClassifierState& state) {
  if (!state.Backprop) state.Backprop = std::make_unique<BackpropState>();
  return *state.Backprop;
}

void EraseTrainerArrays(ClassifierState& w) {
  // Assigning an empty record releases all work arrays at once. Weights, member scores, fit
  // warning and importance lie outside Work and survive for the report and the code writers.
  backpropState(w).Work = BackpropWork();
}

int32_t TrainingPatternCount(int32_t patternTotal, int32_t trainPercent) {
  if (trainPercent >= 100) return patternTotal;
  // The product is formed in double, as 30,000,000 patterns times 75 would overflow int32_t. 10
  // patterns at 25 % give 2.5, which rounds to 2.
  return roundHalfEven(static_cast<double>(patternTotal) * trainPercent / 100.0);
}

QString GeneralisationVerdict(double trainGini, double validGini) {
  // Only the size of the gap counts, not which set did better. Ginis of 0.60 and 0.42 differ by
  // 0.18 and are suspicious; 0.60 and 0.50 are reasonable.
  const double d = std::fabs(validGini - trainGini);
  if (d > 0.15) return QStringLiteral("** Warning - suspicious generalisation properties");
  if (d < 0.05) return QStringLiteral("Excellent generalisation properties");
  return QStringLiteral("Reasonable generalisation properties");
}


TrainerOutcome SN_LogisticBackprop(ClassifierState& w, Progress& progress, Messages&, int16_t kind, int16_t method) {
  TrainerOutcome out;
  // Exceptions from the pass become a failed outcome here, so the clean-up below runs after a
  // fault just as after a refusal, a stop or a finished fit.
  try {
    out = runPass(w, progress, kind, method);
  } catch (const std::exception& e) {
    out = TrainerOutcome::failed(QStringLiteral("Error in Sub SN_LogisticBackprop\n") + QString::fromUtf8(e.what()) +
                                     "\n" + QString::number(TrainerErrorNumber(e)),
                                 vbCritical);
  }
  // Whatever the exit, no progress caption stays behind.
  progress.setVisible(false);
  EraseTrainerArrays(w);
  return out;
}

// Logistic regression by iteratively reweighted least squares: one fit per call, with the
// removal of the variables the fit rejects and the model report. The window shows the
// outcome (formRarorOzeBuild.cpp).
#include "workbench/trainers/Trainers.h"

#include "workbench/trainers/LogisticBackprop.h"
#include "numeric/facade/LogisticFacade.h"
#include "numeric/facade/ProgressCounter.h"
#include "numeric/facade/RSquaredFacade.h"
#include "numeric/facade/SetsFacade.h"
#include "numeric/facade/SingularitiesFacade.h"
#include "platform/LineBreak.h"
#include "platform/Messages.h"
#include "platform/MsgBox.h"
#include "platform/NumberFormat.h"
#include "platform/Progress.h"
#include "platform/modLocale.h"
#include "workbench/results/ModelSummary.h"
#include "workbench/results/ResultCharts.h"
#include "workbench/setup/ClassifierState.h"
#include "workbench/setup/NumericText.h"
#include "workbench/setup/RecodeTable.h"
#include "workbench/setup/Workbench.h"

#include <cmath>
#include <exception>
#include <span>
#include <vector>

namespace {
// The general number format: up to 15 significant digits, the user's decimal separator.
QString general(double value) { return withLocaleDecimal(formatGeneral(value, 15)); }
// Five fixed decimals with the user's decimal separator, for the coefficient table and the Gini
// and RMS lines.
QString fixed5(double value) { return withLocaleDecimal(formatFixed(value, 5)); }

int32_t wholeTarget(double target) { return static_cast<int32_t>(std::nearbyint(target)); }

// Sets the report text and leaves the kind at its default, Done. Callers change the kind or set
// fitted afterwards where the result needs it.
TrainerOutcome modelOnly(const QString& text) {
  TrainerOutcome out;
  out.modelText = text;
  return out;
}
}  // namespace

// Turns a fit status into the text for the model page: "Error number N", then an explanation on a
// second line where the code has one. Status 6 and 7 never get here from SN_LogisticStandard,
// which answers them by removing variables.
QString LogisticFaultText(int32_t fault, int32_t variable, const std::vector<bool>&) {
  QString text = QStringLiteral("Error number ") + QString::number(fault);
  QString line;
  switch (fault) {
    case 1: line = QStringLiteral(" Too few training patterns"); break;
    case 2: case 3: case 4: line = QStringLiteral(" data values < 0"); break;
    case 5: {
      // The variable number counts from 1, like the rows of the recode table, so it indexes the
      // names directly.
      const Array1<QString>& names = workbench().RecodeName;
      // A number outside the table leaves the line out.
      if (names.empty() || variable < names.lbound() || variable > names.ubound()) return text;
      line = QStringLiteral(" constant input: ") + names(variable);
      break;
    }
    case 8: line = QStringLiteral(" failure to converge in 20 iterations"); break;
    case 9: line = QStringLiteral(" Unable to converge deviance"); break;
    case 99: line = QStringLiteral(" Logistic routine returning non numeric values"); break;
    default: return text;
  }
  return text + kCrLf + line;
}

// Runs one fit on the state record and tells the caller what to do next. A bad percentage or split
// is refused; rejected variables are cut from the matrix and the recode table and the answer is
// Again; other fit faults give Failed; a good fit fills the coefficients, charts and report. On
// Again the caller repeats the call with the same state, which by then holds the smaller matrix
// and the names removed so far.
TrainerOutcome SN_LogisticStandard(ClassifierState& w, Progress& progress, Messages&) {
  // Records whether the previous coefficients are gone. The handler at the end clears the model
  // page only in that case, so an earlier failure leaves the old model and its text together.
  bool cleared = false;
  try {
    const QString percentText = w.TestPercentText;
    // Checked before anything in the state changes, so a refused entry keeps the last model. The
    // upper bound of 99 leaves a share for training, and the value is read only once the text is
    // known to be numeric.
    if (!IsNumericText(percentText) || NumericTextValue(percentText) < 0 || NumericTextValue(percentText) > 99)
      return TrainerOutcome::refused(QStringLiteral("Invalid validation percent percentage"), vbOKOnly);
    const int32_t k = w.VariableCount;
    // One flag per variable, counted from 0, so variable j has flag j - 1. The max guards against
    // a negative count turning into a huge size.
    std::vector<bool> removal(static_cast<size_t>(std::max(k, 0)), false);
    // Index 0 holds the intercept and 1 to k the variables. From here on the previous model is
    // lost, so later exits must also replace or clear its text.
    w.Coefficients.redim(0, k);
    cleared = true;
    // A fractional entry is rounded, halves to even: 12.5 becomes 12 and leaves 88 percent for
    // training.
    w.ValidationPercent = static_cast<int32_t>(std::nearbyint(NumericTextValue(percentText)));
    w.TrainPercent = 100 - w.ValidationPercent;
    const int32_t n = w.PatternTotal;
    const int32_t nTrain = TrainingPatternCount(n, w.TrainPercent);
    const int32_t nValid = n - nTrain;

    std::vector<double> trainTargets, validTargets, trainMatrix, validMatrix;
    const bool split = w.TrainPercent != 100;
    if (split) {
      // The allocation is drawn once and kept in the state. When variables are removed and the fit
      // is repeated, the same records stay in training and validation, so the passes differ only
      // in their inputs.
      if (w.SplitPending) {
        const korlog_facade::SetAllocation a = korlog_facade::fAllocateSets(
            std::span<const double>(w.BuildTargets.values().data(), static_cast<size_t>(n)), nTrain, nValid,
            w.FalseClassValue, w.TrueClassValue, 1, 2);
        // Any status but 0 leaves the codes unusable, not only 1.
        if (a.status != 0) {
          TrainerOutcome out = TrainerOutcome::refused(
              QStringLiteral("There is a problem allocating this data into train and validation set."), vbCritical);
          // An empty text clears the model page, while an unset one leaves it alone. It is cleared
          // here because the old coefficients have already been replaced.
          out.modelText = QString();
          return out;
        }
        w.SetAllocation.redim(1, n);
        for (int32_t i = 1; i <= n; ++i) w.SetAllocation(i) = a.setCodes.at(static_cast<size_t>(i - 1));
        // Cleared only after the codes are stored, so a failed allocation is tried again on the
        // next call.
        w.SplitPending = false;
      }
      korlog_facade::SplitSets s = korlog_facade::fSplitSets(
          std::span<const int32_t>(w.SetAllocation.values().data(), static_cast<size_t>(n)),
          std::span<const double>(w.BuildMatrix.values().data(), static_cast<size_t>(n) * k),
          std::span<const double>(w.BuildTargets.values().data(), static_cast<size_t>(n)), nTrain, nValid, k, 1);
      trainMatrix = std::move(s.patternsA);
      validMatrix = std::move(s.patternsB);
      trainTargets = std::move(s.targetsA);
      validTargets = std::move(s.targetsB);
    } else {
      // Without a validation part only the targets are copied; the matrix is read in place.
      trainTargets.assign(w.BuildTargets.values().begin(), w.BuildTargets.values().begin() + n);
    }
    // A view, not a copy: the matrix must not be resized or shuffled until the fit has returned.
    // The values lie column after column, k columns of nTrain values.
    const std::span<const double> trainX =
        split ? std::span<const double>(trainMatrix) : std::span<const double>(w.BuildMatrix.values().data(), static_cast<size_t>(n) * k);
    // Each pattern counts as one trial, so a target of 1 is one success out of one and a target of
    // 0 is none.
    std::vector<int32_t> successes(static_cast<size_t>(nTrain)), trials(static_cast<size_t>(nTrain), 1);
    for (int32_t i = 0; i < nTrain; ++i) successes[static_cast<size_t>(i)] = wholeTarget(trainTargets[static_cast<size_t>(i)]);

    progress.setStep(QStringLiteral("Computing..."));
    progress.setVisible(true);
    // At least 1, so that an empty pattern set does not give the bar a zero range.
    progress.setMaximum(std::max(1, n));
    progress.setValue(0);
    progress.yield();

    // A stop request does not interrupt the fit. The counter has to outlive the call, because the
    // report below reads its last value as the number of iterations.
    const ProgressCounter counter(progress, CounterStop::Never);
    const korlog_facade::LogisticFit fit =
        korlog_facade::flogistic(w.IterationLimit, trainX, nTrain, k, successes, trials, counter.callback());

    // Hidden before the status is looked at, so none of the returns below has to do it.
    progress.setVisible(false);
    progress.refresh();
    progress.yield();

    Workbench& bench = workbench();
    // Status 6 flags every linearly dependent variable at once, while status 7 names a single one
    // whose coefficient runs to infinity. Both cut the rejected variables and ask for another fit,
    // but list the names separately because the report words the two warnings differently.
    if (fit.status == 6 || fit.status == 7) {
      if (fit.status == 6) {
        // Every round of dependence removal is listed under the one warning.
        if (w.RemovedDependentNames.isEmpty())
          w.RemovedDependentNames = QStringLiteral("***   WARNING   ***") + kCrLf +
                                    QStringLiteral("The following fields were removed because they are linearly "
                                                   "dependent on earlier fields:");
        for (int32_t j = 0; j < k; ++j) removal[static_cast<size_t>(j)] = fit.dependent.at(static_cast<size_t>(j)) != 0;
        // Drops the flagged rows from the table and adds their names to the list, which carries
        // over into the next pass.
        PruneRecodeTable(bench, removal, w.RemovedDependentNames);
      } else {
        // badVariable counts from 1. A value outside 1 to k makes at() throw, and the handler
        // below reports it.
        removal.at(static_cast<size_t>(fit.badVariable - 1)) = true;
        PruneRecodeTable(bench, removal, w.RemovedDivergentNames);
      }
      std::vector<int16_t> flags;
      // The shuffle takes 16-bit flags with -1 for a field to drop: with three variables and the
      // third one dependent they are 0, 0, -1.
      for (bool f : removal) flags.push_back(f ? -1 : 0);
      // Works on the matrix storage in place. The columns to keep must be at the front before
      // redimPreserve cuts off the last ones.
      const korlog_facade::FieldShuffle shuffled = korlog_facade::fShuffleFieldsA(
          std::span<double>(w.BuildMatrix.values().data(), static_cast<size_t>(n) * k), n, k, flags);
      w.VariableCount = shuffled.nColumns;
      w.RecodeStale = true;
      // With no column left another fit would be pointless, so this ends the build with a text
      // instead of Again. It returns before the matrix would be cut to zero columns.
      if (w.VariableCount <= 0) {
        QString text = QStringLiteral("*** No model ***") + kCrLf +
                       QStringLiteral("Every variable was removed, so there is nothing left to fit.") + kCrLf + kCrLf;
        if (!w.RemovedDependentNames.isEmpty()) text += w.RemovedDependentNames + kCrLf + kCrLf;
        if (!w.RemovedDivergentNames.isEmpty())
          text += QStringLiteral("***   WARNING   ***") + kCrLf +
                  QStringLiteral("The following fields were removed because the coefficients were tending to "
                                 "infinity:") + w.RemovedDivergentNames + kCrLf;
        return modelOnly(text);
      }
      w.BuildMatrix.redimPreserve(1, n, 1, w.VariableCount);
      TrainerOutcome again;
      // The next call sizes the coefficients again for the smaller variable count, so nothing
      // needs to be copied into them here.
      again.kind = TrainerOutcome::Again;
      again.modelText = QString();
      return again;
    }
    // No variable can be removed to cure these faults. The coefficients stay at their new size but
    // are not filled from this fit.
    if (fit.status != 0) {
      TrainerOutcome out = modelOnly(LogisticFaultText(fit.status, fit.badVariable, removal));
      out.kind = TrainerOutcome::Failed;
      return out;
    }

    for (int32_t j = 0; j <= k; ++j) w.Coefficients(j) = fit.coefficients.at(static_cast<size_t>(j));
    // Names removed in earlier passes are still in the state, so the final report lists them
    // although this fit never saw those fields.
    QString text = w.RemovedDependentNames + kCrLf + kCrLf;
    if (!w.RemovedDivergentNames.isEmpty())
      text += QStringLiteral("***   WARNING   ***") + kCrLf +
              QStringLiteral("The following fields were removed because the coefficients were tending to infinity:") +
              w.RemovedDivergentNames + kCrLf + kCrLf;
    text += QStringLiteral("*** Stats Report ***") + kCrLf + QStringLiteral(" Deviance = ") + general(fit.deviance);
    text += kCrLf + QStringLiteral(" Chi-squared = ") + general(fit.chiSquared);
    text += kCrLf + QStringLiteral("    with ") + QString::number(fit.degreesOfFreedom) + QStringLiteral(" deg. of freedom");
    // The library value is the probability below the statistic, so the tail is what remains: 0.995
    // leaves 0.005, which is under the 1% level and adds the warning line.
    const double p = 1.0 - korlog_facade::chi_squared(fit.degreesOfFreedom, fit.chiSquared);
    if (p < 0.01) text += kCrLf + QStringLiteral("*** Significantly bad fit at the 1% level ***");
    text += kCrLf + QStringLiteral(" Chi-squared tail prob. = ") + general(p);
    // The fit's last report is its iteration count.
    if (counter.reported() && counter.last() >= w.IterationLimit)
      text += kCrLf + QStringLiteral(" WARNING - model had not converged after ") + QString::number(w.IterationLimit) +
              QStringLiteral(" iterations!");
    else
      text += kCrLf + QStringLiteral(" Iterations to convergence = ") +
              (counter.reported() ? QString::number(counter.last()) : QString());
    text += kCrLf + QStringLiteral(" Maximum iterations = ") + QString::number(w.IterationLimit) + kCrLf + kCrLf;
    text += QStringLiteral("Var") + kTab + QStringLiteral("Coeff") + kTab + QStringLiteral("Std.error") + kCrLf;
    // Name i belongs to coefficient i because the table and the matrix were always pruned with the
    // same flags.
    for (int32_t i = 1; i <= k; ++i)
      text += bench.RecodeName(i) + kTab + fixed5(fit.coefficients.at(static_cast<size_t>(i))) + kTab +
              fixed5(fit.stdErrors.at(static_cast<size_t>(i))) + kCrLf;
    text += kCrLf + kCrLf;
    text = getIRLSDescription() + kCrLf + kCrLf + text;

    const int sets = split ? 2 : 1;
    w.ChartResults.redim(1, sets);
    // The fit already returns a score for each training pattern. Only the validation part, which
    // it never saw, is scored separately from the coefficients.
    w.ChartResults(1) = MakeResultSet(fit.fitted, trainTargets);
    if (split) {
      const std::vector<double> validScores = korlog_facade::fCalcLogistic(validMatrix, nValid, k, fit.coefficients);
      w.ChartResults(2) = MakeResultSet(validScores, validTargets);
    }
    Array1<double> gini, rms;
    // Fills one Gini and one RMS value per result set, 1 for training and 2 for validation, so
    // index 2 may be read only after a split.
    ChartFits(w.ChartResults, 0.0, 1.0, w.ResultChart, gini, rms);

    text += QStringLiteral("*** Train/Validation Breakdown ***") + kCrLf;
    text += QStringLiteral("Training patterns     = ") + QString::number(nTrain) + kTab + QStringLiteral(" (") +
            QString::number(w.TrainPercent) + QStringLiteral("%)    Gini = ") + fixed5(gini(1)) + kTab +
            QStringLiteral(" RMS Error =  ") + fixed5(rms(1)) + kCrLf;
    if (sets == 2) {
      text += QStringLiteral("Validation patterns  = ") + QString::number(nValid) + kTab + QStringLiteral(" (") +
              QString::number(100 - w.TrainPercent) + QStringLiteral("%)    Gini = ") + fixed5(gini(2)) + kTab +
              QStringLiteral(" RMS Error =  ") + fixed5(rms(2)) + kCrLf;
      text += GeneralisationVerdict(gini(1), gini(2));
    }
    w.CodeBlockSwitches[0] = true;
    w.CodeBlockSwitches[1] = true;
    w.CodeBlockSwitches[2] = false;
    TrainerOutcome done = modelOnly(text);
    // Set on this path alone. It tells a real model apart from the text returned when every
    // variable was removed.
    done.fitted = true;
    return done;
  } catch (const std::exception& e) {
    // The exception may have come out of the fit itself, while the progress was still showing.
    progress.setVisible(false);
    TrainerOutcome out = TrainerOutcome::failed(
        QStringLiteral("Error in module SN_LogisticStandard") + kCrLf + kCrLf + QString::fromUtf8(e.what()), vbOKOnly);
    if (cleared) out.modelText = QString();
    return out;
  }
}

/*
 * Turns the Ginis measured with scrambled variables into ranked bars for display, and into the
 * list of variables a model keeps. Both importanceRows and keepImportantOnly check the array
 * bounds first and then rank the scrambled Ginis ascending, so the front of the ranking is the
 * largest drop, by which the other drops are divided. importanceRows hands its rows back and lets
 * a bounds error through as an exception; keepImportantOnly writes its answer to the shared
 * workbench and turns exceptions into a message box.
 */
#include "workbench/scorecard/Importance.h"

#include "numeric/facade/RankingFacade.h"
#include "platform/MsgBox.h"
#include "workbench/setup/Workbench.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <span>
#include <stdexcept>
#include <vector>

namespace {
// The ranks are positions counted from 1, smallest value first: {0.4, 0.5, 0.3} gives 3, 1, 2.
// They index the arrays directly, which is why sameBounds insists on a lower bound of 1.
std::vector<int32_t> ascendingRanks(const Array1<double>& values) {
  return korlog_facade::MRGRNK(std::span<const double>(values.values().data(), values.values().size()));
}

void sameBounds(const Array1<QString>& names, const Array1<double>& a, const Array1<double>& b) {
  if (names.lbound() != 1 || a.lbound() != 1 || b.lbound() != 1 || a.ubound() != names.ubound() ||
      b.ubound() != names.ubound())
    throw std::invalid_argument("the names and Gini arrays must all run from 1 to the number of variables");
}
}  // namespace

QString importanceBar(double drop, double largestDrop) {
  // The negated comparisons also send a NaN to the empty bar, and they keep a zero divisor out of
  // the ratio.
  if (!(drop > 0.0) || !(largestDrop > 0.0)) return QString();
  const double ratio = std::min(1.0, drop / largestDrop);
  const int n = static_cast<int>(std::nearbyint(ratio * 50.0));  // half to even
  return QString(n + 1, QLatin1Char('|'));
}

std::vector<ImportanceGridRow> importanceRows(const Array1<QString>& names, double baseTrain,
                                         const Array1<double>& scrambledTrain, double baseValidation,
                                         const Array1<double>& scrambledValidation) {
  sameBounds(names, scrambledTrain, scrambledValidation);
  const int m = static_cast<int>(names.size());
  const std::vector<int32_t> validationRank = ascendingRanks(scrambledValidation);
  // The ranking of an empty model has no front, so m is tested before it is read.
  const double validationLargest = m > 0 ? baseValidation - scrambledValidation(validationRank.front()) : 0.0;
  const std::vector<int32_t> trainRank = ascendingRanks(scrambledTrain);
  const double trainLargest = m > 0 ? baseTrain - scrambledTrain(trainRank.front()) : 0.0;
  // Only a largest drop of exactly 0 gives the message; a negative one means every scrambling
  // raised the Gini and just leaves the bars empty.
  if (m > 0 && trainLargest == 0.0)
    MsgBox(QStringLiteral("Each of these varibles can be independently removed without effecting the model "
                          "performance."),
           vbInformation, QStringLiteral("Importance Calculation"));
  std::vector<ImportanceGridRow> rows;
  for (int r = 1; r <= m; ++r) {
    const int32_t v = trainRank[static_cast<size_t>(r - 1)];
    rows.push_back({names(v), importanceBar(baseTrain - scrambledTrain(v), trainLargest),
                    importanceBar(baseValidation - scrambledValidation(v), validationLargest)});
  }
  return rows;
}

bool keepImportantOnly(bool useFlags, const Array1<VbBool>& flags, const Array1<QString>& names, double baseGini,
                       const Array1<double>& scrambledGini, int32_t& removedCount, double threshold,
                       int32_t& runsSinceDrop) {
  removedCount = 0;
  bool changed = false;
  try {
    sameBounds(names, scrambledGini, scrambledGini);
    if (flags.lbound() != 1 || flags.ubound() != names.ubound())
      throw std::invalid_argument("the flags must run from 1 to the number of variables");
    const int32_t m = static_cast<int32_t>(names.size());
    // A copy: the grid and the report go on showing what was measured.
    Array1<double> scrambled = scrambledGini;
    // Stops at the first unflagged variable from the end. Setting the Gini to the base makes the
    // drop 0, so the variable sinks in the ranking.
    for (int32_t v = m; v >= 3 && flags(v); --v) scrambled(v) = baseGini;

    const std::vector<int32_t> rank = ascendingRanks(scrambled);
    const double largest = m > 0 ? baseGini - scrambled(rank.front()) : 0.0;
    const int32_t tolerance = m / 10 + 1;
    std::vector<QString> kept;
    if (largest == 0.0) {
      MsgBox(QStringLiteral("All equal!"), vbOKOnly);
    } else {
      for (int32_t r = 1; r <= m; ++r) {
        const int32_t v = rank[static_cast<size_t>(r - 1)];
        const double share = (baseGini - scrambled(v)) / largest;
        const bool marked = useFlags && flags(v);
        if (share > threshold && !marked) {
          kept.push_back(names(v));
          // Compares the new rank r with the old position v: with m = 10 the tolerance is 2, so
          // variable 4 at rank 1 counts as moved and variable 3 does not.
          if (r < v - tolerance || r > v + tolerance) changed = true;
        } else {
          runsSinceDrop = 0;
          changed = true;
          if (!marked) break;  // the less important ones go as well
        }
      }
    }
    Workbench& bench = workbench();
    if (kept.empty()) {
      MsgBox(QStringLiteral("non added!"), vbCritical);
      // Rebuilding from an empty list would fail; the model stands as it is.
      bench.KeepVarNames.redim(1, 1);
      // Returns before the count below, so removedCount stays 0.
      return false;
    }
    if (changed)
      for (int32_t v = 1; v <= m; ++v)
        if (std::find(kept.begin(), kept.end(), names(v)) == kept.end()) ++removedCount;
    const int32_t n = static_cast<int32_t>(kept.size());
    bench.KeepVarNames.redim(1, n);
    // kept runs from the most important down, so it is read backwards.
    for (int32_t i = 1; i <= n; ++i) bench.KeepVarNames(i) = kept[static_cast<size_t>(n - i)];
  } catch (const std::exception& e) {
    MsgBox(QStringLiteral("Error in Sub keepImportantOnly\n") + QString::fromUtf8(e.what()) + QStringLiteral("\n") +
               QString::number(dynamic_cast<const SubscriptOutOfRange*>(&e) ? 9 : 5),
           vbInformation);
  }
  return changed;
}

/*
 * Measures how much a network leans on each input by shuffling that input's column, evaluating the
 * network again and comparing the result with the unshuffled one. FillImportanceTable drives the
 * sweep: for each input ScrambleAndMeasure holds a ScrambledColumn while CalculateNetworkErrors
 * refreshes the shared evaluation, which ModelMeasure reads before the column is put back. The
 * input matrix is changed in place, so whatever runs during a measurement sees the shuffled
 * values. The full model is measured last, so a sweep that runs through leaves the evaluation
 * holding unshuffled results.
 */
#include "inspect/VariableImportance.h"

#include "data/DataSelection.h"
#include "data/PatternSet.h"
#include "core/BatchRun.h"
#include "numeric/facade/RankingFacade.h"
#include "platform/MsgBox.h"
#include "platform/NumberFormat.h"
#include "core/AppState.h"
#include "core/ProgramRandom.h"
#include "data/StatsModule.h"
#include "training/Evaluation.h"
#include "training/TrainingSets.h"
#include "training/graphs/LiftChart.h"

#include <QCoreApplication>

#include <algorithm>
#include <cfenv>
#include <cmath>
#include <exception>
#include <numeric>

namespace {
// Storage of the scramble, kept from call to call: the importance sweeps scramble columns
// of one length over and over, and fresh storage of this size costs more in page faults
// than the work done in it.
struct ShuffleWork {
  // jumbleInput passes keys and order of this same object to rankUniformKeys, which may therefore
  // use only sortedKeys and ends as scratch; writing to keys there would destroy its own input.
  std::vector<double> keys, sortedKeys;
  std::vector<int32_t> order;
  std::vector<uint32_t> ends;
};
ShuffleWork& shuffleWork() {
  thread_local ShuffleWork work;
  return work;
}
// More keys than this in one bucket: not spread evenly, rank them the general way.
constexpr uint32_t kMostPerBucket = 64;
}  // namespace

// A bucket sort: count the keys per bucket, turn the counts into end positions, place the keys,
// then tidy up by insertion. Keys 0.5, 0.25, 0.5 use 4 buckets with counts 0, 1, 2, 0 and ends 0,
// 1, 3, 3, and give the order 2, 1, 3.
void rankUniformKeys(std::span<const double> keys, std::vector<int32_t>& order) {
  const size_t n = keys.size();
  order.resize(n);
  if (n == 0) return;
  bool inRange = n <= static_cast<size_t>(INT32_MAX);
  // A key of 1 or more would index past the last bucket and a negative one before the first, so a
  // single such key sends the whole table to the general ranking.
  for (double key : keys) inRange &= key >= 0.0 && key < 1.0;  // NaN fails too
  ShuffleWork& w = shuffleWork();
  if (inRange) {
    // Buckets of equal width, a power of two of them so that key x count is exact: the
    // bucket never decreases as the key grows, and the last one holds keys below 1.
    size_t buckets = 1;
    while (buckets < n) buckets <<= 1;
    const double scale = static_cast<double>(buckets);
    w.ends.assign(buckets, 0);
    for (double key : keys) ++w.ends[static_cast<size_t>(key * scale)];
    uint32_t end = 0;
    for (uint32_t& e : w.ends) {
      // The count has to be tested before the next line overwrites it with the running total. From
      // here on inRange also means that no bucket is overcrowded.
      inRange &= e <= kMostPerBucket;
      // Each entry becomes the position one past its bucket's last slot, which is why the filling
      // loop decrements before it writes.
      e = end += e;
    }
    if (inRange) {
      // Filled from the back, so each bucket holds its keys in index order; then one
      // insertion pass that moves a key only past strictly greater ones (all in its own
      // bucket) puts them in order and keeps equal keys in index order.
      w.sortedKeys.resize(n);
      double* sorted = w.sortedKeys.data();
      int32_t* index = order.data();
      for (size_t i = n; i-- > 0;) {
        const uint32_t at = --w.ends[static_cast<size_t>(keys[i] * scale)];
        sorted[at] = keys[i];
        index[at] = static_cast<int32_t>(i + 1);
      }
      // Buckets are already in ascending order, so a key moves at most 63 places, and that bound
      // keeps this pass linear.
      for (size_t i = 1; i < n; ++i) {
        const double key = sorted[i];
        const int32_t at = index[i];
        size_t j = i;
        for (; j > 0 && sorted[j - 1] > key; --j) {
          sorted[j] = sorted[j - 1];
          index[j] = index[j - 1];
        }
        sorted[j] = key;
        index[j] = at;
      }
      return;
    }
  }
  // Reached with order only resized, whether a key was out of range or a bucket was too full; the
  // bucket counts are simply abandoned.
  const std::vector<int32_t> ranked = korlog_facade::MRGRNK(keys);
  std::copy(ranked.begin(), ranked.end(), order.begin());
}

// Row i receives the old value of the row whose random key ranks i-th. With old values 10, 20, 30
// and keys 0.7, 0.1, 0.4 the order is 2, 3, 1 and the column becomes 20, 30, 10. Standard
// exceptions from the work on the column end in a message box and are not passed to the caller.
void jumbleInput(int32_t column, Array2<double>& matrix, Array1<double>& saved, bool scramble,
                 std::span<const char> takesPart) {
  // The full model's column -1 leaves here on both the scramble and the restore, so it uses up no
  // random numbers and needs no saved column.
  if (matrix.empty() || column < matrix.lbound(2) || column > matrix.ubound(2)) return;
  const int64_t lo = matrix.lbound(1), hi = matrix.ubound(1);
  if (hi < lo) return;
  try {
    const size_t n = static_cast<size_t>(hi - lo + 1);
    double* values = matrix.column(column);
    if (scramble) {
      // Every element is written below: storage of the right bounds is reused as it is.
      if (saved.lbound() != lo || saved.ubound() != hi || saved.size() != static_cast<int64_t>(n)) saved.redim(lo, hi);
      double* old = saved.first();
      // The whole column is saved even when only some rows trade values, so a restore is one plain
      // copy and needs no takesPart.
      std::copy(values, values + n, old);
      ShuffleWork& w = shuffleWork();
      if (takesPart.empty()) {
        w.keys.resize(n);
        for (size_t i = 0; i < n; ++i) w.keys[i] = Rnd();
        rankUniformKeys(w.keys, w.order);
        for (size_t i = 0; i < n; ++i) values[i] = old[w.order[i] - 1];
      } else {
        // Only the rows that take part trade values; the others keep theirs where they are.
        std::vector<size_t> rows;
        // A row beyond the end of takesPart counts as not taking part.
        for (size_t i = 0; i < n; ++i)
          if (i < takesPart.size() && takesPart[i]) rows.push_back(i);
        w.keys.resize(rows.size());
        for (double& key : w.keys) key = Rnd();
        rankUniformKeys(w.keys, w.order);
        // The ranks count within rows, not within the matrix. With rows 0, 2, 3 and order 2, 3, 1,
        // row 0 gets the old value of row 2, row 2 that of row 3, and row 3 that of row 0.
        for (size_t k = 0; k < rows.size(); ++k) values[rows[k]] = old[rows[static_cast<size_t>(w.order[k] - 1)]];
      }
    } else {
      // Both bounds must fit: a saved column of another range would write outside the matrix.
      if (saved.empty() || saved.lbound() != lo || saved.ubound() != hi) {
        MsgBox("error in sub jumbleInput\n", vbCritical);
        return;
      }
      std::copy(saved.first(), saved.first() + n, values);
    }
  } catch (const std::exception& e) {
    MsgBox(QString("error in sub jumbleInput\n") + QString::fromLocal8Bit(e.what()), vbCritical);
    return;
  }
  // Pending events are handled after a scramble as well as after a restore, so a handler run from
  // here can find the column still scrambled.
  QCoreApplication::processEvents();
}

// Only a reference to the matrix is kept: it must outlive this object and keep its row bounds, or
// the restore is refused.
ScrambledColumn::ScrambledColumn(int32_t column, Array2<double>& matrix, std::span<const char> takesPart)
    : column_(column), matrix_(matrix) {
  jumbleInput(column_, matrix_, saved_, true, takesPart);
}

ScrambledColumn::~ScrambledColumn() { jumbleInput(column_, matrix_, saved_, false); }

// Only class 1 counts as true; 0, -1 and any other value count as false.
double GiniOfRanking(std::vector<double> keys, std::vector<int32_t> classes, int32_t trueCount) {
  std::vector<char> isTrue(classes.size());
  for (size_t k = 0; k < classes.size(); ++k) isTrue[k] = classes[k] == 1;
  return TiedRankingGini(keys, isTrue, trueCount);
}

double ModelMeasure(bool onTraining) {
  const Evaluation& e = evaluation();
  const TrainingSets& sets = trainingSets();
  const PatternSet& p = patternSet();
  const Array1<int32_t>& list = onTraining ? sets.TrainPats : sets.TestPats;
  const int32_t listed = onTraining ? sets.NumTrainPats : sets.NumTestPats;
  // Stays within both the evaluated count and the pattern list. When nothing was evaluated the
  // measure is 0, which FillImportanceTable later takes as a sign that the sweep told it nothing.
  const int32_t n = std::min(onTraining ? e.TrainPatsEvaluated : e.TestPatsEvaluated, listed);
  const int32_t trueCount = onTraining ? e.TrueCountTr : e.TrueCountTe;
  if (n <= 0) return 0.0;
  if (!classifierSettings().PotentialClassifier) {
    Array1<double> outputs(1, n), targets(1, n);
    for (int32_t j = 1; j <= n; ++j) {
      const int32_t pattern = list(j);
      outputs(j) = e.ModelOutputs(pattern);
      targets(j) = p.OutputData(pattern);
    }
    return CorrelationSquared(outputs, targets);
  }
  std::vector<double> keys(static_cast<size_t>(n));
  std::vector<int32_t> classes(static_cast<size_t>(n));
  for (int32_t j = 1; j <= n; ++j) {
    const int32_t pattern = list(j);
    // Rounding makes nearly equal outputs tie: 0.12345678 and 0.12345682 both become 1234568 and
    // then share their credit in the Gini.
    keys[static_cast<size_t>(j - 1)] = std::round(e.ModelOutputs(pattern) * 10000000.0);
    classes[static_cast<size_t>(j - 1)] = static_cast<int32_t>(std::lround(p.OutputData(pattern)));
  }
  return GiniOfRanking(std::move(keys), std::move(classes), trueCount);
}

std::vector<char> scoredPatterns() {
  const PatternSet& p = patternSet();
  // An empty matrix gives the range 1 to 0, so the loop does not run and the result is empty.
  const int64_t lo = p.InputData.empty() ? 1 : p.InputData.lbound(1);
  const int64_t hi = p.InputData.empty() ? 0 : p.InputData.ubound(1);
  std::vector<char> scored;
  for (int64_t k = lo; k <= hi; ++k) {
    // The bounds are tested before the flag is read, and a pattern outside the flag array counts
    // as not missing.
    const bool missingInputs = k <= p.IsMissingInputs.ubound() && k >= p.IsMissingInputs.lbound() &&
                               p.IsMissingInputs(k) != vbFalse;
    const bool missingOutput = k <= p.IsMissingOutput.ubound() && k >= p.IsMissingOutput.lbound() &&
                               p.IsMissingOutput(k) != vbFalse;
    scored.push_back(!missingInputs && !missingOutput);
  }
  return scored;
}

void ScrambleAndMeasure(int16_t input, double& trainMeasure, double& testMeasure) {
  // A record with a missing input has no output: its values (the missing markers among
  // them) neither move nor reach a scored record.
  const std::vector<char> scored = scoredPatterns();
  // Also true for an empty list. The empty span passed below means that every row takes part,
  // whereas a list with no scored record moves nothing.
  const bool everyRecord = std::all_of(scored.begin(), scored.end(), [](char s) { return s != 0; });
  // This must be a named object: a temporary would restore the column before the evaluation runs.
  ScrambledColumn scrambled(input, patternSet().InputData, everyRecord ? std::span<const char>() : std::span(scored));
  CalculateNetworkErrors();
  trainMeasure = ModelMeasure(true);
  testMeasure = ModelMeasure(false);
}

// Dropping the digits beyond the eighth lets tiny calculation noise vanish, so the exact
// comparisons with 0 in FillImportanceTable can succeed.
double toEightDecimals(double value) { return parseNumber(formatFixed(value, 8)); }

namespace {
// A tiny share such as 0.0001 becomes 0 here, and its row then gets neither a tick nor a bar.
double toThreeDecimals(double value) { return parseNumber(formatFixed(value, 3)); }
}  // namespace

QString importanceBar(double relative) {
  // Written as a negation so that NaN gives an empty bar too.
  if (!(relative > 0)) return QString();
  const int saved = std::fegetround();
  // nearbyint follows the thread's current rounding mode, so the mode is set for this one call and
  // then put back. A value of 0.667 gives 33.35, rounded to 33, and a bar of 34.
  std::fesetround(FE_TONEAREST);
  const double count = std::nearbyint(relative * 50.0) + 1.0;
  std::fesetround(saved);
  return QString(static_cast<int>(count), QLatin1Char('|'));
}

QStringList ImportanceTable::headers() const {
  const QString measure = classifier ? QStringLiteral("Gini") : QStringLiteral("Correlation");
  QStringList h = {QStringLiteral(" Select "), QStringLiteral("Rank"), QStringLiteral(" Variable "),
                   QStringLiteral(" Scrambled ") + measure + QStringLiteral(" "),
                   QStringLiteral(" Relative importance ")};
  if (!hasTest) {
    h << QStringLiteral("F");
    return h;
  }
  h << QStringLiteral(" Train ") << QStringLiteral(" Test ") << QStringLiteral(" Relative importance TEST ")
    << QStringLiteral(" Scrambled ") + measure + QStringLiteral(" TEST ");
  return h;
}

namespace {
// The evaluation skips its class checks while inputs are scrambled.
struct ScramblingScope {
  // Read before the constructor body sets the flag, so a nested scope hands back the outer scope's
  // value.
  bool previous = batchRun().ImportanceRunning;
  ScramblingScope() { batchRun().ImportanceRunning = true; }
  ~ScramblingScope() { batchRun().ImportanceRunning = previous; }
};
}  // namespace

// Row 0 is reserved for the full model and row i for input i until the sort; after it, rows can be
// told apart only by name.
ImportanceTable FillImportanceTable(int32_t loops, const ImportanceProgress& progress) {
  if (loops < 1) loops = 1;
  ScramblingScope scrambling;
  ImportanceTable table;
  const PatternSet& p = patternSet();
  const DataSelection& s = dataSelection();
  table.hasTest = evaluation().TestPatsEvaluated > 0;
  table.classifier = classifierSettings().PotentialClassifier;
  const int32_t inputs = p.NumInputs;
  table.rows.resize(static_cast<size_t>(inputs) + 1);
  table.rows[0].name = QStringLiteral("Full Model");
  for (int32_t i = 1; i <= inputs; ++i)
    table.rows[static_cast<size_t>(i)].name = i - 1 < s.InputNames.size() ? s.InputNames.at(i - 1) : QString();
  const int32_t maximum = p.BiasIndex;
  try {
    for (int32_t i = 1; i <= inputs; ++i) {
      if (progress) progress(i, maximum);
      double sumTrain = 0, sumTest = 0;
      for (int32_t loop = 0; loop < loops; ++loop) {
        double train = 0, test = 0;
        ScrambleAndMeasure(static_cast<int16_t>(i), train, test);
        sumTrain += train;
        sumTest += test;
      }
      ImportanceRow& row = table.rows[static_cast<size_t>(i)];
      row.scrambled = toEightDecimals(sumTrain / loops);
      if (table.hasTest) row.scrambledTest = toEightDecimals(sumTest / loops);
    }
    double full = 0, fullTest = 0;
    ScrambleAndMeasure(-1, full, fullTest);
    table.rows[0].scrambled = toEightDecimals(full);
    if (table.hasTest) table.rows[0].scrambledTest = toEightDecimals(fullTest);
    // The rounded figures are read back so that the full model's own row gives exactly 0 below.
    // This has to happen before the sort moves row 0.
    full = table.rows[0].scrambled;
    fullTest = table.rows[0].scrambledTest;
    if (progress) progress(maximum, maximum);

    // Being stable, the sort leaves equal measures in their earlier order, with the full model
    // ahead of inputs that match it.
    std::stable_sort(table.rows.begin(), table.rows.end(),
                     [](const ImportanceRow& a, const ImportanceRow& b) { return a.scrambled < b.scrambled; });
    const double lowest = table.rows.front().scrambled;
    // This exit leaves the rows sorted but without ranks, ticks or bars, and finished stays false.
    if (lowest == 0) {
      table.failure = QStringLiteral("No variables appear to be important.\r\nIf 'Turbo' is the minimiser then please change.");
      MsgBox(table.failure);
      return table;
    }
    // The full model is one of the sorted rows, so with ordinary numbers the range cannot be
    // negative.
    const double range = full - lowest;
    if (range == 0)
      MsgBox(QStringLiteral("All variables appear to be of equal importance, as each one can be removed without "
                            "effecting the model performance."),
             vbInformation);
    // The test normaliser comes from the row first in the training order.
    const double testRange = table.hasTest ? fullTest - table.rows.front().scrambledTest : 0.0;
    int32_t rank = 0;
    for (ImportanceRow& row : table.rows) {
      row.rank = ++rank;
      // With full 0.9 and lowest 0.4, a row at 0.8 gets 0.1 / 0.5 = 0.2 and a bar of 11. An input
      // whose shuffling improved the measure comes out negative and is not ticked.
      row.relative = range > 0 ? toThreeDecimals((full - row.scrambled) / range) : 0.0;
      row.ticked = row.relative > 0;
      row.bar = importanceBar(row.relative);
      if (table.hasTest) {
        // This can exceed 1, because the first row need not have the lowest test measure: full
        // 0.8, first row 0.6 and this row 0.5 give 1.5 and a bar of 76.
        row.relativeTest = testRange > 0 ? toThreeDecimals((fullTest - row.scrambledTest) / testRange) : 0.0;
        row.barTest = importanceBar(row.relativeTest);
      }
    }
    table.finished = true;
  } catch (const std::exception&) {
    // The scrambled column has already been restored by the time the handler runs. In predict mode
    // the failure is only recorded in the table, with no message box from here.
    if (appState().PredictMode) {
      table.failure = QStringLiteral("error in sub 'FillGridWithErrors'");
      return table;
    }
    table.failure = classifierSettings().ErrorBeingMininised == QLatin1String("NONE")
                        ? QStringLiteral("Please change the error type from 'Turbo'.")
                        : QStringLiteral("error in sub 'FillGridWithErrors'");
    // The box style is chosen by the first word of the text, so rewording the 'Please' message
    // changes its style as well.
    MsgBox(table.failure, table.failure.startsWith(QLatin1String("Please")) ? vbInformation : vbOKOnly);
  }
  return table;
}

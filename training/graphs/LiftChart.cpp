/*
 * Draws the lift chart on pic14 and works out its decile tables and Gini figure. PlotLiftChart
 * copies the training outputs and targets, sorts them with the best rank last, walks them from
 * there for the model's curve, then adds the perfect ranking's curve; the test set follows in the
 * same way. The counts come from the last evaluation, which must therefore match the current
 * patterns. The training pass also leaves the base level and true count in GraphState, and fills
 * the export array during an export.
 */
#include "training/graphs/LiftChart.h"

#include "training/GraphState.h"
#include "training/graphs/PlotGraph.h"
#include "training/graphs/Plotters.h"
#include "platform/MsgBox.h"
#include "platform/NumberFormat.h"
#include "platform/PictureBox.h"
#include "training/Evaluation.h"
#include "training/TrainingSets.h"
#include "training/TrainingState.h"
#include "training/TrainingUi.h"
#include "data/PatternSet.h"

#include <QCoreApplication>

#include <algorithm>
#include <climits>
#include <cmath>
#include <numeric>
#include <utility>

namespace {

// Halves go to the even neighbour in the default rounding mode: 2.5 gives 2 and 3.5 gives 4.
int32_t nearestLong(double v) { return static_cast<int32_t>(std::nearbyint(v)); }

// Sorts ascending from lo to hi inclusive and moves each companion entry with its key. Equal keys
// may change places, so callers can't rely on the order within a tie.
template <typename Key, typename Companion>
void quickSort(Array1<Key>& keys, Array1<Companion>& companion, int32_t lo, int32_t hi) {
  while (lo < hi) {
    const Key pivot = keys(hi);
    int32_t i = lo - 1, j = hi;
    for (;;) {
      // The pivot at hi stops this scan, so it needs no bounds test; the downward scan checks j >
      // i instead. Both halt on keys equal to the pivot, which splits long ties between the two
      // sides.
      do ++i;
      while (keys(i) < pivot);
      do --j;
      while (j > i && keys(j) > pivot);
      if (j <= i) break;
      std::swap(keys(i), keys(j));
      std::swap(companion(i), companion(j));
    }
    // The pivot lands at i, its final place, and is left out of both sides, so the range shrinks
    // each round.
    std::swap(keys(i), keys(hi));
    std::swap(companion(i), companion(hi));
    // Recurse into the smaller side, loop on the larger: sorted input stays shallow.
    if (i - lo < hi - i) {
      quickSort(keys, companion, lo, i - 1);
      lo = i + 1;
    } else {
      quickSort(keys, companion, i + 1, hi);
      hi = i - 1;
    }
  }
}

// The position here is the column number DecileTableCells writes to, so both must change together.
const char* const kDecileHeadings[11] = {"Decile",           "Cases in Decile",   "Count of 'True'",
                                         "Count of 'False'", "% 'True'",          "Decile Lift",
                                         "Cumulative Cases", "Cumulative 'True'", "Cumulative 'False'",
                                         "Cumulative % 'True'", "Cumulative Lift"};

QString wholeNumber(double v) { return QString::number(static_cast<qlonglong>(std::llround(v))); }

// One set of the chart: ranked outputs and targets, its running sums and decile counts.
struct LiftSet {
  int32_t count = 0;
  int32_t trueCount = 0;  // class True patterns in the last evaluation
  Array1<double> keys, targets;
  double modelSum = 0, perfectSum = 0;
  // Counted during the walk and not restarted at decile boundaries, unlike the count behind the
  // decile view's points.
  int32_t totalTrue = 0;
  // Entries 1 to 10 are filled by the data view alone. A decile that didn't close keeps 0 cases,
  // which leaves its table row blank.
  int32_t cumulativeTrue[11] = {};
  int32_t cumulativeCases[11] = {};
};

}  // namespace

void SwapLongElements(Array1<int32_t>& values, int32_t i, int32_t j) { std::swap(values(i), values(j)); }

void QuickSortWithCompanion(Array1<int32_t>& keys, Array1<int32_t>& companion, int32_t lo, int32_t hi) {
  quickSort(keys, companion, lo, hi);
}

void QuickSortWithCompanion(Array1<double>& keys, Array1<double>& companion, int32_t lo, int32_t hi) {
  quickSort(keys, companion, lo, hi);
}

// Writes keys as integers in units of 10^-7, so 0.12345678 becomes 1234568. The copy ends at the
// first key or value that doesn't fit 32 bits, NaN included, and later entries keep their old
// contents.
void ReorderByIndexLong(const Array1<int32_t>& index, Array1<int32_t>& keysOut, Array1<int32_t>& valuesOut,
                        const Array1<double>& keysIn, int32_t count, const Array1<double>& valuesIn) {
  int32_t j = 1;
  for (int64_t k = index.lbound(); k <= index.ubound() && j <= count; ++k, ++j) {
    const int32_t p = index(k);
    const double key = std::nearbyint(keysIn(p) * 10000000.0);
    const double value = std::nearbyint(valuesIn(p));
    if (!(key >= INT32_MIN && key <= INT32_MAX && value >= INT32_MIN && value <= INT32_MAX)) return;
    keysOut(j) = static_cast<int32_t>(key);
    valuesOut(j) = static_cast<int32_t>(value);
  }
}

// Gathers the values of the patterns listed in index into places 1 to count, stopping early if
// index is shorter. The output arrays must already be large enough.
void ReorderByIndex(const Array1<int32_t>& index, Array1<double>& keysOut, Array1<double>& valuesOut,
                    const Array1<double>& keysIn, int32_t count, const Array1<double>& valuesIn) {
  int32_t j = 1;
  for (int64_t k = index.lbound(); k <= index.ubound() && j <= count; ++k, ++j) {
    const int32_t p = index(k);
    keysOut(j) = keysIn(p);
    valuesOut(j) = valuesIn(p);
  }
}

std::vector<QStringList> DecileTableCells(const int32_t cumulativeTrue[11], const int32_t cumulativeCases[11]) {
  std::vector<QStringList> cells(11, QStringList(11));
  for (int c = 0; c <= 10; ++c) cells[0][c] = QString::fromLatin1(kDecileHeadings[c]);
  // The totals are those of the last decile that closed: a set of fewer than ten patterns
  // never reaches decile 10, and its rows would otherwise be lost.
  int last = 10;
  while (last > 1 && cumulativeCases[last] <= 0) --last;
  const double totalTrue = cumulativeTrue[last], totalCases = cumulativeCases[last];
  if (totalTrue == 0 && totalCases == 0) return cells;
  // The inverse of the overall true rate. With 20 true in 100 cases it is 5, so a decile with 8
  // true of 10 has 80.00 % and a lift of 80 * 5 / 100 = 4.00.
  const double ratio = totalTrue != 0 && totalCases != 0 ? totalCases / totalTrue : 0.0;
  // Columns 3, 4, 5, 8, 9 and 10 read cells already written, as the grid's own text.
  auto num = [&](int r, int c) { return parseNumber(cells[r][c]); };
  for (int r = 1; r <= 10; ++r) {
    if (cumulativeCases[r] <= 0) continue;
    QStringList& row = cells[r];
    row[0] = QString::number(r);
    row[1] = wholeNumber(r == 1 ? cumulativeCases[1] : cumulativeCases[r] - cumulativeCases[r - 1]);
    row[2] = wholeNumber(r == 1 ? cumulativeTrue[1] : cumulativeTrue[r] - cumulativeTrue[r - 1]);
    row[3] = wholeNumber(num(r, 1) - num(r, 2));
    // Rounded to two decimals here, and the lift below is worked out from the rounded figure. The
    // columns must be written in this order.
    row[4] = num(r, 1) != 0 ? formatFixed(num(r, 2) / num(r, 1) * 100.0, 2) : QStringLiteral("0.00");
    row[5] = formatFixed(num(r, 4) * ratio / 100.0, 2);
    row[6] = wholeNumber(cumulativeCases[r]);
    row[7] = wholeNumber(cumulativeTrue[r]);
    row[8] = wholeNumber(num(r, 6) - num(r, 7));
    row[9] = formatFixed(num(r, 7) / num(r, 6) * 100.0, 2);
    row[10] = formatFixed(num(r, 9) * ratio / 100.0, 2);
  }
  return cells;
}

void FillDecileGrid(const QString& grid, const int32_t cumulativeTrue[11], const int32_t cumulativeCases[11]) {
  trainingUi().setGridCells(grid, DecileTableCells(cumulativeTrue, cumulativeCases));
}

// Tabs part the columns and carriage returns the rows, with none after the last row.
QString DecileTableText(const std::vector<QStringList>& cells) {
  QStringList rows;
  for (const QStringList& row : cells) rows << row.join(QLatin1Char('\t'));
  return rows.join(QLatin1Char('\r'));
}

// Scales the area above the diagonal by that of the perfect ranking. Four patterns with the two
// true ones on top give sums of 350 and 350 over a diagonal of 200, hence 1.
double LiftGini(double modelSum, double perfectSum, int32_t count) {
  const double diagonal = count * 100.0 / 2.0;
  return (modelSum - diagonal) / (perfectSum - diagonal);
}

// Keys 0.9, 0.5, 0.5, 0.1 with the first two true add 50, 175 and 100 to the area, 325 in all. The
// perfect sum is 350 and the diagonal 200, so the figure is 125 / 150 = 0.83, whichever of the
// tied pair comes first.
double TiedRankingGini(std::span<const double> keys, std::span<const char> isTrue, double trueCount) {
  const size_t n = std::min(keys.size(), isTrue.size());
  if (n == 0) return 0.0;
  std::vector<size_t> order(n);
  std::iota(order.begin(), order.end(), size_t{0});
  std::sort(order.begin(), order.end(), [&](size_t a, size_t b) { return keys[a] > keys[b]; });
  double area = 0.0;
  int64_t above = 0;  // true patterns ranked above the current tie
  for (size_t first = 0; first < n;) {
    size_t last = first;
    int64_t trues = 0;
    while (last < n && keys[order[last]] == keys[order[first]]) trues += isTrue[order[last++]] ? 1 : 0;
    // Position j of a tie of b patterns holding t true ones has j t / b of them above it on average.
    const double b = static_cast<double>(last - first);
    if (trueCount != 0)
      area += 100.0 * (b * static_cast<double>(above) + static_cast<double>(trues) * (b + 1.0) / 2.0) / trueCount;
    above += trues;
    first = last;
  }
  double best = 0.0;
  // The division is reached only for k up to above, so a set with no true pattern doesn't divide
  // by zero.
  for (size_t k = 1; k <= n; ++k)
    best += static_cast<int64_t>(k) <= above ? 100.0 * static_cast<double>(k) / static_cast<double>(above) : 100.0;
  return LiftGini(area, best, static_cast<int32_t>(n));
}

// View 0 plots the cumulative share of true patterns, 1 the part of all true ones reached, 2 the
// share within a decile, and 3 fills tables instead of drawing curves. Without a picture the
// figures are still worked out.
void PlotLiftChart(int16_t& kind) {
  GraphState& g = graphState();
  TrainingUi& ui = trainingUi();
  const Evaluation& e = evaluation();
  const TrainingSets& sets = trainingSets();
  const bool stopped = trainingState().TrainingStopped;
  PictureBox* pic = ui.picture(QStringLiteral("pic14"));
  const int view = kind;
  const bool exporting = stopped && g.XLExportMode;

  if (pic) {
    pic->Cls();
    pic->setDrawWidth(1);
    if (view != 3) {
      const QString title = view == 2 ? QStringLiteral("% of Population (Decile)") : QStringLiteral("% of Population");
      pic->setCurrentX(50 - pic->TextWidth(title) / 2);
      pic->setCurrentY(-5);
      pic->Print(title);
    }
    auto twoLines = [&](double x, const QString& a, const QString& b) {
      pic->setCurrentX(x);
      pic->setCurrentY(58);
      pic->Print(a);
      pic->setCurrentX(x);
      pic->setCurrentY(58 + pic->TextHeight(QStringLiteral("0")));
      pic->Print(b);
    };
    if (view == 0 || view == 2) {
      twoLines(104, QStringLiteral("% in"), view == 0 ? QStringLiteral("Set") : QStringLiteral("Decile"));
      twoLines(-8, view == 0 ? QStringLiteral("Cum.") : QStringLiteral("Decile"), QStringLiteral("Lift"));
    } else if (view == 1) {
      twoLines(-8, QStringLiteral("% of"), QStringLiteral("True"));
    }
  }
  // Event handlers may run here. The view and the export decision were read beforehand, so they
  // hold for the whole call.
  QCoreApplication::processEvents();
  if (exporting) {
    // Row 0 holds the headings and row n the nth rank. The fourth column gets a heading only.
    g.XLExportData.redim(1, 4, 0, 0);
    g.XLExportData(1, 0) = QStringLiteral("Percent of Popopulation");
    g.XLExportData(2, 0) = QStringLiteral("Training Data");
    g.XLExportData(3, 0) = QStringLiteral("Perfect Model");
    g.XLExportData(4, 0) = QStringLiteral("xx");
  }

  const PatternSet& ps = patternSet();
  // Both passes share these, so y still holds the training curve's last value when the base level
  // is read.
  double prevX = 0, prevY = 0, y = 0;
  bool trainingDrawn = false;

  // Ranks one set by output, best last. The outputs themselves are sorted: scaled to 32-bit
  // integers they were cut off beyond about +-214.7, and saturated outputs that differ only
  // below 10^-7 fell into ties.
  auto rank = [&](LiftSet& set, const Array1<int32_t>& patterns) {
    set.keys.redim(1, set.count);
    set.targets.redim(1, set.count);
    ReorderByIndex(patterns, set.keys, set.targets, e.ModelOutputs, set.count, ps.OutputData);
    // Rounded so that the later test for exactly 1.0 also finds a target such as 0.9999.
    for (int32_t j = 1; j <= set.count; ++j) set.targets(j) = std::nearbyint(set.targets(j));
    QuickSortWithCompanion(set.keys, set.targets, 1, set.count);
  };

  auto passes = [&](LiftSet& set, long colour, bool isTraining) {
    const int32_t N = set.count;
    const double T = set.trueCount;
    if (pic) pic->setDrawWidth(3);
    int32_t cntTrue = 0, n = 1, inDecile = 1, decile = 1;
    // With 25 patterns the first decile closes at rank 2, since 2.5 rounds to 2; the next step is
    // 23 / 9, rounded to 3, and closes at rank 5.
    int32_t step = nearestLong(N / 10.0), next = step;
    if (isTraining) g.LiftTrueCount = 0;
    if (isTraining && exporting) g.XLExportData.redimPreserve(1, 4, 0, N);
    for (int32_t i = N; i >= 1; --i) {
      const bool isTrue = set.targets(i) == 1.0;
      if (isTrue) {
        ++cntTrue;
        ++set.totalTrue;
        if (isTraining) ++g.LiftTrueCount;
      }
      const double x = n * 100.0 / N;
      set.modelSum += T < 1 ? 0.0 : cntTrue * 100.0 / T;
      const int32_t rankNo = N - i + 1;
      // The last rank closes a decile even where the rounded steps didn't land on it.
      const bool boundary = rankNo == next || rankNo == N;
      if (view == 2 && boundary) {
        // The counts restart with the boundary pattern itself, so y is 0 or 100 at this point.
        cntTrue = isTrue ? 1 : 0;
        inDecile = 1;
        if (decile < 10) {
          ++decile;
          step = nearestLong(static_cast<double>(N - rankNo) / (11 - decile));
          next = rankNo + step;
        }
      }
      if (view == 0 || view == 2) y = inDecile < 1 ? 0.0 : cntTrue * 100.0 / inDecile;
      else if (view == 1) y = T < 1 ? 0.0 : cntTrue * 100.0 / T;
      else if (boundary) {
        set.cumulativeTrue[decile] = cntTrue;
        set.cumulativeCases[decile] = rankNo;
        if (decile < 10) {
          ++decile;
          // The remaining patterns are shared out anew over the remaining deciles, so rounding
          // errors don't pile up in the last one.
          step = nearestLong(static_cast<double>(N - rankNo) / (11 - decile));
          next = rankNo + step;
        }
      }
      if (pic) {
        // Only view 1 ignores the zoom. Elsewhere a point beyond 100 is dropped, not clipped: at
        // zoom 4 a share of 30 would lie at 120.
        if (view == 1) pic->PSet(x, y, colour);
        else if (view != 3 && y * g.LiftZoom <= 100) pic->PSet(x, y * g.LiftZoom, colour);
      }
      ++n;
      ++inDecile;
      if (isTraining && exporting) {
        // n has already moved on, so n - 1 is the row of the current rank.
        g.XLExportData(1, n - 1) = x;
        g.XLExportData(2, n - 1) = y;
      }
    }

    if (pic) pic->setDrawWidth(1);
    const int32_t C = cntTrue;
    bool stepFlag = false;
    for (int32_t j = 1; j <= N; ++j) {
      set.perfectSum += j > C ? 100.0 : j * 100.0 / C;
      if (view == 3) continue;
      const double x = j * 100.0 / N;
      if (view == 0) {
        // A perfect ranking has its C true patterns first: with C = 20 the share is 100 up to rank
        // 20 and 50 at rank 40.
        y = j > C ? C * 100.0 / j : 100.0;
      } else if (view == 1) {
        y = j > C ? 100.0 : j * 100.0 / C;
      } else if (j == set.totalTrue) {
        // The decile view shows the perfect ranking as one vertical line where the true patterns
        // run out. Dividing by the zoom makes it start at 100 once multiplied back.
        stepFlag = true;
        y = 0;
        prevY = 100.0 / g.LiftZoom;
      } else {
        stepFlag = false;
      }
      if (isTraining && exporting) g.XLExportData(3, j) = y;
      if (pic) {
        // The first point only sets prevX and prevY. Without the j >= 2 test the test curve would
        // be joined to the end of the training curve.
        if (view == 0 && prevY * g.LiftZoom <= 100 && j >= 2)
          pic->Line(prevX, prevY * g.LiftZoom, x, y * g.LiftZoom, colour);
        else if (view == 2 && prevY * g.LiftZoom <= 100 && stepFlag && (isTraining ? j >= 2 : j >= 1))
          pic->Line(x, prevY * g.LiftZoom, x, y * g.LiftZoom, colour);
        else if (view == 1 && j > 1)
          pic->Line(prevX, prevY, x, y, colour);
      }
      prevX = x;
      prevY = y;
    }
  };

  LiftSet train, test;
  train.count = e.TrainPatsEvaluated;
  train.trueCount = e.TrueCountTr;
  if (train.count >= 1) {
    rank(train, sets.TrainPats);
    passes(train, QBColor(12), true);
    trainingDrawn = true;
    // In view 0 this is the true share of the whole training set, the level of a ranking without
    // gain. It must be taken before the test pass overwrites y.
    g.LiftBaseLevel = y;
    if (view == 0 && g.LiftBaseLevel == 0) MsgBox(QStringLiteral("nogain = 0, which is a problem!"));
  }
  (void)trainingDrawn;

  if (pic) {
    if (view == 0) {
      pic->setDrawWidth(4);
      if (g.LiftBaseLevel * g.LiftZoom <= 100)
        pic->Line(0, g.LiftBaseLevel * g.LiftZoom, 100, g.LiftBaseLevel * g.LiftZoom, QBColor(2));
    } else if (view == 1) {
      pic->setDrawWidth(2);
      pic->Line(0, 0, 100, 100, QBColor(2));
    }
    pic->setDrawWidth(3);
  }

  test.count = e.TestPatsEvaluated;
  test.trueCount = e.TrueCountTe;
  if (test.count >= 1) {
    rank(test, sets.TestPats);
    passes(test, QBColor(9), false);
  }

  // The grid and axis scales of the view; the data view has none.
  if (pic && view != 3) DrawLiftGrid(QBColor(0), g.RegularGridLines, static_cast<int16_t>(view));

  if (view == 3) {
    FillDecileGrid(QStringLiteral("MSFlexGridLiftDataTrain"), train.cumulativeTrue, train.cumulativeCases);
    FillDecileGrid(QStringLiteral("MSFlexGridLiftDataTest"), test.cumulativeTrue, test.cumulativeCases);
  }

  // The decile view shows no Gini figure, so text left by another view is cleared.
  if (view == 2) {
    ui.setText(QStringLiteral("txtGiniTrain"), QString());
    return;
  }
  // The figure of the ranking, ties counted as half: the order the sort left tied outputs
  // in is no part of the model.
  auto setGini = [](const LiftSet& set) {
    std::vector<double> keys(static_cast<size_t>(set.count));
    // Chars rather than bools, because a span needs contiguous elements and std::vector<bool>
    // packs its own.
    std::vector<char> isTrue(static_cast<size_t>(set.count));
    for (int32_t j = 1; j <= set.count; ++j) {
      keys[static_cast<size_t>(j - 1)] = set.keys(j);
      isTrue[static_cast<size_t>(j - 1)] = set.targets(j) == 1.0;
    }
    return TiedRankingGini(keys, isTrue, set.trueCount);
  };
  QString gini;
  // The window test reads the figure from position 14, right after this prefix, so changing the
  // wording breaks it.
  if (train.count >= 1) gini = QStringLiteral("Gini: Train = ") + formatFixed(setGini(train), 2);
  if (test.count >= 1) gini += QStringLiteral(" Test = ") + formatFixed(setGini(test), 2);
  ui.setText(QStringLiteral("txtGiniTrain"), gini);
}

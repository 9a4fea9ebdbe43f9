/*
 * Turns sorted score/class series into the numbers behind the result charts, in chart units and
 * without touching a window. A series is sorted once when it is made, and the later steps rely on
 * that order: tied scores are found by comparing neighbouring columns. The ROC curves and the lift
 * bins share one walk from the highest score down, so their Gini and RMS agree for the same
 * series. The probability chart has its own two passes over the cases, and the ensemble bars start
 * from finished Gini values. Series, rows and columns count from 1, while the vectors returned to
 * the painters count from 0.
 */
#include "workbench/results/ResultCharts.h"

#include "numeric/facade/RankingFacade.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <vector>

ResultSet MakeResultSet(std::span<const double> scores, std::span<const double> classes) {
  if (scores.size() != classes.size()) throw std::invalid_argument("scores and classes differ in length");
  ResultSet series;
  const int64_t n = static_cast<int64_t>(scores.size());
  // Without cases the set is returned undimensioned, and seriesLength then reads it as length 0.
  if (n == 0) return series;
  series.redim(1, 2, 1, n);
  const std::vector<int32_t> ranks = korlog_facade::MRGRNK(scores);
  for (int64_t j = 1; j <= n; ++j) {
    // The ranking gives 1-based positions, lowest score first, so one is taken off to index the
    // spans. Scores 0.9, 0.2, 0.5 rank as 2, 3, 1 and land in the columns as 0.2, 0.5, 0.9, each
    // with its own class.
    const size_t source = static_cast<size_t>(ranks.at(static_cast<size_t>(j - 1)) - 1);
    series(1, j) = scores[source];
    series(2, j) = classes[source];
  }
  return series;
}

int64_t seriesLength(const ResultSet& series) { return series.empty() ? 0 : series.cols(); }
double seriesScore(const ResultSet& series, int64_t i) { return series(1, i); }
double seriesClass(const ResultSet& series, int64_t i) { return series(2, i); }
int64_t seriesCount(const ResultSets& results) { return results.empty() ? 0 : results.ubound(); }

double SeriesGini(const ResultSet& series) {
  const int64_t n = seriesLength(series);
  // Walks the cases in score order, one block of equal scores at a time.
  double positives = 0, negatives = 0, pairs = 0;
  for (int64_t i = 1; i <= n;) {
    int64_t end = i;
    double blockPos = 0, blockNeg = 0;
    while (end <= n && seriesScore(series, end) == seriesScore(series, i)) {
      (seriesClass(series, end) >= 0.5 ? blockPos : blockNeg) += 1;
      ++end;
    }
    // Each positive of the block beats the negatives of lower blocks and draws with those of its
    // own. Scores 0.2, 0.5, 0.5, 0.9 with classes 0, 1, 0, 1 give 1 * (1 + 0.5) = 1.5 and then 1 *
    // 2, so pairs is 3.5 and the Gini is 2 * 3.5 / (2 * 2) - 1 = 0.75.
    pairs += blockPos * (negatives + 0.5 * blockNeg);
    positives += blockPos;
    negatives += blockNeg;
    i = end;
  }
  if (positives == 0 || negatives == 0) return 0.0;
  return 2.0 * pairs / (positives * negatives) - 1.0;
}

double SeriesRmsError(const ResultSet& series) {
  const int64_t n = seriesLength(series);
  if (n == 0) return 0.0;
  double sum = 0;
  for (int64_t i = 1; i <= n; ++i) {
    const double e = seriesScore(series, i) - seriesClass(series, i);
    sum += e * e;
  }
  return std::sqrt(sum / static_cast<double>(n));
}

namespace {
// Red sits in the lowest byte and blue in the third, so (0, 128, 0) packs to 128 * 256 = 32768.
// SetChartPalette unpacks the bytes in the same order.
long packedRgb(int r, int g, int b) { return static_cast<long>(r) | (static_cast<long>(g) << 8) | (static_cast<long>(b) << 16); }

// An empty series passes, since the loops over it never start. Otherwise row 1 and row 2 must be
// the only rows, as the score and class readers use these fixed subscripts.
void checkResultSeries(const ResultSet& series) {
  if (!series.empty() && (series.lbound(1) != 1 || series.ubound(1) != 2))
    throw std::runtime_error("Subscript out of range");
}

// The ROC walk shared by the ROC and the lift chart: from the highest score down, a tie
// run of equal scores makes one segment.
struct RocWalk {
  // n0 and n1 are the class totals from count(), which must run before the first step() because
  // the coordinates divide by them. c0 and c1 are the cases passed so far, and ties is above 0
  // while a run of equal scores is still open.
  int64_t n0 = 0, n1 = 0, c0 = 0, c1 = 0, ties = 0;
  double x = 0, y = 0, xs = 0, ys = 0, area = 0, squares = 0;
  bool tied = false;
  void count(const ResultSet& s, double class0, double class1) {
    for (int64_t j = 1; j <= seriesLength(s); ++j) {
      if (seriesClass(s, j) == class0) ++n0;
      else if (seriesClass(s, j) == class1) ++n1;
    }
  }
  bool twoClasses() const { return n0 > 0 && n1 > 0; }
  // Returns true when the case ends a segment (xs, ys) -> (x, y).
  bool step(const ResultSet& s, int64_t j, double class0, double class1) {
    const double e = seriesScore(s, j) - seriesClass(s, j);
    // The squared error is added before the class check, so a series with one class still gets its
    // RMS.
    squares += e * e;
    if (!twoClasses()) return false;
    // No run is open, so this case starts a segment where the last one ended. Inside a run the
    // start stays put, which turns the whole run into one sloping line.
    if (ties == 0) {
      xs = x;
      ys = y;
    }
    // The walk goes downwards, so the next case is j - 1. Column 1 has no next case and therefore
    // always closes its run.
    tied = j > 1 && seriesScore(s, j - 1) == seriesScore(s, j);
    ties = tied ? ties + 1 : 0;
    if (seriesClass(s, j) == class0) ++c0;
    else if (seriesClass(s, j) == class1) ++c1;
    x = static_cast<double>(c0) / static_cast<double>(n0);
    y = static_cast<double>(c1) / static_cast<double>(n1);
    if (tied) return false;
    // The area below the segment is a rectangle up to ys plus a triangle. For scores 0.2, 0.5,
    // 0.5, 0.9 with classes 0, 1, 0, 1 the segments add 0, 0.375 and 0.5, and gini() gives (0.875
    // - 0.5) / 0.5 = 0.75, as SeriesGini does.
    area += (x - xs) * ys + 0.5 * (x - xs) * (y - ys);
    return true;
  }
  double gini() const { return (area - 0.5) / 0.5; }
  double rms(int64_t n) const { return n == 0 ? 0.0 : std::sqrt(squares / static_cast<double>(n)); }
};

// Whole number nearest, halves to even.
int64_t nearestEven64(double v) { return static_cast<int64_t>(std::nearbyint(v)); }
}  // namespace

const std::array<long, 16>& ChartColours() {
  static const std::array<long, 16> colours = {
      packedRgb(0, 0, 255),   packedRgb(255, 0, 0),     packedRgb(0, 0, 255),     packedRgb(0, 128, 0),
      packedRgb(128, 0, 128), packedRgb(0, 0, 0),       packedRgb(0, 255, 255),   packedRgb(0, 0, 128),
      packedRgb(0, 255, 0),   packedRgb(128, 0, 0),     packedRgb(128, 128, 0),   packedRgb(0, 128, 128),
      packedRgb(255, 0, 255), packedRgb(128, 128, 128), packedRgb(192, 192, 192), packedRgb(255, 255, 0)};
  return colours;
}

// Adding 15 before the second remainder keeps the index from 0 to 14 even for a negative number.
// Series 1 takes entry 1, series 15 entry 0 and series 16 entry 1 again.
long seriesColour(int64_t series) { return ChartColours()[static_cast<size_t>(((series % 15) + 15) % 15)]; }

void SetChartPalette(std::vector<QColor>& palette) {
  palette.clear();
  for (long c : ChartColours()) palette.emplace_back(static_cast<int>(c & 0xFF), static_cast<int>((c >> 8) & 0xFF),
                                                     static_cast<int>((c >> 16) & 0xFF));
}

long EnsembleMemberColour(int64_t index, int64_t lastIndex) {
  static const long back[] = {packedRgb(50, 50, 200),   packedRgb(200, 50, 50),   packedRgb(50, 200, 50), packedRgb(50, 100, 150),
                              packedRgb(100, 100, 150), packedRgb(10, 100, 150), packedRgb(150, 100, 50)};
  const int64_t fromLast = lastIndex - index;
  // The last seven entries have colours of their own. With 12 entries, entry 12 takes the first
  // colour, entry 6 the seventh, and entries 1 to 5 the grey below.
  if (fromLast >= 0 && fromLast < 7) return back[fromLast];
  return packedRgb(200, 200, 200);
}

std::vector<RocSeries> rocCurves(const ResultSets& results, double class0, double class1) {
  std::vector<RocSeries> curves;
  for (int64_t s = 1; s <= seriesCount(results); ++s) {
    const ResultSet& series = results(s);
    checkResultSeries(series);
    RocSeries out;
    RocWalk walk;
    walk.count(series, class0, class1);
    // Columns ascend by score, so counting down makes the curve run from (0, 0) to (1, 1).
    for (int64_t j = seriesLength(series); j >= 1; --j)
      if (walk.step(series, j, class0, class1)) out.segments.emplace_back(walk.x, walk.y, walk.xs, walk.ys);
    out.rms = walk.rms(seriesLength(series));
    out.oneClass = !walk.twoClasses();
    out.gini = out.oneClass ? -1.0 : walk.gini();
    curves.push_back(std::move(out));
  }
  return curves;
}

LiftChart liftBins(const ResultSets& results, double class0, double class1, int32_t bins) {
  if (bins < 1) throw std::invalid_argument("the lift chart needs at least one bin");
  LiftChart chart;
  chart.bins = bins;
  const int64_t n = seriesCount(results);
  chart.lift.assign(static_cast<size_t>(n), std::vector<double>(static_cast<size_t>(bins), -99.0));
  chart.counts.assign(static_cast<size_t>(n), {});
  bool first = true;
  for (int64_t s = 1; s <= n; ++s) {
    const ResultSet& series = results(s);
    checkResultSeries(series);
    RocWalk walk;
    walk.count(series, class0, class1);
    const int64_t total = walk.n0 + walk.n1;
    const double share = total == 0 ? 0.0 : static_cast<double>(walk.n1) / static_cast<double>(total);
    // The bin size is the even share of the cases in the two classes: 25 cases in 10 bins give
    // 2.5, rounded to 2. With more bins than cases it could round to 0, hence the least size of 1.
    int64_t size = nearestEven64(static_cast<double>(total) / bins);
    if (size == 0) size = 1;
    int64_t b = 1, k = 0, k0 = 0, k1 = 0;
    auto& counts = chart.counts[static_cast<size_t>(s - 1)];
    for (int64_t j = seriesLength(series); j >= 1; --j) {
      ++k;
      const bool ends = walk.step(series, j, class0, class1);
      (void)ends;
      if (!walk.twoClasses()) continue;
      if (seriesClass(series, j) == class0) ++k0;
      else if (seriesClass(series, j) == class1) ++k1;
      // A bin closes only between different scores, and the last bin takes whatever remains. With
      // 2 bins over scores 0.2, 0.5, 0.5, 0.9 and classes 0, 1, 0, 1 the size is 2, but the tie
      // holds the first bin open to 3 cases: its lift is (2 / 3) / 0.5 = 1.33, and the second
      // bin's is 0.
      if (j == 1 || (!walk.tied && k >= size && b < bins)) {
        const double lift = (static_cast<double>(k1) / static_cast<double>(k)) / share;
        if (chart.stop == LiftChart::Stop::None) chart.lift[static_cast<size_t>(s - 1)][static_cast<size_t>(b - 1)] = lift;
        if (first) {
          chart.maxLift = chart.minLift = lift;
          first = false;
        }
        chart.maxLift = std::max(chart.maxLift, lift);
        chart.minLift = std::min(chart.minLift, lift);
        counts.push_back({k1, k0});
        ++b;
        k = k0 = k1 = 0;
      }
    }
    chart.gini.push_back(walk.twoClasses() ? walk.gini() : -1.0);
    chart.rms.push_back(walk.rms(seriesLength(series)));
    chart.oneClass.push_back(!walk.twoClasses());
    // A series that closes one bin only cannot show a lift; Gini and RMS of every series are
    // still wanted by the builders.
    if (b == 2 && chart.stop == LiftChart::Stop::None) chart.stop = LiftChart::Stop::TooPerfect;
  }
  size_t widest = 0;
  for (const auto& c : chart.counts) widest = std::max(widest, c.size());
  // Series may close different numbers of bins. Zero counts fill the shorter ones, so closedBins()
  // and the table can take the length from the first series.
  for (auto& c : chart.counts) c.resize(widest);
  // Equal lifts everywhere leave no vertical range, and the painter divides by that range.
  if (chart.stop == LiftChart::Stop::None && !first && chart.maxLift == chart.minLift)
    chart.stop = LiftChart::Stop::NoGain;
  return chart;
}

ProbabilityChart probabilityGroups(const ResultSets& results, double class0, double class1, int32_t percent,
                                   bool ensemble) {
  ProbabilityChart chart;
  const int64_t plotted = std::max<int64_t>(0, seriesCount(results) - (ensemble ? 1 : 0));
  bool started = false;
  double minX = 0, maxX = 0, minY = 0, maxY = 0;
  auto take = [&](const QPointF& p) {
    if (!started) {
      minX = maxX = p.x();
      minY = maxY = p.y();
      started = true;
    }
    minX = std::min(minX, p.x());
    maxX = std::max(maxX, p.x());
    minY = std::min(minY, p.y());
    maxY = std::max(maxY, p.y());
  };
  bool firstPassEmpty = false;
  for (int64_t s = 1; s <= plotted; ++s) {
    const ResultSet& series = results(s);
    checkResultSeries(series);
    const int64_t n = seriesLength(series);
    int64_t t0 = 0, t1 = 0;
    for (int64_t j = 1; j <= n; ++j) {
      if (seriesClass(series, j) == class0) ++t0;
      else if (seriesClass(series, j) == class1) ++t1;
    }
    // A group has to hold more than this many cases of each class. With 200 cases of class0 and 5
    // percent the threshold is 10, so the group needs at least 11; the floor of 1 asks for two of
    // each class in small sets.
    const int64_t k0 = std::max<int64_t>(1, nearestEven64(static_cast<double>(t0) * percent / 100.0));
    const int64_t k1 = std::max<int64_t>(1, nearestEven64(static_cast<double>(t1) * percent / 100.0));
    std::vector<QPointF> up, down;
    auto group = [&](int64_t a, int64_t b, int64_t c0, int64_t c1) {
      const int64_t middle = nearestEven64((static_cast<double>(a) + static_cast<double>(b)) / 2.0);
      return QPointF(seriesScore(series, middle), static_cast<double>(c1) / static_cast<double>(c0 + c1));
    };
    int64_t c0 = 0, c1 = 0, start = 1;
    for (int64_t r = 1; r <= n; ++r) {
      if (seriesClass(series, r) == class0) ++c0;
      else if (seriesClass(series, r) == class1) ++c1;
      // Equal scores stay in one group. Cases left over at the high end give no point here, but
      // the downward pass below starts from that end.
      if (r < n && c0 > k0 && c1 > k1 && seriesScore(series, r + 1) != seriesScore(series, r)) {
        up.push_back(group(start, r, c0, c1));
        start = r + 1;
        c0 = c1 = 0;
      }
    }
    c0 = c1 = 0;
    int64_t end = n;
    for (int64_t r = n; r >= 1; --r) {
      if (seriesClass(series, r) == class0) ++c0;
      else if (seriesClass(series, r) == class1) ++c1;
      if (r > 1 && c0 > k0 && c1 > k1 && seriesScore(series, r - 1) != seriesScore(series, r)) {
        down.push_back(group(r, end, c0, c1));
        end = r - 1;
        c0 = c1 = 0;
      }
    }
    if (s == 1 && up.empty()) firstPassEmpty = true;
    std::vector<QPointF> all = up;
    all.insert(all.end(), down.begin(), down.end());
    std::vector<double> xs;
    for (const QPointF& p : all) xs.push_back(p.x());
    std::vector<QPointF> sorted;
    // Both passes' points are merged into one line ordered by model score; the ranks are 1-based
    // again.
    if (!xs.empty())
      for (int32_t i : korlog_facade::MRGRNK(xs)) sorted.push_back(all[static_cast<size_t>(i - 1)]);
    chart.points.push_back(std::move(sorted));
  }
  // The range starts from the first set's first upward point, or covers 0 and 1 without one.
  if (firstPassEmpty || plotted == 0) {
    minX = minY = 0;
    maxX = maxY = 1;
    // Marks the range as begun, so take() widens 0 to 1 instead of restarting it at the first
    // point.
    started = true;
    bool any = false;
    double lowY = 0, highY = 0;
    for (const auto& set : chart.points)
      for (const QPointF& p : set) {
        if (!any) lowY = highY = p.y();
        any = true;
        lowY = std::min(lowY, p.y());
        highY = std::max(highY, p.y());
        take(p);
      }
    chart.flat = !any || lowY == highY;
  } else {
    for (const auto& set : chart.points)
      for (const QPointF& p : set) take(p);
    chart.flat = minY == maxY;
  }
  // Both axes share one range, which keeps equal model and actual values on the diagonal.
  chart.lo = std::min(minX, minY);
  chart.hi = std::max(maxX, maxY);
  return chart;
}

std::vector<GiniBar> ensembleGiniBars(const Array1<double>& ginis) {
  std::vector<GiniBar> bars;
  if (ginis.empty()) return bars;
  // These start values lie outside the Gini's range of -1 to 1, so the first entry replaces both.
  double high = -2, low = 2;
  for (int64_t i = ginis.lbound(); i <= ginis.ubound(); ++i) {
    high = std::max(high, ginis(i));
    low = std::min(low, ginis(i));
  }
  // The foot lies a fifth of the spread below the lowest Gini, so that bar still has some height.
  // For 0.50 and 0.60 the foot is 0.48 and the heights are 0.02 / 0.12 = 0.17 and 1. Equal Ginis
  // leave no range and are drawn at their own value.
  const double bottom = low - (high - low) / 5.0;
  const double range = high - bottom;
  const int64_t count = ginis.ubound() - ginis.lbound() + 1;
  const double width = 10.0 / static_cast<double>(count);
  for (int64_t i = ginis.lbound(); i <= ginis.ubound(); ++i) {
    const double height = range > 0 ? (ginis(i) - bottom) / range : ginis(i);
    const double left = 0.01 + static_cast<double>(i - ginis.lbound()) * width;
    bars.push_back({QRectF(QPointF(left, 0.0), QPointF(left + width, height)), EnsembleMemberColour(i, ginis.ubound())});
  }
  return bars;
}

void ChartFits(const ResultSets& results, double low, double high, const ResultChartChoice& chart,
               Array1<double>& gini, Array1<double>& rmsError) {
  const int64_t n = seriesCount(results);
  gini.redim(1, n);
  rmsError.redim(1, n);
  for (int64_t s = 1; s <= n; ++s) gini(s) = rmsError(s) = 0.0;
  try {
    if (chart.lift) {
      const LiftChart lift = liftBins(results, low, high, chart.liftBins);
      for (int64_t s = 1; s <= n; ++s) {
        gini(s) = lift.gini[static_cast<size_t>(s - 1)];
        rmsError(s) = lift.rms[static_cast<size_t>(s - 1)];
      }
    } else {
      const std::vector<RocSeries> curves = rocCurves(results, low, high);
      for (int64_t s = 1; s <= n; ++s) {
        gini(s) = curves[static_cast<size_t>(s - 1)].gini;
        rmsError(s) = curves[static_cast<size_t>(s - 1)].rms;
      }
    }
  } catch (const std::exception&) {
    // The chart says why when it is drawn; its figures stay 0.
    for (int64_t s = 1; s <= n; ++s) gini(s) = rmsError(s) = 0.0;
  }
}

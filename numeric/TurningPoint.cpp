/*
 * Finds where a response, ordered by one field, peaks, dips or leaves a flat stretch, and writes
 * those positions as rows of a knot table. The exported function sorts and optionally smooths the
 * pairs, then hands them to a scanner that slides a window along the points and classifies each
 * position by the step directions on both sides. Scans with different windows leave only their
 * window and knot count behind, and the chosen window is scanned once more. The caller's table is
 * written after the last scan, so an early return leaves it unchanged.
 */
#include "numeric/TurningPoint.h"

#include "numeric/Internal.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

using korlog::KnotType;

struct ScanResult {
  int32_t window = 0;
  int32_t count = 0;    // knots placed, or maxKnots + 1 when the table filled first
  bool last = false;    // the window had to be cut to half the points: no further scan
};

// Direction counts of the steps on each side of the current position.
struct Sides {
  // For a window w, the three counts of a side add up to w - 1.
  int32_t leftRise = 0, leftFall = 0, leftFlat = 0;
  int32_t rightRise = 0, rightFall = 0, rightFlat = 0;
};

class Finder {
 public:
  Finder(std::vector<double> x, std::vector<double> y, int32_t m, const double* callerTable,
         int32_t nPatterns, int32_t field, int32_t smoothing, int32_t maxKnots,
         KorProgress windowCallback, KorProgress scanCallback)
      : x_(std::move(x)), y_(std::move(y)), m_(m), half_(m / 2), nPatterns_(nPatterns),
        field_(field), smoothing_(smoothing), maxKnots_(maxKnots),
        caller_(callerTable, callerTable + 3 * static_cast<int64_t>(std::max(0, maxKnots))),
        windowCallback_(windowCallback), scanCallback_(scanCallback) {}

  int32_t half() const { return half_; }
  const std::vector<double>& table() const { return work_; }

  // One scan with window w; false when there is nothing to scan.
  bool scan(int32_t number, int32_t w, ScanResult& result) {
    report(scanCallback_, number);
    // Each scan starts again from the caller's rows, so knots from an earlier window cannot linger
    // in rows this one leaves unfilled.
    work_ = caller_;
    int32_t agreement = std::clamp(smoothing_, 1, 100);
    if (m_ == 0 || nPatterns_ == 0) return false;
    // Only the first window is scaled from patterns to usable points: 3 with 12 patterns and 9
    // points gives 3 x 9 / 12 = 2. The check above also keeps this division from meeting a zero.
    if (number == 1) w = static_cast<int32_t>(int64_t{w} * m_ / nPatterns_);
    w = std::max(w, 2);
    // Below 5 points a side has at most 3 steps, and then all of them must agree.
    if (w < 5) agreement = 100;
    result.last = false;
    if (w > half_) {
      w = half_;
      result.last = true;
    }
    report(windowCallback_, w);
    result.window = w;
    // A window of 5 at 50 percent gives trunc(4 x 50 / 100) = 2 steps.
    const double tolerance = std::trunc((w - 1.0) * agreement / 100.0);

    int32_t c = 0;
    KnotType lastType = KnotType::Start;
    if (maxKnots_ > 0) {
      place(++c, x(1), KnotType::Start);
      // Fewer than four points leave no side of two points to compare.
      if (w >= 2) walk(w, tolerance, c, lastType);
    }
    bool endPlaced = false;
    if (c < maxKnots_) {
      place(++c, x(m_), KnotType::End);
      endPlaced = true;
    }
    // maxKnots + 1 sets a scan that ran out of rows apart from one that fits exactly: with 10
    // rows, 11 against 10.
    result.count = endPlaced ? c : maxKnots_ + 1;
    return true;
  }

  void report(KorProgress callback, int32_t value) const {
    if (!callback) return;
    int32_t shown = value;  // what the procedure writes is not read back
    callback(&shown);
  }

 private:
  double x(int32_t i) const { return x_[static_cast<size_t>(i - 1)]; }
  double y(int32_t i) const { return y_[static_cast<size_t>(i - 1)]; }

  // The table is column-major with maxKnots rows: for 10 rows, the third knot fills elements 2, 12
  // and 22. A row past the end is dropped, although walk has already counted it.
  void place(int32_t row, double position, KnotType type) {
    if (row > maxKnots_) return;
    const size_t r = static_cast<size_t>(row - 1), rows = static_cast<size_t>(maxKnots_);
    work_[r] = field_;
    work_[rows + r] = position;
    work_[2 * rows + r] = static_cast<double>(type);
  }

  // The step from point j to j + 1 counted into (sign +1) or out of (sign -1) a side.
  void count(int32_t j, int32_t sign, int32_t& rise, int32_t& fall, int32_t& flat) const {
    const double from = y(j), to = y(j + 1);
    (to > from ? rise : to < from ? fall : flat) += sign;
  }

  void walk(int32_t w, double tolerance, int32_t& c, KnotType& lastType) {
    if (m_ - 2 * w + 1 <= 0) return;
    Sides s;
    // Point i belongs to both sides: steps i - w + 1 to i - 1 lie left, steps i to i + w - 2
    // right. For w = 3 and i = 3 these are 1, 2 and 3, 4.
    for (int32_t j = 1; j <= w - 1; ++j) count(j, 1, s.leftRise, s.leftFall, s.leftFlat);
    for (int32_t j = w; j <= 2 * w - 2; ++j) count(j, 1, s.rightRise, s.rightFall, s.rightFlat);
    // One report every progressEvery + 1 positions makes at most ten, so percent cannot pass 100.
    // With 9 points and w = 3 this is 0, and the 4 positions report 10 to 40.
    const int32_t progressEvery = (m_ - 2 * w) / 10;
    int32_t sinceReport = 0, percent = 0;
    for (int32_t i = w; i <= m_ - w; ++i) {
      if (i > w) {
        // Slide: the step into i moves from the right side to the left.
        count(i - w, -1, s.leftRise, s.leftFall, s.leftFlat);
        count(i - 1, 1, s.leftRise, s.leftFall, s.leftFlat);
        count(i - 1, -1, s.rightRise, s.rightFall, s.rightFlat);
        count(i + w - 2, 1, s.rightRise, s.rightFall, s.rightFlat);
      }
      if (++sinceReport > progressEvery) {
        sinceReport = 0;
        percent += 10;
        report(scanCallback_, percent);
      }
      // This test follows the slide, so skipping a repeated point still leaves both sides' counts
      // right for i.
      if (i > w && x(i) == x(i - 1) && y(i) == y(i - 1)) continue;
      KnotType type;
      if (!classify(i, s, tolerance, lastType, type)) continue;
      ++c;
      place(c, x(i), type);
      lastType = type;
      // Stopping here leaves no row for the End knot, which is how scan recognises a full table.
      if (c >= maxKnots_) return;
    }
  }

  bool classify(int32_t i, const Sides& s, double tolerance, KnotType lastType, KnotType& type) const {
    // A type is not given twice running, so a broad peak yields one knot. For 0 up to 5 and back
    // to 0 with w = 5 and a tolerance of 2, points 5 and 6 both qualify and only 5 is placed.
    if (s.leftRise >= tolerance && s.rightFall >= tolerance) {
      type = KnotType::Max;
      return lastType != KnotType::Max;
    }
    if (s.leftFall >= tolerance && s.rightRise >= tolerance) {
      type = KnotType::Min;
      return lastType != KnotType::Min;
    }
    // The + 1 allows for the step that leaves the flat stretch, and y(i) != y(i + 1) makes that
    // step start at i. For 0, 0, 0, 0, 1, 1 with w = 3, point 4 has 2 flat steps on the left, and
    // a rise and 1 flat step on the right: 1 + 1 meets the tolerance of 2.
    if (s.leftFlat >= tolerance && s.rightFlat + 1 >= tolerance &&
        (s.rightRise == 1 || s.rightFall == 1) && y(i) != y(i + 1)) {
      if (s.rightRise == 1 && lastType != KnotType::Heave_up) {
        type = KnotType::Heave_up;
        return true;
      }
      if (s.rightFall == 1 && lastType != KnotType::Heave_down) {
        type = KnotType::Heave_down;
        return true;
      }
    }
    return false;
  }

  std::vector<double> x_, y_;
  int32_t m_, half_, nPatterns_, field_, smoothing_, maxKnots_;
  std::vector<double> caller_, work_;
  KorProgress windowCallback_, scanCallback_;
};

// A count equal to the target lies on neither side, so it does not call for a bisection.
bool oppositeSides(int32_t a, int32_t b, int32_t target) {
  return (a < target && b > target) || (a > target && b < target);
}

}  // namespace

KORLOG_API void FIND_TURNING_POINT(const int32_t* field, double* knotTable, const double* patterns,
                                   const double* response, const int32_t* nPatterns,
                                   const int32_t* /*reserved6*/, const int32_t* windowSize,
                                   const int32_t* smoothing, const int32_t* maxKnots,
                                   const int32_t* noiseReduction, const int32_t* missingCode,
                                   const char* /*reserved12*/, int32_t /*reserved13*/,
                                   KorProgress windowCallback, KorProgress scanCallback) {
  try {
    const int32_t n = std::max<int32_t>(0, *nPatterns);
    const int32_t mk = *maxKnots;
    if (*field < 1) return;  // names no column
    std::vector<double> sortedX(static_cast<size_t>(n)), sortedY(static_cast<size_t>(n));
    const double* column = patterns + static_cast<int64_t>(*field - 1) * n;
    const int32_t m = korlog::SortPairs(column, response, sortedX.data(), sortedY.data(),
                                        *missingCode, n, false);
    sortedX.resize(static_cast<size_t>(m));
    sortedY.resize(static_cast<size_t>(m));

    const int32_t length = *noiseReduction;
    if (length >= 2) {
      const int32_t h = length / 2;
      // The sums read this copy; averaging in place would feed smoothed values into later
      // averages.
      const std::vector<double> raw = sortedY;
      for (int32_t i = 1; i <= m; ++i) {
        // The span is length points, cut short at the ends and divided by what remains. Length 4
        // takes i - 2 to i + 1, but at i = 1 only points 1 and 2.
        const int32_t from = i - std::min(h, i - 1), to = i + std::min(length - h - 1, m - i);
        double sum = 0.0;
        for (int32_t j = from; j <= to; ++j) sum += raw[static_cast<size_t>(j - 1)];
        sortedY[static_cast<size_t>(i - 1)] = sum / (to - from + 1);
      }
    }

    Finder finder(std::move(sortedX), std::move(sortedY), m, knotTable, *nPatterns, *field,
                  *smoothing, mk, windowCallback, scanCallback);
    const int32_t half = finder.half();
    std::vector<ScanResult> history;
    int32_t scans = 0;
    ScanResult result;
    const auto finish = [&]() {
      finder.report(scanCallback, scans);
      std::copy(finder.table().begin(), finder.table().end(), knotTable);
      finder.report(windowCallback, result.window);
    };

    // Scans 1 to 3: the given window, halfway to half the points, and half the points.
    const int32_t firstWindows[3] = {*windowSize, static_cast<int32_t>((int64_t{*windowSize} + half) / 2), half};
    // For 9 points and a given window of 3 these are 3, (3 + 4) / 2 = 3 and 4.
    for (int32_t w : firstWindows) {
      if (!finder.scan(++scans, w, result)) return;
      if (result.last) return finish();
      history.push_back(result);
    }
    // Then bisect between the windows whose counts straddle maxKnots.
    while (scans < 26) {
      // The first three scans guarantee three entries. The push_back below can invalidate these
      // references, so w is worked out before it.
      const ScanResult& earlier = history[history.size() - 3];
      const ScanResult& previous = history[history.size() - 2];
      const ScanResult& latest = history[history.size() - 1];
      // Equal neighbouring windows leave no interval to halve.
      if (earlier.window == previous.window || previous.window == latest.window) break;
      int32_t w;
      if (oppositeSides(latest.count, previous.count, mk)) w = (latest.window + previous.window) / 2;
      else if (oppositeSides(previous.count, earlier.count, mk)) w = (earlier.window + previous.window) / 2;
      else break;
      if (!finder.scan(++scans, w, result)) return;
      if (result.last) return finish();
      history.push_back(result);
    }
    const ScanResult earlier = history[history.size() - 3];
    const ScanResult previous = history[history.size() - 2];
    const ScanResult latest = history[history.size() - 1];
    int32_t chosen;
    // The latest window wins when its count fits and neither of the other two found more, ties
    // included. For the single peak over 9 points each scan finds 3 knots, so window 4 is taken.
    if (latest.count <= mk && latest.count >= previous.count && latest.count >= earlier.count)
      chosen = latest.window;
    else if (previous.count > mk || previous.count < earlier.count)
      chosen = earlier.window;
    else if (previous.count < latest.count)
      chosen = earlier.window;
    else
      chosen = previous.window;
    // The working table holds only the most recent scan, so the chosen window is scanned again to
    // bring back its knots.
    if (!finder.scan(++scans, chosen, result)) return;
    finish();
  } catch (...) {
    // Work storage could not be had: the table is left as the caller filled it.
  }
}

/*
 * Cuts a cohort's records into score bands, fits lines through the bands' medians to move scores
 * onto another scale, and bins scores for the distribution chart. The medians and odds from
 * formBands become BandPoints for the fit functions, and the add and mult they return suit
 * applyCalibration. Scores come in normalised, with -1 and 1 at the ends of the field's range,
 * while the fits work in field units. Nothing is kept between calls.
 */
#include "monitor/MonitorBands.h"

#include "monitor/MonitorRules.h"
#include "numeric/facade/LadFitFacade.h"
#include "numeric/facade/RankingFacade.h"
#include "workbench/setup/SubPopFilter.h"

#include <algorithm>
#include <cmath>

namespace {

int32_t roundHalfEven(double v) { return static_cast<int32_t>(std::nearbyint(v)); }

bool finite(const CalibrationPair& p) { return std::isfinite(p.add) && std::isfinite(p.mult); }

// The pair stays at add 0 and mult 1, which leaves scores unchanged under either formula.
CalibrationFit failed() {
  CalibrationFit f;
  f.status = FitStatus::Failed;
  return f;
}

// x in field units against t: formula 1 fits t = add + mult x directly; formula 2 fits
// x = a + b t and turns it round, so that (x + add) x mult = t.
CalibrationFit fitTargets(const std::vector<double>& x, const std::vector<double>& t, int formula) {
  if (formula == 1) {
    CalibrationFit f = addmult(x, t);
    if (f.status == FitStatus::Fitted && !finite(f.pair)) return failed();
    return f;
  }
  // The axes are swapped, so the deviations minimised and summed are in x, not t. From x = -1 +
  // 0.5 t follows t = (x + 1) x 2, that is add 1 and mult 2.
  CalibrationFit line = addmult(t, x);
  if (line.status != FitStatus::Fitted) return line;
  const double a = line.pair.add, b = line.pair.mult;
  if (b == 0 || !std::isfinite(a) || !std::isfinite(b)) return failed();
  line.pair = {-a, 1 / b};
  // 1 / b can still overflow when b is tiny but not 0.
  if (!finite(line.pair)) return failed();
  return line;
}

}  // namespace

BandQuotas bandQuotas(int32_t goodTotal, int32_t badTotal, double percent) {
  BandQuotas q;
  q.good = std::max(1, roundHalfEven(goodTotal * percent / 100));
  q.bad = std::max(1, roundHalfEven(badTotal * percent / 100));
  return q;
}

// The records must already be in score order: ties are found only by comparing neighbours.
std::vector<ScoreBand> formBands(std::span<const double> scores, std::span<const double> outputs, bool minusOneIsBad,
                                 double percent) {
  std::vector<ScoreBand> bands;
  const int32_t n = static_cast<int32_t>(std::min(scores.size(), outputs.size()));
  if (n == 0) return bands;
  const double badValue = minusOneIsBad ? -1 : 1;
  int32_t badTotal = 0;
  // Any output other than badValue counts as good.
  for (int32_t i = 0; i < n; ++i) badTotal += outputs[static_cast<size_t>(i)] == badValue;
  const BandQuotas q = bandQuotas(n - badTotal, badTotal, percent);
  const auto at = [&](int32_t position) { return scores[static_cast<size_t>(position - 1)]; };

  for (const bool backward : {false, true}) {
    int32_t good = 0, bad = 0;
    int32_t start = backward ? n : 1;
    const int32_t step = backward ? -1 : 1;
    for (int32_t i = 0; i < n; ++i) {
      const int32_t pos = backward ? n - i : i + 1;
      if (outputs[static_cast<size_t>(pos - 1)] == badValue)
        ++bad;
      else
        ++good;
      bool close = false;
      // Testing for the last record first also keeps at(pos + step) below from reading past either
      // end. A remainder of one class is dropped.
      if (i == n - 1) {
        // The records left over at the end form a band only when it can have odds.
        close = good >= 1 && bad >= 1;
      } else if (good > q.good && bad > q.bad) {
        // Equal scores are never split between bands.
        close = at(pos + step) != at(pos);
      }
      if (!close) continue;
      ScoreBand b;
      b.backward = backward;
      b.start = start;
      b.end = pos;
      b.median = roundHalfEven((start + pos) / 2.0);
      b.good = good;
      b.bad = bad;
      // bad is at least 1 on both ways to close, so the division holds.
      b.odds = static_cast<double>(good) / bad;
      b.medianScore = at(b.median);
      // In the backward pass start is the higher position, hence min and max.
      b.firstScore = at(std::min(start, pos));
      b.lastScore = at(std::max(start, pos));
      bands.push_back(b);
      good = bad = 0;
      start = pos + step;
    }
  }
  return bands;
}

std::vector<BandPoint> sortBandTable(const std::vector<BandPoint>& points) {
  std::vector<double> keys;
  keys.reserve(points.size());
  for (const BandPoint& p : points) keys.push_back(p.score);
  std::vector<BandPoint> sorted;
  sorted.reserve(points.size());
  if (points.empty()) return sorted;
  // The ranks are 1-based positions in keys, lowest score first.
  for (const int32_t r : korlog_facade::MRGRNK(keys)) sorted.push_back(points[static_cast<size_t>(r - 1)]);
  return sorted;
}

// The limits are tested before rounding, so 1.004 reads "1.0" and not "1.00".
QString formatOddsLabel(double odds) {
  if (odds <= 1) return formatUserFixed(odds, 2);
  if (odds <= 5) return formatUserFixed(odds, 1);
  return formatUserFixed(odds, 0);
}

double toFieldUnits(double normalised, double minimum, double maximum) {
  return (normalised + 1) / 2 * (maximum - minimum) + minimum;
}

// Inverse of toFieldUnits; maximum must differ from minimum, as their difference is the divisor.
double toNormalised(double value, double minimum, double maximum) {
  return ((value - minimum) / (maximum - minimum) - 0.5) * 2;
}

// Works in place and does not clamp, so results may leave -1..1. Any formula other than 1 is taken
// as 2.
void applyCalibration(std::span<double> normalisedScores, double add, double mult, double minimum, double maximum,
                      int formula) {
  for (double& s : normalisedScores) {
    double v = toFieldUnits(s, minimum, maximum);
    v = formula == 1 ? v * mult + add : (v + add) * mult;
    s = (v - minimum) / (maximum - minimum) * 2 - 1;
  }
}

CalibrationFit addmult(std::span<const double> x, std::span<const double> y) {
  CalibrationFit f;
  const korlog_facade::LadLine line = korlog_facade::fsimlp(x, y);
  if (line.faultCode != 0) {
    f.status = FitStatus::NoLine;
    return f;
  }
  f.pair = {line.intercept, line.slope};
  f.sumAbsDeviations = line.sumAbsDeviations;
  return f;
}

CalibrationFit fitStandardScale(const std::vector<BandPoint>& bands, double s1, double s2, double s3, double minimum,
                                double maximum) {
  // sN is the normalised place of s1, and pN the normalised length of s3 points. Over a field of
  // 0..1000, 600 and 20 give 0.2 and 0.04.
  const double sN = toNormalised(s1, minimum, maximum);
  const double pN = toNormalised(s1 + s3, minimum, maximum) - sN;
  std::vector<double> x, y;
  for (const BandPoint& b : bands) {
    const double o = std::exp(b.value);
    x.push_back(toFieldUnits(b.score, minimum, maximum));
    // Each doubling of the odds over s2 adds one pN: at 60:1, odds of 120 give 0.2 + 0.04 = 0.24,
    // which is 620 in field units.
    y.push_back(toFieldUnits(std::log2(o / s2) * pN + sN, minimum, maximum));
  }
  // Odds that overflow or reach 0 give no finite target, so the fit is refused before the solver
  // sees them.
  for (size_t k = 0; k < x.size(); ++k)
    if (!std::isfinite(x[k]) || !std::isfinite(y[k])) return failed();
  CalibrationFit f = addmult(x, y);
  if (f.status == FitStatus::Fitted && !finite(f.pair)) return failed();
  return f;
}

CalibrationFit fitOdds(const std::vector<BandPoint>& bands, double minimum, double maximum, int formula) {
  std::vector<double> x, t;
  for (const BandPoint& b : bands) {
    x.push_back(toFieldUnits(b.score, minimum, maximum));
    t.push_back(b.value);
  }
  return fitTargets(x, t, formula);
}

CalibrationFit fitProbabilities(const std::vector<BandPoint>& bands, double minimum, double maximum, int formula) {
  std::vector<double> x, t;
  for (const BandPoint& b : bands) {
    x.push_back(toFieldUnits(b.score, minimum, maximum));
    // With odds as good / bad this is the share of bad: odds of 3 give 0.25.
    t.push_back(1 / (1 + b.value));
  }
  return fitTargets(x, t, formula);
}

std::optional<StandardScale> standardValuesValid(const QString& score, const QString& odds, const QString& points) {
  StandardScale s;
  if (!readNumericText(score, &s.score) || !readNumericText(odds, &s.odds) || !readNumericText(points, &s.points))
    return std::nullopt;
  // Negative points pass, giving a scale on which higher odds score lower. The negated test also
  // turns away an odds value that is not a number.
  if (!(s.odds > 0) || s.points == 0 || !std::isfinite(s.score) || !std::isfinite(s.odds) || !std::isfinite(s.points))
    return std::nullopt;
  return s;
}

// Reverses the target formula of fitStandardScale: x two pN above sN gives four times s2, so 60
// becomes 240.
std::optional<double> standardOdds(double x, double sN, double pN, double s2) {
  const double o = s2 * std::exp2((x - sN) / pN);
  if (!std::isfinite(o)) return std::nullopt;
  return o;
}

int32_t distributionBin(double score, int32_t bins) {
  const double w = 2.0 / bins;
  // Written as a negation so that a score that is not a number also gets 0.
  if (!(score <= bins * w - 1)) return 0;
  // The clamp puts scores below -1 into bin 1.
  int32_t b = std::clamp(static_cast<int32_t>(std::ceil((score + 1) / w)), 1, bins);
  // The estimate can be one off at an edge: the rule is the edge as computed here.
  while (b > 1 && (b - 1) * w - 1 >= score) --b;
  while (b < bins && b * w - 1 < score) ++b;
  return b;
}

CohortDistribution distributeScores(std::span<const double> scores, std::span<const double> outputs, int32_t bins,
                                    const DistributionOptionsValues& o) {
  CohortDistribution d;
  const size_t nb = static_cast<size_t>(std::max(0, bins));
  d.allCounts.assign(nb, 0);
  d.lowCounts.assign(nb, 0);
  d.highCounts.assign(nb, 0);
  const size_t n = std::min(scores.size(), outputs.size());
  for (size_t i = 0; i < n; ++i) {
    const int32_t b = distributionBin(scores[i], bins);
    if (b == 0) continue;
    const size_t k = static_cast<size_t>(b - 1);
    // Outputs other than -1 and 1 count here but in neither class.
    ++d.allCounts[k];
    if (outputs[i] == -1) ++d.lowCounts[k];
    if (outputs[i] == 1) ++d.highCounts[k];
  }
  for (size_t k = 0; k < nb; ++k) {
    if (o.split) {
      // With split, the peak is the tallest single class count, so a scaled all value can exceed
      // 1: 3 records against a peak of 2 give 1.5.
      d.peak = std::max({d.peak, d.highCounts[k], d.lowCounts[k]});
      d.highPeak = std::max(d.highPeak, d.highCounts[k]);
      d.lowPeak = std::max(d.lowPeak, d.lowCounts[k]);
    } else {
      d.peak = std::max(d.peak, d.allCounts[k]);
    }
  }
  d.all.assign(d.allCounts.begin(), d.allCounts.end());
  d.low.assign(d.lowCounts.begin(), d.lowCounts.end());
  d.high.assign(d.highCounts.begin(), d.highCounts.end());
  d.share.assign(nb, 0);
  // Nothing was counted, so every height is already 0 and the divisions are skipped.
  if (d.peak == 0) return d;
  const auto shareOf = [](double h, double l) { return h + l == 0 ? 0.0 : h / (h + l); };
  for (size_t k = 0; k < nb; ++k) {
    d.all[k] /= d.peak;
    if (o.probability) d.share[k] = shareOf(d.highCounts[k], d.lowCounts[k]);
    // One divisor for both classes keeps their heights comparable; the other branch scales each
    // class to its own peak.
    if (!(o.split && o.equalise)) {
      d.high[k] /= d.peak;
      d.low[k] /= d.peak;
    } else {
      // A class without records has peak 0 and keeps its zeros.
      if (d.highPeak != 0) d.high[k] /= d.highPeak;
      if (d.lowPeak != 0) d.low[k] /= d.lowPeak;
      // Replaces any share set above, using scaled heights so that class size drops out: counts of
      // 2 and 1, each its class's peak, give 0.5 instead of 2/3.
      if (o.gain) d.share[k] = shareOf(d.high[k], d.low[k]);
    }
  }
  return d;
}

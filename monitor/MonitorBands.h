#pragma once
// The model monitor's score bands, calibration pairs and score distributions, without a
// window: bands that each hold a fixed share of both classes (a forward and a backward
// pass over the cohort's records), their odds, the least-absolute-deviation fits that put
// a score on another scale, and the binned score counts of the distribution chart.
#include <QString>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

// --- Score bands ---
struct ScoreBand {
  bool backward = false;
  // 1-based positions in the cohort's record order; the backward pass starts high.
  int32_t start = 0, end = 0, median = 0;
  int32_t good = 0, bad = 0;
  double odds = 0;             // good / bad
  double medianScore = 0;      // normalised score of the median record
  double firstScore = 0;       // of the band's record that comes first in the cohort's order
  double lastScore = 0;        // ... and last
};

struct BandQuotas {
  int32_t good = 1, bad = 1;
};
// Each class total times percent / 100, rounded halves to even, at least 1.
BandQuotas bandQuotas(int32_t goodTotal, int32_t badTotal, double percent);

// Bands over the records in the given order (scores with outputs -1 / +1); minusOneIsBad
// decides the classes. Forward bands first, then backward ones.
std::vector<ScoreBand> formBands(std::span<const double> scores, std::span<const double> outputs,
                                 bool minusOneIsBad, double percent);

struct BandPoint {
  double score = 0, value = 0;  // median score (normalised); odds or log-odds
};
// The points ascending by median score (ties in band order), ranked by MRGRNK.
std::vector<BandPoint> sortBandTable(const std::vector<BandPoint>& points);

// "0.00" up to 1, "0.0" up to 5, "0" above.
QString formatOddsLabel(double odds);

// --- Calibration ---
// 1: y = x * mult + add; 2: y = (x + add) * mult; in the field's units (minimum..maximum).
void applyCalibration(std::span<double> normalisedScores, double add, double mult, double minimum, double maximum,
                      int formula);
double toFieldUnits(double normalised, double minimum, double maximum);
double toNormalised(double value, double minimum, double maximum);

struct CalibrationPair {
  double add = 0, mult = 1;
};
enum class FitStatus { Fitted, NoLine, Failed };  // NoLine: fewer than two x apart; Failed: no finite pair
struct CalibrationFit {
  CalibrationPair pair;
  FitStatus status = FitStatus::Fitted;
  double sumAbsDeviations = 0;
};
// The least-absolute-deviation line y = add + mult x (fsimlp); (0, 1) without a line.
CalibrationFit addmult(std::span<const double> x, std::span<const double> y);
// Band table of the log-odds page (value = log-odds) onto the standard scale s1 at s2:1, s3 to
// double; minimum and maximum are the score field's range.
CalibrationFit fitStandardScale(const std::vector<BandPoint>& bands, double s1, double s2, double s3, double minimum,
                                double maximum);
// Band table of the odds page (value = odds) onto the odds, or the probability of bad.
CalibrationFit fitOdds(const std::vector<BandPoint>& bands, double minimum, double maximum, int formula);
CalibrationFit fitProbabilities(const std::vector<BandPoint>& bands, double minimum, double maximum, int formula);

// The three standard-scale cells: all numbers, odds above 0, points to double not 0.
struct StandardScale {
  double score = 0, odds = 0, points = 0;
};
std::optional<StandardScale> standardValuesValid(const QString& score, const QString& odds, const QString& points);
// s2 x 2 ^ ((x - sN) / pN) on the normalised scale; nullopt when it is not a finite number.
std::optional<double> standardOdds(double x, double sN, double pN, double s2);

// --- Score distributions ---
struct DistributionOptionsValues {
  bool split = false, equalise = false, probability = false, gain = false;
};
struct CohortDistribution {
  // Per bin (0-based): all, output -1, output +1, share; scaled as the chart draws them.
  std::vector<double> all, low, high, share;
  std::vector<int32_t> allCounts, lowCounts, highCounts;
  int32_t peak = 0, highPeak = 0, lowPeak = 0;
};
// The bin of a normalised score: the first b of 1..bins whose edge b x w - 1 is at least
// the score (w = 2 / bins, in doubles); 0 for a score above the last edge.
int32_t distributionBin(double score, int32_t bins);
CohortDistribution distributeScores(std::span<const double> scores, std::span<const double> outputs, int32_t bins,
                                    const DistributionOptionsValues& options);

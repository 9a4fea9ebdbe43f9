#include "workbench/results/ResultCharts.h"

#include "numeric/facade/RankingFacade.h"

#include <cmath>
#include <stdexcept>
#include <vector>

ResultSet MakeResultSet(std::span<const double> scores, std::span<const double> classes) {
  if (scores.size() != classes.size()) throw std::invalid_argument("scores and classes differ in length");
  ResultSet series;
  const int64_t n = static_cast<int64_t>(scores.size());
  if (n == 0) return series;
  series.redim(1, 2, 1, n);
  const std::vector<int32_t> ranks = korlog_facade::MRGRNK(scores);
  for (int64_t j = 1; j <= n; ++j) {
    const size_t source = static_cast<size_t>(ranks.at(static_cast<size_t>(j - 1)) - 1);
    series(1, j) = scores[source];
    series(2, j) = classes[source];
  }
  return series;
}

int64_t seriesLength(const ResultSet& series) { return series.empty() ? 0 : series.cols(); }
double seriesScore(const ResultSet& series, int64_t i) { return series(1, i); }
double seriesClass(const ResultSet& series, int64_t i) { return series(2, i); }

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

void PlotSNChart(ResultSets& results, PictureBox*, double, double, Grid*, Array1<double>& gini,
                 Array1<double>& rmsError) {
  const int64_t sets = results.empty() ? 0 : results.ubound();
  gini.redim(1, sets);
  rmsError.redim(1, sets);
  for (int64_t s = 1; s <= sets; ++s) {
    gini(s) = SeriesGini(results(s));
    rmsError(s) = SeriesRmsError(results(s));
  }
}

void PlotSNProbs(ResultSets&, PictureBox*, double, double, int32_t) {}


// Draws nothing until the ensemble chart lands here.
void PlotGiniEnsembleDistribution(PictureBox*, const Array1<double>&, const Array1<QString>&) {}

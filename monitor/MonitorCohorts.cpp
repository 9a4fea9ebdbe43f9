/*
 * Splits the flagged records of a table into cohorts and measures how well a score separates two
 * outcome classes in each. prepareCohorts gathers the score and output pairs and puts them in
 * score order; measureCohort then walks that order and derives the ROC and population curves,
 * area, Gini, K-S gap and lift bins. The walk finds ties by comparing neighbours, so a cohort must
 * be sorted by score before it is measured. No state is kept between calls.
 */
#include "monitor/MonitorCohorts.h"

#include "data/PatternSet.h"
#include "numeric/facade/RankingFacade.h"

#include <QHash>
#include <cmath>

// The result has one cohort for each chosen value, in the order of the choice. A cohort that gets
// no records stays in its place with valid false, so indexes still match the choice.
std::vector<Cohort> prepareCohorts(const PatternSet& p, const Array2<int32_t>& flags, const CohortChoice& choice,
                                   const CohortProgress& progress) {
  const size_t nCohorts = choice.grouping == CohortGrouping::None ? 1
                          : choice.grouping == CohortGrouping::Numeric ? choice.numericValues.size()
                                                                        : choice.textValues.size();
  std::vector<Cohort> cohorts(nCohorts);
  QHash<QString, int> textCohort;
  for (size_t c = 0; c < nCohorts; ++c) {
    if (choice.grouping == CohortGrouping::Numeric) cohorts[c].numericValue = choice.numericValues[c];
    if (choice.grouping == CohortGrouping::Text) {
      cohorts[c].textValue = choice.textValues[c];
      textCohort.insert(choice.textValues[c], static_cast<int>(c));  // first of equal texts wins
    }
  }
  // Gives the record's cohort index, or -1 to drop a record whose group value was not chosen.
  const auto cohortOf = [&](int32_t r) -> int {
    switch (choice.grouping) {
      case CohortGrouping::None: return 0;
      case CohortGrouping::Numeric: {
        const double v = p.InputData(r, choice.groupIndex + 1);
        for (size_t c = 0; c < nCohorts; ++c)
          if (v == choice.numericValues[c]) return static_cast<int>(c);
        return -1;
      }
      case CohortGrouping::Text: return textCohort.value(p.MarkerValues(r, choice.groupIndex), -1);
    }
    return -1;
  };
  // One pass gathers every cohort's records in record order, as one pass per cohort would.
  std::vector<std::vector<double>> scores(nCohorts), outputs(nCohorts);
  // Unless the flags have a row for each record and at least one column, no record is taken and
  // every cohort comes back invalid.
  const bool flagged = flags.ubound(1) >= p.PatternCount && flags.ubound(2) >= 1;
  for (int32_t r = 1; r <= p.PatternCount; ++r) {
    if (progress && (r & 0xFFFF) == 0) progress(r, p.PatternCount);
    if (!flagged || flags(r, 1) != 1) continue;
    const double output = p.OutputData(r), score = p.InputData(r, choice.scoreColumn);
    if (output == kMissingValue || score == kMissingValue) continue;
    const int c = cohortOf(r);
    if (c < 0) continue;
    scores[c].push_back(score);
    outputs[c].push_back(output);
    if (output == -1) ++cohorts[c].lowCount;
    if (output == 1) ++cohorts[c].highCount;
  }
  for (size_t c = 0; c < nCohorts; ++c) {
    Cohort& cohort = cohorts[c];
    const size_t n = scores[c].size();
    cohort.valid = n > 0;
    if (!cohort.valid) continue;
    // The ranks are 1-based positions into the gathered records. Using one permutation for both
    // vectors keeps each output beside its own score.
    const std::vector<int32_t> ranks = korlog_facade::MRGRNK(scores[c]);
    cohort.scores.resize(n);
    cohort.outputs.resize(n);
    for (size_t i = 0; i < n; ++i) {
      const size_t j = static_cast<size_t>(ranks[i] - 1);
      cohort.scores[i] = scores[c][j];
      cohort.outputs[i] = outputs[c][j];
    }
  }
  return cohorts;
}

namespace {

// One walk over the cohort in the given direction; points only at the ends of tie runs.
struct Walk {
  std::vector<CurvePoint> roc, population;
  std::vector<WalkPoint> points;
  double area = 0, ks = 0, ksScore = 0;
  bool ksFound = false;
  WalkPoint ksPoint;
  std::vector<LiftBin> bins;
};

Walk walkCohort(const Cohort& cohort, bool minusOneIsBad, bool ascending, int32_t nBins, bool lift) {
  Walk w;
  const int64_t n = static_cast<int64_t>(cohort.scores.size());
  const double badValue = minusOneIsBad ? -1.0 : 1.0;
  const int32_t badCount = minusOneIsBad ? cohort.lowCount : cohort.highCount;
  const int32_t goodCount = minusOneIsBad ? cohort.highCount : cohort.lowCount;
  const int32_t total = cohort.total();
  // The shares below divide by both class counts, so a cohort lacking either class returns an
  // empty walk.
  if (badCount < 1 || goodCount < 1) return w;
  const double badRate = static_cast<double>(badCount) / total;
  // 1000 records in 10 bins give a size of 101: without ties, nine bins of 101 and a last one of
  // 91.
  const int64_t binSize = total / std::max(1, nBins) + 1;
  w.roc.push_back({0, 0});
  w.population.push_back({0, 0});
  w.points.push_back({});
  WalkPoint previous;
  int64_t bads = 0, goods = 0;
  LiftBin bin;
  const auto at = [&](int64_t k) { return ascending ? k : n - 1 - k; };
  for (int64_t k = 0; k < n; ++k) {
    const size_t i = static_cast<size_t>(at(k));
    const double score = cohort.scores[i];
    const bool bad = cohort.outputs[i] == badValue;
    const bool tied = k + 1 < n && cohort.scores[static_cast<size_t>(at(k + 1))] == score;
    (bad ? bads : goods) += 1;
    if (lift) {
      ++bin.count;
      if (bad) ++bin.bads;
    }
    // No cut-off can split equal scores, so a run of ties adds one point, at its end. If all
    // scores are equal the curve is a single step from 0,0 to 1,1 with area 0.5.
    if (tied) continue;
    WalkPoint now{score, static_cast<double>(goods) / goodCount, static_cast<double>(bads) / badCount,
                  static_cast<double>(bads + goods) / total};
    w.roc.push_back({now.good, now.bad});
    w.population.push_back({now.population, now.bad});
    w.area += (now.good - previous.good) * previous.bad + 0.5 * (now.good - previous.good) * (now.bad - previous.bad);
    w.points.push_back(now);
    const double gap = std::fabs(now.good - now.bad);
    // The strict comparison keeps the first of equal gaps, so the K-S score can depend on the
    // walk's direction.
    if (gap > w.ks) {
      w.ks = gap;
      w.ksScore = score;
      w.ksPoint = now;
      w.ksFound = true;
    }
    previous = now;
    // A bin closes only at the end of a tie run and may exceed binSize. The last allowed bin stays
    // open until the final record and takes the remainder.
    if (lift && (k + 1 == n || (bin.count >= binSize && static_cast<int32_t>(w.bins.size()) + 1 < nBins))) {
      bin.upperScore = score;
      // Lift is the bin's bad rate over the cohort's: 30 bads in 100 records at a cohort rate of
      // 0.1 give 3.
      bin.lift = bin.bads / (bin.count * badRate);
      w.bins.push_back(bin);
      bin = LiftBin();
    }
  }
  return w;
}

}  // namespace

CohortFigures measureCohort(const Cohort& cohort, bool minusOneIsBad, bool badsLow, int32_t nBins) {
  CohortFigures f;
  f.bothClasses = cohort.lowCount >= 1 && cohort.highCount >= 1;
  Walk ascending = walkCohort(cohort, minusOneIsBad, true, nBins, true);
  // The area needs the end where bads are expected to come first, while K-S and lift are taken
  // from the ascending walk whatever badsLow says.
  Walk badsFirst = badsLow ? ascending : walkCohort(cohort, minusOneIsBad, false, nBins, false);
  f.area = badsFirst.area;
  // Rescales the area so that 0.5 gives 0 and 1 gives 1. An empty walk has area 0 and yields -1,
  // so check bothClasses before using it.
  f.gini = (f.area - 0.5) / 0.5;
  f.roc = std::move(badsFirst.roc);
  f.population = std::move(badsFirst.population);
  f.rocKsPoint = {badsFirst.ksPoint.good, badsFirst.ksPoint.bad};
  f.ks = ascending.ks;
  f.ksFound = ascending.ksFound;
  f.ksScore = ascending.ksScore;
  f.ksPoint = ascending.ksPoint;
  f.walk = std::move(ascending.points);
  f.bins = std::move(ascending.bins);
  return f;
}

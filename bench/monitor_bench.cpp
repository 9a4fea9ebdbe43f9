// The model monitor's engine on a seeded scored table of 1,000,000 records (scores rounded
// to 1e-4 so that ties occur, 20 % bad, a five-valued group): cohort preparation, Gini,
// K-S and 10-bin lift for every cohort and ungrouped, then both band passes at 5 % and 1 %,
// the log-odds line (least absolute deviations) of the 5 % bands and the 20-bin score
// distribution of every cohort. In the same run monitor_peer.py
// (Debian's /usr/bin/python3 with scikit-learn, scipy and pandas) computes the same
// figures from the same arrays; both times (wall and processor), our time over the peer's
// (below 1: ahead) and the largest figure difference are printed. Target: ahead of the peer.
#include "bench/PeerRun.h"
#include "data/PatternSet.h"
#include "monitor/MonitorBands.h"
#include "monitor/MonitorCohorts.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <random>

namespace {
// A million rows of three doubles come to 24 MB, the size reserved for the peer's file below.
constexpr int32_t kRecords = 1'000'000;
constexpr int kGroups = 5, kBins = 10, kDistributionBins = 20;
}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  PatternSet& p = patternSet();
  p.PatternCount = kRecords;
  p.NumInputs = 2;
  p.InputData.redim(1, kRecords, 1, 3);
  p.OutputData.redim(1, kRecords);
  // The seed is fixed, so repeated runs work on the same table. Each record draws badness, then
  // group, then noise from this one engine; changing the order or adding a draw changes every
  // later record.
  std::mt19937_64 engine(20261215);
  std::normal_distribution<double> noise;
  QByteArray raw;
  raw.reserve(kRecords * 3 * 8);
  for (int32_t r = 1; r <= kRecords; ++r) {
    const bool bad = engine() % 5 == 0;
    const int group = static_cast<int>(engine() % kGroups);
    // Bad records are shifted up by 0.25, so high scores point to bad. A noise of 1 gives 0.3 for
    // a good record and 0.55 for a bad one; a noise of 3 gives 0.9 and 1.15, and the clamp cuts
    // the latter to 1, keeping scores on the -1..1 scale that the line fit is given.
    const double score = std::clamp(std::round((noise(engine) * 0.3 + (bad ? 0.25 : 0.0)) * 1e4) / 1e4, -1.0, 1.0);
    p.InputData(r, 1) = score;
    p.InputData(r, 2) = group;  // the group column holds the cohort value itself
    p.InputData(r, 3) = 1.0;
    // The engine's table codes the classes as 1 and -1, while the row for the peer codes the same
    // classes as 1 and 0.
    p.OutputData(r) = bad ? 1 : -1;
    // Each record goes out as three adjacent doubles: score, bad, group. The peer reads raw bytes
    // without a header, so this order and width are the whole file format.
    const double row[3] = {score, bad ? 1.0 : 0.0, static_cast<double>(group)};
    raw.append(reinterpret_cast<const char*>(row), sizeof row);
  }
  Array2<int32_t> flags(1, kRecords, 1, 1);
  for (int32_t r = 1; r <= kRecords; ++r) flags(r, 1) = 1;

  const auto start = std::chrono::steady_clock::now();
  const double processorStart = ownProcessorSeconds();
  CohortChoice grouped;
  grouped.scoreColumn = 1;
  grouped.grouping = CohortGrouping::Numeric;
  grouped.groupIndex = 1;
  // The cohort values 0 to 4 are the same numbers that were stored in input column 2, so no label
  // lookup is involved.
  for (int g = 0; g < kGroups; ++g) grouped.numericValues.push_back(g);
  std::vector<Cohort> cohorts = prepareCohorts(p, flags, grouped);
  CohortChoice all;
  all.scoreColumn = 1;
  // The ungrouped cohort goes in last. Positions in this vector matter: figures, bands, line
  // deviations and distributions are all stored in the same order, and the peer's result lines
  // refer to cohorts by that index.
  cohorts.push_back(prepareCohorts(p, flags, all).front());
  std::vector<CohortFigures> figures;
  for (const Cohort& c : cohorts) figures.push_back(measureCohort(c, false, false, kBins));
  // Cohort preparation is inside this time, together with Gini, K-S and lift; building the table
  // is not.
  const double figuresTime = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  const double figuresProcessor = ownProcessorSeconds() - processorStart;

  // Bands, the log-odds line (0 at 1:1, 0.1 to double, on the -1..1 scale) and distributions.
  const auto bandStart = std::chrono::steady_clock::now();
  const double bandProcessorStart = ownProcessorSeconds();
  std::vector<std::vector<ScoreBand>> bands5, bands1;
  std::vector<double> lineSad;
  std::vector<CohortDistribution> distributions;
  for (const Cohort& c : cohorts) {
    bands5.push_back(formBands(c.scores, c.outputs, false, 5));
    bands1.push_back(formBands(c.scores, c.outputs, false, 1));
    std::vector<BandPoint> points;
    // Natural logarithm of the band's odds: even odds give 0, odds of 4 give about 1.386. The
    // points come from the 5 % bands just appended for this cohort, hence back().
    for (const ScoreBand& b : bands5.back()) points.push_back({b.medianScore, std::log(b.odds)});
    // Only the sum of absolute deviations is kept. It is the quantity the fit minimises, so it can
    // be compared even where two different lines fit equally well.
    lineSad.push_back(fitStandardScale(sortBandTable(points), 0, 1, 0.1, -1, 1).sumAbsDeviations);
    distributions.push_back(distributeScores(c.scores, c.outputs, kDistributionBins, {true, false, false, false}));
  }
  const double bandTime = std::chrono::duration<double>(std::chrono::steady_clock::now() - bandStart).count();
  const double bandProcessor = ownProcessorSeconds() - bandProcessorStart;
  const double ours = figuresTime + bandTime;

  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("scores.f64"));
  QFile file(path);
  // A short write ends the run here, before the peer could compute on a truncated table.
  if (!file.open(QIODevice::WriteOnly) || file.write(raw) != raw.size()) return 1;
  // Closing flushes Qt's buffer, so the other process sees the whole file.
  file.close();
  const PeerRun peer =
      runPeer({"/usr/bin/python3", KOR_BENCH_DIR "/monitor_peer.py", path.toStdString(), std::to_string(kBins)},
              peerEnvironment());
  if (!peer.ok()) {
    std::fprintf(stderr, "peer failed: %s\n", peer.errors.c_str());
    return 1;
  }
  const QStringList lines = QString::fromStdString(peer.output).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
  // The peer's first line has a leading word, then wall time of the figures, wall time of the
  // bands, and the two processor times in the same order. value() and section() yield empty text
  // for missing parts, which converts to 0.
  const double theirFigures = lines.value(0).section(QLatin1Char(' '), 1, 1).toDouble();
  const double theirBands = lines.value(0).section(QLatin1Char(' '), 2, 2).toDouble();
  const double theirFiguresProcessor = lines.value(0).section(QLatin1Char(' '), 3, 3).toDouble();
  const double theirBandsProcessor = lines.value(0).section(QLatin1Char(' '), 4, 4).toDouble();
  const double theirs = theirFigures + theirBands;
  double largest = 0, largestOdds = 0, largestSad = 0, oursAtLargest = 0, theirsAtLargest = 0;
  int64_t countDifference = 0, bandCountDifference = 0;
  for (const QString& line : lines.mid(1)) {
    const QStringList f = line.split(QLatin1Char(' '));
    // A negative index turns into a huge size_t, so the single test below rejects both -1 and an
    // index past the last cohort.
    const size_t c = static_cast<size_t>(f.value(1).toInt());
    if (c >= cohorts.size()) continue;
    if (f.value(0) == QLatin1String("figures")) {
      largest = std::max({largest, std::fabs(f.value(2).toDouble() - figures[c].gini),
                          std::fabs(f.value(3).toDouble() - figures[c].ks)});
    } else if (f.value(0) == QLatin1String("bands5") || f.value(0) == QLatin1String("bands1")) {
      // Inside this branch the name hides the outer total time and means our bands of this cohort.
      const std::vector<ScoreBand>& ours = f.value(0) == QLatin1String("bands5") ? bands5[c] : bands1[c];
      const QStringList odds = f.mid(2);
      // Bands are compared pairwise over the shorter list, and the surplus is counted here: 20
      // bands against 19 add 1 and leave 19 odds to compare.
      bandCountDifference += std::abs(static_cast<int64_t>(odds.size()) - static_cast<int64_t>(ours.size()));
      for (size_t k = 0; k < ours.size() && k < static_cast<size_t>(odds.size()); ++k)
        largestOdds = std::max(largestOdds, std::fabs(odds[static_cast<int>(k)].toDouble() - ours[k].odds));
    } else if (f.value(0) == QLatin1String("line")) {
      // The difference is relative to our deviation; the tiny floor avoids dividing by zero when
      // our line fits exactly.
      const double d = std::fabs(f.value(2).toDouble() - lineSad[c]) / std::max(1e-300, lineSad[c]);
      // With >= a difference of exactly 0 still records both deviations, so the printout shows
      // real figures when the two sides agree fully.
      if (d >= largestSad) {
        largestSad = d;
        oursAtLargest = lineSad[c];
        theirsAtLargest = f.value(2).toDouble();
      }
    } else if (f.value(0) == QLatin1String("dist")) {
      // After the tag and the cohort index come 20 counts of all records (fields 2 to 21), then 20
      // high counts (fields 22 to 41). A missing field reads as 0 and so shows up as a difference.
      for (int b = 0; b < kDistributionBins; ++b) {
        const CohortDistribution& d = distributions[c];
        countDifference += std::abs(f.value(2 + b).toLongLong() - d.allCounts[static_cast<size_t>(b)]) +
                           std::abs(f.value(2 + kDistributionBins + b).toLongLong() - d.highCounts[static_cast<size_t>(b)]);
      }
    }
  }
  std::printf("monitor engine: %.3f s (%.3f s processor); peer (scikit-learn, scipy, pandas): %.3f s (%.3f s "
              "processor); largest Gini/K-S difference %.3g\n",
              figuresTime, figuresProcessor, theirFigures, theirFiguresProcessor, largest);
  std::printf("bands 5 %% and 1 %%, log-odds line, 20-bin distribution: %.3f s (%.3f s processor); peer (pandas, numpy, "
              "scipy): %.3f s (%.3f s processor)\n",
              bandTime, bandProcessor, theirBands, theirBandsProcessor);
  std::printf("  largest band odds difference %.3g; band count difference %lld; distribution count difference %lld; "
              "largest relative line deviation difference %.3g (ours %.9g, peer %.9g)\n",
              largestOdds, static_cast<long long>(bandCountDifference), static_cast<long long>(countDifference), largestSad,
              oursAtLargest, theirsAtLargest);
  printRatio("monitor figures / peer", figuresTime, figuresProcessor, theirFigures, theirFiguresProcessor);
  printRatio("monitor bands / peer", bandTime, bandProcessor, theirBands, theirBandsProcessor);
  printRatio("monitor all / peer", ours, figuresProcessor + bandProcessor, theirs,
             theirFiguresProcessor + theirBandsProcessor);
  printPythonPeerVersions("sklearn, scipy, pandas");
  printRunConditions();
  printPeakMemory();
  return 0;
}

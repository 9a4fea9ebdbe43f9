// The model monitor's engine on a seeded scored table of 1,000,000 records (scores rounded
// to 1e-4 so that ties occur, 20 % bad, a five-valued group): cohort preparation, Gini,
// K-S and 10-bin lift for every cohort and ungrouped. In the same run monitor_peer.py
// (Debian's /usr/bin/python3 with scikit-learn, scipy and pandas) computes the same
// figures from the same arrays; both times, their ratio and the largest figure difference
// are printed. Target: ahead of the peer.
#include "data/PatternSet.h"
#include "monitor/MonitorCohorts.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <random>

namespace {
constexpr int32_t kRecords = 1'000'000;
constexpr int kGroups = 5, kBins = 10;
}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  PatternSet& p = patternSet();
  p.PatternCount = kRecords;
  p.NumInputs = 2;
  p.InputData.redim(1, kRecords, 1, 3);
  p.OutputData.redim(1, kRecords);
  std::mt19937_64 engine(20261215);
  std::normal_distribution<double> noise;
  QByteArray raw;
  raw.reserve(kRecords * 3 * 8);
  for (int32_t r = 1; r <= kRecords; ++r) {
    const bool bad = engine() % 5 == 0;
    const int group = static_cast<int>(engine() % kGroups);
    const double score = std::clamp(std::round((noise(engine) * 0.3 + (bad ? 0.25 : 0.0)) * 1e4) / 1e4, -1.0, 1.0);
    p.InputData(r, 1) = score;
    p.InputData(r, 2) = group;  // the group column holds the cohort value itself
    p.InputData(r, 3) = 1.0;
    p.OutputData(r) = bad ? 1 : -1;
    const double row[3] = {score, bad ? 1.0 : 0.0, static_cast<double>(group)};
    raw.append(reinterpret_cast<const char*>(row), sizeof row);
  }
  Array2<int32_t> flags(1, kRecords, 1, 1);
  for (int32_t r = 1; r <= kRecords; ++r) flags(r, 1) = 1;

  const auto start = std::chrono::steady_clock::now();
  CohortChoice grouped;
  grouped.scoreColumn = 1;
  grouped.grouping = CohortGrouping::Numeric;
  grouped.groupIndex = 1;
  for (int g = 0; g < kGroups; ++g) grouped.numericValues.push_back(g);
  std::vector<Cohort> cohorts = prepareCohorts(p, flags, grouped);
  CohortChoice all;
  all.scoreColumn = 1;
  cohorts.push_back(prepareCohorts(p, flags, all).front());
  std::vector<CohortFigures> figures;
  for (const Cohort& c : cohorts) figures.push_back(measureCohort(c, false, false, kBins));
  const double ours = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("scores.f64"));
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly) || file.write(raw) != raw.size()) return 1;
  file.close();
  QProcess peer;
  peer.start(QStringLiteral("/usr/bin/python3"),
             {QStringLiteral(KOR_BENCH_DIR "/monitor_peer.py"), path, QString::number(kBins)});
  if (!peer.waitForFinished(600000) || peer.exitCode() != 0) {
    std::fprintf(stderr, "peer failed: %s\n", peer.readAllStandardError().constData());
    return 1;
  }
  const QStringList lines = QString::fromUtf8(peer.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
  const double theirs = lines.value(0).section(QLatin1Char(' '), 1).toDouble();
  double largest = 0;
  for (int i = 1; i < lines.size() && i - 1 < static_cast<int>(figures.size()); ++i) {
    const QStringList f = lines.at(i).split(QLatin1Char(' '));
    largest = std::max({largest, std::fabs(f.value(1).toDouble() - figures[i - 1].gini),
                        std::fabs(f.value(2).toDouble() - figures[i - 1].ks)});
  }
  std::printf("monitor engine: %.3f s; peer (scikit-learn, scipy, pandas): %.3f s; ratio %.2f; largest Gini/K-S difference %.3g\n",
              ours, theirs, theirs / ours, largest);
  return 0;
}

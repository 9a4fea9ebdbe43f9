// getBestInput with automatic bin counts (MaxBins 12, the test seed) over 20 inputs x
// 100,000 records (5 % missing, values on a coarse grid so that ties occur); and, in the
// same run, R with data.table doing the same trials on the same data from a file: for each
// input and each count the engine tried, in the same order, a random halving of the
// records, equal-count bins on one half (missing values apart), every record scored by its
// bin's share of the true class on that half, and the Gini of each half, timed inside R
// after the read. Prints both times (wall and processor), the ratios and the trial count.
// Both sides take every core allowed; for the per-core figure run it under `taskset -c 7`
// with KOR_PEER_THREADS=1.
#include "bench/BinningTable.h"
#include "data/PatternSet.h"
#include "numeric/facade/korLogFacade.h"
#include "workbench/scorecard/Binning.h"
#include "workbench/scorecard/FakeBinningWindow_test.h"
#include "core/Workbench.h"

#include "bench/PeerRun.h"

#include <benchmark/benchmark.h>

#include <QByteArray>
#include <QCoreApplication>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <random>
#include <sstream>

namespace {

constexpr int32_t kRecords = 100'000;
constexpr int32_t kInputs = 20;
constexpr int32_t kMaxBins = 12;
constexpr int32_t kSeed = 20261215;

const bench_data::BinningTable& table() {
  static const bench_data::BinningTable t(kRecords, kInputs, kSeed);
  return t;
}

// Records every trial's input and count: the reference trials at the ceiling (which the
// progress panel does not show) and each search's counts from its caption.
class CountingWindow : public FakeBinningWindow {
 public:
  std::vector<std::pair<int32_t, int32_t>> trials;  // (input, count)
  CountingWindow() {
    onCaption = [this](const QString& caption) { countTrial(caption); };
  }

 private:
  void countTrial(const QString& caption) {
    static const QRegularExpression pattern(QStringLiteral("^Auto Binning (\\d+) of \\d+\\.\\.\\.(\\d+)\\.(\\d+)$"));
    const QRegularExpressionMatch m = pattern.match(caption);
    if (!m.hasMatch()) return;
    const int32_t input = m.captured(1).toInt(), search = m.captured(2).toInt(), count = m.captured(3).toInt();
    if (search == 1 && count == 2)
      for (int rep = 0; rep < 6; ++rep) trials.emplace_back(input, std::max(kMaxBins, 6));
    trials.emplace_back(input, count);
  }
};

std::vector<std::pair<int32_t, int32_t>> engineTrials;
std::vector<int32_t> engineCounts;
double engineSeconds = 0.0, engineProcessor = 0.0;

void BM_getBestInputAuto(benchmark::State& state) {
  const auto& t = table();
  PatternSet& p = patternSet();
  p.PatternCount = kRecords;
  p.OutputData.redim(1, kRecords);
  for (int32_t r = 1; r <= kRecords; ++r) p.OutputData(r) = t.targets[r - 1];
  CountingWindow w;
  w.limitClass = 30;
  w.limitBins = kMaxBins;
  w.autoBins = true;
  w.flags.redim(1, kRecords, 1, 1);
  w.flags.fill(1);
  Array1<QString> names(0, kInputs - 1);
  for (int32_t i = 0; i < kInputs; ++i) names(i) = QStringLiteral("v%1").arg(i + 1);
  Array1<VbBool> hasMissing;
  Array1<int32_t> counts(1, kInputs);
  w.progress().restart();
  for (auto _ : state) {
    korlog_facade::korSetSeed(kSeed);
    w.trials.clear();
    double best = 0.0;
    const auto start = std::chrono::steady_clock::now();
    const double processor = ownProcessorSeconds();
    const int32_t result = getBestInput(w, 1, best, t.data, kInputs, false, hasMissing, names, kInputs, -1, false,
                                        std::ref(counts));
    engineSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    engineProcessor = ownProcessorSeconds() - processor;
    if (result < 1) state.SkipWithError("getBestInput found no input");
    benchmark::DoNotOptimize(best);
  }
  korlog_facade::korSetSeed(-1);
  engineTrials = w.trials;
  engineCounts.assign(counts.values().begin(), counts.values().end());
  state.counters["trials"] = static_cast<double>(engineTrials.size());
}
BENCHMARK(BM_getBestInputAuto)->Iterations(1)->Unit(benchmark::kMillisecond);

const char* kScript = R"R(
suppressMessages(library(data.table))
# As many threads as the engine's pool (every core allowed) unless KOR_PEER_THREADS says fewer.
setDTthreads(as.integer(Sys.getenv("KOR_PEER_THREADS", "0")))
args <- commandArgs(TRUE)
d <- fread(args[1], header = TRUE)
plan <- fread(args[2], header = TRUE)
set.seed(20261215L)
t0 <- proc.time()
y <- d[[1]] == 1
n <- length(y)
# 2 AUC - 1 from the rank sum (Mann-Whitney), ties at their mean rank.
gini <- function(s, yy) {
  r <- frank(s, ties.method = "average"); n1 <- sum(yy); n0 <- length(yy) - n1
  2 * (sum(r[yy]) - n1 * (n1 + 1) / 2) / (n1 * n0) - 1
}
trial <- function(v, miss, nb) {
  half <- runif(n) < 0.5
  known <- v[half & !miss]
  # Equal-count cuts over the binned half; equal values stay in one bin.
  cuts <- unique(sort(known, method = "radix")[pmax(1L, (seq_len(nb - 1L) * length(known)) %/% nb)])
  g <- findInterval(v, cuts, left.open = TRUE) + 1L
  g[miss] <- length(cuts) + 2L
  k <- length(cuts) + 2L
  share <- tabulate(g[half & y], k) / pmax(1L, tabulate(g[half], k))
  s <- share[g]
  c(gini(s[half], y[half]), gini(s[!half], y[!half]))
}
total <- 0
for (i in seq_len(nrow(plan))) {
  v <- d[[plan$input[i] + 1L]]
  total <- total + sum(trial(v, v == -2, plan$count[i]))
}
t <- proc.time() - t0
cat(t[["elapsed"]], t[["user.self"]] + t[["sys.self"]], nrow(plan), total, "\n")
)R";

void BM_RDataTableTrials(benchmark::State& state) {
  static int argc = 1;
  static char name[] = "autobin_bench";
  static char* argv[] = {name, nullptr};
  if (!QCoreApplication::instance()) new QCoreApplication(argc, argv);
  const auto& t = table();
  QTemporaryDir dir;
  const QString data = dir.filePath(QStringLiteral("autobin.csv")), plan = dir.filePath(QStringLiteral("plan.csv")),
                script = dir.filePath(QStringLiteral("autobin.R"));
  {
    if (!t.writeCsv(data)) {
      state.SkipWithError("cannot write the data file");
      return;
    }
    QFile trials(plan);
    if (!trials.open(QIODevice::WriteOnly)) return;
    trials.write("input,count\n");
    for (const auto& [input, count] : engineTrials)
      trials.write(QByteArray::number(input) + ',' + QByteArray::number(count) + '\n');
    QFile s(script);
    if (!s.open(QIODevice::WriteOnly)) return;
    s.write(kScript);
  }
  printRPeerVersions();
  for (auto _ : state) {
    const PeerRun r = runPeer({"Rscript", script.toStdString(), data.toStdString(), plan.toStdString()},
                              peerEnvironment());
    if (!r.ok()) {
      std::fprintf(stderr, "%s\n", r.errors.c_str());
      state.SkipWithError("Rscript with data.table failed (Debian r-base-core, r-cran-data.table)");
      return;
    }
    std::istringstream in(r.output);
    double seconds = 0.0, processor = 0.0, rTrials = 0.0;
    in >> seconds >> processor >> rTrials;
    state.SetIterationTime(seconds);
    state.counters["ratio_engine_to_R"] = engineSeconds / seconds;
    state.counters["trials"] = rTrials;
    QStringList chosen;
    for (int32_t c : engineCounts) chosen << QString::number(c);
    std::printf("getBestInput (automatic bins): %.3f s (%.3f s processor); R data.table, the same %zu trials (R "
                "counted %.0f): %.3f s (%.3f s processor); counts chosen %s\n",
                engineSeconds, engineProcessor, engineTrials.size(), rTrials, seconds, processor,
                chosen.join(' ').toStdString().c_str());
    printRatio("getBestInput automatic / R", engineSeconds, engineProcessor, seconds, processor);
    printRunConditions();
    printPeakMemory();
  }
}
BENCHMARK(BM_RDataTableTrials)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

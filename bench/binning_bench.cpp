// getBestInput with 20 bins over 200 inputs x 100,000 records (5 % missing, values on a
// coarse grid so that ties occur), the information-value table included; and, in the same
// run, R with data.table doing the same job on the same data from a file: per input frank,
// equal-count bins (equal values kept together, missing values apart), class counts,
// weight of evidence, information value (mean of the upward and downward passes), then the
// order, timed inside R after the read. Prints both times (wall and processor), the ratios
// and the largest IV difference (the library also keeps a one-class bin open, so small
// differences remain). Both sides take every core allowed; for the per-core figure run it
// under `taskset -c 7` with KOR_PEER_THREADS=1.
#include "bench/BinningTable.h"
#include "data/PatternSet.h"
#include "workbench/scorecard/Binning.h"
#include "workbench/scorecard/FakeBinningWindow_test.h"
#include "core/Workbench.h"

#include "bench/PeerRun.h"

#include <benchmark/benchmark.h>

#include <QByteArray>
#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <random>
#include <sstream>

namespace {

constexpr int32_t kRecords = 100'000;
constexpr int32_t kInputs = 200;
constexpr int32_t kBins = 20;

const bench_data::BinningTable& table() {
  static const bench_data::BinningTable t(kRecords, kInputs, 20261215);
  return t;
}

std::vector<double> engineValues;
double engineSeconds = 0.0, engineProcessor = 0.0;

void BM_getBestInput(benchmark::State& state) {
  const auto& t = table();
  PatternSet& p = patternSet();
  p.PatternCount = kRecords;
  p.OutputData.redim(1, kRecords);
  for (int32_t r = 1; r <= kRecords; ++r) p.OutputData(r) = t.targets[r - 1];
  FakeBinningWindow w;
  w.limitClass = 30;
  w.flags.redim(1, kRecords, 1, 1);
  w.flags.fill(1);
  Array1<QString> names(0, kInputs - 1);
  for (int32_t i = 0; i < kInputs; ++i) names(i) = QStringLiteral("v%1").arg(i + 1);
  Array1<VbBool> hasMissing;
  w.progress().restart();
  int32_t result = 0;
  for (auto _ : state) {
    double best = 0.0;
    const auto start = std::chrono::steady_clock::now();
    const double processor = ownProcessorSeconds();
    result = getBestInput(w, 1, best, t.data, kInputs, false, hasMissing, names, kInputs, kBins);
    engineSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    engineProcessor = ownProcessorSeconds() - processor;
    benchmark::DoNotOptimize(best);
  }
  // A failed run (the library not loaded, say) ranks nothing: its index table holds zeros,
  // and reading the values through them wrote before the start of engineValues.
  if (result < 1) {
    state.SkipWithError("getBestInput found no input");
    return;
  }
  // Back in input order, for the comparison with R.
  engineValues.assign(kInputs, 0.0);
  for (int32_t row = 1; row <= kInputs; ++row) {
    const int32_t input = w.tables.IVFieldIndex(row);
    if (input >= 1 && input <= kInputs) engineValues[static_cast<size_t>(input) - 1] = workbench().IVValue(row);
  }
  state.counters["inputs/s"] = benchmark::Counter(kInputs, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_getBestInput)->Iterations(1)->Unit(benchmark::kMillisecond);

const char* kScript = R"R(
suppressMessages(library(data.table))
# As many threads as the engine's pool (every core allowed) unless KOR_PEER_THREADS says fewer.
setDTthreads(as.integer(Sys.getenv("KOR_PEER_THREADS", "0")))
args <- commandArgs(TRUE)
d <- fread(args[1], header = TRUE)
nb <- as.integer(args[2])
t0 <- proc.time()
y <- d[[1]] == 1; Tn <- sum(y); Fn <- sum(!y)
iv <- numeric(ncol(d) - 1)
pass_iv <- function(grp, yy) {
  t <- tabulate(grp[yy], max(grp)); f <- tabulate(grp[!yy], max(grp))
  w <- log(((t + 0.5) / (f + 0.5)) * ((Fn + 0.5) / (Tn + 0.5)))
  sum((t / Tn - f / Fn) * w)
}
# Equal-count bins over the ranks of the values present; equal values share the rank of
# their first record and so never part; missing values (-2) are a bin of their own.
bins <- function(v, miss) {
  g <- integer(length(v)); r <- frank(v[!miss], ties.method = "min")
  size <- max(2L, sum(!miss) %/% nb)
  g[!miss] <- pmin(nb, (r - 1L) %/% size + 1L); g[miss] <- nb + 1L
  g
}
for (j in 2:ncol(d)) {
  v <- d[[j]]; miss <- v == -2
  up <- bins(v, miss)
  down <- bins(-v, miss)
  iv[j - 1] <- (pass_iv(up, y) + pass_iv(down, y)) / 2
}
o <- order(-iv, -seq_along(iv))
t <- proc.time() - t0
cat(t[["elapsed"]], t[["user.self"]] + t[["sys.self"]], sprintf("%.17g", iv), "\n")
)R";

void BM_RDataTable(benchmark::State& state) {
  static int argc = 1;
  static char name[] = "binning_bench";
  static char* argv[] = {name, nullptr};
  if (!QCoreApplication::instance()) new QCoreApplication(argc, argv);
  const auto& t = table();
  QTemporaryDir dir;
  const QString data = dir.filePath(QStringLiteral("binning.csv")), script = dir.filePath(QStringLiteral("binning.R"));
  {
    if (!t.writeCsv(data)) {
      state.SkipWithError("cannot write the data file");
      return;
    }
    QFile s(script);
    if (!s.open(QIODevice::WriteOnly)) return;
    s.write(kScript);
  }
  printRPeerVersions();
  for (auto _ : state) {
    const PeerRun r = runPeer({"Rscript", script.toStdString(), data.toStdString(), std::to_string(kBins)},
                              peerEnvironment());
    if (!r.ok()) {
      std::fprintf(stderr, "%s\n", r.errors.c_str());
      state.SkipWithError("Rscript with data.table failed (Debian r-base-core, r-cran-data.table)");
      return;
    }
    std::istringstream in(r.output);
    double seconds = 0.0, processor = 0.0;
    in >> seconds >> processor;
    std::vector<double> values;
    for (double v; in >> v;) values.push_back(v);
    state.SetIterationTime(seconds);
    double largest = 0.0;
    for (size_t i = 0; i < values.size() && i < engineValues.size(); ++i)
      largest = std::max(largest, std::fabs(values[i] - engineValues[i]));
    state.counters["ratio_engine_to_R"] = engineSeconds / seconds;
    state.counters["max_iv_diff"] = largest;
    std::printf("getBestInput: %.3f s (%.3f s processor); R data.table: %.3f s (%.3f s processor); largest IV "
                "difference %.2e\n",
                engineSeconds, engineProcessor, seconds, processor, largest);
    printRatio("getBestInput / R", engineSeconds, engineProcessor, seconds, processor);
    printRunConditions();
    printPeakMemory();
  }
}
BENCHMARK(BM_RDataTable)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

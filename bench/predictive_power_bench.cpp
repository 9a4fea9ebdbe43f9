// The data summary's predictive power table and distributions through korLog (GiniF and
// fCatIV of every input, 10-bin distributions of every input and of the output) on
// 1,000,000 records x 20 inputs with a two-class output and 2% missing values, and, in the
// same run, R on the same matrix: the Gini from rank sums, the K-S statistic from the
// cumulative class shares, the purity from a data.table count and the bin counts with
// findInterval and tabulate. R reads the matrix untimed, reports the time of its
// computations and then its figures, which are compared with korLog's; both times, their
// ratio and the largest differences are printed.
#include "bench/PeerRun.h"
#include "numeric/Distributions.h"
#include "numeric/Gini.h"
#include "numeric/InformationValue.h"

#include <benchmark/benchmark.h>

#include <QByteArray>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <random>
#include <vector>

namespace {

constexpr int32_t kRecords = 1'000'000;
constexpr int32_t kInputs = 20;
constexpr int32_t kBinRows = 11;  // 10 bins and the missing values

// Inputs lie field after field: record n of field f is at f * kRecords + n, both from 0. The
// numeric routines and R's matrix() take this block as it is, so the layout has to stay column by
// column.
struct Data {
  std::vector<double> inputs, output;
  Data() : inputs(static_cast<size_t>(kRecords) * kInputs), output(kRecords) {
    std::mt19937_64 engine(20261215);
    std::uniform_real_distribution<double> uniform(0.0, 1.0);
    for (int32_t f = 0; f < kInputs; ++f) {
      // 2,000 values per field (ties, as real fields have), none of them on a bin edge.
      for (int32_t n = 0; n < kRecords; ++n) {
        // The value is drawn before the test for missing, so each cell uses two draws whether or
        // not it ends up missing.
        const double u = uniform(engine);
        // Rounding u * 1999 gives whole numbers 0 to 1999, which map onto -1..1: 0 becomes -1 and
        // 1999 becomes 1. The missing code -2 lies outside that range and cannot be mistaken for a
        // value.
        inputs[static_cast<size_t>(f) * kRecords + n] =
            uniform(engine) < 0.02 ? -2.0 : std::round(u * 1999) * 2 / 1999 - 1;
      }
    }
    for (int32_t n = 0; n < kRecords; ++n) {
      // The first kRecords entries are field 0, the only one that influences the output; the other
      // fields are pure noise. A missing value counts as 0 here.
      const double first = inputs[n] == -2 ? 0 : inputs[n];
      // The chance of class 1 is (1 + first) / 2: about one half at 0, three quarters at 0.5, and
      // none at -1.
      output[n] = first + 2 * uniform(engine) > 1.0 ? 1.0 : -1.0;
    }
  }
};

const Data& data() {
  // Built on the first call and then shared, so both benchmarks see identical numbers. Callers
  // fetch it before starting their clocks.
  static const Data d;
  return d;
}

struct Figures {
  std::vector<double> gini, ks, purity;
  std::vector<int32_t> counts;  // kBinRows per input, then the output's
};
// Filled by BM_PredictivePower and read by BM_R, which indexes the vectors without checking that
// they were filled.
Figures ours;
// Each iteration overwrites these, so the last one is what gets compared with R. Zero means that
// our side has not run, and the ratio is then left out.
double korLogSeconds = 0, korLogProcessor = 0;

void BM_PredictivePower(benchmark::State& state) {
  const Data& d = data();
  // The routines take their scalars by address, so the constants need named variables here.
  const int32_t n = kRecords, m = kInputs, missing = -2, trueCode = 1, falseCode = -1, bins = 10, rows = kBinRows;
  ours.gini.assign(m, 0);
  ours.ks.assign(m, 0);
  ours.purity.assign(m, 0);
  std::vector<double> labels(static_cast<size_t>(rows) * m), outLabels(rows);
  std::vector<int32_t> counts(static_cast<size_t>(rows) * m), outCounts(rows);
  for (auto _ : state) {
    const double processor = ownProcessorSeconds();
    const auto start = std::chrono::steady_clock::now();
    // Inputs are numbered from 1 for the routines, while the result vectors start at 0.
    for (int32_t i = 1; i <= m; ++i) {
      double iv = 0, ks = 0, split = 0, lift1 = 0, lift2 = 0;
      ours.gini[i - 1] = GiniF(d.inputs.data(), d.output.data(), &n, &m, &i, &m, &missing, &trueCode, &falseCode,
                               &iv, &bins, &ks, &split, &lift1, &lift2);
      ours.ks[i - 1] = ks;
      ours.purity[i - 1] = fCatIV(d.inputs.data(), d.output.data(), &n, &m, &i, &missing, &trueCode, &falseCode);
    }
    FvarDistributions(d.inputs.data(), &n, &m, &rows, &missing, labels.data(), counts.data());
    FvarDistributionsOut(d.output.data(), &n, &rows, &missing, outLabels.data(), outCounts.data());
    korLogSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    korLogProcessor = ownProcessorSeconds() - processor;
    state.SetIterationTime(korLogSeconds);
  }
  ours.counts = counts;
  // The output's 11 rows follow the 20 * 11 input rows, 231 in all, the order in which the R
  // script prints its counts.
  ours.counts.insert(ours.counts.end(), outCounts.begin(), outCounts.end());
}

// Input columns come first in the file and the output last. Gini follows from the rank sum: two
// positives at ranks 3 and 4 against two negatives give 7 - 3 = 4, and 2 * 4 / 4 - 1 = 1. K-S
// looks only at the last record of each run of ties, since a tied score cannot be split. For b =
// 11, bins() sets 11 bounds, hence 10 bins, and puts the missing count last. Three lines are
// printed: times, figures, counts.
const char* kRScript = R"(
suppressMessages(library(data.table))
args <- commandArgs(TRUE)
n <- as.integer(args[2]); m <- as.integer(args[3]); b <- as.integer(args[4])
con <- file(args[1], "rb"); v <- readBin(con, "double", n * (m + 1)); close(con)
v[v == -2] <- NA
x <- matrix(v[1:(n * m)], ncol = m); y <- v[(n * m + 1):(n * (m + 1))]
bins <- function(a) {
  p <- a[!is.na(a)]; bounds <- min(p) + (0:(b - 1)) * (max(p) - min(p)) / (b - 1)
  c(tabulate(findInterval(p, bounds, rightmost.closed = TRUE), b - 1), sum(is.na(a)))
}
t <- system.time({
  res <- lapply(1:m, function(j) {
    a <- x[, j]; ok <- !is.na(a); s <- a[ok]; cls <- y[ok] == 1
    n1 <- as.numeric(sum(cls)); n0 <- length(s) - n1  # doubles: n1 (n1 + 1) overflows an integer
    gini <- abs(2 * (sum(rank(s)[cls]) - n1 * (n1 + 1) / 2) / (n1 * n0) - 1)
    o <- order(s); s <- s[o]; c1 <- cumsum(cls[o]) / n1; c0 <- cumsum(!cls[o]) / n0
    ends <- c(s[-1] != s[-length(s)], TRUE)
    ks <- max(abs(c1[ends] - c0[ends]))
    dt <- data.table(a = a, y = y); cnt <- dt[, .(t = sum(y == 1), f = sum(y == -1)), by = a]
    g <- cnt$t + cnt$f; purity <- sum((g / sum(g)) * (1 - 2 * pmin(cnt$t, cnt$f) / g)^2)
    c(gini, ks, purity)
  })
  counts <- c(unlist(lapply(1:m, function(j) bins(x[, j]))), bins(y))
})
cat(t[["elapsed"]], t[["user.self"]] + t[["sys.self"]], "\n")
cat(sprintf("%.17g", unlist(res)), "\n")
cat(counts, "\n")
)";

void BM_R(benchmark::State& state) {
  const Data& d = data();
  QTemporaryDir dir;
  const QString matrix = dir.filePath("matrix.bin"), script = dir.filePath("power.R");
  {
    // The inner block destroys both QFile objects, which flushes and closes them before Rscript
    // opens the files.
    QFile file(matrix);
    file.open(QIODevice::WriteOnly);
    file.write(reinterpret_cast<const char*>(d.inputs.data()), static_cast<qint64>(d.inputs.size() * sizeof(double)));
    file.write(reinterpret_cast<const char*>(d.output.data()), static_cast<qint64>(d.output.size() * sizeof(double)));
    QFile r(script);
    r.open(QIODevice::WriteOnly);
    r.write(kRScript);
  }
  double seconds = 0, rProcessor = 0;
  QStringList lines;
  for (auto _ : state) {
    const PeerRun r = runPeer({"Rscript", script.toStdString(), matrix.toStdString(), std::to_string(kRecords),
                               std::to_string(kInputs), std::to_string(kBinRows)},
                              peerEnvironment());
    lines = QString::fromStdString(r.output).split('\n', Qt::SkipEmptyParts);
    const QStringList times = lines.isEmpty() ? QStringList() : lines[0].split(' ', Qt::SkipEmptyParts);
    seconds = times.size() == 2 ? times[0].toDouble() : 0;
    rProcessor = times.size() == 2 ? times[1].toDouble() : 0;
    if (seconds <= 0 || lines.size() < 3) {
      state.SkipWithError(("R failed: " + r.errors).c_str());
      return;
    }
    // This is the time R measured around its own computations; process start and reading the
    // matrix are excluded.
    state.SetIterationTime(seconds);
  }
  const QStringList figures = lines[1].split(' ', Qt::SkipEmptyParts), counts = lines[2].split(' ', Qt::SkipEmptyParts);
  double giniDiff = 0, ksDiff = 0, purityDiff = 0;
  // unlist() puts Gini, K-S and purity of one input side by side, so input j = 2 uses entries 6, 7
  // and 8. The bound stops at the last complete triple.
  for (int j = 0; j < kInputs && 3 * j + 2 < figures.size(); ++j) {
    giniDiff = std::max(giniDiff, std::fabs(figures[3 * j].toDouble() - ours.gini[j]));
    ksDiff = std::max(ksDiff, std::fabs(figures[3 * j + 1].toDouble() - ours.ks[j]));
    purityDiff = std::max(purityDiff, std::fabs(figures[3 * j + 2].toDouble() - ours.purity[j]));
  }
  // A length mismatch is reported as -1 and skips the loop; otherwise the result is the number of
  // bins whose counts differ.
  int countDiffs = counts.size() == static_cast<int>(ours.counts.size()) ? 0 : -1;
  for (int k = 0; countDiffs >= 0 && k < counts.size(); ++k) countDiffs += counts[k].toInt() != ours.counts[k];
  if (korLogSeconds > 0)
    std::printf("korLog %.3f s, R %.3f s, R / korLog %.2f\n", korLogSeconds, seconds, seconds / korLogSeconds);
  printRunConditions();
  if (korLogSeconds > 0) printRatio("korLog / R, predictive power", korLogSeconds, korLogProcessor, seconds, rProcessor);
  std::printf("largest differences: Gini %.3g, K-S %.3g, purity %.3g; bin counts differing: %d\n", giniDiff, ksDiff,
              purityDiff, countDiffs);
  printRPeerVersions();
  printPeakMemory();
}

}  // namespace

// Benchmarks run in the order of registration, and BM_R needs the figures and times left by this
// one.
BENCHMARK(BM_PredictivePower)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_R)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

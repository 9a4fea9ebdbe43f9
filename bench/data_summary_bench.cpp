// The data summary's computing steps through korLog (extremes, means and deviations,
// distinct counts with modes and medians, the 190 pair and 20 output correlations) on
// 1,000,000 records x 20 inputs with a two-class output and 2% missing values, and, in the
// same run, R on the same matrix: min, max, mean, sd and median with na.rm,
// data.table::uniqueN, the mode from a data.table count and cor(use = "pairwise.complete.obs").
// R reads the matrix untimed and reports the time of its computations; both times and
// their ratio are printed.
#include "bench/PeerRun.h"
#include "numeric/ColumnStats.h"
#include "numeric/RSquared.h"

#include <benchmark/benchmark.h>

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>

#include <chrono>
#include <cstdio>
#include <random>
#include <vector>

namespace {

// Both counts are int32_t because the statistics routines take their sizes through int32_t
// pointers. The products with them are widened to size_t before they are used as lengths or
// offsets.
constexpr int32_t kRecords = 1'000'000;
constexpr int32_t kInputs = 20;

// The matrix is stored field after field, so record n of field f is at f * kRecords + n, and the
// output is a vector of its own. The seed is fixed, so every run computes on the same numbers.
struct Data {
  std::vector<double> inputs, output;
  Data() : inputs(static_cast<size_t>(kRecords) * kInputs), output(kRecords) {
    std::mt19937_64 engine(20261215);
    std::uniform_real_distribution<double> uniform(0.0, 1.0);
    for (int32_t f = 0; f < kInputs; ++f) {
      // Values on a grid of 2,000 steps, so that fields repeat values as real ones do.
      for (int32_t n = 0; n < kRecords; ++n) {
        // The value is drawn before the test for missing, so each cell uses two draws whatever the
        // outcome. A draw of 0.3 gives 600 / 1000 - 1 = -0.4. The grid spans -1 to 1, so the
        // missing code -2 cannot equal a real value.
        const double u = uniform(engine);
        inputs[static_cast<size_t>(f) * kRecords + n] =
            uniform(engine) < 0.02 ? -2.0 : std::round(u * 2000) / 1000 - 1;
      }
    }
    // The class depends on the first field, whose values fill the start of inputs. A value of 0.2
    // with a draw of 0.4 sums to 0.6 and gives 1. A missing first field (-2) can never pass 0.5
    // and gives -1.
    for (int32_t n = 0; n < kRecords; ++n) output[n] = inputs[n] + uniform(engine) > 0.5 ? 1.0 : -1.0;
  }
};

// Built on the first call and shared from then on. Both benchmarks call it before their timed
// loops, so the generation is not measured.
const Data& data() {
  static const Data d;
  return d;
}

// Left by BM_SummarySteps for BM_R. Zero means that no summary was timed, and BM_R then prints no
// ratio.
double korLogSeconds = 0, korLogProcessor = 0;

void BM_SummarySteps(benchmark::State& state) {
  const Data& d = data();
  const int32_t n = kRecords, m = kInputs, missing = -2, kind = 1;
  std::vector<double> maxima(m), minima(m), means(m), present(m), absent(m), pm(m), pp(m), sd(m), modes(m), medians(m);
  std::vector<int32_t> distinct(m), modeCounts(m);
  // Scratch space for one column of n values, shared by the distinct counts of the inputs and of
  // the output. It is allocated here so that the allocation stays outside the measured time.
  std::vector<double> work(n), sorted(n);
  std::vector<int32_t> ranks(n);
  double checksum = 0;
  for (auto _ : state) {
    const double processor = ownProcessorSeconds();
    const auto start = std::chrono::steady_clock::now();
    FvarMaxMin(d.inputs.data(), &n, &m, &missing, maxima.data(), minima.data());
    FvarMean(d.inputs.data(), &n, &m, &missing, means.data(), present.data(), absent.data(), pm.data(), pp.data(),
             sd.data());
    double outMax, outMin, outMean, outPresent, outAbsent, outPm, outPp, outSd, outMode, outMedian;
    int32_t outDistinct, outModeCount;
    FvarMaxMinOut(d.output.data(), &n, &m, &missing, &outMax, &outMin);
    FvarMeanOut(d.output.data(), &n, &m, &missing, &outMean, &outPresent, &outAbsent, &outPm, &outPp, &outSd);
    FvarDistinct(work.data(), sorted.data(), ranks.data(), d.inputs.data(), &n, &m, &missing, distinct.data(),
                 modes.data(), modeCounts.data(), medians.data());
    FvarDistinctOut(work.data(), sorted.data(), ranks.data(), d.output.data(), &n, &m, &missing, &outDistinct,
                    &outMode, &outModeCount, &outMedian);
    // Field numbers start at 1 in these calls. With 20 inputs, i runs to 19 and j from i + 1 to
    // 20, which visits each of the 190 pairs once.
    for (int32_t i = 1; i < m; ++i)
      for (int32_t j = i + 1; j <= m; ++j)
        checksum += RSquaredF(d.inputs.data(), d.output.data(), &n, &m, &i, &j, &missing, &kind);
    for (int32_t i = 1; i <= m; ++i) {
      // The number after the last input, 21 here, selects the output as the second variable.
      int32_t out = m + 1;
      checksum += RSquaredF(d.inputs.data(), d.output.data(), &n, &m, &i, &out, &missing, &kind);
    }
    // Overwritten in each iteration, so the comparison with R uses the last of the three.
    korLogSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    korLogProcessor = ownProcessorSeconds() - processor;
    state.SetIterationTime(korLogSeconds);
    benchmark::DoNotOptimize(checksum);
  }
  state.counters["distinct1"] = distinct[0];
  state.counters["median1"] = medians[0];
}

// matrix() fills column by column, which matches the field-after-field layout of the file.
// Ordering by -N and then a takes the smallest value when several are equally frequent. The last
// line prints elapsed and then processor seconds, the order BM_R parses.
const char* kRScript = R"(
suppressMessages(library(data.table))
args <- commandArgs(TRUE)
n <- as.integer(args[2]); m <- as.integer(args[3])
con <- file(args[1], "rb"); v <- readBin(con, "double", n * (m + 1)); close(con)
v[v == -2] <- NA
x <- matrix(v[1:(n * m)], ncol = m); y <- v[(n * m + 1):(n * (m + 1))]
t <- system.time({
  s <- lapply(1:m, function(j) { a <- x[, j]
    c(min(a, na.rm = TRUE), max(a, na.rm = TRUE), mean(a, na.rm = TRUE), sd(a, na.rm = TRUE), median(a, na.rm = TRUE)) })
  so <- c(min(y, na.rm = TRUE), max(y, na.rm = TRUE), mean(y, na.rm = TRUE), sd(y, na.rm = TRUE), median(y, na.rm = TRUE))
  d <- lapply(1:m, function(j) { dt <- data.table(a = x[!is.na(x[, j]), j])
    cnt <- dt[, .N, by = a]; c(uniqueN(dt$a), cnt[order(-N, a)][1, a]) })
  dt <- data.table(a = y[!is.na(y)]); cnt <- dt[, .N, by = a]; dout <- c(uniqueN(dt$a), cnt[order(-N, a)][1, a])
  r <- cor(x, use = "pairwise.complete.obs")
  ro <- cor(x, y, use = "pairwise.complete.obs")
})
cat(t[["elapsed"]], t[["user.self"]] + t[["sys.self"]], "\n")
)";

void BM_R(benchmark::State& state) {
  const Data& d = data();
  QTemporaryDir dir;
  const QString matrix = dir.filePath("matrix.bin"), script = dir.filePath("summary.R");
  {
    // The block ends the life of both QFile objects, which flushes and closes them before R opens
    // the files.
    QFile file(matrix);
    file.open(QIODevice::WriteOnly);
    // The inputs go first and the output straight after, 21 x 1,000,000 doubles in native byte
    // order. The script splits them at n * m.
    file.write(reinterpret_cast<const char*>(d.inputs.data()), static_cast<qint64>(d.inputs.size() * sizeof(double)));
    file.write(reinterpret_cast<const char*>(d.output.data()), static_cast<qint64>(d.output.size() * sizeof(double)));
    QFile r(script);
    r.open(QIODevice::WriteOnly);
    r.write(kRScript);
  }
  double seconds = 0, rProcessor = 0;
  for (auto _ : state) {
    const PeerRun r = runPeer({"Rscript", script.toStdString(), matrix.toStdString(), std::to_string(kRecords),
                               std::to_string(kInputs)},
                              peerEnvironment());
    // The script ends its line with a space and a newline. simplified() removes them, so a good
    // run splits into exactly two parts; any other count leaves the time at zero and is reported
    // as a failure.
    const QList<QByteArray> times = QByteArray::fromStdString(r.output).simplified().split(' ');
    seconds = times.size() == 2 ? times[0].toDouble() : 0;
    rProcessor = times.size() == 2 ? times[1].toDouble() : 0;
    if (seconds <= 0) {
      state.SkipWithError(("R failed: " + r.errors).c_str());
      return;
    }
    state.SetIterationTime(seconds);
  }
  // This line prints R's time over the library's, so 2 s against 6 s shows 3.00. The printRatio
  // call below has the opposite direction.
  if (korLogSeconds > 0)
    std::printf("korLog %.3f s, R %.3f s, R / korLog %.2f\n", korLogSeconds, seconds, seconds / korLogSeconds);
  printRunConditions();
  if (korLogSeconds > 0) printRatio("korLog / R, data summary", korLogSeconds, korLogProcessor, seconds, rProcessor);
  printRPeerVersions();
  printPeakMemory();
}

}  // namespace

// Registered before BM_R because benchmarks run in the order of registration and BM_R reads the
// times left here.
BENCHMARK(BM_SummarySteps)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_R)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

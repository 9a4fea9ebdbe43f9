// The results file of 1,000,000 records x 20 inputs, 10 hidden neurons, every column, and in
// the same run R computing the same columns from the same inputs and weights and writing
// them with data.table::fwrite. Prints both times (wall and processor) and ours over R's
// (below 1: ahead). R's fwrite takes every core allowed unless KOR_PEER_THREADS says fewer.
#include "bench/PeerRun.h"
#include "data/DataSelection.h"
#include "data/PatternSet.h"
#include "inspect/ResultsFile.h"
#include "core/AppState.h"
#include "training/Evaluation.h"
#include "training/Network.h"
#include "training/TrainingSets.h"
#include "training/TrainingLoad.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <chrono>
#include <cstdio>
#include <random>
#include <sstream>

namespace {

constexpr int32_t kRecords = 1'000'000;
constexpr int kInputs = 20;
constexpr int kHidden = 10;

// Left behind by BM_WriteResultsFile for BM_RFwrite to print beside R's times.
double ourSeconds = 0, ourProcessor = 0;

// One temporary folder for the whole process, made on first use and deleted at exit. It holds both
// results files, R's input and the script.
QTemporaryDir& folder() {
  static QTemporaryDir dir;
  return dir;
}

// Fills the global pattern set and network once; the second benchmark's call returns at once, so
// both sides work from the same inputs and weights.
void buildModel() {
  static bool built = false;
  if (built) return;
  built = true;
  PatternSet& p = patternSet();
  Network& n = network();
  p.NumInputs = kInputs;
  p.PatternCount = kRecords;
  // The extra slot is the constant: its output weight is added as it stands, with no tanh in
  // front. Ten neurons therefore take 11 places.
  n.HiddenCount = kHidden + 1;
  installLoadJob(&trainingLoadJob());
  // The counts are set before the numbering and the array sizes, and both calls come before the
  // loops below, which index by the column numbers and write into the arrays.
  SetColumnNumbering();
  appState().NewNetwork = true;
  dimensionPatternArrays(nullptr);
  DimensionNetworkArrays(0);
  std::mt19937_64 engine(20261215);
  std::uniform_real_distribution<double> unit(-1.0, 1.0);
  for (int c = 1; c <= p.NumColumns; ++c) {
    // Every column gets its own range, so a mix-up of columns would change the written values.
    // Column 1 spans -10 to 25, and column 21, the output, spans -210 to 525.
    p.FieldMin(c) = -10.0 * c;
    p.FieldMax(c) = 25.0 * c;
  }
  p.MarkerLabelText.redim(1, kRecords);
  for (int32_t r = 1; r <= kRecords; ++r) {
    for (int i = 1; i <= kInputs; ++i) p.InputData(r, i) = unit(engine);
    // The bias column of ones lets one matrix product cover the input weights and each neuron's
    // constant.
    p.InputData(r, p.BiasIndex) = 1.0;
    p.OutputData(r) = unit(engine);
    p.IsTrain(r) = vbTrue;
    // The R script builds the same text with paste0, so both sides write marker strings of the
    // same length.
    p.MarkerLabelText(r) = QStringLiteral("ID=%1").arg(r);
  }
  for (int j = n.FirstHidden; j <= n.LastHidden; ++j) {
    for (int i = 1; i <= n.BiasIndex; ++i) n.WIH(i, j) = 0.3 * unit(engine);
    n.WHO(j) = 0.5 * unit(engine);
  }
  dataSelection().OutputName = QStringLiteral("Target");
  for (int i = 1; i <= kInputs; ++i) dataSelection().InputNames << QStringLiteral("X%1").arg(i);
}

void BM_WriteResultsFile(benchmark::State& state) {
  buildModel();
  ResultsOptions& o = resultsOptions();
  o.StartPattern = 1;
  o.FinishPattern = kRecords;
  o.ShowInputs = o.ShowComponents = o.ShowMarkers = true;
  o.ResultsFileName = folder().filePath(QStringLiteral("ours.csv"));
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    const double processor = ownProcessorSeconds();
    if (!WriteResultsFile()) state.SkipWithError("the results file was not written");
    ourSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    ourProcessor = ownProcessorSeconds() - processor;
    state.SetIterationTime(ourSeconds);
  }
  // The library multiplies this by the iteration count and divides by the measured time.
  state.counters["records/s"] = benchmark::Counter(kRecords, benchmark::Counter::kIsIterationInvariantRate);
}

// R gets the inputs and weights as raw doubles (not timed) and times its own columns and fwrite.
void BM_RFwrite(benchmark::State& state) {
  buildModel();
  const PatternSet& p = patternSet();
  const Network& n = network();
  const QString inputs = folder().filePath(QStringLiteral("inputs.bin"));
  {
    QFile f(inputs);
    f.open(QIODevice::WriteOnly);
    const PatternSet& ps = p;
    // One write starting at element (1, 1) covers all columns including the bias. It relies on
    // contiguous storage, column by column, which is also how R's matrix() fills.
    f.write(reinterpret_cast<const char*>(&ps.InputData(1, 1)), qint64(sizeof(double)) * kRecords * p.BiasIndex);
    f.write(reinterpret_cast<const char*>(&ps.OutputData(1)), qint64(sizeof(double)) * kRecords);
  }
  QStringList w, v, mins, maxs;
  // The last slot has no input weights to pass on, so it is left out here but included in the
  // output weights below. With i as the inner index, each run of 21 numbers becomes one column of
  // W. Seventeen significant digits bring a double back exactly.
  for (int j = n.FirstHidden; j <= n.LastHidden - 1; ++j)
    for (int i = 1; i <= n.BiasIndex; ++i) w << QString::number(n.WIH(i, j), 'g', 17);
  for (int j = n.FirstHidden; j <= n.LastHidden; ++j) v << QString::number(n.WHO(j), 'g', 17);
  for (int c = 1; c <= p.NumColumns; ++c) {
    mins << QString::number(p.FieldMin(c), 'g', 17);
    maxs << QString::number(p.FieldMax(c), 'g', 17);
  }
  // Neuron columns are scaled by half the output range without the offset, and Constant carries
  // the offset, so they add up to Modelled_Target apart from rounding. With a range of -210 to
  // 525, a contribution of 0.1 becomes 0.1 / 2 * 735 = 36.75. The clock starts after the inputs
  // are read and stops after fwrite. QString::arg replaces only a percent sign followed by a
  // digit, so R's %*% passes through; a new placeholder needs the next free number.
  const QString script = QStringLiteral(
      "suppressMessages(library(data.table))\n"
      "setDTthreads(as.integer(Sys.getenv('KOR_PEER_THREADS', '0')))\n"
      "n <- %1; k <- %2; con <- file('%3', 'rb')\n"
      "X <- matrix(readBin(con, 'double', n * (k + 1)), nrow = n); t <- readBin(con, 'double', n); close(con)\n"
      "W <- matrix(c(%4), nrow = k + 1); V <- c(%5); lo <- c(%6); hi <- c(%7)\n"
      "start <- proc.time()\n"
      "H <- tanh(X %*% W)\n"
      "y <- as.vector(H %*% V[-length(V)] + V[length(V)])\n"
      "u <- function(v, c) round((v + 1) / 2 * (hi[c] - lo[c]) + lo[c], 5)\n"
      "out <- data.table(Pattern_Number = seq_len(n), Actual_Target = u(t, k + 1), Modelled_Target = u(y, k + 1))\n"
      "out[, Model_Error := round((y + 1) / 2 * (hi[k + 1] - lo[k + 1]) - (t + 1) / 2 * (hi[k + 1] - lo[k + 1]), 5)]\n"
      "for (i in seq_len(k)) set(out, j = paste0('X', i), value = u(X[, i], i))\n"
      "C <- sweep(H, 2, V[-length(V)], '*') / 2 * (hi[k + 1] - lo[k + 1])\n"
      "for (j in seq_len(ncol(C))) set(out, j = paste0('neuron_', j), value = round(C[, j], 5))\n"
      "out[, Constant := round((V[length(V)] + 1) / 2 * (hi[k + 1] - lo[k + 1]) + lo[k + 1], 5)]\n"
      "out[, Data_Type := 'Train']\n"
      "out[, Markers := paste0('ID=', seq_len(n))]\n"
      "fwrite(out, '%8', eol = '\\r\\n')\n"
      "t <- proc.time() - start\n"
      "cat(t[['elapsed']], t[['user.self']] + t[['sys.self']], '\\n')\n")
      .arg(kRecords).arg(kInputs).arg(inputs, w.join(','), v.join(','), mins.join(','), maxs.join(','),
           folder().filePath(QStringLiteral("r.csv")));
  const QString scriptPath = folder().filePath(QStringLiteral("bench.R"));
  QFile f(scriptPath);
  f.open(QIODevice::WriteOnly);
  f.write(script.toUtf8());
  // The script must be flushed to disk before Rscript reads it.
  f.close();
  for (auto _ : state) {
    // --vanilla keeps user and site profiles and saved workspaces out of the run.
    const PeerRun r = runPeer({"Rscript", "--vanilla", scriptPath.toStdString()}, peerEnvironment());
    if (!r.ok()) {
      state.SkipWithError(("Rscript failed: " + r.errors).c_str());
      break;
    }
    // R prints elapsed and processor seconds on one line. Text that does not parse leaves 0, and
    // the ratio counter is then skipped.
    std::istringstream in(r.output);
    double seconds = 0, processor = 0;
    in >> seconds >> processor;
    // Taken from R's own clock, so starting Rscript and loading data.table do not count against
    // it.
    state.SetIterationTime(seconds);
    state.counters["R_seconds"] = seconds;
    state.counters["our_seconds"] = ourSeconds;
    if (seconds > 0) state.counters["ours_over_R"] = ourSeconds / seconds;
    std::printf("results file: ours %.2f s (%.2f s processor), R data.table::fwrite %.2f s (%.2f s processor)\n",
                ourSeconds, ourProcessor, seconds, processor);
    printRatio("results file / R fwrite", ourSeconds, ourProcessor, seconds, processor);
    printRPeerVersions();
    printRunConditions();
    printPeakMemory();
  }
}

// Registered first so that our times exist when the R benchmark prints the comparison.
BENCHMARK(BM_WriteResultsFile)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
BENCHMARK(BM_RFwrite)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

}  // namespace

// Fits flogistic on 200,000, 1,000,000 and 4,000,000 rows x 30 inputs of synthetic data and,
// straight after each and on the same data written to a file, scikit-learn's
// LogisticRegression(penalty=None, solver="newton-cholesky") (one thread unless
// $KOR_PEER_THREADS says more; OpenBLAS where installed); at 200,000 rows also R's
// glm(family = binomial). Prints both sides' wall and processor times, their ratios, the
// largest relative coefficient and standard-error differences, the peers' versions and BLAS
// and peak memory; and flogistic's processor time an iteration against one dsyrk of the same
// X through the peer's BLAS (X'X, the cross-product an iteration of either side forms). Then times fneuralbackprop epochs on 100,000 patterns x 20 inputs x 10
// hidden neurons.
#include "bench/PeerRun.h"
#include "numeric/Logistic.h"
#include "numeric/NeuralBackprop.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr int32_t kRows = 200000;
constexpr int32_t kInputs = 30;

struct Table {
  int32_t n = 0, k = 0;
  std::vector<double> x;  // column-major
  std::vector<int32_t> y;
};

// Inputs on a grid of 1/256 (exact in the decimal text R reads), targets from a logistic
// model with coefficients of both signs.
Table makeTable(int32_t n, int32_t k, uint64_t seed) {
  Table t{n, k, std::vector<double>(static_cast<size_t>(n) * k), std::vector<int32_t>(n)};
  std::mt19937_64 random(seed);
  std::uniform_int_distribution<int> grid(-768, 768);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  for (int32_t i = 0; i < n; ++i) {
    double eta = -0.3;
    for (int32_t j = 0; j < k; ++j) {
      const double v = grid(random) / 256.0;
      t.x[static_cast<size_t>(j) * n + i] = v;
      eta += (j % 3 == 0 ? 0.4 : j % 3 == 1 ? -0.25 : 0.1) * v / (1 + j / 10);
    }
    t.y[i] = unit(random) < 1 / (1 + std::exp(-eta)) ? 1 : 0;
  }
  return t;
}

const Table& table(int32_t rows = kRows) {
  static std::map<int32_t, Table> tables;
  auto it = tables.find(rows);
  if (it == tables.end()) it = tables.emplace(rows, makeTable(rows, kInputs, 20240611u)).first;
  return it->second;
}

std::filesystem::path dataFile() {
  static const std::filesystem::path path = [] {
    const auto file = std::filesystem::temp_directory_path() / "korvalen_logistic_bench.csv";
    FILE* out = std::fopen(file.c_str(), "w");
    const Table& t = table();
    for (int32_t j = 0; j < t.k; ++j) std::fprintf(out, "x%d,", j + 1);
    std::fprintf(out, "y\n");
    for (int32_t i = 0; i < t.n; ++i) {
      for (int32_t j = 0; j < t.k; ++j) std::fprintf(out, "%.10g,", t.x[static_cast<size_t>(j) * t.n + i]);
      std::fprintf(out, "%d\n", t.y[i]);
    }
    std::fclose(out);
    return file;
  }();
  return path;
}

// The columns and then the classes as raw doubles: 4,000,000 rows would take a gigabyte of text.
std::filesystem::path binaryFile(int32_t rows) {
  const auto file = std::filesystem::temp_directory_path() / ("korvalen_logistic_bench_" + std::to_string(rows) + ".bin");
  const Table& t = table(rows);
  FILE* out = std::fopen(file.c_str(), "wb");
  std::fwrite(t.x.data(), sizeof(double), t.x.size(), out);
  const std::vector<double> y(t.y.begin(), t.y.end());
  std::fwrite(y.data(), sizeof(double), y.size(), out);
  std::fclose(out);
  return file;
}

double processorSeconds() { return static_cast<double>(std::clock()) / CLOCKS_PER_SEC; }

struct IrlsRun {
  double seconds = 0, processor = 0;
  int32_t iterations = 0;
  std::vector<double> coefficients, stdErrors;
};
std::map<int32_t, IrlsRun> irlsRuns;
double irlsSeconds = 0;
std::vector<double> irlsCoefficients;

// flogistic's last progress call gives its iteration count.
int32_t lastProgress = 0;
void recordProgress(int32_t* counter) { lastProgress = *counter; }

void BM_flogistic(benchmark::State& state) {
  const Table& t = table(static_cast<int32_t>(state.range(0)));
  std::vector<int32_t> trials(t.n, 1);
  for (auto _ : state) {
    int32_t maxIterations = 50, n = t.n, k = t.k, df = 0, status = 0, bad = 0;
    double chi = 0, deviance = 0;
    std::vector<double> coefficients(k + 1), se(k + 1), fitted(n);
    std::vector<int16_t> dependent(k);
    const double processorStart = processorSeconds();
    const auto start = std::chrono::steady_clock::now();
    flogistic(&maxIterations, &n, t.x.data(), &k, t.y.data(), trials.data(), &chi, &deviance, &df,
              coefficients.data(), se.data(), &status, fitted.data(), &bad, dependent.data(), recordProgress);
    IrlsRun& run = irlsRuns[t.n];
    run.iterations = lastProgress;
    run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    run.processor = processorSeconds() - processorStart;
    state.SetIterationTime(run.seconds);
    if (status != 0) state.SkipWithError("flogistic did not end cleanly");
    run.coefficients = coefficients;
    run.stdErrors = se;
    if (t.n == kRows) irlsSeconds = run.seconds, irlsCoefficients = coefficients;
  }
  const IrlsRun& run = irlsRuns[t.n];
  std::printf("flogistic: %.3f s (processor %.3f s, %d iterations, %.3f s an iteration) on %d x %d\n", run.seconds,
              run.processor, run.iterations, run.processor / std::max(run.iterations, 1), t.n, t.k);
  printPeakMemory();
}

double largestRelative(const std::vector<double>& ours, const std::vector<double>& theirs) {
  double largest = 0;
  for (size_t i = 0; i < ours.size() && i < theirs.size(); ++i)
    largest = std::max(largest, std::fabs(ours[i] - theirs[i]) / std::max(std::fabs(theirs[i]), 1e-300));
  return largest;
}

void BM_ScikitNewtonCholesky(benchmark::State& state) {
  const int32_t rows = static_cast<int32_t>(state.range(0));
  if (!irlsRuns.count(rows)) {
    state.SkipWithError("flogistic did not run on these rows");
    return;
  }
  const std::string file = binaryFile(rows).string();
  static bool versionsPrinted = false;
  if (!versionsPrinted) printPythonPeerVersions(), versionsPrinted = true;
  for (auto _ : state) {
    // The fit alone is timed, on X in the row-major layout LogisticRegression converts any
    // other to (a Fortran array would put a timed copy of X on the peer's side only); the
    // standard errors from the inverse Hessian at the optimum, as flogistic reports them
    // (the covariance with dispersion 1), are outside the peer's clock but inside ours.
    const int threads = peerThreads() > 0 ? peerThreads() : 1;
    const std::string script =
        "import time, numpy as np\n"
        "from threadpoolctl import threadpool_limits\n"
        "from sklearn.linear_model import LogisticRegression\n"
        "n, k = " + std::to_string(rows) + ", " + std::to_string(kInputs) + "\n"
        "raw = np.fromfile('" + file + "', dtype=np.float64)\n"
        "X = np.ascontiguousarray(raw[:n * k].reshape(k, n).T); y = raw[n * k:]\n"
        "with threadpool_limits(limits=" + std::to_string(threads) + "):\n"
        "    t, c = time.perf_counter(), time.process_time()\n"
        "    m = LogisticRegression(penalty=None, solver='newton-cholesky').fit(X, y)\n"
        "    t, c = time.perf_counter() - t, time.process_time() - c\n"
        "    from scipy.linalg.blas import dsyrk\n"
        // X.T is X in Fortran order: no copy, and dsyrk forms X'X from it.
        "    s, sw = time.process_time(), time.perf_counter(); dsyrk(1.0, X.T)\n"
        "    s, sw = time.process_time() - s, time.perf_counter() - sw\n"
        "b = np.r_[m.intercept_, m.coef_[0]]; Z = np.c_[np.ones(n), X]; p = 1 / (1 + np.exp(-(Z @ b)))\n"
        "se = np.sqrt(np.diag(np.linalg.inv(Z.T @ (Z * (p * (1 - p))[:, None]))))\n"
        "print(t, c, s, sw, m.n_iter_[0], *b, *se)\n";
    std::string output;
    if (!runPythonPeer("korvalen_logistic_bench.py", script, peerEnvironment(), output)) {
      state.SkipWithError("scikit-learn is not available (Debian python3-sklearn)");
      return;
    }
    std::istringstream in(output);
    double seconds = 0, processor = 0, syrk = 0, syrkWall = 0, iterations = 0;
    in >> seconds >> processor >> syrk >> syrkWall >> iterations;
    std::vector<double> values;
    for (double v; in >> v;) values.push_back(v);
    const size_t nc = kInputs + 1;
    const std::vector<double> coefficients(values.begin(), values.begin() + std::min(nc, values.size()));
    const std::vector<double> se(values.begin() + std::min(nc, values.size()), values.end());
    const IrlsRun& ours = irlsRuns[rows];
    state.SetIterationTime(seconds);
    state.counters["ratio_flogistic_to_sklearn"] = ours.seconds / seconds;
    std::printf("scikit-learn newton-cholesky (%d thread%s): %.3f s (processor %.3f s, %g iterations) on %d x %d; "
                "flogistic / scikit-learn = %.2f (processor %.2f); largest relative difference: coefficients %.2e, "
                "standard errors %.2e\n",
                threads, threads == 1 ? "" : "s", seconds, processor, iterations, rows, kInputs, ours.seconds / seconds,
                ours.processor / processor, largestRelative(ours.coefficients, coefficients),
                largestRelative(ours.stdErrors, se));
    const int32_t ourIterations = std::max(ours.iterations, 1);
    const double perIteration = ours.processor / ourIterations;
    state.counters["ratio_iteration_to_dsyrk"] = perIteration / syrk;
    std::printf("one dsyrk of X (%d x %d) through the peer's BLAS: processor %.3f s; flogistic an iteration %.3f s "
                "(%d iterations); flogistic iteration / dsyrk = %.2f\n",
                rows, kInputs, syrk, perIteration, ours.iterations, perIteration / syrk);
    printPeakMemory();
    printRunConditions();
    const std::string size = std::to_string(rows) + " x " + std::to_string(kInputs);
    printRatio("flogistic / newton-cholesky " + size, ours.seconds, ours.processor, seconds, processor);
    printRatio("flogistic iteration / dsyrk " + size, ours.seconds / ourIterations, perIteration, syrkWall, syrk);
  }
  std::filesystem::remove(file);
}

// Each size's fit, then its peer straight after, so that the two meet the same load.
BENCHMARK(BM_flogistic)->Arg(kRows)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScikitNewtonCholesky)->Arg(kRows)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_flogistic)->Arg(1000000)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScikitNewtonCholesky)->Arg(1000000)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_flogistic)->Arg(4000000)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScikitNewtonCholesky)->Arg(4000000)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_RGlm(benchmark::State& state) {
  if (irlsCoefficients.empty()) {
    state.SkipWithError("flogistic did not run on 200,000 rows");
    return;
  }
  const std::string file = dataFile().string();
  printRPeerVersions();
  for (auto _ : state) {
    // Only the fit is timed, not reading the file.
    const std::string script =
        "d <- read.csv('" + file + "'); "
        "t <- system.time(m <- glm(y ~ ., family = binomial, data = d, "
        "control = glm.control(epsilon = 1e-10, maxit = 50))); "
        "cat(t[['elapsed']], sprintf('%.17g', coef(m)))";
    std::string output;
    if (!readCommandOutput(peerEnvironment() + "Rscript -e \"" + script + "\" 2>/dev/null", output)) {
      state.SkipWithError("Rscript is not available (Debian r-base-core)");
      return;
    }
    std::istringstream in(output);
    double seconds = 0;
    in >> seconds;
    std::vector<double> coefficients;
    for (double c; in >> c;) coefficients.push_back(c);
    state.SetIterationTime(seconds);
    double largest = 0;
    for (size_t i = 0; i < coefficients.size() && i < irlsCoefficients.size(); ++i)
      largest = std::max(largest, std::fabs(irlsCoefficients[i] - coefficients[i]) / std::fabs(coefficients[i]));
    state.counters["ratio_flogistic_to_glm"] = irlsSeconds / seconds;
    state.counters["max_rel_coef_diff"] = largest;
    std::printf("R glm: %.3f s; flogistic / glm = %.2f; largest relative coefficient difference %.2e (%zu coefficients)\n",
                seconds, irlsSeconds / seconds, largest, coefficients.size());
    printPeakMemory();
  }
}
BENCHMARK(BM_RGlm)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_fneuralbackpropEpochs(benchmark::State& state) {
  static const Table t = makeTable(100000, 20, 7u);
  int32_t earlyStop = 0, iterations = static_cast<int32_t>(state.range(0)), n = t.n, vars = t.k, hidden = 10;
  std::vector<int32_t> flags(n, 1);
  std::vector<double> inputWeights(static_cast<size_t>(vars + 1) * hidden), outputWeights(hidden + 1), scores(n);
  for (auto _ : state) {
    double rate = 0.5;
    fneuralbackprop(&earlyStop, &iterations, &n, t.x.data(), &vars, &hidden, t.y.data(), flags.data(),
                    inputWeights.data(), outputWeights.data(), scores.data(), &rate, nullptr);
    benchmark::DoNotOptimize(scores.data());
  }
  state.counters["epochs_per_s"] =
      benchmark::Counter(static_cast<double>(iterations) * state.iterations(), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_fneuralbackpropEpochs)->Arg(5)->Unit(benchmark::kMillisecond);

}  // namespace

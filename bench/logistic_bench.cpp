// Fits flogistic on 200,000 rows x 30 inputs of synthetic data and, in the same run and on
// the same data written to a file, R's glm(family = binomial); prints both times, their
// ratio and the largest relative coefficient difference. Then times fneuralbackprop
// epochs on 100,000 patterns x 20 inputs x 10 hidden neurons.
#include "bench/PeerRun.h"
#include "numeric/Logistic.h"
#include "numeric/NeuralBackprop.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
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

const Table& table() {
  static const Table t = makeTable(kRows, kInputs, 20240611u);
  return t;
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

double irlsSeconds = 0;
std::vector<double> irlsCoefficients;

void BM_flogistic(benchmark::State& state) {
  const Table& t = table();
  std::vector<int32_t> trials(t.n, 1);
  for (auto _ : state) {
    int32_t maxIterations = 50, n = t.n, k = t.k, df = 0, status = 0, bad = 0;
    double chi = 0, deviance = 0;
    std::vector<double> coefficients(k + 1), se(k + 1), fitted(n);
    std::vector<int16_t> dependent(k);
    const auto start = std::chrono::steady_clock::now();
    flogistic(&maxIterations, &n, t.x.data(), &k, t.y.data(), trials.data(), &chi, &deviance, &df,
              coefficients.data(), se.data(), &status, fitted.data(), &bad, dependent.data(), nullptr);
    irlsSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    state.SetIterationTime(irlsSeconds);
    if (status != 0) state.SkipWithError("flogistic did not end cleanly");
    irlsCoefficients = coefficients;
  }
  std::printf("flogistic: %.3f s on %d x %d\n", irlsSeconds, t.n, t.k);
}
BENCHMARK(BM_flogistic)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_RGlm(benchmark::State& state) {
  const std::string file = dataFile().string();
  for (auto _ : state) {
    // Only the fit is timed, not reading the file.
    const std::string script =
        "d <- read.csv('" + file + "'); "
        "t <- system.time(m <- glm(y ~ ., family = binomial, data = d, "
        "control = glm.control(epsilon = 1e-10, maxit = 50))); "
        "cat(t[['elapsed']], sprintf('%.17g', coef(m)))";
    std::string output;
    if (!readCommandOutput("Rscript -e \"" + script + "\" 2>/dev/null", output)) {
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

// Training a Gaussian-kernel machine through doCSVM on synthetic two-class data: two
// overlapping clouds with a nonlinear boundary, fixed C and gamma, normalisation to [-1, 1].
#include "svm/korSVM.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

namespace {

int64_t g_callbacks = 0;
void countCallback(int32_t*) { ++g_callbacks; }

struct Problem {
  int32_t n, d;
  std::vector<double> x, y;
};

Problem makeProblem(int32_t n, int32_t d) {
  Problem p{n, d, std::vector<double>(static_cast<size_t>(n) * d), std::vector<double>(n)};
  std::mt19937_64 random(42);
  std::normal_distribution<double> normal;
  for (int32_t i = 0; i < n; ++i) {
    double radius = 0;
    for (int32_t f = 0; f < d; ++f) {
      const double v = normal(random);
      p.x[static_cast<size_t>(f) * n + i] = v;
      radius += v * v;
    }
    // Inside or outside a sphere, with 10 per cent of the labels flipped.
    const bool inside = radius < d - 0.7;
    const bool flip = std::uniform_real_distribution<double>(0, 1)(random) < 0.1;
    p.y[i] = (inside != flip) ? 1.0 : 0.0;
  }
  return p;
}

void BM_TrainGaussian(benchmark::State& state) {
  const Problem problem = makeProblem(static_cast<int32_t>(state.range(0)), static_cast<int32_t>(state.range(1)));
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / ("korsvm_bench_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const std::string log = (dir / "log.txt").string(), model = (dir / "model.svm").string();
  const char* names[2] = {log.c_str(), model.c_str()};
  std::vector<int16_t> io(8, 0);
  std::vector<int32_t> lo(25, 0);
  std::vector<double> dbl(8, 0.0);
  lo[0] = problem.n;
  lo[1] = problem.d;
  lo[3] = 1;
  lo[6] = 1;
  lo[8] = 1;
  lo[9] = 1;
  lo[10] = 256;
  dbl[0] = 1.0;   // gamma, divided by d inside the engine
  dbl[1] = 10.0;  // C
  dbl[2] = 1.0;
  dbl[3] = 0.95;
  const int32_t two = 2, b8 = 8, b25 = 25;
  std::vector<double> out(problem.n);
  int64_t callbacks = 0;
  for (auto _ : state) {
    std::vector<double> y = problem.y;
    int32_t status = 0;
    g_callbacks = 0;
    doCSVM(&status, names, &two, io.data(), &b8, lo.data(), &b25, dbl.data(), &b8, problem.x.data(), y.data(),
           out.data(), nullptr, nullptr, nullptr, countCallback);
    if (status != 0) state.SkipWithError("doCSVM failed");
    callbacks = g_callbacks;
  }
  int64_t errors = 0;
  for (int32_t i = 0; i < problem.n; ++i) errors += (out[i] > 0) != (problem.y[i] > 0);
  // One call per row, one per solver update (and one to end), one per pattern in the
  // training-error pass and one per decision value.
  state.counters["solver_updates"] = static_cast<double>(callbacks - 2 - 2 * problem.n);
  state.counters["training_error"] = static_cast<double>(errors) / problem.n;
  std::filesystem::remove_all(dir);
}

}  // namespace

BENCHMARK(BM_TrainGaussian)->Args({2000, 10})->Args({5000, 10})->Args({20000, 20})->Args({100000, 10})->Unit(benchmark::kMillisecond)
    ->Iterations(1);

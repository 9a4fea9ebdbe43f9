// Column statistics and ranking on 1,000,000 patterns x 20 fields; items_per_second is
// patterns per second. MRGRNK runs beside std::stable_sort of (value, index) pairs, the
// plain way to get the same stable ranking.
#include "numeric/korLog.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <utility>
#include <vector>

namespace {
constexpr int32_t kPatterns = 1000000, kFields = 20, kMissing = -2;

// Scaled values in -1..1 with 5% missing; odd fields rounded to 0.01 (many ties), as
// categorical and coarsely measured fields are.
const std::vector<double>& matrix() {
  static const std::vector<double> values = [] {
    std::vector<double> v(static_cast<size_t>(kPatterns) * kFields);
    std::mt19937_64 engine(2026);
    std::uniform_real_distribution<double> uniform(-1.0, 1.0);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    for (int32_t f = 0; f < kFields; ++f)
      for (int32_t p = 0; p < kPatterns; ++p) {
        double x = uniform(engine);
        if (f % 2 == 1) x = std::round(x * 100) / 100;
        v[static_cast<size_t>(f) * kPatterns + p] = unit(engine) < 0.05 ? kMissing : x;
      }
    return v;
  }();
  return values;
}

// One column: 0 continuous, 1 coarse.
const double* column(int kind) { return matrix().data() + static_cast<size_t>(kind) * kPatterns; }

void BM_FvarMean(benchmark::State& state) {
  matrix();  // made once, outside the timing
  std::vector<double> means(kFields), present(kFields), missing(kFields), pm(kFields), pp(kFields), sd(kFields);
  for (auto _ : state) {
    FvarMean(matrix().data(), &kPatterns, &kFields, &kMissing, means.data(), present.data(), missing.data(), pm.data(),
             pp.data(), sd.data());
    benchmark::DoNotOptimize(sd.data());
  }
  state.SetItemsProcessed(state.iterations() * kPatterns);
}
BENCHMARK(BM_FvarMean)->Unit(benchmark::kMillisecond);

void BM_FvarDistinct(benchmark::State& state) {
  std::vector<double> work(kPatterns), sorted(kPatterns), modes(kFields), medians(kFields);
  std::vector<int32_t> ranks(kPatterns), counts(kFields), frequencies(kFields);
  for (auto _ : state) {
    FvarDistinct(work.data(), sorted.data(), ranks.data(), matrix().data(), &kPatterns, &kFields, &kMissing,
                 counts.data(), modes.data(), frequencies.data(), medians.data());
    benchmark::DoNotOptimize(medians.data());
  }
  state.SetItemsProcessed(state.iterations() * kPatterns);
}
BENCHMARK(BM_FvarDistinct)->Unit(benchmark::kMillisecond);

void BM_FvarDistributions(benchmark::State& state) {
  const int32_t bins = 40;
  std::vector<double> labels(static_cast<size_t>(bins) * kFields);
  std::vector<int32_t> counts(static_cast<size_t>(bins) * kFields);
  for (auto _ : state) {
    FvarDistributions(matrix().data(), &kPatterns, &kFields, &bins, &kMissing, labels.data(), counts.data());
    benchmark::DoNotOptimize(counts.data());
  }
  state.SetItemsProcessed(state.iterations() * kPatterns);
}
BENCHMARK(BM_FvarDistributions)->Unit(benchmark::kMillisecond);

void BM_MRGRNK(benchmark::State& state) {
  const double* values = column(static_cast<int>(state.range(0)));
  std::vector<int32_t> ranks(kPatterns);
  for (auto _ : state) {
    MRGRNK(values, ranks.data(), &kPatterns);
    benchmark::DoNotOptimize(ranks.data());
  }
  state.SetItemsProcessed(state.iterations() * kPatterns);
  state.SetLabel(state.range(0) ? "coarse column" : "continuous column");
}
BENCHMARK(BM_MRGRNK)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_StableSortPairs(benchmark::State& state) {
  const double* values = column(static_cast<int>(state.range(0)));
  std::vector<int32_t> ranks(kPatterns);
  for (auto _ : state) {
    // A ranking routine takes its own work storage on each call, as MRGRNK does.
    std::vector<std::pair<double, int32_t>> pairs(kPatterns);
    for (int32_t i = 0; i < kPatterns; ++i) pairs[i] = {values[i], i + 1};
    std::stable_sort(pairs.begin(), pairs.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (int32_t i = 0; i < kPatterns; ++i) ranks[i] = pairs[i].second;
    benchmark::DoNotOptimize(ranks.data());
  }
  state.SetItemsProcessed(state.iterations() * kPatterns);
  state.SetLabel(state.range(0) ? "coarse column" : "continuous column");
}
BENCHMARK(BM_StableSortPairs)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

// Column statistics and ranking on 1,000,000 patterns x 20 fields; items_per_second is
// patterns per second. MRGRNK runs beside std::stable_sort of (value, index) pairs, the
// plain way to get the same stable ranking, and prints the ratio of each column.
#include "bench/PeerRun.h"
#include "numeric/korLog.h"

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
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

// Page faults of this process so far.
long minorFaults() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return u.ru_minflt;
}

// MRGRNK against std::stable_sort of (value, index) pairs on one column, in pairs that
// alternate which side goes first, so that neither side always finds the other's freed
// storage or a warm cache. Both sides keep what they can between calls, as a caller that
// ranks many columns would: MRGRNK its work storage, the peer its vector of pairs
// (std::stable_sort takes its own buffer on each call). Prints the ratio line of each column.
void BM_RankingPairs(benchmark::State& state) {
  const int kind = static_cast<int>(state.range(0));
  const double* values = column(kind);
  constexpr int kPairs = 15;
  std::vector<int32_t> ranks(kPatterns), peerRanks(kPatterns);
  std::vector<std::pair<double, int32_t>> pairs(kPatterns);
  struct Side {
    double wall = 0, processor = 0;
    long faults = 0;
  } ours, peer;
  const auto timed = [](Side& side, auto&& work) {
    const long faults = minorFaults();
    const double processor = ownProcessorSeconds();
    const auto start = std::chrono::steady_clock::now();
    work();
    side.wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    side.processor += ownProcessorSeconds() - processor;
    side.faults += minorFaults() - faults;
  };
  const auto rankOurs = [&] {
    MRGRNK(values, ranks.data(), &kPatterns);
    benchmark::DoNotOptimize(ranks.data());
  };
  const auto rankPeer = [&] {
    for (int32_t i = 0; i < kPatterns; ++i) pairs[i] = {values[i], i + 1};
    std::stable_sort(pairs.begin(), pairs.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (int32_t i = 0; i < kPatterns; ++i) peerRanks[i] = pairs[i].second;
    benchmark::DoNotOptimize(peerRanks.data());
  };
  // One call of each before the clocks: both sides' storage is then what later calls find.
  rankOurs();
  rankPeer();
  if (ranks != peerRanks) {
    state.SkipWithError("MRGRNK and the stable sort disagree");
    return;
  }
  for (auto _ : state)
    for (int p = 0; p < kPairs; ++p) {
      if (p % 2 == 0) {
        timed(ours, rankOurs);
        timed(peer, rankPeer);
      } else {
        timed(peer, rankPeer);
        timed(ours, rankOurs);
      }
    }
  const double calls = static_cast<double>(state.iterations()) * kPairs;
  const char* name = kind ? "coarse column" : "continuous column";
  state.SetLabel(name);
  state.counters["ours_ms"] = 1e3 * ours.processor / calls;
  state.counters["peer_ms"] = 1e3 * peer.processor / calls;
  printRunConditions();
  std::printf("MRGRNK %.2f ms, %.0f page faults a call; std::stable_sort of pairs %.2f ms, %.0f page faults a call "
              "(processor, %.0f calls each)\n",
              1e3 * ours.processor / calls, ours.faults / calls, 1e3 * peer.processor / calls, peer.faults / calls, calls);
  printRatio(std::string("MRGRNK / stable sort, ") + name, ours.wall, ours.processor, peer.wall, peer.processor);
}
BENCHMARK(BM_RankingPairs)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

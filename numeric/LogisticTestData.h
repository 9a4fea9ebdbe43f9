#pragma once
// Test tables for the logistic routines, shared by their tests and the benchmark. The
// inputs lie on a grid of eighths, exact in any decimal text, so a statistics package
// that reads the table as text fits the very same numbers.
#include <cmath>
#include <cstdint>
#include <vector>

namespace korlog_test {

struct TestRandom {
  uint64_t state;
  double next() {  // in [0, 1)
    state = state * 6364136223846793005ull + 1442695040888963407ull;
    return static_cast<double>(state >> 11) * (1.0 / 9007199254740992.0);
  }
  int32_t between(int32_t lo, int32_t hi) { return lo + static_cast<int32_t>(next() * (hi - lo + 1)); }
};

struct BinaryTable {
  int32_t n = 0, k = 0;
  std::vector<double> x;   // column-major n x k
  std::vector<int32_t> y;  // 0 or 1

  int64_t checksumSuccesses() const {
    int64_t sum = 0;
    for (int32_t v : y) sum += v;
    return sum;
  }
  double checksumInputs() const {  // exact: eighths summed
    double sum = 0;
    for (int32_t j = 0; j < k; ++j)
      for (int32_t i = 0; i < n; ++i) sum += (j + 1) * x[static_cast<size_t>(j) * n + i];
    return sum;
  }
};

// Six inputs of different kinds (wide and narrow grids, a shifted one, an indicator, a
// count) and targets drawn from a known logistic model.
inline BinaryTable makeBinaryTable(int32_t n, uint64_t seed) {
  BinaryTable t;
  t.n = n;
  t.k = 6;
  t.x.resize(static_cast<size_t>(n) * t.k);
  t.y.resize(n);
  TestRandom rng{seed};
  const double beta[7] = {0.3, 0.5, -0.4, 0.25, 0.0, 0.8, -0.1};
  for (int32_t i = 0; i < n; ++i) {
    double v[6];
    v[0] = rng.between(-40, 40) / 8.0;
    v[1] = rng.between(-24, 24) / 8.0;
    v[2] = rng.between(0, 80) / 8.0 - 3.0;
    v[3] = rng.between(-16, 16) / 8.0;
    v[4] = rng.next() < 0.3 ? 1.0 : 0.0;
    v[5] = rng.between(0, 10);
    double eta = beta[0];
    for (int j = 0; j < 6; ++j) {
      t.x[static_cast<size_t>(j) * n + i] = v[j];
      eta += beta[j + 1] * v[j];
    }
    t.y[i] = rng.next() < 1.0 / (1.0 + std::exp(-eta)) ? 1 : 0;
  }
  return t;
}

// Gini of a ranking, 2 AUC - 1, counted over every pair of a class-1 and another
// pattern (ties count half): the independent measure the trainers are compared by.
inline double giniOf(const std::vector<double>& scores, const std::vector<int32_t>& y) {
  double wins = 0, pairs = 0;
  for (size_t i = 0; i < y.size(); ++i) {
    if (y[i] != 1) continue;
    for (size_t j = 0; j < y.size(); ++j) {
      if (y[j] == 1) continue;
      pairs += 1;
      wins += scores[i] > scores[j] ? 1.0 : scores[i] == scores[j] ? 0.5 : 0.0;
    }
  }
  return 2 * wins / pairs - 1;
}

}  // namespace korlog_test

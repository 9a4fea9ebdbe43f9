#pragma once
// Synthetic table for the binning benchmarks: a hidden signal drives the class (10 % to 30 %
// ones) and, with weights 0 to 0.9, each input; 5 % of the values missing (-2), the rest on a
// grid of 1001 values in [-1, 1].
#include "platform/VbArray.h"

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

namespace bench_data {

struct BinningTable {
  Array2<double> data;
  std::vector<double> targets;
  BinningTable(int32_t records, int32_t inputs, uint64_t seed) : data(1, records, 1, inputs), targets(records) {
    std::mt19937_64 engine(seed);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    std::vector<double> signal(records);
    for (int32_t r = 0; r < records; ++r) signal[r] = unit(engine);
    for (int32_t r = 0; r < records; ++r) targets[r] = unit(engine) < 0.1 + 0.2 * signal[r] ? 1.0 : -1.0;
    for (int32_t c = 1; c <= inputs; ++c) {
      const double weight = static_cast<double>(c % 10) / 10.0;
      for (int32_t r = 1; r <= records; ++r) {
        if (unit(engine) < 0.05) {
          data(r, c) = -2.0;
          continue;
        }
        const double v = weight * signal[r - 1] + (1.0 - weight) * unit(engine);
        data(r, c) = std::round((2.0 * v - 1.0) * 500.0) / 500.0;  // 1001 distinct values
      }
    }
  }
};

}  // namespace bench_data

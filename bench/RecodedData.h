#pragma once
// Synthetic data shaped like the recoder's output, shared by the trainer benchmarks:
// 200,000 records x 20 variables, scaled inputs on a 1/256 grid in [-1, 1] (exact in the
// text the peers read) and every third variable a 0/1 flag; a logistic truth decides the class.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <random>
#include <vector>

namespace bench_data {

constexpr int32_t kRecords = 200000;
constexpr int32_t kVariables = 20;
constexpr int32_t kTrain = 150000, kValid = kRecords - kTrain;  // 25 % validation

struct Recoded {
  std::vector<double> matrix;  // records x variables, record index fastest
  std::vector<double> targets;
};

inline const Recoded& recoded() {
  static const Recoded r = [] {
    Recoded t{std::vector<double>(static_cast<size_t>(kRecords) * kVariables), std::vector<double>(kRecords)};
    std::mt19937_64 random(20251216u);
    std::uniform_int_distribution<int> grid(-256, 256);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    for (int32_t i = 0; i < kRecords; ++i) {
      double eta = -1.2;
      for (int32_t j = 0; j < kVariables; ++j) {
        const double v = j % 3 == 2 ? (unit(random) < 0.3 ? 1.0 : 0.0) : grid(random) / 256.0;
        t.matrix[static_cast<size_t>(j) * kRecords + i] = v;
        eta += (j % 2 == 0 ? 0.6 : -0.35) * v / (1 + j / 7);
      }
      t.targets[i] = unit(random) < 1 / (1 + std::exp(-eta)) ? 1.0 : 0.0;
    }
    return t;
  }();
  return r;
}

// The matrix, one record a line with its class and its set code, in the temporary folder
// under the given name, for a peer to read.
inline std::filesystem::path writeRecodedCsv(const char* name, const std::vector<int32_t>& setCodes) {
  const auto file = std::filesystem::temp_directory_path() / name;
  FILE* out = std::fopen(file.c_str(), "w");
  const Recoded& r = recoded();
  for (int32_t i = 0; i < kRecords; ++i) {
    for (int32_t j = 0; j < kVariables; ++j) std::fprintf(out, "%.10g,", r.matrix[static_cast<size_t>(j) * kRecords + i]);
    std::fprintf(out, "%d,%d\n", static_cast<int>(r.targets[i]), setCodes.at(static_cast<size_t>(i)));
  }
  std::fclose(out);
  return file;
}

}  // namespace bench_data

#pragma once
// Synthetic table for the binning benchmarks: a hidden signal drives the class (10 % to 30 %
// ones) and, with weights 0 to 0.9, each input; 5 % of the values missing (-2), the rest on a
// grid of 1001 values in [-1, 1].
#include "platform/VbArray.h"

#include <QByteArray>
#include <QFile>
#include <QString>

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

  // The table as R reads it: a header "y,v1,..", the class as 0/1, values to 17 digits.
  bool writeCsv(const QString& path) const {
    QFile out(path);
    if (!out.open(QIODevice::WriteOnly)) return false;
    QByteArray line = "y";
    for (int64_t c = 1; c <= data.ubound(2); ++c) line += ",v" + QByteArray::number(c);
    out.write(line + '\n');
    for (int64_t r = 1; r <= data.ubound(1); ++r) {
      line = targets[r - 1] == 1.0 ? "1" : "0";
      for (int64_t c = 1; c <= data.ubound(2); ++c) line += ',' + QByteArray::number(data(r, c), 'g', 17);
      out.write(line + '\n');
    }
    return true;
  }
};

}  // namespace bench_data

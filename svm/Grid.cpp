#include "svm/Grid.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace korsvm {

std::vector<double> ascendingGrid(double min, double max, int32_t steps, bool linear) {
  if (steps < 2) return {min};
  std::vector<double> values(static_cast<size_t>(steps));
  const double ratio = linear ? 0.0 : std::pow(max / min, 1.0 / (steps - 1));
  for (int32_t i = 0; i < steps; ++i)
    values[i] = linear ? min + i * (max - min) / (steps - 1) : min * std::pow(ratio, i);
  values.front() = min;
  values.back() = max;
  return values;
}

std::vector<double> descendingGrid(double min, double max, int32_t steps, bool linear) {
  std::vector<double> values = ascendingGrid(min, max, steps, linear);
  std::reverse(values.begin(), values.end());
  return values;
}

std::vector<int32_t> degreeGrid(int32_t smallest, int32_t largest, int32_t steps) {
  if (steps < 2) return {largest};
  std::vector<int32_t> values(static_cast<size_t>(steps));
  for (int32_t k = 0; k < steps; ++k) {
    const int32_t i = steps - 1 - k;  // index from the smallest end
    values[k] = static_cast<int32_t>(
        std::round(smallest + static_cast<double>(i) * (largest - smallest) / (steps - 1)));
  }
  values.front() = largest;
  values.back() = smallest;
  return values;
}

int32_t GridAxes::rowCount() const {
  return static_cast<int32_t>(c.size() * gamma.size() * degree.size());
}

GridPoint GridAxes::point(int32_t row) const {
  const int64_t r = row - 1;
  const int64_t inner = static_cast<int64_t>(gamma.size() * degree.size());
  GridPoint p;
  p.c = c[static_cast<size_t>(r / inner)];
  p.gamma = gamma[static_cast<size_t>((r % inner) / static_cast<int64_t>(degree.size()))];
  p.degree = degree[static_cast<size_t>(r % static_cast<int64_t>(degree.size()))];
  return p;
}

bool isNewBest(bool firstRow, double pi, double corr, double bestPi, double bestCorr) {
  if (firstRow) return true;
  if (std::isnan(pi)) pi = DBL_MAX;
  if (std::isnan(bestPi)) bestPi = DBL_MAX;
  if (pi < bestPi) return true;
  return pi == bestPi && corr < bestCorr;
}

}  // namespace korsvm

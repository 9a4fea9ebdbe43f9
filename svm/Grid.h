#pragma once
// The hyper-parameter grid of the model selection: the C, gamma and degree axes, the row
// order (C slowest, gamma or the degree fastest) and the rule that keeps the best row.
#include <cstdint>
#include <vector>

namespace korsvm {

// steps values from min to max (the ends exactly), evenly spaced when linear, otherwise
// in a constant ratio.
std::vector<double> ascendingGrid(double min, double max, int32_t steps, bool linear);
// The same values from max down to min (the gamma axis).
std::vector<double> descendingGrid(double min, double max, int32_t steps, bool linear);
// steps degrees from largest down to smallest, evenly spaced and rounded half away from
// zero; two values may coincide.
std::vector<int32_t> degreeGrid(int32_t smallest, int32_t largest, int32_t steps);

struct GridPoint {
  double c = 0;
  double gamma = 0;
  int32_t degree = 0;
};

// The axes of one job; an axis that is not searched holds the one given value.
struct GridAxes {
  std::vector<double> c;
  std::vector<double> gamma;
  std::vector<int32_t> degree;

  int32_t rowCount() const;
  // Row 1..rowCount: C changes slowest, then gamma, then the degree.
  GridPoint point(int32_t row) const;
};

// Whether a row with (pi, corr) replaces the best row so far: the first row does; then only
// a strictly lower PI, or an equal PI with a strictly lower CORR. A PI that is not a number
// counts as the largest value, so such a row never beats one with an ordinary PI.
bool isNewBest(bool firstRow, double pi, double corr, double bestPi, double bestCorr);

struct Settings;
// The axes of a job: the searched ones from the set-up's ranges and step counts (linear
// spacing for code 1), the others the given C, gamma and degree.
GridAxes gridAxes(const Settings& settings);

// runModelSelection (declared with the driver) lives in Grid.cpp: every row in order, the
// row's machine and estimate, its table row, and on a new best row the final machine and
// a rewritten model file.

}  // namespace korsvm

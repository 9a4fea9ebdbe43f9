#pragma once
// The least-absolute-deviations line through libkorLog.so, bound by name on first use
// (throws MissingRoutine).
#include <cstdint>
#include <span>
#include <vector>

namespace korlog_facade {
struct LadLine {
  int32_t faultCode = 0;  // 0 fitted; any other value: no usable line
  int32_t iterationCount = 0;
  double sumAbsDeviations = 0, intercept = 0, slope = 1;
  std::vector<double> residuals;
};
// x and y of equal length, else std::invalid_argument.
LadLine fsimlp(std::span<const double> x, std::span<const double> y);
}  // namespace korlog_facade

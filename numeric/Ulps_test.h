#pragma once
// For the tests of the library's elementary functions.
#include <cmath>
#include <limits>

// Distance from the exact value in units of the last place of the double nearest to it.
inline double ulpsFrom(double got, long double exact) {
  const double nearest = static_cast<double>(exact);
  const double ulp = std::nextafter(std::fabs(nearest), std::numeric_limits<double>::infinity()) - std::fabs(nearest);
  return static_cast<double>(std::fabs(static_cast<long double>(got) - exact) / ulp);
}

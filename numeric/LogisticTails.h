#pragma once
// The two transcendental terms of a logistic likelihood over a block of linear scores:
// e = e^-|x| and l = ln(1 + e), from which 1 / (1 + e^-x), its complement and both their
// logarithms follow without a branch on the sign of x. Two or four values at a time in one
// register; every value takes the same operations in the same order whether worked alone or
// beside another and whichever register width takes it, within 2 ulp of the exact values.
// |x| is capped at 708, where e (about 3e-308) is still a normal number and too small to
// change any sum it enters. NaN gives NaN.
#include "numeric/Internal.h"

#include <cstdint>

namespace korlog {

// For i < n: e[i] = e^-|x[i]|, l[i] = ln(1 + e[i]). e and l may be x, not each other.
KORLOG_INTERNAL void logisticTails(const double* x, double* e, double* l, int64_t n);
// The same for one value, one operation at a time.
KORLOG_INTERNAL void logisticTailsScalar(double x, double& e, double& l);

}  // namespace korlog

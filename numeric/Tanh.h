#pragma once
// tanh over a block of values for the network's hidden units, two at a time in one
// register. Every value takes the same operations in the same order whether it is worked
// alone or beside another, so a unit's output never depends on its neighbours, and the
// error stays within 2 ulp of the exact tanh. NaN gives NaN and +-infinity gives +-1.
#include "numeric/Internal.h"

#include <cstdint>

namespace korlog {

// out[i] = tanh(x[i]) for i < n; out may be x.
KORLOG_INTERNAL void tanhBlock(const double* x, double* out, int64_t n);
// The same for one value, one operation at a time.
KORLOG_INTERNAL double tanhScalar(double x);

}  // namespace korlog

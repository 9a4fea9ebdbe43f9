#pragma once
// Linear scores of a block of patterns from column-major inputs, the shared inner pass of
// the logistic fits: t[r] = init + sum over i = 1 .. k of c[i] x(j0 + r, i), the terms added
// in ascending i, for r < count. On 256-bit registers where the processor has them, else on
// 128-bit ones, with the same operations on every value: the same bits either way, and the
// same bits as adding one column at a time to a running score.
#include "numeric/Internal.h"

#include <cstdint>

namespace korlog {

// x holds n values a column; t must not overlap x or c.
KORLOG_INTERNAL void linearScores(double init, const double* c, const double* x, int64_t n, int32_t k, int64_t j0,
                                  int32_t count, double* t);

}  // namespace korlog

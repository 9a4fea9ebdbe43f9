#pragma once
// The network's block routines run on 256-bit registers where the processor has them
// (chosen at run time: the library is built for the plain x86-64 set), else on 128-bit
// ones. Both widths do the same operations on each value, without fused multiply-adds,
// so results agree to the last bit on every machine.
#include "numeric/Internal.h"

#if defined(__x86_64__) && defined(__GNUC__)
#define KOR_WIDE_VECTORS 1
#define KOR_WIDE __attribute__((target("avx2")))
#include <immintrin.h>
#endif

namespace korlog {

// True when the 256-bit routines are to run: the processor has them and they are allowed.
KORLOG_INTERNAL bool wideVectors();
// For tests: false keeps to the 128-bit routines.
KORLOG_INTERNAL void allowWideVectors(bool allowed);

}  // namespace korlog

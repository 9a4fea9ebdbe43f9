#pragma once
// The library-wide uniform random generator. Several routines reseed it from the clock,
// others continue its sequence; tests fix it with korSetSeed.
#include <cstdint>

namespace korlog {
double uniform();              // in [0, 1)
void seedFromClock();
void seed(uint64_t value);
}  // namespace korlog

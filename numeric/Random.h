#pragma once
// The library-wide uniform random generator. Several routines reseed it from the clock,
// others continue its sequence; tests fix it with korSetSeed.
#include <cstdint>

namespace korlog {
double uniform();              // in [0, 1)
bool aboveHalf();              // uniform() > 0.5 from the same single draw, without the division
// The largest 64-bit draw that uniform() maps to 0.5 or below: double(x) / 2^64 passes 0.5
// only once x rounds above 2^63, where doubles lie 2^11 apart (the tie rounds to even 2^63).
inline constexpr uint64_t kHalfDraw = 0x8000000000000400ULL;
void seedFromClock();
void seed(uint64_t value);
}  // namespace korlog

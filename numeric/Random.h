#pragma once
// The library-wide uniform random generator. Several routines reseed it from the clock,
// others continue its sequence; tests fix it with korSetSeed.
#include <cstdint>

namespace korlog {
double uniform();              // in [0, 1)
// n draws in a row of uniform() > 0.5 (1 or 0 each), from the same single draws without the
// division.
void aboveHalf(unsigned char* out, int64_t n);
// The largest 64-bit draw that uniform() maps to 0.5 or below: double(x) / 2^64 passes 0.5
// only once x rounds above 2^63, where doubles lie 2^11 apart (the tie rounds to even 2^63).
inline constexpr uint64_t kHalfDraw = 0x8000000000000400ULL;
void seedFromClock();  // safe on several threads at once
void seed(uint64_t value);
bool seedIsFixed();
// A seed for a generator of one's own, apart from every other call's even at the same instant.
uint64_t freshSeed();
}  // namespace korlog

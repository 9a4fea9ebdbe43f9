#include "numeric/Frame.h"

#include "numeric/Random.h"

#include <chrono>
#include <random>

namespace {
std::mt19937_64& generator() {
  static std::mt19937_64 engine(20261215u);
  return engine;
}
// Set by a test seed: the routines that reseed from the clock then go on with the fixed
// sequence instead, so a seeded run reproduces exactly.
bool& seedFixed() {
  static bool fixed = false;
  return fixed;
}
}  // namespace

namespace korlog {
double uniform() { return std::generate_canonical<double, 53>(generator()); }
bool aboveHalf() { return generator()() > kHalfDraw; }
void seed(uint64_t value) { generator().seed(value); }
void seedFromClock() {
  if (seedFixed()) return;
  seed(static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
}
}  // namespace korlog

KORLOG_API int32_t dlltest() { return 99; }
KORLOG_API int32_t Fdlltest() { return 99; }
KORLOG_API int32_t Flogdlltest() { return 99; }

KORLOG_API void korSetSeed(const int32_t* seed) {
  seedFixed() = *seed >= 0;
  if (*seed >= 0) korlog::seed(static_cast<uint64_t>(*seed));
}

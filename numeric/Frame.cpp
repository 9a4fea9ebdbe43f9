#include "numeric/Frame.h"

#include "numeric/Random.h"

#include <chrono>
#include <random>

namespace {
std::mt19937_64& generator() {
  static std::mt19937_64 engine(20261215u);
  return engine;
}
}  // namespace

namespace korlog {
double uniform() { return std::generate_canonical<double, 53>(generator()); }
void seed(uint64_t value) { generator().seed(value); }
void seedFromClock() {
  seed(static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
}
}  // namespace korlog

KORLOG_API int32_t dlltest() { return 99; }
KORLOG_API int32_t Fdlltest() { return 99; }
KORLOG_API int32_t Flogdlltest() { return 99; }

KORLOG_API void korSetSeed(const int32_t* seed) { korlog::seed(static_cast<uint64_t>(static_cast<uint32_t>(*seed))); }

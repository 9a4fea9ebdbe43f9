#include "numeric/Frame.h"

#include "numeric/Random.h"

#include <atomic>
#include <chrono>
#include <mutex>
#include <random>

namespace {
std::mt19937_64& generator() {
  static std::mt19937_64 engine(20261215u);
  return engine;
}
// Set by a test seed: the routines that reseed from the clock then go on with the fixed
// sequence instead, so a seeded run reproduces exactly.
std::atomic<bool>& seedFixed() {
  static std::atomic<bool> fixed{false};
  return fixed;
}
// Reseeding from the clock may come from several threads at once.
std::mutex& reseeding() {
  static std::mutex m;
  return m;
}
uint64_t clockCount() { return static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()); }
}  // namespace

namespace korlog {
double uniform() { return std::generate_canonical<double, 53>(generator()); }
void aboveHalf(unsigned char* out, int64_t n) {
  std::mt19937_64& g = generator();
  for (int64_t i = 0; i < n; ++i) out[i] = g() > kHalfDraw ? 1 : 0;
}
void seed(uint64_t value) { generator().seed(value); }
void seedFromClock() {
  if (seedFixed()) return;
  std::lock_guard lock(reseeding());
  seed(clockCount());
}
bool seedIsFixed() { return seedFixed(); }
uint64_t freshSeed() {
  // Two threads may read the same clock count: a call number keeps their seeds apart.
  static std::atomic<uint64_t> calls{0};
  return clockCount() ^ (++calls * 0x9E3779B97F4A7C15ULL);
}
}  // namespace korlog

KORLOG_API int32_t dlltest() { return 99; }
KORLOG_API int32_t Fdlltest() { return 99; }
KORLOG_API int32_t Flogdlltest() { return 99; }

KORLOG_API void korSetSeed(const int32_t* seed) {
  seedFixed() = *seed >= 0;
  if (*seed >= 0) korlog::seed(static_cast<uint64_t>(*seed));
}

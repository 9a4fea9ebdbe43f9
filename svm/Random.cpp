#include "svm/Random.h"

#include <random>

namespace korsvm {
namespace {
std::mt19937_64& generator() {
  static std::mt19937_64 engine(1);
  return engine;
}
}  // namespace

double uniform() {
  // 53 random bits give every double of [0, 1) on the grid 2^-53, never 1.
  return static_cast<double>(generator()() >> 11) * 0x1.0p-53;
}

void seedRandom(uint64_t value) { generator().seed(value); }

void seedRandomFixed() { generator().seed(1); }
}  // namespace korsvm

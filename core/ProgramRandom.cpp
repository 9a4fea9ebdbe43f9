#include "core/ProgramRandom.h"

#include <chrono>
#include <random>

namespace {
std::mt19937_64& engine() {
  static std::mt19937_64 generator(1);
  return generator;
}
}  // namespace

double program_random::next() { return std::generate_canonical<double, 53>(engine()); }

void Randomize() {
  engine().seed(static_cast<uint64_t>(std::chrono::system_clock::now().time_since_epoch().count()));
  program_random::ahead.count = 0;
}
void RandomizeSeed(uint64_t seed) {
  engine().seed(seed);
  program_random::ahead.count = 0;
}

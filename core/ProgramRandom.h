#pragma once
// The program's own uniform generator (seeded from the clock at start-up); one number
// per call, on [0, 1).
#include <cstdint>
#include <optional>

void Randomize();                 // seed from the clock
void RandomizeSeed(uint64_t seed);  // tests

// The seed that KORVALEN_SEED fixes for runs that must repeat exactly; none when unset
// or not a whole number.
std::optional<uint64_t> environmentSeed();
// With such a seed, the program's generator and the numeric library's both start again from
// it, so that whatever drew numbers earlier (a window shown, a count) cannot change the run
// that follows. Without one nothing changes. True when a seed was applied.
bool restartFromEnvironmentSeed();

constexpr int kRndLookahead = 32;

// Rnd and RndAhead are inline: the training pass calls them several times per step.
namespace program_random {
static_assert((kRndLookahead & (kRndLookahead - 1)) == 0, "the ring's index wraps by a mask");
// Numbers made for RndAhead and not yet returned by Rnd, oldest first (a ring).
struct Ahead {
  double values[kRndLookahead];
  unsigned first = 0, count = 0;
};
inline Ahead ahead;
double next();  // the generator's next number
}  // namespace program_random

inline double Rnd() {
  program_random::Ahead& a = program_random::ahead;
  if (a.count == 0) return program_random::next();
  const double value = a.values[a.first];
  a.first = (a.first + 1) & (kRndLookahead - 1);
  --a.count;
  return value;
}

// The number the ahead-th next Rnd() call will return (ahead from 1 to kRndLookahead),
// without using it up: a loop can fetch what its coming draws will need while the
// sequence of draws stays the same.
inline double RndAhead(int ahead) {
  program_random::Ahead& a = program_random::ahead;
  const unsigned k = ahead < 1 ? 1u : ahead > kRndLookahead ? unsigned{kRndLookahead} : static_cast<unsigned>(ahead);
  while (a.count < k) {
    a.values[(a.first + a.count) & (kRndLookahead - 1)] = program_random::next();
    ++a.count;
  }
  return a.values[(a.first + k - 1) & (kRndLookahead - 1)];
}

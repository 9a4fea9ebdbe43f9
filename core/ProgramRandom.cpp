/*
 * Draws the program's random numbers from one Mersenne Twister, reseeded from the clock, a given
 * seed or the environment. The lookahead ring sits in front of it, so a reseeding empties the ring
 * too.
 */
#include "core/ProgramRandom.h"

#include "numeric/facade/korLogFacade.h"

#include <QtGlobal>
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
  // Numbers RndAhead fetched under the old seed would otherwise be returned first.
  program_random::ahead.count = 0;
}
void RandomizeSeed(uint64_t seed) {
  engine().seed(seed);
  program_random::ahead.count = 0;
}

std::optional<uint64_t> environmentSeed() {
  bool ok = false;
  const qulonglong seed = qEnvironmentVariable("KORVALEN_SEED").trimmed().toULongLong(&ok);
  if (!ok) return std::nullopt;
  return static_cast<uint64_t>(seed);
}

bool restartFromEnvironmentSeed() {
  const std::optional<uint64_t> seed = environmentSeed();
  if (!seed) return false;
  RandomizeSeed(*seed);
  try {
    // The library takes a non-negative 32-bit seed.
    korlog_facade::korSetSeed(static_cast<int32_t>(*seed & 0x7fffffffu));
  } catch (const MissingRoutine&) {
    // Without the library the build itself says what is missing.
  }
  // Also reached when the library is missing, as the program's own generator is reseeded by then.
  return true;
}

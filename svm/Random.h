#pragma once
// The engine's uniform random generator, one per process like the job data. The shuffle,
// the bootstrap draws, the random relabelling and the Random and Voting fold choices all
// continue its sequence; the grid reseeds it with the fixed seed where every row must draw
// the same samples.
#include <cstdint>

namespace korsvm {
double uniform();              // in [0, 1)
void seedRandom(uint64_t value);
void seedRandomFixed();        // the fixed seed of the resampling estimates
}  // namespace korsvm

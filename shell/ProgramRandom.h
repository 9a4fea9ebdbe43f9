#pragma once
// The program's own uniform generator (seeded from the clock at start-up); one number
// per call, on [0, 1).
#include <cstdint>

double Rnd();
void Randomize();                 // seed from the clock
void RandomizeSeed(uint64_t seed);  // tests

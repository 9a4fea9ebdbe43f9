#pragma once
// The program's own uniform generator (seeded from the clock at start-up); one number
// per call, on [0, 1).
#include <cstdint>

double Rnd();
void Randomize();                 // seed from the clock
void RandomizeSeed(uint64_t seed);  // tests

// The number the ahead-th next Rnd() call will return (ahead from 1 to kRndLookahead),
// without using it up: a loop can fetch what its coming draws will need while the
// sequence of draws stays the same.
constexpr int kRndLookahead = 32;
double RndAhead(int ahead);

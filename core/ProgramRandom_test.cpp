#include "core/ProgramRandom.h"

#include <gtest/gtest.h>

#include <vector>

// Looking ahead uses nothing up: the numbers come in the same order as without it, and a
// new seed forgets what was looked at.
TEST(ProgramRandom, LookingAheadLeavesTheSequenceAsItIs) {
  RandomizeSeed(42);
  std::vector<double> plain;
  for (int i = 0; i < 40; ++i) plain.push_back(Rnd());

  RandomizeSeed(42);
  std::vector<double> peeked;
  for (int i = 0; i < 40; ++i) {
    const double ahead = RndAhead(1 + i % kRndLookahead);
    if (i + i % kRndLookahead < 40) {
      EXPECT_EQ(ahead, plain[i + i % kRndLookahead]) << i;
    }
    peeked.push_back(Rnd());
  }
  EXPECT_EQ(peeked, plain);

  RndAhead(kRndLookahead);
  RandomizeSeed(42);
  EXPECT_EQ(Rnd(), plain[0]);
}

/*
 * Allocates ten patterns to two sets, splits them by the returned codes, then checks the flag
 * setter and a refused size.
 */
#include "numeric/facade/SetsFacade.h"

#include <gtest/gtest.h>

#include <algorithm>

TEST(SetsFacade, DivisionThroughTheBoundLibrary) {
  const std::vector<double> targets = {1, -1, 1, -1, -1, 1, -1, -1, 1, -1};
  const auto a = korlog_facade::fAllocateSets(targets, 6, 4, 1, -1);
  ASSERT_EQ(a.status, 0);
  EXPECT_EQ(std::count(a.setCodes.begin(), a.setCodes.end(), 1), 6);
  std::vector<double> patterns(10);
  for (int i = 0; i < 10; ++i) patterns[i] = i;
  const auto s = korlog_facade::fSplitSets(a.setCodes, patterns, targets, 6, 4, 1);
  // The patterns are 0 to 9, so a sorted set A shows that splitting keeps their order.
  EXPECT_TRUE(std::is_sorted(s.patternsA.begin(), s.patternsA.end()));
  EXPECT_EQ(s.patternsA.size() + s.patternsB.size(), 10u);
  std::vector<int32_t> flags(3, 0);
  korlog_facade::fSetSubPopFlagAll(flags);
  EXPECT_EQ(flags, (std::vector<int32_t>{1, 1, 1}));
  // 8 + 4 = 12 targets are stated, but ten exist.
  EXPECT_THROW(korlog_facade::fAllocateSets(targets, 8, 4, 1, -1), std::invalid_argument);
}

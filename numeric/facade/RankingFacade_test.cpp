#include "numeric/facade/RankingFacade.h"

#include <gtest/gtest.h>

// Through the program folder's libkorLog.so, as the main program calls it.
TEST(RankingFacade, RanksThroughTheBoundLibrary) {
  const std::vector<double> values = {2, 1, 2, 1};
  EXPECT_EQ(korlog_facade::MRGRNK(values), (std::vector<int32_t>{2, 4, 1, 3}));
  const std::vector<int32_t> longs = {3, 1, 2};
  EXPECT_EQ(korlog_facade::MRGRNKlong(longs), (std::vector<int32_t>{2, 3, 1}));
  EXPECT_TRUE(korlog_facade::MRGRNK({}).empty());
}

/*
 * Removes columns from small matrices and compares every element afterwards, then checks that
 * short arrays throw.
 */
#include "numeric/facade/SingularitiesFacade.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

using namespace korlog_facade;

TEST(SingularitiesFacade, RemovesColumnsThroughTheBoundLibrary) {
  // Three patterns; columns 1 and 3 equal.
  std::vector<double> m = {1, 2, 4, 3, -1, 0, 1, 2, 4};
  // Of the two equal columns the later one is flagged; packing leaves zeros in its place.
  const SingularityRemoval r = fRemoveSingularities(0, m, 3, 3, true);
  EXPECT_FALSE(r.outOfMemory);
  EXPECT_EQ(r.nVars, 2);
  EXPECT_EQ(r.dependent, (std::vector<int16_t>{0, 0, -1}));
  EXPECT_EQ(m, (std::vector<double>{1, 2, 4, 3, -1, 0, 0, 0, 0}));

  std::vector<double> s = {1, 2, 3, 4, 5, 6};
  const std::vector<int16_t> dropFirst = {1, 0, 0};
  EXPECT_EQ(fShuffleFieldsA(s, 2, 3, dropFirst).nColumns, 2);
  EXPECT_EQ(s, (std::vector<double>{3, 4, 5, 6, 5, 6}));
  // This shuffle starts from the result above, so its first column is now 3, 4 and the kept ones
  // are 5, 6 and 5, 6.
  EXPECT_EQ(fShuffleFields(s, 2, 3, dropFirst).nColumns, 2);
  EXPECT_EQ(s, (std::vector<double>{5, 6, 5, 6, 0, 0}));

  const std::vector<double> source = {1, 2, 3, 4, 5, 6};
  std::vector<double> destination(4);
  EXPECT_EQ(fRemoveField(source, destination, 2, 3, 2, dropFirst), 0.0);
  EXPECT_EQ(destination, (std::vector<double>{3, 4, 5, 6}));
}

TEST(SingularitiesFacade, ShortArraysAreRefusedBeforeTheCall) {
  std::vector<double> m(5);
  // 3 patterns by 2 variables need 6 values, one more than m has.
  EXPECT_THROW(fRemoveSingularities(0, m, 3, 2, true), std::invalid_argument);
  EXPECT_THROW(fShuffleFields(m, 1, 3, std::vector<int16_t>{0, 0}), std::invalid_argument);
  std::vector<double> small(2);
  // No column is dropped, so the destination needs 3 values and has 2.
  EXPECT_THROW(fRemoveField(m, small, 1, 3, 3, std::vector<int16_t>{0, 0, 0}), std::invalid_argument);
}

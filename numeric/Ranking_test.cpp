/*
 * These tests check the two exported ranking routines, and also ShuffleList and SortPairs from the
 * internal header. Rankings are compared with hand-worked tables or with a stable sort of the
 * indexes, which fixes one right answer even among ties. The lengths fall on both sides of 1024,
 * where ranking changes from merging to radix passes, so both methods must give the same order.
 * Where no reference order exists or sorting one would be costly, the result is checked for being
 * a permutation, and for order where that is defined.
 */
#include "numeric/Internal.h"
#include "numeric/Ranking.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>
#include <random>
#include <vector>

namespace {

// Independent reference: a stable sort of the 1-based indexes by value.
template <typename T>
std::vector<int32_t> stableOrder(const std::vector<T>& values) {
  // Indexes start at 1, as in the routines under test, so the comparison subtracts 1 before it
  // reads a value.
  std::vector<int32_t> order(values.size());
  std::iota(order.begin(), order.end(), 1);
  std::stable_sort(order.begin(), order.end(),
                   [&](int32_t a, int32_t b) { return values[a - 1] < values[b - 1]; });
  return order;
}

// Ranks start as 0, which no ranking contains, so a call that returns early for lack of work
// storage cannot pass for a right answer.
std::vector<int32_t> rank(const std::vector<double>& values) {
  std::vector<int32_t> ranks(values.size(), 0);
  const int32_t n = static_cast<int32_t>(values.size());
  MRGRNK(values.data(), ranks.data(), &n);
  return ranks;
}

std::vector<int32_t> rankLong(const std::vector<int32_t>& values) {
  std::vector<int32_t> ranks(values.size(), 0);
  const int32_t n = static_cast<int32_t>(values.size());
  MRGRNKlong(values.data(), ranks.data(), &n);
  return ranks;
}

// The expected ranks list positions, not the rank of each value: for {3, 1, 2} the smallest value
// is at index 2, then 3, then 1, giving {2, 3, 1}.
struct Case {
  const char* name;
  std::vector<double> values;
  std::vector<int32_t> ranks;  // worked by hand
};

}  // namespace

TEST(Mrgrnk, SmallTablesWorkedByHand) {
  // All these lengths take the merge path. In "odd tail smallest" the fifth value belongs to no
  // pair and waits as a run of its own until the last merge puts it in front of 4,3,2,1.
  const Case cases[] = {
      {"three", {3, 1, 2}, {2, 3, 1}},
      {"all equal", {5, 5, 5}, {1, 2, 3}},
      {"ties keep index order", {2, 1, 2, 1}, {2, 4, 1, 3}},
      {"single", {7}, {1}},
      {"already sorted", {1, 2, 3, 4, 5}, {1, 2, 3, 4, 5}},
      {"reversed", {5, 4, 3, 2, 1}, {5, 4, 3, 2, 1}},
      {"odd tail smallest", {4, 3, 2, 1, 0}, {5, 4, 3, 2, 1}},
      {"missing code sorts low", {0.5, -2, -1, -2, 1}, {2, 4, 3, 1, 5}},
      {"minus zero equals zero", {0.0, -0.0, 0.0, -1}, {4, 1, 2, 3}},
      {"six with a trailing pair", {6, 5, 4, 3, 2, 1}, {6, 5, 4, 3, 2, 1}},
      {"seven with ties", {1, 0, 1, 0, 1, 0, 1}, {2, 4, 6, 1, 3, 5, 7}},
  };
  for (const Case& c : cases) EXPECT_EQ(rank(c.values), c.ranks) << c.name;
}

TEST(Mrgrnk, CountZeroLeavesRanksUntouched) {
  double values[2] = {2, 1};
  // -7 is neither an index nor the usual prefill of 0, so any write would show.
  int32_t ranks[2] = {-7, -7};
  for (int32_t n : {0, -3}) {
    MRGRNK(values, ranks, &n);
    EXPECT_EQ(ranks[0], -7);
    EXPECT_EQ(ranks[1], -7);
  }
}

TEST(Mrgrnk, EqualsStableSortOnEveryLengthAndTieDensity) {
  std::mt19937 engine(4);
  // Lengths around the powers of two and the switch to the linear-time path.
  for (int n : {2, 3, 4, 5, 7, 8, 9, 15, 16, 17, 100, 1023, 1024, 1025, 4097, 30000}) {
    // One distinct value makes all keys equal, which from length 1024 on takes the branch that
    // writes index order without a radix pass; a million values leave few ties.
    for (int distinct : {1, 3, 50, 1000000}) {
      std::uniform_int_distribution<int> pick(0, distinct - 1);
      std::vector<double> values(static_cast<size_t>(n));
      // The values lie from -1 up to but not including 1; with 3 distinct ones they are -1, -1/3
      // and 1/3.
      for (double& v : values) v = distinct == 1 ? 0.25 : -1.0 + 2.0 * pick(engine) / distinct;
      EXPECT_EQ(rank(values), stableOrder(values)) << "n=" << n << " distinct=" << distinct;
    }
  }
}

TEST(Mrgrnk, LongArraysWithExtremesAndSignedZeros) {
  std::mt19937 engine(9);
  std::vector<double> values(5000);
  const double specials[] = {0.0, -0.0, -2.0, std::numeric_limits<double>::infinity(),
                             -std::numeric_limits<double>::infinity(), std::numeric_limits<double>::max(),
                             std::numeric_limits<double>::lowest(), std::numeric_limits<double>::denorm_min(),
                             -std::numeric_limits<double>::denorm_min(), 1e-300, -1e300};
  std::uniform_int_distribution<size_t> pick(0, std::size(specials) - 1);
  // At 5000 values the radix path runs, which orders bit patterns: negative numbers need their
  // bits inverted, and -0.0 must share the key of 0.0 or ties between them would leave index
  // order.
  for (double& v : values) v = specials[pick(engine)];
  EXPECT_EQ(rank(values), stableOrder(values));
}

TEST(Mrgrnk, ArrayWithNanStillGivesAPermutation) {
  std::vector<double> values(3000);
  // A single NaN sends the whole array to the merge. NaN breaks the ordering that std::stable_sort
  // requires, so there is no reference to compare with and only the set of indexes is checked.
  for (size_t i = 0; i < values.size(); ++i) values[i] = (i % 7 == 0) ? std::nan("") : std::sin(double(i));
  std::vector<int32_t> ranks = rank(values);
  std::sort(ranks.begin(), ranks.end());
  std::vector<int32_t> identity(values.size());
  std::iota(identity.begin(), identity.end(), 1);
  EXPECT_EQ(ranks, identity);
}

TEST(MrgrnkLong, EqualsStableSortIncludingExtremes) {
  std::mt19937 engine(11);
  for (int n : {1, 2, 3, 10, 1500, 20000}) {
    std::vector<int32_t> values(static_cast<size_t>(n));
    std::uniform_int_distribution<int32_t> pick(-5, 5);
    for (auto& v : values) {
      const int32_t r = pick(engine);
      // The ends of the draw become the limits of int32_t, whose keys are 0 and 0xFFFFFFFF once
      // the sign bit is flipped; the rest are multiples of 1000 from -4000 to 4000, with many
      // ties.
      v = r == 5 ? std::numeric_limits<int32_t>::max() : r == -5 ? std::numeric_limits<int32_t>::min() : r * 1000;
    }
    EXPECT_EQ(rankLong(values), stableOrder(values)) << n;
  }
  EXPECT_EQ(rankLong({3, 1, 2}), (std::vector<int32_t>{2, 3, 1}));
}

TEST(ShuffleList, GivesAPermutationOfTheEntries) {
  std::vector<int32_t> list(200);
  // Entries run from 501 to 700, so a shuffle that wrote positions instead of moving entries would
  // fail the comparison after sorting.
  std::iota(list.begin(), list.end(), 501);
  const std::vector<int32_t> before = list;
  korlog::ShuffleList(list.data(), static_cast<int32_t>(list.size()));
  EXPECT_NE(list, before);  // the chance of the identity is 1/200!
  std::vector<int32_t> sorted = list;
  std::sort(sorted.begin(), sorted.end());
  EXPECT_EQ(sorted, before);
  int32_t one = 42;
  korlog::ShuffleList(&one, 1);
  EXPECT_EQ(one, 42);
}

TEST(SortPairs, OrdersByXThenYAndDropsDuplicatesAndMissing) {
  const std::vector<double> x = {3, 1, 2, 1, -2, 2, 3, 1};
  const std::vector<double> y = {0, 5, 1, 4, 7, 1, -2, 5};
  // The outputs start at 99, a value absent from the input, so an entry left unwritten is noticed.
  std::vector<double> sx(8, 99), sy(8, 99);
  // Worked by hand: ordered (-2,7) (1,4) (1,5) (1,5) (2,1) (2,1) (3,-2) (3,0).
  EXPECT_EQ(korlog::SortPairs(x.data(), y.data(), sx.data(), sy.data(), -2, 8, true), 8);
  // With the last argument true, repeated pairs and pairs holding -2 all stay, and -2 sorts as an
  // ordinary number.
  EXPECT_EQ(sx, (std::vector<double>{-2, 1, 1, 1, 2, 2, 3, 3}));
  EXPECT_EQ(sy, (std::vector<double>{7, 4, 5, 5, 1, 1, -2, 0}));

  std::fill(sx.begin(), sx.end(), 99);
  // With false, (-2,7) and (3,-2) go for their missing value and one copy each of (1,5) and (2,1)
  // as duplicates: 8 - 2 - 2 = 4.
  EXPECT_EQ(korlog::SortPairs(x.data(), y.data(), sx.data(), sy.data(), -2, 8, false), 4);
  EXPECT_EQ(sx, (std::vector<double>{1, 1, 2, 3, 0, 0, 0, 0}));
  // sy was not refilled, so these zeros show that the places past the count are cleared of the
  // first call's 1, 1 and -2.
  EXPECT_EQ(sy, (std::vector<double>{4, 5, 1, 0, 0, 0, 0, 0}));
}

TEST(SortPairs, FewerThanTwoPairsWritesNothing) {
  double x = 1, y = 2, sx = 99, sy = 99;
  // A single pair gives 0 even when everything is to be kept.
  EXPECT_EQ(korlog::SortPairs(&x, &y, &sx, &sy, -2, 1, true), 0);
  EXPECT_EQ(sx, 99);
  EXPECT_EQ(sy, 99);
}

// The work storage a thread keeps between calls: rankings of a longer array, a shorter one,
// the longer again and one beyond what is kept, each on fresh values, must each be the
// stable ascending order of their own values alone. Checked pair by pair (ascending, ties in
// index order) and as a permutation, so that the long case needs no reference sort.
TEST(Mrgrnk, RankingsAfterEachOtherOnOneThreadEachStandAlone) {
  std::mt19937 engine(21);
  // Ranking takes 20 bytes a value: 30000 values need 600000 bytes, which the thread keeps and
  // reuses for 5000, while 1700000 need 34000000, above the 33554432 that may be kept, so that
  // storage lasts for one call. The final 4097 uses the kept block again.
  for (size_t n : {size_t(30000), size_t(5000), size_t(30000), size_t(1700000), size_t(4097)}) {
    std::uniform_int_distribution<int> pick(0, 999);
    std::vector<double> values(n);
    // Only 1000 different values occur, so every length here has ties.
    for (double& v : values) v = -1.0 + pick(engine) / 500.0;
    const std::vector<int32_t> ranks = rank(values);
    std::vector<char> seen(n + 1, 0);
    bool ordered = true, permutation = true;
    for (size_t i = 0; i < n; ++i) {
      const int32_t r = ranks[i];
      // The range test comes first because r then indexes both seen and values; a repeated index
      // ends the loop too.
      if (r < 1 || static_cast<size_t>(r) > n || seen[static_cast<size_t>(r)]) {
        permutation = false;
        break;
      }
      seen[static_cast<size_t>(r)] = 1;
      if (i > 0) {
        const double before = values[static_cast<size_t>(ranks[i - 1] - 1)], here = values[static_cast<size_t>(r - 1)];
        // Equal neighbours must have rising indexes, which is what stability means here.
        if (before > here || (before == here && ranks[i - 1] > r)) ordered = false;
      }
    }
    EXPECT_TRUE(permutation) << n;
    EXPECT_TRUE(ordered) << n;
  }
}

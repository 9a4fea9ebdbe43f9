/*
 * These tests check how patterns are divided into sets and halves, with column-wise arrays small
 * enough to work out by hand or large enough to test a proportion. Allocation is checked by
 * counting how many patterns of each class received each code, since which ones do is random.
 * Splitting is compared value by value, with spare elements that must stay unwritten. The halves
 * of a subpopulation are tested for balance, and then, under a fixed seed, draw by draw against a
 * reference generator from the standard library.
 */
#include "numeric/Sets.h"

#include "numeric/Frame.h"
#include "numeric/Random.h"  // kHalfDraw

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace {
struct Allocation {
  // None of the status codes has this value, so it would show that the routine set no status.
  int32_t status = -9;
  std::vector<int32_t> codes;
};

// nA + nB must equal the number of targets, because the routine takes the length of both arrays
// from that sum.
Allocation allocate(const std::vector<double>& targets, int32_t nA, int32_t nB, double classA = 1,
                    double classB = -1) {
  Allocation a;
  // Zero is neither of the two codes, so a pattern that was passed over, or a call that was
  // refused, can be seen.
  a.codes.assign(targets.size(), 0);
  const int32_t codeA = 1, codeB = 2;
  fAllocateSets(targets.data(), a.codes.data(), &nA, &nB, &classA, &classB, &codeA, &codeB, &a.status);
  return a;
}

// Class A on every other pattern first, the rest class B.
std::vector<double> classes(int countA, int countB) {
  std::vector<double> targets(countA + countB, -1.0);
  for (int i = 0, placed = 0; placed < countA; ++i) {
    // Even places are filled first, then the odd ones: with 4 of class A among 5 patterns the
    // places are 0, 2, 4 and 1. The classes are thus mixed, and a division that merely follows
    // pattern order would show.
    const int at = 2 * i < countA + countB ? 2 * i : 2 * (i - (countA + countB + 1) / 2) + 1;
    targets[at] = 1.0;
    ++placed;
  }
  return targets;
}
}  // namespace

TEST(Sets, AllocationTakesEachClassInProportionAndExactlyNaForTheFirstSet) {
  // The last two numbers are the expected members of each class in the first set. For {3, 7, 5,
  // 5}, class A gives floor(3 * 5 / 10) = 1 and class B the remaining 4. In {1, 99, 50, 50} the
  // single class-A pattern rounds down to none, so class B supplies all 50.
  struct Case { int countA, countB, nA, nB, firstSetA, firstSetB; };
  // Worked by hand: kA = floor(countA * nA / N), kB = nA - kA.
  const Case cases[] = {{30, 70, 70, 30, 21, 49}, {3, 7, 5, 5, 1, 4}, {40, 60, 100, 0, 40, 60},
                        {50, 50, 0, 100, 0, 0},   {1, 99, 50, 50, 0, 50}};
  for (const Case& c : cases) {
    const std::vector<double> targets = classes(c.countA, c.countB);
    const Allocation a = allocate(targets, c.nA, c.nB);
    ASSERT_EQ(a.status, kSetsDone);
    int firstA = 0, firstB = 0, second = 0;
    for (size_t i = 0; i < targets.size(); ++i) {
      ASSERT_TRUE(a.codes[i] == 1 || a.codes[i] == 2) << "pattern " << i << " in no set";
      if (a.codes[i] == 2)
        ++second;
      else
        ++(targets[i] == 1.0 ? firstA : firstB);
    }
    EXPECT_EQ(firstA, c.firstSetA) << c.countA << "/" << c.nA;
    EXPECT_EQ(firstB, c.firstSetB) << c.countA << "/" << c.nA;
    EXPECT_EQ(second, c.nB) << c.countA << "/" << c.nA;
  }
}

TEST(Sets, AllocationIsRandomWithinAClass) {
  // 21 of 30 class-A patterns: the chance that two draws pick the same ones is 1 / 14307150.
  const std::vector<double> targets = classes(30, 70);
  const Allocation first = allocate(targets, 70, 30), second = allocate(targets, 70, 30);
  // The class-B patterns would have to agree as well, so equal codes are even less likely than the
  // figure above.
  EXPECT_NE(first.codes, second.codes);
}

TEST(Sets, AllocationRefusesTargetsOutsideTheTwoClasses) {
  // With equal classes each target is counted once for either class, giving 8 for 4 patterns, and
  // the same sum test that catches foreign values refuses the call.
  struct Case { const char* name; std::vector<double> targets; double classA, classB; };
  const Case cases[] = {{"missing target", {1, -1, -2, 1}, 1, -1},
                        {"other value", {1, -1, 0, 1}, 1, -1},
                        {"equal classes", {1, 1, 1, 1}, 1, 1}};
  for (const Case& c : cases) {
    const Allocation a = allocate(c.targets, 2, 2, c.classA, c.classB);
    EXPECT_EQ(a.status, kSetsBadTarget) << c.name;
    // The refusal comes before the first code is written, so the zeros from allocate() remain.
    EXPECT_EQ(a.codes, std::vector<int32_t>(4, 0)) << c.name;
  }
  // With no patterns the routine reports success before it computes nA / total, which would be 0 /
  // 0.
  const Allocation none = allocate({}, 0, 0);
  EXPECT_EQ(none.status, kSetsDone);
}

TEST(Sets, SplitCopiesEachSetInPatternOrder) {
  const std::vector<int32_t> codes = {2, 1, 1, 2, 1};
  // Two columns of five values, the second ten times the first, so a mix-up of columns or rows is
  // visible in the result.
  const std::vector<double> patterns = {1, 2, 3, 4, 5, 10, 20, 30, 40, 50}, targets = {-1, 1, 1, -1, 1};
  const int32_t nA = 3, nB = 2, nVars = 2, codeA = 1, reserved = 0;
  std::vector<double> patternsA(6), patternsB(4), targetsA(3), targetsB(2);
  fSplitSets(codes.data(), patterns.data(), patternsA.data(), patternsB.data(), targets.data(), targetsA.data(),
             targetsB.data(), &nA, &nB, &nVars, &codeA, &reserved);
  EXPECT_EQ(patternsA, (std::vector<double>{2, 3, 5, 20, 30, 50}));
  EXPECT_EQ(patternsB, (std::vector<double>{1, 4, 10, 40}));
  EXPECT_EQ(targetsA, (std::vector<double>{1, 1, 1}));
  EXPECT_EQ(targetsB, (std::vector<double>{-1, -1}));
}

TEST(Sets, SplitNeverWritesPastASetWhoseCodesOutnumberItsSize) {
  const std::vector<int32_t> codes = {1, 1, 1, 2};
  const std::vector<double> patterns = {1, 2, 3, 4}, targets = {5, 6, 7, 8};
  // Three patterns carry code 1 but the first set holds two, so the third is dropped; it must not
  // spill into the guard element or into the other set.
  const int32_t nA = 2, nB = 2, nVars = 1, codeA = 1, reserved = 0;
  std::vector<double> patternsA(3, 0), patternsB(3, 0), targetsA(3, 0), targetsB(3, 0);  // one guard element each
  fSplitSets(codes.data(), patterns.data(), patternsA.data(), patternsB.data(), targets.data(), targetsA.data(),
             targetsB.data(), &nA, &nB, &nVars, &codeA, &reserved);
  EXPECT_EQ(patternsA, (std::vector<double>{1, 2, 0}));
  // Only one pattern goes to the second set, so its second row keeps the initial 0.
  EXPECT_EQ(patternsB, (std::vector<double>{4, 0, 0}));
  EXPECT_EQ(targetsA, (std::vector<double>{5, 6, 0}));
}

TEST(Sets, SubPopulationHalvesSplitOnlyTheMembers) {
  // The halves go to column 3 and the one before it, column 2; column 1 says who is a member.
  const int32_t n = 2000, memberColumn = 1, halfColumn = 3;
  // The routine writes only 0 or 1, so a remaining 7 in columns 2 or 3 would mean a row was
  // skipped.
  std::vector<int32_t> flags(3 * n, 7);
  for (int i = 0; i < n; ++i) flags[i] = i % 4 == 0 ? 0 : 1;
  const std::vector<double> targets(n, 1);
  fSplitSubPop(&memberColumn, targets.data(), flags.data(), &n, &halfColumn);
  int upper = 0, members = 0;
  for (int i = 0; i < n; ++i) {
    const int32_t lower = flags[n + i], high = flags[2 * n + i];
    if (flags[i] == 0) {
      EXPECT_EQ(lower, 0);
      EXPECT_EQ(high, 0);
      continue;
    }
    ++members;
    // Each member must be in exactly one half, never in both or neither.
    ASSERT_EQ(lower + high, 1) << i;
    upper += high;
  }
  EXPECT_NEAR(double(upper) / members, 0.5, 0.06);  // 1500 members: about 5 standard errors

  // A group without members must still have both of its halves cleared to 0.
  std::vector<int32_t> empty(3 * 4, 7);
  std::fill(empty.begin(), empty.begin() + 4, 0);
  const int32_t four = 4;
  fSplitSubPop(&memberColumn, targets.data(), empty.data(), &four, &halfColumn);
  EXPECT_EQ(std::vector<int32_t>(empty.begin() + 4, empty.end()), std::vector<int32_t>(8, 0));
}

// The halves come from the generator's sequence as uniform() > 0.5 gives them, one draw per
// member, so a seeded split stays the same however the draw is tested.
TEST(Sets, SubPopulationHalvesFollowTheSeededSequence) {
  // The draw just at and just past the last one uniform() takes to 0.5, through the standard
  // library's own conversion.
  struct Fixed {
    // Returned at each call. With the full 64-bit range one call gives generate_canonical its 53
    // bits, so x alone decides the result.
    uint64_t x;
    static constexpr uint64_t min() { return 0; }
    static constexpr uint64_t max() { return ~uint64_t{0}; }
    uint64_t operator()() const { return x; }
  };
  // The draw 2^63 is half of 2^64 and converts to exactly 0.5, which is not above it.
  for (const auto& [x, above] : {std::pair{korlog::kHalfDraw, false}, std::pair{korlog::kHalfDraw + 1, true},
                                 std::pair{uint64_t{1} << 63, false}, std::pair{~uint64_t{0}, true}}) {
    Fixed g{x};
    const bool canonicalAbove = std::generate_canonical<double, 53>(g) > 0.5;
    EXPECT_EQ(canonicalAbove, above) << x;
  }

  // Two patterns in three are members, 66666 in all. The routine draws for 4096 members at a time,
  // so the comparison crosses many block boundaries.
  const int32_t n = 100000, memberColumn = 1, halfColumn = 3, seed = 424242, clock = -1;
  std::vector<int32_t> flags(3 * n, 7);
  for (int i = 0; i < n; ++i) flags[i] = i % 3 == 0 ? 0 : 1;
  const std::vector<double> targets(n, 1);
  korSetSeed(&seed);
  fSplitSubPop(&memberColumn, targets.data(), flags.data(), &n, &halfColumn);
  std::mt19937_64 reference(seed);  // the library's generator, seeded as korSetSeed seeds it
  for (int i = 0; i < n; ++i) {
    // Non-members take no draw, so the reference must not advance for them or the later members
    // would be compared with the wrong draws.
    if (flags[i] == 0) continue;
    const int32_t expected = std::generate_canonical<double, 53>(reference) > 0.5 ? 1 : 0;
    ASSERT_EQ(flags[2 * n + i], expected) << i;
  }
  korSetSeed(&clock);
}

TEST(Sets, FlagAllMarksEveryPattern) {
  std::vector<int32_t> flags(4, 0);
  const int32_t three = 3, none = 0;
  // Three of the four flags are to be set; the last one guards the end.
  fSetSubPopFlagAll(flags.data(), &three);
  EXPECT_EQ(flags, (std::vector<int32_t>{1, 1, 1, 0}));
  // With a count of zero nothing may be written, even at the first element.
  fSetSubPopFlagAll(flags.data() + 3, &none);
  EXPECT_EQ(flags[3], 0);
}

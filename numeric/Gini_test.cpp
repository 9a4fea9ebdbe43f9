#include "numeric/Gini.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <vector>

namespace {

// Twenty scores with ties; class 1 tends to score higher.
const std::vector<double> kScores = {0.1, 0.2, 0.2, 0.3, 0.35, 0.4, 0.4, 0.4, 0.5, 0.55,
                                     0.6, 0.6, 0.7, 0.75, 0.8, 0.8, 0.85, 0.9, 0.95, 0.95};
const std::vector<int32_t> kClasses = {0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 1, 0, 1, 1, 0, 1, 1, 1, 0, 1};
// Values from R 4.2.2 on this table: AUC = wilcox.test(W) / (nT nF) = 0.72 (ties count half),
// so Gini = |2 AUC - 1| = 0.44; ks.test D = 0.4, first reached (in whole counts) at the
// score 0.4, where 2 of 10 true and 6 of 10 false lie at or below.
constexpr double kGini = 0.43999999999999995;
constexpr double kKs = 0.40000000000000002;
constexpr double kKsSplit = 0.4;

struct F1Result {
  double gini, ks, split;
};
F1Result giniF1(std::vector<double> scores, std::vector<int32_t> classes, double splitIn = -5.0) {
  int32_t n = static_cast<int32_t>(scores.size());
  F1Result r{0.0, -5.0, splitIn};
  r.gini = GiniF1(scores.data(), classes.data(), &n, &r.ks, &r.split);
  return r;
}

TEST(GiniF1, MatchesAucAndKsOfAStandardPackageOnATableWithTies) {
  const F1Result r = giniF1(kScores, kClasses);
  EXPECT_NEAR(r.gini, kGini, 1e-12);
  EXPECT_NEAR(r.ks, kKs, 1e-12);
  EXPECT_DOUBLE_EQ(r.split, kKsSplit);
}

TEST(GiniF1, MatchesAucAndKsOnALargerGeneratedTable) {
  // i = 1..300: score ((37 i) mod 23) / 10, class 1 when (13 i) mod 7 < 3 or (score > 1.5
  // and i even). Values from R 4.2.2 wilcox.test and ks.test on the same table.
  std::vector<double> scores;
  std::vector<int32_t> classes;
  for (int32_t i = 1; i <= 300; ++i) {
    const double s = ((i * 37) % 23) / 10.0;
    scores.push_back(s);
    classes.push_back(((i * 13) % 7) < 3 || (s > 1.5 && i % 2 == 0) ? 1 : 0);
  }
  const F1Result r = giniF1(scores, classes);
  EXPECT_NEAR(r.gini, 0.24245253657018373, 1e-12);
  EXPECT_NEAR(r.ks, 0.23462718420701609, 1e-12);
  EXPECT_DOUBLE_EQ(r.split, 1.5);
}

TEST(GiniF1, AnyTwoClassCodesGiveTheSameGiniAndAThirdCodeIsRefused) {
  std::vector<int32_t> signs(kClasses.size());
  std::transform(kClasses.begin(), kClasses.end(), signs.begin(), [](int32_t c) { return c ? 1 : -1; });
  EXPECT_NEAR(giniF1(kScores, signs).gini, kGini, 1e-12);

  std::vector<double> scores = kScores;
  std::vector<int32_t> classes = kClasses;
  scores.push_back(0.5);
  classes.push_back(2);
  const F1Result refused = giniF1(scores, classes, 7.0);
  EXPECT_EQ(refused.gini, -99.0);
  EXPECT_EQ(refused.ks, -5.0);  // outputs untouched
  EXPECT_EQ(refused.split, 7.0);
}

TEST(GiniF1, DirectionAndOrderWithinTiesDoNotMatter) {
  std::vector<double> reversed(kScores.size());
  std::transform(kScores.begin(), kScores.end(), reversed.begin(), [](double s) { return -s; });
  const F1Result r = giniF1(reversed, kClasses);
  EXPECT_NEAR(r.gini, kGini, 1e-12);
  EXPECT_NEAR(r.ks, kKs, 1e-12);

  // Patterns in another order (ties met in the opposite order).
  std::vector<double> scores(kScores.rbegin(), kScores.rend());
  std::vector<int32_t> classes(kClasses.rbegin(), kClasses.rend());
  EXPECT_NEAR(giniF1(scores, classes).gini, kGini, 1e-12);
  // Two patterns of equal score and different classes in either order: one trapezoid.
  EXPECT_EQ(giniF1({1, 2, 2, 3}, {0, 0, 1, 1}).gini, giniF1({1, 2, 2, 3}, {0, 1, 0, 1}).gini);
}

TEST(GiniF1, PerfectAndUselessScores) {
  struct Case {
    std::vector<double> scores;
    std::vector<int32_t> classes;
    double gini, ks;
  };
  const Case cases[] = {
      {{1, 2, 3, 4, 5}, {0, 0, 1, 1, 1}, 1.0, 1.0},  // every true above every false
      {{5, 4, 3, 2, 1}, {0, 0, 1, 1, 1}, 1.0, 1.0},  // and reversed
      {{3, 3, 3, 3, 3}, {0, 1, 0, 1, 1}, 0.0, 0.0},  // one tie group: on the diagonal
  };
  for (const Case& c : cases) {
    const F1Result r = giniF1(c.scores, c.classes);
    EXPECT_NEAR(r.gini, c.gini, 1e-12);
    EXPECT_NEAR(r.ks, c.ks, 1e-12);
  }
}

TEST(GiniF1, OneClassGivesNotANumberAndKeepsTheSplit) {
  const F1Result r = giniF1({0.3, 0.1, 0.7}, {1, 1, 1}, 42.0);
  EXPECT_TRUE(std::isnan(r.gini));
  EXPECT_EQ(r.ks, 0.0);
  EXPECT_EQ(r.split, 42.0);
  EXPECT_TRUE(std::isnan(giniF1({}, {}).gini));
}

// GiniF ranks the patterns one by one; GiniF1 must give the very same figures, to the bit,
// over tables with many ties, signed zeros, one pattern of a class, and lengths on both
// sides of where the ranking changes method.
TEST(GiniF1, AgreesToTheBitWithTheRankedWalkOfGiniF) {
  struct Case {
    int32_t n;
    int32_t levels;  // distinct scores (ties grow as this falls)
    int32_t trueEvery;
  };
  const Case cases[] = {{2, 2, 2}, {9, 3, 3}, {1000, 7, 5}, {1023, 1000, 2}, {1024, 50, 9},
                        {5000, 4999, 4}, {20000, 37, 3}, {3001, 5, 3001}};
  auto compare = [](const std::vector<double>& scores, const std::vector<int32_t>& classes) {
    std::vector<double> targets;
    for (int32_t k : classes) targets.push_back(k ? 1.0 : -1.0);
    const F1Result fast = giniF1(scores, classes);
    int32_t n = static_cast<int32_t>(scores.size()), field = 1, reserved = 0, missing = -7777777, trueValue = 1,
            falseValue = -1, bins = 10;
    double iv = 0, ks = 0, split = -5.0, lift1 = 0, lift2 = 0;
    const double gini = GiniF(scores.data(), targets.data(), &n, &field, &field, &reserved, &missing, &trueValue,
                              &falseValue, &iv, &bins, &ks, &split, &lift1, &lift2);
    EXPECT_EQ(fast.gini, gini);
    EXPECT_EQ(fast.ks, ks);
    EXPECT_EQ(fast.split, split);
    EXPECT_EQ(std::signbit(fast.split), std::signbit(split));
  };
  // The split at a group of zeros is its last pattern's score, sign and all.
  compare({0.0, -0.0, 1.0, 1.0}, {0, 0, 1, 1});
  compare({-0.0, 0.0, 1.0, 1.0}, {0, 0, 1, 1});
  for (const Case& c : cases) {
    std::vector<double> scores;
    std::vector<int32_t> classes;
    uint64_t state = 88172645463325252ull + static_cast<uint64_t>(c.n);
    for (int32_t i = 0; i < c.n; ++i) {
      state ^= state << 13, state ^= state >> 7, state ^= state << 17;
      const bool isTrue = i % c.trueEvery == 0;
      const int32_t level = static_cast<int32_t>(state % static_cast<uint64_t>(c.levels)) - c.levels / 2;
      double score = (level + (isTrue ? c.levels / 4 : 0)) * 0.1;
      if (score == 0.0 && (state >> 40) % 2) score = -0.0;
      scores.push_back(score);
      classes.push_back(isTrue ? 1 : 0);
    }
    SCOPED_TRACE(c.n);
    compare(scores, classes);
  }
}

// The same table for GiniLog: targets -1/1 in group column 2, with patterns that must
// be left out (outside the group, missing score or target, a third target value).
TEST(GiniLog, UsesOnlyTheGroupsPatternsWithPresentScoresAndClassTargets) {
  std::vector<double> scores = kScores, targets;
  for (int32_t c : kClasses) targets.push_back(c ? 1.0 : -1.0);
  std::vector<int32_t> group(kScores.size(), 1);
  const struct { double score, target; int32_t member; } extra[] = {
      {0.05, 1, 2}, {-2, 1, 1}, {0.99, -2, 1}, {0.01, 0.5, 1}, {0.02, 1, 0}};
  for (auto e : extra) {
    scores.push_back(e.score);
    targets.push_back(e.target);
    group.push_back(e.member);
  }
  int32_t n = static_cast<int32_t>(scores.size());
  std::vector<int32_t> flags(static_cast<size_t>(n), 0);  // column 1: nobody
  flags.insert(flags.end(), group.begin(), group.end());
  int32_t column = 2, reserved = 0, missing = -2, trueValue = 1, falseValue = -1;
  EXPECT_NEAR(GiniLog(&column, &reserved, flags.data(), scores.data(), targets.data(), &n, &missing,
                      &trueValue, &falseValue),
              kGini, 1e-12);
}

TEST(GiniLog, ReportsWhatIsMissingWithItsCode) {
  struct Case {
    std::vector<double> targets;
    double expected;
  };
  const Case cases[] = {
      {{1, -2, -2}, -999.0},  // one usable pattern
      {{-1, -1, 0}, -998.0},  // no true pattern
      {{1, 1, 1}, -997.0},    // no false pattern
      {{-1, 1, 1}, 1.0},      // scores 1, 2, 3: the false pattern lowest
  };
  std::vector<double> scores = {1, 2, 3};
  std::vector<int32_t> flags = {1, 1, 1};
  int32_t column = 1, reserved = 0, n = 3, missing = -2, trueValue = 1, falseValue = -1;
  for (const Case& c : cases)
    EXPECT_NEAR(GiniLog(&column, &reserved, flags.data(), scores.data(), c.targets.data(), &n, &missing,
                        &trueValue, &falseValue),
                c.expected, 1e-12);
  column = 0;  // names no group
  EXPECT_EQ(GiniLog(&column, &reserved, flags.data(), scores.data(), cases[3].targets.data(), &n, &missing,
                    &trueValue, &falseValue),
            -999.0);
}

// GiniLog sorts keys that carry the class where it can and walks them itself; GiniF ranks
// the patterns one by one. They must give the very same Gini, to the bit: on scores of a
// logistic model (many ties, as the exponent is taken of a single-precision value), on
// scores of one sign or of both, with signed zeros and NaN, outside the group or missing,
// and call after call with the counts changing and coming back.
TEST(GiniLog, AgreesToTheBitWithTheRankedWalkOfGiniF) {
  struct Case {
    int32_t n;
    double offset;     // added to the logit: shifts the scores' signs in the linear cases
    bool probability;  // 1 / (1 + exp(-z)) of a single-precision z, else z itself
    int32_t trueEvery;
    int32_t outsideEvery;  // every so many patterns outside the group or missing (0: none)
    int32_t oddEvery;      // every so many scores -0 or +0 (0: none)
    bool nanToo;           // ... or NaN
    double grid = 0.0;     // the logit rounded to this step: ties across the classes
  };
  const Case cases[] = {
      {150000, 0.0, true, 3, 0, 0, false}, {50000, 0.0, true, 4, 7, 0, false}, {150000, 0.0, true, 5, 0, 0, false},
      {3000, -9.0, false, 3, 5, 0, false}, {3000, 9.0, false, 2, 0, 11, false}, {3000, 9.0, false, 2, 0, 11, true},
      {3000, 0.0, false, 3, 0, 13, false}, {3000, -9.0, false, 3, 0, 17, false}, {999, 0.0, true, 2, 3, 0, false},
      {2, 0.0, true, 2, 0, 0, false},      {3000, 0.0, true, 3, 0, 29, true},   {150000, 0.0, true, 3, 0, 0, false},
      {150000, 0.0, true, 3, 0, 0, false, 0.01}, {20000, -9.0, false, 4, 0, 0, false, 0.25}};
  for (const Case& c : cases) {
    std::vector<double> scores, targets, kept, keptTargets;
    std::vector<int32_t> flags;
    uint64_t state = 88172645463325252ull + static_cast<uint64_t>(c.n);
    for (int32_t i = 0; i < c.n; ++i) {
      state ^= state << 13, state ^= state >> 7, state ^= state << 17;
      const bool isTrue = i % c.trueEvery == 0;
      const double u = static_cast<double>(state >> 11) * 0x1.0p-53;
      double logit = 4.0 * u - 2.0 + (isTrue ? 0.8 : 0.0) + c.offset;
      if (c.grid > 0) logit = std::round(logit / c.grid) * c.grid;
      const auto z = static_cast<float>(logit);
      double score = c.probability ? 1.0 / (std::exp(-static_cast<double>(z)) + 1.0) : static_cast<double>(z);
      if (c.oddEvery && i % c.oddEvery == 0) {
        const uint64_t pick = (state >> 60) % (c.nanToo ? 3 : 2);
        score = pick == 0 ? -0.0 : pick == 1 ? 0.0 : std::nan("");
      }
      const int32_t outside = c.outsideEvery && i % c.outsideEvery == 0 ? static_cast<int32_t>((state >> 50) % 3) : -1;
      const double target = outside == 1 ? -2.0 : isTrue ? 1.0 : 0.0;
      if (outside == 2) score = -2.0;
      scores.push_back(score);
      targets.push_back(target);
      flags.push_back(outside == 0 ? 0 : 1);
      if (outside == -1) {
        kept.push_back(score);
        keptTargets.push_back(target);
      }
    }
    int32_t n = c.n, column = 1, reserved = 0, missing = -2, trueValue = 1, falseValue = 0;
    const double gini = GiniLog(&column, &reserved, flags.data(), scores.data(), targets.data(), &n, &missing,
                                &trueValue, &falseValue);
    int32_t k = static_cast<int32_t>(kept.size()), bins = 10;
    double iv = 0, ks = 0, split = 0, lift1 = 0, lift2 = 0;
    const double ranked = GiniF(kept.data(), keptTargets.data(), &k, &column, &column, &reserved, &missing,
                                &trueValue, &falseValue, &iv, &bins, &ks, &split, &lift1, &lift2);
    SCOPED_TRACE(testing::Message() << "n " << c.n << " offset " << c.offset << " odd " << c.oddEvery << " NaN "
                                    << c.nanToo << " grid " << c.grid);
    EXPECT_EQ(gini, ranked);
    EXPECT_GT(gini, 0.1);
  }
}

struct GiniFResult {
  double gini;
  double iv = -5, ks = -5, split = -5, lift1 = -5, lift2 = -5;
};

GiniFResult giniF(const std::vector<double>& scoreColumn, const std::vector<double>& targets, int32_t bins) {
  int32_t n = static_cast<int32_t>(targets.size());
  std::vector<double> patterns(static_cast<size_t>(n), 9.0);  // field 1: not used
  patterns.insert(patterns.end(), scoreColumn.begin(), scoreColumn.end());
  int32_t fields = 2, field = 2, reserved = 3, missing = -2, trueValue = 1, falseValue = -1;
  GiniFResult r{0.0};
  r.gini = GiniF(patterns.data(), targets.data(), &n, &fields, &field, &reserved, &missing, &trueValue,
                 &falseValue, &r.iv, &bins, &r.ks, &r.split, &r.lift1, &r.lift2);
  return r;
}

// Twenty usable patterns scored 1..20 (positions 6 and 7 tied at 6.5), eleven true,
// given in a scrambled order with patterns that must be left out.
struct GiniFTable {
  std::vector<double> scores, targets;
  GiniFTable() {
    const double ranked[] = {1, 2, 3, 4, 5, 6.5, 6.5, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20};
    const int classes[] = {0, 1, 0, 0, 1, 1, 0, 0, 1, 0, 1, 0, 1, 1, 0, 1, 1, 1, 1, 0};
    for (int i = 0; i < 20; ++i) {
      const int at = (i * 7) % 20;  // a permutation; keeps the tie's two classes in rank order
      scores.push_back(ranked[at]);
      targets.push_back(classes[at] ? 1.0 : -1.0);
    }
    for (auto [s, t] : {std::pair{-2.0, 1.0}, {4.5, -2.0}, {7.5, 0.0}}) {
      scores.push_back(s);
      targets.push_back(t);
    }
  }
};

TEST(GiniF, GiniKsAndSplitMatchAStandardPackage) {
  const GiniFTable table;
  const GiniFResult r = giniF(table.scores, table.targets, 6);
  // Values from R 4.2.2 on the twenty usable patterns: |2 AUC - 1| with AUC from
  // wilcox.test, D from ks.test, first reached at the score 12.
  EXPECT_NEAR(r.gini, 0.30303030303030298, 1e-12);
  EXPECT_NEAR(r.ks, 0.3232323232323232, 1e-12);
  EXPECT_EQ(r.split, 12.0);
}

TEST(GiniF, InformationValueClosesBinsByEachRule) {
  // nBins 6: binSize 20 div 6 = 3. Worked by hand: [1,2] closes on both shares above
  // 2.5 per cent, [3] on the multiple of 3, [4,5] on shares, the close due at 6 waits for
  // the tie 6-7 to end, then [8,9], [10,11], [12], [13-15], [16-18], and [19,20] at the
  // last pattern. Terms (tb/nT - fb/nF) ln((tb+.5)/(fb+.5) (nF+.5)/(nT+.5)) summed in R 4.2.2.
  const GiniFTable table;
  EXPECT_NEAR(giniF(table.scores, table.targets, 6).iv, 0.81095781557125057, 1e-12);
}

TEST(GiniF, SeparationRatiosAtATenthAndNineTenths) {
  const GiniFTable table;
  const GiniFResult r = giniF(table.scores, table.targets, 6);
  // At pattern 2: 1 of 11 true and 1 of 9 false below it, ratio (1/9)/(1/11); at pattern
  // 18: 10 of 11 and 8 of 9, ratio (1/9)/(1/11) again.
  EXPECT_NEAR(r.lift1, 11.0 / 9.0, 1e-12);
  EXPECT_NEAR(r.lift2, 11.0 / 9.0, 1e-12);

  // No true pattern in the lowest tenth: 999.
  const GiniFResult low = giniF({1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, {-1, -1, 1, 1, -1, 1, 1, -1, 1, 1}, 2);
  EXPECT_EQ(low.lift1, 999.0);
  // The nine-tenths point falls in a tie that ends at the last pattern: the point before
  // the tie is used: 6 of 6 true and 2 of 4 false below the score 9.
  const GiniFResult tail = giniF({1, 2, 3, 4, 5, 6, 7, 8, 9, 9}, {-1, 1, 1, 1, -1, 1, 1, 1, -1, -1}, 2);
  EXPECT_EQ(tail.lift2, 999.0);
  const GiniFResult tail2 = giniF({1, 2, 3, 4, 5, 6, 7, 8, 9, 9}, {-1, 1, 1, 1, -1, 1, -1, 1, -1, 1}, 2);
  // Below the score 9: 5 of 6 true and 3 of 4 false; largest ratio (100 - 75)/(100 - 83.3).
  EXPECT_NEAR(tail2.lift2, 25.0 / (100.0 - 500.0 / 6.0), 1e-12);
}

TEST(GiniF, FewerPatternsThanBinsCloseABinAtEveryScore) {
  // Four usable patterns and 10 bins: each score group is a bin. Value from R 4.2.2 of
  // the sum of terms over the groups (0 true, 1 false), (1, 1), (1, 0).
  EXPECT_NEAR(giniF({1, 2, 2, 3}, {-1, 1, -1, 1}, 10).iv, 1.0986122886681098, 1e-12);
}

TEST(GiniF, RefusesWhatCannotBeFormedAndLeavesTheOutputs) {
  const GiniFTable table;
  const GiniFResult cases[] = {
      giniF({3.0, -2.0}, {1, -1}, 10),    // one usable pattern
      giniF({1.0, 2.0}, {-2, 0.5}, 10),   // no class target
      giniF(table.scores, table.targets, 0),  // no bins: the bin size would divide by zero
  };
  for (const GiniFResult& r : cases) {
    EXPECT_EQ(r.gini, -999.0);
    for (double out : {r.iv, r.ks, r.split, r.lift1, r.lift2}) EXPECT_EQ(out, -5.0);
  }
}

}  // namespace

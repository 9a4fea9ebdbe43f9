#include "svm/BoundStats.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>

using namespace korsvm;

namespace {
void expectRelNear(double actual, double expected, double rel, const char* what) {
  EXPECT_NEAR(actual, expected, rel * std::max(1.0, std::fabs(expected))) << what;
}
}  // namespace

TEST(InverseNormal, MatchesReferenceQuantilesInAllThreeRegions) {
  // Values from R 4.2.2 qnorm(p), printed with 17 digits; they agree with mpmath 1.3
  // (40 digits, root of ncdf(z) = p) to 3e-16 relative.
  struct Case { double p, z; };
  const Case cases[] = {
      {1e-300, -37.047096299361201},   {1e-20, -9.2623400897984052},
      {1e-10, -6.3613409024040557},    {1e-05, -4.2648907939228256},
      {0.001, -3.0902323061678132},    {0.01, -2.3263478740408408},
      {0.025, -1.9599639845400538},    {0.05, -1.6448536269514726},
      {0.1, -1.2815515655446008},      {0.3, -0.52440051270804067},
      {0.425, -0.18911842627279249},   {0.5, 0.0},
      {0.6, 0.25334710313579978},      {0.9, 1.2815515655446008},
      {0.925, 1.4395314709384559},     {0.975, 1.9599639845400536},
      {0.99, 2.3263478740408408},      {0.999999, 4.7534243088170891},
      {1 - 1e-12, 7.0344869100478356},
  };
  for (const Case& c : cases)
    EXPECT_NEAR(inverseNormal(c.p), c.z, 1e-14 * std::max(1.0, std::fabs(c.z))) << c.p;
}

TEST(InverseNormal, AnswersZeroOutsideTheOpenInterval) {
  for (double p : {0.0, 1.0, -0.5, 1.5, std::nan("")}) EXPECT_EQ(inverseNormal(p), 0.0) << p;
}

TEST(BinomialTail, MatchesExactBinomialSums) {
  // Values from R 4.2.2 pbinom(k, n, eps).
  struct Case { int k, n; double eps, tail; };
  const Case cases[] = {
      {0, 10, 0.1, 0.34867844010000032},    {3, 10, 0.25, 0.77587509155273426},
      {5, 20, 0.5, 0.020694732666015642},   {12, 100, 0.05, 0.99853565199196548},
      {0, 1000, 0.001, 0.36769542477096406}, {40, 200, 0.3, 0.00092831455748080616},
  };
  for (const Case& c : cases) expectRelNear(binomialTail(c.k, c.n, c.eps), c.tail, 1e-12, "pbinom");
}

TEST(BinomialTail, EndsOfTheRate) {
  EXPECT_EQ(binomialTail(3, 10, 0.0), 1.0);
  EXPECT_EQ(binomialTail(3, 10, 1.0), 0.0);
  for (double eps : {0.0, 0.2, 0.5, 0.9, 1.0}) EXPECT_NEAR(binomialTail(10, 10, eps), 1.0, 1e-12) << eps;
  EXPECT_NEAR(binomialTail(25, 10, 0.4), 1.0, 1e-12);  // more allowed errors than trials
}

TEST(CompressionTail, MatchesClosedForm) {
  // Values from R 4.2.2: n * choose(n, m) * pbinom(k, n - m, eps).
  struct Case { int k, n, m; double eps, tail; };
  const Case cases[] = {
      {0, 10, 3, 0.2, 251.65824000000009},
      {2, 20, 5, 0.1, 253006.34369149018},
      {4, 50, 10, 0.3, 1315311840.2412565},
      {10, 100, 20, 0.15, 1.7685380216899896e+22},
  };
  for (const Case& c : cases) expectRelNear(compressionTail(c.k, c.n, c.m, c.eps), c.tail, 1e-11, "compression");
}

TEST(CompressionTail, SaturatesAtTheLargestDouble) {
  // C(2000, 1000) alone is about 1e600.
  EXPECT_EQ(compressionTail(0, 2000, 1000, 1e-9), DBL_MAX);
  EXPECT_EQ(compressionTail(3, 10, 2, 1.0), 0.0);
}

TEST(InvertTail, BinomialMatchesOneSidedClopperPearsonUpperLimit) {
  // Values from R 4.2.2 qbeta(1 - delta, k + 1, n - k).
  struct Case { int k, n; double delta, limit; };
  const Case cases[] = {
      {0, 10, 0.05, 0.2588655508930523},  {3, 30, 0.05, 0.23859785729325089},
      {4, 50, 0.1, 0.15354815190441673},  {12, 100, 0.01, 0.2159499840713015},
      {49, 50, 0.05, 0.99897466013276792},
  };
  for (const Case& c : cases) {
    const double bound = invertTail(c.k, c.n, c.delta, 0, false);
    EXPECT_GE(bound, c.limit) << c.k << "/" << c.n;  // the upper end of the final interval
    EXPECT_LE((bound - c.limit) / bound, 1e-6) << c.k << "/" << c.n;
  }
}

TEST(InvertTail, CompressionMatchesAnIndependentRoot) {
  // Roots from R 4.2.2 uniroot of n * choose(n, m) * pbinom(k, n - m, eps) = delta, tol 1e-15.
  struct Case { int k, n, m; double delta, root; };
  const Case cases[] = {
      {0, 10, 3, 0.05, 0.76326877964905437},
      {2, 20, 5, 0.1, 0.77028071968356049},
      {4, 50, 10, 0.05, 0.66925891271144189},
  };
  for (const Case& c : cases) {
    const double bound = invertTail(c.k, c.n, c.delta, c.m, true);
    EXPECT_GE(bound, c.root);
    EXPECT_LE((bound - c.root) / bound, 1e-6);
  }
}

TEST(InvertTail, LevelsNoTailReachesStillEnd) {
  // Every tail is below a level of 2 and not a number never compares: the search must end.
  EXPECT_LE(invertTail(3, 10, 2.0, 0, false), 1e-300);
  EXPECT_GT(invertTail(3, 10, std::nan(""), 0, false), 0.0);
  // No errors allowed at all (a negative count): the tail is 0 everywhere.
  EXPECT_LE(invertTail(-1, 10, 0.05, 0, false), 1e-300);
  // Every trial may fail: the tail is 1 everywhere and the bound goes to 1.
  EXPECT_EQ(invertTail(10, 10, 0.05, 0, false), 1.0);
}

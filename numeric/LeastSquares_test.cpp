/*
 * Checks the factorisation against reference values and its own identities: fits by rotations, the
 * inverse of the factor, dependent columns, refused requests, and the cross-product route against
 * the rotations. A test starts the library-wide store, feeds it observations, then queries it
 * through the solving routines or reads lsqStore() directly. Because that store is shared, tests
 * that compare two states copy the first, and the fixture releases the store after each test.
 */
#include "numeric/LeastSquares.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace korlog;

namespace {
// Includes rows (constant first when fitted) of a small table, weight per row.
void includeRows(const std::vector<std::vector<double>>& rows, const std::vector<double>& y,
                 const std::vector<double>& w) {
  for (size_t i = 0; i < rows.size(); ++i) {
    // fLsqInclude overwrites the row it is given, so it gets a copy and the caller's table stays
    // as it was.
    std::vector<double> row = rows[i];
    fLsqInclude(w[i], row.data(), y[i]);
  }
}

// TearDown also runs after a failed ASSERT has left the test body early, so a store does not carry
// over into the next test.
struct StoreReleased : ::testing::Test {
  void TearDown() override { fLsqRelease(); }
};

// A weighted regression with two variables and a constant.
const double kX1[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
const double kX2[] = {2.5, -1, 0.5, 3, 2, -2, 1.5, 0, 4, -0.5};
const double kY[] = {3.1, 2.2, 4.8, 8.9, 8.1, 4.7, 10.2, 9.4, 15.8, 10.9};
const double kW[] = {1, 2, 0.5, 1.5, 1, 3, 2, 1, 0.25, 1};

void includeWeightedTable() {
  for (int i = 0; i < 10; ++i) {
    // Built anew for each observation, since the include overwrites it. The constant's 1 has to be
    // supplied here as column 0.
    double row[3] = {1.0, kX1[i], kX2[i]};
    fLsqInclude(kW[i], row, kY[i]);
  }
}
}  // namespace

using LeastSquares = StoreReleased;

TEST_F(LeastSquares, ThreePointsOnTheDiagonalGiveConstantZeroAndSlopeOne) {
  ASSERT_TRUE(fLsqStart(1, true));
  includeRows({{1, 1}, {1, 2}, {1, 3}}, {1, 2, 3}, {1, 1, 1});
  double beta[2] = {-9, -9};
  int32_t status = -9;
  fLsqCoefficients(beta, 2, &status);
  EXPECT_EQ(status, 0);
  EXPECT_NEAR(beta[0], 0.0, 1e-14);
  EXPECT_NEAR(beta[1], 1.0, 1e-14);
}

// Values from R 4.2.2 lm(y ~ x1 + x2, weights = w) on this table (coefficients, vcov,
// and the residual sums of squares of y ~ 1 and y ~ x1); qr.coef on the weighted design
// gives the same coefficients.
TEST_F(LeastSquares, WeightedFitMatchesQrCoefficientsAndCovariance) {
  ASSERT_TRUE(fLsqStart(2, true));
  includeWeightedTable();
  double beta[3];
  int32_t status = -9;
  fLsqCoefficients(beta, 3, &status);
  EXPECT_EQ(status, 0);
  const double coef[3] = {0.49954997265969947, 1.1194687999719553, 1.136424013518974};
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(beta[i], coef[i], 1e-12 * std::fabs(coef[i])) << i;

  double variance = 0, covariance[6], se[3];
  fLsqCovariance(3, &variance, covariance, 6, se, &status);
  EXPECT_EQ(status, 0);
  // The residual sum of squares over observations minus columns: 3.50111 / (10 - 3) = 0.500159.
  // The number of rows enters, not the sum of the weights, which is 13.25.
  EXPECT_NEAR(variance, 0.50015899496427529, 1e-12);
  // s^2 (X'WX)^-1 packed row by row.
  const double cov[6] = {0.20885209729573864,   -0.031809686080349175, -0.010190671599980361,
                         0.0059635529668436152, 0.0011622149741651439, 0.011360400895099159};
  for (int i = 0; i < 6; ++i) EXPECT_NEAR(covariance[i], cov[i], 1e-11 * std::fabs(cov[i])) << i;
  // The packed rows hold 3, 2 and 1 values, so the diagonal sits at 0, 3 and 5.
  EXPECT_NEAR(se[0], std::sqrt(cov[0]), 1e-12);
  EXPECT_NEAR(se[1], std::sqrt(cov[3]), 1e-12);
  EXPECT_NEAR(se[2], std::sqrt(cov[5]), 1e-12);

  fLsqResidualSS();
  const double rss[3] = {146.48499999999993, 60.359591004299418, 3.5011129647499275};
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(lsqStore()->residualSS[i], rss[i], 1e-10 * rss[i]) << i;

  fLsqUnitCovariance(3, covariance, 6, se, &status);
  EXPECT_EQ(status, 0);
  EXPECT_NEAR(covariance[0], cov[0] / 0.50015899496427529, 1e-11);
}

TEST_F(LeastSquares, InverseFactorTimesFactorIsTheIdentity) {
  ASSERT_TRUE(fLsqStart(2, true));
  includeWeightedTable();
  double inverse[3];
  fLsqInverse(3, inverse);
  // Unit upper triangles: U = [1 a b; 0 1 c; 0 0 1], inverse [1 d e; 0 1 f; 0 0 1].
  LsqStore s = *lsqStore();
  // r() is not const and lsqStore() gives a const pointer, hence the copy s. Setting the entries
  // of U Uinv above the diagonal to 0 gives the three sums tested below.
  const double a = s.r(0, 1), b = s.r(0, 2), c = s.r(1, 2);
  EXPECT_NEAR(inverse[0] + a, 0.0, 1e-12);            // (U Uinv)(1,2)
  EXPECT_NEAR(inverse[1] + a * inverse[2] + b, 0.0, 1e-12);  // (1,3)
  EXPECT_NEAR(inverse[2] + c, 0.0, 1e-12);            // (2,3)
}

TEST_F(LeastSquares, ObservationOfWeightZeroOnlyCounts) {
  ASSERT_TRUE(fLsqStart(2, true));
  includeWeightedTable();
  // Copied by value, as the include changes the store in place. The comparisons below are exact: a
  // weight of 0 must not disturb even the last bit, though the row lies far outside the table.
  const LsqStore before = *lsqStore();
  double row[3] = {1.0, 50.0, -7.0};
  fLsqInclude(0.0, row, 123.0);
  const LsqStore& after = *lsqStore();
  EXPECT_EQ(after.nObs, before.nObs + 1);
  EXPECT_EQ(after.rowScale, before.rowScale);
  EXPECT_EQ(after.upperR, before.upperR);
  EXPECT_EQ(after.projection, before.projection);
  EXPECT_EQ(after.errorSS, before.errorSS);
}

// The field third is used directly as an index into the four candidate values built in the test,
// and status is minus the number of flags set.
struct SingularCase {
  const char* name;
  int third;  // how column 3 is made from columns 1 and 2 (0: independent)
  int32_t status;
  bool flags[3];
};

TEST_F(LeastSquares, SingularFindsColumnsInTheSpanOfEarlierOnes) {
  for (const SingularCase& c : {SingularCase{"independent", 0, 0, {false, false, false}},
                                SingularCase{"copy of column 1", 1, -1, {false, false, true}},
                                SingularCase{"x1 + 2 x2", 2, -1, {false, false, true}},
                                SingularCase{"all zero", 3, -1, {false, false, true}}}) {
    // Each start replaces the store of the case before. Without a constant the three columns are
    // just the row's values.
    ASSERT_TRUE(fLsqStart(3, false));
    for (int i = 0; i < 10; ++i) {
      const double third[] = {std::cos(i * 1.7), kX1[i], kX1[i] + 2 * kX2[i], 0.0};
      double row[3] = {kX1[i], kX2[i], third[c.third]};
      fLsqInclude(1.0, row, kY[i]);
    }
    bool lindep[3];
    int32_t status = 99;
    fLsqSingular(lindep, &status);
    EXPECT_EQ(status, c.status) << c.name;
    for (int j = 0; j < 3; ++j) EXPECT_EQ(lindep[j], c.flags[j]) << c.name << " column " << j + 1;
    EXPECT_EQ(lsqStore()->nObs, 10) << c.name;
  }
}

TEST_F(LeastSquares, DependentColumnGetsZeroAndTheRestFitAsWithoutIt) {
  ASSERT_TRUE(fLsqStart(3, true));
  for (int i = 0; i < 10; ++i) {
    double row[4] = {1.0, kX1[i], kX2[i], kX1[i] - kX2[i]};
    fLsqInclude(kW[i], row, kY[i]);
  }
  bool lindep[4];
  int32_t status = 0;
  fLsqSingular(lindep, &status);
  EXPECT_EQ(status, -1);
  EXPECT_TRUE(lindep[3]);
  double beta[4];
  fLsqCoefficients(beta, 4, &status);
  // This code names the column, 4 counted from 1, whereas the -1 above counted dependent columns
  // and lindep[3] is indexed from 0.
  EXPECT_EQ(status, -4);
  EXPECT_EQ(beta[3], 0.0);
  const double coef[3] = {0.49954997265969947, 1.1194687999719553, 1.136424013518974};
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(beta[i], coef[i], 1e-10) << i;
}

TEST_F(LeastSquares, RequestsOutOfRangeAreRefused) {
  ASSERT_TRUE(fLsqStart(2, true));
  includeRows({{1, 1, 2}, {1, 2, 1}, {1, 3, 5}}, {1, 2, 3}, {1, 1, 1});
  double beta[3] = {7, 7, 7};
  int32_t status = 0;
  fLsqCoefficients(beta, 0, &status);
  EXPECT_EQ(status, 4);
  fLsqCoefficients(beta, 4, &status);
  EXPECT_EQ(status, 4);
  EXPECT_EQ(beta[0], 7.0);

  double variance = -1, covariance[6], se[3];
  // With 3 observations for 3 columns both refusals apply here, but the size, 5 where 6 are
  // needed, is reported first; once it fits, the next call gets to status 2.
  fLsqCovariance(3, &variance, covariance, 5, se, &status);
  EXPECT_EQ(status, 1) << "packed storage too small";
  fLsqCovariance(3, &variance, covariance, 6, se, &status);
  EXPECT_EQ(status, 2) << "as many observations as columns";
  EXPECT_EQ(variance, -1.0);
}

TEST_F(LeastSquares, CovarianceNamesARowWithoutScale) {
  ASSERT_TRUE(fLsqStart(2, true));
  // The middle column is zero throughout, so the second row has no scale. Four observations for
  // three columns keep the count test (status 2) from answering first; the -2 is that row counted
  // from 1.
  includeRows({{1, 0, 2}, {1, 0, 1}, {1, 0, 5}, {1, 0, 3}}, {1, 2, 3, 4}, {1, 1, 1, 1});
  double variance, covariance[6], se[3];
  int32_t status = 0;
  fLsqCovariance(3, &variance, covariance, 6, se, &status);
  EXPECT_EQ(status, -2);
}

TEST_F(LeastSquares, StartReplacesTheStoreAndReleaseFreesIt) {
  ASSERT_TRUE(fLsqStart(4, true));
  EXPECT_EQ(lsqStore()->columns, 5);
  EXPECT_EQ(lsqStore()->upperR.size(), 10u);
  ASSERT_TRUE(fLsqStart(2, false));
  EXPECT_EQ(lsqStore()->columns, 2);
  EXPECT_EQ(lsqStore()->nObs, 0);
  fLsqRelease();
  EXPECT_EQ(lsqStore(), nullptr);
  // With the constant this asks for 2^31 columns, one more than an int32_t can count.
  EXPECT_FALSE(fLsqStart(INT32_MAX, true)) << "more columns than a store can hold";
  EXPECT_EQ(lsqStore(), nullptr);
}

// The factor of the weighted table's cross-product is the rotations' one to rounding:
// scales, unit triangle, projections and the residual sum of squares.
TEST_F(LeastSquares, CrossProductGivesTheRotationsFactor) {
  double gram[6] = {}, moments[3] = {}, yy = 0.0;
  for (int i = 0; i < 10; ++i) {
    const double z[3] = {1.0, kX1[i], kX2[i]};
    // pos runs on across the rows, so gram fills as (0,0), (0,1), (0,2), (1,1), (1,2), (2,2), the
    // packing fLsqFromCrossProduct expects.
    for (int a = 0, pos = 0; a < 3; ++a) {
      moments[a] += kW[i] * kY[i] * z[a];
      for (int b = a; b < 3; ++b) gram[pos++] += kW[i] * z[a] * z[b];
    }
    yy += kW[i] * kY[i] * kY[i];
  }
  ASSERT_TRUE(fLsqStart(2, true));
  includeWeightedTable();
  const LsqStore rotations = *lsqStore();
  ASSERT_TRUE(fLsqStart(2, true));
  ASSERT_TRUE(fLsqFromCrossProduct(gram, moments, yy, 10));
  const LsqStore& cross = *lsqStore();
  EXPECT_EQ(cross.nObs, 10);
  for (int i = 0; i < 3; ++i) {
    EXPECT_NEAR(cross.rowScale[i], rotations.rowScale[i], 1e-12 * rotations.rowScale[i]) << i;
    EXPECT_NEAR(cross.projection[i], rotations.projection[i], 1e-12 * std::fabs(rotations.projection[i])) << i;
  }
  for (size_t i = 0; i < rotations.upperR.size(); ++i)
    EXPECT_NEAR(cross.upperR[i], rotations.upperR[i], 1e-12 * std::fabs(rotations.upperR[i])) << i;
  EXPECT_NEAR(cross.errorSS, rotations.errorSS, 1e-10 * rotations.errorSS);
}

// A column that is nearly the constant plus another loses its pivot in the cross-product:
// the store is left as it was for the rotations.
TEST_F(LeastSquares, CrossProductRefusesANearlyDependentColumn) {
  double gram[6] = {}, moments[3] = {};
  for (int i = 0; i < 10; ++i) {
    // The third column departs from 2 x1 + 1 by only 1e-5, so about 1e-9 of its squared length of
    // roughly 1770 is its own: a share near 5.5e-13, far below kLsqGramPivotFloor.
    const double z[3] = {1.0, kX1[i], 2.0 * kX1[i] + 1.0 + (i % 2 ? 1e-5 : -1e-5)};
    for (int a = 0, pos = 0; a < 3; ++a) {
      moments[a] += kY[i] * z[a];
      for (int b = a; b < 3; ++b) gram[pos++] += z[a] * z[b];
    }
  }
  ASSERT_TRUE(fLsqStart(2, true));
  EXPECT_FALSE(fLsqFromCrossProduct(gram, moments, 100.0, 10));
  EXPECT_EQ(lsqStore()->nObs, 0);
  EXPECT_EQ(lsqStore()->rowScale, std::vector<double>(3, 0.0));
}

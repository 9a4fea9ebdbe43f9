/*
 * Trains a tiny machine, then rebuilds its decision values from support vectors and coefficients
 * alone, so that training and scoring are checked against the same line. Short arrays are tried
 * last.
 */
#include "numeric/facade/SvmFacade.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include <stdexcept>

// Through the program folder's libkorSVM.so: a four-pattern linear job, then its machine
// scored again from the model's numbers.
TEST(SvmFacade, TrainsAndScoresThroughTheBoundLibrary) {
  EXPECT_EQ(korsvm_facade::svmdlltest(), 99);
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const std::vector<std::string> names = {dir.filePath("korvalen_svm.txt").toStdString(),
                                          dir.filePath("korvalen_svm.svm").toStdString()};
  std::vector<int16_t> io(8, 0);
  std::vector<int32_t> lo(25, 0);
  std::vector<double> dbl(8, 0.0);
  // Four patterns with one feature, the sizes doCSVM checks the arrays against.
  lo[0] = 4;
  lo[1] = 1;
  lo[8] = 1;
  lo[9] = 1;
  lo[10] = 1;
  dbl[1] = 100;
  dbl[2] = 1;
  // x = 3, -2, 2, -1: the two inner points carry the machine w = 2/3, b = -1/3.
  std::vector<double> x = {3, -2, 2, -1}, y = {1, 0, 1, 0}, out(4);
  // The switches in io are all 0, so empty validation spans are accepted.
  EXPECT_EQ(korsvm_facade::doCSVM(names, io, lo, dbl, x, y, out, {}, {}, {}, nullptr), 0);
  for (int p = 0; p < 4; ++p) EXPECT_NEAR(out[p], 2.0 / 3 * x[p] - 1.0 / 3, 2e-3) << p;
  EXPECT_TRUE(QFile::exists(dir.filePath("korvalen_svm.svm")));

  // The weight is 2/9 * 2 + (-2/9) * (-1) = 2/3, and x = 2 scores 4/3 - 1/3 = 1.
  const std::vector<double> sv = {2, -1}, coef = {2.0 / 9, -2.0 / 9};
  const auto scored = korsvm_facade::fSCM_ScoreUp(x, 4, 1, sv, {}, coef, 0, 0, -1.0 / 3, 0, 2, 0);
  for (int p = 0; p < 4; ++p) EXPECT_NEAR(scored[p], 2.0 / 3 * x[p] - 1.0 / 3, 1e-12) << p;

  std::vector<double> shortOut(3);
  EXPECT_THROW(korsvm_facade::doCSVM(names, io, lo, dbl, x, y, shortOut, {}, {}, {}, nullptr),
               std::invalid_argument);
  // Three support vectors are stated and two are given.
  EXPECT_THROW(korsvm_facade::fSCM_ScoreUp(x, 4, 1, sv, {}, coef, 0, 0, 0, 0, 3, 0), std::invalid_argument);
}

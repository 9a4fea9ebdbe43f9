/*
 * Takes one small network through a forward pass and both weight changes, with values that can be
 * worked out by hand.
 */
#include "numeric/facade/NetStepsFacade.h"

#include <gtest/gtest.h>

#include <vector>

// One hidden tanh unit plus the bias unit, through the program folder's libkorLog.so.
TEST(NetStepsFacade, PassAndStepThroughTheBoundLibrary) {
  // The arrays start at unit 3, so hidden and who hold units 3 and 4, while wih, linear and frozen
  // cover only the tanh unit. Its input is 2 * 0 + 1 * 0.5 = 0.5.
  std::vector<double> inputs = {2.0, 1.0}, wih = {0.0, 0.5}, who = {1.0, 0.25}, hidden(2, 0), linear = {0};
  std::vector<int16_t> frozen = {0};
  const auto result = korlog_facade::dllCalcNet(3, 4, 2, hidden.data(), wih.data(), who.data(), inputs.data(),
                                                linear.data(), 1.0);
  EXPECT_NEAR(result.netOutput, 0.71211715726000974, 1e-15);  // tanh(0.5) + 0.25, tanh from R
  EXPECT_NEAR(result.netError, result.netOutput - 1.0, 1e-15);
  korlog_facade::dllChangeWHO(3, 4, 1.0, hidden.data(), 200.0, who.data(), frozen.data(), true);
  // An error of 200 at rate 1 is far too large a step, so both weights land on the tight limit.
  EXPECT_EQ(who, (std::vector<double>{-5.0, -5.0}));
  korlog_facade::dllChangeWIH(3, 4, 0.1, hidden.data(), 1.0, wih.data(), who.data(), 2, inputs.data(), linear.data(),
                              frozen.data());
  // A weight of exactly 0 is expected to stay 0, although its input is 2.
  EXPECT_EQ(wih[0], 0.0);
  EXPECT_GT(wih[1], 0.5);
}

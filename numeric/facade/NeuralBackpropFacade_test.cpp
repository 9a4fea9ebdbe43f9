/*
 * Trains a small network, scores the same patterns again and checks that short arrays are refused.
 */
#include "numeric/facade/NeuralBackpropFacade.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

using namespace korlog_facade;

TEST(NeuralBackpropFacade, TrainsAndScoresThroughTheBoundLibrary) {
  const std::vector<double> x = {-2, -1, 1, 2, 0.5, -0.5, 0.25, 1.5};  // 4 patterns x 2 inputs
  const std::vector<int32_t> y = {0, 0, 1, 1};
  const NeuralFit fit = fneuralbackprop(0, 20, x, 4, 2, 3, y, 0.5);
  EXPECT_EQ(fit.inputWeights.size(), 9u);
  EXPECT_EQ(fit.outputWeights.size(), 4u);
  // The comparison is exact: scoring with the returned weights must reproduce the training scores
  // bit for bit.
  EXPECT_EQ(fcalcneuralbackprop(x, 4, 2, 3, fit.inputWeights, fit.outputWeights), fit.scores);
  // Eight input weights are one short of (2 + 1) * 3.
  EXPECT_THROW(fcalcneuralbackprop(x, 4, 2, 3, std::vector<double>(8), fit.outputWeights), std::invalid_argument);
  EXPECT_THROW(fneuralbackprop(0, 20, x, 5, 2, 3, y, 0.5), std::invalid_argument);
}

/*
 * Runs recoding, the cascade and the turning point search through the bound library on small data.
 * The first test follows three records into two output rows, the second builds its matrices column
 * by column.
 */
#include "numeric/facade/RecodeFacade.h"
#include "numeric/facade/CascadeFacade.h"
#include "numeric/facade/TurningPointFacade.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

TEST(RecodeFacade, RecodesThroughTheBoundLibrary) {
  // The third record is not selected, which leaves two records for the two output rows.
  const std::vector<int32_t> selection = {1, 1, 0};
  const std::vector<int16_t> missing = {0, 0, 0};
  // An input of 0.5 on the field range 0 to 4 is (0.5 + 1) / 2 * 4 = 3, which matches the label
  // "3".
  const std::vector<double> outputs = {2, 4, 9}, inputs = {-1, 0.5, 1}, fieldMax = {4}, fieldMin = {0}, repl = {0};
  const std::vector<int32_t> index = {1, 0, -1, 1};
  korlog_facade::RecodeRequest r;
  r.selection = selection;
  r.isMissingOutput = missing;
  r.outputData = outputs;
  r.inputData = inputs;
  r.fieldMax = fieldMax;
  r.fieldMin = fieldMin;
  r.replacement = repl;
  r.recodeIndex = index;
  r.categoryLabels = {"3", "yes"};
  r.markerValues = {{"no", "yes", "yes"}};
  std::vector<double> recoded(4, -7), targets(2, -7);
  korlog_facade::fRecodeData1(r, recoded, targets, 2, nullptr);
  // Field values 0 and 3 in field units; markers "no", "yes"; targets 2 and 4 onto 0..1.
  EXPECT_EQ(recoded, (std::vector<double>{0, 1, 0, 1}));
  EXPECT_EQ(targets, (std::vector<double>{0, 1}));
  // The second variable now names marker column 2, but the request holds one.
  const std::vector<int32_t> noSuchMarker = {1, 0, -1, 2};
  r.recodeIndex = noSuchMarker;
  EXPECT_THROW(korlog_facade::fRecodeData1(r, recoded, targets, 2, nullptr), std::invalid_argument);
}

TEST(RecodeFacade, CascadeAndTurningPointsThroughTheBoundLibrary) {
  std::vector<double> patterns, targets;
  // Column 1 climbs from -1.0 to 0.9 in steps of 0.1; the targets switch from -1 to 1 at p = 10,
  // where it reaches 0.
  for (int p = 0; p < 20; ++p) patterns.push_back(p / 10.0 - 1.0);
  patterns.insert(patterns.end(), 20, 1.0);
  patterns.insert(patterns.end(), 20, 0.0);
  for (int p = 0; p < 20; ++p) targets.push_back(p < 10 ? -1.0 : 1.0);
  const auto r = korlog_facade::fRarorOze(patterns, targets, 3, 2, 5, 0, 10, 5, 5, true);
  EXPECT_EQ(r.output.size(), 20u);
  EXPECT_EQ(r.inputWeights[2], 1.0);
  const auto [high, low] = korlog_facade::fGetMax(r.trainError, r.validError, r.testError, 1, 2);
  EXPECT_GE(high, low);

  const std::vector<double> x = {1, 2, 3, 4, 5, 6, 7, 8, 9}, y = {0, 1, 2, 3, 4, 3, 2, 1, 0};
  std::vector<double> table(3 * 4, -99);
  korlog_facade::TurningPointSettings s;
  s.windowSize = 3;
  s.smoothing = 100;
  s.maxKnots = 4;
  korlog_facade::FIND_TURNING_POINT(1, table, x, y, s);
  // Each table column has maxKnots = 4 slots, so index 4 + 1 is the second knot in column 2.
  EXPECT_EQ(table[4 + 1], 5.0);   // the peak's position
  EXPECT_EQ(table[8 + 1], 3.0);   // a maximum
  // Field 2 would need 2 * 9 = 18 pattern values, and x has 9.
  EXPECT_THROW(korlog_facade::FIND_TURNING_POINT(2, table, x, y, s), std::invalid_argument);
}

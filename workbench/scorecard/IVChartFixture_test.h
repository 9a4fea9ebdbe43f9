#pragma once
// One numeric input's bin tables for the bin profile chart's tests: a missing bin apart and
// three bins upward, the same downward, with the chart's ranges of probability, contribution
// and weight of evidence.
#include "data/DataSelection.h"
#include "data/PatternSet.h"
#include "workbench/scorecard/FakeBinningWindow_test.h"
#include "workbench/setup/Workbench.h"

#include <gtest/gtest.h>

class IVChartFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    resetWorkbench();
    resetDataSelection();
    resetPatternSet();
    dataSelection().InputNames = {QStringLiteral("v")};
    PatternSet& p = patternSet();
    p.FieldMin.redim(1, 2);
    p.FieldMax.redim(1, 2);
    p.FieldMin(1) = 10;
    p.FieldMax(1) = 2000;
    workbench().IVVarName.redim(1, 1);
    workbench().IVVarName(1) = QStringLiteral("v");
    w.categorical = {{"v"}};
    IVBinTables& t = w.tables;
    t.IVFieldIndex.redim(1, 1);
    t.IVFieldIndex(1) = 1;
    // Upward bins: missing (x -2), then x -1, 0, 1; downward the same bins.
    for (Array3<double>* table : {&t.IVBinsUp, &t.IVBinsDown}) {
      table->redim(1, 9, 1, 5, 1, 1);
      for (int s = 1; s <= 5; ++s)
        for (int k = 1; k <= 9; ++k) (*table)(k, s, 1) = -99;
      for (int b = 0; b < 4; ++b) {
        const double stats[9] = {kBins[b][0], kBins[b][1], 0.05 * b, kBins[b][2], kBins[b][3], 10, kBins[b][4],
                                 kBins[b][4] * 0.8, kBins[b][4] * 1.2};
        for (int k = 1; k <= 9; ++k) (*table)(k, b + 1, 1) = stats[k - 1];
      }
    }
    t.IVProbMax = 0.6;
    t.IVProbMin = 0.2;
    t.IVContMax = 0.15;
    t.IVContMin = 0.0;
    t.IVWOEMax = 0.72;
    t.IVWOEMin = -0.96;
  }
  void TearDown() override {
    resetWorkbench();
    resetDataSelection();
    resetPatternSet();
  }
  // Probability, x, low and high ends, weight of evidence of each bin.
  static constexpr double kBins[4][5] = {
      {0.3, -2, -2, -2, -0.4}, {0.2, -1, -1, -0.5, -0.8}, {0.5, 0, -0.5, 0.5, 0.2}, {0.6, 1, 0.5, 1, 0.6}};
  FakeBinningWindow w;
};

// The bin profile chart's figures, worked out with no picture: the ranges and margins, the
// y scale's labels, the points with the missing bin apart and the band of the weight of
// evidence, the title and the x axis' end labels.
#include "workbench/scorecard/IVChart.h"

#include "platform/testing/Responders.h"
#include "workbench/scorecard/IVChartFixture_test.h"

#include <gtest/gtest.h>

namespace {

class ChartFigures : public IVChartFixture {
 protected:
  ScopedMsgBoxResponder boxes;
};

TEST_F(ChartFigures, ANumericInputsRangesTicksPointsAndEndLabels) {
  struct Case {
    int16_t kind;
    double yMin, yMax;
    QStringList ticks;
    const char* title;
  };
  for (const Case& c : {Case{1, 0.2, 0.6, {"0.2", "0.6"}, "v - Prob"}, Case{2, 0.0, 0.15, {"0", "0.15"}, "v - IV cont"},
                        Case{3, -0.96, 0.72, {"-0.96", "0.72", "0"}, "v - WOE"}}) {
    SCOPED_TRACE(c.kind);
    const IVChartFigures f = ivChartFigures(w, QStringLiteral("v"), c.kind);
    ASSERT_TRUE(f.plottable);
    EXPECT_FALSE(f.categorical);
    EXPECT_FALSE(f.notInput);
    // The missing bin stays out of the x range; margins a tenth of each range.
    EXPECT_DOUBLE_EQ(f.axisMin, -1.0);
    EXPECT_DOUBLE_EQ(f.axisMax, 1.0);
    EXPECT_DOUBLE_EQ(f.dx, 0.2);
    EXPECT_DOUBLE_EQ(f.yMin, c.yMin);
    EXPECT_DOUBLE_EQ(f.yMax, c.yMax);
    EXPECT_DOUBLE_EQ(f.dy, (c.yMax - c.yMin) / 10);
    QStringList ticks;
    for (const IVChartFigures::Tick& t : f.ticks) ticks << t.text;
    EXPECT_EQ(ticks, c.ticks);
    EXPECT_EQ(f.title, c.title);
    // Scaled back to the field's own range 10..2000.
    EXPECT_TRUE(f.endLabels);
    EXPECT_EQ(f.lowLabel, "10");
    EXPECT_EQ(f.highLabel, "2,000");
    ASSERT_EQ(f.points.size(), 4u);
    for (size_t i = 0; i < 4; ++i) {
      const IVChartFigures::Point& point = f.points[i];
      EXPECT_DOUBLE_EQ(point.x, kBins[i][1]) << i;
      EXPECT_EQ(point.missing, i == 0) << i;
      EXPECT_TRUE(point.label.isEmpty()) << i;
      if (c.kind == 1) {
        EXPECT_DOUBLE_EQ(point.y, kBins[i][0]) << i;
      }
      if (c.kind == 3) {
        EXPECT_DOUBLE_EQ(point.y, kBins[i][4]) << i;
        EXPECT_LE(std::min(point.far, point.near), point.y) << i;
        EXPECT_GE(std::max(point.far, point.near), point.y) << i;
        EXPECT_NE(point.far, point.near) << i;
      }
    }
  }
  EXPECT_TRUE(boxes.shown().empty());
}

TEST_F(ChartFigures, ACategoricalVariableIsDrawnOverItsCategoriesWithoutEndLabels) {
  w.categorical = {{"v", false, true}};
  const IVChartFigures f = ivChartFigures(w, QStringLiteral("v"), 1);
  ASSERT_TRUE(f.plottable);
  EXPECT_TRUE(f.categorical);
  EXPECT_EQ(f.title, "v (Categorical) - Prob");
  EXPECT_FALSE(f.endLabels);
  ASSERT_FALSE(f.points.empty());
  for (size_t i = 0; i < f.points.size(); ++i) {
    EXPECT_DOUBLE_EQ(f.points[i].x, static_cast<double>(i + 1)) << "categories at 1, 2, ...";
    EXPECT_FALSE(f.points[i].missing) << i;
    EXPECT_FALSE(f.points[i].label.isEmpty()) << i;
  }
  QStringList labels;
  for (const IVChartFigures::Point& point : f.points) labels << point.label;
  EXPECT_TRUE(labels.contains("Mis")) << labels.join(" ").toStdString();
}

TEST_F(ChartFigures, EmptyRangesAreUnableToPlot) {
  struct Case {
    const char* what;
    std::function<void(IVBinTables&)> empty;
    int16_t kind;
  };
  const Case cases[] = {
      {"probability range", [](IVBinTables& t) { t.IVProbMin = t.IVProbMax; }, 2},
      {"weight-of-evidence range", [](IVBinTables& t) { t.IVWOEMin = t.IVWOEMax; }, 1},
      {"IV-contribution range of its own chart", [](IVBinTables& t) { t.IVContMin = t.IVContMax = 0; }, 2},
  };
  for (const Case& c : cases) {
    SetUp();
    c.empty(w.tables);
    const IVChartFigures f = ivChartFigures(w, QStringLiteral("v"), c.kind);
    EXPECT_FALSE(f.plottable) << c.what;
    EXPECT_TRUE(f.points.empty()) << c.what;
  }
  // The IV contribution's empty range does not stop the probability chart.
  SetUp();
  w.tables.IVContMin = w.tables.IVContMax = 0;
  EXPECT_TRUE(ivChartFigures(w, QStringLiteral("v"), 1).plottable);
  EXPECT_TRUE(boxes.shown().empty()) << boxes.prompts().join("|").toStdString();
}

}  // namespace

/*
 * Checks how Gini values are put into grids and drawn as a chart, without a workbench window. The
 * table tests fill a Grid from 1-based arrays and read back its size, headers, texts and colours.
 * The chart tests plot into a 300 by 200 picture box, then count pixels of one exact colour or
 * read back the box's scale. In the two-row step tables, row 1 holds the training values, row 2
 * the validation values, and the second index is the step.
 */
#include "workbench/setup/GiniProgress.h"

#include "platform/Grid.h"
#include "platform/MsgBox.h"
#include "platform/PictureBox.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <QPoint>
#include <QString>

namespace {

QColor rgb(int r, int g, int b) { return QColor(r, g, b); }

// The colour depends on last - m: 1 of 7 is six back and still has a colour of its own, while 0 of
// 7 is seven back and grey. A member past the last, 9 of 7, is grey too.
TEST(EnsembleMemberColour, CountsBackFromTheLast) {
  struct Case { int m, last; long colour; };
  const Case cases[] = {{5, 5, RGB(50, 50, 200)}, {4, 5, RGB(200, 50, 50)}, {3, 5, RGB(50, 200, 50)},
                        {2, 5, RGB(50, 100, 150)}, {1, 5, RGB(100, 100, 150)}, {0, 5, RGB(10, 100, 150)},
                        {1, 7, RGB(150, 100, 50)}, {0, 7, RGB(200, 200, 200)}, {9, 7, RGB(200, 200, 200)}};
  for (const Case& c : cases) EXPECT_EQ(EnsembleMemberColour(c.m, c.last), c.colour) << c.m << " of " << c.last;
}

Array1<double> values(int n, double start) {
  Array1<double> v(1, n);
  for (int i = 1; i <= n; ++i) v(i) = start + 0.01 * i;
  return v;
}
Array1<QString> names(int n) {
  Array1<QString> v(1, n);
  for (int i = 1; i <= n; ++i) v(i) = QString("Row%1").arg(i);
  return v;
}

TEST(GiniTableEnsemble, TenMembersAndSevenRulesColourOnlyTheRules) {
  Grid grid;
  // Starts larger than needed, so the fill must shrink the grid to 17 rows and 2 columns.
  grid.setMaxRows(40);
  grid.setMaxCols(5);
  fillGiniTableEnsemble(grid, values(17, 0.3), names(17), 10);
  ASSERT_EQ(grid.maxRows(), 17);
  ASSERT_EQ(grid.maxCols(), 2);
  EXPECT_EQ(grid.colHeaderText(1), "Model");
  EXPECT_EQ(grid.colHeaderText(2), " Gini ");
  // Grid cells are addressed column first, then row: column 2 of row 1 holds 0.3 + 0.01 with five
  // decimals.
  EXPECT_EQ(grid.text(2, 1), "0.31000");
  EXPECT_EQ(grid.text(1, 17), "Row17");
  const QColor expected[] = {rgb(150, 100, 50), rgb(10, 100, 150), rgb(100, 100, 150), rgb(50, 100, 150),
                             rgb(50, 200, 50),  rgb(200, 50, 50),  rgb(50, 50, 200)};
  for (int r = 11; r <= 17; ++r)
    for (int c = 1; c <= 2; ++c) {
      EXPECT_EQ(grid.backColour(c, r), expected[r - 11]) << "row " << r;
      EXPECT_EQ(grid.foreColour(c, r), QColor(255, 255, 255));
    }
  for (int r = 1; r <= 10; ++r) EXPECT_FALSE(grid.backColour(1, r).isValid()) << "member row " << r;
}

TEST(GiniTableEnsemble, RowsMoreThanSixBeforeTheLastAreGrey) {
  Grid grid;
  // Rows 4 and 5 lie eight and seven before row 12, hence grey; row 6 lies six before it and gets
  // the last colour of the scale.
  fillGiniTableEnsemble(grid, values(12, 0.1), names(12), 3);
  EXPECT_FALSE(grid.backColour(2, 3).isValid());
  EXPECT_EQ(grid.backColour(2, 4), rgb(200, 200, 200));
  EXPECT_EQ(grid.backColour(1, 5), rgb(200, 200, 200));
  EXPECT_EQ(grid.backColour(1, 6), rgb(150, 100, 50));
}

TEST(GiniProgressTable, ColumnsFollowTheValidationFlag) {
  Array2<double> steps(1, 2, 1, 3);
  const double t[] = {0.41234, 0.5, 0.6666}, v[] = {0.3, 0.45, 0.5};
  for (int s = 1; s <= 3; ++s) steps(1, s) = t[s - 1], steps(2, s) = v[s - 1];
  Array1<QString> n(1, 3);
  n(1) = "Age"; n(2) = "Income"; n(3) = "DelinquentPayments";
  Grid grid;
  fillGiniProgressTable(grid, steps, n, false);
  ASSERT_EQ(grid.maxCols(), 2);
  ASSERT_EQ(grid.maxRows(), 3);
  EXPECT_EQ(grid.colHeaderText(1), " Train ");
  EXPECT_EQ(grid.colHeaderText(2), "Variable");
  EXPECT_EQ(grid.text(1, 1), "0.412");
  EXPECT_EQ(grid.text(1, 3), "0.667");
  EXPECT_EQ(grid.text(2, 3), "DelinquentPayments");
  fillGiniProgressTable(grid, steps, n, true);
  ASSERT_EQ(grid.maxCols(), 3);
  EXPECT_EQ(grid.colHeaderText(2), "Validation");
  EXPECT_EQ(grid.colHeaderText(3), "Variable");
  EXPECT_EQ(grid.text(2, 2), "0.450");
  EXPECT_EQ(grid.text(3, 1), "Age");
  EXPECT_GE(grid.colWidthPixels(3), grid.widestTextPixels(3));
}

TEST(GiniProgressTable, NamesLongerThanTheTableShowTheError) {
  QString shown;
  MsgBoxResponder old = setMsgBoxResponder([&](const MsgBoxRequest& r) { shown = r.prompt; return MsgBoxAnswer{}; });
  // One step against two names: row 1 is written before the second name finds no step, which
  // raises the error.
  Array2<double> steps(1, 2, 1, 1);
  Grid grid;
  fillGiniProgressTable(grid, steps, names(2), true);
  setMsgBoxResponder(old);
  EXPECT_TRUE(shown.startsWith("Error in sub fillGiniProgressTable\n")) << shown.toStdString();
  EXPECT_EQ(grid.text(1, 1), "0.000") << "what was written stays";
}

class GiniChart : public ::testing::Test {
 protected:
  void SetUp() override { box.resize(300, 200); }
  // Counts exact matches only, so a pixel blended with its background does not count.
  int count(long colour) {
    const QImage& img = box.image();
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
      for (int x = 0; x < img.width(); ++x) n += packedFromColour(img.pixelColor(x, y)) == colour;
    return n;
  }
  static Array2<double> table(std::initializer_list<double> train, std::initializer_list<double> valid) {
    Array2<double> s(1, 2, 1, static_cast<int64_t>(train.size()));
    int64_t k = 1;
    for (double v : train) s(1, k++) = v;
    k = 1;
    for (double v : valid) s(2, k++) = v;
    return s;
  }
  PictureBox box;
};

TEST_F(GiniChart, NothingIsDrawnForOneStepOrAFlatTable) {
  Array2<double> one = table({0.4}, {0.3});
  EXPECT_FALSE(PlotGiniProgress(box, one, true));
  EXPECT_FALSE(box.isVisible());
  // The zero validation row does not widen the range; if it did, 0.4 against 0 would be drawable.
  Array2<double> flat = table({0.4, 0.4, 0.4}, {0.0, 0.0, 0.0});
  EXPECT_FALSE(PlotGiniProgress(box, flat, true));
  EXPECT_EQ(count(RGB(200, 0, 0)), 0);
}

TEST_F(GiniChart, ZeroValidationDrawsTheTrainingCurveAlone) {
  Array2<double> s = table({0.2, 0.35, 0.5, 0.55}, {0, 0, 0, 0});
  EXPECT_TRUE(PlotGiniProgress(box, s, false));
  EXPECT_GT(count(RGB(200, 0, 0)), 50);
  EXPECT_EQ(count(RGB(0, 0, 200)), 0) << "no validation curve, no legend";
  EXPECT_GT(count(RGB(200, 200, 200)), 0) << "final training level";
}

TEST_F(GiniChart, ValidationCurveAndLegendInBlue) {
  Array2<double> s = table({0.2, 0.35, 0.5, 0.55}, {0.18, 0.3, 0.41, 0.4});
  EXPECT_TRUE(PlotGiniProgress(box, s, true));
  EXPECT_GT(count(RGB(0, 0, 200)), 50);
  // Scale runs from step 0 to 5 and from high + range/10 down to low - range/10.
  EXPECT_DOUBLE_EQ(box.ScaleLeft(), 0.0);
  EXPECT_DOUBLE_EQ(box.ScaleWidth(), 5.0);
  EXPECT_NEAR(box.ScaleTop(), 0.55 + 0.037, 1e-12);
  // The range is 0.55 - 0.18 = 0.37, with 0.037 added at each end. The height is negative because
  // values grow upwards.
  EXPECT_NEAR(box.ScaleHeight(), -(0.37 + 0.074), 1e-12);
  // The red point of step 2 lies where the scale puts it.
  const QPointF p = box.toPixels(2, 0.35), q = box.toPixels(2, 0.45);
  // Searches 5 by 5 pixels, which leaves room for rounding the point to whole pixels.
  auto redNear = [&](QPointF at) {
    int n = 0;
    for (int dx = -2; dx <= 2; ++dx)
      for (int dy = -2; dy <= 2; ++dy)
        n += packedFromColour(box.image().pixelColor(at.toPoint() + QPoint(dx, dy))) == RGB(200, 0, 0);
    return n;
  };
  EXPECT_GT(redNear(p), 0);
  EXPECT_EQ(redNear(q), 0) << "nothing red where no step lies";
}

}  // namespace

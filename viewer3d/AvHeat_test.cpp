/*
 * Checks the heat grids against a reference table and against small cases worked by hand. The
 * table test rebuilds each full grid from its listed cells plus the empty value, so a point
 * landing in a wrong or mirrored cell fails as well as a wrong value. The remaining tests pin the
 * rounding of coordinates, the scaled range, the tie between shares, plots without points and
 * coordinates off the grid. Table rows and point lists belong together: changing a point
 * invalidates the expected values.
 */
#include "viewer3d/AvHeat.h"

#include <gtest/gtest.h>
#include <algorithm>
#include <cmath>

namespace {

// A small point set: class 1 with three points in one corner cell at small grids, class 2
// sharing its first point with class 1. The expected grids are numpy's (1.24, Debian's
// /usr/bin/python3): viewer3d/testing/heat_reference.py prints this table. It counts with
// np.bincount over cells np.rint((c + 1) / 2 * (n - 1)) (float32 halves, float64 product,
// halves to even) and recomputes the contrast and scaling in float32.
const std::vector<float> kPoints1 = {
0.238f, -0.061f, 0.232f, 0.242f, -0.057f, 0.23599999f, 0.235f, -0.064f, 0.22899999f, -0.522f, -0.466f, -0.646f, -0.38f, -0.104f, 0.214f, 0.71f, 0.009f, -0.867f, -0.94f, 0.102f, -0.882f, 0.61f, 0.941f, 0.028f, 0.564f, 0.556f, -0.064f
};
// Six points against the nine of class 1, so the overall true share in the class-mode cases is 9 /
// 15 = 0.6.
const std::vector<float> kPoints2 = {
0.238f, -0.061f, 0.232f, 0.246f, 0.365f, -0.442f, 0.027f, -0.569f, 0.723f, -0.006f, -0.248f, 0.019f, -0.48f, -0.943f, 0.66f, -0.928f, 0.627f, 0.265f
};

// One expected output cell, with i and j as they index the output grid, so the mirroring of y and
// z is already in them.
struct Cell {
  int grid;  // 0 x-y, 1 x-z, 2 y-z
  int i, j;
  float value;
};
// For cases without "Dist" the bar heights stay empty and the surface extremes are not compared;
// the test moves on before it reads them.
struct HeatCase {
  bool classMode;
  int markerSize;
  bool dist;
  std::vector<Cell> cells;         // every cell that does not hold the empty value
  std::vector<int> xzBarHeights;   // "Dist": ones in each x-z column (x cell)
  std::vector<int> yzBarHeights;   // "Dist": ones for each y cell in the y-z grid
  float surfaceMax, surfaceMin;
};

// Values can be traced by hand. Density at marker size 9: the fullest cell holds 3 points, so a
// single point gives (1/3)^(5/9) + 0.1 = 0.643 and two give 0.898. Class mode at the same size: 3
// true and 1 other give 0.75 x 0.6 = 0.45 against 0.6 for a pure cell, and 0.75^(9/5) + 0.1 =
// 0.696. At marker size 3 the three neighbouring points no longer share one cell, so the x-y
// maximum is 2 and a single point gives 0.780.
const HeatCase kCases[] = {
{false, 2, false, {{0, 2, 35, 0.64316607f}, {0, 19, 58, 0.64316607f}, {0, 24, 44, 0.64316607f}, {0, 49, 42, 1.1f}, {0, 62, 18, 0.64316607f}, {0, 64, 2, 0.64316607f}, {0, 68, 39, 0.64316607f}, {1, 2, 5, 0.64316607f}, {1, 19, 14, 0.64316607f}, {1, 24, 48, 0.64316607f}, {1, 49, 49, 1.1f}, {1, 62, 37, 0.64316607f}, {1, 64, 41, 0.64316607f}, {1, 68, 5, 0.64316607f}, {2, 30, 42, 1.1f}, {2, 31, 44, 0.64316607f}, {2, 38, 2, 0.64316607f}, {2, 42, 18, 0.64316607f}, {2, 65, 58, 0.64316607f}, {2, 74, 35, 0.64316607f}, {2, 74, 39, 0.64316607f}}, {}, {}, 0, 0},
{false, 3, false, {{0, 2, 31, 0.780395f}, {0, 16, 51, 0.780395f}, {0, 21, 38, 0.780395f}, {0, 43, 36, 0.780395f}, {0, 43, 37, 1.1f}, {0, 54, 15, 0.780395f}, {0, 56, 2, 0.780395f}, {0, 59, 34, 0.780395f}, {1, 2, 4, 0.780395f}, {1, 16, 12, 0.780395f}, {1, 21, 42, 0.780395f}, {1, 43, 42, 0.780395f}, {1, 43, 43, 1.1f}, {1, 54, 32, 0.780395f}, {1, 56, 35, 0.780395f}, {1, 59, 5, 0.780395f}, {2, 26, 36, 0.780395f}, {2, 26, 37, 0.780395f}, {2, 27, 37, 0.780395f}, {2, 27, 38, 0.780395f}, {2, 34, 2, 0.780395f}, {2, 37, 15, 0.780395f}, {2, 57, 51, 0.780395f}, {2, 64, 34, 0.780395f}, {2, 65, 31, 0.780395f}}, {}, {}, 0, 0},
{false, 9, false, {{0, 0, 4, 0.64316607f}, {0, 2, 7, 0.64316607f}, {0, 3, 5, 0.64316607f}, {0, 6, 5, 1.1f}, {0, 7, 0, 0.64316607f}, {0, 7, 2, 0.64316607f}, {0, 8, 4, 0.64316607f}, {1, 0, 1, 0.64316607f}, {1, 2, 2, 0.64316607f}, {1, 3, 5, 0.64316607f}, {1, 6, 6, 1.1f}, {1, 7, 4, 0.64316607f}, {1, 7, 5, 0.64316607f}, {1, 8, 1, 0.64316607f}, {2, 3, 5, 1.1f}, {2, 4, 0, 0.64316607f}, {2, 4, 5, 0.64316607f}, {2, 5, 2, 0.64316607f}, {2, 7, 7, 0.64316607f}, {2, 8, 4, 0.89830995f}}, {}, {}, 0, 0},
{false, 3, true, {{0, 2, 31, 0.780395f}, {0, 16, 51, 0.780395f}, {0, 21, 38, 0.780395f}, {0, 43, 36, 0.780395f}, {0, 43, 37, 1.1f}, {0, 54, 15, 0.780395f}, {0, 56, 2, 0.780395f}, {0, 59, 34, 0.780395f}}, {0, 0, 23, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 23, 0, 0, 0, 0, 23, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 69, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 23, 0, 23, 0, 0, 23, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 34, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 34, 69, 34, 0, 34, 0, 0, 34, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 34, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 34, 0, 0}, 1.1f, 0.1f},
{false, 9, true, {{0, 0, 4, 0.64316607f}, {0, 2, 7, 0.64316607f}, {0, 3, 5, 0.64316607f}, {0, 6, 5, 1.1f}, {0, 7, 0, 0.64316607f}, {0, 7, 2, 0.64316607f}, {0, 8, 4, 0.64316607f}}, {3, 0, 3, 3, 0, 0, 9, 6, 3, 0}, {0, 0, 2, 0, 9, 4, 0, 2, 0, 2}, 1.1f, 0.1f},
{true, 2, false, {{0, 2, 35, 1.1f}, {0, 3, 15, -1.1f}, {0, 19, 58, 1.1f}, {0, 21, 77, -1.1f}, {0, 24, 44, 1.1f}, {0, 39, 49, -1.1f}, {0, 41, 62, -1.1f}, {0, 49, 25, -1.1f}, {0, 49, 42, 0.69581336f}, {0, 62, 18, 1.1f}, {0, 64, 2, 1.1f}, {0, 68, 39, 1.1f}, {1, 2, 5, 1.1f}, {1, 3, 50, -1.1f}, {1, 19, 14, 1.1f}, {1, 21, 66, -1.1f}, {1, 24, 48, 1.1f}, {1, 39, 40, -1.1f}, {1, 41, 68, -1.1f}, {1, 49, 22, -1.1f}, {1, 49, 49, 0.69581336f}, {1, 62, 37, 1.1f}, {1, 64, 41, 1.1f}, {1, 68, 5, 1.1f}, {2, 11, 62, -1.1f}, {2, 13, 77, -1.1f}, {2, 29, 15, -1.1f}, {2, 30, 42, 0.69581336f}, {2, 31, 44, 1.1f}, {2, 38, 2, 1.1f}, {2, 39, 49, -1.1f}, {2, 42, 18, 1.1f}, {2, 57, 25, -1.1f}, {2, 65, 58, 1.1f}, {2, 74, 35, 1.1f}, {2, 74, 39, 1.1f}}, {}, {}, 0, 0},
{true, 3, false, {{0, 2, 13, -1.1f}, {0, 2, 31, 1.1f}, {0, 16, 51, 1.1f}, {0, 18, 67, -1.1f}, {0, 21, 38, 1.1f}, {0, 34, 43, -1.1f}, {0, 35, 54, -1.1f}, {0, 43, 22, -1.1f}, {0, 43, 36, 1.1f}, {0, 43, 37, 0.58198744f}, {0, 54, 15, 1.1f}, {0, 56, 2, 1.1f}, {0, 59, 34, 1.1f}, {1, 2, 4, 1.1f}, {1, 2, 44, -1.1f}, {1, 16, 12, 1.1f}, {1, 18, 57, -1.1f}, {1, 21, 42, 1.1f}, {1, 34, 35, -1.1f}, {1, 35, 59, -1.1f}, {1, 43, 19, -1.1f}, {1, 43, 42, 1.1f}, {1, 43, 43, 0.58198744f}, {1, 54, 32, 1.1f}, {1, 56, 35, 1.1f}, {1, 59, 5, 1.1f}, {2, 10, 54, -1.1f}, {2, 12, 67, -1.1f}, {2, 25, 13, -1.1f}, {2, 26, 36, 1.1f}, {2, 26, 37, -0.38717458f}, {2, 27, 37, 1.1f}, {2, 27, 38, 1.1f}, {2, 34, 2, 1.1f}, {2, 34, 43, -1.1f}, {2, 37, 15, 1.1f}, {2, 50, 22, -1.1f}, {2, 57, 51, 1.1f}, {2, 64, 34, 1.1f}, {2, 65, 31, 1.1f}}, {}, {}, 0, 0},
{true, 9, false, {{0, 0, 2, -1.1f}, {0, 0, 4, 1.1f}, {0, 2, 7, 1.1f}, {0, 2, 9, -1.1f}, {0, 3, 5, 1.1f}, {0, 4, 6, -1.1f}, {0, 5, 7, -1.1f}, {0, 6, 3, -1.1f}, {0, 6, 5, 0.69581336f}, {0, 7, 0, 1.1f}, {0, 7, 2, 1.1f}, {0, 8, 4, 1.1f}, {1, 0, 1, 1.1f}, {1, 0, 6, -1.1f}, {1, 2, 2, 1.1f}, {1, 2, 7, -1.1f}, {1, 3, 5, 1.1f}, {1, 4, 5, -1.1f}, {1, 5, 8, -1.1f}, {1, 6, 3, -1.1f}, {1, 6, 6, 0.69581336f}, {1, 7, 4, 1.1f}, {1, 7, 5, 1.1f}, {1, 8, 1, 1.1f}, {2, 1, 7, -1.1f}, {2, 2, 9, -1.1f}, {2, 3, 2, -1.1f}, {2, 3, 5, 0.69581336f}, {2, 4, 0, 1.1f}, {2, 4, 5, 1.1f}, {2, 4, 6, -1.1f}, {2, 5, 2, 1.1f}, {2, 6, 3, -1.1f}, {2, 7, 7, 1.1f}, {2, 8, 4, 1.1f}}, {}, {}, 0, 0},
{true, 3, true, {{0, 2, 13, -1.1f}, {0, 2, 31, 1.1f}, {0, 16, 51, 1.1f}, {0, 18, 67, -1.1f}, {0, 21, 38, 1.1f}, {0, 34, 43, -1.1f}, {0, 35, 54, -1.1f}, {0, 43, 22, -1.1f}, {0, 43, 36, 1.1f}, {0, 43, 37, 0.58198744f}, {0, 54, 15, 1.1f}, {0, 56, 2, 1.1f}, {0, 59, 34, 1.1f}}, {0, 0, 27, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 13, 0, 13, 0, 0, 13, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 13, 13, 0, 0, 0, 0, 0, 0, 0, 69, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 13, 0, 13, 0, 0, 13, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, {0, 0, 23, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 23, 0, 0, 23, 0, 0, 0, 0, 0, 0, 0, 23, 0, 0, 0, 0, 23, 69, 23, 0, 23, 0, 0, 23, 0, 0, 0, 0, 0, 0, 0, 0, 23, 0, 0, 0, 0, 0, 0, 23, 0, 23, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 23, 0, 0}, 1.1f, -1.1f},
{true, 9, true, {{0, 0, 2, -1.1f}, {0, 0, 4, 1.1f}, {0, 2, 7, 1.1f}, {0, 2, 9, -1.1f}, {0, 3, 5, 1.1f}, {0, 4, 6, -1.1f}, {0, 5, 7, -1.1f}, {0, 6, 3, -1.1f}, {0, 6, 5, 0.69581336f}, {0, 7, 0, 1.1f}, {0, 7, 2, 1.1f}, {0, 8, 4, 1.1f}}, {3, 0, 3, 1, 1, 1, 9, 3, 1, 0}, {1, 0, 3, 1, 9, 3, 1, 3, 0, 1}, 1.1f, -1.1f},
};

// Builds the input for one case. Without class mode the second set stays empty; the inSubPop lists
// get one entry per point, hence the division by three.
PointSets smallSet(bool classMode) {
  PointSets s;
  s.points1 = kPoints1;
  s.inSubPop1.assign(kPoints1.size() / 3, 1);
  if (classMode) {
    s.points2 = kPoints2;
    s.inSubPop2.assign(kPoints2.size() / 3, 1);
  }
  return s;
}

// Maps the grid number used in Cell to the computed grid: 0, 1 and 2 in the order x-y, x-z, y-z.
const HeatGrid& gridOf(const HeatData& h, int k) { return k == 0 ? h.xy : k == 1 ? h.xz : h.yz; }

TEST(ViewerHeat, GridsEqualNumpyInEveryOrientation) {
  for (const HeatCase& c : kCases) {
    SCOPED_TRACE(testing::Message() << "class " << c.classMode << " size " << c.markerSize << " dist " << c.dist);
    HeatOptions o;
    o.classMode = c.classMode;
    o.markerSize = c.markerSize;
    // An exponent below 1 lifts sparse cells (half the maximum becomes 0.68), one above 1 pushes
    // mixed cells down (0.75 becomes 0.60).
    o.colourFactor = c.classMode ? 9.0 / 5 : 5.0 / 9;  // the load-time spin value 5 of 1..10
    o.dist = c.dist;
    HeatData h;
    computeHeatData(smallSet(c.classMode), o, h);
    const int n = (10 - c.markerSize) * 10;
    ASSERT_EQ(h.xy.n, n);
    ASSERT_EQ(h.xy.cells.size(), size_t(n) * n);
    // Density adds 0.1 to every cell, empty ones included, while class mode leaves a cell without
    // points at exactly 0.
    const float empty = c.classMode ? 0.0f : 0.1f;
    std::vector<HeatGrid> expected(3);
    for (auto& g : expected) {
      g.reset(n);
      for (float& v : g.cells) v = empty;
    }
    for (const Cell& cell : c.cells) expected[cell.grid](cell.i, cell.j) = cell.value;
    // With "Dist" only the x-y grid is shaded; the other two hold bars and are checked by height
    // further down.
    for (int k = 0; k < (c.dist ? 1 : 3); ++k)
      for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
          ASSERT_FLOAT_EQ(gridOf(h, k)(i, j), expected[k](i, j)) << "grid " << k << " cell " << i << ", " << j;
    // Without "Dist" the surface is reset but not filled, so it must be all zero even though the
    // grids are not.
    if (!c.dist) {
      for (float v : h.surface.cells) ASSERT_EQ(v, 0.0f);
      continue;
    }
    for (int i = 0; i < n; ++i) {
      int xz = 0, yz = 0;
      for (int j = 0; j < n; ++j) {
        ASSERT_TRUE(h.xz(i, j) == 0 || h.xz(i, j) == 1);
        xz += h.xz(i, j) == 1;
        // The y-z grid is mirrored in y, so the bar of y cell i lies at second index n - 1 - i;
        // summing over the whole first index makes the count independent of the end it grows from.
        yz += h.yz(j, n - 1 - i) == 1;
        // Exact equality is right here: the surface is a copy of the scaled x-y values, with y as
        // first index and its mirroring undone.
        ASSERT_EQ(h.surface(j, i), h.xy(i, n - 1 - j));
      }
      // Heights follow from the strict comparison in computeHeatData. In class mode at n = 10 the
      // fullest x cell has 5 points; a cell with 2 gets 2 x 10 / 5 = 4 and so fills only 3 cells,
      // and the fullest fills 9.
      EXPECT_EQ(xz, c.xzBarHeights[i]) << "x cell " << i;
      EXPECT_EQ(yz, c.yzBarHeights[i]) << "y cell " << i;
      // A bar rises from cell 0 without gaps.
      for (int j = 0; j < xz; ++j) EXPECT_EQ(h.xz(i, j), 1.0f);
    }
    EXPECT_FLOAT_EQ(h.surfaceMax, c.surfaceMax);
    EXPECT_FLOAT_EQ(h.surfaceMin, c.surfaceMin);
  }
}

TEST(ViewerHeat, CellsOfHandWorkedCoordinates) {
  // n = 70: -1 is cell 0; 0 is (n - 1) / 2 = 34.5, which goes to the even 34; 1 is 69.
  struct {
    // The other rows: at n = 80 the centre is 39.5 and goes up to the even 40, at n = 10 it is 4.5
    // and goes down to 4, and -0.95 gives 0.025 x 69 = 1.725, hence 2.
    float c;
    int n, cell;
  } cases[] = {{-1.0f, 70, 0}, {0.0f, 70, 34}, {1.0f, 70, 69}, {0.0f, 80, 40}, {0.0f, 10, 4}, {-0.95f, 70, 2}};
  for (const auto& k : cases) EXPECT_EQ(heatCell(k.c, k.n), k.cell) << k.c << " at n " << k.n;
  // 1.05 gives 70.7, which rounds to 71 and is past the last cell 69; -1.05 rounds to -2. Values
  // this far out are needed, as a smaller overshoot rounds back onto the edge.
  EXPECT_THROW(heatCell(1.05f, 70), std::out_of_range);
  EXPECT_THROW(heatCell(-1.05f, 70), std::out_of_range);
  EXPECT_EQ(heatGridSize(2), 80);
  EXPECT_EQ(heatGridSize(3), 70);
  EXPECT_EQ(heatGridSize(9), 10);
}

// The ends do not depend on the exponent: an empty cell is 0 to a positive power, plus 0.1, and
// the fullest cell divided by itself is 1, plus 0.1.
TEST(ViewerHeat, DensityRunsFromPointOneToOnePointOneForAnyContrast) {
  for (double f : {0.1, 5.0 / 9, 1.0, 3.0}) {
    HeatOptions o;
    o.colourFactor = f;
    HeatData h;
    computeHeatData(smallSet(false), o, h);
    const auto [lo, hi] = std::minmax_element(h.xy.cells.begin(), h.xy.cells.end());
    EXPECT_FLOAT_EQ(*lo, 0.1f) << f;
    EXPECT_FLOAT_EQ(*hi, 1.1f) << f;
  }
}

TEST(ViewerHeat, AShareEqualToTheOverallShareCountsAsUnderRepresented) {
  // One true and one false point in the same cell, one of each overall: s = share = 0.5.
  PointSets s;
  // Both points coincide, so one cell in each projection holds the pair and everything else is
  // empty.
  s.points1 = {0.5f, 0.5f, 0.5f};
  s.points2 = {0.5f, 0.5f, 0.5f};
  s.inSubPop1 = s.inSubPop2 = {1};
  HeatOptions o;
  o.classMode = true;
  o.colourFactor = 1;
  HeatData h;
  computeHeatData(s, o, h);
  const int c = heatCell(0.5f, 70);
  // The cell is valued -(0.5 x 0.5) = -0.25, which is also the minimum, so scaling gives -1 - 0.1.
  // Coordinate 0.5 falls in cell 52 (0.75 x 69 = 51.75), and y is mirrored to 17.
  EXPECT_FLOAT_EQ(h.xy(c, 69 - c), -1.1f);
  EXPECT_FLOAT_EQ(h.xz(c, c), -1.1f);
  // Both indices of the y-z grid are mirrored, unlike the x-z grid above, where neither is.
  EXPECT_FLOAT_EQ(h.yz(69 - c, 69 - c), -1.1f);
}

TEST(ViewerHeat, AnEmptyClassCountsNothingAndNoPointsGiveTheEmptyValueEverywhere) {
  // A class without points adds nothing at the centre: only the one point's cell is filled.
  PointSets one;
  // Only points1 is filled; the default options are density with marker size 3, hence the 70 cells
  // a side.
  one.points1 = {0.5f, 0.5f, 0.5f};
  one.inSubPop1 = {1};
  HeatData h;
  computeHeatData(one, HeatOptions{}, h);
  const int centre = heatCell(0.0f, 70), c = heatCell(0.5f, 70);
  EXPECT_FLOAT_EQ(h.xy(centre, 69 - centre), 0.1f);
  EXPECT_FLOAT_EQ(h.xy(c, 69 - c), 1.1f);
  // Counts the cells holding exactly 0.1, so a stray point anywhere in the plane would show, not
  // just one at the centre.
  EXPECT_EQ(std::count(h.xy.cells.begin(), h.xy.cells.end(), 0.1f), 70 * 70 - 1);
  for (bool classMode : {false, true})
    for (bool dist : {false, true}) {
      SCOPED_TRACE(testing::Message() << "class " << classMode << " dist " << dist);
      HeatOptions e;
      e.classMode = classMode;
      e.dist = dist;
      HeatData none;
      // With no points the maximum count is 0, so both the scaling and the bar heights would
      // divide by zero without their guards.
      computeHeatData(PointSets{}, e, none);
      const float empty = classMode ? 0.0f : 0.1f;
      for (float v : none.xy.cells) ASSERT_EQ(v, empty);
      // Bars stay at 0 in either mode because there is nothing to scale them by; shaded grids hold
      // the empty value of their mode.
      for (const HeatGrid* g : {&none.xz, &none.yz})
        for (float v : g->cells) ASSERT_EQ(v, dist ? 0.0f : empty);
      // NaN is tested for by name because it is what 0 / 0 in the scaling would leave in the
      // copied surface.
      for (float v : none.surface.cells) ASSERT_FALSE(std::isnan(v));
    }
}

TEST(ViewerHeat, ACoordinateOutsideTheGridIsAnError) {
  PointSets s;
  // x = 1.5 maps to 1.25 x 69 = 86.25, beyond cell 69. The exception comes from the counting step
  // and must pass through computeHeatData to the caller.
  s.points1 = {1.5f, 0, 0};
  s.inSubPop1 = {1};
  HeatData h;
  EXPECT_THROW(computeHeatData(s, HeatOptions{}, h), std::out_of_range);
}

}  // namespace

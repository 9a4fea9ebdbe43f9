#include "numeric/TurningPoint.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

namespace {

using korlog::KnotType;

struct Knot {
  double position;
  KnotType type;
  bool operator==(const Knot&) const = default;
};

std::vector<int32_t> g_windows, g_scans;
void onWindow(int32_t* w) {
  g_windows.push_back(*w);
  *w = 1000;  // ignored by the routine
}
void onScan(int32_t* s) { g_scans.push_back(*s); }

// One field (column 2; column 1 is noise) against a response, the table pre-filled with
// -99, -98, -97 in its three columns as the caller does.
struct Finder {
  std::vector<double> x, y;
  int32_t windowSize = 3, smoothing = 100, maxKnots = 10, noiseReduction = 0;
  std::vector<double> table;

  std::vector<Knot> run() {
    int32_t n = static_cast<int32_t>(x.size()), field = 2, inputs = 2, missing = -2;
    std::vector<double> patterns(x.size(), 0.5);
    patterns.insert(patterns.end(), x.begin(), x.end());
    table.assign(static_cast<size_t>(3 * std::max(0, maxKnots)), 0.0);
    for (int32_t r = 0; r < maxKnots; ++r)
      for (int c = 0; c < 3; ++c) table[static_cast<size_t>(c * maxKnots + r)] = -99.0 + c;
    g_windows.clear();
    g_scans.clear();
    const char path[] = "ignored.txt";
    FIND_TURNING_POINT(&field, table.data(), patterns.data(), y.data(), &n, &inputs, &windowSize, &smoothing,
                       &maxKnots, &noiseReduction, &missing, path, 11, onWindow, onScan);
    std::vector<Knot> knots;
    for (int32_t r = 0; r < maxKnots && table[static_cast<size_t>(r)] != -99.0; ++r) {
      EXPECT_EQ(table[static_cast<size_t>(r)], 2.0);  // the field number
      knots.push_back({table[static_cast<size_t>(maxKnots + r)],
                       static_cast<KnotType>(static_cast<int32_t>(table[static_cast<size_t>(2 * maxKnots + r)]))});
    }
    return knots;
  }
  bool rowsUntouchedFrom(int32_t first) const {
    for (int32_t r = first - 1; r < maxKnots; ++r)
      for (int c = 0; c < 3; ++c)
        if (table[static_cast<size_t>(c * maxKnots + r)] != -99.0 + c) return false;
    return true;
  }
};

Finder series(std::vector<double> y) {
  Finder f;
  for (size_t i = 0; i < y.size(); ++i) f.x.push_back(static_cast<double>(i + 1));
  f.y = std::move(y);
  return f;
}

TEST(FIND_TURNING_POINT, WorkedExampleWithOnePeak) {
  Finder f = series({0, 1, 2, 3, 4, 3, 2, 1, 0});
  EXPECT_EQ(f.run(), (std::vector<Knot>{{1, KnotType::Start}, {5, KnotType::Max}, {9, KnotType::End}}));
  EXPECT_TRUE(f.rowsUntouchedFrom(4));
  // Windows 3, 3 and 4, then the final scan with 4, and the final window again.
  EXPECT_EQ(g_windows, (std::vector<int32_t>{3, 3, 4, 4, 4}));
  // Scan numbers, tenths of each scan (one a position here) and the number of scans.
  EXPECT_EQ(g_scans, (std::vector<int32_t>{1, 10, 20, 30, 40, 2, 10, 20, 30, 40, 3, 10, 20, 4, 10, 20, 4}));
}

TEST(FIND_TURNING_POINT, MissingAndRepeatedPairsAndTheOrderOfPatternsDoNotCount) {
  Finder f = series({0, 1, 2, 3, 4, 3, 2, 1, 0});
  // Shuffle, then add a repeated pair and pairs with a missing x or y.
  std::vector<double> x = {5, 2, 9, 1, 7, 3, 8, 4, 6, 5, -2, 4}, y = {4, 1, 0, 0, 2, 2, 1, 3, 3, 4, 7, -2};
  f.x = x;
  f.y = y;
  // The window is scaled from 12 patterns to 9 usable points: 3 x 9 / 12 = 2.
  const std::vector<Knot> knots = f.run();
  EXPECT_EQ(knots.front(), (Knot{1, KnotType::Start}));
  EXPECT_EQ(knots.back(), (Knot{9, KnotType::End}));
  EXPECT_EQ(g_windows.front(), 2);
  f.windowSize = 4;  // 4 x 9 / 12 = 3, as in the worked example
  EXPECT_EQ(f.run(), (std::vector<Knot>{{1, KnotType::Start}, {5, KnotType::Max}, {9, KnotType::End}}));
}

TEST(FIND_TURNING_POINT, ShapesOfTheResponse) {
  struct Case {
    const char* name;
    std::vector<double> y;
    int32_t windowSize, smoothing;
    std::vector<Knot> knots;
  };
  const Case cases[] = {
      {"steady rise", {1, 2, 3, 5, 8, 9, 10, 12, 15, 16}, 3, 100, {{1, KnotType::Start}, {10, KnotType::End}}},
      {"valley", {4, 3, 2, 1, 0, 1, 2, 3, 4}, 3, 100,
       {{1, KnotType::Start}, {5, KnotType::Min}, {9, KnotType::End}}},
      {"flat, then a step up", {0, 0, 0, 0, 1, 1, 1, 1, 1}, 3, 100,
       {{1, KnotType::Start}, {4, KnotType::Heave_up}, {9, KnotType::End}}},
      {"flat, then a step down", {1, 1, 1, 1, 0, 0, 0, 0, 0}, 3, 100,
       {{1, KnotType::Start}, {4, KnotType::Heave_down}, {9, KnotType::End}}},
      // Half the steps must agree: positions 5 and 6 both qualify as maxima, one is kept.
      {"broad peak", {0, 1, 2, 3, 4, 5, 4, 3, 2, 1, 0}, 5, 50,
       {{1, KnotType::Start}, {5, KnotType::Max}, {11, KnotType::End}}},
  };
  for (const Case& c : cases) {
    Finder f = series(c.y);
    f.windowSize = c.windowSize;
    f.smoothing = c.smoothing;
    EXPECT_EQ(f.run(), c.knots) << c.name;
  }
}

TEST(FIND_TURNING_POINT, ASmoothedNoisyCurveGivesItsMaximumAndMinimum) {
  // sin(x) over one period, 400 points with a ripple of +/- 0.15 repeating every 13
  // points; a moving average over 13 points takes it out.
  Finder f;
  for (int i = 0; i < 400; ++i) {
    const double x = 2.0 * std::numbers::pi * i / 399.0;
    f.x.push_back(x);
    f.y.push_back(std::sin(x) + 0.15 * (((i * 7919) % 13) / 6.0 - 1.0));
  }
  f.windowSize = 40;
  f.smoothing = 100;
  f.maxKnots = 4;
  f.noiseReduction = 13;
  const std::vector<Knot> knots = f.run();
  ASSERT_EQ(knots.size(), 4u);
  EXPECT_EQ(knots[0], (Knot{0.0, KnotType::Start}));
  EXPECT_EQ(knots[1].type, KnotType::Max);
  EXPECT_NEAR(knots[1].position, std::numbers::pi / 2, 0.05);
  EXPECT_EQ(knots[2].type, KnotType::Min);
  EXPECT_NEAR(knots[2].position, 3 * std::numbers::pi / 2, 0.05);
  EXPECT_EQ(knots[3], (Knot{2.0 * std::numbers::pi, KnotType::End}));
}

TEST(FIND_TURNING_POINT, AFullTableEndsTheScanWithoutAnEnd) {
  Finder f = series({0, 1, 2, 3, 4, 3, 2, 1, 0});
  f.maxKnots = 2;
  EXPECT_EQ(f.run(), (std::vector<Knot>{{1, KnotType::Start}, {5, KnotType::Max}}));
  f.maxKnots = 0;
  EXPECT_TRUE(f.run().empty());
}

TEST(FIND_TURNING_POINT, AFirstWindowBeyondHalfThePointsScansOnce) {
  Finder f = series({0, 1, 2, 3, 4, 3, 2, 1, 0});
  f.windowSize = 20;
  EXPECT_EQ(f.run(), (std::vector<Knot>{{1, KnotType::Start}, {5, KnotType::Max}, {9, KnotType::End}}));
  EXPECT_EQ(g_windows, (std::vector<int32_t>{4, 4}));
  EXPECT_EQ(g_scans, (std::vector<int32_t>{1, 10, 20, 1}));
}

TEST(FIND_TURNING_POINT, NoUsablePointLeavesTheTableAsGiven) {
  Finder f = series({-2, -2, -2, -2});
  EXPECT_TRUE(f.run().empty());
  EXPECT_TRUE(f.rowsUntouchedFrom(1));
  EXPECT_EQ(g_scans, (std::vector<int32_t>{1}));
  EXPECT_TRUE(g_windows.empty());
  // Three points: no window of two points a side fits; only the range's ends.
  Finder three = series({0, 5, 1});
  EXPECT_EQ(three.run(), (std::vector<Knot>{{1, KnotType::Start}, {3, KnotType::End}}));
}

}  // namespace

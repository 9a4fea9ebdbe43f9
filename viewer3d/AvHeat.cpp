/*
 * Turns plot points into projection grids ready for colouring. computeHeatData counts points per
 * cell, values each cell, applies the contrast exponent, then scales everything against one
 * maximum and one minimum shared by the shaded planes. The order matters: the extremes must be
 * taken after the contrast, and the surface is copied last because it takes finished x-y values.
 * Counts are held unflipped; y and z are mirrored only when written to the output grids.
 */
#include "viewer3d/AvHeat.h"

#include <cmath>
#include <stdexcept>
#include <string>

namespace {

// Long count grids of one computation, first index fastest.
struct Counts {
  int n = 0;
  std::vector<int32_t> xy, xz, zy;
  void reset(int size) {
    n = size;
    const size_t cells = static_cast<size_t>(size) * size;
    xy.assign(cells, 0);
    xz.assign(cells, 0);
    zy.assign(cells, 0);
  }
  void add(const std::vector<float>& points) {
    // Three floats make a point; a leftover of one or two is not counted.
    const size_t count = points.size() / 3;
    for (size_t k = 0; k < count; ++k) {
      const int x = heatCell(points[3 * k], n), y = heatCell(points[3 * k + 1], n), z = heatCell(points[3 * k + 2], n);
      ++xy[static_cast<size_t>(y) * n + x];
      ++xz[static_cast<size_t>(z) * n + x];
      // z takes the first index here, so computeHeatData can read all three count grids at the
      // same offset.
      ++zy[static_cast<size_t>(y) * n + z];
    }
  }
};

// The value of a cell with a true-class points and b others.
float cellValue(int32_t a, int32_t b, bool classMode, double share) {
  if (!classMode) return static_cast<float>(a);
  if (a == 0 && b == 0) return 0.0f;
  const double total = static_cast<double>(a) + b;
  const double s = a / total;
  // With 9 true points of 15 the share is 0.6: a cell of 3 true and 1 other gives 0.75 x 0.6 =
  // 0.45, a cell of 1 and 1 gives -(0.5 x 0.4) = -0.2. A tie falls to the negative side.
  if (s > share) return static_cast<float>(s * share);
  return static_cast<float>(-(b / total) * (1 - share));
}

// Negative values are raised by magnitude and get their sign back, since a fractional power of a
// negative number is NaN.
float contrast(float v, double f, bool classMode) {
  double r;
  if (!classMode || v > 0) r = std::pow(static_cast<double>(v), f);
  else if (v < 0) r = -std::pow(-static_cast<double>(v), f);
  else return 0.0f;
  if (!std::isfinite(r)) throw std::overflow_error("Overflow in the heat contrast");
  return static_cast<float>(r);
}

}  // namespace

int heatGridSize(int markerSize) { return (10 - markerSize) * 10; }

int heatCell(float c, int n) {
  const float t = (c + 1.0f) / 2.0f;
  const double cell = std::nearbyint(static_cast<double>(t) * (n - 1));
  // Written as a negated test so that NaN is refused too. The check follows the rounding, so an
  // overshoot of less than half a cell still lands in the edge cell.
  if (!(cell >= 0 && cell <= n - 1))
    throw std::out_of_range("Subscript out of range: the coordinate " + std::to_string(c) + " lies outside the grid");
  return static_cast<int>(cell);
}

void computeHeatData(const PointSets& sets, const HeatOptions& o, HeatData& heat) {
  heat.dist = o.dist;
  const int n = heatGridSize(o.markerSize);
  if (n < 1) throw std::out_of_range("Invalid marker size " + std::to_string(o.markerSize));
  for (HeatGrid* g : {&heat.xy, &heat.xz, &heat.yz, &heat.surface}) g->reset(n);
  heat.surfaceMax = heat.surfaceMin = 0;

  Counts one, two;
  one.reset(n);
  two.reset(n);
  double share = 0;
  if (o.classMode) {
    const double c1 = sets.count1(), c2 = sets.count2();
    // No point at all: nothing is counted, so the share is never read.
    share = c1 + c2 > 0 ? c1 / (c1 + c2) : 0;
  }
  one.add(sets.points1);
  if (o.classMode) two.add(sets.points2);

  // Points of both classes per x-y cell, kept because the marginals below need raw counts, not
  // shaded values.
  std::vector<int32_t> countXY(static_cast<size_t>(n) * n);
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j) {
      const size_t at = static_cast<size_t>(j) * n + i;
      countXY[at] = one.xy[at] + two.xy[at];
      heat.xy(i, n - 1 - j) = cellValue(one.xy[at], two.xy[at], o.classMode, share);
      if (!o.dist) {
        heat.xz(i, j) = cellValue(one.xz[at], two.xz[at], o.classMode, share);
        heat.yz(n - 1 - i, n - 1 - j) = cellValue(one.zy[at], two.zy[at], o.classMode, share);
      }
    }

  // With "Dist" the other two grids are still zero here and must stay out of the contrast and the
  // scaling.
  std::vector<HeatGrid*> shaded{&heat.xy};
  if (!o.dist) {
    shaded.push_back(&heat.xz);
    shaded.push_back(&heat.yz);
  }
  for (HeatGrid* g : shaded)
    for (float& v : g->cells) v = contrast(v, o.colourFactor, o.classMode);

  double heatMax = heat.xy(0, 0), heatMin = heat.xy(0, 0);
  for (HeatGrid* g : shaded)
    for (float v : g->cells) {
      if (v > heatMax) heatMax = v;
      if (v < heatMin) heatMin = v;
    }
  for (HeatGrid* g : shaded)
    for (float& v : g->cells) {
      if (!o.classMode) {
        // Every cell empty: all hold the empty value rather than 0 / 0.
        v = heatMax > 0 ? static_cast<float>(v / heatMax + 0.1) : 0.1f;
      } else if (v > 0) {
        v = static_cast<float>(v / heatMax + 0.1);
      } else if (v < 0) {
        v = static_cast<float>(-(v / heatMin) - 0.1);
      }
    }

  if (!o.dist) return;
  std::vector<int32_t> distX(n, 0), distY(n, 0);
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j) {
      distX[i] += countXY[static_cast<size_t>(j) * n + i];
      distY[j] += countXY[static_cast<size_t>(j) * n + i];
    }
  int32_t mx = distX[0], my = distY[0];
  for (int k = 0; k < n; ++k) {
    mx = std::max(mx, distX[k]);
    my = std::max(my, distY[k]);
  }
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j) {
      // With no point at all the bars stay empty.
      const float barX = mx > 0 ? static_cast<float>(static_cast<double>(int64_t(distX[i]) * n) / mx) : 0.0f;
      const float barY = my > 0 ? static_cast<float>(static_cast<double>(int64_t(distY[j]) * n) / my) : 0.0f;
      // Strictly greater, so the fullest column fills n - 1 cells: at n = 70 a column with a third
      // of the maximum has 23.3 and fills 23.
      heat.xz(i, j) = barX > j + 1 ? 1.0f : 0.0f;
      heat.yz(n - 1 - i, n - 1 - j) = barY > i + 1 ? 1.0f : 0.0f;
      // Undoes the y mirroring of the x-y grid.
      heat.surface(j, i) = heat.xy(i, n - 1 - j);
    }
  heat.surfaceMax = heat.surfaceMin = heat.surface.cells[0];
  for (float v : heat.surface.cells) {
    heat.surfaceMax = std::max(heat.surfaceMax, v);
    heat.surfaceMin = std::min(heat.surfaceMin, v);
  }
}

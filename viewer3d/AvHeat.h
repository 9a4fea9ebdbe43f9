#pragma once
// Heat colouring of the viewer's projections: each projection plane cut into n x n cells
// (n = (10 - marker size) x 10), every cell valued by its point count (density) or, in
// class mode, by how far the true class is over- or under-represented in it against the
// whole plot; then a contrast exponent and a scaling that keeps filled cells apart from
// empty ones. With "Dist" the x-z and y-z grids become bars of the x and y marginals and
// the x-y grid is copied for the 3D height surface.
#include "viewer3d/AvPointSets.h"

#include <vector>

struct HeatOptions {
  bool classMode = false;
  int markerSize = 3;       // 2..9
  double colourFactor = 1;  // the contrast exponent
  bool dist = false;        // "Dist"
};

// A square grid of Single cells, first index fastest: cell (i, j) at i + j * n, the first
// index along the image's horizontal axis.
struct HeatGrid {
  int n = 0;
  std::vector<float> cells;
  float& operator()(int i, int j) { return cells[static_cast<size_t>(j) * n + i]; }
  float operator()(int i, int j) const { return cells[static_cast<size_t>(j) * n + i]; }
  void reset(int size) {
    n = size;
    cells.assign(static_cast<size_t>(size) * size, 0.0f);
  }
};

struct HeatData {
  bool dist = false;
  HeatGrid xy, xz, yz;     // xy(x, n-1-y), xz(x, z), yz(n-1-z, n-1-y)
  HeatGrid surface;        // surface(y cell, x cell): all zero unless dist
  float surfaceMax = 0, surfaceMin = 0;
};

// Grid size for a marker size.
int heatGridSize(int markerSize);
// Cell of a coordinate in [-1, 1]: the whole number nearest (c + 1) / 2 x (n - 1), halves
// to even. Raises std::out_of_range for a coordinate outside the grid.
int heatCell(float c, int n);

// Recomputes every grid. Raises std::exception (a cell outside the grid, a failing power)
// with `heat` left as far as it got.
void computeHeatData(const PointSets& sets, const HeatOptions& options, HeatData& heat);

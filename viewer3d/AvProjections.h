#pragma once
// The viewer's flat projections (x-y, x-z, y-z) as scenes: one builder driven by a table
// of the three projections, the heat image that replaces a projection while "Heat" is
// chosen, and the height surface of the x-y distribution for the 3D control.
#include "platform/graph3d/Graph3D.h"
#include "viewer3d/AvHeat.h"
#include "viewer3d/AvPointSets.h"

#include <QString>
#include <array>
#include <memory>

enum AvProjection { kProjectionXY = 0, kProjectionXZ = 1, kProjectionYZ = 2 };

// What differs between the three projections.
struct ProjectionSpec {
  std::array<const char*, 2> sections;  // section names, in the order they are created
  std::array<int, 2> rows;              // their rows of the point arrays
  std::array<const char*, 2> sources;   // the sections read on the horizontal and vertical axes
  const char* graph;
  std::array<double, 2> origin, size;   // graph transform of axis 1 and axis 2
  const char* plot1;
  const char* plot2;
  const char* plotOrigin;
  bool setsZLabels;                     // the build puts "Z" back on the two Z labels
};
const ProjectionSpec& projectionSpec(AvProjection p);

struct ProjectionOptions {
  bool classMode = false;
  int markerSize = 3;
  bool dimOthers = true;  // "Dim others"
};

// The scatter graph of a projection with its datasets, sections and plots.
std::shared_ptr<graph3d::Group> buildProjectionScene(AvProjection p, const PointSets& sets,
                                                     const ProjectionOptions& options);

// The heat image: graph "mygraph" with one image plot over "/dset1", at that aspect ratio.
std::shared_ptr<graph3d::Group> buildHeatImageScene(const HeatGrid& grid, double aspectRatio);

// The distribution surface: graph "graph" with the height plot "xyzplot1" over "data".
std::shared_ptr<graph3d::Group> buildSurfaceScene(const HeatData& heat);

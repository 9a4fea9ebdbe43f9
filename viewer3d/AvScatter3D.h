#pragma once
// The viewer's 3D scatter as a scene: one plot per output class over the point sets, the
// origin marker, the three axis captions and the camera, built from scratch each time.
#include "platform/graph3d/Graph3D.h"
#include "viewer3d/AvPointSets.h"

#include <QString>
#include <array>
#include <memory>

struct Scatter3DOptions {
  bool classMode = false;
  int markerSize = 3;
  bool dimOthers = true;  // "Dim others": dimmed points stay faintly visible
  std::array<QString, 3> axisNames;
  bool heatChosen = false, heatDist = false;  // the "Z" caption of the distribution surface
};

// The graph "xyzgraph" with its datasets, plots and captions; its camera at the eye.
std::shared_ptr<graph3d::Group> build3DScene(const PointSets& sets, const Scatter3DOptions& options,
                                             const std::array<float, 3>& eye);

// Captions "X", "Y", "Z" on the graph (also used by the distribution surface).
void setAxisCaptions(graph3d::Graph& graph, const Scatter3DOptions& options);

// The Home eye position.
constexpr std::array<float, 3> kHomeViewpoint{-4.0f, -3.0f, 2.0f};
// One click of a camera spin button: +0.2 on coordinate axis while it is below 9 (up), or
// -0.2 while it is above -9 (down), in single precision. False when nothing changed.
bool stepViewpoint(std::array<float, 3>& eye, int axis, bool up);

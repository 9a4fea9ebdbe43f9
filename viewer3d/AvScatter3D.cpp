/*
 * Builds the 3D scatter as a fresh scene and supplies the class colours that the flat projections
 * share. Points and flags go into datasets, a two-entry palette per class maps each flag to a
 * colour, and plots join them by path. The axis captions are added last through a function that
 * also works on a graph built elsewhere. Stepping the camera acts only on the caller's eye array,
 * which reaches a scene when it is passed to the builder.
 */
#include "viewer3d/AvScatter3D.h"

#include "core/ChartColours.h"

using namespace graph3d;

// Here beside the scene builder, so that a program drawing scenes needs no record loading.
uint32_t classPointColour(int classNumber, bool dimmed) {
  const QColor c = classColour(classNumber);
  // Dimming changes the alpha alone; the hue stays that of the class.
  return RGBA(c.red(), c.green(), c.blue(), dimmed ? kDimmedClassAlpha : 255);
}

namespace {
// A (3, n) coordinate dataset with one section per axis; a plot reads "/name@X".
void writePoints(Group& g, const QString& name, const std::vector<float>& xyz) {
  Dataset& d = g.createDataset(name);
  d.typeId = AV_FLOAT;
  // Counts points, not floats: six values are two points.
  const int count = static_cast<int>(xyz.size() / 3);
  d.setRank(2);
  d.setLBound(1, 0);
  d.setExtent(1, 3);
  d.setLBound(2, 0);
  d.setExtent(2, count);
  d.writeData(xyz);
  const char* axes[] = {"X", "Y", "Z"};
  for (int k = 0; k < 3; ++k) {
    Section& s = d.createNewSection(QLatin1String(axes[k]));
    s.start = {k, 0};
    // Inclusive, so two points end at column 1. An empty set ends at -1, before the start, and the
    // section then yields no values.
    s.end = {k, count - 1};
  }
}

// The order is fixed by the flags that index it: 0 for dimmed, 1 for normal.
void writePalette(Group& g, const QString& name, Rgba dimmed, Rgba normal) {
  Dataset& d = g.createDataset(name);
  d.typeId = AV_INT32;
  d.writeData(std::vector<uint32_t>{dimmed, normal});
  d.dataClass = AV_PALETTE_DATA;
  d.formatType = AV_FORMAT_HEX;
}

// Takes dset as a bare name, to which the slash and the section are added here, but flags and
// palette as complete paths.
void classPlot(Graph& graph, const QString& name, const QString& dset, const QString& flags, const QString& palette,
               Rgba colour, int size) {
  Plot& p = graph.createPlot(name, AV_XYZPLOT);
  p.transform.inherit = true;
  p.xSource = "/" + dset + "@X";
  p.ySource = "/" + dset + "@Y";
  p.zSource = "/" + dset + "@Z";
  p.lineStyle = AV_NO_LINE;
  p.colorSource = flags;
  p.colorMode = AV_INDEX;
  p.colorPalette = palette;
  p.marker.useColorSource = true;
  p.marker.visible = true;
  p.marker.type = AV_FILLED_CIRCLE_MARKER;
  p.marker.size = size;
  p.marker.color = colour;
}
}  // namespace

std::shared_ptr<Group> build3DScene(const PointSets& sets, const Scatter3DOptions& o, const std::array<float, 3>& eye) {
  auto root = std::make_shared<Group>();
  Group& g = *root;
  const Rgba class1 = classPointColour(1, false), class2 = classPointColour(2, false);
  // Without dimOthers the entry for flag 0 is fully transparent, so those points vanish while
  // their data stays in the scene.
  const Rgba dim1 = o.dimOthers ? classPointColour(1, true) : RGBA(0, 0, 0, 0);
  const Rgba dim2 = o.dimOthers ? classPointColour(2, true) : RGBA(0, 0, 0, 0);
  const Rgba origin = RGBA(0, 180, 0, 180);

  writePalette(g, QStringLiteral("palette1"), dim1, class1);
  if (o.classMode) writePalette(g, QStringLiteral("palette2"), dim2, class2);
  g.createDataset(QStringLiteral("dsetH1")).writeData(sets.inSubPop1);
  g.dataset(QStringLiteral("dsetH1")).typeId = AV_INT16;
  // The same condition guards the points, palette and plot of class 2, so no plot is left with a
  // path to a dataset that was never written. An empty class still gets all of them.
  if (o.classMode) {
    g.createDataset(QStringLiteral("dsetH2")).writeData(sets.inSubPop2);
    g.dataset(QStringLiteral("dsetH2")).typeId = AV_INT16;
  }
  writePoints(g, QStringLiteral("dsetOrigin"), sets.originPoints);
  writePoints(g, QStringLiteral("dset1"), sets.points1);
  if (o.classMode) writePoints(g, QStringLiteral("dset2"), sets.points2);

  Graph& graph = g.createGraph3D(QStringLiteral("xyzgraph"));
  graph.borderVisible = true;
  // The box runs from -1 to 1 on each axis.
  graph.transform.setOrigin(-1);
  graph.transform.setSize(2);

  Plot& marker = graph.createPlot(QStringLiteral("xyzPlotOrigin"), AV_XYZPLOT);
  marker.transform.inherit = true;
  marker.xSource = QStringLiteral("/dsetOrigin@X");
  marker.ySource = QStringLiteral("/dsetOrigin@Y");
  marker.zSource = QStringLiteral("/dsetOrigin@Z");
  marker.lineStyle = AV_NO_LINE;
  marker.marker.visible = true;
  marker.marker.type = AV_CIRCLE_MARKER;
  marker.marker.size = 12;
  marker.marker.color = origin;

  classPlot(graph, QStringLiteral("xyzplot1"), QStringLiteral("dset1"), QStringLiteral("/dsetH1"),
            QStringLiteral("/palette1"), class1, o.markerSize);
  if (o.classMode)
    classPlot(graph, QStringLiteral("xyzplot2"), QStringLiteral("dset2"), QStringLiteral("/dsetH2"),
              QStringLiteral("/palette2"), class2, o.markerSize);

  graph.camera.viewpoint = {eye[0], eye[1], eye[2]};
  setAxisCaptions(graph, o);
  return root;
}

// Adds three captions on each call and removes none, so call it once per graph.
void setAxisCaptions(Graph& graph, const Scatter3DOptions& o) {
  struct Place {
    const char* name;
    std::array<double, 3> origin, size;
    double rotationX;
  };
  // Kept in the order of axisNames, since k indexes both. The places lie outside the box from -1
  // to 1: X starts at y = -1.5, Y at x = -1.5 and Z at x = 1.1.
  const Place places[] = {{"X", {-1, -1.5, -1}, {2, 0.4, 0}, 0},
                          {"Y", {-1.5, -1, -1}, {0.4, 2, 0}, 90},
                          {"Z", {1.1, -1, -1}, {0.4, 0, 2}, 0}};
  for (int k = 0; k < 3; ++k) {
    Caption& c = graph.createCaption(QLatin1String(places[k].name));
    c.transform.inherit = false;
    c.autoSize = true;
    c.fontFace = QStringLiteral("Arial");
    c.borderColor = RGBA(200, 200, 200, 255);
    c.borderVisible = true;
    c.text = o.axisNames[k];
    // Only the third caption changes, and only with both heat flags set, because the height then
    // shows a distribution instead of a variable.
    if (k == 2 && o.heatChosen && o.heatDist) c.text = o.classMode ? QStringLiteral("heat") : QStringLiteral("freq");
    c.position.origin = places[k].origin;
    c.position.size = places[k].size;
    c.rotationX = places[k].rotationX;
  }
}

// The limit is tested before the step, not after, so the value can end beyond it: just under 9
// goes to about 9.2, and there the next step up is refused. An axis outside 0 to 2 changes
// nothing.
bool stepViewpoint(std::array<float, 3>& eye, int axis, bool up) {
  if (axis < 0 || axis > 2) return false;
  float& v = eye[axis];
  // The sum is taken in double and stored in single precision, as the steps always were.
  if (up && v < 9) {
    v = static_cast<float>(static_cast<double>(v) + 0.2);
    return true;
  }
  if (!up && v > -9) {
    v = static_cast<float>(static_cast<double>(v) - 0.2);
    return true;
  }
  return false;
}

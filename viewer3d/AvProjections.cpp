/*
 * Turns point sets and heat data into scenes: a root group holding datasets, one graph and its
 * plots. For the scatter views a table row supplies the names, coordinate rows and axis transform,
 * so one builder serves the three projections. Datasets and their sections come first, then the
 * plots, which refer to them by path strings such as "/dset1@X". The heat image and the height
 * surface are built separately from square grids of cells. Every build returns a new root group
 * and keeps nothing between calls.
 */
#include "viewer3d/AvProjections.h"

using namespace graph3d;

namespace {

// Rows stand in the order of AvProjection, whose value is the index. A negative size reverses an
// axis: origin 1.1 with size -2.2 runs from 1.1 to -1.1. In the last row the sources swap the
// sections, so Z runs across and Y upwards.
const ProjectionSpec kSpecs[3] = {
    {{"X", "Y"}, {0, 1}, {"X", "Y"}, "xygraph", {-1.1, 1.1}, {2.2, -2.2}, "xyplot1", "xyplot2", "xyPlotOrigin", false},
    {{"X", "Z"}, {0, 2}, {"X", "Z"}, "xzgraph", {-1.1, -1.1}, {2.2, 2.2}, "xzplot1", "xzplot2", "xzplotOrigin", true},
    {{"Y", "Z"}, {1, 2}, {"Z", "Y"}, "yzgraph", {1.1, 1.1}, {-2.2, -2.2}, "yzplot1", "yzplot2", "yzplotOrigin", true},
};

// The per-point flag is the index into this pair: 0 picks the dimmed colour, 1 the full one, so
// the order of the two entries matters.
void writePalette(Group& g, const QString& name, Rgba dimmed, Rgba full) {
  Dataset& d = g.createDataset(name);
  d.typeId = AV_INT32;
  d.writeData(std::vector<uint32_t>{dimmed, full});
  d.dataClass = AV_PALETTE_DATA;
  d.formatType = AV_FORMAT_HEX;
}

// One flag per point, in the order of the points, because a plot pairs the two by position.
void writeFlags(Group& g, const QString& name, const std::vector<int16_t>& flags) {
  Dataset& d = g.createDataset(name);
  d.writeData(flags);
  d.typeId = AV_INT16;
}

// The values lie x, y, z for one point after another, so dimension 1 is the coordinate and
// dimension 2 the point. With lower bounds of 0, the rows 0, 1 and 2 of a ProjectionSpec address
// x, y and z directly.
void writePoints(Group& g, const QString& name, const std::vector<float>& xyz) {
  Dataset& d = g.createDataset(name);
  d.typeId = AV_FLOAT;
  d.setRank(2);
  d.setLBound(1, 0);
  d.setExtent(1, 3);
  d.setLBound(2, 0);
  d.setExtent(2, static_cast<int>(xyz.size() / 3));
  d.writeData(xyz);
}

// Run this after writePoints: the dataset must exist and its bounds be set, since each section
// spans one row over all columns.
void addSections(Group& g, const QString& name, const ProjectionSpec& spec) {
  Dataset& d = g.dataset(name);
  for (int k = 0; k < 2; ++k) {
    Section& s = d.createNewSection(QLatin1String(spec.sections[k]));
    s.start = {spec.rows[k], d.lbound(2)};
    // The end is inclusive: three points give columns 0 to 2, and no points give an end of -1,
    // before the start.
    s.end = {spec.rows[k], d.lbound(2) + d.extent(2) - 1};
  }
}

// The common part of the class plots and the origin marker. Inheriting the graph's transform is
// what carries a reversed axis over to the points.
Plot& pointPlot(Graph& graph, const char* name, const QString& dset, const ProjectionSpec& spec) {
  Plot& p = graph.createPlot(QLatin1String(name), AV_XYPLOT);
  p.transform.inherit = true;
  p.xSource = QStringLiteral("/%1@%2").arg(dset, QLatin1String(spec.sources[0]));
  p.ySource = QStringLiteral("/%1@%2").arg(dset, QLatin1String(spec.sources[1]));
  p.lineStyle = AV_NO_LINE;
  p.position.origin = {-1, -1, 0};
  p.position.size = {2, 2, 1};
  return p;
}

// Colours each point by looking up its flag in the class palette; flags and palette are passed as
// paths, with the leading slash, while dset is a bare name.
void classPlot(Graph& graph, const char* name, const QString& dset, const QString& flags, const QString& palette,
               Rgba colour, int size, const ProjectionSpec& spec) {
  Plot& p = pointPlot(graph, name, dset, spec);
  p.colorSource = flags;
  p.colorPalette = palette;
  p.colorMode = AV_INDEX;
  p.marker.useColorSource = true;
  p.marker.visible = true;
  p.marker.type = AV_FILLED_CIRCLE_MARKER;
  p.marker.size = static_cast<double>(size);
  p.marker.color = colour;
}

// The axes of a projection run the way its transform says, some of them reversed (larger
// values lower or further left): each axis is named at its edge with an arrow pointing the
// way its values grow, so that a reversed axis is not read as a rising one.
void addDirectionCaptions(Graph& graph, const ProjectionSpec& spec) {
  const auto& h = graph.transform.axes[0];
  const auto& v = graph.transform.axes[1];
  const QString across = QLatin1String(spec.sources[0]), upwards = QLatin1String(spec.sources[1]);
  // References to both captions are held until the loop at the end, so creating the second must
  // leave the first in place. Offsets are fractions of the signed size and so start from the same
  // edge on a reversed axis: for x-y the height is 1.1 - 0.02 * 2.2 = 1.056.
  Caption& x = graph.createCaption(QStringLiteral("axis1"));
  x.text = h.size >= 0 ? across + QStringLiteral(" \u2192") : QStringLiteral("\u2190 ") + across;
  // Along the bottom edge, in the middle.
  x.position.origin = {h.origin + 0.5 * h.size, v.origin + 0.02 * v.size, 0};
  x.position.size = {0, 0, 0};
  Caption& y = graph.createCaption(QStringLiteral("axis2"));
  y.text = upwards + (v.size >= 0 ? QStringLiteral(" \u2191") : QStringLiteral(" \u2193"));
  // Along the left edge, half way up.
  y.position.origin = {h.origin + 0.04 * h.size, v.origin + 0.5 * v.size, 0};
  y.position.size = {0, 0, 0};
  for (Caption* c : {&x, &y}) {
    c->transform.inherit = true;
    c->autoSize = true;
  }
}

}  // namespace

const ProjectionSpec& projectionSpec(AvProjection p) { return kSpecs[p]; }

// Class 2 objects depend on classMode throughout, so a plot is added only when its dataset, flags
// and palette were written too.
std::shared_ptr<Group> buildProjectionScene(AvProjection projection, const PointSets& sets, const ProjectionOptions& o) {
  const ProjectionSpec& spec = kSpecs[projection];
  auto root = std::make_shared<Group>();
  Group& g = *root;
  // A class has the colour the box view gives it.
  const Rgba full1 = classPointColour(1, false), full2 = classPointColour(2, false);
  // With dimOthers off, entry 0 has alpha 0: points with flag 0 stay in the dataset but are not
  // seen.
  const Rgba dim1 = o.dimOthers ? classPointColour(1, true) : RGBA(0, 0, 0, 0);
  const Rgba dim2 = o.dimOthers ? classPointColour(2, true) : RGBA(0, 0, 0, 0);

  writePalette(g, QStringLiteral("palette1"), dim1, full1);
  if (o.classMode) writePalette(g, QStringLiteral("palette2"), dim2, full2);
  writeFlags(g, QStringLiteral("dsetH1"), sets.inSubPop1);
  if (o.classMode) writeFlags(g, QStringLiteral("dsetH2"), sets.inSubPop2);
  writePoints(g, QStringLiteral("dsetOrigin"), sets.originPoints);
  writePoints(g, QStringLiteral("dset1"), sets.points1);
  if (o.classMode) writePoints(g, QStringLiteral("dset2"), sets.points2);
  addSections(g, QStringLiteral("dsetOrigin"), spec);
  addSections(g, QStringLiteral("dset1"), spec);
  if (o.classMode) addSections(g, QStringLiteral("dset2"), spec);

  Graph& graph = g.createGraph2D(QLatin1String(spec.graph));
  graph.transform.inherit = true;
  for (int k = 0; k < 2; ++k) {
    graph.transform.axes[k].origin = spec.origin[k];
    graph.transform.axes[k].size = spec.size[k];
  }
  classPlot(graph, spec.plot1, QStringLiteral("dset1"), QStringLiteral("/dsetH1"), QStringLiteral("/palette1"),
            full1, o.markerSize, spec);
  if (o.classMode)
    classPlot(graph, spec.plot2, QStringLiteral("dset2"), QStringLiteral("/dsetH2"), QStringLiteral("/palette2"),
              full2, o.markerSize, spec);
  Plot& origin = pointPlot(graph, spec.plotOrigin, QStringLiteral("dsetOrigin"), spec);
  origin.marker.visible = true;
  origin.marker.type = AV_CIRCLE_MARKER;
  // Fixed, unlike the class markers, which follow markerSize.
  origin.marker.size = 12;
  origin.marker.color = RGBA(0, 255, 0, 255);
  addDirectionCaptions(graph, spec);
  return root;
}

std::shared_ptr<Group> buildHeatImageScene(const HeatGrid& grid, double aspectRatio) {
  auto root = std::make_shared<Group>();
  Dataset& d = root->createDataset(QStringLiteral("dset1"));
  d.typeId = AV_FLOAT;
  d.setRank(2);
  d.setExtent(1, grid.n);
  d.setExtent(2, grid.n);
  d.writeData(grid.cells);
  // The string both names the graph and describes its plot: "mygraph" is the name, the part after
  // the bar asks for an image plot coloured by "/dset1".
  Graph& graph = root->createGraph2D(QStringLiteral("mygraph|plot:IMAGE colorsource:/dset1"));
  graph.aspectRatio[0] = aspectRatio;
  graph.aspectRatio[1] = 1;
  return root;
}

std::shared_ptr<Group> buildSurfaceScene(const HeatData& heat) {
  auto root = std::make_shared<Group>();
  Dataset& data = root->createDataset(QStringLiteral("data"));
  Graph& graph = root->createGraph3D(QStringLiteral("graph"));
  Plot& p = graph.createPlot(QStringLiteral("xyzplot1"), AV_HEIGHTPLOT);
  graph.borderVisible = true;
  graph.transform.setOrigin(-1);
  graph.transform.setSize(2);
  p.xySource = QStringLiteral("/data");
  p.color = RGBA(255, 0, 0, 255);
  p.position.origin = {-1, -1, -0.5};
  p.position.size = {2, 2, 1};
  p.transform.inherit = false;
  p.transform.setOrigin(0);
  // The plot's own transform counts in cell indices, 0 to n - 1, so a grid of 70 has size 69. The
  // position box above then fits those units into the graph.
  const int upper = heat.surface.n - 1;
  p.transform.axes[0].size = upper;
  p.transform.axes[1].size = upper;
  // Zero when all cells are equal. The cast makes the subtraction run in double.
  p.transform.axes[2].size = static_cast<double>(heat.surfaceMax) - heat.surfaceMin;
  p.gridColumnSpacing = 5;
  p.gridRowSpacing = 5;
  p.gridVisible = true;
  data.typeId = AV_FLOAT;
  data.setRank(2);
  data.setExtent(1, heat.surface.n);
  data.setExtent(2, heat.surface.n);
  data.writeData(heat.surface.cells);
  return root;
}

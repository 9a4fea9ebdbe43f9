/*
 * Tests the graph model, the renderer and the widget on small groups built in memory, reading
 * single pixels whose place and colour can be worked out by hand instead of comparing stored
 * images. The helpers link a scene by name: a dataset with sections X, Y and Z, a 3D graph named
 * xyz, and a plot holding path strings such as /d@X. Those strings are resolved against the group,
 * so dataset and plot names must match by the time of drawing.
 */
#include "platform/graph3d/Graph3D.h"
#include "platform/graph3d/Graph3DRender.h"
#include "platform/graph3d/GraphView.h"

#include <QImage>
#include <QMouseEvent>
#include <QCoreApplication>
#include <cmath>
#include <gtest/gtest.h>

using namespace graph3d;

namespace {
// A (3, n) coordinate dataset with sections X, Y, Z, as the viewer writes its points.
Dataset& pointDataset(Group& g, const QString& name, const std::vector<float>& xyz) {
  Dataset& d = g.createDataset(name);
  d.typeId = AV_FLOAT;
  d.setRank(2);
  d.setExtent(1, 3);
  // Coordinates lie point after point with the first index running fastest, so nine floats make
  // three points.
  d.setExtent(2, static_cast<int>(xyz.size() / 3));
  d.writeData(xyz);
  const char* axes[] = {"X", "Y", "Z"};
  for (int k = 0; k < 3; ++k) {
    // Each section fixes the first index and runs the second over the points, both ends included:
    // for three points, Y goes from {1, 0} to {1, 2}.
    Section& s = d.createNewSection(QLatin1String(axes[k]));
    s.start = {k, 0};
    s.end = {k, d.extent(2) - 1};
  }
  return d;
}

// Each axis runs from -1 to 1, which puts the data origin in the middle of the box, where the
// camera looks.
Graph& cube(Group& g) {
  Graph& graph = g.createGraph3D(QStringLiteral("xyz"));
  graph.transform.setOrigin(-1);
  graph.transform.setSize(2);
  return graph;
}

Plot& pointPlot(Graph& graph, const QString& name, const QString& dset, Rgba colour, double size = 6) {
  Plot& p = graph.createPlot(name, AV_XYZPLOT);
  p.xSource = "/" + dset + "@X";
  p.ySource = "/" + dset + "@Y";
  p.zSource = "/" + dset + "@Z";
  p.marker.visible = true;
  p.marker.type = AV_FILLED_CIRCLE_MARKER;
  p.marker.size = size;
  p.marker.color = colour;
  return p;
}
}  // namespace

TEST(Graph3DModel, SectionsSelectOneRowOfTheCoordinateArray) {
  Group g;
  // X reads offsets 0, 3 and 6 of the flat array, hence 1, 4, 7; without a section the path gives
  // all nine values.
  pointDataset(g, "d", {1, 2, 3, 4, 5, 6, 7, 8, 9});
  EXPECT_EQ(g.resolve("/d@X"), (std::vector<double>{1, 4, 7}));
  EXPECT_EQ(g.resolve("/d@Y"), (std::vector<double>{2, 5, 8}));
  EXPECT_EQ(g.resolve("/d@Z"), (std::vector<double>{3, 6, 9}));
  EXPECT_EQ(g.resolve("/d").size(), 9u);
}

TEST(Graph3DModel, LowerBoundsShiftSectionIndexes) {
  Group g;
  Dataset& d = g.createDataset("d");
  d.setRank(2);
  d.setExtent(1, 3);
  d.setExtent(2, 2);
  // The first index now runs from 1 to 3 while the second still starts at 0, so index 2 is the
  // middle row, at offsets 1 and 4.
  d.setLBound(1, 1);
  d.writeData(std::vector<double>{1, 2, 3, 4, 5, 6});
  Section& s = d.createNewSection("Y");
  s.start = {2, 0};
  s.end = {2, 1};
  EXPECT_EQ(g.resolve("/d@Y"), (std::vector<double>{2, 5}));
  s.start = {0, 0};  // below the lower bound
  EXPECT_THROW(g.resolve("/d@Y"), Error);
}

TEST(Graph3DModel, WritingCopiesTheArrayAndTakesItsShapeWithoutADataspace) {
  Group g;
  Dataset& d = g.createDataset("h");
  std::vector<int16_t> flags{1, 0, 1};
  d.writeData(flags);
  // Changing the source after the write shows that the dataset does not read the caller's memory
  // later.
  flags[0] = 0;
  EXPECT_EQ(d.values(), (std::vector<double>{1, 0, 1}));
  EXPECT_EQ(d.rank(), 1);
  EXPECT_EQ(d.extent(1), 3);
}

TEST(Graph3DModel, NamesAreUniqueAndUnknownNamesRaise) {
  Group g;
  g.createDataset("a");
  EXPECT_THROW(g.createDataset("a"), Error);
  Graph& graph = g.createGraph3D("g");
  // Datasets and graphs share one set of names within a group, so a graph cannot take a dataset's
  // name.
  EXPECT_THROW(g.createGraph2D("a"), Error);
  graph.createPlot("p", AV_XYZPLOT);
  EXPECT_THROW(graph.createPlot("p", AV_XYZPLOT), Error);
  EXPECT_THROW(graph.plot("q"), Error);
  // The three paths differ in what they lack: the dataset, the section, and the leading slash.
  EXPECT_THROW(g.resolve("/missing@X"), Error);
  EXPECT_THROW(g.resolve("/a@X"), Error);
  EXPECT_THROW(g.resolve("a"), Error);
  EXPECT_THROW(graphNameFromPath("xyzgraph"), Error);
  EXPECT_EQ(graphNameFromPath("graph:/xyzgraph"), "xyzgraph");
}

TEST(Graph3DModel, AnImageGraphNameCreatesItsImagePlot) {
  Group g;
  // The part after the bar describes a plot to create at once; the dataset it names need not exist
  // yet.
  Graph& graph = g.createGraph2D("mygraph|plot:IMAGE colorsource:/dset1");
  EXPECT_EQ(graph.name(), "mygraph");
  ASSERT_EQ(graph.plots().size(), 1u);
  EXPECT_EQ(graph.plots()[0]->kind(), AV_IMAGEPLOT);
  EXPECT_EQ(graph.plots()[0]->colorSource, "/dset1");
  EXPECT_THROW(g.createGraph2D("other|plot:"), Error);
}

TEST(Graph3DModel, PackedColoursKeepTheirChannels) {
  const Rgba c = RGBA(10, 20, 30, 40);
  EXPECT_EQ(red(c), 10);
  EXPECT_EQ(green(c), 20);
  EXPECT_EQ(blue(c), 30);
  EXPECT_EQ(alpha(c), 40);
  // Channels are clamped to 0 to 255 before packing, so 300 becomes 255 and -5 becomes 0 without
  // spilling into a neighbour.
  EXPECT_EQ(RGBA(300, -5, 0, 255), RGBA(255, 0, 0, 255));
}

TEST(Graph3DRender, RendersAtTheRequestedSize) {
  Group g;
  cube(g);
  // Unequal sides would reveal swapped width and height.
  const QImage image = renderToImage(g, "xyz", 123, 45);
  EXPECT_EQ(image.size(), QSize(123, 45));
  EXPECT_THROW(renderToImage(g, "none", 10, 10), Error);
  EXPECT_TRUE(rendererWorks());
}

TEST(Graph3DRender, TheOriginIsDrawnAtTheImageCentre) {
  Group g;
  Graph& graph = cube(g);
  pointDataset(g, "d", {0, 0, 0});
  pointPlot(graph, "p", "d", RGBA(255, 0, 0, 255));
  const QImage image = renderToImage(g, "xyz", 200, 100);
  EXPECT_EQ(image.pixel(100, 50), qRgb(255, 0, 0));
  EXPECT_EQ(image.pixel(5, 5), qRgb(255, 255, 255));
}

TEST(Graph3DRender, PaletteIndexesPickEachMarkersColourAndAlphaZeroHidesIt) {
  Group g;
  Graph& graph = cube(g);
  pointDataset(g, "d", {0, 0, 0});
  Dataset& palette = g.createDataset("pal");
  palette.dataClass = AV_PALETTE_DATA;
  palette.writeData(std::vector<uint32_t>{RGBA(0, 0, 0, 0), RGBA(0, 0, 255, 255)});
  Dataset& index = g.createDataset("h");
  // The marker's own red must not show in either image below, since useColorSource makes the
  // palette entry replace it.
  Plot& p = pointPlot(graph, "p", "d", RGBA(255, 0, 0, 255));
  p.colorSource = "/h";
  p.colorPalette = "/pal";
  p.colorMode = AV_INDEX;
  p.marker.useColorSource = true;
  index.writeData(std::vector<int16_t>{1});
  EXPECT_EQ(renderToImage(g, "xyz", 100, 100).pixel(50, 50), qRgb(0, 0, 255));
  // Entry 0 has alpha zero, so the white background shows; the second drawing must also read the
  // rewritten index afresh.
  index.writeData(std::vector<int16_t>{0});
  EXPECT_EQ(renderToImage(g, "xyz", 100, 100).pixel(50, 50), qRgb(255, 255, 255));
}

TEST(Graph3DRender, TransparentMarkersBlendFarthestFirst) {
  // Two half-transparent markers on the line of sight: the nearer one is blended last,
  // so its colour weighs more, whichever plot comes first.
  for (bool nearFirst : {true, false}) {
    Group g;
    Graph& graph = cube(g);
    // The eye looks along x, so both points fall on the centre pixel, at distances 3.5 and 4.5.
    graph.camera.viewpoint = {-4, 0, 0};
    pointDataset(g, "near", {-0.5f, 0, 0});
    pointDataset(g, "far", {0.5f, 0, 0});
    const Rgba red = RGBA(255, 0, 0, 128), blue = RGBA(0, 0, 255, 128);
    if (nearFirst) {
      pointPlot(graph, "n", "near", red);
      pointPlot(graph, "f", "far", blue);
    } else {
      pointPlot(graph, "f", "far", blue);
      pointPlot(graph, "n", "near", red);
    }
    const QRgb c = renderToImage(g, "xyz", 100, 100).pixel(50, 50);
    // By hand: blue at alpha 128 over white gives (127, 127, 255); red at alpha 128 over
    // that gives (128 + 127 x 127/255, 127 x 127/255, 255 x 127/255) = (191, 63, 127).
    EXPECT_NEAR(qRed(c), 191, 2) << nearFirst;
    // Green comes out the same in either order. Blending the near red marker first would give
    // about (127, 63, 191), so it is red and blue that tell the orders apart.
    EXPECT_NEAR(qGreen(c), 63, 2) << nearFirst;
    EXPECT_NEAR(qBlue(c), 127, 2) << nearFirst;
  }
}

TEST(Graph3DRender, HiddenPlotsAndNegativeSizesReverse) {
  Group g;
  Graph& graph = g.createGraph2D("xy");
  graph.transform.setOrigin(-1);
  graph.transform.setSize(2);
  Dataset& d = g.createDataset("d");
  d.writeData(std::vector<double>{-0.9, -0.9}, {2, 1});
  d.createNewSection("X").end = {0, 0};
  Section& y = d.createNewSection("Y");
  y.start = {1, 0};
  Plot& p = graph.createPlot("p", AV_XYPLOT);
  p.xSource = "/d@X";
  p.ySource = "/d@Y";
  p.marker.visible = true;
  p.marker.size = 3;
  p.marker.color = RGBA(0, 0, 0, 255);
  // On an axis from -1 to 1, -0.9 is a twentieth of the way along, about 9 pixels of a plot area
  // reaching from about 8 to 191.
  QImage image = renderToImage(g, "xy", 200, 200);
  // x = -0.9 lies near the left edge, y = -0.9 near the bottom of the plot area.
  EXPECT_EQ(image.pixel(8 + 9, 191 - 9), qRgb(0, 0, 0));
  // The same x now lies at (-0.9 - 1) / -2 = 0.95 of the width, near the right edge, while y stays
  // put.
  graph.transform.axes[0] = {1, -2};  // x runs from 1 down to -1
  image = renderToImage(g, "xy", 200, 200);
  EXPECT_EQ(image.pixel(191 - 9, 191 - 9), qRgb(0, 0, 0));
  p.visible = false;
  image = renderToImage(g, "xy", 200, 200);
  EXPECT_EQ(image.pixel(191 - 9, 191 - 9), qRgb(255, 255, 255));
}

TEST(Graph3DRender, OrbitKeepsTheEyeDistanceAndStopsShortOfThePole) {
  Camera c;
  c.viewpoint = {-4, -3, 2};
  const double r = std::sqrt(29.0);
  orbit(c, 1.0, 0.2);
  // A reference, so the checks after the second orbit see the moved eye.
  const auto& e = c.viewpoint;
  EXPECT_NEAR(std::sqrt(e[0] * e[0] + e[1] * e[1] + e[2] * e[2]), r, 1e-9);
  // Ten radians is more than a full turn: the pitch must stop at its limit, leaving the eye some
  // distance from the z axis.
  orbit(c, 0, 10);
  EXPECT_LT(e[2], r);
  EXPECT_GT(std::hypot(e[0], e[1]), 0.0);
}

TEST(GraphView, ShowsItsGraphAfterUpdateAndADragMovesTheEye) {
  auto g = std::make_shared<Group>();
  Graph& graph = cube(*g);
  pointDataset(*g, "d", {0, 0, 0});
  pointPlot(graph, "p", "d", RGBA(0, 128, 0, 255));
  GraphView view;
  view.resize(120, 80);
  view.setRoot(g);
  EXPECT_THROW(view.setGraphPath("graph:/nothing"), Error);
  view.setGraphPath("graph:/xyz");
  EXPECT_TRUE(view.shownImage().isNull()) << "nothing is drawn before the update";
  view.updateGraph();
  ASSERT_EQ(view.shownImage().size(), QSize(120, 80));
  EXPECT_EQ(view.shownImage().pixel(60, 40), qRgb(0, 128, 0));
  // A copy, because the drag below changes the view's camera.
  const auto before = view.camera().viewpoint;
  auto send = [&](QEvent::Type type, QPoint at, Qt::MouseButtons held) {
    QMouseEvent e(type, QPointF(at), view.mapToGlobal(QPointF(at)), Qt::LeftButton, held, Qt::NoModifier);
    QCoreApplication::sendEvent(&view, &e);
  };
  send(QEvent::MouseButtonPress, {60, 40}, Qt::LeftButton);
  // A move of 30 pixels right with no vertical part turns the eye by yaw alone.
  send(QEvent::MouseMove, {90, 40}, Qt::LeftButton);
  send(QEvent::MouseButtonRelease, {90, 40}, Qt::NoButton);
  EXPECT_NE(view.camera().viewpoint, before);
  EXPECT_EQ(graph.camera.viewpoint, before) << "the graph's own camera is the control's seed only";
}

/*
 * Checks the projection, heat image and surface builders in two ways. Some tests read the names,
 * sources, transforms and colours back from the scene; others render it and locate pixels of a
 * known colour, which shows whether the axis directions hold on screen. Point sets are made by
 * hand, and heat grids are either filled directly or computed from such points. Rendered images
 * can also be kept on disk for viewing, without any effect on the results.
 */
#include "viewer3d/AvProjections.h"

#include "platform/graph3d/Graph3DRender.h"
#include "viewer3d/AvImage.h"

#include <QDir>
#include <QImage>
#include <gtest/gtest.h>

using namespace graph3d;

namespace {

// Class 1 gets the given point with flag 1. Class 2, when asked for, gets two fixed points with
// flags 1 and 0, so both palette entries are in use.
PointSets onePoint(float x, float y, float z, bool classMode) {
  PointSets s;
  s.points1 = {x, y, z};
  s.inSubPop1 = {1};
  if (classMode) {
    s.points2 = {-0.5f, 0.5f, 0.0f, 0.1f, 0.1f, 0.1f};
    s.inSubPop2 = {1, 0};
  }
  return s;
}

// Does nothing unless the environment variable names a folder. The result of the save is not
// checked, so a failed write does not fail a test.
void saveShot(const QImage& image, const char* name) {
  const QString folder = qEnvironmentVariable("KOR_SCREENSHOT_DIR");
  if (!folder.isEmpty()) image.save(QDir(folder).filePath(QLatin1String(name)));
}

// Centre of the pixels that pass a test, as fractions of the image's width and height.
bool centreOf(const QImage& image, const std::function<bool(QRgb)>& test, double& fx, double& fy) {
  // Held as double so that the divisions below keep their fractions. Matching pixels at x = 490
  // and 492 in a width of 500 give 491 / 500 = 0.982.
  double sx = 0, sy = 0, count = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (test(image.pixel(x, y))) {
        sx += x;
        sy += y;
        ++count;
      }
  // No match leaves fx and fy as they were, so callers assert the result before they use them.
  if (count == 0) return false;
  fx = sx / count / image.width();
  fy = sy / count / image.height();
  return true;
}

TEST(ViewerProjections, EachProjectionHoldsItsNamedObjectsSourcesAndReversals) {
  // The expected values are written out again here rather than read from projectionSpec, so a
  // wrong entry in that table shows up. They are grouped by axis, origin then size, where the
  // table keeps both origins together.
  struct Expect {
    AvProjection p;
    const char *graph, *plot1, *plot2, *origin, *h, *v;
    double origin1, size1, origin2, size2;
  } table[] = {
      {kProjectionXY, "xygraph", "xyplot1", "xyplot2", "xyPlotOrigin", "X", "Y", -1.1, 2.2, 1.1, -2.2},
      {kProjectionXZ, "xzgraph", "xzplot1", "xzplot2", "xzplotOrigin", "X", "Z", -1.1, 2.2, -1.1, 2.2},
      {kProjectionYZ, "yzgraph", "yzplot1", "yzplot2", "yzplotOrigin", "Z", "Y", 1.1, -2.2, 1.1, -2.2},
  };
  for (const Expect& e : table)
    for (bool classMode : {false, true}) {
      SCOPED_TRACE(testing::Message() << e.graph << " class " << classMode);
      ProjectionOptions o;
      o.classMode = classMode;
      o.markerSize = 2;
      auto root = buildProjectionScene(e.p, onePoint(0.2f, 0.4f, 0.6f, classMode), o);
      // An assertion rather than an expectation, because front() on an empty list would be
      // undefined.
      ASSERT_EQ(root->graphs().size(), 1u);
      const Graph& g = *root->graphs().front();
      EXPECT_EQ(g.name(), e.graph);
      EXPECT_FALSE(g.is3D());
      EXPECT_DOUBLE_EQ(g.transform.axes[0].origin, e.origin1);
      EXPECT_DOUBLE_EQ(g.transform.axes[0].size, e.size1);
      EXPECT_DOUBLE_EQ(g.transform.axes[1].origin, e.origin2);
      EXPECT_DOUBLE_EQ(g.transform.axes[1].size, e.size2);
      // Compared as ordered lists: the test fixes the order of creation as well as the names, and
      // an extra dataset would fail it too.
      QStringList datasets;
      for (const auto& d : root->datasets()) datasets << d->name();
      const QStringList expected = classMode ? QStringList{"palette1", "palette2", "dsetH1", "dsetH2", "dsetOrigin",
                                                          "dset1", "dset2"}
                                             : QStringList{"palette1", "dsetH1", "dsetOrigin", "dset1"};
      EXPECT_EQ(datasets, expected);
      QStringList plots;
      for (const auto& p : g.plots()) plots << p->name();
      EXPECT_EQ(plots, classMode ? QStringList({e.plot1, e.plot2, e.origin}) : QStringList({e.plot1, e.origin}));
      const Plot* p1 = g.findPlot(e.plot1);
      ASSERT_NE(p1, nullptr);
      EXPECT_EQ(p1->xSource, QStringLiteral("/dset1@%1").arg(e.h));
      EXPECT_EQ(p1->ySource, QStringLiteral("/dset1@%1").arg(e.v));
      // The class marker follows the option set above, while the origin marker keeps its 12.
      EXPECT_EQ(p1->marker.size, 2.0);
      EXPECT_EQ(p1->marker.color, RGBA(255, 0, 0, 255));
      EXPECT_EQ(g.findPlot(e.origin)->marker.size, 12);
      EXPECT_EQ(g.findPlot(e.origin)->marker.color, RGBA(0, 255, 0, 255));
      // The sections read the right rows: 0.2, 0.4 and 0.6 are x, y and z.
      const double want[] = {e.h[0] == 'X' ? 0.2 : e.h[0] == 'Y' ? 0.4 : 0.6, e.v[0] == 'Y' ? 0.4 : 0.6};
      // Resolving the path goes through section, row and data together. For y-z the horizontal
      // source is Z, so 0.6 is expected across and 0.4 upwards.
      EXPECT_FLOAT_EQ(root->resolve(p1->xSource).at(0), want[0]);
      EXPECT_FLOAT_EQ(root->resolve(p1->ySource).at(0), want[1]);
      if (classMode) {
        EXPECT_EQ(g.findPlot(e.plot2)->marker.color, RGBA(0, 0, 255, 255));
        EXPECT_EQ(root->resolve("/palette2"), (std::vector<double>{RGBA(0, 0, 255, 50), RGBA(0, 0, 255, 255)}));
      }
      // Entry 0 is the dimmed colour with alpha 50 and entry 1 the opaque one, matching the flags
      // that index them.
      EXPECT_EQ(root->resolve("/palette1"), (std::vector<double>{RGBA(255, 0, 0, 50), RGBA(255, 0, 0, 255)}));
    }
}

// Entry 0 is what a point with flag 0 looks up, so a fully transparent colour there hides it in
// both classes.
TEST(ViewerProjections, UndimmedOthersAreFullyTransparent) {
  ProjectionOptions o;
  o.classMode = true;
  o.dimOthers = false;
  auto root = buildProjectionScene(kProjectionXY, onePoint(0, 0, 0, true), o);
  EXPECT_EQ(root->resolve("/palette1").at(0), RGBA(0, 0, 0, 0));
  EXPECT_EQ(root->resolve("/palette2").at(0), RGBA(0, 0, 0, 0));
}

TEST(ViewerProjections, ACornerPointLandsInTheSameCornerOfItsScatterAndItsHeatImage) {
  // The point x = 0.95, y = -0.95, z = 0.95. x-y: x to the right, y reversed so its low end
  // is at the top; x-z: x right, z up; y-z: z reversed (high z at the left), y reversed.
  struct Expect {
    AvProjection p;
    bool right, top;
    const char* name;
  } table[] = {{kProjectionXY, true, true, "xy"}, {kProjectionXZ, true, true, "xz"}, {kProjectionYZ, false, true, "yz"}};
  const PointSets s = onePoint(0.95f, -0.95f, 0.95f, false);
  HeatOptions ho;
  ho.colourFactor = 5.0 / 9;
  HeatData heat;
  computeHeatData(s, ho, heat);
  // In the order of AvProjection, because e.p is used as the index below.
  const HeatGrid* grids[] = {&heat.xy, &heat.xz, &heat.yz};
  for (const Expect& e : table) {
    SCOPED_TRACE(e.name);
    ProjectionOptions o;
    auto scatter = buildProjectionScene(e.p, s, o);
    const QImage a = renderGraphImage(*scatter, *scatter->graphs().front(), 500, 300);
    double fx = 0, fy = 0;
    // Only pure red counts, which leaves out the green origin marker and any blended edge pixels.
    ASSERT_TRUE(centreOf(a, [](QRgb c) { return qRed(c) == 255 && qGreen(c) == 0 && qBlue(c) == 0; }, fx, fy));
    EXPECT_EQ(fx > 0.5, e.right) << fx;
    EXPECT_EQ(fy < 0.5, e.top) << fy;
    // Stricter than the half checked above: 0.95 on an axis from -1.1 to 1.1 lies at 2.05 / 2.2,
    // about 0.93 of its length, so the marker must be in the outer tenth.
    EXPECT_TRUE(fx < 0.1 || fx > 0.9) << fx;
    EXPECT_TRUE(fy < 0.1 || fy > 0.9) << fy;
    // The ratio is that of the 500 by 300 image rendered next.
    auto image = buildHeatImageScene(*grids[e.p], 500.0 / 300);
    const QImage b = renderGraphImage(*image, *image->graphs().front(), 500, 300);
    // The one filled cell is the hottest: red, where the empty cells are blue.
    ASSERT_TRUE(centreOf(b, [](QRgb c) { return qRed(c) > 200 && qBlue(c) < 50; }, fx, fy));
    // fx and fy now hold the centre of the hot cell. Only its half of the image is checked, which
    // is enough to catch a mirrored or swapped axis.
    EXPECT_EQ(fx > 0.5, e.right) << fx;
    EXPECT_EQ(fy < 0.5, e.top) << fy;
    saveShot(a, (std::string("projection_corner_") + e.name + ".png").c_str());
    saveShot(b, (std::string("heat_corner_") + e.name + ".png").c_str());
  }
}

// A reversed axis is labelled: each projection names its two axes with the arrow of the way
// their values grow, and the arrow agrees with where a point of larger value is drawn.
TEST(ViewerProjections, EachAxisIsNamedWithTheWayItsValuesGrow) {
  struct Expect { AvProjection p; const char* across; const char* upwards; } table[] = {
      {kProjectionXY, "X \u2192", "Y \u2193"}, {kProjectionXZ, "X \u2192", "Z \u2191"},
      {kProjectionYZ, "\u2190 Z", "Y \u2193"}};
  for (const Expect& e : table) {
    SCOPED_TRACE(e.across);
    // A point high on both axes of the projection (rows x, y, z are set alike).
    const PointSets high = onePoint(0.9f, 0.9f, 0.9f, false);
    auto scene = buildProjectionScene(e.p, high, ProjectionOptions());
    const Graph& graph = *scene->graphs().front();
    QStringList texts;
    for (const auto& c : graph.captions()) texts << c->text;
    ASSERT_EQ(texts, (QStringList{QString::fromUtf8(e.across), QString::fromUtf8(e.upwards)}));
    const QImage image = renderGraphImage(*scene, graph, 500, 300);
    double fx = 0, fy = 0;
    ASSERT_TRUE(centreOf(image, [](QRgb c) { return qRed(c) == 255 && qGreen(c) == 0 && qBlue(c) == 0; }, fx, fy));
    // The expected side comes from the caption itself. "X →" ends with the right arrow, so the
    // point must be in the right half; "← Z" does not, so it must be in the left.
    EXPECT_EQ(fx > 0.5, texts[0].endsWith(QChar(0x2192))) << fx;
    EXPECT_EQ(fy < 0.5, texts[1].endsWith(QChar(0x2191))) << fy;
    // The labels are drawn: dark text at the left middle and the bottom middle.
    double tx = 0, ty = 0;
    // The cut-outs are columns 0 to 59 of rows 100 to 199, and columns 200 to 299 of the bottom 40
    // rows. The point lies near a corner, outside both, so its red cannot pass for text. The
    // centres in tx and ty are not used.
    EXPECT_TRUE(centreOf(image.copy(0, 100, 60, 100), [](QRgb c) { return qGray(c) < 100; }, tx, ty));
    EXPECT_TRUE(centreOf(image.copy(200, 260, 100, 40), [](QRgb c) { return qGray(c) < 100; }, tx, ty));
  }
}

// The first grid index must run across the image: swapping the two would give one colour along the
// sampled row and fail the strict comparison.
TEST(ViewerProjections, HeatImageColoursRiseWithTheValue) {
  HeatGrid g;
  g.reset(4);
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) g(i, j) = float(i);  // rising to the right
  auto root = buildHeatImageScene(g, 2.0);
  const Graph& graph = *root->graphs().front();
  EXPECT_EQ(graph.name(), "mygraph");
  ASSERT_EQ(graph.plots().size(), 1u);
  EXPECT_EQ(graph.plots()[0]->kind(), AV_IMAGEPLOT);
  EXPECT_EQ(graph.plots()[0]->colorSource, "/dset1");
  EXPECT_DOUBLE_EQ(graph.aspectRatio[0], 2.0);
  const QImage image = renderGraphImage(*root, graph, 400, 100);
  // Below -255, the least that red minus blue can be, so the first column always passes.
  int lastRedMinusBlue = -1000;
  for (int i = 0; i < 4; ++i) {
    // Samples the middle of each column, counting 8 pixels of margin on either side of 384: x =
    // 56, 152, 248 and 344.
    const QRgb c = image.pixel(int(8 + (i + 0.5) * 384 / 4), 50);
    const int redMinusBlue = qRed(c) - qBlue(c);
    EXPECT_GT(redMinusBlue, lastRedMinusBlue) << i;
    lastRedMinusBlue = redMinusBlue;
  }
}

TEST(ViewerProjections, TheSurfaceIsARedHeightPlotOverTheGridInItsBox) {
  PointSets s;
  // A 20 by 20 lattice from -0.95 to 0.95 in steps of 0.1, with k % 20 as the column and k / 20 as
  // the row.
  for (int k = 0; k < 400; ++k) {
    const float a = float(k % 20) / 10 - 0.95f, b = float(k / 20) / 10 - 0.95f;
    // Repeated points make a hill: beside the centre 10 * exp(-0.015) is cut to 9, giving 10
    // copies, while a corner gets 1.
    const int copies = 1 + int(10 * std::exp(-(a * a + b * b) * 3));
    for (int c = 0; c < copies; ++c) {
      s.points1.insert(s.points1.end(), {a, b, 0});
      s.inSubPop1.push_back(1);
    }
  }
  HeatOptions o;
  o.colourFactor = 5.0 / 9;
  o.dist = true;
  HeatData heat;
  computeHeatData(s, o, heat);
  auto root = buildSurfaceScene(heat);
  const Graph& g = root->graph("graph");
  EXPECT_TRUE(g.is3D());
  const Plot& p = *g.plots().front();
  EXPECT_EQ(p.name(), "xyzplot1");
  EXPECT_EQ(p.kind(), AV_HEIGHTPLOT);
  EXPECT_EQ(p.xySource, "/data");
  EXPECT_EQ(p.color, RGBA(255, 0, 0, 255));
  // One less than the 70 cells along each side, since the axis runs over the indices 0 to 69.
  EXPECT_EQ(p.transform.axes[0].size, 69);
  EXPECT_EQ(p.transform.axes[1].size, 69);
  EXPECT_FLOAT_EQ(p.transform.axes[2].size, heat.surfaceMax - heat.surfaceMin);
  EXPECT_EQ(p.gridColumnSpacing, 5);
  EXPECT_EQ(p.gridRowSpacing, 5);
  EXPECT_TRUE(p.gridVisible);
  EXPECT_EQ(root->findDataset("data")->values().size(), 70u * 70u);
  Camera home;
  const QImage image = renderToImage(*root, g, home, 500, 300);
  saveShot(image, "surface.png");
  int red = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      const QRgb c = image.pixel(x, y);
      // The comparison adds 1 or 0. The limits are loose to admit darker shades of the red
      // surface.
      red += qRed(c) > 100 && qGreen(c) < 60 && qBlue(c) < 60;
    }
  // At least a tenth of the picture, more than 15000 of 150000 pixels, must be surface.
  EXPECT_GT(red, 500 * 300 / 10);

  // Every cell alike: a height size of 0, and the surface still draws.
  HeatData flat;
  // An empty point set is the simplest way to a grid without any relief.
  computeHeatData(PointSets{}, o, flat);
  auto level = buildSurfaceScene(flat);
  EXPECT_EQ(level->graph("graph").plots().front()->transform.axes[2].size, 0);
  EXPECT_NO_THROW(renderToImage(*level, level->graph("graph"), home, 100, 60));
}

}  // namespace

/*
 * Checks the 3D scatter scene, its captions and the camera steps. Most tests build a scene from a
 * small two-class point set and read the datasets, plots and colours back by name; one renders it
 * to show that an empty class leaves no mark. The captions are also tried on a bare graph, and the
 * camera steps need no scene at all.
 */
#include "viewer3d/AvScatter3D.h"

#include "platform/graph3d/Graph3DRender.h"

#include <gtest/gtest.h>

using namespace graph3d;

namespace {
// Class 1 has one point with flag 1 and one with flag 0; class 2 has a single point with flag 1.
// The lengths of flags and points must agree.
PointSets twoClasses() {
  PointSets s;
  s.points1 = {0.1f, 0.2f, 0.3f, -0.5f, -0.5f, -0.5f};
  s.inSubPop1 = {1, 0};
  s.points2 = {0.9f, -0.9f, 0.0f};
  s.inSubPop2 = {1};
  s.hasPoints1 = s.hasPoints2 = true;
  return s;
}
// Uses a marker size of 4 instead of the default 3, so a size that is not passed on is noticed.
Scatter3DOptions classOptions() {
  Scatter3DOptions o;
  o.classMode = true;
  o.markerSize = 4;
  o.axisNames = {"Age", "Income", "LoanAmount"};
  return o;
}
}  // namespace

TEST(Viewer3DScatter, ClassModeBuildsBothClassesWithTheirSourcesAndColours) {
  auto root = build3DScene(twoClasses(), classOptions(), kHomeViewpoint);
  for (const char* name : {"palette1", "palette2", "dsetH1", "dsetH2", "dsetOrigin", "dset1", "dset2"})
    EXPECT_NE(root->findDataset(name), nullptr) << name;
  Graph& g = root->graph("xyzgraph");
  EXPECT_TRUE(g.is3D());
  EXPECT_TRUE(g.borderVisible);
  for (const auto& a : g.transform.axes) {
    EXPECT_EQ(a.origin, -1);
    EXPECT_EQ(a.size, 2);
  }
  // The expected numbers are float literals because the stored values are floats widened to
  // double: 0.2f and 0.2 differ there, and the comparison is exact.
  EXPECT_EQ(root->resolve("/dset1@Y"), (std::vector<double>{0.2f, -0.5f}));
  EXPECT_EQ(root->resolve("/dset2@X"), (std::vector<double>{0.9f}));
  EXPECT_EQ(root->resolve("/dsetH1"), (std::vector<double>{1, 0}));
  EXPECT_EQ(root->resolve("/palette1"), (std::vector<double>{RGBA(255, 0, 0, 50), RGBA(255, 0, 0, 255)}));
  EXPECT_EQ(root->resolve("/palette2"), (std::vector<double>{RGBA(0, 0, 255, 50), RGBA(0, 0, 255, 255)}));
  EXPECT_EQ(root->dataset("palette1").dataClass, AV_PALETTE_DATA);
  EXPECT_EQ(root->dataset("palette1").formatType, AV_FORMAT_HEX);
  EXPECT_EQ(root->dataset("dset1").typeId, AV_FLOAT);

  const Plot& p1 = g.plot("xyzplot1");
  EXPECT_EQ(p1.kind(), AV_XYZPLOT);
  EXPECT_EQ(p1.xSource, "/dset1@X");
  EXPECT_EQ(p1.zSource, "/dset1@Z");
  EXPECT_EQ(p1.colorSource, "/dsetH1");
  EXPECT_EQ(p1.colorPalette, "/palette1");
  EXPECT_EQ(p1.colorMode, AV_INDEX);
  EXPECT_EQ(p1.marker.type, AV_FILLED_CIRCLE_MARKER);
  EXPECT_EQ(p1.marker.size, 4);
  EXPECT_EQ(p1.marker.color, RGBA(255, 0, 0, 255));
  EXPECT_EQ(g.plot("xyzplot2").marker.color, RGBA(0, 0, 255, 255));
  const Plot& origin = g.plot("xyzPlotOrigin");
  EXPECT_EQ(origin.marker.type, AV_CIRCLE_MARKER);
  EXPECT_EQ(origin.marker.size, 12);
  EXPECT_EQ(origin.marker.color, RGBA(0, 180, 0, 180));
  // twoClasses leaves the origin points alone, so these come from the defaults of PointSets.
  EXPECT_EQ(root->resolve("/dsetOrigin@Z"), (std::vector<double>{-1, -1}));
  EXPECT_EQ(g.camera.viewpoint, (std::array<double, 3>{-4, -3, 2}));
}

// The point set still holds class 2 data here, which shows that the option decides and not the
// data.
TEST(Viewer3DScatter, OutsideClassModeThereIsNoSecondClass) {
  Scatter3DOptions o = classOptions();
  o.classMode = false;
  auto root = build3DScene(twoClasses(), o, kHomeViewpoint);
  for (const char* name : {"palette2", "dsetH2", "dset2"}) EXPECT_EQ(root->findDataset(name), nullptr) << name;
  EXPECT_EQ(root->graph("xyzgraph").findPlot("xyzplot2"), nullptr);
}

TEST(Viewer3DScatter, DimmedPointsVanishWithoutDimOthers) {
  Scatter3DOptions o = classOptions();
  o.dimOthers = false;
  auto root = build3DScene(twoClasses(), o, kHomeViewpoint);
  EXPECT_EQ(root->resolve("/palette1")[0], RGBA(0, 0, 0, 0));
  EXPECT_EQ(root->resolve("/palette2")[0], RGBA(0, 0, 0, 0));
}

TEST(Viewer3DScatter, AnEmptyClassDrawsNothing) {
  PointSets s = twoClasses();
  s.points2.clear();
  s.inSubPop2.clear();
  s.hasPoints2 = false;
  // Passing an empty class must not fail in the builder: its section ends before it starts and
  // resolves to an empty list.
  auto root = build3DScene(s, classOptions(), {-4, 0, 0});
  EXPECT_TRUE(root->resolve("/dset2@X").empty());
  EXPECT_NE(root->graph("xyzgraph").findPlot("xyzplot2"), nullptr) << "the plot exists for the class switches";
  // Nothing blue anywhere, in particular not at the box centre.
  const QImage image = renderToImage(*root, "xyzgraph", 200, 200);
  // Blue is the colour of class 2, so one clearly blue pixel means that something was drawn for
  // it. The assertion stops at the first.
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      const QRgb c = image.pixel(x, y);
      ASSERT_FALSE(qBlue(c) > 200 && qRed(c) < 100 && qGreen(c) < 100) << x << "," << y;
    }
}

TEST(Viewer3DScatter, CaptionsNameTheAxesOrTheSurfaceHeight) {
  auto root = build3DScene(twoClasses(), classOptions(), kHomeViewpoint);
  const auto& captions = root->graph("xyzgraph").captions();
  ASSERT_EQ(captions.size(), 3u);
  EXPECT_EQ(captions[0]->name, "X");
  EXPECT_EQ(captions[0]->text, "Age");
  EXPECT_EQ(captions[1]->text, "Income");
  EXPECT_EQ(captions[1]->rotationX, 90);
  EXPECT_EQ(captions[2]->text, "LoanAmount");
  EXPECT_FALSE(captions[2]->transform.inherit);
  EXPECT_EQ(captions[2]->fontFace, "Arial");
  EXPECT_EQ(captions[2]->borderColor, RGBA(200, 200, 200, 255));
  EXPECT_EQ(captions[2]->position.origin, (std::array<double, 3>{1.1, -1, -1}));
  EXPECT_EQ(captions[0]->position.size, (std::array<double, 3>{2, 0.4, 0}));
  struct Case { bool classMode; const char* z; };
  // Both heat flags are set in each case, so classMode alone picks the word. The graph stands by
  // itself, without datasets, because the captions need none.
  for (const Case c : {Case{true, "heat"}, {false, "freq"}}) {
    Graph g("g", true);
    Scatter3DOptions o = classOptions();
    o.classMode = c.classMode;
    o.heatChosen = o.heatDist = true;
    setAxisCaptions(g, o);
    EXPECT_EQ(g.captions()[2]->text, c.z);
  }
}

TEST(Viewer3DScatter, CameraStepsFollowTheWorkedCases) {
  // Ten up clicks on z from Home take it from 2 to 4; 36 reach 9.2 and a 37th does nothing.
  std::array<float, 3> eye = kHomeViewpoint;
  // Ten steps of 0.2 add 2. The tolerance allows for the rounding of each stored sum to single
  // precision.
  for (int i = 0; i < 10; ++i) EXPECT_TRUE(stepViewpoint(eye, 2, true));
  EXPECT_NEAR(eye[2], 4.0f, 1e-5f);
  // Starts at 10 to continue the count. In exact arithmetic 35 clicks would give 9 and block the
  // 36th; it passes because the rounded sum is still just below 9. Changing the precision of the
  // steps can therefore change this count.
  for (int i = 10; i < 36; ++i) EXPECT_TRUE(stepViewpoint(eye, 2, true)) << i;
  EXPECT_NEAR(eye[2], 9.2f, 1e-5f);
  EXPECT_FALSE(stepViewpoint(eye, 2, true));
  EXPECT_NEAR(eye[2], 9.2f, 1e-5f);
  // Down from Home on x: -4 to -9.2 in 26 clicks, then no further.
  eye = kHomeViewpoint;
  // The refused step ends the loop and is not counted: -4 - 26 * 0.2 = -9.2.
  int clicks = 0;
  while (stepViewpoint(eye, 0, false)) ++clicks;
  EXPECT_EQ(clicks, 26);
  EXPECT_NEAR(eye[0], -9.2f, 1e-5f);
  EXPECT_EQ(eye[1], -3.0f) << "other coordinates keep their value";
}

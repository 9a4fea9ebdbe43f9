// The "3D Viewer" window at its start size: the whole box of the 3D view inside the
// control, the axis captions clear of every plotted point, and no text of the window cut.
#include "viewer3d/formAV.h"

#include "platform/graph3d/Graph3DRender.h"
#include "platform/graph3d/GraphView.h"
#include "platform/testing/Responders.h"
#include "platform/testing/TextFit.h"
#include "viewer3d/testing/ViewerFixtures.h"

#include <QApplication>
#include <QCoreApplication>
#include <QPointer>
#include <gtest/gtest.h>

using namespace graph3d;

namespace {

// Loads the credit table once for the suite and opens a new viewer for each test. The viewer
// deletes itself on close, so the fixture follows it through a QPointer.
class ViewerFit : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    loaded = loadCreditTable();
  }
  void SetUp() override {
    // A fatal failure here skips the test body but not TearDown, which is why TearDown checks form
    // for null.
    ASSERT_TRUE(loaded);
    form = new formAV;
    form->show();
    QApplication::processEvents();
  }
  void TearDown() override {
    if (form) form->close();
    // Closing only posts the deletion; flushing the deferred deletes here destroys the window
    // before the next test opens its own.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  ScopedMsgBoxResponder boxes;
  QPointer<formAV> form;
  static inline bool loaded = false;
};

TEST_F(ViewerFit, TheBoxStandsWhollyInsideThe3DView) {
  GraphView* view = form->AvGraphCtl3D;
  ASSERT_TRUE(form->root3D());
  const Graph& graph = form->root3D()->graph("xyzgraph");
  const Scene3DPlaces places = scenePlaces(graph, view->camera(), view->width(), view->height());
  // The loop below would pass on an empty list, so the count is settled first.
  ASSERT_EQ(places.boxCorners.size(), 8u);
  const QRectF inside(0, 0, view->width(), view->height());
  for (const QPointF& corner : places.boxCorners)
    EXPECT_TRUE(inside.contains(corner)) << corner.x() << ", " << corner.y() << " outside " << view->width() << "x"
                                         << view->height();
  // The captions stand inside the view too.
  ASSERT_EQ(places.captions.size(), 3u);
  for (const auto& c : places.captions)
    EXPECT_TRUE(inside.contains(c.box)) << c.name.toStdString();
}

TEST_F(ViewerFit, AxisCaptionsLieClearOfThePlottedPoints) {
  GraphView* view = form->AvGraphCtl3D;
  ASSERT_TRUE(form->root3D());
  Group& root = *form->root3D();
  Graph& graph = root.graph("xyzgraph");
  const int w = view->width(), h = view->height();
  const Scene3DPlaces places = scenePlaces(graph, view->camera(), w, h);
  int points = 0, covered = 0;
  std::string first;
  for (const char* name : {"xyzplot1", "xyzplot2", "xyzPlotOrigin"}) {
    const Plot& p = graph.plot(QLatin1String(name));
    const double r = markerRadius(p.marker.size, w, h);
    const std::vector<double> xs = root.resolve(p.xSource), ys = root.resolve(p.ySource), zs = root.resolve(p.zSource);
    for (size_t i = 0; i < xs.size(); ++i) {
      double x, y, depth;
      // A point that does not project onto the view is neither counted nor compared with the
      // captions.
      if (!projectPoint(graph, view->camera(), w, h, {xs[i], ys[i], zs[i]}, x, y, depth)) continue;
      ++points;
      // The square of side 2r encloses a round marker of radius r, so the test errs on the strict
      // side at the corners.
      const QRectF marker(x - r, y - r, 2 * r, 2 * r);
      // A point under two captions adds two to covered; the first hit alone is kept for the
      // failure message.
      for (const auto& c : places.captions)
        if (c.box.intersects(marker) && covered++ == 0)
          first = c.name.toStdString() + " over " + name + " point " + std::to_string(i);
    }
  }
  // Without enough projected points the check for covered ones would prove nothing.
  EXPECT_GT(points, 100);
  EXPECT_EQ(covered, 0) << "first: " << first;
}

TEST_F(ViewerFit, TheWindowShowsItsTextsWhole) {
  const QStringList found = clippedTexts(form);
  EXPECT_TRUE(found.isEmpty()) << found.join('\n').toStdString();
}

}  // namespace

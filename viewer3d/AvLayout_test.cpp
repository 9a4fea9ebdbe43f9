/*
 * Feeds window sizes and display choices to the layout and compares the resulting rectangles,
 * flags and build list with values worked out by hand. All tests start from one set of control
 * places, so a rectangle that was merely parked can be told from one that was computed.
 */
#include "viewer3d/AvLayout.h"

#include <gtest/gtest.h>

namespace {
// Leaves the band, the 3D permission and the pending flags at their defaults; a test changes what
// it needs afterwards.
AvLayoutInput design(int width, int height, int choice) {
  AvLayoutInput in;
  in.windowWidth = width;
  in.windowHeight = height;
  in.displayChoice = choice;
  // In slot order: x-y, x-z, y-z, 3D. The first element names its type because a bare brace there
  // would be taken for the array's inner list.
  in.graphs = {TwipsRect{4200, 4560, 3735, 2055}, {4200, 2280, 3735, 2055}, {240, 4560, 3735, 2055},
               {240, 2280, 3735, 2055}};
  for (TwipsRect& l : in.labels) l = {0, 0, 195, 255};
  return in;
}
}  // namespace

TEST(ViewerLayout, AllGivesFourQuadrantsBelowTheBand) {
  // top = 120 + 1815 + 250 = 2185; w = (12630 - 750) / 2, h = (7905 - 2185 - 850) / 2.
  const AvLayout out = arrangeGraphs(design(12630, 7905, 0));
  EXPECT_EQ(out.graphs[kGraph3D], (TwipsRect{250, 2185, 5940, 2435}));
  EXPECT_EQ(out.graphs[kGraphXZ], (TwipsRect{6440, 2185, 5940, 2435}));
  EXPECT_EQ(out.graphs[kGraphYZ], (TwipsRect{250, 4870, 5940, 2435}));
  EXPECT_EQ(out.graphs[kGraphXY], (TwipsRect{6440, 4870, 5940, 2435}));
  EXPECT_TRUE(out.labelsVisible);
  EXPECT_TRUE(out.viewPosVisible);
  // Labels beside the x-y graph: halves of 2435 round to even.
  EXPECT_EQ(out.labels[kLabelX], (TwipsRect{9410, 4615, 195, 255}));
  // The top is 4870 + 1217.5 = 6087.5, which goes up to the even 6088. The Z1 letter below has
  // 4870 - 1217.5 = 3652.5, which goes down to 3652.
  EXPECT_EQ(out.labels[kLabelY], (TwipsRect{6190, 6088, 250, 255}));
  EXPECT_EQ(out.labels[kLabelZ], (TwipsRect{3220, 4615, 195, 255}));
  EXPECT_EQ(out.labels[kLabelZ1], (TwipsRect{6190, 3652, 250, 255}));
}

TEST(ViewerLayout, QuadrantMeasuresRoundHalvesToEvenAndNeverFallBelow100) {
  struct Case { int width, height, w, h; };
  // Width 12631 gives 5940.5 and so 5940, while 12633 gives 5941.5 and so 5942. Heights 7906 and
  // 7908 give 2435.5 and 2436.5, which both become 2436. The last window is too small and gets the
  // floor of 100 both ways.
  for (const Case c : {Case{12631, 7905, 5940, 2435}, {12633, 7906, 5942, 2436}, {12633, 7908, 5942, 2436},
                       {800, 1000, 100, 100}}) {
    const AvLayout out = arrangeGraphs(design(c.width, c.height, 0));
    EXPECT_EQ(out.graphs[kGraphXY].width, c.w) << c.width;
    EXPECT_EQ(out.graphs[kGraphXY].height, c.h) << c.height;
  }
  // The single-graph path has its own floor: the width would be 300 - 500 = -200.
  const AvLayout tiny = arrangeGraphs(design(300, 300, 1));
  EXPECT_EQ(tiny.graphs[kGraph3D].width, 100);
  EXPECT_EQ(tiny.graphs[kGraph3D].height, 100);
}

TEST(ViewerLayout, OneGraphFillsTheAreaAndTheOthersAreParked) {
  AvLayoutInput in = design(12630, 7905, 3);
  const AvLayout out = arrangeGraphs(in);
  // 12630 - 500 wide, and 7905 - 2185 - 600 high.
  EXPECT_EQ(out.graphs[kGraphXZ], (TwipsRect{250, 2185, 12130, 5120}));
  for (AvGraphSlot slot : {kGraphXY, kGraphYZ, kGraph3D}) {
    EXPECT_EQ(out.graphs[slot].left, 12630 + 10000) << slot;
    EXPECT_FALSE(isPlaced(out.graphs[slot], 12630)) << slot;
    EXPECT_EQ(out.graphs[slot].width, in.graphs[slot].width) << "parking keeps the size";
  }
  EXPECT_FALSE(out.labelsVisible);
  EXPECT_FALSE(out.viewPosVisible);
}

TEST(ViewerLayout, PendingGraphsAreBuiltWhenTheLayoutBringsThemBack) {
  AvLayoutInput in = design(12630, 7905, 3);
  // Neither of these is the x-z graph that choice 3 shows, so both must wait.
  in.pending[kGraph3D] = in.pending[kGraphXY] = true;
  EXPECT_TRUE(arrangeGraphs(in).builds.empty()) << "still parked: nothing is built";
  in.displayChoice = 0;
  EXPECT_EQ(arrangeGraphs(in).builds, (std::vector<AvGraphSlot>{kGraphXY, kGraph3D}));
  in.pending = {true, true, true, true};
  EXPECT_EQ(arrangeGraphs(in).builds, (std::vector<AvGraphSlot>{kGraphXY, kGraphXZ, kGraphYZ, kGraph3D}));
  in.displayChoice = 1;
  EXPECT_EQ(arrangeGraphs(in).builds, (std::vector<AvGraphSlot>{kGraph3D}));
}

TEST(ViewerLayout, WithoutThe3DViewItsQuadrantStaysEmpty) {
  AvLayoutInput in = design(12630, 7905, 0);
  in.allow3D = false;
  // Pending on purpose: a graph that is not placed must not be built either.
  in.pending[kGraph3D] = true;
  AvLayout out = arrangeGraphs(in);
  EXPECT_FALSE(out.placed[kGraph3D]);
  EXPECT_FALSE(out.viewPosVisible);
  EXPECT_TRUE(out.builds.empty());
  // Asking for the 3D graph alone while it is not allowed leaves every graph parked.
  in.displayChoice = 1;
  out = arrangeGraphs(in);
  for (bool placed : out.placed) EXPECT_FALSE(placed);
}

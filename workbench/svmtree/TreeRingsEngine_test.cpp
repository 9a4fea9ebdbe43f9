// The ring display's figures without a picture: where a click falls on the rings, and the
// leaf strings' helpers the display reads paths with.
#include "workbench/svmtree/TreeRings.h"

#include <gtest/gtest.h>
#include <vector>

namespace tree_rings_engine {
namespace {

TEST(TreeRingFigures, AClickFromThePicturesScaleSize) {
  // Angles as a fraction of a turn from three o'clock, clockwise on screen; hand-worked with
  // Python's math.asin and math.hypot.
  struct Case {
    const char* what;
    double width, height, x, y, radius, angle;
  };
  const Case cases[] = {
      {"tall picture: the unit is the half width", 100, 200, 50, 150, 1, 0.25},
      {"tall picture, north", 100, 200, 50, 75, 0.5, 0.75},
      {"a flipped scale counts by its size", -200, -100, 150, 50, 1, 1},
      {"an empty picture has no rings", 0, 0, 10, 10, 0, 0},
      {"the click rounds to a pixel, halves to even", 200, 100, 100.5, 100, 1, 0.25},
      {"1.5 rounds to 2", 200, 100, 101.5, 100, 1.0007996802557444, 0.24363719432600392},
      {"up and left", 200, 100, 97, 10, 0.8022468448052632, 0.7380856851977247},
  };
  for (const Case& c : cases) {
    double radius = -1, angle = -1;
    treeClickPoint(c.width, c.height, c.x, c.y, radius, angle);
    EXPECT_NEAR(radius, c.radius, 1e-12) << c.what;
    EXPECT_NEAR(angle, c.angle, 1e-12) << c.what;
  }
}

TEST(TreeRingFigures, LeafStringHelpers) {
  struct Case {
    const char* text;
    std::vector<int32_t> elements;
    int32_t last;
  };
  const Case cases[] = {
      {"1,3,5", {1, 3, 5}, 5},
      {" 1, x ,7 ", {1, 0, 7}, 7},
      {"1,", {1, 0}, 1},
      {"", {0}, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ringElements(QString::fromLatin1(c.text)), c.elements) << c.text;
    EXPECT_EQ(ringLastNode(QString::fromLatin1(c.text)), c.last) << c.text;
  }
  Array1<QString> shown(1, 2);
  shown(1) = QStringLiteral("1,2,2");
  shown(2) = QStringLiteral("1,3,4");
  EXPECT_EQ(ringLevels(shown), 3);
  EXPECT_EQ(ringLevels(Array1<QString>()), 0);
  EXPECT_EQ(ringRound(2.5), 2);
  EXPECT_EQ(ringRound(3.5), 4);
  EXPECT_EQ(ringHalf(101.0), 50);
}

}  // namespace
}  // namespace tree_rings_engine

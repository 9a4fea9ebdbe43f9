// The ring display on a small hand-worked tree: node strengths and colours, click mapping,
// lift texts, the gauge's thresholds and lists, the pixels of the drawn rings and the rules box.
#include "workbench/svmtree/TreeRings.h"

#include "data/PatternSet.h"
#include "platform/PictureBox.h"
#include "platform/RichText.h"
#include "platform/modLocale.h"
#include "workbench/setup/Workbench.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <cmath>
#include <gtest/gtest.h>
#include <memory>

namespace {

constexpr double kPi = 3.14159265358979;

Array2<int32_t> countsOf(std::initializer_list<std::pair<int32_t, int32_t>> nodes) {
  Array2<int32_t> c(1, 2, 1, static_cast<int64_t>(nodes.size()));
  int64_t k = 1;
  for (const auto& [yes, no] : nodes) {
    c(1, k) = yes;
    c(2, k) = no;
    ++k;
  }
  return c;
}

template <typename T>
Array1<T> arrayOf(std::initializer_list<T> values) {
  Array1<T> a(1, static_cast<int64_t>(values.size()));
  int64_t k = 1;
  for (const T& v : values) a(k++) = v;
  return a;
}

// Root 1 splits into leaf 2 and node 3, which splits into leaves 4 and 5. Training counts
// (true, other): 1 (42, 78), 2 (12, 48), 3 (30, 30), 4 (24, 6), 5 (6, 24): p1r = 0.35.
// Validation: node 2 holds no record, so node 3 holds the whole set at its ring.
DecisionTree smallTree(bool validation) {
  DecisionTree t;
  t.TreeNodePaths = arrayOf<QString>({"1", "1,2", "1,3", "1,3,4", "1,3,5"});
  t.TreeNodeTerminal = arrayOf<VbBool>({vbFalse, vbTrue, vbFalse, vbTrue, vbTrue});
  t.TreeClassCounts = countsOf({{42, 78}, {12, 48}, {30, 30}, {24, 6}, {6, 24}});
  t.TreeClassCountsVal = countsOf({{20, 20}, {0, 0}, {20, 20}, {5, 15}, {15, 5}});
  t.TreeNodeRules = arrayOf<QString>({"", "Age < 30", "Age >= 30", "Income >= 5", "Income < 5"});
  t.TreeNodeSQL = arrayOf<QString>({"", "Age < 30", "(Age >= 30 OR Age IS NULL)", "Income >= 5", "Income < 5"});
  t.TreeShownStrings = arrayOf<QString>({"1,2,2", "1,3,4", "1,3,5"});
  t.TreeMasterStrings = t.TreeShownStrings;
  t.TreeHasValidation = validation;
  return t;
}

// Output classes 0 and 1 at BiasIndex, "." and "," as separators.
class ClassValues : public ::testing::Test {
 protected:
  void SetUp() override {
    resetNumberSeparators();
    SetLocaleString(LOCALE_SDECIMAL, QStringLiteral("."));
    SetLocaleString(LOCALE_STHOUSAND, QStringLiteral(","));
    PatternSet& p = patternSet();
    saved_ = p;
    p.BiasIndex = 1;
    p.FieldMin = arrayOf<double>({0});
    p.FieldMax = arrayOf<double>({1});
  }
  void TearDown() override {
    patternSet() = saved_;
    resetNumberSeparators();
  }
  PatternSet saved_;
};

struct MixCase {
  int32_t rootYes, rootNo, yes, no;
  int32_t strength, signedStrength;
  int r, g, b;
};

TEST(TreeNodeMix, StrengthAndColourOnBothSides) {
  // Hand-worked: red side g = round(255 p1 / p1r), blue side g = round(255 p2 / p2r).
  const MixCase cases[] = {
      {50, 50, 0, 10, 255, 255, 255, 0, 0},     // no true record: red
      {50, 50, 20, 80, 153, 153, 153, 102, 0},  // p1 = 0.2: g = 102
      {50, 50, 5, 5, 0, 0, 0, 255, 0},          // the population's mix: green
      {50, 50, 8, 2, 153, -153, 0, 102, 153},   // p2 = 0.2 on the blue side
      {50, 50, 10, 0, 255, -255, 0, 0, 255},    // no other record: blue
      {42, 78, 12, 48, 109, 109, 109, 146, 0},  // p1 = 0.2, p1r = 0.35: g = round(145.71)
      {42, 78, 24, 6, 177, -177, 0, 78, 177},   // p2 = 0.2, p2r = 0.65: g = round(78.46)
      {50, 50, 0, 0, 255, 255, 255, 0, 0},      // an empty node sits at the red end
      {0, 40, 0, 10, 0, 0, 0, 255, 0},          // a root without true records never divides by 0
      {0, 0, 0, 0, 0, 0, 0, 255, 0},            // an empty set
  };
  for (const MixCase& c : cases) {
    const Array2<int32_t> counts = countsOf({{c.rootYes, c.rootNo}, {c.yes, c.no}});
    const TreeNodeMix m = treeNodeMix(counts, 2);
    SCOPED_TRACE(testing::Message() << c.rootYes << "/" << c.rootNo << " node " << c.yes << "/" << c.no);
    EXPECT_EQ(m.strength, c.strength);
    EXPECT_EQ(m.signedStrength(), c.signedStrength);
    EXPECT_EQ(m.colour, RGB(c.r, c.g, c.b));
  }
}

TEST_F(ClassValues, LiftTextOfTheWorkedExample) {
  // 1,234 true and 940 other in a set of 9,000 with p1r = 0.46.
  const Array2<int32_t> counts = countsOf({{4140, 4860}, {1234, 940}});
  int16_t side = 0;
  EXPECT_EQ(GetTreeNodeLiftText(2, counts, side),
            QStringLiteral("% of set\t = 24.16%\r\n"
                           "class 1\t = 1,234\t56.76%\t lift  = 1.23\r\n"
                           "class 0\t = 940\t43.24%\t lift  = 0.80\r\n"
                           "total\t = 2,174\t100%"));
  EXPECT_EQ(side, 1);
  // The user's separators.
  SetLocaleString(LOCALE_SDECIMAL, QStringLiteral(","));
  SetLocaleString(LOCALE_STHOUSAND, QStringLiteral("."));
  EXPECT_TRUE(GetTreeNodeLiftText(2, counts, side).startsWith(QStringLiteral("% of set\t = 24,16%\r\nclass 1\t = 1.234\t56,76%")));
}

TEST_F(ClassValues, PureNodesEmptyNodesAndARootWithoutTrueRecords) {
  int16_t side = 7;
  EXPECT_EQ(GetTreeNodeLiftText(2, countsOf({{5, 5}, {0, 0}}), side), QStringLiteral("no cases!"));
  EXPECT_EQ(side, 7) << "unchanged without records";
  const QString pure = GetTreeNodeLiftText(2, countsOf({{5, 5}, {3, 0}}), side);
  EXPECT_TRUE(pure.contains(QStringLiteral("100.00%\t lift  = pure node\r\nclass 0\t = 0\t0.00%\t lift  = pure node")))
      << pure.toStdString();
  // A validation set whose root holds no true record.
  const QString noTrue = GetTreeNodeLiftText(2, countsOf({{0, 40}, {0, 10}}), side);
  EXPECT_EQ(noTrue, QStringLiteral("% of set\t = 25.00%\r\nclass 1\t = 0\t0.00%\t lift  = pure node\r\n"
                                   "class 0\t = 10\t100.00%\t lift  = pure node\r\ntotal\t = 10\t100%"));
  EXPECT_EQ(side, -1);
}

TEST_F(ClassValues, LiftReportWarnsWhenTheSetsDisagree) {
  DecisionTree t = smallTree(true);
  // Node 5: p1 = 0.2 below p1r on training, 0.75 above it on validation.
  const QString report = GetTreeNodeLiftReport(t, 5);
  EXPECT_TRUE(report.startsWith(QStringLiteral("Train:\r\n% of set")));
  EXPECT_TRUE(report.contains(QStringLiteral("\r\n\r\nValidation:\r\n% of set\t = 50.00%")));
  EXPECT_TRUE(report.endsWith(QStringLiteral("\r\n\r\nWARNING - inconsistent lift between train and validation sets")));
  EXPECT_TRUE(GetTreeNodeLiftReport(t, 3).contains(QStringLiteral("WARNING"))) << "0.5 above 0.35, not above 0.5";
  EXPECT_FALSE(GetTreeNodeLiftReport(t, 1).contains(QStringLiteral("WARNING")));
  EXPECT_TRUE(GetTreeNodeLiftReport(t, 2).endsWith(QStringLiteral("Validation:\r\nno cases!")));
  t.TreeHasValidation = false;
  EXPECT_TRUE(GetTreeNodeLiftReport(t, 5).startsWith(QStringLiteral("% of set\t = 25.00%")));
}

TEST_F(ClassValues, GaugeLiftAndItsSummaryText) {
  // p1r = 0.46, p2r = 0.54: L(s) = (1/p2r - 1) s/255 + 1 above, (1/p1r - 1) |s|/255 + 1 below.
  const Array2<int32_t> counts = countsOf({{4140, 4860}});
  struct {
    int16_t s;
    double lift;
    const char* text;
  } cases[] = {
      {0, 1.0, "Same as population"},
      {128, 1.4275962, "Lift > 1.43 on class 0"},
      {255, 1.8518519, "Lift = 1.85 - class 0 (Max Possible - all same class) "},
      {-128, 1.5892583, "Lift > 1.59 on class 1"},
      {-255, 2.1739130, "Lift = 2.17 - class 1 (Max Possible - all same class) "},
  };
  for (const auto& c : cases) {
    double L = 0;
    Tree_GetLiftFromTemperature(c.s, L, counts);
    EXPECT_NEAR(L, c.lift, 1e-6) << c.s;
    EXPECT_EQ(treeGaugeLiftText(c.s, L), QString::fromLatin1(c.text)) << c.s;
  }
}

TEST(TreeAngles, ArcSinAndDegrees) {
  EXPECT_DOUBLE_EQ(ArcSin(1), kPi / 2);
  EXPECT_DOUBLE_EQ(ArcSin(-1), -kPi / 2);
  EXPECT_NEAR(ArcSinDegrees(0.5), 30, 1e-9);
  EXPECT_DOUBLE_EQ(RadiansToDegrees(kPi), 180);
  EXPECT_THROW(ArcSin(1.5), std::overflow_error);
}

TEST(TreeClicks, CentreCompassPointsAndTheRim) {
  // A 200 x 100 picture: centre (100, 50), unit 50. The fixed tree's training strings end at
  // fractions 0.5 (node 2), 0.75 (node 4) and 1 (node 5).
  PictureBox pic;
  pic.resize(200, 100);
  const DecisionTree t = smallTree(false);
  struct {
    double x, y, radius, angle;
    const char* path;
    double ring;
  } cases[] = {
      {100, 50, 0, 0, "1", 1.0 / 3},        // the centre is the root
      {100, 100, 1, 0.25, "1,2", 1},        // south, on the rim: leaf 2 reaches the outer ring
      {75, 50, 0.5, 0.5, "1,2", 1},         // west, middle ring: node 2 continues outwards
      {100, 25, 0.5, 0.75, "1,3", 2.0 / 3}, // north, middle ring
      {100, 0, 1, 0.75, "1,3,4", 1},        // north on the rim
      {130, 90, 1, 0.1475836, "1,2", 1},    // below right: asin(0.8) = 53.13 degrees
      {150, 50, 1, 1, "1,3,5", 1},          // east is a whole turn: the last string
      {100, 110, 1.2, 0.25, "1,2", 1},      // beyond the rim ends on the last element
  };
  for (const auto& c : cases) {
    double radius = -1, angle = -1, ring = -1;
    Tree_getClickPoint(pic, c.x, c.y, radius, angle);
    EXPECT_NEAR(radius, c.radius, 1e-9) << c.x << "," << c.y;
    EXPECT_NEAR(angle, c.angle, 1e-6) << c.x << "," << c.y;
    QString path;
    Tree_roundUpRad(path, t.TreeShownStrings, t.TreeClassCounts, radius, angle, ring);
    EXPECT_EQ(path, QString::fromLatin1(c.path)) << c.x << "," << c.y;
    EXPECT_NEAR(ring, c.ring, 1e-12) << c.x << "," << c.y;
  }
}

TEST(TreeClicks, TheSameNodeInTheOtherSet) {
  const DecisionTree t = smallTree(true);
  struct {
    const char* path;
    double angle;
  } cases[] = {{"1,3,5", 0.75}, {"1,3,4", 0.25}, {"1,3", 0.5}, {"1", 0.5}, {"1,2", -1}};
  for (const auto& c : cases) {
    double angle = 0.123;
    Tree_getPerc(t.TreeShownStrings, t.TreeClassCountsVal, QString::fromLatin1(c.path), angle);
    EXPECT_NEAR(angle, c.angle, 1e-12) << c.path;
  }
  double unchanged = 0.3;
  Tree_getPerc(t.TreeShownStrings, t.TreeClassCountsVal, QString(), unchanged);
  EXPECT_EQ(unchanged, 0.3);
}

TEST(TreeNodeLists, SortCommonAndOutermost) {
  struct {
    const char* in;
    const char* sorted;
  } sorts[] = {{"", ""}, {"7", "7"}, {"12,4,9", "4,9,12"}, {"10,9,100,1", "1,9,10,100"}};
  for (const auto& c : sorts) {
    QString out = QStringLiteral("x");
    Tree_SortString(QString::fromLatin1(c.in), out);
    EXPECT_EQ(out, QString::fromLatin1(c.sorted)) << c.in;
  }
  QString common = QStringLiteral("x");
  Tree_getCommonNodes(QStringLiteral("4,9,12"), QStringLiteral("12,5,4"), common);
  EXPECT_EQ(common, QStringLiteral("4,12"));
  Tree_getCommonNodes(QStringLiteral("4,9"), QString(), common);
  EXPECT_EQ(common, QString());
  // 7 lies below 3; 35 runs through 2, 5, 10 and 21 although "1,3" occurs inside its path text.
  Array1<QString> paths(1, 35);
  paths(3) = QStringLiteral("1,3");
  paths(7) = QStringLiteral("1,3,7");
  paths(35) = QStringLiteral("1,2,5,10,21,35");
  paths(13) = QStringLiteral("1,13");
  EXPECT_EQ(treeOutermostNodes(QStringLiteral("3,7,35"), paths), QStringList({"3", "35"}));
  EXPECT_EQ(treeOutermostNodes(QStringLiteral("13,3"), paths), QStringList({"13", "3"}));
}

// ---- Drawing -------------------------------------------------------------------------

// The colour at angle fraction f and radius rho (of the ring unit) of a square picture.
long colourAt(PictureBox& pic, double f, double rho) {
  const double c = pic.pixelWidth() / 2, R = c;
  return pic.pixel(static_cast<int>(std::lround(c + rho * R * std::cos(2 * kPi * f))),
                   static_cast<int>(std::lround(c + rho * R * std::sin(2 * kPi * f))));
}

bool anyPixelOf(PictureBox& pic, long colour, double f0, double f1, double rho0, double rho1) {
  for (int i = 0; i <= 40; ++i)
    for (int j = 0; j <= 10; ++j)
      if (colourAt(pic, f0 + (f1 - f0) * i / 40.0, rho0 + (rho1 - rho0) * j / 10.0) == colour) return true;
  return false;
}

class TreePage : public ClassValues {
 protected:
  void SetUp() override {
    ClassValues::SetUp();
    workbench().AlgorithmCode = kDecisionTree;
    host = std::make_unique<QWidget>();
    TreePageControls p;
    p.window = host.get();
    for (int i = 0; i < 2; ++i) {
      p.rings[i] = new PictureBox(host.get());
      p.rings[i]->resize(200, 200);
      p.temp[i] = new RichText(host.get());
      p.optRules[i] = new QRadioButton(i == 0 ? "Rules" : "Validation", host.get());
    }
    for (int i = 0; i < 3; ++i) {
      p.strength[i] = new PictureBox(host.get());
      p.strength[i]->resize(20, 200);
    }
    p.rules = new RichText(host.get());
    p.liftDisplay = new QLineEdit(host.get());
    p.codeFormat = new QComboBox(host.get());
    p.codeFormat->addItems({"Rules", "SQL"});
    p.codeFormat->setCurrentIndex(0);
    p.treeVars = new QPushButton(host.get());
    p.frameVal = new QGroupBox(host.get());
    p.upDown = new QSpinBox(host.get());
    p.upDown->setRange(-255, 255);
    page = p;
    display = new TreeRingDisplay(p, host.get());
  }
  void TearDown() override {
    host.reset();
    workbench().AlgorithmCode = 0;
    ClassValues::TearDown();
  }
  void show(const DecisionTree& t) {
    display->drawRings(t, false);
    if (t.TreeHasValidation) display->drawRings(t, true);
    display->drawNodeStrengthBox(0);
  }
  // A click at angle fraction f and radius rho on rings picture i (0 training).
  void click(int i, double f, double rho) {
    const double c = 100;
    emit page.rings[i]->MouseDown(1, 0, c + rho * c * std::cos(2 * kPi * f), c + rho * c * std::sin(2 * kPi * f));
  }
  std::unique_ptr<QWidget> host;
  TreePageControls page;
  TreeRingDisplay* display = nullptr;
};

TEST_F(TreePage, EachSegmentHasItsNodesColour) {
  const DecisionTree t = smallTree(false);
  show(t);
  PictureBox& pic = *page.rings[0];
  struct {
    double f, rho;
    int r, g, b;
  } probes[] = {
      {0.10, 1.0 / 6, 0, 255, 0},    // root: the population's mix
      {0.25, 0.5, 109, 146, 0},      // node 2 on the middle ring
      {0.25, 5.0 / 6, 109, 146, 0},  // and on through the outer ring
      {0.75, 0.5, 0, 196, 59},       // node 3
      {0.625, 5.0 / 6, 0, 78, 177},  // node 4
      {0.875, 5.0 / 6, 109, 146, 0}, // node 5
  };
  for (const auto& p : probes) EXPECT_EQ(colourAt(pic, p.f, p.rho), RGB(p.r, p.g, p.b)) << p.f << " " << p.rho;
  EXPECT_FALSE(anyPixelOf(pic, RGB(200, 200, 200), 0, 1, 0.05, 0.95)) << "nothing selected";
  // The white radial edges of the inner node 3 run out to the rim at its start (0.5).
  EXPECT_EQ(pic.pixel(99 - 90, 99), RGB(255, 255, 255));
}

TEST_F(TreePage, AThresholdGreysTheWeakNodesAndListsTheStrongOnes) {
  const DecisionTree t = smallTree(false);
  struct {
    int16_t threshold;
    const char* listed;
  } cases[] = {{100, "2,5"}, {-100, "4"}, {-50, "4,3"}, {110, ""}, {255, ""}, {-255, ""}};
  for (const auto& c : cases) {
    QString found;
    display->Tree_DoDrawCheese(found, "Train", *page.rings[0], t.TreeClassCounts, t.TreeShownStrings, -1, -1, c.threshold);
    EXPECT_EQ(found, QString::fromLatin1(c.listed)) << c.threshold;
  }
  QString found;
  display->Tree_DoDrawCheese(found, "Train", *page.rings[0], t.TreeClassCounts, t.TreeShownStrings, -1, -1, 100);
  PictureBox& pic = *page.rings[0];
  const long grey = RGB(120, 120, 120);
  EXPECT_EQ(colourAt(pic, 0.1, 1.0 / 6), grey);
  EXPECT_EQ(colourAt(pic, 0.25, 5.0 / 6), RGB(109, 146, 0));
  EXPECT_EQ(colourAt(pic, 0.625, 5.0 / 6), grey);
  EXPECT_EQ(colourAt(pic, 0.75, 0.5), grey);
  EXPECT_EQ(colourAt(pic, 0.875, 5.0 / 6), RGB(109, 146, 0));
}

TEST_F(TreePage, SliversFullTurnsAndTheRootDisc) {
  PictureBox& pic = *page.rings[0];
  pic.Cls();
  const QImage before = pic.image().copy();
  DrawRingSegment(pic, 1, 0.1, 0.1001, RGB(255, 0, 0), true, false);  // 0.06 pixels of rim
  EXPECT_EQ(pic.image(), before);
  DrawRingSegment(pic, 1, 0, 1, RGB(0, 0, 255), false, false);  // the root: a full disc
  for (double f : {0.0, 0.25, 0.5, 0.75}) EXPECT_EQ(colourAt(pic, f, 0.5), RGB(0, 0, 255)) << f;
  EXPECT_EQ(pic.pixel(149, 99), RGB(0, 0, 255)) << "no radial edge";
  // A node holding its whole set at its ring is a full disc too.
  pic.Cls();
  DrawRingSegment(pic, 2.0 / 3, 0, 1, RGB(255, 0, 0), true, false);
  for (double f : {0.0, 0.3, 0.6, 0.9}) EXPECT_EQ(colourAt(pic, f, 0.5), RGB(255, 0, 0)) << f;
  EXPECT_EQ(pic.pixel(149, 99), RGB(255, 0, 0));
}

TEST_F(TreePage, ValidationRingsWhereASiblingHasNoRecords) {
  const DecisionTree t = smallTree(true);
  show(t);
  PictureBox& val = *page.rings[1];
  // Node 3 (20, 20) is the whole set: the population's green all round its ring.
  for (double f : {0.1, 0.4, 0.6, 0.9}) EXPECT_EQ(colourAt(val, f, 0.5), RGB(0, 255, 0)) << f;
  // Node 4 (5, 15): p1 = 0.25 on the red side, g = round(255 x 0.25 / 0.5) = 128.
  EXPECT_EQ(colourAt(val, 0.25, 5.0 / 6), RGB(127, 128, 0));
  EXPECT_EQ(colourAt(val, 0.75, 5.0 / 6), RGB(0, 128, 127));
}

TEST_F(TreePage, AClickHatchesThePathOnBothPicturesAndWritesItsRules) {
  const DecisionTree t = smallTree(true);
  show(t);
  click(0, 0.875, 0.9);  // node 5 on the training rings
  const long hatch = RGB(200, 200, 200);
  PictureBox& train = *page.rings[0];
  PictureBox& val = *page.rings[1];
  EXPECT_TRUE(anyPixelOf(train, hatch, 0.76, 0.99, 0.7, 0.95)) << "node 5";
  EXPECT_TRUE(anyPixelOf(train, hatch, 0.55, 0.95, 0.4, 0.6)) << "its parent 3";
  EXPECT_TRUE(anyPixelOf(train, hatch, 0.0, 1.0, 0.05, 0.3)) << "the root";
  EXPECT_FALSE(anyPixelOf(train, hatch, 0.02, 0.48, 0.4, 0.95)) << "node 2 is off the path";
  EXPECT_FALSE(anyPixelOf(train, hatch, 0.52, 0.73, 0.7, 0.95)) << "node 4 is off the path";
  // Node 5 sits at 0.5 .. 1 on the validation rings.
  EXPECT_TRUE(anyPixelOf(val, hatch, 0.55, 0.95, 0.7, 0.95));
  EXPECT_FALSE(anyPixelOf(val, hatch, 0.05, 0.45, 0.7, 0.95));
  EXPECT_TRUE(colourAt(train, 0.875, 5.0 / 6) == hatch || colourAt(train, 0.875, 5.0 / 6) == RGB(109, 146, 0));

  // Pointers: training 109 -> (109 + 255) / 510 of 200 rows; validation node 5 (15, 5) is -127.
  EXPECT_EQ(page.strength[0]->pixel(10, 143), RGB(0, 0, 0)) << "strip 0 at row 143";
  EXPECT_EQ(page.strength[0]->pixel(1, 150), RGB(255, 255, 255));
  EXPECT_EQ(page.strength[0]->pixel(17, 139), RGB(255, 255, 255)) << "narrow towards its tip on the right";
  EXPECT_EQ(page.strength[0]->pixel(1, 139), RGB(0, 0, 0));
  EXPECT_EQ(page.strength[2]->pixel(10, 50), RGB(0, 0, 0)) << "strip 2 at row 50";
  EXPECT_EQ(page.strength[2]->pixel(2, 46), RGB(255, 255, 255)) << "narrow towards its tip on the left";
  EXPECT_EQ(page.strength[2]->pixel(18, 46), RGB(0, 0, 0));

  RichText& rules = *page.rules;
  const QString text = rules.text();
  EXPECT_TRUE(text.startsWith(QStringLiteral("Node Path = 1,3,5\r\n\r\nAge >= 30 \r\nIncome < 5\r\n\r\nTrain:\r\n")))
      << text.toStdString();
  EXPECT_TRUE(text.endsWith(QStringLiteral("WARNING - inconsistent lift between train and validation sets")));
  EXPECT_EQ(rules.colourAt(0), qRgb(75, 180, 0));
  EXPECT_EQ(rules.colourAt(static_cast<int>(text.indexOf("Age >= 30"))), qRgb(0, 0, 0));
  EXPECT_EQ(rules.colourAt(static_cast<int>(text.indexOf("Train:"))), qRgb(0, 0, 255));
  EXPECT_EQ(page.liftDisplay->text(), QStringLiteral("1,3,5"));

  page.codeFormat->setCurrentIndex(1);
  click(1, 0.75, 0.9);  // the same node on the validation rings
  EXPECT_TRUE(rules.text().startsWith(
      QStringLiteral("Node Path = 1,3,5\r\n\r\n(Age >= 30 OR Age IS NULL)\r\n AND\r\nIncome < 5\r\n\r\nTrain:")))
      << rules.text().toStdString();
  EXPECT_TRUE(anyPixelOf(train, hatch, 0.76, 0.99, 0.7, 0.95)) << "hatched on the training rings too";
}

TEST_F(TreePage, ANodeWithoutValidationRecordsAndAClickOutside) {
  const DecisionTree t = smallTree(true);
  show(t);
  click(0, 0.25, 0.9);  // node 2, empty on the validation side
  EXPECT_FALSE(anyPixelOf(*page.rings[1], RGB(200, 200, 200), 0, 1, 0.05, 0.95));
  EXPECT_EQ(page.strength[2]->pixel(18, 197), RGB(0, 0, 0)) << "its validation pointer at the bottom";
  EXPECT_TRUE(page.rules->text().contains(QStringLiteral("Validation:\r\nno cases!")));

  click(0, 0.1, 1.3);  // outside the circle
  EXPECT_FALSE(anyPixelOf(*page.rings[0], RGB(200, 200, 200), 0, 1, 0.05, 0.95));
  for (int i : {0, 2})
    for (int y = 0; y < 200; y += 5) ASSERT_EQ(page.strength[i]->pixel(10, y), RGB(255, 255, 255)) << i << " " << y;
  QString hint;
  GetTreeUsageHint(hint);
  EXPECT_EQ(page.rules->text(), hint);
  EXPECT_EQ(page.rules->colourAt(0), qRgb(0, 0, 255));
  EXPECT_TRUE(page.liftDisplay->text().isEmpty());

  // Clicks count only while the workbench grows trees.
  workbench().AlgorithmCode = 0;
  click(0, 0.25, 0.9);
  EXPECT_EQ(page.rules->text(), hint);
}

TEST_F(TreePage, GaugePositionsFromTheSpinControl) {
  const DecisionTree t = smallTree(false);
  show(t);
  RichText& rules = *page.rules;
  // +100: L = (1/0.65 - 1) x 100/255 + 1 = 1.2112; nodes 2 and 5 (lift 0.8/0.65 = 1.23) pass.
  page.upDown->setValue(-100);
  QString text = rules.text();
  EXPECT_TRUE(text.startsWith(QStringLiteral("Lift > 1.21 on class 0\r\n\r\nTrain Nodes \t = 2,5\r\n\r\nRules that give "
                                             "lift above 1.21 on training set (no validation set used):\r\n\r\n\r\n\r\n"
                                             "Node Path = 1,2\r\n\r\nAge < 30\r\n\r\n% of set")))
      << text.toStdString();
  EXPECT_TRUE(text.contains(QStringLiteral("Node Path = 1,3,5\r\n\r\nAge >= 30 \r\nIncome < 5\r\n\r\n% of set")));
  EXPECT_EQ(rules.colourAt(0), qRgb(255, 0, 0));
  EXPECT_EQ(rules.colourAt(static_cast<int>(text.indexOf("Node Path"))), qRgb(75, 180, 0));
  EXPECT_EQ(page.liftDisplay->text(), QStringLiteral("Lift > 1.21 on class 0"));
  EXPECT_EQ(colourAt(*page.rings[0], 0.75, 0.5), RGB(120, 120, 120));
  // Pointers at (100 + 255) / 510 of the strips, the white line on the gauge.
  EXPECT_EQ(page.strength[0]->pixel(10, 139), RGB(0, 0, 0));
  EXPECT_EQ(page.strength[2]->pixel(10, 139), RGB(0, 0, 0));

  // -50: nodes 3 and 4 on the blue side; 4 lies below 3, so only 3's rules.
  page.upDown->setValue(50);
  text = rules.text();
  EXPECT_TRUE(text.startsWith(QStringLiteral("Lift > 1.36 on class 1\r\n\r\nTrain Nodes \t = 3,4\r\n\r\nRules that give "
                                             "lift above 1.36 on")))
      << text.toStdString();
  EXPECT_TRUE(text.contains(QStringLiteral("Node Path = 1,3\r\n")));
  EXPECT_FALSE(text.contains(QStringLiteral("Node Path = 1,3,4")));
  EXPECT_EQ(rules.colourAt(0), qRgb(0, 0, 255));

  page.upDown->setValue(0);
  EXPECT_EQ(rules.text(), QStringLiteral("Same as population\r\n\r\nNo Train Nodes"));
  EXPECT_EQ(rules.colourAt(0), qRgb(0, 0, 0));
  EXPECT_EQ(colourAt(*page.rings[0], 0.75, 0.5), RGB(0, 196, 59)) << "nothing greyed";

  page.upDown->setValue(-255);
  EXPECT_TRUE(rules.text().startsWith(QStringLiteral("Lift = 1.54 - class 0 (Max Possible - all same class) \r\n\r\nNo Train Nodes")));
  EXPECT_EQ(colourAt(*page.rings[0], 0.25, 0.5), RGB(120, 120, 120));
  page.upDown->setValue(255);
  EXPECT_TRUE(rules.text().startsWith(QStringLiteral("Lift = 2.86 - class 1 (Max Possible - all same class) \r\n\r\nNo Train Nodes")));

  // A click on a strip sets the position at that height: y = -128 is the spin's 128.
  emit page.strength[0]->MouseDown(1, 0, 0.5, -128.0);
  EXPECT_EQ(page.upDown->value(), 128);
  EXPECT_TRUE(rules.text().startsWith(QStringLiteral("Lift > 1.93 on class 1")));
  emit page.strength[1]->MouseDown(1, 0, 0.5, 300.0);  // off the range: ignored
  EXPECT_EQ(page.upDown->value(), 128);
}

TEST_F(TreePage, GaugeWithAValidationSetListsTheCommonNodes) {
  const DecisionTree t = smallTree(true);
  show(t);
  // +100: training 2, 5; validation (root 20/20): node 4 (5, 15) has strength 127 on the red side.
  page.upDown->setValue(-100);
  const QString text = page.rules->text();
  EXPECT_TRUE(text.startsWith(QStringLiteral("Lift > 1.21 on class 0\r\n\r\nTrain Nodes \t = 2,5\r\n"
                                             "Validation Nodes \t = 4\r\nNo Common Nodes")))
      << text.toStdString();
  EXPECT_FALSE(text.contains(QStringLiteral("Node Path")));
  // -50: training 3, 4; validation only node 5 (15, 5), blue with 127.
  page.upDown->setValue(50);
  EXPECT_TRUE(page.rules->text().contains(QStringLiteral("Validation Nodes \t = 5\r\nNo Common Nodes")))
      << page.rules->text().toStdString();
}

TEST_F(TreePage, RulesOrValidationInFront) {
  const DecisionTree t = smallTree(true);
  show(t);
  display->showTreePage(true);
  host->show();
  page.optRules[0]->click();
  QString hint;
  GetTreeUsageHint(hint);
  EXPECT_EQ(page.rules->text(), hint);
  EXPECT_TRUE(page.codeFormat->isVisible());
  EXPECT_TRUE(page.treeVars->isVisible());
  EXPECT_EQ(host->childAt(page.rules->geometry().center()), page.rules->viewport());
  page.optRules[1]->click();
  EXPECT_FALSE(page.codeFormat->isVisible());
  EXPECT_FALSE(page.treeVars->isVisible());
  EXPECT_TRUE(page.rings[1]->isVisible());
}

TEST_F(TreePage, ATreeThatNeverSplitIsOneDisc) {
  DecisionTree t;
  t.TreeNodePaths = arrayOf<QString>({"1"});
  t.TreeClassCounts = countsOf({{3, 7}});
  t.TreeNodeRules = t.TreeNodeSQL = arrayOf<QString>({""});
  t.TreeShownStrings = arrayOf<QString>({"1"});
  show(t);
  for (double f : {0.0, 0.3, 0.6}) EXPECT_EQ(colourAt(*page.rings[0], f, 0.8), RGB(0, 255, 0)) << f;
  EXPECT_EQ(page.rings[0]->pixel(150, 99), RGB(0, 255, 0)) << "no radial line";
  click(0, 0.6, 0.7);
  EXPECT_TRUE(page.rules->text().startsWith(QStringLiteral("Node Path = 1\r\n\r\n\r\n% of set\t = 100.00%")))
      << page.rules->text().toStdString();
}

}  // namespace

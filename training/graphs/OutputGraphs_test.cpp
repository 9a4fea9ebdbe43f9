/*
 * Draws the XY, ACTUAL and XY1 graphs on real picture boxes and reads back pixels, scales, legend
 * colours, correlation texts and the export table. A test loads housing data for regression or
 * credit data for classification, changes flags in the pattern set, graph state and settings,
 * fetches the picture and then draws. Expected positions and colours are worked out from the
 * pattern set and the model outputs. State set after a draw shows only after another draw, and the
 * two worst patterns can be read from the graph state only once a draw has found them.
 */
#include "training/graphs/OutputGraphs.h"

#include "data/DataSelection.h"
#include "data/PatternSet.h"
#include "training/GraphState.h"
#include "training/graphs/testing/GraphFixture.h"
#include "platform/NumberFormat.h"
#include "core/ProgramSettings.h"
#include "training/Evaluation.h"
#include "training/GraphAreas.h"
#include "training/Network.h"

#include <cmath>
#include <vector>

namespace {
// Stands for "nothing drawn here" wherever a pixel is compared with it.
const long kWhite = QBColor(15);

// Pearson's r squared, written out plainly for the expectations.
double pearsonSquared(const std::vector<double>& x, const std::vector<double>& y) {
  // Kept as a double so that the divisions below are not integer ones. The series must be of equal
  // length, not empty and not constant, or the final quotient is undefined.
  const double n = static_cast<double>(x.size());
  double sx = 0, sy = 0, sxx = 0, syy = 0, sxy = 0;
  for (size_t i = 0; i < x.size(); ++i) {
    sx += x[i], sy += y[i], sxx += x[i] * x[i], syy += y[i] * y[i], sxy += x[i] * y[i];
  }
  // The three terms are n times the covariance and the variances, and the factor cancels in the
  // quotient. For x = 1, 2, 3 and y = 2, 4, 6 they are 28 - 72/3 = 4, 14 - 12 = 2 and 56 - 48 = 8,
  // so the result is 16 / 16 = 1.
  const double cov = sxy - sx * sy / n, vx = sxx - sx * sx / n, vy = syy - sy * sy / n;
  return cov * cov / (vx * vy);
}

// Adds the expected coordinates of a pattern to the shared fixture: the actual value turned back
// into field units, and the model output, which needs no conversion to be compared with it.
class OutputGraphsTest : public GraphFixture {
 protected:
  // Outputs are stored scaled, so the range of column NumColumns, the output's, brings them back
  // to field units.
  double actual(int32_t p) const {
    const PatternSet& ps = patternSet();
    return scaleFromUnit(ps.OutputData(p), ps.FieldMin(ps.NumColumns), ps.FieldMax(ps.NumColumns));
  }
  double model(int32_t p) const { return evaluation().ModelOutputs(p); }
  // Tells whether two heights at the same x are more than the given number of pixels apart. Points
  // closer than that may cover each other, so their colours cannot be told apart.
  bool apart(PictureBox& pic, double x, double y1, double y2, double pixels) const {
    return std::abs(pic.toPixels(x, y1).y() - pic.toPixels(x, y2).y()) > pixels;
  }
};

// Index 0 of the graph scale is the vertical range and index 2 the horizontal one; A is the lower
// end and B the upper.
struct ScaleCase {
  const char* name;
  double A0, B0, A2, B2;
};
}  // namespace

// Calls the scaling step directly, without drawing, for ranges on either side of zero, touching it
// and across it, so that a margin taken from the end values instead of the range would show.
TEST_F(OutputGraphsTest, ScatterScaleHasAFiftiethOfEachRangeAsMargin) {
  loadHousing(20, 0);
  const ScaleCase cases[] = {
      {"positive", 100, 300, 50, 550},
      {"negative ends", -400, -100, -900, -300},
      {"zero ends", 0, 10, 0, 20},
      {"across zero", -5, 5, -20, 30},
  };
  GraphState& g = graphState();
  g.GraphType = "XY";
  for (const auto& c : cases) {
    g.GraphScaleA[0] = c.A0, g.GraphScaleB[0] = c.B0, g.GraphScaleA[2] = c.A2, g.GraphScaleB[2] = c.B2;
    SetUpGraphAreas();
    const auto& s = ui.area("pic2").scale;
    // In the first case the margins are (550 - 50) / 50 = 10 and (300 - 100) / 50 = 4, so x runs
    // from 40 to 560 and y from 304 at the top down to 96.
    const double across = (c.B2 - c.A2) / 50, up = (c.B0 - c.A0) / 50;
    EXPECT_DOUBLE_EQ(s.x1, c.A2 - across) << c.name;
    EXPECT_DOUBLE_EQ(s.x2, c.B2 + across) << c.name;
    EXPECT_DOUBLE_EQ(s.y1, c.B0 + up) << c.name;
    EXPECT_DOUBLE_EQ(s.y2, c.A0 - up) << c.name;
  }
}

// Rebuilds the two groups of patterns independently and compares the whole text, then narrows the
// zoom range until first the test value and then the entire text disappears.
TEST_F(OutputGraphsTest, ScatterCorrelationCountsOnlyPatternsWithAnActualValue) {
  loadHousing(200, 4);
  PatternSet& ps = patternSet();
  GraphState& g = graphState();
  ps.IsExcluded(17) = vbTrue;
  // Missing outputs carry the missing code, far outside the data: counted, they would
  // swamp the correlation.
  for (int32_t p : {3, 8, 11, 40}) ps.IsMissingOutput(p) = vbTrue, ps.OutputData(p) = kMissingValue;
  ps.IsMissingOutput(10) = vbTrue, ps.OutputData(10) = kMissingValue;  // a test pattern
  PictureBox& pic = picture("pic2");
  draw("XY");
  std::vector<double> ta, tm, sa, sm;
  for (int32_t p = 1; p <= ps.PatternCount; ++p) {
    // The two worst patterns are known only after the draw above, which is why the groups are
    // collected here and not before it.
    if (p == 17 || p == g.GraphHighPattern || p == g.GraphLowPattern || ps.IsMissingOutput(p) != vbFalse) continue;
    const bool test = ps.IsTest(p) != vbFalse;
    (test ? sa : ta).push_back(actual(p));
    (test ? sm : tm).push_back(model(p));
  }
  const QString expected = QStringLiteral("R2 Train = ") + formatFixed(pearsonSquared(ta, tm), 3) +
                           QStringLiteral("  R2 Test = ") + formatFixed(pearsonSquared(sa, sm), 3);
  EXPECT_EQ(XYCorrelationText(), expected);
  EXPECT_GT(pearsonSquared(ta, tm), 0.3) << "a few passes already fit the prices";
  save(pic, "xy.png");
  EXPECT_GT(pixelsOf(pic, QBColor(12)), 50);
  EXPECT_GT(pixelsOf(pic, QBColor(9)), 20);
  EXPECT_GT(pixelsOf(pic, QBColor(10)), 20) << "the two worst patterns";
  // The line of agreement is drawn over the points.
  const double mid = (g.GraphScaleA[2] + g.GraphScaleB[2]) / 2;
  EXPECT_TRUE(colourNear(pic, mid, mid, QBColor(0), 1));
  // The legend lines must carry the same colours as the points counted above.
  EXPECT_EQ(ui.lineColours.value("dotTrain"), QBColor(12));
  EXPECT_EQ(ui.lineColours.value("dotWorst"), QBColor(10));

  // Zoomed in: the note; at most two test patterns: no test value.
  g.ZoomFrom = 1;
  // Pattern 10 is a test pattern without an actual value, so it does not help the test group past
  // the limit of two.
  g.ZoomTo = 12;
  draw("XY");
  const QString zoomed = XYCorrelationText();
  EXPECT_TRUE(zoomed.startsWith("R2 Train = ")) << zoomed.toStdString();
  EXPECT_FALSE(zoomed.contains("R2 Test")) << zoomed.toStdString();
  EXPECT_TRUE(zoomed.endsWith(" - within current zoom range      "));
  // Of patterns 1 to 4, number 3 has no actual value and a worst pattern would not count either,
  // so neither set is expected to keep more than two.
  g.ZoomTo = 4;
  draw("XY");
  EXPECT_EQ(XYCorrelationText(), "");
}

TEST_F(OutputGraphsTest, ScatterShowsExcludedPatternsOnlyWhenAsked) {
  loadHousing(60, 3);
  PatternSet& ps = patternSet();
  const int32_t last = 60;
  ps.IsExcluded(last) = vbTrue;  // drawn last, so nothing but the line covers it
  PictureBox& pic = picture("pic2");
  for (bool shown : {false, true}) {
    // The setting is read while drawing, so each value needs its own draw before the pixel is
    // checked.
    programSettings().PlotExcluded = shown;
    draw("XY");
    EXPECT_EQ(colourNear(pic, actual(last), model(last), QBColor(14), 1), shown);
  }
}

// Checks single pixels at pattern positions, first with points only and then with lines only, so
// that neither style can hide the other.
TEST_F(OutputGraphsTest, ActualRegressionDrawsActualAndModelWithTheWorstCasesMarked) {
  loadHousing(120, 3);
  GraphState& g = graphState();
  // Twenty patterns across the picture leave enough room between neighbours to read each point by
  // itself.
  g.ZoomTo = 20;
  PatternSet& ps = patternSet();
  ps.IsExcluded(6) = vbTrue;
  programSettings().PlotExcluded = false;
  tick("ChkDot", true);
  tick("chkLine", false);
  PictureBox& pic = picture("pic3");
  draw("ACTUAL");
  save(pic, "actual-regression.png");
  int checked = 0;
  for (int32_t p = 1; p < 20; ++p) {  // pattern 20 lies on the right edge
    if (p == 6) {
      // An excluded pattern leaves its place blank while PlotExcluded is off.
      EXPECT_EQ(pic.Point(p, model(p)), kWhite);
      continue;
    }
    // The worst-case colour takes precedence over black for the actual value and over the set
    // colour for the model value.
    if (p == g.GraphHighPattern || p == g.GraphLowPattern) {
      EXPECT_EQ(pic.Point(p, actual(p)), QBColor(10)) << p;
      EXPECT_EQ(pic.Point(p, model(p)), QBColor(10)) << p;
      continue;
    }
    const long modelColour = ps.IsTrain(p) != vbFalse ? QBColor(12) : QBColor(9);
    EXPECT_EQ(pic.Point(p, model(p)), modelColour) << p;
    // Where both values nearly coincide one point may cover the other, so the actual point is
    // checked only at a distance of more than 4 pixels.
    if (apart(pic, p, actual(p), model(p), 4)) {
      EXPECT_EQ(pic.Point(p, actual(p)), QBColor(0)) << p;
      ++checked;
    }
  }
  // Keeps the test from passing with almost every actual point skipped.
  EXPECT_GT(checked, 5);
  // The scale: both series with a twentieth of their range beyond each end.
  const double lo = g.GraphScaleA[1], hi = g.GraphScaleB[1];
  // With a range from 10 to 30 the top would be 30 + 20 / 20 = 31. The tolerance grows with the
  // range.
  EXPECT_NEAR(pic.ScaleTop(), hi + (hi - lo) / 20, 1e-6 * (hi - lo));
  EXPECT_EQ(ui.lineColours.value("linePredTest"), QBColor(9));

  // Lines only: segments join neighbours and keep away from the excluded pattern.
  tick("ChkDot", false);
  tick("chkLine", true);
  draw("ACTUAL");
  auto modelSegment = [&](int32_t p, long colour) {
    // Probes halfway between patterns p - 1 and p, where a straight segment passes through the
    // mean of its two ends.
    return colourNear(pic, p - 0.5, (model(p - 1) + model(p)) / 2, colour, 2);
  };
  // A segment takes the colour of the pattern at its right end.
  const long segmentColour = ps.IsTrain(12) != vbFalse ? QBColor(12) : QBColor(9);
  EXPECT_TRUE(modelSegment(12, segmentColour));
  EXPECT_TRUE(colourNear(pic, 11.5, (actual(11) + actual(12)) / 2, QBColor(0), 2));
  // All three colours a model segment could have are ruled out, so the test does not depend on
  // which set pattern 6 belongs to.
  EXPECT_FALSE(modelSegment(6, QBColor(14)) || modelSegment(6, QBColor(12)) || modelSegment(6, QBColor(9)));
  EXPECT_FALSE(colourNear(pic, 5.5, (actual(5) + actual(6)) / 2, QBColor(0), 2));
}

TEST_F(OutputGraphsTest, ActualRegressionExportsActualAndPredictedValues) {
  loadHousing(40, 2);
  PatternSet& ps = patternSet();
  GraphState& g = graphState();
  // Has to be set before the draw, because the table is filled while the graph is drawn.
  g.XLExportMode = true;
  // Pattern 4 lacks its inputs and so has no prediction; pattern 5 lacks its output and so has no
  // actual value. Each loses only the matching cell.
  ps.IsMissingInputs(4) = vbTrue;
  ps.IsMissingOutput(5) = vbTrue;
  picture("pic3");
  draw("ACTUAL");
  const auto& x = g.XLExportData;
  // The first index is the column and the second the row: row 0 holds the headings and row p the
  // values of pattern p.
  ASSERT_EQ(x.ubound(1), 4);
  EXPECT_EQ(x(2, 0).toString(), "Actual Price");
  EXPECT_EQ(x(3, 0).toString(), "Predicted Price");
  EXPECT_EQ(x(4, 0).toString(), "Identifier");
  // A missing value is exported as empty text, not as a number.
  EXPECT_EQ(x(3, 4), QVariant(QString("")));
  EXPECT_EQ(x(2, 5), QVariant(QString("")));
  EXPECT_NEAR(x(2, 7).toDouble(), actual(7), 1e-6);
  EXPECT_EQ(x(3, 7).toDouble(), model(7));
}

// With lines on, a bar joins the class level and the model value of each pattern, and its colour
// tells right from wrong and training from test.
TEST_F(OutputGraphsTest, ActualClassifierMarksRightAndWrongClassifications) {
  loadCredit(300, 3);
  GraphState& g = graphState();
  g.ZoomTo = 40;
  PatternSet& ps = patternSet();
  programSettings().StopExtrapolation = false;  // colours by right and wrong only
  ps.IsMissingInputs(9) = vbTrue;
  tick("chkLine", true);
  PictureBox& pic = picture("pic3");
  draw("ACTUAL");
  save(pic, "actual-classifier.png");
  int right = 0, wrong = 0;
  for (int32_t p = 1; p < 40; ++p) {  // pattern 40 lies on the right edge
    const bool isTrue = ps.OutputData(p) > 0;
    // A true pattern starts from the upper end of the scale and a false one from the lower end.
    const double level = isTrue ? g.GraphScaleB[0] : g.GraphScaleA[0];
    const double m = model(p);
    const bool train = ps.IsTrain(p) != vbFalse;
    // Wrong means that the model value lies on the other side of zero from the class level; a
    // model value of exactly 0 is not wrong.
    const bool isWrong = (level > 0 && m < 0) || (level < 0 && m > 0);
    long expected = isWrong ? QBColor(train ? 10 : 9) : QBColor(train ? 12 : 13);
    if (p == 9) expected = QBColor(1);  // missing inputs: a full-height line
    // The middle of the bar is probed. Pattern 9 has no usable model value, so its line is probed
    // a third of the way up the scale: at about -0.33 for a scale from -1 to 1.
    const double y = p == 9 ? g.GraphScaleA[0] + (g.GraphScaleB[0] - g.GraphScaleA[0]) / 3 : (level + m) / 2;
    // Bars of 8 pixels or less are too short to read reliably; the full-height line of pattern 9
    // is exempt.
    if (!apart(pic, p, level, m, 8) && p != 9) continue;
    if (std::abs(pic.toPixels(p, y).y() - pic.toPixels(p, 0).y()) < 3) continue;  // the boundary line
    EXPECT_EQ(pic.Point(p, y), expected) << p;
    ++(isWrong ? wrong : right);
  }
  EXPECT_GT(right + wrong, 10);
  // x = 1.5 lies between the first two patterns, where no bar covers the boundary line.
  EXPECT_TRUE(colourNear(pic, 0.5 + 1, 0, QBColor(0), 1)) << "the decision boundary";
  EXPECT_EQ(ui.lineColours.value("lineWrongTest"), QBColor(9));
  EXPECT_FALSE(ui.lineColours.contains("lineAct"));

  // Lines clear: a point at the model value; a pattern with missing inputs gets nothing.
  tick("chkLine", false);
  draw("ACTUAL");
  EXPECT_EQ(pic.Point(9, model(9)), kWhite);
  EXPECT_NE(pic.Point(10, model(10)), kWhite);
}

// Draws the same picture twice, coloured first by class and then by set, and checks the export and
// the correlation text along the way.
TEST_F(OutputGraphsTest, VariableScatterColoursByClassOrSetAndLeavesOutMissingValues) {
  loadCredit(400, 0);
  PatternSet& ps = patternSet();
  GraphState& g = graphState();
  // Colours of their own, apart from the red frame.
  const long trueColour = RGB(255, 128, 0), falseColour = RGB(0, 0, 200);
  g.TrueColour = trueColour;
  g.FalseColour = falseColour;
  g.XY1VarX = 1;             // Age
  // BiasIndex as a variable number selects the output, which is how the heading "Bad" gets into
  // the export.
  g.XY1VarY = ps.BiasIndex;  // the output
  g.ColourTrainTest = false;
  g.XLExportMode = true;
  // Pattern 7 now has no Age; it must give an empty cell and stay out of the correlation.
  ps.InputData(7, 1) = kMissingValue;
  PictureBox& pic = picture("pic13");
  draw("XY1");
  save(pic, "xy1-class.png");
  EXPECT_GT(pixelsOf(pic, trueColour), 30);
  EXPECT_GT(pixelsOf(pic, falseColour), 30);
  EXPECT_EQ(ui.lineColours.value("LineXY1true"), trueColour);
  // The last pattern of the range is drawn last.
  const int32_t last = ps.PatternCount;
  // The picture is scaled in stored units, so the point is looked up without conversion, unlike
  // the exported values below.
  EXPECT_EQ(pic.Point(ps.InputData(last, 1), ps.OutputData(last)), ps.OutputData(last) > 0 ? trueColour : falseColour);
  // Export: field units, empty text for the missing value.
  const auto& x = g.XLExportData;
  EXPECT_EQ(x(2, 0).toString(), "Age");
  EXPECT_EQ(x(3, 0).toString(), "Bad");
  EXPECT_EQ(x(2, 7), QVariant(QString("")));
  EXPECT_NEAR(x(2, 3).toDouble(), scaleFromUnit(ps.InputData(3, 1), ps.FieldMin(1), ps.FieldMax(1)), 1e-9);
  // The correlation over every pattern with both values.
  std::vector<double> a, b;
  for (int32_t p = 1; p <= ps.PatternCount; ++p)
    if (ps.InputData(p, 1) != kMissingValue) a.push_back(ps.InputData(p, 1)), b.push_back(ps.OutputData(p));
  const double r2 = pearsonSquared(a, b);
  EXPECT_EQ(XY1CorrelationText(),
            QStringLiteral("correl = ") + formatFixed(std::sqrt(r2), 3) + "   R2 = " + formatFixed(r2, 3));

  // By set: training green, test magenta; the same variable twice lies on the diagonal.
  g.ColourTrainTest = true;
  g.XY1VarY = 1;
  draw("XY1");
  save(pic, "xy1-sets.png");
  // With x equal to y the covariance equals both variances, so the quotient is exactly 1.
  EXPECT_EQ(XY1CorrelationText(), "correl = 1.000   R2 = 1.000");
  EXPECT_GT(pixelsOf(pic, QBColor(2)), 30);
  EXPECT_GT(pixelsOf(pic, QBColor(13)), 10);
  // A leftover class colour would mean that the picture was not cleared or the class colours were
  // still in use.
  EXPECT_EQ(pixelsOf(pic, falseColour), 0);
}

TEST_F(OutputGraphsTest, VariableScatterOfDataThatAreNoClassesColoursBySet) {
  loadHousing(100, 0);
  GraphState& g = graphState();
  // Asks for class colours, which this data cannot provide; the draw itself is expected to turn
  // the flag on.
  g.ColourTrainTest = false;
  g.TrueColour = QBColor(12);
  g.FalseColour = QBColor(9);
  g.XY1VarX = 1;
  g.XY1VarY = 2;
  PictureBox& pic = picture("pic13");
  draw("XY1");
  EXPECT_TRUE(g.ColourTrainTest);
  // Only FalseColour is tested for absence, because the frame is red like TrueColour.
  EXPECT_EQ(pixelsOf(pic, QBColor(9)), 0);
  EXPECT_GT(pixelsOf(pic, QBColor(2)), 30);
}

TEST_F(OutputGraphsTest, ActualRegressionWithoutPointsOrLinesShowsOnlyTheWorstCases) {
  loadHousing(80, 3);
  graphState().ZoomTo = 40;
  tick("ChkDot", false);
  tick("chkLine", false);
  PictureBox& pic = picture("pic3");
  draw("ACTUAL");
  // The worst cases are drawn whatever the two check boxes say, and no other series colour may
  // appear.
  EXPECT_GT(pixelsOf(pic, QBColor(10)), 40);
  for (int colour : {0, 12, 9, 14, 2}) EXPECT_EQ(pixelsOf(pic, QBColor(colour)), 0) << colour;
}

// Compares the ink in each label's rectangle between a draw without labels and one with them, so
// the points themselves do not count as label ink.
TEST_F(OutputGraphsTest, WorstCaseLabelsStandBesideTheirPointsOnTheInsideOfTheGraph) {
  loadHousing(80, 3);
  PatternSet& ps = patternSet();
  GraphState& g = graphState();
  g.ZoomTo = 40;
  // The wide letters give each label far more ink than the margin of 20 pixels required below.
  for (int32_t p = 1; p <= ps.PatternCount; ++p) ps.MarkerValuesText(p) = QStringLiteral("H%1WWW").arg(p);
  tick("ChkDot", false);
  tick("chkLine", false);
  PictureBox& pic = picture("pic3");
  // Ink where a label should be, beyond what the worst-case points alone leave there.
  auto inkAt = [&](int32_t w, double h) {
    const QString t = ps.MarkerValuesText(w);
    const double tw = pic.TextWidth(t), th = pic.TextHeight(t);
    const double midX = (g.ZoomFrom + g.ZoomTo) / 2.0, midY = (g.GraphScaleA[1] + g.GraphScaleB[1]) / 2;
    // A label runs to the right of its point in the left half and ends at it in the right half; a
    // low point's label ends at the point's height and a high point's starts there. This keeps the
    // text inside the graph.
    const double left = w <= midX ? w : w - tw;
    const double top = h <= midY ? h - th : h;
    return inkWithin(pic, left, top, left + tw, top + th, kWhite);
  };
  // An index of -1 draws the points without labels and 0 brings the labels in.
  dataSelection().LastMarkerIndex = -1;
  draw("ACTUAL");
  const int32_t low = g.GraphLowPattern, high = g.GraphHighPattern;
  // Must be measured before the second draw, which replaces the picture.
  const int bareLow = inkAt(low, actual(low)), bareHigh = inkAt(high, actual(high));
  dataSelection().LastMarkerIndex = 0;
  draw("ACTUAL");
  save(pic, "actual-labels.png");
  EXPECT_GT(inkAt(low, actual(low)), bareLow + 20);
  EXPECT_GT(inkAt(high, actual(high)), bareHigh + 20);
}

TEST_F(OutputGraphsTest, VariableScatterHidesExcludedPatternsUnlessAsked) {
  loadHousing(30, 0);
  PatternSet& ps = patternSet();
  GraphState& g = graphState();
  g.XY1VarX = 1;
  g.XY1VarY = 3;
  const int32_t last = 30;
  // As the last pattern of the range it is drawn on top, so no other point can hide its colour.
  ps.IsExcluded(last) = vbTrue;
  PictureBox& pic = picture("pic13");
  for (bool shown : {false, true}) {
    programSettings().PlotExcluded = shown;
    draw("XY1");
    EXPECT_EQ(pic.Point(ps.InputData(last, 1), ps.InputData(last, 3)) == QBColor(14), shown);
  }
  EXPECT_EQ(ui.lineColours.value("LineXY1Omitted"), QBColor(14));
}

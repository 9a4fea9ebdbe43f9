/*
 * Tests the three error graphs by drawing them and reading back pixels, the export array and label
 * texts. Flags, ticks and text boxes are set before each draw, because the plots read them while
 * drawing. The expected averages and extremes are worked out here with plain loops over the
 * evaluation's errors, so they do not lean on the plots' own running sums. Points are compared by
 * exact colour, while lines are looked for near a computed position.
 */
#include "data/DataSelection.h"
#include "data/PatternSet.h"
#include "training/GraphState.h"
#include "training/graphs/testing/GraphFixture.h"
#include "core/ProgramSettings.h"
#include "training/Evaluation.h"
#include "training/TrainingState.h"

#include <cmath>
#include <vector>

namespace {
// The background colour: finding it at a pattern's error means that no point was drawn there.
const long kWhite = QBColor(15);

// googletest runs SetUp before each test, so the range starts at 1 to 30 even after a test that
// changed it.
class ErrorGraphsTest : public GraphFixture {
 protected:
  void SetUp() override {
    loadHousing(120, 3);
    graphState().ZoomFrom = 1;
    graphState().ZoomTo = 30;
  }
  double error(int32_t p) const { return evaluation().PatternErrors(p); }
  // The zero line (width 2) runs through points lying close to 0.
  bool nearZeroLine(PictureBox& pic, double v) const {
    // Compared in pixels because the scale changes with the errors; less than 6 pixels from zero
    // counts as near.
    return std::abs(pic.toPixels(1, v).y() - pic.toPixels(1, 0).y()) < 6;
  }
};

struct PointCase {
  const char* name;
  bool plotExcluded;
  std::vector<int32_t> excluded, missingInputs;
};
}  // namespace

TEST_F(ErrorGraphsTest, EachPatternIsAPointInTheColourOfItsKind) {
  const PointCase cases[] = {
      {"plain", true, {}, {}},
      {"excluded hidden", false, {4, 9}, {}},
      {"excluded shown", true, {4, 9}, {}},
      {"missing inputs get no point", true, {}, {6, 13}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PatternSet& ps = patternSet();
    // The cases share one pattern set, so the flags of the case before must be cleared before this
    // case sets its own.
    for (int32_t p = 1; p <= ps.PatternCount; ++p) ps.IsExcluded(p) = ps.IsMissingInputs(p) = vbFalse;
    for (int32_t p : c.excluded) ps.IsExcluded(p) = vbTrue;
    for (int32_t p : c.missingInputs) ps.IsMissingInputs(p) = vbTrue;
    programSettings().PlotExcluded = c.plotExcluded;
    tick("ChkDot", true);
    tick("chkLine", false);
    PictureBox& pic = picture("pic1");
    draw("ERROR");
    const GraphState& g = graphState();
    int checked = 0;
    for (int32_t p = g.ZoomFrom; p <= g.ZoomTo; ++p) {
      if (nearZeroLine(pic, error(p))) continue;
      long expected;
      // Follows the priority in PlotErrors. Missing inputs come first, since they suppress the
      // point even when excluded patterns are shown; then come excluded, extreme, test and plain
      // patterns.
      if (ps.IsMissingInputs(p) != vbFalse || (ps.IsExcluded(p) != vbFalse && !c.plotExcluded))
        expected = kWhite;
      else if (ps.IsExcluded(p) != vbFalse)
        expected = QBColor(14);
      else if (p == g.GraphHighPattern || p == g.GraphLowPattern)
        expected = QBColor(10);
      else if (ps.IsTest(p) != vbFalse)
        expected = QBColor(9);
      else
        expected = QBColor(12);
      EXPECT_EQ(pic.Point(p, error(p)), expected) << "pattern " << p;
      ++checked;
    }
    // Guards the skip above: of the 30 patterns more than 15 must really have been compared, or
    // the loop would prove little.
    EXPECT_GT(checked, 15);
    // The zero line across the whole range, and the scale a twentieth beyond the errors.
    EXPECT_EQ(pic.Point((g.ZoomFrom + g.ZoomTo) / 2.0, 0), QBColor(0));
    const double range = g.GraphMaxValue - g.GraphMinValue;
    EXPECT_NEAR(pic.ScaleTop(), g.GraphMaxValue + range / 20, 1e-9 * std::abs(range));
    // ScaleHeight is negative here, because the scale runs down from the larger value, so top plus
    // height gives the lower limit.
    EXPECT_NEAR(pic.ScaleTop() + pic.ScaleHeight(), g.GraphMinValue - range / 20, 1e-9 * std::abs(range));
  }
  save(picture("pic1"), "error-points.png");
}

TEST_F(ErrorGraphsTest, LinesJoinShownNeighboursAndAMissingPatternIsAFullStripe) {
  PatternSet& ps = patternSet();
  ps.IsExcluded(8) = vbTrue;
  ps.IsMissingOutput(15) = vbTrue;
  programSettings().PlotExcluded = false;
  tick("ChkDot", false);
  tick("chkLine", true);
  PictureBox& pic = picture("pic1");
  draw("ERROR");
  const long grey = QBColor(8);
  // Looks halfway between p - 1 and p, at the mean of their errors: for pattern 8 that is x = 7.5.
  // A straight segment passes through that point whatever its slope.
  auto segmentDrawn = [&](int32_t p) {
    return colourNear(pic, p - 0.5, (error(p - 1) + error(p)) / 2, grey, 2);
  };
  EXPECT_TRUE(segmentDrawn(3));
  EXPECT_TRUE(segmentDrawn(20));
  EXPECT_FALSE(segmentDrawn(8)) << "into an excluded pattern";
  EXPECT_FALSE(segmentDrawn(9)) << "out of an excluded pattern";
  // The missing pattern: a stripe from top to bottom, and no segment on either side.
  const double top = pic.ScaleTop(), bottom = top + pic.ScaleHeight();
  // Sampling at a tenth and at nine tenths of the height catches a stripe that covers only part of
  // it.
  EXPECT_TRUE(colourNear(pic, 15, top + (bottom - top) * 0.1, grey, 0));
  EXPECT_TRUE(colourNear(pic, 15, top + (bottom - top) * 0.9, grey, 0));
  EXPECT_FALSE(segmentDrawn(16)) << "the stripe counts as the bottom, where no segment starts";
  save(pic, "error-lines.png");

  programSettings().PlotExcluded = true;
  draw("ERROR");
  EXPECT_TRUE(segmentDrawn(8));
  EXPECT_TRUE(segmentDrawn(9));
}

// With the range 3 to 12 the headings sit in row 2 and each pattern in the row of its own number.
// The bounds are asserted first, since the cell reads below rely on them.
TEST_F(ErrorGraphsTest, ExportHoldsEveryPatternOfTheRangeWithItsMarkerText) {
  PatternSet& ps = patternSet();
  ps.IsMissingInputs(5) = ps.IsMissingOutput(5) = vbTrue;  // both missing: no error to give
  ps.IsMissingInputs(6) = vbTrue;
  ps.IsExcluded(7) = vbTrue;
  programSettings().PlotExcluded = false;
  for (int32_t p = 1; p <= ps.PatternCount; ++p) ps.MarkerLabelText(p) = QStringLiteral("ID=%1").arg(p);
  GraphState& g = graphState();
  g.ZoomFrom = 3;
  g.ZoomTo = 12;
  g.XLExportMode = true;
  picture("pic1");
  draw("ERROR");
  const auto& x = g.XLExportData;
  ASSERT_EQ(x.lbound(1), 1);
  ASSERT_EQ(x.ubound(1), 3);
  ASSERT_EQ(x.lbound(2), 2);
  ASSERT_EQ(x.ubound(2), 12);
  EXPECT_EQ(x(1, 2).toString(), "Pattern Number");
  EXPECT_EQ(x(2, 2).toString(), "Price Model Error");
  EXPECT_EQ(x(3, 2).toString(), "Identifier");
  for (int32_t p = 3; p <= 12; ++p) {
    EXPECT_EQ(x(1, p).toInt(), p);
    EXPECT_EQ(x(3, p).toString(), QStringLiteral("ID=%1").arg(p));
    if (p == 5)
      EXPECT_EQ(x(2, p), QVariant(QString(""))) << "empty text";
    else
      EXPECT_EQ(x(2, p).toDouble(), error(p)) << p;  // excluded and half-missing patterns too
  }
  // A running training never touches the array.
  trainingState().TrainingStopped = false;
  // Shrinks the array to a single cell as a marker: an export would have resized it, so a size of
  // 1 after the draw shows that none took place.
  g.XLExportData.redim(0, 0, 0, 0);
  draw("ERROR");
  EXPECT_EQ(g.XLExportData.values().size(), 1u);
}

TEST_F(ErrorGraphsTest, WorstPatternsAreLabelledOnlyWhenMarkersAreLoaded) {
  PatternSet& ps = patternSet();
  for (int32_t p = 1; p <= ps.PatternCount; ++p) ps.MarkerValuesText(p) = QStringLiteral("M%1WWWW").arg(p);
  tick("ChkDot", false);
  tick("chkLine", false);
  PictureBox& pic = picture("pic1");
  const GraphState& g = graphState();
  // Rebuilds the rectangle the label should fill: the text ends at the pattern when that lies
  // right of the middle, and starts there otherwise.
  auto labelInk = [&](int32_t p, double topAt, bool endsAtPattern) {
    const QString t = ps.MarkerValuesText(p);
    const double w = pic.TextWidth(t), h = pic.TextHeight(t);
    const double left = endsAtPattern ? p - w : p;
    return inkWithin(pic, left, topAt, left + w, topAt + h, kWhite);
  };
  dataSelection().LastMarkerIndex = -1;
  draw("ERROR");
  const int32_t low = g.GraphLowPattern, high = g.GraphHighPattern;
  const double lowTop = g.GraphMinValue - pic.TextHeight(ps.MarkerValuesText(low));
  // nearbyint rounds halves to even by default, so 15.5 becomes 16, as in the plot.
  const double mid = std::nearbyint((g.ZoomFrom + g.ZoomTo) / 2.0);
  EXPECT_EQ(labelInk(low, lowTop, low > mid), 0);
  EXPECT_EQ(labelInk(high, g.GraphMaxValue, high > mid), 0);

  dataSelection().LastMarkerIndex = 0;
  draw("ERROR");
  EXPECT_GT(labelInk(low, lowTop, low > mid), 20);
  EXPECT_GT(labelInk(high, g.GraphMaxValue, high > mid), 20);
  save(pic, "error-labels.png");
}

TEST_F(ErrorGraphsTest, SmoothedErrorsAverageTheWindowBehindEachPattern) {
  PatternSet& ps = patternSet();
  GraphState& g = graphState();
  g.ZoomTo = 40;
  ps.IsExcluded(10) = vbTrue;  // left out of every window that holds it
  ui.setText("txtSmooth", "5");
  g.XLExportMode = true;
  tick("ChkDot", true);
  tick("chkLine", true);
  PictureBox& pic = picture("Pic11");
  draw("ERRSMOOTH");
  save(pic, "errsmooth.png");
  // A reference, so after each later draw it shows the new contents as well.
  const auto& x = g.XLExportData;
  for (int32_t p = 1; p <= 6; ++p) EXPECT_FALSE(x(2, p).isValid()) << p;  // p - 5 > 1 only from 7
  for (int32_t p = 7; p <= 40; ++p) {
    double sum = 0;
    int n = 0;
    for (int32_t k = p - 4; k <= p; ++k)
      if (k != 10) sum += error(k), ++n;
    EXPECT_NEAR(x(2, p).toDouble(), sum / n, 1e-9) << p;
    EXPECT_EQ(x(1, p).toInt(), p);
  }
  // Each point, with the joining line running into it.
  EXPECT_TRUE(colourNear(pic, 20, x(2, 20).toDouble(), QBColor(0), 2));
  EXPECT_TRUE(colourNear(pic, 20, x(2, 20).toDouble(), QBColor(8), 1));

  // Absolute errors, and widths that leave nothing to average: only the zero line.
  g.AbsoluteErrors = true;
  draw("ERRSMOOTH");
  EXPECT_NEAR(x(2, 12).toDouble(),
              (std::abs(error(8)) + std::abs(error(9)) + std::abs(error(11)) + std::abs(error(12))) / 4, 1e-9);
  g.AbsoluteErrors = false;
  // With the range ending at 40, a width of 60 never satisfies p - N > 1, and the other three
  // texts give no width of at least 1. No pixel of colour 0 means no points, while colour 12 shows
  // that the zero line was still drawn.
  for (const char* width : {"60", "0", "-3", "abc"}) {
    ui.setText("txtSmooth", width);
    draw("ERRSMOOTH");
    EXPECT_EQ(pixelsOf(pic, QBColor(0)), 0) << width;
    EXPECT_GT(pixelsOf(pic, QBColor(12)), 100) << width;
  }
}

TEST_F(ErrorGraphsTest, LaggedErrorsAverageEachPositionOfTheCycle) {
  PatternSet& ps = patternSet();
  GraphState& g = graphState();
  g.ZoomTo = 40;
  // Pattern 13 falls in position 3, which then averages only 3, 23 and 33.
  ps.IsExcluded(13) = vbTrue;
  ui.setText("txtTime", "10");
  g.XLExportMode = true;
  tick("ChkDot", true);
  tick("chkLine", false);
  PictureBox& key = picture("Picture1");
  PictureBox& pic = picture("pic12");
  draw("ERRTIME");
  save(pic, "errtime.png");
  EXPECT_EQ(key.BackColor(), QBColor(14));
  const auto& x = g.XLExportData;
  // This is ZoomFrom + N, or 1 + 10: the plot exports one position more than the cycle has.
  ASSERT_EQ(x.ubound(2), 11);
  for (int32_t s = 1; s <= 11; ++s) {
    double sum = 0;
    int n = 0;
    for (int32_t k = s; k <= 40; k += 10)
      if (k != 13) sum += error(k), ++n;
    EXPECT_NEAR(x(2, s).toDouble(), sum / n, 1e-9) << s;
    if (s < 10 && !nearZeroLine(pic, sum / n)) {  // x = 10 is the right edge
      EXPECT_EQ(pic.Point(s, sum / n), QBColor(0)) << s;
    }
  }
  // Cycle longer than the range: nothing drawn, nothing exported.
  ui.setText("txtTime", "45");
  // 45 exceeds 40 - 1, so the plot returns before startExport; the one-cell array stays as it is
  // and not even the zero line appears.
  g.XLExportData.redim(0, 0, 0, 0);
  draw("ERRTIME");
  EXPECT_EQ(x.values().size(), 1u);
  EXPECT_EQ(pixelsOf(pic, QBColor(12)), 0);
}

TEST_F(ErrorGraphsTest, HotSpotsMarkEachBlocksExtremes) {
  PatternSet& ps = patternSet();
  GraphState& g = graphState();
  g.ZoomTo = 40;
  g.HotSpots = true;
  ui.setText("txtTime", "10");
  Evaluation& e = evaluation();
  PictureBox& pic = picture("pic12");
  // C = Int(39 / 10) + 1 = 4 cycles: blocks 0..2 of patterns 1-10, 11-20, 21-30.
  for (bool absolute : {false, true}) {
    SCOPED_TRACE(absolute ? "absolute" : "signed");
    g.AbsoluteTime = absolute;
    // Pattern 25 is position 5 of block 2. It must show the excluded colour and take no part in
    // the search for extremes.
    ps.IsExcluded(25) = vbTrue;
    draw("ERRTIME");
    for (int c = 0; c <= 2; ++c) {
      int low = 0, high = 0;
      double lo = 0, hi = 0;
      for (int pos = 1; pos <= 10; ++pos) {
        const int32_t k = 1 + c * 10 + pos - 1;
        if (ps.IsExcluded(k) != vbFalse) continue;
        const double v = absolute ? std::abs(e.PatternErrors(k)) : e.PatternErrors(k);
        if (low == 0) {
          low = high = pos, lo = hi = v;
        } else {
          if (v < lo) lo = v, low = pos;
          if (v > hi) hi = v, high = pos;
        }
      }
      for (int pos = 1; pos <= 10; ++pos) {
        const int32_t k = 1 + c * 10 + pos - 1;
        // Aims at the middle of the cell: position 1 is read at 9.5 and position 10 at 0.5, just
        // as c + 0.5 is the middle of the column.
        const double y = 10 - pos + 0.5;  // the block's first pattern at the bottom
        long expected = kWhite;
        if (pos == low) expected = RGB(128, 255, 255);
        else if (pos == high) expected = RGB(255, 0, 0);
        if (ps.IsExcluded(k) != vbFalse) expected = QBColor(14);
        EXPECT_EQ(pic.Point(c + 0.5, y), expected) << "block " << c << " position " << pos;
      }
    }
    EXPECT_EQ(pic.Point(3.5, 5), kWhite) << "the last, incomplete cycle is not drawn";
    ps.IsExcluded(25) = vbFalse;
  }
  save(pic, "errtime-hotspots.png");
  // The last pass of the loop was the absolute one, so the labels still hold its wording here.
  EXPECT_EQ(ui.text("lblhotlarge"), "highest absolute error in vertical block of 10 consecutive patterns");
  EXPECT_EQ(ui.text("lblhotsmall"), "lowest absolute error in vertical block of 10 consecutive patterns");
  EXPECT_EQ(ui.text("lblZoomRange"), "1 - 40");
  g.AbsoluteTime = false;
  draw("ERRTIME");
  EXPECT_EQ(ui.text("lblhotlarge"), "highest over-estimate  in vertical block of 10 consecutive patterns");
  EXPECT_EQ(ui.text("lblhotsmall"), "highest under-estimate in vertical block of 10 consecutive patterns");
}

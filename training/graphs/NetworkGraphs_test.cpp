#include "data/DataSelection.h"
#include "data/PatternSet.h"
#include "training/GraphState.h"
#include "training/graphs/testing/GraphFixture.h"
#include "core/ProgramSettings.h"
#include "training/Evaluation.h"
#include "training/Network.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {
const long kWhite = QBColor(15);

class NetworkGraphsTest : public GraphFixture {
 protected:
  // Housing: five inputs and two hidden neurons, with weights of known sizes and signs and
  // one removed weight.
  void SetUp() override {
    loadHousing(60, 0);
    Network& n = network();
    h1 = n.FirstHidden;
    h2 = n.FirstHidden + 1;
    for (int h = h1; h <= h2; ++h)
      for (int i = 1; i <= n.BiasIndex; ++i) n.WIH(i, h) = (i % 2 ? 1 : -1) * 0.1 * i * (h - h1 + 1);
    n.WIH(2, h1) = 0;
    n.WHO(h1) = 0.8;
    n.WHO(h2) = -0.3;  // made positive, with its input weights, before the weights graph
    n.WHO(n.LastHidden) = 0.1;
  }
  // The grey of a magnitude within its group, worked out from the weights themselves.
  static long grey(double w, double smallest, double largest) {
    const double scale = largest - smallest < 0.001 ? 1.0 : 255.0 / (largest - smallest);
    const int g = std::min(255, static_cast<int>(std::nearbyint(256 - (std::abs(w) - smallest) * scale)));
    return RGB(g, g, g);
  }
  void inputWeightRange(double& smallest, double& largest) const {
    const Network& n = network();
    smallest = 1e9, largest = 0;
    for (int h = h1; h <= h2; ++h)
      for (int i = 1; i <= n.BiasIndex; ++i)
        if (n.WIH(i, h) != 0) smallest = std::min(smallest, std::abs(n.WIH(i, h))), largest = std::max(largest, std::abs(n.WIH(i, h)));
  }
  // Hidden neuron h's weighted output for pattern p: tanh of its net input, times WHO(h).
  static double weightedOutput(int32_t p, int h) {
    const Network& n = network();
    const PatternSet& ps = patternSet();
    double s = 0;
    for (int i = 1; i <= n.BiasIndex; ++i) s += ps.InputData(p, i) * n.WIH(i, h);
    return n.WHO(h) * std::tanh(s);
  }
  int h1 = 0, h2 = 0;
};
}  // namespace

TEST_F(NetworkGraphsTest, WeightCellsShowSignOrMagnitudeAndTheOutputRowIsGrey) {
  Network& n = network();
  n.PlotNeuron(h2) = vbTrue;
  n.FrozenNeuron(h1) = vbTrue;
  n.IsLinear(h2) = vbTrue;
  PictureBox& pic = picture("pic4");
  for (bool magnitude : {false, true}) {
    SCOPED_TRACE(magnitude ? "magnitude" : "direction");
    graphState().WeightsPlotOption = magnitude;
    draw("WEIGHTS");
    save(pic, magnitude ? "weights-magnitude.png" : "weights-direction.png");
    EXPECT_GT(n.WHO(h2), 0) << "output weights made positive first";
    double smallest, largest;
    inputWeightRange(smallest, largest);
    const double dx = 50, dy = 100.0 / (n.BiasIndex + 1);
    for (int h = h1; h <= h2; ++h) {
      const double x = (h - h1) * dx;
      for (int i = 1; i <= n.BiasIndex; ++i) {
        const double w = n.WIH(i, h);
        long expected;
        if (w == 0)
          expected = kWhite;
        else if (magnitude)
          expected = grey(w, smallest, largest);
        else
          expected = w > 0 ? RGB(224, 58, 32) : RGB(75, 199, 220);
        EXPECT_EQ(pic.Point(x + dx / 2, (i - 0.5) * dy), expected) << "neuron " << h << " row " << i;
      }
      const double top = n.BiasIndex * dy;
      const double lo = std::min(std::abs(n.WHO(h1)), std::abs(n.WHO(h2)));
      const double hi = std::max(std::abs(n.WHO(h1)), std::abs(n.WHO(h2)));
      EXPECT_EQ(pic.Point(x + 0.3 * dx, top + 0.6 * dy), grey(n.WHO(h), lo, hi)) << "output weight of " << h;
    }
    // The ticked neuron's cell is crossed, the frozen one's carries a plus.
    EXPECT_TRUE(colourNear(pic, dx + dx / 4, n.BiasIndex * dy + dy / 4, QBColor(10), 1));
    EXPECT_FALSE(colourNear(pic, dx / 4, n.BiasIndex * dy + dy / 4, QBColor(10), 1));
    EXPECT_TRUE(colourNear(pic, dx / 2, n.BiasIndex * dy + 0.8 * dy, QBColor(9), 1));
    // Row names left of the matrix, one per row, and the neuron kinds under it.
    const double a = pic.TextWidth("A");
    for (int k = 1; k <= n.BiasIndex + 1; ++k)
      EXPECT_GT(inkWithin(pic, -(graphState().MaxNameLength + 1) * a, (k - 0.4) * dy, -a, (k - 0.6) * dy, kWhite), 3)
          << "label of row " << k;
    EXPECT_GT(inkWithin(pic, dx / 2, 0, dx / 2 + a, pic.TextHeight("L"), kWhite), 3);
  }
}

TEST_F(NetworkGraphsTest, WithoutHiddenNeuronsTheNetworkGraphsStayEmpty) {
  Network& n = network();
  n.LastHidden = n.FirstHidden;
  for (const char* kind : {"WEIGHTS", "CONNECTIONS"}) {
    PictureBox& pic = picture(kind == QString("WEIGHTS") ? "pic4" : "pic5");
    draw(kind, false);  // no network to evaluate
    EXPECT_EQ(pixelsOf(pic, kWhite), 480 * 320) << kind;
  }
}

TEST_F(NetworkGraphsTest, NetworkDiagramJoinsConnectedNeuronsInGreysOfTheirWeights) {
  Network& n = network();
  n.IsLinear(h2) = vbTrue;
  PictureBox& pic = picture("pic5");
  draw("CONNECTIONS");
  // The label column is measured in the scale it gives: a redraw keeps the layout.
  const double left = pic.ScaleLeft();
  draw("CONNECTIONS");
  EXPECT_NEAR(pic.ScaleLeft(), left, 0.02 * std::abs(left));
  EXPECT_NEAR(pic.ScaleLeft(), -(16 + 2) * pic.TextWidth("A"), 0.02 * std::abs(left)) << "\"DistanceToCentre\"";
  save(pic, "connections.png");
  double smallest, largest;
  inputWeightRange(smallest, largest);
  auto inputY = [&](int i) { return (i - 0.5) * 100.0 / n.BiasIndex; };
  auto hiddenY = [&](int h) { return (h - h1 + 0.5) * 50.0; };
  for (int h = h1; h <= h2; ++h) {
    for (int i = 1; i <= n.BiasIndex; ++i) {
      // A tenth of the way from the input, where the lines of one input are still apart.
      const double y = inputY(i) + 0.1 * (hiddenY(h) - inputY(i));
      const double w = n.WIH(i, h);
      if (w == 0)
        EXPECT_EQ(pic.Point(5, y), kWhite) << "a removed weight has no line";
      else
        EXPECT_TRUE(colourNear(pic, 5, y, grey(w, smallest, largest), 1)) << "input " << i << " to " << h;
    }
    EXPECT_EQ(pic.Point(50, hiddenY(h)), n.IsLinear(h) != vbFalse ? QBColor(9) : QBColor(14)) << h;
  }
  EXPECT_EQ(pic.Point(0, inputY(n.BiasIndex)), RGB(0, 1, 0)) << "the bias input";
  EXPECT_EQ(pic.Point(75, 75), QBColor(0)) << "the hidden bias unit";
  EXPECT_EQ(pic.Point(90, 50), QBColor(9)) << "the output neuron";
  EXPECT_GT(inkWithin(pic, 98 - pic.TextWidth("Price"), 50 + 2 * pic.TextHeight("P"), 98, 50 + 3 * pic.TextHeight("P"),
                      kWhite),
            5);
}

TEST_F(NetworkGraphsTest, AddedComponentsCarryTheOutputOffsetOnce) {
  Network& n = network();
  PatternSet& ps = patternSet();
  n.PlotNeuron(h1) = n.PlotNeuron(h2) = vbTrue;
  ps.IsMissingInputs(9) = vbTrue;
  tick("ChkDot", true);
  GraphState& g = graphState();
  g.XLExportMode = true;
  PictureBox& pic = picture("pic7");
  draw("CADD");
  save(pic, "cadd.png");
  const double lo = ps.FieldMin(ps.NumColumns), range = ps.FieldMax(ps.NumColumns) - lo;
  const Evaluation& e = evaluation();
  for (int32_t p = 1; p <= 60; ++p) {
    const double sum = weightedOutput(p, h1) + weightedOutput(p, h2);
    EXPECT_NEAR(e.AddedComponents(p), range * (sum + 1) / 2 + lo, 1e-6 * range) << p;
    if (p < 60) {  // 60 lies on the right edge
      EXPECT_EQ(pic.Point(p, e.AddedComponents(p)), p == 9 ? kWhite : QBColor(9)) << p;
    }
  }
  const auto& x = g.XLExportData;
  EXPECT_EQ(x(2, 0).toString(), "Added");
  EXPECT_FALSE(x(2, 9).isValid()) << "missing inputs leave the cell empty";
  EXPECT_EQ(x(2, 10).toDouble(), e.AddedComponents(10));
  // The scale: the sums' range with a twentieth beyond each end.
  double top = -1e300, bottom = 1e300;
  for (int32_t p = 1; p <= 60; ++p) top = std::max(top, e.AddedComponents(p)), bottom = std::min(bottom, e.AddedComponents(p));
  EXPECT_NEAR(g.ComponentPlotTop, top + (top - bottom) / 20, 1e-6 * range);

  // One neuron alone: its own component, which is the single-neuron case of the same rule.
  n.PlotNeuron(h2) = vbFalse;
  draw("CADD");
  EXPECT_NEAR(e.AddedComponents(4), range * (weightedOutput(4, h1) + 1) / 2 + lo, 1e-6 * range);
  EXPECT_EQ(e.AddedComponents(4), e.NeuronComponents(4, h1));
}

TEST_F(NetworkGraphsTest, ComponentsDrawEachTickedNeuronInItsColour) {
  Network& n = network();
  PatternSet& ps = patternSet();
  n.PlotNeuron(h1) = n.PlotNeuron(h2) = vbTrue;
  ps.IsExcluded(12) = vbTrue;
  ps.IsMissingInputs(20) = vbTrue;
  tick("ChkDot", true);
  tick("chkLine", false);
  GraphState& g = graphState();
  g.ZoomTo = 30;
  g.XLExportMode = true;
  PictureBox& pic = picture("pic6");
  const Evaluation& e = evaluation();
  for (bool showExcluded : {false, true}) {
    SCOPED_TRACE(showExcluded ? "excluded shown" : "excluded hidden");
    programSettings().PlotExcluded = showExcluded;
    draw("COMPONENTS");
    for (int32_t p = 1; p < 30; ++p) {  // pattern 30 lies on the right edge
      long expected = QBColor(9 + h2 % 5);
      if (p == 12) expected = showExcluded ? QBColor(14) : kWhite;
      if (p == 20) expected = kWhite;
      // The second neuron is drawn last; the first one shows where the two lie apart.
      EXPECT_EQ(pic.Point(p, e.NeuronComponents(p, h2)), expected) << p;
      const double gap = std::abs(pic.toPixels(p, e.NeuronComponents(p, h1)).y() - pic.toPixels(p, e.NeuronComponents(p, h2)).y());
      if (gap > 7 && p != 12 && p != 20) {
        EXPECT_EQ(pic.Point(p, e.NeuronComponents(p, h1)), QBColor(9 + h1 % 5)) << p;
      }
    }
  }
  save(pic, "components.png");
  const auto& x = g.XLExportData;
  ASSERT_EQ(x.ubound(1), 4);
  EXPECT_EQ(x(2, 0).toString(), "Component 1");
  EXPECT_EQ(x(3, 0).toString(), "Component 2");
  EXPECT_EQ(x(4, 0).toString(), "Identifier");
  EXPECT_EQ(x(3, 12).toDouble(), e.NeuronComponents(12, h2)) << "excluded patterns are exported";
  EXPECT_FALSE(x(2, 20).isValid());

  // Lines only: neighbours joined, none into or out of a pattern with missing inputs.
  tick("ChkDot", false);
  tick("chkLine", true);
  draw("COMPONENTS");
  const long colour = QBColor(9 + h2 % 5);
  auto joined = [&](int32_t p) {
    return colourNear(pic, p - 0.5, (e.NeuronComponents(p - 1, h2) + e.NeuronComponents(p, h2)) / 2, colour, 2);
  };
  EXPECT_TRUE(joined(5));
  EXPECT_FALSE(joined(20));
  EXPECT_FALSE(joined(21));
}

TEST_F(NetworkGraphsTest, InputsGraphShowsTickedColumnsAndMarksMissingValues) {
  Network& n = network();
  PatternSet& ps = patternSet();
  GraphState& g = graphState();
  n.PlotInput(1) = vbTrue;
  n.PlotInput(n.BiasIndex) = vbTrue;  // the output
  g.WhichVariable = 2;
  g.SeriesColours.redim(1, n.BiasIndex);
  g.SeriesColours(1) = RGB(200, 100, 0);
  g.SeriesColours(n.BiasIndex) = RGB(100, 0, 200);
  g.GraphHighPattern = 7;
  g.GraphLowPattern = 7;
  g.ZoomTo = 24;
  ps.InputData(11, 1) = kMissingValue;
  ps.IsExcluded(13) = vbTrue;
  g.XLExportMode = true;
  tick("ChkDot", true);
  tick("chkLine", false);
  PictureBox& pic = picture("Pic9");
  draw("INPUTS");
  save(pic, "inputs-points.png");
  // The output series is drawn last.
  for (int32_t p = 1; p < 24; ++p) {  // pattern 24 lies on the right edge
    long expected = g.SeriesColours(n.BiasIndex);
    if (p == 7) expected = QBColor(12);
    else if (ps.IsTest(p) != vbFalse && p != 13) expected = QBColor(10);
    EXPECT_EQ(pic.Point(p, ps.OutputData(p)), expected) << p;
  }
  EXPECT_EQ(ui.text("TxtSelectedInputCount"), "2");
  const auto& x = g.XLExportData;
  EXPECT_EQ(x(2, 0).toString(), "FloorArea");
  EXPECT_EQ(x(3, 0).toString(), "Price");
  EXPECT_FALSE(x(2, 11).isValid());
  EXPECT_EQ(x(3, 11).toDouble(), ps.OutputData(11));

  tick("ChkDot", false);
  tick("chkLine", true);
  draw("INPUTS");
  save(pic, "inputs-lines.png");
  // The missing value: a bar from 1 to -1 in the series colour, no segment into it.
  int barPixels = 0;
  for (double y = -0.95; y <= 0.95; y += 0.1) barPixels += pic.Point(11, y) == g.SeriesColours(1) ? 1 : 0;
  EXPECT_GE(barPixels, 15);
  EXPECT_TRUE(colourNear(pic, 4.5, (ps.InputData(4, 1) + ps.InputData(5, 1)) / 2, g.SeriesColours(1), 2));
}

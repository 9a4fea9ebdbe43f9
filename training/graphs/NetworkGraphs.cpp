/*
 * Draws a neural network's weights, its connections, its hidden components and its input series
 * into named picture boxes, from the shared network, evaluation, pattern and graph state. Each
 * Plot function looks up its picture first and returns at once when there is none. The two weight
 * graphs lay out cells and nodes on a 0 to 100 square and need the grey scale fields of the graph
 * state set beforehand. The pattern graphs run over ZoomFrom to ZoomTo with the pattern number as
 * x, and in export mode also fill a table whose row index is the pattern number.
 */
#include "data/DataSelection.h"
#include "data/PatternSet.h"
#include "platform/PictureBox.h"
#include "training/Evaluation.h"
#include "training/GraphState.h"
#include "training/Network.h"
#include "training/TrainingUi.h"
#include "training/graphs/PlotSupport.h"
#include "training/graphs/Plotters.h"

#include <algorithm>
#include <cmath>

namespace {

// Any nonzero value counts as set, so a VB True of -1 and a plain 1 read alike.
bool flag(const Array1<VbBool>& flags, int64_t i) { return flags(i) != vbFalse; }

// White for the smallest magnitude of the group, nearly black for the largest.
long greyLevel(double weight, double smallest, double scale) {
  // With smallest 0.5 and scale 100, a weight of -1.5 gives 256 - 1.0 x 100 = 156; the sign is
  // lost, only the magnitude shades.
  const int g = static_cast<int>(plot::roundEven(256 - (std::fabs(weight) - smallest) * scale));
  return RGB(g, g, g);
}

// Rows count from 1: inputs below BiasIndex, then the bias, then the output for anything higher.
// InputNames counts from 0, hence k - 1, and value() yields an empty name when the list is too
// short.
QString rowName(int k) {
  const DataSelection& sel = dataSelection();
  const int16_t bias = network().BiasIndex;
  if (k < bias) return sel.InputNames.value(k - 1);
  if (k == bias) return QStringLiteral("Bias");
  return sel.OutputName;
}

// Row labels in the column left of the graph, centred on their row.
void printRowLabel(PictureBox* pic, const QString& text, double middle) {
  // The column starts MaxNameLength + 1 widths of "A" left of x = 0, so longer names need that
  // field updated before drawing.
  const double a = pic->TextWidth(QStringLiteral("A"));
  pic->setCurrentX(-(graphState().MaxNameLength + 1) * a);
  pic->setCurrentY(middle - pic->TextHeight(text) / 2);
  pic->Print(text);
}

// Value of series k at pattern p: an input column, or the output at k = BiasIndex.
double seriesValue(int32_t p, int k) {
  // The bias has no series of its own, so its index is free to stand for the output. PlotInputs
  // counts up to the network's BiasIndex while this tests the pattern set's; the two must agree.
  const PatternSet& ps = patternSet();
  return k == ps.BiasIndex ? ps.OutputData(p) : ps.InputData(p, k);
}

// An index outside the colour table falls back to black instead of reading past its bounds.
long seriesColour(int k) {
  const Array1<long>& colours = graphState().SeriesColours;
  return k >= colours.lbound() && k <= colours.ubound() ? colours(k) : QBColor(0);
}

// One series of the component graphs; `value` gives it at a pattern.
template <typename Value, typename Colour>
void plotComponentSeries(PictureBox* pic, Value value, Colour colour) {
  const GraphState& g = graphState();
  const PatternSet& ps = patternSet();
  const bool points = plot::pointsTicked(), lines = plot::linesTicked(), showExcluded = plot::showExcluded();
  for (int32_t p = g.ZoomFrom; p <= g.ZoomTo; ++p) {
    const bool excluded = plot::isExcluded(p);
    if (excluded && !showExcluded) continue;
    long c = colour(excluded);
    const bool missing = flag(ps.IsMissingInputs, p);
    if (points && !missing) {
      pic->setDrawWidth(6);
      pic->PSet(p, value(p), c);
    }
    // The segment belongs to its right-hand pattern, so a zoom of 10 to 20 also draws from 9 to
    // 10; p > 1 keeps the first pattern from reaching back to 0. A missing pattern breaks the line
    // on both sides.
    if (lines && p > 1 && !missing && !flag(ps.IsMissingInputs, p - 1)) {
      const bool previousExcluded = plot::isExcluded(p - 1);
      // Changed only after the point is drawn: the segment takes the excluded colour, the point
      // keeps its own.
      if (previousExcluded) c = QBColor(14);
      if (!previousExcluded || showExcluded) {
        pic->setDrawWidth(1);
        pic->Line(p - 1, value(p - 1), p, value(p), c);
      }
    }
  }
}

// Fills the first and last columns and the headings; callers add the value columns afterwards.
// Headings go in the row just before the first pattern, row 0 when the zoom starts at 1.
void exportComponents(int columns, const QString* headings, int headingCount) {
  const GraphState& g = graphState();
  const PatternSet& ps = patternSet();
  plot::startExport(columns, g.ZoomTo);
  for (int i = 0; i < headingCount; ++i) plot::exportCell(i + 1, g.ZoomFrom - 1, headings[i]);
  for (int32_t p = g.ZoomFrom; p <= g.ZoomTo; ++p) {
    plot::exportCell(1, p, p);
    plot::exportCell(columns, p, ps.MarkerLabelText(p));
  }
}

}  // namespace

void PlotWeights() {
  PictureBox* pic = plot::picture("pic4");
  if (!pic) return;
  const Network& n = network();
  const GraphState& g = graphState();
  // Also keeps the column width below from dividing by zero.
  if (n.LastHidden <= n.FirstHidden) return;  // no hidden neuron: nothing to show
  pic->setDrawWidth(1);
  // Columns cover FirstHidden to LastHidden - 1: 5 and 9 give four columns of 25. Rows are the
  // inputs, the bias and the output: a BiasIndex of 4 gives five rows of 20, the output's from 80
  // to 100.
  const double dx = 100.0 / (n.LastHidden - n.FirstHidden);
  const double dy = 100.0 / (n.BiasIndex + 1);
  const long positive = RGB(224, 58, 32), negative = RGB(75, 199, 220);
  for (int h = n.FirstHidden; h <= n.LastHidden - 1; ++h) {
    const double x = (h - n.FirstHidden) * dx;
    for (int i = 1; i <= n.BiasIndex; ++i) {
      const double w = n.WIH(i, h);
      if (w == 0) continue;  // a removed weight leaves its cell empty
      const double y = (i - 1) * dy;
      const long colour = g.WeightsPlotOption ? greyLevel(w, g.SmallestWeightIH, g.ScaleIH) : w > 0 ? positive : negative;
      pic->Line(x, y, x + dx, y + dy, colour, PictureBox::FilledBox);
    }
    const double top = n.BiasIndex * dy;
    pic->Line(x, top, x + dx, 100, greyLevel(n.WHO(h), g.SmallestWeightHO, g.ScaleHO), PictureBox::FilledBox);
    // The marks must follow the filled box, which would otherwise cover them: a diagonal cross for
    // a plotted neuron, an upright one for a frozen one. A neuron can carry both.
    if (flag(n.PlotNeuron, h)) {
      pic->Line(x, top, x + dx, 100, QBColor(10));
      pic->Line(x, 100, x + dx, top, QBColor(10));
    }
    if (flag(n.FrozenNeuron, h)) {
      pic->Line(x + dx / 2, top, x + dx / 2, 100, QBColor(9));
      pic->Line(x, top + dy / 2, x + dx, top + dy / 2, QBColor(9));
    }
  }
  for (int k = 1; k <= n.BiasIndex + 1; ++k) printRowLabel(pic, rowName(k), (k - 0.5) * dy);
  for (int h = n.FirstHidden; h <= n.LastHidden - 1; ++h) {
    pic->setCurrentX((h - n.FirstHidden) * dx + dx / 2);
    pic->setCurrentY(0);
    pic->Print(flag(n.IsLinear, h) ? QStringLiteral("L") : QStringLiteral("N"));
  }
}

void PlotConnections() {
  PictureBox* pic = plot::picture("pic5");
  if (!pic) return;
  const Network& n = network();
  const GraphState& g = graphState();
  if (n.LastHidden <= n.FirstHidden) return;
  pic->setDrawWidth(1);
  pic->setFillStyle(PictureBox::FillSolid);
  const double inputStep = 100.0 / n.BiasIndex;
  const double hiddenStep = 100.0 / (n.LastHidden - n.FirstHidden);
  // Nodes sit mid-row: with BiasIndex 4 they lie at 12.5, 37.5, 62.5 and 87.5. There is no output
  // row here, unlike in PlotWeights.
  auto inputY = [&](int i) { return (i - 0.5) * inputStep; };
  const double outX = 90, outY = 50;
  for (int h = n.FirstHidden; h <= n.LastHidden - 1; ++h) {
    const double hy = (h - n.FirstHidden + 0.5) * hiddenStep;
    for (int i = 1; i <= n.BiasIndex; ++i) {
      const double w = n.WIH(i, h);
      if (w != 0) pic->Line(0, inputY(i), 50, hy, greyLevel(w, g.SmallestWeightIH, g.ScaleIH));
    }
    const long fill = flag(n.IsLinear, h) ? QBColor(9) : QBColor(14);
    pic->setFillColor(fill);
    pic->Line(50, hy, outX, outY, greyLevel(n.WHO(h), g.SmallestWeightHO, g.ScaleHO));
    pic->Circle(50, hy, 0.5, fill);
  }
  pic->setFillColor(256);
  pic->Circle(0, inputY(n.BiasIndex), 0.5, 256);

  // WHO(LastHidden) belongs to no hidden neuron; it is drawn as a separate node at (75, 75)
  // feeding the output. The smallest magnitude gives 256, which the clamp brings to 255.
  const int level = std::clamp(
      static_cast<int>(plot::roundEven(256 - (std::fabs(n.WHO(n.LastHidden)) - g.SmallestWeightHO) * g.ScaleHO)), 1, 255);
  pic->Line(75, 75, outX, outY, RGB(level, level, level));
  pic->setFillColor(QBColor(0));
  pic->Circle(75, 75, 0.5, QBColor(0));
  pic->setFillColor(QBColor(9));
  pic->Circle(outX, outY, 1.0, QBColor(9));

  const QString& output = dataSelection().OutputName;
  pic->setCurrentX(98 - pic->TextWidth(output));
  pic->setCurrentY(outY + 2 * pic->TextHeight(output));
  pic->Print(output);
  for (int k = 1; k <= n.BiasIndex; ++k) printRowLabel(pic, rowName(k), inputY(k));
}

void PlotComponents() {
  PictureBox* pic = plot::picture("pic6");
  if (!pic) return;
  const Network& n = network();
  const Evaluation& ev = evaluation();
  const PatternSet& ps = patternSet();
  const GraphState& g = graphState();
  // Position in this list, not the neuron's index, sets the export column and heading: neurons 3
  // and 7 become Component 1 and 2, in columns 2 and 3.
  std::vector<int> ticked;
  for (int h = n.FirstHidden; h <= n.LastHidden - 1; ++h)
    if (flag(n.PlotNeuron, h)) ticked.push_back(h);
  const int count = static_cast<int>(ticked.size());
  const bool exporting = plot::exportMode() && count >= 1;
  if (exporting) {
    std::vector<QString> headings{QStringLiteral("Pattern Number")};
    for (int j = 1; j <= count; ++j) headings.push_back(QStringLiteral("Component %1").arg(j));
    headings.push_back(QStringLiteral("Identifier"));
    exportComponents(count + 2, headings.data(), count + 2);
  }
  for (int j = 0; j < count; ++j) {
    const int h = ticked[j];
    // h % 5 keeps the colours within 9 to 13, leaving 14 to mark excluded patterns; neurons five
    // apart share a colour.
    plotComponentSeries(
        pic, [&](int32_t p) { return ev.NeuronComponents(p, h); },
        [&](bool excluded) { return excluded ? QBColor(14) : QBColor(9 + h % 5); });
    // Excluded patterns are exported even when the graph hides them; missing ones leave the cell
    // unfilled.
    if (exporting)
      for (int32_t p = g.ZoomFrom; p <= g.ZoomTo; ++p)
        if (!flag(ps.IsMissingInputs, p)) plot::exportCell(j + 2, p, ev.NeuronComponents(p, h));
  }
}

void PlotAddedComponents() {
  PictureBox* pic = plot::picture("pic7");
  if (!pic) return;
  const Evaluation& ev = evaluation();
  const PatternSet& ps = patternSet();
  const GraphState& g = graphState();
  const Network& n = network();
  // Ticks decide only whether the sum is exported; the curve is drawn regardless.
  bool anyTicked = false;
  for (int h = n.FirstHidden; h <= n.LastHidden - 1; ++h) anyTicked = anyTicked || flag(n.PlotNeuron, h);
  if (plot::exportMode() && anyTicked) {
    const QString headings[] = {QStringLiteral("Pattern Number"), QStringLiteral("Added"), QStringLiteral("Identifier")};
    exportComponents(3, headings, 3);
    for (int32_t p = g.ZoomFrom; p <= g.ZoomTo; ++p)
      if (!flag(ps.IsMissingInputs, p)) plot::exportCell(2, p, ev.AddedComponents(p));
  }
  plotComponentSeries(
      pic, [&](int32_t p) { return ev.AddedComponents(p); },
      [](bool excluded) { return excluded ? QBColor(14) : QBColor(9); });
}

void PlotInputs() {
  PictureBox* pic = plot::picture("Pic9");
  if (!pic) return;
  GraphState& g = graphState();
  const PatternSet& ps = patternSet();
  const Network& n = network();
  // Writes usable limits back into the shared state, before the export size and the loops depend
  // on them.
  if (g.ZoomFrom < 1) g.ZoomFrom = 1;
  if (g.ZoomTo < 2) g.ZoomTo = ps.PatternCount;
  std::vector<int> ticked;
  for (int k = 1; k <= n.BiasIndex; ++k)
    if (flag(n.PlotInput, k)) ticked.push_back(k);
  const int m = static_cast<int>(ticked.size());
  const bool exporting = plot::exportMode();
  if (exporting) {
    plot::startExport(m + 2, g.ZoomTo);
    plot::exportCell(1, g.ZoomFrom - 1, QStringLiteral("Pattern Number"));
    // rowName would call the BiasIndex column "Bias", but its values are the output's.
    for (int j = 0; j < m; ++j)
      plot::exportCell(j + 2, g.ZoomFrom - 1,
                       ticked[j] == n.BiasIndex ? dataSelection().OutputName : rowName(ticked[j]));
    plot::exportCell(m + 2, g.ZoomFrom - 1, QStringLiteral("Identifier"));
  }
  const bool points = plot::pointsTicked(), lines = plot::linesTicked(), showExcluded = plot::showExcluded();
  for (int j = 0; j < m; ++j) {
    const int k = ticked[j];
    const long series = seriesColour(k);
    for (int32_t p = g.ZoomFrom; p <= g.ZoomTo; ++p) {
      const double v = seriesValue(p, k);
      const bool excluded = plot::isExcluded(p);
      if (exporting) {
        plot::exportCell(1, p, p);
        if (v != kMissingValue) plot::exportCell(j + 2, p, v);
        plot::exportCell(m + 2, p, ps.MarkerLabelText(p));
      }
      long colour = series;
      int width = 3;
      // The first match wins: an excluded pattern keeps the series colour with a larger dot, even
      // if it is also the highlighted high or low or a test pattern.
      if (excluded) {
        width = 6;
      } else if (p == g.GraphHighPattern || p == g.GraphLowPattern) {
        colour = QBColor(12);
        width = 12;
      } else if (flag(ps.IsTest, p)) {
        colour = QBColor(10);
      }
      if (points && (!excluded || showExcluded) && v != kMissingValue) {
        pic->setDrawWidth(width);
        pic->PSet(p, v, colour);
      }
      // Unless excluded patterns are shown, both ends must be included. Lines keep the series
      // colour whatever the point's.
      if (lines && p > 1 && ((!excluded && !plot::isExcluded(p - 1)) || showExcluded)) {
        pic->setDrawWidth(1);
        const double previous = seriesValue(p - 1, k);
        // A gap is marked once, by a vertical stroke at the missing pattern; when only the
        // previous value is missing, nothing is drawn.
        if (v != kMissingValue && previous != kMissingValue)
          pic->Line(p - 1, previous, p, v, series);
        else if (v == kMissingValue)
          pic->Line(p, 1, p, -1, series);  // marks the missing value
      }
    }
  }
  trainingUi().setText(QStringLiteral("TxtSelectedInputCount"), QString::number(g.WhichVariable));
}

/*
 * Prepares a graph for drawing: it finds the range of the plotted values, then clears and scales
 * the picture box of the current graph kind. GraphState is the shared store. CalcComponentPlotData
 * leaves lows in GraphScaleA and highs in GraphScaleB, with slot 0 for outputs, slot 2 for targets
 * and slot 1 for both together or for the hidden-neuron components; SetUpGraphAreas reads them, so
 * the ranges must be computed first. SetUpGraphAreas also widens the zoom range while it works and
 * puts it back on exit. GetWeightRange stands apart and works on its arguments alone.
 */
#include "training/GraphAreas.h"

#include "data/DataSelection.h"
#include "data/PatternSet.h"
#include "training/GraphState.h"
#include "core/ProgramSettings.h"
#include "platform/modLocale.h"
#include "training/Evaluation.h"
#include "training/Network.h"
#include "training/TrainingState.h"
#include "training/TrainingUi.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace {
QString zoomButton(int index) { return QStringLiteral("btnZoom(%1)").arg(index); }

bool isOneOf(const QString& kind, std::initializer_list<const char*> kinds) {
  for (const char* k : kinds)
    if (kind == QLatin1String(k)) return true;
  return false;
}

// Sets the scale; when refused, once more with the top raised and the bottom lowered by 0.1.
void scaleWithRetry(GraphArea& area, double left, double top, double right, double bottom) {
  // A flat range at 5 is tried again as 5.1 down to 4.9. The result of the second try is not
  // looked at, so a second refusal passes silently.
  if (!area.setScale(left, top, right, bottom)) area.setScale(left, top + 0.1, right, bottom - 0.1);
}

void marginRule(GraphArea& area, double left, double right, double lo, double hi) {
  const double margin = (hi - lo) / 20.0;
  scaleWithRetry(area, left, hi + margin, right, lo - margin);
}
}  // namespace

// Compares the zoom range with 1 and PatternCount, so it needs the true range and not the widened
// one SetUpGraphAreas uses for a while; a ZoomFrom of 0 would count as zoomed.
void SetZoomButtons() {
  const GraphState& g = graphState();
  const int32_t count = patternSet().PatternCount;
  TrainingUi& ui = trainingUi();
  // Offered from a difference of 3 upwards: patterns 3 to 6 show the button, 3 to 5 do not.
  ui.setVisible(zoomButton(1), g.ZoomTo - g.ZoomFrom > 2);
  const bool zoomed = g.ZoomFrom != 1 || g.ZoomTo != count;
  ui.setVisible(zoomButton(0), zoomed);
  ui.setVisible(zoomButton(2), zoomed);
  ui.setVisible(zoomButton(3), g.ZoomTo != count);
  ui.setVisible(zoomButton(4), g.ZoomFrom != 1);
}

// Has two paths. The component graphs collect the range of the ticked neurons into slot 1 and
// return. The data graphs, and any graph on an automatic exclusion epoch, scan outputs, targets
// and errors of the patterns that are not excluded, and also record which patterns hold the
// extremes.
void CalcComponentPlotData(int32_t first, int32_t last) {
  GraphState& g = graphState();
  const TrainingState& t = trainingState();
  const Network& n = network();
  PatternSet& p = patternSet();
  Evaluation& e = evaluation();
  const bool classifier = classifierSettings().Classifier;
  double* A = g.GraphScaleA;
  double* B = g.GraphScaleB;
  // Cleared at every call, so the forced display of excluded patterns set further down lasts for
  // one drawing.
  g.ShowExcludedThisDrawing = false;

  // The epoch of an automatic exclusion plots the data, as every other step of that epoch does.
  const int32_t every = t.AutoExcludeEpochs == 0 ? 1 : t.AutoExcludeEpochs;
  // An interval of 0 was turned into 1 above because the remainder by 0 is undefined. With an
  // interval of 50 this holds at epochs 0, 50, 100 and so on.
  const bool excludeEpoch = t.AutoExclude && t.Epoch % every == 0;
  const bool dataGraph = isOneOf(g.GraphType, {"ERROR", "ACTUAL", "XY", "DIST", "ERRSMOOTH", "ERRTIME"});
  if (!dataGraph && !excludeEpoch) {
    const bool components = g.GraphType == QLatin1String("COMPONENTS");
    const bool added = g.GraphType == QLatin1String("CADD");
    if (!components && !added) return;
    bool anyTicked = false;
    for (int k = n.FirstHidden; k <= n.LastHidden - 1; ++k) anyTicked = anyTicked || n.PlotNeuron(k) != vbFalse;
    // With nothing ticked the old ranges stay; SetUpGraphAreas then shows a help label and does
    // not use them.
    if (!anyTicked) return;
    for (int32_t pattern = first; pattern <= last; ++pattern) {
      if (components) {
        for (int k = n.FirstHidden; k <= n.LastHidden - 1; ++k) {
          if (n.PlotNeuron(k) == vbFalse) continue;
          const double v = e.NeuronComponents(pattern, k);
          if (pattern == first) {
            B[1] = A[1] = v;
          } else {
            if (v > B[1]) B[1] = v;
            if (v < A[1]) A[1] = v;
          }
        }
      } else {
        // Each component carries the output's offset (half the range above its minimum);
        // the sum keeps it once.
        double sum = 0.0;
        int ticked = 0;
        for (int k = n.FirstHidden; k <= n.LastHidden - 1; ++k) {
          if (n.PlotNeuron(k) == vbFalse) continue;
          sum += e.NeuronComponents(pattern, k);
          ++ticked;
        }
        // The offset is the middle of the output's range. For a range of 2 to 10 it is 6, so three
        // components of 7, 5 and 8 add up to 20 and lose 2 * 6, which leaves 8.
        const double offset = (p.FieldMax(p.NumColumns) - p.FieldMin(p.NumColumns)) / 2.0 + p.FieldMin(p.NumColumns);
        sum -= (ticked - 1) * offset;
        e.AddedComponents(pattern) = sum;
        if (pattern == first) {
          B[1] = A[1] = sum;
        } else {
          if (sum > B[1]) B[1] = sum;
          if (sum < A[1]) A[1] = sum;
        }
      }
    }
    // Equal ends would make a scale of no height, so the top is raised by 1.
    if (B[1] == A[1]) B[1] += 1.0;
    return;
  }

  // The error graphs are scaled on the lowest and highest error for a classifier too: a range
  // taken from target x output (at most one unit above the worst product) left most errors
  // off the picture. A classifier still marks its worst-classified pattern as the extreme.
  bool any = false;
  double worstProduct = 0.0;
  for (int32_t pattern = first; pattern <= last; ++pattern) {
    if (p.IsExcluded(pattern) != vbFalse) continue;
    const double out = e.ModelOutputs(pattern);
    const double err = e.PatternErrors(pattern);
    // The stored error is output minus target, so the target is recovered by subtraction.
    const double target = out - err;
    if (!any) {
      g.GraphMinValue = g.GraphMaxValue = err;
      // Starts at 0 or below, so a later pattern replaces this one as the extreme only when its
      // target and output differ in sign. Products of 0.3, -0.2 and -0.5 end with the third
      // pattern marked.
      if (classifier) worstProduct = std::min(target * out, 0.0);
      g.GraphLowPattern = g.GraphHighPattern = pattern;
      A[0] = B[0] = out;
      A[2] = B[2] = target;
      any = true;
      continue;
    }
    if (!classifier) {
      if (err < g.GraphMinValue) {
        g.GraphMinValue = err;
        g.GraphLowPattern = pattern;
      }
      if (err > g.GraphMaxValue) {
        g.GraphMaxValue = err;
        g.GraphHighPattern = pattern;
      }
    } else {
      g.GraphMinValue = std::min(g.GraphMinValue, err);
      g.GraphMaxValue = std::max(g.GraphMaxValue, err);
      const double product = target * out;
      if (product < worstProduct) {
        worstProduct = product;
        g.GraphLowPattern = g.GraphHighPattern = pattern;
      }
    }
    A[0] = std::min(A[0], out);
    B[0] = std::max(B[0], out);
    A[2] = std::min(A[2], target);
    B[2] = std::max(B[2], target);
  }
  if (!any) {
    // Nothing to plot but excluded patterns: this drawing shows them, over the output's data
    // range, and the user's own setting stays as it is.
    B[1] = p.FieldMax(p.NumColumns);
    A[1] = p.FieldMin(p.NumColumns);
    g.ShowExcludedThisDrawing = true;
    return;
  }
  // Slot 1 is taken before the widening of slot 0 below, so that the added unit does not spread
  // into the combined range.
  A[1] = std::min(A[0], A[2]);
  B[1] = std::max(B[0], B[2]);
  if (std::fabs(A[1] - B[1]) < 0.01) B[1] += 1.0;
  if (std::fabs(A[0] - B[0]) < 0.01) B[0] += 1.0;
  // GraphScaled records that the error range was nearly flat and had to be stretched: errors from
  // 0.200 to 0.205 give a top of 1.205.
  if (std::fabs(g.GraphMinValue - g.GraphMaxValue) < 0.01) {
    g.GraphMaxValue += 1.0;
    g.GraphScaled = true;
  } else {
    g.GraphScaled = false;
  }
  if (A[0] == B[0]) B[0] = A[0] + 1.0;
  // The targets are widened when they are exactly equal, without the 0.01 tolerance used above.
  if (A[2] == B[2]) B[2] = A[2] + 1.0;
}

// Backward display swaps the ends: 1 and 50 come out as left 50 and right 1, which mirrors the
// scale. The inputs are taken by value, so an output may be the variable an input came from.
void OrderZoomEnds(bool forward, int32_t a, int32_t& left, int32_t b, int32_t& right) {
  if (forward) {
    left = a;
    right = b;
  } else {
    left = b;
    right = a;
  }
}

// Undoes the widening of SetUpGraphAreas: 0 becomes 1 and PatternCount + 1 becomes PatternCount.
// Other values stay, so a repeated call does no harm.
void RestoreZoomRange() {
  GraphState& g = graphState();
  const int32_t count = patternSet().PatternCount;
  if (g.ZoomFrom == 0) g.ZoomFrom = 1;
  if (g.ZoomTo == count + 1) g.ZoomTo = count;
}

void SetUpGraphAreas() {
  GraphState& g = graphState();
  const PatternSet& p = patternSet();
  const Network& n = network();
  const DataSelection& sel = dataSelection();
  TrainingUi& ui = trainingUi();
  const double* A = g.GraphScaleA;
  const double* B = g.GraphScaleB;

  g.MarkerSize = static_cast<float>(g.ZoomTo - g.ZoomFrom) / 100.0f;
  int32_t leftEnd = 0, rightEnd = 0;
  // The ends are taken before the widening below, so left and right are the zoom range itself.
  OrderZoomEnds(programSettings().DisplayForward, g.ZoomFrom, leftEnd, g.ZoomTo, rightEnd);
  const double left = leftEnd, right = rightEnd;
  bool widened = false;
  if (g.ZoomFrom == 1) {
    g.ZoomFrom = 0;
    widened = true;
  }
  if (g.ZoomTo == p.PatternCount) {
    g.ZoomTo = p.PatternCount + 1;
    widened = true;
  }
  auto restore = [&] {
    if (widened) RestoreZoomRange();
  };
  // Restore even when the "ERRTIME" hot-spot view fails.
  struct Restorer {
    std::function<void()> f;
    // Runs on every way out, early returns and exceptions included, so later code does not meet a
    // widened zoom range.
    ~Restorer() { f(); }
  } restorer{restore};

  const QString& kind = g.GraphType;
  auto area = [&](const char* name) -> GraphArea* { return ui.graphArea(QLatin1String(name)); };

  if (kind == QLatin1String("ERROR")) {
    if (GraphArea* a = area("pic1")) {
      a->setDrawWidth(2);
      a->clear();
      marginRule(*a, left, right, g.GraphMinValue, g.GraphMaxValue);
    }
  } else if (kind == QLatin1String("XY")) {
    if (GraphArea* a = area("pic2")) {
      a->setDrawWidth(2);
      a->clear();
      // A fiftieth of each range as margin, so that negative and zero ends are not clipped.
      const double across = (B[2] - A[2]) / 50, up = (B[0] - A[0]) / 50;
      scaleWithRetry(*a, A[2] - across, B[0] + up, B[2] + across, A[0] - up);
    }
  } else if (kind == QLatin1String("ACTUAL")) {
    if (GraphArea* a = area("pic3")) {
      a->setDrawWidth(2);
      a->clear();
      if (!classifierSettings().Classifier) {
        marginRule(*a, left, right, A[1], B[1]);
      } else {
        if (g.ZoomTo - g.ZoomFrom < 10) a->setDrawWidth(8);
        // A classifier is scaled on its outputs alone, without margins, and gets thicker points
        // when few patterns are in view.
        scaleWithRetry(*a, left, B[0], right, A[0]);
      }
    }
  } else if (kind == QLatin1String("WEIGHTS")) {
    g.MaxNameLength = 6;
    for (const QString& name : sel.InputNames) g.MaxNameLength = std::max<int32_t>(g.MaxNameLength, name.size());
    g.MaxNameLength = std::max<int32_t>(g.MaxNameLength, sel.OutputName.size());
    if (GraphArea* a = area("pic4")) {
      // The character size depends on the scale it is measured in: twelve rounds settle it.
      for (int round = 0; round < 12; ++round) {
        const double w = a->textWidth(QStringLiteral("A")), h = a->textHeight(QStringLiteral("A"));
        // The negative left side makes room for the longest name plus two characters to the left
        // of 0.
        a->setScale(-w * (g.MaxNameLength + 2), 100, 100, h);
      }
      a->setDrawWidth(1);
      a->clear();
    }
  } else if (kind == QLatin1String("CONNECTIONS")) {
    g.MaxNameLength = 4;
    for (const QString& name : sel.InputNames) g.MaxNameLength = std::max<int32_t>(g.MaxNameLength, name.size());
    if (GraphArea* a = area("pic5")) {
      // As for the weights: measured in the scale it sets, so every redraw has the same layout.
      for (int round = 0; round < 12; ++round) {
        const double w = a->textWidth(QStringLiteral("A"));
        a->setScale(-w * (g.MaxNameLength + 2), 100, 100, 0);
      }
      a->setDrawWidth(1);
      a->clear();
    }
  } else if (kind == QLatin1String("COMPONENTS") || kind == QLatin1String("CADD")) {
    const bool components = kind == QLatin1String("COMPONENTS");
    const QString help = components ? QStringLiteral("Label3(6)") : QStringLiteral("Label3(7)");
    if (GraphArea* a = area(components ? "pic6" : "pic7")) {
      a->clear();
      bool anyTicked = false;
      for (int k = n.FirstHidden; k <= n.LastHidden - 1; ++k) anyTicked = anyTicked || n.PlotNeuron(k) != vbFalse;
      if (!anyTicked) {
        ui.setVisible(help, true);
        return;
      }
      ui.setVisible(help, false);
      a->setDrawWidth(2);
      // Kept in GraphState because the mouse markers of these graphs are boxes drawn from this top
      // to this bottom.
      g.ComponentPlotTop = B[1] + (B[1] - A[1]) / 20;
      g.ComponentPlotBottom = A[1] - (B[1] - A[1]) / 20;
      scaleWithRetry(*a, left, g.ComponentPlotTop, right, g.ComponentPlotBottom);
    }
  } else if (kind == QLatin1String("INPUTS")) {
    if (GraphArea* a = area("Pic9")) {
      a->clear();
      if (g.WhichVariable == 0) {
        ui.setVisible(QStringLiteral("Label3(8)"), true);
        return;
      }
      ui.setVisible(QStringLiteral("Label3(8)"), false);
      a->setDrawWidth(1);
      if (g.ZoomFrom == 0 && g.ZoomTo == 0) {
        restorer.f = [] {};  // ends here without restoring
        return;
      }
      a->setScale(left, 1.15, right, -1.1);
    }
  } else if (kind == QLatin1String("DIST")) {
    if (GraphArea* a = area("Pic10")) {
      a->clear();
      a->setDrawWidth(1);
      // The scale is fixed; ShowBinReadout relies on it when it takes x from 1 to 9 as the bins
      // and y from 0 to 1 as the bars.
      a->setScale(0, 1.15, 10, -0.15);
    }
  } else if (kind == QLatin1String("ERRSMOOTH") || kind == QLatin1String("ERRTIME")) {
    const bool smooth = kind == QLatin1String("ERRSMOOTH");
    GraphArea* a = area(smooth ? "Pic11" : "pic12");
    if (!a) return;
    a->setDrawWidth(2);
    a->clear();
    if (!smooth && g.HotSpots) {
      const double T = Val(ui.text(QStringLiteral("txtTime")));
      if (T == 0) throw GraphScaleError("Division by zero");
      // Number of columns of T patterns each, counted on the widened range: 100 patterns in full
      // view with T = 12 give floor(101 / 12) + 1 = 9. The scale below has its top above 0 and its
      // bottom past T, so y grows downwards.
      const double N = std::floor((g.ZoomTo - g.ZoomFrom) / T) + 1;
      if (!a->setScale(-N / 20, -T / 20, N + N / 20, T + T / 20)) throw GraphScaleError("Invalid scale");
      return;
    }
    const bool absolute = smooth ? g.AbsoluteErrors : g.AbsoluteTime;
    if (absolute) {
      // Absolute errors start at 0, so the larger magnitude sets the top: errors from -3 to 2 give
      // 3.15 at the top and -0.15 at the bottom.
      const double m = std::max(g.GraphMaxValue, std::fabs(g.GraphMinValue));
      const double top = m + m / 20, bottom = -m / 20;
      if (smooth)
        scaleWithRetry(*a, left, top, right, bottom);
      else
        scaleWithRetry(*a, 0, top, Val(ui.text(QStringLiteral("txtTime"))), bottom);
    } else if (smooth) {
      marginRule(*a, left, right, g.GraphMinValue, g.GraphMaxValue);
    } else {
      marginRule(*a, 0, Val(ui.text(QStringLiteral("txtTime"))), g.GraphMinValue, g.GraphMaxValue);
    }
  } else if (kind == QLatin1String("XY1")) {
    if (GraphArea* a = area("pic13")) {
      a->clear();
      a->setDrawWidth(1);
      a->setScale(-1.1, 1.12, 1.1, -1.1);
    }
  } else if (kind == QLatin1String("CLASS1")) {
    if (GraphArea* a = area("pic14")) {
      a->clear();
      a->setScale(-10, 110, 110, -10);
    }
  }
}

// Finds the smallest and largest magnitudes and the factors that spread them over 0 to 255:
// magnitudes from 0.5 to 2.5 give 255 / 2 = 127.5. Columns run from first to last - 1.
void GetWeightRange(double& minW, double& minO, int16_t first, int16_t last, int16_t rows, const Array2<double>& W,
                    const Array1<double>& O, double& scaleW, double& scaleO) {
  minW = 1000000;
  minO = 10000000;
  double maxW = 0, maxO = 0;
  for (int c = first; c <= last - 1; ++c) {
    for (int r = 1; r <= rows; ++r) {
      const double a = std::fabs(W(r, c));
      // Zero weights do not count for the minimum, while a zero in O does.
      if (a == 0) continue;
      if (a > maxW) maxW = a;
      if (a < minW) minW = a;
    }
    const double a = std::fabs(O(c));
    if (a > maxO) maxO = a;
    if (a < minO) minO = a;
  }
  // A spread under 0.001 gives a factor of 1, which avoids dividing by almost nothing. It also
  // covers the case of no nonzero weight, where minW keeps its large start value and the
  // difference is negative.
  scaleW = maxW - minW < 0.001 ? 1.0 : 255.0 / (maxW - minW);
  scaleO = maxO - minO < 0.001 ? 1.0 : 255.0 / (maxO - minO);
}

/*
 * Draws a model's pattern errors in three ways: pattern by pattern, as a moving average over a
 * typed width, and by cycle, either as averages per position or as a block map of extremes. The
 * plot functions take range and switches from the shared graph state, errors from the evaluation,
 * and flags and marker texts from the pattern set. In export mode the pass that draws also fills
 * the export array, which startExport must size before headings or rows are written. A plot
 * function returns at once when its picture is absent.
 */
#include "data/DataSelection.h"
#include "data/PatternSet.h"
#include "platform/PictureBox.h"
#include "platform/modLocale.h"
#include "training/Evaluation.h"
#include "training/GraphState.h"
#include "training/TrainingUi.h"
#include "training/graphs/PlotSupport.h"
#include "training/graphs/Plotters.h"

#include <cmath>

namespace {

// Headings go in the row just before the first pattern: a range starting at 3 puts them in row 2,
// and the data rows then use the pattern number itself as row index.
void exportHeadings() {
  const GraphState& g = graphState();
  plot::exportCell(1, g.ZoomFrom - 1, QStringLiteral("Pattern Number"));
  plot::exportCell(2, g.ZoomFrom - 1, dataSelection().OutputName + QStringLiteral(" Model Error"));
  plot::exportCell(3, g.ZoomFrom - 1, QStringLiteral("Identifier"));
}

// One missing side is enough to lose the point, whereas the export in PlotErrors blanks the error
// only when both sides are missing.
bool isMissing(int32_t p) {
  const PatternSet& ps = patternSet();
  return ps.IsMissingInputs(p) != vbFalse || ps.IsMissingOutput(p) != vbFalse;
}

double typedValue(const char* box) { return Val(trainingUi().text(QLatin1String(box))); }

}  // namespace

void PlotErrors() {
  PictureBox* pic = plot::picture("pic1");
  if (!pic) return;
  const GraphState& g = graphState();
  const PatternSet& ps = patternSet();
  const Evaluation& ev = evaluation();
  // The margin is a twentieth of the range: errors from -10 to 10 give 11 and -11. The stripes of
  // missing patterns run between these two values, and bottom doubles as the mark that suppresses
  // the segment after a stripe.
  const double top = g.GraphMaxValue + (g.GraphMaxValue - g.GraphMinValue) / 20;
  const double bottom = g.GraphMinValue - (g.GraphMaxValue - g.GraphMinValue) / 20;
  const bool exporting = plot::exportMode();
  if (exporting) {
    plot::startExport(3, g.ZoomTo);
    exportHeadings();
  }
  const bool points = plot::pointsTicked(), lines = plot::linesTicked(), showExcluded = plot::showExcluded();
  double previous = 0;
  for (int32_t p = g.ZoomFrom; p <= g.ZoomTo; ++p) {
    double e = ev.PatternErrors(p);
    if (exporting) {
      plot::exportCell(1, p, p);
      const bool bothMissing = ps.IsMissingInputs(p) != vbFalse && ps.IsMissingOutput(p) != vbFalse;
      plot::exportCell(2, p, bothMissing ? plot::emptyText() : QVariant(e));
      plot::exportCell(3, p, ps.MarkerLabelText(p));
    }
    const bool excluded = plot::isExcluded(p);
    // The order settles overlaps: an excluded pattern keeps colour 14 even if it is also an
    // extreme or a test pattern, and the two extremes win over the test colour.
    long colour;
    if (excluded)
      colour = QBColor(14);
    else if (p == g.GraphHighPattern || p == g.GraphLowPattern)
      colour = QBColor(10);
    else if (ps.IsTest(p) != vbFalse)
      colour = QBColor(9);
    else
      colour = QBColor(12);
    const bool shown = !excluded || showExcluded;
    const bool missing = isMissing(p);
    if (points && shown && !missing) {
      pic->setDrawWidth(6);
      pic->PSet(p, e, colour);
    }
    // A segment belongs to its right-hand pattern, so the first pattern of the range has none.
    // Unless excluded patterns are shown, both ends must be included, which leaves out the two
    // segments around a hidden pattern.
    if (lines && p > g.ZoomFrom && ((!excluded && !plot::isExcluded(p - 1)) || showExcluded)) {
      pic->setDrawWidth(1);
      if (missing) {
        pic->Line(p, top, p, bottom, QBColor(8));
        e = bottom;  // the next segment starts after this stripe
      } else if (previous != bottom) {
        pic->Line(p - 1, previous, p, e, QBColor(8));
      }
    }
    previous = e;
  }
  pic->setDrawWidth(2);
  pic->Line(g.ZoomFrom, 0, g.ZoomTo, 0, QBColor(0));

  if (dataSelection().LastMarkerIndex < 0) return;
  // For 1 to 30 the middle of 15.5 becomes 16. A pattern beyond it gets a label that ends at the
  // pattern instead of starting there, so the text runs back into the graph and not off its right
  // side.
  const double mid = plot::roundEven((g.ZoomFrom + g.ZoomTo) / 2.0);
  auto label = [&](int32_t pattern, double topAt) {
    const QString text = ps.MarkerValuesText(pattern);
    pic->setCurrentX(pattern > mid ? pattern - pic->TextWidth(text) : pattern);
    pic->setCurrentY(topAt);
    pic->Print(text);
  };
  label(g.GraphLowPattern, g.GraphMinValue - pic->TextHeight(ps.MarkerValuesText(g.GraphLowPattern)));
  label(g.GraphHighPattern, g.GraphMaxValue);
}

// Keeps a running sum and count instead of adding up each window anew. With a range from 1 and a
// width of 5, the first average stands at 7 and covers 3 to 7; the step to 8 adds pattern 8 and
// drops pattern 3.
void PlotSmoothedErrors() {
  PictureBox* pic = plot::picture("Pic11");
  if (!pic) return;
  const GraphState& g = graphState();
  const PatternSet& ps = patternSet();
  const Evaluation& ev = evaluation();
  const int64_t N = plot::typedWidth(typedValue("txtSmooth"));
  const bool exporting = plot::exportMode();
  if (exporting) {
    plot::startExport(3, g.ZoomTo);
    exportHeadings();
  }
  const bool points = plot::pointsTicked(), lines = plot::linesTicked();
  auto value = [&](int64_t k) {
    const double e = ev.PatternErrors(k);
    return g.AbsoluteErrors ? std::fabs(e) : e;
  };
  // A width below one pattern averages nothing: only the zero line is drawn.
  if (N >= 1) {
    int64_t count = 0;
    double sum = 0, previous = 0;
    bool started = false, first = true;
    for (int64_t p = g.ZoomFrom; p <= g.ZoomTo; ++p) {
      // From here on p - N is at least 2, so the window cannot reach below the first pattern. It
      // may start before ZoomFrom: with a range from 20 and a width of 5, the first window is 16
      // to 20.
      if (!(p - N > 1)) continue;
      if (!started) {
        for (int64_t k = p - N + 1; k <= p; ++k) {
          if (plot::isExcluded(static_cast<int32_t>(k))) continue;
          sum += value(k);
          ++count;
        }
        started = true;
      } else {
        if (!plot::isExcluded(static_cast<int32_t>(p))) {
          sum += value(p);
          ++count;
        }
        // The leaving pattern must pass the same exclusion test as on entry, or sum and count
        // would no longer match the window.
        if (!plot::isExcluded(static_cast<int32_t>(p - N))) {
          sum -= value(p - N);
          --count;
        }
      }
      const double average = count == 0 ? 0.0 : sum / count;
      if (count != 0) {
        if (points) {
          pic->setDrawWidth(6);
          pic->PSet(p, average, QBColor(0));
        }
        if (lines && !first) {
          pic->setDrawWidth(1);
          pic->Line(p - 1, previous, p, average, QBColor(8));
        }
        previous = average;
        first = false;
      } else {
        first = true;  // no line joins across an empty window
      }
      if (exporting) {
        const int32_t row = static_cast<int32_t>(p);
        plot::exportCell(1, row, row);
        plot::exportCell(2, row, count == 0 ? plot::emptyText() : QVariant(average));
        plot::exportCell(3, row, ps.MarkerLabelText(row));
      }
    }
  }
  pic->setDrawWidth(2);
  pic->Line(g.ZoomFrom, 0, g.ZoomTo, 0, QBColor(12));
}

// Treats the range as repeated cycles of N patterns. Hot spot mode draws one column per cycle and
// returns; otherwise position s averages the errors of s, s + N, s + 2N and so on up to ZoomTo.
void PlotLaggedErrors() {
  PictureBox* pic = plot::picture("pic12");
  if (!pic) return;
  TrainingUi& ui = trainingUi();
  if (PictureBox* key = plot::picture("Picture1")) key->setBackColor(QBColor(14));
  const GraphState& g = graphState();
  const PatternSet& ps = patternSet();
  const Evaluation& ev = evaluation();
  const double L = typedValue("txtTime");
  const int64_t N = plot::typedWidth(L);
  // Past this check ZoomFrom + N is at most ZoomTo, so the extra position at the end of the
  // averaging loop is still a pattern of the range.
  if (N > g.ZoomTo - g.ZoomFrom) return;
  // A cycle shorter than one pattern has no positions to average or map.
  if (N < 1) return;
  const bool exporting = plot::exportMode();
  if (exporting) {
    plot::startExport(3, static_cast<int32_t>(g.ZoomFrom + N));
    exportHeadings();
  }
  auto value = [&](int64_t k) {
    const double e = ev.PatternErrors(k);
    return g.AbsoluteTime ? std::fabs(e) : e;
  };

  if (g.HotSpots) {
    // With patterns 1 to 30 and a length of 7, C is floor(29 / 7) + 1 = 5, and columns 0 to 3
    // cover patterns 1 to 28.
    const int64_t C = static_cast<int64_t>(std::floor((g.ZoomTo - g.ZoomFrom) / L)) + 1;
    for (int64_t c = 0; c <= C - 2; ++c) {
      const int64_t start = g.ZoomFrom + c * N;
      // Positions count from 1, so 0 means that no included pattern has been found yet; a block of
      // excluded patterns gets no extreme colours.
      int64_t lowest = 0, highest = 0;
      double low = 0, high = 0;
      for (int64_t pos = 1; pos <= N; ++pos) {
        const int64_t k = start + pos - 1;
        if (k > g.ZoomTo || plot::isExcluded(static_cast<int32_t>(k))) continue;
        const double v = value(k);
        if (lowest == 0) {
          lowest = highest = pos;
          low = high = v;
          continue;
        }
        if (v < low) {
          low = v;
          lowest = pos;
        }
        if (v > high) {
          high = v;
          highest = pos;
        }
      }
      for (int64_t i = 0; i <= L - 1; ++i) {
        const int64_t k = start + i;
        if (k > g.ZoomTo) break;
        const double y = L - 1 - i;  // the block's first pattern at the bottom
        if (i + 1 == lowest)
          pic->Line(c, y, c + 1, y + 1, RGB(128, 255, 255), PictureBox::FilledBox);
        else if (i + 1 == highest)
          pic->Line(c, y, c + 1, y + 1, RGB(255, 0, 0), PictureBox::FilledBox);
        if (plot::isExcluded(static_cast<int32_t>(k))) pic->Line(c, y, c + 1, y + 1, QBColor(14), PictureBox::FilledBox);
      }
    }
    pic->Line(0, 0, C - 1, L, QBColor(0), PictureBox::Box);
    const QString T = ui.text(QStringLiteral("txtTime"));
    const QString tail = T + QStringLiteral(" consecutive patterns");
    if (g.AbsoluteTime) {
      ui.setText(QStringLiteral("lblhotlarge"), QStringLiteral("highest absolute error in vertical block of ") + tail);
      ui.setText(QStringLiteral("lblhotsmall"), QStringLiteral("lowest absolute error in vertical block of ") + tail);
    } else {
      ui.setText(QStringLiteral("lblhotlarge"), QStringLiteral("highest over-estimate  in vertical block of ") + tail);
      ui.setText(QStringLiteral("lblhotsmall"), QStringLiteral("highest under-estimate in vertical block of ") + tail);
    }
    ui.setText(QStringLiteral("lblZoomRange"), QString::number(g.ZoomFrom) + QStringLiteral(" - ") + QString::number(g.ZoomTo));
    return;
  }

  bool first = true;
  double previous = 0;
  const bool points = plot::pointsTicked(), lines = plot::linesTicked();
  // Runs N + 1 times, which is the size given to startExport. With 1 to 40 and N = 10, the first
  // position averages 1, 11, 21 and 31, and the eleventh averages 11, 21 and 31.
  for (int64_t s = g.ZoomFrom; s <= g.ZoomFrom + N; ++s) {
    double sum = 0;
    int64_t count = 0;
    for (int64_t k = s; k <= g.ZoomTo; k += N) {
      if (plot::isExcluded(static_cast<int32_t>(k))) continue;
      sum += value(k);
      ++count;
    }
    const double x = static_cast<double>(s - g.ZoomFrom + 1);
    double average = 0;
    if (count != 0) {
      average = sum / count;
      if (points) {
        pic->setDrawWidth(6);
        pic->PSet(x, average, QBColor(0));
      }
      if (lines && !first) {
        pic->setDrawWidth(1);
        pic->Line(x - 1, previous, x, average, QBColor(8));
      }
      previous = average;
      first = false;
    } else {
      first = true;
    }
    if (exporting) {
      const int32_t row = static_cast<int32_t>(s);
      plot::exportCell(1, row, row);
      plot::exportCell(2, row, count == 0 ? plot::emptyText() : QVariant(average));
      plot::exportCell(3, row, ps.MarkerLabelText(row));
    }
  }
  pic->setDrawWidth(2);
  pic->Line(0, 0, static_cast<double>(N), 0, QBColor(12));
}

/*
 * Turns clicks, spins and typed text from the graph controls into settings in graphState(), then
 * has trainingUi() plot them. The usual path is to read a control by its string name, store the
 * value, adjust dependent controls, and redraw either at once or only when training has stopped.
 * Zoom handlers first reconcile the two text boxes with the stored range. Distribution handlers
 * share the bin count text, the two bin range lists and the DistChanged flag, while the fields
 * struct holds the guards and one-shot flags that link one handler to another.
 */
#include "training/GraphOptions.h"

#include "data/DataSelection.h"
#include "data/PatternSet.h"
#include "training/GraphState.h"
#include "training/graphs/LiftChart.h"
#include "training/graphs/Plotters.h"
#include "platform/MsgBox.h"
#include "platform/NumberFormat.h"
#include "core/ShellServices.h"
#include "training/Evaluation.h"
#include "training/GraphAreas.h"
#include "training/Network.h"
#include "training/TrainingSets.h"
#include "training/TrainingState.h"
#include "training/TrainingUi.h"

#include <QCoreApplication>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <exception>

namespace {

// One instance shared by the handlers below and by callers of graphOptionFields(). Resetting
// assigns defaults into the same object, so references already handed out stay valid.
GraphOptionFields fields;

QString zoomBox(int k) { return QStringLiteral("txtZoom(%1)").arg(k); }
QString binBox(int k) { return QStringLiteral("cmbDistBinRange(%1)").arg(k); }
QString gridBox(int k) { return QStringLiteral("chkWhichGridLines(%1)").arg(k); }

bool stopped() { return trainingState().TrainingStopped; }
// While training runs this draws nothing: the handler's new settings stay stored and no plot is
// requested from here. Handlers that must show their effect during training call redraw() instead.
void redrawWhenStopped() {
  if (stopped()) trainingUi().plotGraph();
}
void redraw() { trainingUi().plotGraph(); }

// The number a text begins with ("12abc" gives 12), 0 when none.
double leadingNumber(const QString& text) {
  // The pattern has no exponent part, so "3e5" gives 3, and text such as "abc" gives 0. Commas
  // become points before matching, so "1,5" gives 1.5.
  static const QRegularExpression number(QStringLiteral("^\\s*[-+]?(\\d+\\.?\\d*|\\.\\d+)"));
  QString t = text;
  t.replace(QLatin1Char(','), QLatin1Char('.'));
  const auto m = number.match(t);
  return m.hasMatch() ? m.captured(0).trimmed().toDouble() : 0.0;
}

// Step 3 of the zoom buttons: keep the range inside the data and at least two patterns wide.
void boundZoom() {
  GraphState& g = graphState();
  const int32_t count = patternSet().PatternCount;
  if (g.ZoomFrom < 1) g.ZoomFrom = 1;
  if (g.ZoomTo > count) g.ZoomTo = count;
  // A single-pattern range grows by one: upwards normally, downwards when it already sits on the
  // last pattern. With 100 patterns, 40..40 becomes 40..41 and 100..100 becomes 99..100.
  if (g.ZoomFrom == g.ZoomTo) {
    if (g.ZoomTo == count) --g.ZoomFrom;
    else ++g.ZoomTo;
  }
}

void showZoom() {
  const GraphState& g = graphState();
  trainingUi().setText(zoomBox(0), QString::number(g.ZoomFrom));
  trainingUi().setText(zoomBox(1), QString::number(g.ZoomTo));
}

// Entries count from 0 and the last one, NumColumns - 1, stands for the output column; the entries
// before it are inputs.
QString plainName(int entry) {
  const PatternSet& p = patternSet();
  const DataSelection& d = dataSelection();
  return entry == p.NumColumns - 1 ? d.OutputName : d.InputNames.value(entry);
}

// Rewrites the whole list to change one entry, and leaves no row selected afterwards. A caller
// that still needs the selected index must read it before calling this.
void replaceEntry(const QString& list, int entry, const QString& text) {
  TrainingUi& ui = trainingUi();
  QStringList items = ui.items(list);
  if (entry < 0 || entry >= items.size()) return;
  items[entry] = text;
  ui.setItems(list, items);
  ui.setListIndex(list, -1);
}

}  // namespace

GraphOptionFields& graphOptionFields() { return fields; }
void resetGraphOptionFields() { fields = GraphOptionFields(); }

// Accepts a comma or a point as decimal mark and rounds to the nearest integer, so "12,6" gives
// 13. Text that is not a number, or would not fit in 32 bits, gives 0 with ok set to false; pass
// ok wherever 0 must be told apart from a failure.
int32_t wholeNumber(const QString& text, bool* ok) {
  QString t = text.trimmed();
  t.replace(QLatin1Char(','), QLatin1Char('.'));
  bool numeric = false;
  const double v = t.toDouble(&numeric);
  const bool fits = numeric && std::isfinite(v) && std::fabs(v) < 2147483647.5;
  if (ok) *ok = fits;
  return fits ? static_cast<int32_t>(std::nearbyint(v)) : 0;
}

// ---- Zoom -------------------------------------------------------------------------------

void ReadZoomRange() {
  GraphState& g = graphState();
  TrainingUi& ui = trainingUi();
  const int32_t count = patternSet().PatternCount;
  for (int k = 0; k <= 1; ++k) {
    bool numeric = false;
    QString t = ui.text(zoomBox(k)).trimmed();
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    t.toDouble(&numeric);
    if (!numeric) ui.setText(zoomBox(k), QString::number(k == 0 ? g.ZoomFrom : g.ZoomTo));
  }
  bool okA = false, okB = false;
  const int32_t a = wholeNumber(ui.text(zoomBox(0)), &okA);
  const int32_t b = wholeNumber(ui.text(zoomBox(1)), &okB);
  int32_t from = a < 1 ? 1 : a;
  int32_t to = b > count ? count : b;
  // A range that is reversed, empty or too large to parse is dropped as a whole, not repaired:
  // with 100 patterns, 60 and 20 become 1..100.
  if (!okA || !okB || from >= to) {
    from = 1;
    to = count;
  }
  g.ZoomFrom = from;
  g.ZoomTo = to;
  showZoom();
}

void ZoomButtonClick(int index) {
  GraphState& g = graphState();
  const int32_t count = patternSet().PatternCount;
  ReadZoomRange();
  // The width is taken after ReadZoomRange(), so it reflects what the boxes now show. The early
  // returns below therefore still leave the boxes and state normalised, only without a redraw.
  const int32_t w = g.ZoomTo - g.ZoomFrom;
  switch (index) {
    case 0:
      g.ZoomFrom = 1;
      g.ZoomTo = count;
      break;
    case 1:
      if (w < 3) return;
      // Keeps the middle half: 11..51 has width 40, so the start moves by 10 to 21 and the end
      // becomes 21 + 20 = 41. ZoomTo is built from the new ZoomFrom, so the order matters.
      g.ZoomFrom += w / 4;
      g.ZoomTo = g.ZoomFrom + w / 2;
      break;
    case 2:
      if (g.ZoomFrom == 1 && g.ZoomTo == count) return;
      // Doubles the width around the same centre: 21..41 becomes 11..51. Near the start the lower
      // end stops at 1 and the width is still doubled, so 5..25 becomes 1..41. An upper end past
      // the data is cut by boundZoom().
      g.ZoomFrom = std::max(1, g.ZoomFrom - w / 2);
      g.ZoomTo = g.ZoomFrom + 2 * w;
      break;
    case 3:
      g.ZoomTo = count;
      break;
    case 4:
      g.ZoomFrom = 1;
      break;
    default:
      return;
  }
  boundZoom();
  showZoom();
  redrawWhenStopped();
}

void ZoomBoxEnter() {
  ReadZoomRange();
  redrawWhenStopped();
}

// fromEnd true moves ZoomFrom and false moves ZoomTo, one pattern per call; only the sign of value
// counts. A range narrower than 3 is left alone, even for a step that would widen it.
void ZoomUpDownChange(bool fromEnd, int value) {
  if (value == 0) return;
  GraphState& g = graphState();
  ReadZoomRange();
  if (g.ZoomTo - g.ZoomFrom >= 3) {
    if (fromEnd) {
      if (value > 0 && g.ZoomTo - g.ZoomFrom > 3) ++g.ZoomFrom;
      if (value < 0 && g.ZoomFrom > 1) --g.ZoomFrom;
    } else {
      if (value > 0 && g.ZoomTo < patternSet().PatternCount) ++g.ZoomTo;
      if (value < 0 && g.ZoomTo - g.ZoomFrom > 4) --g.ZoomTo;
    }
    boundZoom();
    showZoom();
    redrawWhenStopped();
  }
}

// ---- Error graph switches -----------------------------------------------------------------

void AbsoluteErrorsClick() {
  graphState().AbsoluteErrors = trainingUi().isChecked(QStringLiteral("chkAbsolute"));
  // The flag is stored first, then the areas are set up, then the plot is drawn, so both later
  // steps can see the new setting.
  SetUpGraphAreas();
  redraw();
}

void AbsoluteTimeClick() {
  graphState().AbsoluteTime = trainingUi().isChecked(QStringLiteral("chkABSTime"));
  SetUpGraphAreas();
  redraw();
}

void HotSpotsClick() {
  TrainingUi& ui = trainingUi();
  const bool on = ui.isChecked(QStringLiteral("chkHotSpots"));
  graphState().HotSpots = on;
  ui.setVisible(QStringLiteral("chkKey"), on);
  ui.setVisible(QStringLiteral("frameGraphOptions"), !on);
  // The key frame needs both boxes ticked. Switching hot spots off hides it without clearing
  // chkKey, so it returns when they are switched on again.
  ui.setVisible(QStringLiteral("FrameKeyHotSpots"), on && ui.isChecked(QStringLiteral("chkKey")));
  SetUpGraphAreas();
  redraw();
}

// Keeps at least one of points and lines ticked: clearing the last one ticks the other and handles
// that as its click. The nested call then finds a ticked box and goes on to the redraw.
void PointsLinesClick(bool dotClicked) {
  TrainingUi& ui = trainingUi();
  const QString other = dotClicked ? QStringLiteral("chkLine") : QStringLiteral("ChkDot");
  if (!ui.isChecked(QStringLiteral("ChkDot")) && !ui.isChecked(QStringLiteral("chkLine"))) {
    ui.setChecked(other, true);
    PointsLinesClick(!dotClicked);  // the other box's own handling
    return;
  }
  redrawWhenStopped();
  // The redraw above is skipped during training, so the INPUTS graph records here that a replot is
  // still owed.
  if (graphState().GraphType == QLatin1String("INPUTS") && !stopped()) graphState().InputsReplotPending = true;
}

// ---- INPUTS columns, XY1 axes, colouring, weights shading ------------------------------------

void WhichVariableClick() {
  TrainingUi& ui = trainingUi();
  Network& n = network();
  GraphState& g = graphState();
  const PatternSet& p = patternSet();
  const QString list = QStringLiteral("lstWhichVariable");
  if (ui.listIndex(list) < 0) {
    ui.setListIndex(list, 0);
    WhichVariableClick();
    return;
  }
  const int i = ui.listIndex(list);
  if (i + 1 > n.PlotInput.ubound() || i + 1 < n.PlotInput.lbound()) return;
  const int last = p.NumColumns - 1;
  const QString marked = plainName(i) + QStringLiteral(">>");
  // In single series mode the choice replaces the earlier one instead of toggling: all columns are
  // cleared, one is set and the count goes back to 1.
  if (fields.SingleSeries) {
    for (int64_t c = n.PlotInput.lbound(); c <= n.PlotInput.ubound(); ++c) n.PlotInput(c) = vbFalse;
    n.PlotInput(i + 1) = vbTrue;
    g.WhichVariable = 1;
    ui.setText(QStringLiteral("LblINPUT"), i == last ? dataSelection().OutputName : dataSelection().InputNames.value(i));
    redraw();
    return;
  }
  bool showReadout = true;
  if (n.PlotInput(i + 1) != vbFalse && g.WhichVariable == 1) {
    // The last ticked column stays ticked.
  } else if (n.PlotInput(i + 1) != vbFalse) {
    n.PlotInput(i + 1) = vbFalse;
    --g.WhichVariable;
    replaceEntry(list, i, plainName(i));
    // The readout shows one column's value, so it is visible only while exactly one is ticked.
    // With columns 1 and 3 ticked, clicking row 2 clears column 3, the count drops to 1 and the
    // readout appears with the name of column 1.
    showReadout = g.WhichVariable == 1;
  } else {
    n.PlotInput(i + 1) = vbTrue;
    ++g.WhichVariable;
    replaceEntry(list, i, marked);
    showReadout = g.WhichVariable == 1;
  }
  ui.setVisible(QStringLiteral("LblINPUT"), showReadout);
  ui.setVisible(QStringLiteral("TxtINPUT"), showReadout);
  if (showReadout) {
    // The remaining column may differ from the clicked one, so it is searched for. The loop covers
    // the inputs only; if none is ticked, the output name set here stands.
    QString caption = dataSelection().OutputName;
    for (int c = 1; c <= p.NumColumns - 1; ++c)
      if (n.PlotInput(c) != vbFalse) {
        caption = dataSelection().InputNames.value(c - 1);
        break;
      }
    ui.setText(QStringLiteral("LblINPUT"), caption);
  }
  // A one-shot request: it puts the ">>" mark on the clicked row even where the branch above left
  // the list untouched, then clears itself.
  if (fields.MarkCurrentVariable) {
    replaceEntry(list, i, marked);
    fields.MarkCurrentVariable = false;
  }
  redraw();
}

// Both axes need a selection. If either is missing, the stored pair stays as it was and no plot
// follows. List rows from 0 are stored as columns from 1.
void SetXY1Variables() {
  TrainingUi& ui = trainingUi();
  const int x = ui.listIndex(QStringLiteral("lstX")), y = ui.listIndex(QStringLiteral("lstY"));
  if (x < 0 || y < 0) {
    BeepIfEnabled();
    return;
  }
  graphState().XY1VarX = static_cast<int16_t>(x + 1);
  graphState().XY1VarY = static_cast<int16_t>(y + 1);
  redrawWhenStopped();
}

void ColourTrainTestClick(int index) {
  graphState().ColourTrainTest = index == 0;
  redraw();
}

void WeightsOptionClick(int index) {
  graphState().WeightsPlotOption = index == 0;
  redrawWhenStopped();
}

// ---- Lift chart ------------------------------------------------------------------------------

void ClassChartTypeClick(int index) {
  TrainingUi& ui = trainingUi();
  GraphState& g = graphState();
  g.ClassChartType = static_cast<int16_t>(index);
  const bool lift = index == 0 || index == 2;
  ui.setVisible(QStringLiteral("cmbLiftZoom"), lift);
  ui.setVisible(QStringLiteral("frameLiftData"), index == 3);
  if (index == 1) {
    ui.setChecked(gridBox(0), false);
    ui.setChecked(gridBox(1), true);
    g.RegularGridLines = true;  // the gains view always takes the square grid
  }
  ui.setVisible(gridBox(0), lift);
  ui.setVisible(gridBox(1), lift);
  // Lets the visibility changes take effect before the plot. Other handlers can run in here, which
  // is why the stopped state and the stored chart type are read afterwards instead of relying on
  // index.
  QCoreApplication::processEvents();
  if (stopped()) PlotLiftChart(g.ClassChartType);
}

void LiftZoomClick(int index) {
  // The zoom is a power of two: entry 0 gives 1, entry 3 gives 8, and entry 10 or above gives
  // 1024.
  graphState().LiftZoom = std::ldexp(1.0, std::clamp(index, 0, 10));
  redraw();
}

// Makes the two boxes act as a pair, with the other box taking the opposite of the clicked one.
// Returns 1 when box 1 ends up ticked, otherwise 0; storing the choice and redrawing are left to
// the caller.
int WhichGridLinesClick(int index) {
  TrainingUi& ui = trainingUi();
  const int other = index == 0 ? 1 : 0;
  ui.setChecked(gridBox(other), !ui.isChecked(gridBox(index)));
  return ui.isChecked(gridBox(1)) ? 1 : 0;
}

void ShowDecileGrid(int16_t index) {
  fields.ShowTestGrid = index != 0;
  trainingUi().setVisible(QStringLiteral("MSFlexGridLiftDataTest"), index != 0);
  trainingUi().setVisible(QStringLiteral("MSFlexGridLiftDataTrain"), index == 0);
}

// ---- DIST graph -------------------------------------------------------------------------------

bool IsWholeNumber(double value) { return std::floor(value) == value; }

void FillBinRange(int32_t count) {
  // Filling the lists changes their selection, which can arrive as a click. The flag makes
  // DistBinRangeClick() ignore those, so no redraw starts with one list filled and the other still
  // old.
  fields.FillingBinRange = true;
  QStringList entries;
  for (int32_t b = 1; b <= count; ++b) entries << QString::number(b);
  TrainingUi& ui = trainingUi();
  for (int k = 0; k <= 1; ++k) ui.setItems(binBox(k), entries);
  ui.setListIndex(binBox(0), count >= 1 ? 0 : -1);
  ui.setListIndex(binBox(1), count - 1);
  ui.setText(binBox(0), count >= 1 ? entries.first() : QString());
  ui.setText(binBox(1), count >= 1 ? entries.last() : QString());
  fields.FillingBinRange = false;
}

void ShowBinWidth() {
  TrainingUi& ui = trainingUi();
  const PatternSet& p = patternSet();
  const int i = ui.listIndex(QStringLiteral("lstWhatDistribution"));
  const int lastEntry = static_cast<int>(ui.items(QStringLiteral("lstWhatDistribution")).size()) - 1;
  bool ok = false;
  const int32_t bins = wholeNumber(ui.text(QStringLiteral("txtColumns")), &ok);
  QString width;
  // The first and last list entries have no single field range, so the width is blanked for them,
  // as it is for an unusable bin count. Otherwise a field from 0 to 10 with 20 bins shows 0.5.
  if (i > 0 && i != lastEntry && i <= p.NumColumns && ok && bins >= 1)
    width = formatFixed((p.FieldMax(i) - p.FieldMin(i)) / bins, 6);
  ui.setText(QStringLiteral("txtDistUserDefinedBinWidth"), width);
  ui.setToolTip(QStringLiteral("Label55(0)"), QLatin1Char(' ') + width + QLatin1Char(' '));
}

// Picks one bin per whole value when the field looks like whole numbers, up to 50, and 50 bins in
// the other cases. A field from 1 to 6 has span 5 and gets 6 bins.
void ChooseDefaultBinCount() {
  TrainingUi& ui = trainingUi();
  const QString columns = QStringLiteral("txtColumns");
  // The text must be written first, because ColumnsTextChanged() and ShowBinWidth() both read the
  // bin count back from that box.
  auto finish = [&](int32_t k) {
    ui.setText(columns, QString::number(k));
    ColumnsTextChanged();
    ShowBinWidth();
  };
  try {
    const PatternSet& p = patternSet();
    const TrainingSets& t = trainingSets();
    const int c = ui.listIndex(QStringLiteral("lstWhatDistribution"));
    if (c <= 0 || c > p.NumColumns) return finish(50);
    const double max = p.FieldMax(c), min = p.FieldMin(c);
    const double span = max - min;
    int32_t k = static_cast<int32_t>(std::min(50.0, std::nearbyint(span + 1)));
    if (!IsWholeNumber(max) || !IsWholeNumber(min)) return finish(50);
    const double lb = static_cast<double>(t.TrainPats.lbound()), ub = static_cast<double>(t.TrainPats.ubound());
    for (int j = 1; j <= 5; ++j) {
      // Probes five places, denser towards the low end: bounds 1 and 100 give patterns 100, 50,
      // 34, 26 and 21. The limits below keep each probe between 2 and PatternCount - 1.
      int32_t pattern = static_cast<int32_t>(std::nearbyint(lb + (ub - lb) / j));
      if (pattern < 2) pattern = 2;
      if (pattern >= p.PatternCount) pattern = p.PatternCount - 1;
      // The sampled values are normalised; times the span they are whole when the field is.
      const double v = c == p.BiasIndex ? p.OutputData(pattern) : p.InputData(pattern, c);
      // The value went through the scaling to -1..1, so a whole one comes back within rounding.
      const double back = v * span;
      // The tolerance grows with the value: about 5e-6 at 5000, but 1e-9 for values up to 1. One
      // probe off a whole number is enough to fall back to 50 bins.
      if (std::fabs(back - std::nearbyint(back)) > 1e-9 * std::max(1.0, std::fabs(back))) {
        k = 50;
        break;
      }
    }
    finish(k);
  } catch (const std::exception&) {
    finish(50);
  }
}

// The slider turns the range lists off and a replot turns them on again; the tooltip tells the
// user which of the two applies.
void EnableBinRange(bool enable) {
  TrainingUi& ui = trainingUi();
  const QString tip = enable ? QStringLiteral("  Zoom in  ") : QStringLiteral("  Press 'replot' to enable  ");
  for (int k = 0; k <= 1; ++k) {
    ui.setEnabled(binBox(k), enable);
    ui.setToolTip(binBox(k), tip);
  }
}

void DistReplotClick() {
  // During training nothing happens here, so range lists disabled by the slider stay disabled
  // until a replot after training stops.
  if (!stopped()) return;
  EnableBinRange(true);
  graphState().DistRefresh = false;
  redraw();
}

// Returns the bin range to first..last. Index and text are both set for each list, and each change
// is passed through DistBinRangeClick() as if the user had made it.
void DistAllClick() {
  TrainingUi& ui = trainingUi();
  const int count = static_cast<int>(ui.items(binBox(0)).size());
  ui.setListIndex(binBox(0), 0);
  ui.setText(binBox(0), ui.items(binBox(0)).value(0));
  DistBinRangeClick();
  ui.setListIndex(binBox(1), count - 1);
  ui.setText(binBox(1), ui.items(binBox(1)).value(count - 1));
  DistBinRangeClick();
  DistReplotClick();
}

void DistBinRangeClick() {
  if (fields.FillingBinRange) return;
  graphState().DistChanged = true;
  redraw();
}

void ColumnsTextChanged() {
  bool ok = false;
  const int32_t bins = wholeNumber(trainingUi().text(QStringLiteral("txtColumns")), &ok);
  // Text that is no usable bin count (typing under way) leaves the bin lists as they are.
  if (ok && bins >= 1 && bins <= kMaxBins) FillBinRange(bins);
  ShowBinWidth();
  // Range and histogram clicks set this flag, whereas a new bin count clears it, as does choosing
  // another distribution.
  graphState().DistChanged = false;
}

void ColumnsSliderMoved(int value) {
  EnableBinRange(false);
  trainingUi().setText(QStringLiteral("txtColumns"), QString::number(value));
  ColumnsTextChanged();
}

void ColumnsUpDownChange(int value) {
  if (value == 0) return;
  TrainingUi& ui = trainingUi();
  // Works from the leading number, so half-edited text still steps: "12abc" or "12.7" goes up to
  // 13, and an empty box goes up to 1.
  const double n = std::trunc(leadingNumber(ui.text(QStringLiteral("txtColumns"))));
  double next = n;
  if (value > 0 && n < kMaxBins) next = n + 1;
  if (value < 0 && n > 1) next = n - 1;
  // At a limit, 1 or kMaxBins, the step changes nothing, so the lists are not refilled and a
  // chosen range survives.
  if (next == n) return;
  ui.setText(QStringLiteral("txtColumns"), QString::number(static_cast<int32_t>(next)));
  ui.setText(QStringLiteral("sldColumns"), QString::number(static_cast<int32_t>(next)));
  ColumnsTextChanged();
}

// This and CheckHistVisible() make the two options exclude each other: ticking one hides the
// other's box.
void CheckDiffVisible() {
  trainingUi().setVisible(QStringLiteral("chkHistHist"), !trainingUi().isChecked(QStringLiteral("chkHistDifferential")));
}

void CheckHistVisible() {
  trainingUi().setVisible(QStringLiteral("chkHistDifferential"), !trainingUi().isChecked(QStringLiteral("chkHistHist")));
}

void SetHistogramOptionsVisible(bool show) {
  TrainingUi& ui = trainingUi();
  if (!show) {
    // Only visibility changes; the ticks stay, so the same choices return when the options are
    // shown again.
    for (const char* c : {"chkHistDifferential", "chkHistRatio", "updownSplineSignificance", "txtSplineSignificance",
                          "chkHistHist"})
      ui.setVisible(QString::fromLatin1(c), false);
    return;
  }
  ui.setVisible(QStringLiteral("chkHistDifferential"), true);
  ui.setVisible(QStringLiteral("chkHistRatio"), true);
  if (ui.isChecked(QStringLiteral("chkHistRatio"))) {
    ui.setVisible(QStringLiteral("updownSplineSignificance"), true);
    ui.setVisible(QStringLiteral("txtSplineSignificance"), true);
  }
  ui.setVisible(QStringLiteral("chkHistHist"), true);
  // These two come last because they may hide a box that was just made visible above.
  CheckDiffVisible();
  CheckHistVisible();
}

void HistogramClick() {
  SetHistogramOptionsVisible(trainingUi().isChecked(QStringLiteral("chkHistogram")));
  graphState().DistChanged = true;
  redraw();
}

void HistHistClick() {
  CheckHistVisible();
  graphState().DistChanged = true;
  redraw();
}

void HistDifferentialClick() {
  CheckDiffVisible();
  graphState().DistChanged = true;
  redraw();
}

void HistRatioClick() {
  TrainingUi& ui = trainingUi();
  GraphState& g = graphState();
  const bool on = ui.isChecked(QStringLiteral("chkHistRatio"));
  // The mode moves on only when the box becomes ticked. Unticking keeps both flags, so from points
  // with line, untick and tick again gives line only.
  if (on) {
    // Points with line, line only, points only, and round again.
    const bool points = g.HistRatio, line = g.HistRatioSpline;
    if (!points && !line) g.HistRatio = g.HistRatioSpline = true;
    else if (points && line) g.HistRatio = false;
    else if (!points && line) {
      g.HistRatio = true;
      g.HistRatioSpline = false;
    } else {
      g.HistRatioSpline = true;
    }
  }
  ui.setVisible(QStringLiteral("updownSplineSignificance"), on);
  ui.setVisible(QStringLiteral("txtSplineSignificance"), on);
  g.DistChanged = true;
  redraw();
}

void SplineSignificanceChange(int value) {
  trainingUi().setText(QStringLiteral("txtSplineSignificance"), QString::number(value));
  graphState().DistChanged = true;
  redraw();
}

void IncludeOmittedClick() {
  graphState().DistChanged = false;
  redraw();
}

void ALLorClassClick(int index) {
  TrainingUi& ui = trainingUi();
  GraphState& g = graphState();
  // Stored from 1: entries 0, 1 and 2 become 1, 2 and 3, and an index outside that span is clipped
  // to the nearest.
  g.ALLorClass = static_cast<int16_t>(std::clamp(index, 0, 2) + 1);
  if (index == 0) {
    SetHistogramOptionsVisible(false);
    // The box is disabled but not unticked, so moving to another entry can bring its options back.
    ui.setEnabled(QStringLiteral("chkHistogram"), false);
  } else {
    ui.setEnabled(QStringLiteral("chkHistogram"), true);
    if (ui.isChecked(QStringLiteral("chkHistogram"))) SetHistogramOptionsVisible(true);
  }
  g.DistChanged = true;
  redraw();
}

void WhatDistributionClick() {
  const int chosen = trainingUi().listIndex(QStringLiteral("lstWhatDistribution"));
  // Choosing the same entry again is ignored, which keeps a bin count the user has set from being
  // replaced by the default.
  if (chosen == fields.LastDistributionChoice) return;
  graphState().DistChanged = false;
  // Must run before the text is read below, since it writes the new default count into txtColumns.
  ChooseDefaultBinCount();
  bool ok = false;
  const int32_t bins = wholeNumber(trainingUi().text(QStringLiteral("txtColumns")), &ok);
  if (ok && bins >= 1 && bins <= kMaxBins) FillBinRange(bins);
  DistReplotClick();
  fields.LastDistributionChoice = static_cast<int16_t>(chosen);
}

// With a classifier, the first list entry cannot be shown as data: the user is told to choose
// another and the caller gets false.
bool ShowDistDataAllowed() {
  if (classifierSettings().Classifier && trainingUi().listIndex(QStringLiteral("lstWhatDistribution")) == 0) {
    MsgBox(QStringLiteral("Choose data to plot from the drop down list box"));
    return false;
  }
  return true;
}


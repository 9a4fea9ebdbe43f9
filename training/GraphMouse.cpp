/*
 * Turns mouse actions on the training graphs into markers, read-outs, zooming and pattern
 * exclusion. On the per-pattern graphs a press sets an anchor, moves stretch an inverted band or
 * shift a marker, and the release zooms, toggles one pattern or changes a whole range. Other
 * handlers select patterns by polygon or bins by dragging. The position between events lives in
 * mouseState, while GraphState holds the zoom, the scales and GraphValid, which is false while a
 * marker is on the graph. Changes of exclusion flags rebuild the training lists and are put back
 * if the rebuild is refused.
 */
#include "training/GraphMouse.h"

#include "data/DataSelection.h"
#include "data/PatternSet.h"
#include "training/GraphState.h"
#include "training/modPolygon.h"
#include "platform/PictureBox.h"
#include "core/ProgramSettings.h"
#include "core/ShellServices.h"
#include "training/TrainingSplit.h"
#include "platform/VbArray.h"
#include "training/ErrorLabels.h"
#include "training/Evaluation.h"
#include "training/Network.h"
#include "training/TrainingRanges.h"
#include "training/TrainingSets.h"
#include "training/TrainingState.h"
#include "training/TrainingUi.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <cmath>

namespace {

// Answers while no interface is installed. The menu reports mode 0, which excludes and includes
// nothing, and the list index of -1 makes ApplyPolygonSelection see no chosen variable.
class StandInMouseUi : public GraphMouseUi {
 public:
  void showExclusionMenu() override { graphState().XY1SelectMode = 0; }
  void setMousePointer(Pointer) override {}
  void setToolTip(const QString&, const QString&) override {}
  int listIndex(const QString&) const override { return -1; }
  void btnDIST_Click() override {}
};

GraphMouseUi* installedUi = nullptr;
GraphMouseState mouseState;

// The pictures whose horizontal axis is the pattern number; pictureOf names the same five.
const char* const kPerPatternPictures[] = {"pic1", "pic3", "pic6", "pic7", "Pic9"};

QString pictureOf(const QString& graphType) {
  if (graphType == QLatin1String("ERROR")) return QStringLiteral("pic1");
  if (graphType == QLatin1String("ACTUAL")) return QStringLiteral("pic3");
  if (graphType == QLatin1String("COMPONENTS")) return QStringLiteral("pic6");
  if (graphType == QLatin1String("CADD")) return QStringLiteral("pic7");
  if (graphType == QLatin1String("INPUTS")) return QStringLiteral("Pic9");
  return QString();
}

// Null when the graph kind has no pattern axis or its picture is not there, so callers test it
// before drawing.
PictureBox* currentPicture() {
  const QString name = pictureOf(graphState().GraphType);
  return name.isEmpty() ? nullptr : trainingUi().picture(name);
}

// Switches all five pictures together. GraphMouseDown sets invert mode for the band and
// GraphMouseUp returns them to plain drawing.
void setPerPatternDrawMode(int mode) {
  for (const char* name : kPerPatternPictures)
    if (PictureBox* pic = trainingUi().picture(QString::fromLatin1(name))) pic->setDrawMode(mode);
}

bool hasMissingInputs(int32_t p) { return patternSet().IsMissingInputs(p) != vbFalse; }
bool hasMissingOutput(int32_t p) { return patternSet().IsMissingOutput(p) != vbFalse; }
bool hasMissingData(int32_t p) { return hasMissingInputs(p) || hasMissingOutput(p); }

// Maps the stored scale of -1 to 1 back to the field's own units: for a field from 10 to 30, -1
// gives 10, 1 gives 30 and 0.5 gives 10 + 20 * 1.5 / 2 = 25.
double fieldUnits(double v, int column) {
  const PatternSet& ps = patternSet();
  return ps.FieldMin(column) + (ps.FieldMax(column) - ps.FieldMin(column)) * (v + 1.0) / 2.0;
}

int outputColumn() { return patternSet().NumColumns; }

QString markerLabel(int32_t p) {
  const Array1<QString>& labels = patternSet().MarkerLabelText;
  // Patterns outside the label array get an empty text instead of an index error.
  return p >= labels.lbound() && p <= labels.ubound() ? labels(p) : QString();
}

// The first column ticked for the INPUTS graph (BiasIndex standing for the output), 0 none.
int firstTickedColumn() {
  const Network& net = network();
  for (int64_t k = net.PlotInput.lbound(); k <= net.PlotInput.ubound(); ++k)
    if (k >= 1 && net.PlotInput(k) != vbFalse) return static_cast<int>(k);
  return 0;
}

// A column at or past BiasIndex stands for the output, the same convention columnName and
// ApplyPolygonSelection follow.
double inputsValue(int32_t p, int k) {
  return k >= patternSet().BiasIndex ? patternSet().OutputData(p) : patternSet().InputData(p, k);
}

QString columnName(int k) {
  if (k >= patternSet().BiasIndex) return dataSelection().OutputName;
  const QStringList& names = dataSelection().InputNames;
  // Columns count from 1 and the name list from 0; a column without a name gives an empty text.
  return k - 1 >= 0 && k - 1 < names.size() ? names[k - 1] : QString();
}

// Number text as the read-outs show whole and decimal values: its shortest form with ".".
QString plainNumber(double value) {
  // The limit of 1e15 keeps the cast within the range of long long.
  if (value == std::floor(value) && std::fabs(value) < 1e15) return QString::number(static_cast<long long>(value));
  return QString::number(value, 'g', 15);
}

// The band of a range drag on the current graph, between its value ends.
void dragBandEnds(double& top, double& bottom) {
  const GraphState& g = graphState();
  const QString& kind = g.GraphType;
  if (kind == QLatin1String("ERROR")) {
    top = g.GraphMaxValue;
    bottom = g.GraphMinValue;
  } else if (kind == QLatin1String("INPUTS")) {
    top = 1;
    bottom = -1;
  } else {
    top = g.GraphScaleB[1];
    bottom = g.GraphScaleA[1];
  }
}

void drawBox(PictureBox* pic, int32_t p, double top, double bottom) {
  // A fifth of MarkerSize to each side: a zoom range of 200 patterns gives a MarkerSize of 2 and a
  // box reaching 0.4 to the left and right of p.
  const double half = graphState().MarkerSize / 5.0;
  pic->Line(p - half, top, p + half, bottom, PictureBox::UseForeColor, PictureBox::FilledBox);
}

// The marker of the current graph at p with the stored values; the picture's mode decides
// whether it appears or, drawn a second time, goes.
void drawMarker(PictureBox* pic, int32_t p) {
  // Draws from the values kept in mouseState, not from the pattern data. A second call before
  // those values change therefore repeats the same shape exactly, which is what removes it in
  // invert mode.
  const GraphState& g = graphState();
  const GraphMouseState& m = mouseState;
  const QString& kind = g.GraphType;
  if (kind == QLatin1String("ERROR")) {
    pic->PSet(p, m.MarkerErrorValue);
    pic->Circle(p, m.MarkerErrorValue, g.MarkerSize);
  } else if (kind == QLatin1String("ACTUAL")) {
    DrawActualMarker(p, m.MarkerActualValue, m.MarkerModelValue);
  } else if (kind == QLatin1String("INPUTS")) {
    if (g.WhichVariable == 1) pic->Circle(p, m.MarkerInputValue, g.MarkerSize);
    else if (g.WhichVariable > 1) drawBox(pic, p, 1.1, -1.1);
  } else if (kind == QLatin1String("COMPONENTS") || kind == QLatin1String("CADD")) {
    drawBox(pic, p, g.ComponentPlotTop, g.ComponentPlotBottom);
  }
}

// Reports classes instead of numbers: a value above 0 is the named class, anything else is "not"
// that class.
void classifierReadout(int32_t p) {
  TrainingUi& ui = trainingUi();
  const QString& kind = graphState().GraphType;
  const bool components = kind == QLatin1String("COMPONENTS") || kind == QLatin1String("CADD");
  ui.setText(QStringLiteral("txtPatternNo"),
             (components ? QStringLiteral("pattern number") : QStringLiteral("pattern number ")) + QString::number(p));
  ui.setText(QStringLiteral("TxtMarkers"), markerLabel(p));
  if (kind == QLatin1String("ACTUAL") && hasMissingInputs(p)) {
    for (const char* box : {"Txterror", "Txtpred", "txtACTUAL"}) ui.setText(QString::fromLatin1(box), QStringLiteral("missing data"));
    return;
  }
  const QString& name = dataSelection().OutputName;
  const double actual = patternSet().OutputData(p);
  const double model = evaluation().ModelOutputs(p);
  ui.setText(QStringLiteral("txtACTUAL"), actual > 0 ? name : QStringLiteral("not ") + name);
  ui.setText(QStringLiteral("Txtpred"), model > 0 ? name : QStringLiteral("not ") + name);
  ui.setText(QStringLiteral("Txterror"),
             actual * model <= 0 ? QStringLiteral("wrong classification") : QStringLiteral("correct classification"));
}

void readoutAsActual(int32_t p) {
  ShowPatternType(p);
  if (classifierSettings().Classifier) classifierReadout(p);
  else ShowPatternValues(p);
}

// The marker and read-out of the graph shown for the pattern p under the mouse.
void markerAndReadout(int32_t p) {
  GraphState& g = graphState();
  GraphMouseState& m = mouseState;
  const QString& kind = g.GraphType;
  PictureBox* pic = currentPicture();
  if (pic) {
    pic->setDrawMode(PictureBox::Invert);
    // A marker is on the graph only after a move since the last redraw.
    if (!g.GraphValid && m.LastMousePattern != 0) drawMarker(pic, m.LastMousePattern);
  }
  g.GraphValid = false;
  if (kind == QLatin1String("ERROR")) {
    if (hasMissingData(p)) {
      // No marker is drawn for this pattern, so the graph counts as unmarked; otherwise the next
      // move would draw one while trying to remove it.
      g.GraphValid = true;
    } else {
      m.MarkerErrorValue = evaluation().PatternErrors(p);
      if (pic) drawMarker(pic, p);
    }
    ShowPatternValues(p);
    ShowPatternType(p);
  } else if (kind == QLatin1String("ACTUAL")) {
    // The stored output is converted to field units, while the model output is used as it comes,
    // so that both circles share one scale.
    m.MarkerActualValue = fieldUnits(patternSet().OutputData(p), outputColumn());
    m.MarkerModelValue = evaluation().ModelOutputs(p);
    if (pic) drawMarker(pic, p);
    readoutAsActual(p);
  } else if (kind == QLatin1String("INPUTS")) {
    if (g.WhichVariable == 1) {
      const int k = firstTickedColumn();
      if (k >= 1) {
        m.MarkerInputValue = inputsValue(p, k);
        // Stored values run from -1 to 1, so one at or below -1.5 is shown as missing instead of
        // being converted.
        trainingUi().setText(QStringLiteral("TxtINPUT"), m.MarkerInputValue <= -1.5
                                                             ? QStringLiteral("missing data")
                                                             : TrimmedNumber(fieldUnits(m.MarkerInputValue, k)));
      }
    }
    if (pic) drawMarker(pic, p);
    readoutAsActual(p);
  } else {
    if (pic) drawMarker(pic, p);
    readoutAsActual(p);
  }
  // Back to plain drawing, or the next ordinary drawing would invert what is already there.
  if (pic) pic->setDrawMode(PictureBox::CopyPen);
}

// What a rebuild of the sets may change, to be put back when it is refused.
class SetsSnapshot {
 public:
  // Has to be built before the first flag is changed, since it records the state at that moment.
  SetsSnapshot()
      : sets_(trainingSets()),
        excluded_(patternSet().IsExcluded),
        train_(patternSet().IsTrain),
        test_(patternSet().IsTest),
        lists0_(classifierSettings().ClassTrainLists[0]),
        lists1_(classifierSettings().ClassTrainLists[1]) {}
  void restore() const {
    trainingSets() = sets_;
    patternSet().IsExcluded = excluded_;
    patternSet().IsTrain = train_;
    patternSet().IsTest = test_;
    classifierSettings().ClassTrainLists[0] = lists0_;
    classifierSettings().ClassTrainLists[1] = lists1_;
  }

 private:
  TrainingSets sets_;
  Array1<VbBool> excluded_, train_, test_;
  ClassTrainList lists0_, lists1_;
};

// The lists rebuilt from the changed flags; refused, every flag and list is as it was.
bool rebuildSets(const SetsSnapshot& before) {
  // On true the errors still belong to the old lists, so the callers go on to afterSetsChanged.
  if (SetTrainingArrays()) return true;
  before.restore();
  return false;
}

void afterSetsChanged() {
  // The order matters: the training ranges first, then the errors of the new lists, and last the
  // labels that show them.
  if (programSettings().StopExtrapolation) get_maxmin_train();
  CalculateNetworkErrors();
  display_errors();
}

double leadingNumber(const QString& text) {
  // Takes the number at the start and ignores what follows: "12 steps" gives 12, while a text that
  // does not begin with a number gives 0.
  static const QRegularExpression number(QStringLiteral("^\\s*[+-]?(\\d+\\.?\\d*|\\.\\d+)([eE][+-]?\\d+)?"));
  const QRegularExpressionMatch match = number.match(text);
  return match.hasMatch() ? match.captured(0).trimmed().toDouble() : 0.0;
}

// Unlike leadingNumber, the whole text must be a number. The word "Bin", which ShowBinReadout
// writes outside the bins, fails, and so a press or release there ends up with no bin.
bool holdsNumber(const QString& text, double& value) {
  bool ok = false;
  value = text.trimmed().toDouble(&ok);
  return ok && std::isfinite(value);
}

bool redisplayDue() {
  if (trainingState().TrainingStopped) return true;
  // At least 1, because the remainder by 0 is undefined. With an interval of 10 a running training
  // is due at epochs 10, 20 and so on.
  const int interval = std::max<int>(1, graphState().RedisplayInterval);
  return trainingState().Epoch % interval == 0;
}

bool errorDistributionOfClassifier() {
  return graphMouseUi().listIndex(QStringLiteral("lstWhatDistribution")) == 0 && classifierSettings().Classifier;
}

}  // namespace

GraphMouseUi& graphMouseUi() {
  static StandInMouseUi standIn;
  return installedUi ? *installedUi : standIn;
}
void setGraphMouseUi(GraphMouseUi* ui) { installedUi = ui; }

GraphMouseState& graphMouse() { return mouseState; }
void resetGraphMouse() { mouseState = GraphMouseState(); }

// Rounds to the nearest pattern with halves upwards: 2.4 gives 2, 2.5 gives 3 and 3.5 gives 4. The
// bin drags use nearbyint instead, which takes 2.5 to 2.
int32_t PatternAt(double x) {
  const double whole = std::floor(x);
  return static_cast<int32_t>(x - whole >= 0.5 ? whole + 1 : whole);
}

QString TrimmedNumber(double value) {
  QString text = QString::number(value, 'f', 4);
  while (text.endsWith(QLatin1Char('0')) || text.endsWith(QLatin1Char('.'))) {
    const bool point = text.endsWith(QLatin1Char('.'));
    text.chop(1);
    // Stops once the point is gone, so that "100.0000" ends as "100" and keeps its own zeros;
    // "2.5000" ends as "2.5".
    if (point) break;
  }
  return text;
}

void GraphMouseDown(int button, int, double x, double) {
  GraphMouseState& m = mouseState;
  const GraphState& g = graphState();
  // Button 2 works on exclusions, so it is ignored while they are disabled; the move and release
  // handlers make the same test.
  if (button == 2 && m.ExclusionDisabled) return;
  // Two neighbouring patterns cannot be zoomed further, so no drag starts.
  if (g.ZoomTo - g.ZoomFrom == 1) return;
  setPerPatternDrawMode(PictureBox::Invert);
  m.RangeDragging = true;
  int32_t anchor = PatternAt(x);
  if (anchor == 0) anchor = 1;
  // A press in the margin counts for the nearest pattern in view: with a zoom of 20 to 40, a press
  // at 17 anchors at 20.
  anchor = std::min(std::max(anchor, g.ZoomFrom), g.ZoomTo);
  m.DragAnchorPattern = m.DragEndPattern = anchor;
  // 0 means that no band is on the graph yet, so the first move has nothing to remove.
  m.BandEndPattern = 0;
  trainingUi().setText(QStringLiteral("txtZoom(0)"), QString::number(anchor));
  trainingUi().setText(QStringLiteral("txtZoom(1)"), QString::number(anchor));
  graphMouseUi().setMousePointer(GraphMouseUi::ResizePointer);
}

void GraphMouseMove(int button, int, double x, double) {
  GraphMouseState& m = mouseState;
  const GraphState& g = graphState();
  if (button == 2 && m.ExclusionDisabled) return;
  m.MousePattern = PatternAt(x);
  // Several mouse events fall on one pattern; going on for the same one would only redraw what is
  // there. Positions outside the zoom range are ignored.
  if (m.MousePattern == m.LastMousePattern || m.MousePattern < g.ZoomFrom || m.MousePattern > g.ZoomTo) return;
  if (m.RangeDragging) {
    if (g.ZoomTo - g.ZoomFrom == 1) return;
    m.DragEndPattern = m.MousePattern;
    // Back on the anchor both ends are equal, and a release here is taken as a click on one
    // pattern.
    if (m.DragEndPattern == m.DragAnchorPattern) return;
    if (PictureBox* pic = currentPicture()) {
      double top = 0, bottom = 0;
      dragBandEnds(top, bottom);
      // The band drawn last goes (drawn again in invert mode), then the new one is drawn.
      if (m.BandEndPattern != 0)
        pic->Line(m.DragAnchorPattern, top, m.BandEndPattern, bottom, PictureBox::UseForeColor, PictureBox::FilledBox);
      // Both ends of the band are remembered exactly, the anchor and BandEndPattern, because the
      // next move must draw the same rectangle again to remove it.
      pic->Line(m.DragAnchorPattern, top, m.DragEndPattern, bottom, PictureBox::UseForeColor, PictureBox::FilledBox);
      m.BandEndPattern = m.DragEndPattern;
    }
    // The smaller number goes into the first box whichever way the mouse was dragged.
    trainingUi().setText(QStringLiteral("txtZoom(0)"), QString::number(std::min(m.DragAnchorPattern, m.DragEndPattern)));
    trainingUi().setText(QStringLiteral("txtZoom(1)"), QString::number(std::max(m.DragAnchorPattern, m.DragEndPattern)));
  } else if (trainingState().TrainingStopped && trainingUi().isChecked(QStringLiteral("ChkMarkers"))) {
    markerAndReadout(m.MousePattern);
  }
  // Set last, because markerAndReadout still needs the former pattern to remove its marker.
  m.LastMousePattern = m.MousePattern;
}

// Ends the drag. Equal ends are a click: button 2 toggles the exclusion of that pattern, and
// button 1 leaves the data alone. Different ends are a range: button 1 zooms to it, and button 2
// asks through the menu whether to exclude or include it. The zoom boxes are then rewritten from
// the range in force, and the graph is redrawn if training is stopped.
void GraphMouseUp(int button, int, double, double) {
  GraphMouseState& m = mouseState;
  GraphState& g = graphState();
  PatternSet& ps = patternSet();
  graphMouseUi().setMousePointer(GraphMouseUi::DefaultPointer);
  if (button == 2 && m.ExclusionDisabled) return;
  m.RangeDragging = false;
  m.BandEndPattern = 0;
  setPerPatternDrawMode(PictureBox::CopyPen);
  if (g.ZoomTo - g.ZoomFrom == 1) return;
  if (m.DragAnchorPattern == m.DragEndPattern && m.DragAnchorPattern != 0) {
    const int32_t p = m.DragAnchorPattern;
    // A pattern with missing data keeps its flag, here and in the range below.
    if (button == 2 && !hasMissingData(p)) {
      const SetsSnapshot before;
      ps.IsExcluded(p) = ps.IsExcluded(p) != vbFalse ? vbFalse : vbTrue;
      if (ps.IsExcluded(p) != vbFalse) {
        // An excluded pattern just has to leave the lists. One that comes back needs a place in
        // them, so they are rebuilt, and that can be refused.
        RemoveExcludedFromSets(true);
      } else if (!rebuildSets(before)) {
        return;
      }
      afterSetsChanged();
      BeepIfEnabled();
    }
  } else {
    int32_t lo = std::min(m.DragAnchorPattern, m.DragEndPattern);
    int32_t hi = std::max(m.DragAnchorPattern, m.DragEndPattern);
    lo = std::max(lo, 1);
    hi = std::min(hi, ps.PatternCount);
    // Also ends a release without any press: both ends are 0, lo becomes 1 and hi stays 0.
    if (lo >= hi) return;
    if (button == 1) {
      g.ZoomFrom = lo;
      g.ZoomTo = hi;
    } else if (button == 2) {
      // Cleared first, so that a menu closed without a choice leaves 0 and changes nothing; 1
      // excludes the range and 2 includes it.
      g.XY1SelectMode = 0;
      graphMouseUi().showExclusionMenu();
      const int16_t mode = g.XY1SelectMode;
      if (mode == 1 || mode == 2) {
        const SetsSnapshot before;
        for (int32_t p = lo; p <= hi; ++p)
          if (!hasMissingData(p)) ps.IsExcluded(p) = mode == 1 ? vbTrue : vbFalse;
        // On refusal the snapshot has put back the flags of the whole range, so the errors and the
        // graph still fit the data.
        if (!rebuildSets(before)) return;
        afterSetsChanged();
      }
    }
  }
  trainingUi().setText(QStringLiteral("txtZoom(0)"), QString::number(g.ZoomFrom));
  trainingUi().setText(QStringLiteral("txtZoom(1)"), QString::number(g.ZoomTo));
  if (trainingState().TrainingStopped) trainingUi().plotGraph();
}

// A tick enables exclusion, so the stored flag is the opposite of the box. The caption tells the
// state in force.
void ChkLock_Click() {
  TrainingUi& ui = trainingUi();
  const bool ticked = ui.isChecked(QStringLiteral("ChkLock"));
  mouseState.ExclusionDisabled = !ticked;
  ui.setText(QStringLiteral("ChkLock"), ticked ? QStringLiteral("Exclude Enabled") : QStringLiteral("Exclude Disabled"));
}

void HideMarkerPanel() {
  TrainingUi& ui = trainingUi();
  ui.setVisible(QStringLiteral("FrameMarkers"), false);
  ui.setVisible(QStringLiteral("FrameLOCK"), false);
  if (!mouseState.ExclusionDisabled) ChkLock_Click();
  // Pending events, user input included, are handled here before FrameERRORS appears, so other
  // handlers may run in between.
  QCoreApplication::processEvents();
  ui.setVisible(QStringLiteral("FrameERRORS"), true);
}

void ShowMarkerPanel() {
  TrainingUi& ui = trainingUi();
  ui.setVisible(QStringLiteral("FrameKeyAct"), false);
  ui.setVisible(QStringLiteral("FrameKeyActClass"), false);
  // While training runs the frames stay as they are, and just the two controls below are shown.
  if (trainingState().TrainingStopped) {
    if (!ui.isChecked(QStringLiteral("ChkMarkers"))) {
      ui.setText(QStringLiteral("ChkMarkers"), QStringLiteral("Display Markers"));
      ui.setVisible(QStringLiteral("FrameMarkers"), false);
      ui.setVisible(QStringLiteral("FrameERRORS"), true);
      EraseGraphMarker();
    } else {
      ui.setText(QStringLiteral("ChkMarkers"), QStringLiteral("Markers are On"));
      ui.setVisible(QStringLiteral("FrameERRORS"), false);
      const int k = firstTickedColumn();
      // A single value can be read out only when the INPUTS graph shows one variable and a column
      // is ticked; otherwise its label and box are hidden.
      const bool oneColumn = graphState().GraphType == QLatin1String("INPUTS") && graphState().WhichVariable == 1 && k >= 1;
      if (oneColumn) ui.setText(QStringLiteral("LblINPUT"), columnName(k));
      ui.setVisible(QStringLiteral("LblINPUT"), oneColumn);
      ui.setVisible(QStringLiteral("TxtINPUT"), oneColumn);
      ui.setVisible(QStringLiteral("FrameMarkers"), true);
    }
  }
  ui.setVisible(QStringLiteral("ChkMarkers"), true);
  ui.setVisible(QStringLiteral("FrameLOCK"), true);
}

// Removes the marker by drawing it a second time in invert mode at LastMousePattern. GraphValid
// guards against doing so twice, which would bring the marker back. Graph kinds without a pattern
// axis return with the flag unchanged.
void EraseGraphMarker() {
  GraphState& g = graphState();
  if (g.GraphValid) return;
  PictureBox* pic = currentPicture();
  if (pictureOf(g.GraphType).isEmpty()) return;
  if (pic && mouseState.LastMousePattern != 0) {
    pic->setDrawMode(PictureBox::Invert);
    drawMarker(pic, mouseState.LastMousePattern);
    pic->setDrawMode(PictureBox::CopyPen);
  }
  g.GraphValid = true;
}

// Each box depends on what the pattern has: without inputs there is neither a prediction nor an
// error, and without an output the prediction is still shown but the error is "n/a".
void ShowPatternValues(int32_t p) {
  TrainingUi& ui = trainingUi();
  ui.setText(QStringLiteral("txtACTUAL"), hasMissingOutput(p) ? QStringLiteral("missing")
                                                               : TrimmedNumber(fieldUnits(patternSet().OutputData(p), outputColumn())));
  if (hasMissingInputs(p)) {
    ui.setText(QStringLiteral("Txtpred"), QStringLiteral("n/a"));
    ui.setText(QStringLiteral("Txterror"), QStringLiteral("n/a"));
  } else {
    ui.setText(QStringLiteral("Txtpred"), labelNumber(evaluation().ModelOutputs(p), 4));
    ui.setText(QStringLiteral("Txterror"), hasMissingOutput(p) ? QStringLiteral("n/a") : labelNumber(evaluation().PatternErrors(p), 4));
  }
  ui.setText(QStringLiteral("TxtMarkers"), markerLabel(p));
  ui.setText(QStringLiteral("txtPatternNo"), QStringLiteral("pattern number ") + QString::number(p));
}

void ShowPatternType(int32_t p) {
  const PatternSet& ps = patternSet();
  QString type;
  // The first match wins, so a pattern that lacks inputs is called "Missing Input" even if it is
  // also excluded. When nothing matches, the box keeps its former text.
  if (ps.IsMissingInputs(p) != vbFalse) type = QStringLiteral("Missing Input");
  else if (ps.IsMissingOutput(p) != vbFalse) type = QStringLiteral("Missing Output");
  else if (ps.IsExcluded(p) != vbFalse) type = QStringLiteral("Excluded");
  else if (ps.IsTrain(p) != vbFalse) type = QStringLiteral("Training");
  else if (ps.IsTest(p) != vbFalse) type = QStringLiteral("Testing");
  if (!type.isEmpty()) trainingUi().setText(QStringLiteral("TxtTYPE"), type);
}

// Draws in whatever mode the picture is in, so the same call both shows and removes a marker. For
// a numeric output the actual value gets a circle of half size and the model value one of full
// size; a classifier gets the model circle alone.
void DrawActualMarker(int32_t p, double actual, double model) {
  PictureBox* pic = trainingUi().picture(QStringLiteral("pic3"));
  if (!pic) return;
  const GraphState& g = graphState();
  const bool classifier = classifierSettings().Classifier;
  if (!hasMissingOutput(p) && !classifier) pic->Circle(p, actual, g.MarkerSize / 2.0);
  if (hasMissingInputs(p) && classifier) {
    // Without inputs there is no model value to mark, so the circle sits on 0, between the
    // classes.
    pic->Circle(p, 0, g.MarkerSize);
  } else if (hasMissingData(p) && !classifier) {
    const double a = g.GraphScaleA[1], b = g.GraphScaleB[1];
    // The box reaches a twentieth of the range past both ends, the margin marginRule gives this
    // graph, so it fills the full height.
    drawBox(pic, p, b + (b - a) / 20.0, a - (b - a) / 20.0);
  }
  if (!hasMissingInputs(p)) pic->Circle(p, model, g.MarkerSize);
}

void ShowLaggedErrorReadout(double x, double y) {
  TrainingUi& ui = trainingUi();
  const GraphState& g = graphState();
  const double t = std::floor(leadingNumber(ui.text(QStringLiteral("txtTime"))));
  bool shown = false;
  if (t >= 1 && x >= 0 && y >= 0 && x <= std::floor((g.ZoomTo - g.ZoomFrom) / t) && y <= t) {
    // Each column holds t patterns, numbered upwards as y falls. With ZoomFrom 1 and t = 12, the
    // point (2.3, 0.5) is pattern 1 + 24 + 12 - 0 - 1 = 36, and (2.3, 11.5) is 1 + 24 + 12 - 11 -
    // 1 = 25.
    const double pattern = g.ZoomFrom + std::floor(x) * t + t - std::floor(y) - 1;
    // The last column is partly filled and the bottom edge belongs to the next column.
    if (pattern >= 1 && pattern <= patternSet().PatternCount) {
      const auto p = static_cast<int32_t>(pattern);
      ui.setText(QStringLiteral("TxtPatNum"), QString::number(p));
      ui.setText(QStringLiteral("txtHotMarker"), markerLabel(p));
      shown = true;
    }
  }
  // Off the grid both boxes are emptied, so they do not go on naming a pattern the mouse has left.
  if (!shown) {
    ui.setText(QStringLiteral("TxtPatNum"), QString());
    ui.setText(QStringLiteral("txtHotMarker"), QString());
  }
}

// Does nothing on other graph kinds. The value 0 stands for no picked neuron and no picked input.
void ClearWeightReadout() {
  GraphState& g = graphState();
  if (g.GraphType != QLatin1String("WEIGHTS")) return;
  g.PickedWeightNeuron = 0;
  g.PickedWeightInput = 0;
  trainingUi().setText(QStringLiteral("txtWeightVal"), QString());
  trainingUi().setText(QStringLiteral("txtWeightName"), QString());
}

// Takes the bin from txtBin, which ShowBinReadout fills as the mouse moves, instead of working it
// out from the position. Without a number there, both ends become -1, which ApplyBinRangeDrag
// treats as no drag.
void BinMouseDown() {
  GraphMouseState& m = mouseState;
  double bin = 0;
  if (holdsNumber(trainingUi().text(QStringLiteral("txtBin")), bin)) {
    m.BinDragStart = static_cast<int32_t>(std::nearbyint(bin));  // halves to even
    graphMouseUi().setMousePointer(GraphMouseUi::ResizePointer);
  } else {
    m.BinDragStart = m.BinDragEnd = -1;
    graphMouseUi().setMousePointer(GraphMouseUi::DefaultPointer);
  }
}

void BinMouseUp() {
  GraphMouseState& m = mouseState;
  double bin = 0;
  if (holdsNumber(trainingUi().text(QStringLiteral("txtBin")), bin)) m.BinDragEnd = static_cast<int32_t>(std::nearbyint(bin));
  else m.BinDragStart = m.BinDragEnd = -1;
  graphMouseUi().setMousePointer(GraphMouseUi::DefaultPointer);
  ApplyBinRangeDrag();
}

void ApplyBinRangeDrag() {
  const GraphMouseState& m = mouseState;
  if (!redisplayDue()) return;
  if (errorDistributionOfClassifier()) return;
  // A press and release on the same bin is no range. From 12 to 5 the boxes below get 5 and 12.
  if (m.BinDragStart == -1 || m.BinDragEnd == -1 || m.BinDragStart == m.BinDragEnd) return;
  trainingUi().setText(QStringLiteral("cmbDistBinRange(0)"), QString::number(std::min(m.BinDragStart, m.BinDragEnd)));
  trainingUi().setText(QStringLiteral("cmbDistBinRange(1)"), QString::number(std::max(m.BinDragStart, m.BinDragEnd)));
  graphMouseUi().btnDIST_Click();
}

void ShowBinReadout(int, int, double x, double y) {
  TrainingUi& ui = trainingUi();
  GraphMouseUi& mouseUi = graphMouseUi();
  const GraphState& g = graphState();
  const QString pic = QStringLiteral("Pic10");
  if (!redisplayDue() || errorDistributionOfClassifier()) {
    mouseUi.setToolTip(pic, QString());
    return;
  }
  if (x < 1 || x > 9 || y < 0 || y > 1) {
    ui.setText(QStringLiteral("txtXPosOfMouse"), QStringLiteral("Bin Value"));
    ui.setText(QStringLiteral("txtYposofmouse"), QStringLiteral("Count"));
    ui.setText(QStringLiteral("txtBin"), QStringLiteral("Bin"));
    mouseUi.setToolTip(pic, QString());
    return;
  }
  // A bin beyond the table (the right edge) ends the read-out silently.
  try {
    // The bins fill x from 1 to 9, so f runs from 0 to 1 across them. With bins 1 to 20, x = 5
    // gives f = 0.5 and bin floor(1 + 0.5 * 20) = 11.
    const double f = (x - 1) / 8;
    double value = g.DistLow + f * (g.DistHigh - g.DistLow);
    const auto bin = static_cast<int32_t>(std::floor(g.DistFirstBin + f * (g.DistLastBin - g.DistFirstBin + 1)));
    const double range = std::fabs(g.DistHigh - g.DistLow);
    // The narrower the range, the more decimals: a width of 40 shows 2, a width of 4 shows 4 and a
    // width of 0.5 shows 6.
    const int decimals = range > 10 ? 2 : range > 1 ? 4 : 6;
    value = QString::number(value, 'f', decimals).toDouble();
    // The table is read before any text is set, so a bin it refuses leaves the former read-out
    // standing.
    const double count = g.DistTable(1, bin);
    QString tip = QStringLiteral(" Bin = %1; Count = %2").arg(bin).arg(plainNumber(count));
    if (classifierSettings().PotentialClassifier) {
      const double c1 = g.DistTable(2, bin), c0 = g.DistTable(3, bin);
      tip += QStringLiteral(" (class1 = %1, class0 = %2)").arg(plainNumber(c1), plainNumber(c0));
      // An empty bin has no class shares; the test avoids a division by 0.
      if (c1 + c0 > 0)
        tip += QStringLiteral(", P(class1) = %1, P(class0) = %2")
                   .arg(QString::number(c1 / (c1 + c0), 'f', 2), QString::number(c0 / (c1 + c0), 'f', 2));
    }
    tip += QStringLiteral("; X = ") + plainNumber(value);
    ui.setText(QStringLiteral("txtXPosOfMouse"), plainNumber(value));
    ui.setText(QStringLiteral("txtYposofmouse"), plainNumber(g.DistTable(g.ALLorClass, bin)));
    ui.setText(QStringLiteral("txtBin"), QString::number(bin));
    mouseUi.setToolTip(pic, tip);
  } catch (const std::exception&) {
  }
}

// The first click starts a polygon with one vertex. Each later click removes the rubber band, then
// either adds a vertex with a lasting edge or, with button 2, closes the outline and applies the
// selection. The point of the closing click is not added.
void PolygonMouseDown(int button, double x, double y) {
  GraphMouseState& m = mouseState;
  PictureBox* pic = trainingUi().picture(QStringLiteral("pic13"));
  Array1<PolygonPoint>& polygon = SelectionPolygon();
  if (!m.PolygonDrawing) {
    m.PolygonDrawing = true;
    if (pic) {
      pic->setDrawMode(PictureBox::Invert);
      pic->setDrawWidth(1);
    }
    polygon.redim(1, 1);
    polygon(1) = {x, y};
    m.RubberBandX = x;
    m.RubberBandY = y;
    return;
  }
  // Copied by value, so it still holds the former last vertex after the array has grown below.
  const PolygonPoint last = polygon(polygon.ubound());
  if (pic) {
    pic->setDrawMode(PictureBox::Invert);
    pic->Line(last.X, last.Y, m.RubberBandX, m.RubberBandY);
  }
  if (button == 2) {
    m.PolygonDrawing = false;
    if (pic) {
      pic->setDrawMode(PictureBox::CopyPen);
      pic->Line(last.X, last.Y, polygon(1).X, polygon(1).Y);
    }
    // Mode 0 stands unless the menu sets another; ApplyPolygonSelection reads it right after.
    graphState().XY1SelectMode = 0;
    graphMouseUi().showExclusionMenu();
    ApplyPolygonSelection();
    return;
  }
  polygon.redimPreserve(1, polygon.ubound() + 1);
  polygon(polygon.ubound()) = {x, y};
  if (pic) {
    pic->setDrawMode(PictureBox::CopyPen);
    pic->Line(last.X, last.Y, x, y);
    // Back to invert mode for the rubber band, which has to be removable while the edge just drawn
    // has to stay.
    pic->setDrawMode(PictureBox::Invert);
  }
  // The rubber band starts again from the new vertex.
  m.RubberBandX = x;
  m.RubberBandY = y;
}

void PolygonMouseMove(double x, double y) {
  GraphMouseState& m = mouseState;
  if (!m.PolygonDrawing) return;
  const Array1<PolygonPoint>& polygon = SelectionPolygon();
  const PolygonPoint last = polygon(polygon.ubound());
  if (PictureBox* pic = trainingUi().picture(QStringLiteral("pic13"))) {
    pic->setDrawMode(PictureBox::Invert);
    // Drawing the old band again removes it, which needs the exact end point stored by the last
    // move or click.
    pic->Line(last.X, last.Y, m.RubberBandX, m.RubberBandY);
    pic->Line(last.X, last.Y, x, y);
  }
  m.RubberBandX = x;
  m.RubberBandY = y;
}

void ApplyPolygonSelection() {
  GraphState& g = graphState();
  PatternSet& ps = patternSet();
  // List rows count from 0 and columns from 1, so no selection, -1, becomes 0 and fails the test
  // below.
  const int xv = graphMouseUi().listIndex(QStringLiteral("lstX")) + 1;
  const int yv = graphMouseUi().listIndex(QStringLiteral("lstY")) + 1;
  const int16_t mode = g.XY1SelectMode;
  const Array1<PolygonPoint>& polygon = SelectionPolygon();
  const int n = static_cast<int>(polygon.size());
  if ((mode == 1 || mode == 2) && xv >= 1 && yv >= 1) {
    const SetsSnapshot before;
    // Takes the stored values without conversion to field units, as pic13 is scaled slightly past
    // -1 to 1 and the vertices are in that scale.
    auto coordinate = [&](int32_t p, int v) { return v >= ps.BiasIndex ? ps.OutputData(p) : ps.InputData(p, v); };
    for (int32_t p = g.ZoomFrom; p <= g.ZoomTo; ++p) {
      const bool excluded = ps.IsExcluded(p) != vbFalse;
      // Mode 1 has nothing to do for excluded patterns. Mode 2 brings back excluded ones, except
      // those with missing data.
      if (mode == 1 && excluded) continue;
      if (mode == 2 && (!excluded || hasMissingData(p))) continue;
      if (!PointInPolygon(coordinate(p, xv), coordinate(p, yv), n, polygon)) continue;
      ps.IsExcluded(p) = mode == 1 ? vbTrue : vbFalse;
    }
    // A refused rebuild has already restored the flags, so the errors need no new calculation.
    if (rebuildSets(before)) afterSetsChanged();
  }
  // The redraw (also after "Cancel") takes the polygon off the graph.
  if (trainingState().TrainingStopped) trainingUi().plotGraph();
}

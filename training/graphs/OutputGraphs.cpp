/*
 * Draws three graphs of the current network's results and data: values by pattern number, model
 * output against actual value, and one variable against another. Each public plot function fetches
 * its picture, returns if there is none, colours the on-screen key, starts the export table when
 * export mode is on, then walks the patterns from ZoomFrom to ZoomTo, drawing and exporting in the
 * same pass. Axis limits and model outputs are only read here, so the scales in the graph state
 * and the evaluation must be up to date before a plot is called. The two correlation texts make
 * their own passes over the data and are printed onto the finished plots.
 */
#include "data/DataSelection.h"
#include "data/PatternSet.h"
#include "training/GraphState.h"
#include "training/graphs/OutputGraphs.h"
#include "training/graphs/PlotSupport.h"
#include "training/graphs/Plotters.h"
#include "numeric/facade/RSquaredFacade.h"
#include "platform/NumberFormat.h"
#include "platform/PictureBox.h"
#include "core/AppState.h"
#include "core/ProgramSettings.h"
#include "data/StatsModule.h"
#include "training/Evaluation.h"
#include "training/TrainingUi.h"

#include <cmath>
#include <exception>
#include <span>
#include <vector>

namespace {

// Anything other than vbFalse counts as set, so a flag need not equal vbTrue.
bool flag(const Array1<VbBool>& flags, int32_t p) { return flags(p) != vbFalse; }

// With StopExtrapolation off no pattern counts as extrapolated, and marked patterns keep their
// ordinary colours.
bool extrapolated(int32_t p) {
  return flag(patternSet().IsExtrapolated, p) && programSettings().StopExtrapolation;
}

// The key repeats colours that the drawing loops choose for themselves, so a colour changed in one
// place must be changed in the other.
void colourKey(std::initializer_list<std::pair<const char*, long>> lines) {
  TrainingUi& ui = trainingUi();
  for (const auto& [name, colour] : lines) ui.setLineColour(QLatin1String(name), colour);
}

// The row index is the pattern number itself, not an offset into the zoom range. That is why the
// callers start the export with ZoomTo as its last row and four columns.
void exportRow(int32_t p, const QVariant& second, const QVariant& third) {
  plot::exportCell(1, p, p);
  plot::exportCell(2, p, second);
  plot::exportCell(3, p, third);
  plot::exportCell(4, p, patternSet().MarkerLabelText(p));
}

void exportHeadings(const QString& second, const QString& third) {
  // The headings sit directly above the first exported pattern: ZoomFrom 1 puts them in row 0,
  // ZoomFrom 20 in row 19.
  const int32_t row = graphState().ZoomFrom - 1;
  plot::exportCell(1, row, QStringLiteral("Pattern Number"));
  plot::exportCell(2, row, second);
  plot::exportCell(3, row, third);
  plot::exportCell(4, row, QStringLiteral("Identifier"));
}

// Name of an XY1 variable: an input, or the output from BiasIndex on.
QString variableName(int32_t number) {
  const DataSelection& sel = dataSelection();
  // Variable numbers count from 1 and the name list from 0, so input 3 is entry 2. With BiasIndex
  // 6, numbers 1 to 5 are inputs and 6 gives the output.
  if (number >= patternSet().BiasIndex) return sel.OutputName;
  return sel.InputNames.value(number - 1);
}

// Splits inputs from output at BiasIndex exactly as variableName does; the two must agree or a
// graph would carry the wrong name. A missing value comes back as kMissingValue, which callers
// have to test for before plotting.
double variableValue(int32_t p, int32_t number) {
  const PatternSet& ps = patternSet();
  return number >= ps.BiasIndex ? ps.OutputData(p) : ps.InputData(p, number);
}

QVariant variableExport(double value, int32_t number) {
  // Tested before the conversion, because the marker turned into field units would look like a
  // real number in the export.
  if (value == kMissingValue) return plot::emptyText();
  const PatternSet& ps = patternSet();
  // Field ranges are stored by data column, and the output's column is NumColumns rather than its
  // variable number.
  return plot::fieldUnits(value, number >= ps.BiasIndex ? ps.NumColumns : number);
}

void plotActualClassifier(PictureBox* pic, bool exporting) {
  const GraphState& g = graphState();
  const PatternSet& ps = patternSet();
  const Evaluation& ev = evaluation();
  const bool lines = plot::linesTicked(), showExcluded = plot::showExcluded();
  for (int32_t p = g.ZoomFrom; p <= g.ZoomTo; ++p) {
    const bool isTrue = ps.OutputData(p) > 0;
    // The line for a pattern starts at the edge of the scale belonging to its actual class, top
    // for true and bottom for false, and runs to the model output. A wrong answer therefore
    // crosses the zero line.
    const double level = isTrue ? g.GraphScaleB[0] : g.GraphScaleA[0];
    const double m = ev.ModelOutputs(p);
    const bool missingInputs = flag(ps.IsMissingInputs, p);
    // Exported before the exclusion test below, so patterns hidden from the graph still get their
    // row.
    if (exporting) {
      const QVariant actual = flag(ps.IsMissingOutput, p) ? plot::emptyText() : QVariant(isTrue ? 1 : -1);
      exportRow(p, actual, missingInputs ? plot::emptyText() : QVariant(m));
    }
    const bool train = flag(ps.IsTrain, p);
    // Later assignments win: right or wrong first, then extrapolated, then excluded. A training
    // pattern with a true actual value and output -0.2 goes from 12 to 10. An output of exactly 0
    // counts as right. The sign test on level relies on the scale running from below zero to above
    // it.
    long colour = QBColor(train ? 12 : 13);
    if ((level > 0 && m < 0) || (level < 0 && m > 0)) colour = QBColor(train ? 10 : 9);
    if (extrapolated(p)) colour = QBColor(2);
    const bool excluded = plot::isExcluded(p);
    if (excluded) colour = QBColor(14);
    if (excluded && !showExcluded) continue;
    // The pen width is the one the graph-area set-up chose for this zoom range.
    if (missingInputs) {
      // Without inputs there is no output to show, so a full-height line marks the gap; in points
      // mode nothing is drawn.
      if (lines) pic->Line(p, g.GraphScaleB[0], p, g.GraphScaleA[0], QBColor(1));
    } else if (lines) {
      pic->Line(p, level, p, m, colour);
    } else {
      pic->PSet(p, m, colour);
    }
  }
  // Drawn last so that the class boundary stays visible over the pattern lines.
  pic->Line(g.ZoomFrom, 0, g.ZoomTo, 0, QBColor(0));
}

void plotActualRegression(PictureBox* pic, bool exporting) {
  const GraphState& g = graphState();
  const PatternSet& ps = patternSet();
  const Evaluation& ev = evaluation();
  const bool lines = plot::linesTicked(), points = plot::pointsTicked();
  const bool showExcluded = plot::showExcluded(), predict = appState().PredictMode;
  // The previous values are the start points of the next line segments. They are updated for every
  // pattern, hidden ones included, so a segment never starts from an older pattern.
  double previousA = 0, previousM = 0, lowHeight = 0, highHeight = 0;
  for (int32_t p = g.ZoomFrom; p <= g.ZoomTo; ++p) {
    const bool excluded = plot::isExcluded(p);
    long actColour = QBColor(0);
    // Training is tested first, so only patterns outside the training set can take the
    // extrapolation colour, unlike in the classifier graph.
    long modColour = flag(ps.IsTrain, p) ? QBColor(12) : extrapolated(p) ? QBColor(2) : QBColor(9);
    if (excluded) actColour = modColour = QBColor(14);
    const double a = plot::actualValue(p), m = ev.ModelOutputs(p);
    const bool missingInputs = flag(ps.IsMissingInputs, p), missingOutput = flag(ps.IsMissingOutput, p);
    if (exporting)
      exportRow(p, missingOutput ? plot::emptyText() : QVariant(a), missingInputs ? plot::emptyText() : QVariant(m));
    // The first pattern in the range has no predecessor to join. A segment needs both its ends: an
    // excluded pattern at either end hides it unless excluded ones are shown, and a missing value
    // at either end breaks the line concerned. In predict mode the model line ignores missing
    // inputs.
    if (lines && p > g.ZoomFrom) {
      const bool previousExcluded = plot::isExcluded(p - 1);
      if (!((excluded || previousExcluded) && !showExcluded)) {
        // Reset for each segment, because the points and marks further down leave a wider pen
        // behind.
        pic->setDrawWidth(1);
        if (!missingOutput && !flag(ps.IsMissingOutput, p - 1)) pic->Line(p - 1, previousA, p, a, QBColor(0));
        if (!((missingInputs || flag(ps.IsMissingInputs, p - 1)) && !predict))
          pic->Line(p - 1, previousM, p, m, previousExcluded ? QBColor(14) : modColour);
      }
    }
    previousA = a;
    previousM = m;
    if (points && (!excluded || showExcluded)) {
      pic->setDrawWidth(3);
      pic->PSet(p, a, actColour);
      if (!(missingInputs && !predict)) pic->PSet(p, m, modColour);
    }
    // The marks come after the ordinary points so that they cover them. The two heights are tested
    // separately because one pattern can be both the high and the low one.
    if (p == g.GraphHighPattern || p == g.GraphLowPattern) {
      pic->setDrawWidth(8);
      pic->PSet(p, a, QBColor(10));
      pic->PSet(p, m, QBColor(10));
      if (p == g.GraphLowPattern) lowHeight = a;
      if (p == g.GraphHighPattern) highHeight = a;
    }
  }

  if (dataSelection().LastMarkerIndex < 0) return;
  const double midY = (g.GraphScaleA[1] + g.GraphScaleB[1]) / 2;
  // Divided by 2.0 to keep the half: patterns 1 to 60 give 30.5, not 30.
  const double midX = (g.ZoomFrom + g.ZoomTo) / 2.0;
  for (const auto& [w, h] : {std::pair{g.GraphLowPattern, lowHeight}, std::pair{g.GraphHighPattern, highHeight}}) {
    const QString t = ps.MarkerValuesText(w);
    // Labels in the left half start at their pattern and those in the right half end at it, which
    // keeps them inside the picture. In the range 1 to 60, a label 6 wide for pattern 50 starts at
    // 44.
    pic->setCurrentX(w <= midX ? w : w - pic->TextWidth(t));
    pic->setCurrentY(h <= midY ? h - pic->TextHeight(t) : h);
    pic->Print(t);
  }
}

}  // namespace

void PlotActual() {
  PictureBox* pic = plot::picture("pic3");
  if (!pic) return;
  const bool classifier = classifierSettings().Classifier;
  if (classifier) {
    colourKey({{"lineMissingClass", QBColor(1)},
               {"lineOmitClass", QBColor(14)},
               {"lineCorrect", QBColor(12)},
               {"lineCorrectTest", QBColor(13)},
               {"lineWrong", QBColor(10)},
               {"lineWrongTest", QBColor(9)},
               {"lineBoundary", QBColor(0)},
               {"lineExtrapClass", QBColor(2)}});
  } else {
    colourKey({{"lineAct", QBColor(0)},
               {"lineAct1", QBColor(0)},
               {"linePred", QBColor(12)},
               {"linePred1", QBColor(12)},
               {"linePredTest", QBColor(9)},
               {"linePredTest1", QBColor(9)},
               {"lineWorstCol1", QBColor(10)},
               {"lineOmit", QBColor(14)},
               {"lineOmit1", QBColor(14)},
               {"lineExtrap", QBColor(2)},
               {"lineExtrap1", QBColor(2)},
               {"lineMissing", QBColor(1)},
               {"lineMissing1", QBColor(1)}});
  }
  const bool exporting = plot::exportMode();
  if (exporting) {
    const QString& name = dataSelection().OutputName;
    plot::startExport(4, graphState().ZoomTo);
    exportHeadings(QStringLiteral("Actual ") + name, QStringLiteral("Predicted ") + name);
  }
  // A failure ends this graph only; what was drawn stays.
  try {
    if (classifier)
      plotActualClassifier(pic, exporting);
    else
      plotActualRegression(pic, exporting);
  } catch (const std::exception&) {
  }
}

void PlotXY() {
  PictureBox* pic = plot::picture("pic2");
  if (!pic) return;
  const GraphState& g = graphState();
  const PatternSet& ps = patternSet();
  const Evaluation& ev = evaluation();
  colourKey({{"dotTrain", QBColor(12)},
             {"dotTest", QBColor(9)},
             {"dotExcluded", QBColor(14)},
             {"dotExtrapolated", QBColor(2)},
             {"lineXY", QBColor(0)},
             {"dotWorst", QBColor(10)}});
  // Scale entry 2 holds the limits of the actual values, along x, and entry 0 those of the model
  // outputs, along y.
  const double lowActual = g.GraphScaleA[2], highActual = g.GraphScaleB[2];
  const double lowModel = g.GraphScaleA[0], highModel = g.GraphScaleB[0];
  const bool exporting = plot::exportMode();
  if (exporting) {
    const QString& name = dataSelection().OutputName;
    plot::startExport(4, g.ZoomTo);
    exportHeadings(QStringLiteral("Actual ") + name, QStringLiteral("Model ") + name);
  }
  pic->setFontSize(10);
  const bool markers = dataSelection().LastMarkerIndex >= 0, showExcluded = plot::showExcluded();
  for (int32_t p = g.ZoomFrom; p <= g.ZoomTo; ++p) {
    const double a = plot::actualValue(p), m = ev.ModelOutputs(p);
    const bool missingInputs = flag(ps.IsMissingInputs, p), missingOutput = flag(ps.IsMissingOutput, p);
    if (exporting)
      exportRow(p, missingOutput ? plot::emptyText() : QVariant(a), missingInputs ? plot::emptyText() : QVariant(m));
    long colour;
    // Exclusion is decided first, so an excluded high or low pattern gets neither the highlight
    // nor a label.
    if (plot::isExcluded(p)) {
      if (!showExcluded) continue;
      pic->setDrawWidth(6);
      colour = QBColor(14);
    } else if (p == g.GraphHighPattern || p == g.GraphLowPattern) {
      pic->setDrawWidth(9);
      colour = QBColor(10);
      if (markers) {
        const QString t = ps.MarkerValuesText(p);
        const double w = pic->TextWidth(t), h = pic->TextHeight(t);
        pic->setCurrentY(m > (highModel - lowModel) / 2 + lowModel ? m + h / 2 : m - 3 * h / 2);
        // Points above the diagonal are labelled to the left and the others to the right, away
        // from the line, unless the text would run off that side. On a scale of 0 to 100 with text
        // 20 wide, a = 30 above the diagonal starts the text at 10, but a = 15 keeps it at 15.
        // Below the diagonal, a = 90 moves it back to 70.
        if (a < m)
          pic->setCurrentX(lowActual + w <= a ? a - w : a);
        else
          pic->setCurrentX(highActual - w <= a ? a - w : a);
        pic->Print(t);
      }
    } else {
      const bool test = flag(ps.IsTest, p);
      pic->setDrawWidth(test ? 6 : 4);
      colour = test ? (extrapolated(p) ? QBColor(2) : QBColor(9)) : QBColor(12);
    }
    // A point needs both coordinates; the export row above is written regardless, with an empty
    // cell for the missing one.
    if (!missingOutput && !missingInputs) pic->PSet(a, m, colour);
  }

  const QString r = XYCorrelationText();

  pic->setDrawWidth(2);
  // The line of perfect agreement, where model equals actual. It uses the actual limits for both
  // coordinates.
  pic->Line(lowActual, lowActual, highActual, highActual, QBColor(0));

  pic->setFontSize(16);
  pic->setCurrentX(pic->ScaleLeft() + pic->TextWidth(QStringLiteral("x")));
  pic->setCurrentY(pic->ScaleTop());
  pic->Print(QStringLiteral("Model"));
  pic->setCurrentX(pic->ScaleLeft() + pic->ScaleWidth() - pic->TextWidth(QStringLiteral("ActualXx")));
  pic->setCurrentY(pic->ScaleTop() + pic->ScaleHeight() - pic->TextHeight(QStringLiteral("X")));
  pic->Print(QStringLiteral("Actual"));

  // The font size must be set before TextWidth is called, since the centring depends on the width
  // in the font that prints.
  pic->setFontSize(8);
  pic->setCurrentX(pic->ScaleLeft() + pic->ScaleWidth() / 2 - pic->TextWidth(r) / 2);
  pic->setCurrentY(pic->ScaleTop());
  pic->Print(r);
}

void PlotXY1() {
  PictureBox* pic = plot::picture("pic13");
  if (!pic) return;
  GraphState& g = graphState();
  const PatternSet& ps = patternSet();
  // This changes the shared graph state, not a local copy, so train and test colouring stays on
  // after this graph. Without a possible classifier, the sign of the output does not separate two
  // classes worth colouring.
  if (!classifierSettings().PotentialClassifier) g.ColourTrainTest = true;
  colourKey({{"LineXY1false", g.FalseColour},
             {"LineXY1true", g.TrueColour},
             {"LineXY1Train", QBColor(2)},
             {"LineXY1Test", QBColor(13)},
             {"LineXY1Omitted", QBColor(14)}});
  pic->setDrawWidth(1);
  // Variables are plotted in their scaled form, so the diagonal and the frame span -1 to 1 on both
  // axes.
  pic->Line(-1, -1, 1, 1, QBColor(12));
  pic->Line(-1, -1, 1, 1, QBColor(12), PictureBox::Box);
  pic->setDrawWidth(6);
  const int32_t vx = g.XY1VarX, vy = g.XY1VarY;
  const bool exporting = plot::exportMode();
  if (exporting) {
    plot::startExport(4, g.ZoomTo);
    exportHeadings(variableName(vx), variableName(vy));
  }
  const bool showExcluded = plot::showExcluded();
  for (int32_t p = g.ZoomFrom; p <= g.ZoomTo; ++p) {
    const bool excluded = plot::isExcluded(p);
    const bool drawn = !excluded || showExcluded;
    long colour;
    if (excluded)
      colour = QBColor(14);
    else if (!g.ColourTrainTest)
      colour = ps.OutputData(p) > 0 ? g.TrueColour : g.FalseColour;
    else
      colour = flag(ps.IsTest, p) ? QBColor(13) : QBColor(2);
    const double x = variableValue(p, vx), y = variableValue(p, vy);
    // A value missing on either axis drops the point, yet the pattern is still exported, as are
    // hidden excluded ones.
    if (drawn && x != kMissingValue && y != kMissingValue) pic->PSet(x, y, colour);
    if (exporting) exportRow(p, variableExport(x, vx), variableExport(y, vy));
  }
  // The names and the correlation go just outside the frame, so the picture's scale has to reach a
  // little beyond -1 and 1.
  pic->setCurrentX(-1.08);
  pic->setCurrentY(1.1);
  pic->Print(variableName(vy));
  pic->setCurrentX(0);
  pic->setCurrentY(-1.01);
  pic->Print(variableName(vx));

  const QString r = XY1CorrelationText();
  pic->setCurrentX(-0.3);
  pic->setCurrentY(1.1);
  pic->Print(r);
}

QString XYCorrelationText() {
  const GraphState& g = graphState();
  const PatternSet& ps = patternSet();
  const Evaluation& ev = evaluation();
  std::vector<double> trainActual, trainModel, testActual, testModel;
  for (int32_t p = g.ZoomFrom; p <= g.ZoomTo; ++p) {
    // Excluded patterns are left out even while they are shown, and so are the marked high and low
    // patterns. The printed R2 can therefore differ from what the visible points suggest.
    if (plot::isExcluded(p) || p == g.GraphHighPattern || p == g.GraphLowPattern) continue;
    // A pattern without an actual value has nothing to correlate.
    if (flag(ps.IsMissingOutput, p)) continue;
    const bool test = flag(ps.IsTest, p);
    (test ? testActual : trainActual).push_back(plot::actualValue(p));
    (test ? testModel : trainModel).push_back(ev.ModelOutputs(p));
  }
  QString r;
  // At least three patterns are required, because any two distinct points lie on a straight line
  // and would give a meaningless perfect fit. A group that is too small is simply left out of the
  // text.
  if (trainActual.size() > 2)
    r = QStringLiteral("R2 Train = ") + formatFixed(CorrelationSquared(trainActual, trainModel), 3);
  if (testActual.size() > 2)
    r += QStringLiteral("  R2 Test = ") + formatFixed(CorrelationSquared(testActual, testModel), 3);
  // Added only if there is a figure to qualify and the zoom leaves patterns out, such as 1 to 30
  // of 60.
  if (!r.isEmpty() && (g.ZoomFrom != 1 || g.ZoomTo != ps.PatternCount))
    r += QStringLiteral(" - within current zoom range      ");
  return r;
}

QString XY1CorrelationText() {
  const GraphState& g = graphState();
  const PatternSet& ps = patternSet();
  // Over every loaded pattern, excluded ones too, leaving out missing values.
  const int64_t cells = int64_t{ps.PatternCount} * ps.BiasIndex;
  // The spans are views of the arrays, not copies. The cell count is multiplied in 64 bits because
  // patterns times columns could overflow 32: 100000 by 30000 is already 3000000000.
  const std::span<const double> inputs(ps.InputData.first(), static_cast<size_t>(cells));
  const std::span<const double> outputs(ps.OutputData.first(), static_cast<size_t>(ps.PatternCount));
  const double r2 = korlog_facade::RSquaredF(inputs, outputs, ps.PatternCount, ps.NumInputs, g.XY1VarX, g.XY1VarY, -2, 1);
  // The root of R2 gives only the strength of the relation, not its direction: correlations of 0.9
  // and -0.9 both have R2 0.81 and print as 0.900.
  return QStringLiteral("correl = ") + formatFixed(std::sqrt(r2), 3) + QStringLiteral("   R2 = ") + formatFixed(r2, 3);
}

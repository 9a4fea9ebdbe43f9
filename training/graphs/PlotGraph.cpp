/*
 * Redraws the current training graph and keeps the error chart on pic8 going. PlotGraph refuses
 * nested calls and calls that are not due, then prepares the shared graph state, adds a history
 * point, sets up the scales and hands over to one plotter chosen by the kind text. The plotters
 * take their settings from that state, so the preparation has to come first. A standard exception
 * ends a drawing quietly, and a picture that is not there is skipped. The grid functions work
 * apart from this path, on pic14.
 */
#include "training/graphs/PlotGraph.h"

#include "platform/MsgBox.h"
#include "platform/PictureBox.h"
#include "training/ErrorLabels.h"
#include "training/Evaluation.h"
#include "training/GraphAreas.h"
#include "training/GraphState.h"
#include "training/Network.h"
#include "training/TrainingPass.h"
#include "training/TrainingSets.h"
#include "training/TrainingState.h"
#include "training/TrainingUi.h"
#include "training/graphs/Plotters.h"

#include <algorithm>
#include <cmath>
#include <exception>

namespace {

// While training runs with "Graph On" clear, only the epochs of an automatic step draw.
// An interval of 0 is a failed test: nothing is drawn.
bool redrawDue() {
  // Exclusion is looked at before pruning. With an exclusion interval of 5, epoch 10 draws at
  // once, while epoch 12 draws only if pruning is due.
  const TrainingState& t = trainingState();
  if (t.TrainingStopped || trainingUi().isChecked(QStringLiteral("Check1"))) return true;
  if (t.AutoExclude) {
    // Tested before the remainder, which is undefined for a divisor of 0. It also ends the whole
    // test, so a pruning epoch does not draw either.
    if (t.AutoExcludeEpochs == 0) return false;
    if (t.Epoch % t.AutoExcludeEpochs == 0) return true;
  }
  if (t.AutoPrune) {
    if (t.AutoPruneEpochs == 0) return false;
    if (t.Epoch % t.AutoPruneEpochs == 0) return true;
  }
  return false;
}

bool anyNeuronTicked() {
  const Network& n = network();
  return CountTrueFlags(n.FirstHidden, n.LastHidden, n.PlotNeuron) >= 1;
}

// A kind that matches no branch, or whose extra condition fails, draws nothing and raises no
// error; the picture was already prepared by then.
void callPlotter(const QString& kind) {
  GraphState& g = graphState();
  Network& n = network();
  if (kind == QLatin1String("XY")) {
    PlotXY();
  } else if (kind == QLatin1String("ERROR")) {
    PlotErrors();
  } else if (kind == QLatin1String("ACTUAL")) {
    PlotActual();
  } else if (kind == QLatin1String("COMPONENTS") && anyNeuronTicked()) {
    PlotComponents();
  } else if (kind == QLatin1String("CADD") && anyNeuronTicked()) {
    PlotAddedComponents();
  } else if (kind == QLatin1String("WEIGHTS")) {
    // Runs before the weight range is taken, so that the range and the drawing use the same
    // weights. The CONNECTIONS branch goes without this step.
    MakeOutputWeightsPositive();
    GetWeightRange(g.SmallestWeightIH, g.SmallestWeightHO, n.FirstHidden, n.LastHidden, n.BiasIndex, n.WIH, n.WHO,
                   g.ScaleIH, g.ScaleHO);
    PlotWeights();
  } else if (kind == QLatin1String("CONNECTIONS")) {
    GetWeightRange(g.SmallestWeightIH, g.SmallestWeightHO, n.FirstHidden, n.LastHidden, n.BiasIndex, n.WIH, n.WHO,
                   g.ScaleIH, g.ScaleHO);
    PlotConnections();
  } else if (kind == QLatin1String("INPUTS") && g.WhichVariable >= 1) {
    PlotInputs();
  } else if (kind == QLatin1String("DIST")) {
    PlotDistribution();
  } else if (kind == QLatin1String("ERRSMOOTH")) {
    PlotSmoothedErrors();
  } else if (kind == QLatin1String("ERRTIME")) {
    PlotLaggedErrors();
  } else if (kind == QLatin1String("XY1")) {
    PlotXY1();
  } else if (kind == QLatin1String("CLASS1")) {
    int16_t view = g.ClassChartType;
    PlotLiftChart(view);
  }
}

// A step of the history chart that fails is skipped; the next one still runs.
template <typename F>
void tryStep(F&& step) {
  // Only standard exceptions are swallowed; anything else passes through to the caller.
  try {
    step();
  } catch (const std::exception&) {
  }
}

QString liftLabel(double value, int decimals) { return labelNumber(value, decimals); }

}  // namespace

void PlotGraph() {
  GraphState& g = graphState();
  // A call that arrives during a drawing is dropped, not queued. The flag is left alone here,
  // because it belongs to the drawing in progress.
  if (g.PlotGraphBusy) return;
  if (!redrawDue()) return;
  g.PlotGraphBusy = true;
  try {
    g.XLExportData.redim(0, 0, 0, 0);  // the export's table holds one empty cell until a plotter fills it
    SetZoomButtons();
    g.GraphValid = true;
    // Comes before the plot data and the plotter, so a failure in either of them does not cost the
    // history its point.
    PlotErrorHistory();
    CalcComponentPlotData(g.ZoomFrom, g.ZoomTo);
    SetUpGraphAreas();
    callPlotter(g.GraphType);
  } catch (const std::exception&) {
    // A drawing that fails ends quietly; what was drawn stays on the picture.
  }
  // Also reached after a caught exception; if the flag stayed set, every later redraw would be
  // refused.
  g.PlotGraphBusy = false;
}

// A count of 0 means that the chart must be cleared and scaled anew. The tests at the start only
// reset the count, and the block after them does the restart.
void PlotErrorHistory() {
  GraphState& g = graphState();
  const Evaluation& e = evaluation();
  PictureBox* pic = trainingUi().picture(QStringLiteral("pic8"));
  const bool withTest = e.TestPatsEvaluated > 0;

  tryStep([&] {
    if (pic) pic->setDrawWidth(2);
  });
  // The horizontal scale ends at 500, so the next point starts a new chart.
  if (g.ErrorHistoryCount >= 500) g.ErrorHistoryCount = 0;
  // A value exactly on a bound still fits.
  const auto outside = [&](double v) { return v > g.ErrorHistoryTop || v < g.ErrorHistoryBottom; };
  if (outside(e.ThisErrorTr) || outside(e.BestErrorTr)) g.ErrorHistoryCount = 0;
  if (withTest && outside(e.ErrorTe)) g.ErrorHistoryCount = 0;

  if (g.ErrorHistoryCount == 0) {
    tryStep([&] {
      if (pic) pic->Cls();
    });
    // Errors of 0.6 for test, 0.5 for training and 0.4 for the best give a top of 1.2 and a bottom
    // of 0.1. A training error of 5 would raise the top to 5.
    double top = withTest ? 2 * e.ErrorTe : 2 * e.ThisErrorTr;
    if (withTest && e.ThisErrorTr > top) top = e.ThisErrorTr;
    double bottom = e.BestErrorTr == 0 ? 1.0 : e.BestErrorTr / 4;
    // Prevents a scale of zero height: a training error of 0.5 with a best error of 0 and no test
    // patterns gives 1 for both ends, and the bottom then becomes 2.
    if (top == bottom) bottom += 1;
    tryStep([&] {
      if (pic) pic->Scale(1, top, 500, bottom);
    });
    // Kept even when there is no picture, because the next call compares its errors with these
    // bounds.
    g.ErrorHistoryTop = top;
    g.ErrorHistoryBottom = bottom;
    tryStep([] { ShowLastImprovement(); });
  }

  const int16_t n = static_cast<int16_t>(g.ErrorHistoryCount + 1);
  if (pic) {
    if (!classifierSettings().Classifier) tryStep([&] { pic->PSet(n, e.ThisErrorTr, QBColor(0)); });
    tryStep([&] { pic->PSet(n, e.BestErrorTr, QBColor(12)); });
    if (withTest) tryStep([&] { pic->PSet(n, e.ErrorTe, QBColor(9)); });
  }
  // Advances even if a point could not be drawn, so the horizontal position keeps counting the
  // calls.
  g.ErrorHistoryCount = n;
}

long GetPlotColour(int16_t code) {
  switch (code) {
    case 1: return QBColor(2);
    case 2: return graphState().TrueColour;
    case 3: return graphState().FalseColour;
    default: return QBColor(0);
  }
}

double PowerOfTwo(double x) { return std::pow(2.0, x); }

void SetGridLines(int16_t which) {
  GraphState& g = graphState();
  g.RegularGridLines = which == 1;
  PictureBox* pic = trainingUi().picture(QStringLiteral("pic14"));
  const long background = pic ? pic->BackColor() : QBColor(15);
  // The other style is painted over in the background colour first. The chosen style must follow,
  // because it restores the vertical lines and labels that both styles share.
  DrawLiftGrid(background, !g.RegularGridLines, g.ClassChartType);
  DrawLiftGrid(QBColor(0), g.RegularGridLines, g.ClassChartType);
}

// Draws the verticals and the labels of both scales in one pass, then the lift levels for views 0
// and 2. View 2 also sets LiftBaseLevel, but not when the picture is absent, since the function
// returns before that.
void DrawLiftGrid(long colour, bool regular, int16_t view) {
  GraphState& g = graphState();
  PictureBox* pic = trainingUi().picture(QStringLiteral("pic14"));
  if (!pic) return;
  pic->setDrawWidth(1);
  const auto printAt = [&](double x, double y, const QString& text) {
    pic->setCurrentX(x);
    pic->setCurrentY(y);
    pic->Print(text);
  };
  const bool liftView = view == 0 || view == 2;

  for (int x = 0; x <= 100; x += 10) {
    pic->Line(x, 0, x, 100, colour);
    if (regular) pic->Line(0, x, 100, x, colour);
    printAt(x - 1, -0.5, QString::number(x));
    if (view == 2 && x > 0) {
      // Each decile number is centred in the ten units to its left: "(2)" belongs to x = 20 and is
      // centred on 15.
      const QString decile = QStringLiteral("(") + QString::number(x / 10) + QStringLiteral(")");
      printAt(x - 5 - pic->TextWidth(decile) / 2, -1.5, decile);
    }
    QString label;
    if (liftView) {
      // More zoom needs finer labels: a LiftZoom of 2 gives no decimals, 4 gives one and 8 gives
      // two.
      const int decimals = g.LiftZoom <= 2 ? 0 : g.LiftZoom <= 4 ? 1 : 2;
      label = liftLabel(x / g.LiftZoom, decimals);
    } else {
      label = QString::number(x);
    }
    // View 3 sets no position, so its label follows wherever the previous print left off.
    if (view != 3) {
      pic->setCurrentX(view == 1 ? -3.5 : 100.5);
      // Each label is centred on its line, "0" too: it is raised only as far as the
      // picture's bottom edge needs, so that it never names a level above its own.
      const double textHeight = pic->TextHeight(QStringLiteral("0"));
      double top = x - textHeight / 2;
      // ScaleTop plus ScaleHeight is the bottom edge: 110 and -120 give -10. A negative height
      // means that values grow upwards.
      if (x == 0 && pic->ScaleHeight() < 0) top = std::max(top, pic->ScaleTop() + pic->ScaleHeight() - textHeight);
      pic->setCurrentY(top);
    }
    pic->Print(label);
  }

  if (liftView) {
    const Evaluation& e = evaluation();
    if (view == 2) {
      // Without evaluated patterns the share below would divide by zero, so a base of 1 stands in.
      // The message appears only when training is stopped.
      if (e.TrainPatsEvaluated < 1) {
        g.LiftBaseLevel = 1.0;
        if (trainingState().TrainingStopped)
          MsgBox(QStringLiteral("Please select a minimiser other than 'Turbo'"), vbOKOnly);
      } else {
        // 50 true patterns among 200 give a base of 25 percent.
        g.LiftBaseLevel = 100.0 * g.LiftTrueCount / e.TrainPatsEvaluated;
      }
    }
    const double start = view == 2 ? 0 : g.LiftBaseLevel;
    // Ten steps lead from the start to 100: a base of 25 in view 0 gives steps of 7.5, with lines
    // at 25, 32.5, 40 and so on.
    const double step = (100 - start) / 10;
    const auto levelLabel = [&](double y) {
      // A label is the level as a multiple of the base: level 50 over a base of 25 at zoom 1 reads
      // 2.00. A base near zero would give meaningless or infinite numbers.
      if (g.LiftBaseLevel > 0.01)
        printAt(-3.5, y - pic->TextHeight(QStringLiteral("0")) / 2, liftLabel(y / g.LiftBaseLevel / g.LiftZoom, 2));
    };
    // A base of 100 makes the step 0, and the loop below would never end.
    if (step > 0) {
      for (double y = start; y <= 100; y += step) {
        if (!regular) pic->Line(0, y, 100, y, colour);
        levelLabel(y);
      }
      // Drawn separately, because rounding in the repeated additions can carry the loop past 100
      // before it draws that line.
      pic->Line(0, 100, 100, 100, colour);
      levelLabel(100);
    }
  }
  // The square grid already has this line from x = 0 in the first loop.
  if (!regular) pic->Line(0, 0, 100, 0, colour);
}

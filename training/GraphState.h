#pragma once
// What the training graphs show and the plot data prepared for them before each drawing.
#include "platform/VbArray.h"

#include <QString>
#include <QVariant>
#include <cstdint>

class QIODevice;

struct GraphState {
  QString GraphType = QStringLiteral("CONNECTIONS");  // a GraphKind keyword
  int32_t ZoomFrom = 1, ZoomTo = 0;                  // patterns shown by the per-pattern graphs
  int32_t WhichVariable = 0;                         // columns ticked for the INPUTS graph
  bool InputsReplotPending = false;
  int16_t RedisplayInterval = 10;                    // redraw and autosave every N epochs, at least 1
  bool GraphRedrawn = false;                         // an automatic step already redrew this epoch

  double GraphMinValue = 0, GraphMaxValue = 0;
  int32_t GraphLowPattern = 0, GraphHighPattern = 0;
  bool GraphScaled = false;
  double GraphScaleA[3] = {0, 0, 0};  // lower bounds: 0 outputs, 1 both, 2 targets (components: 1)
  double GraphScaleB[3] = {0, 0, 0};  // upper bounds
  int32_t MaxNameLength = 0;
  float MarkerSize = 0;               // a hundredth of the zoom range
  double ComponentPlotTop = 0, ComponentPlotBottom = 0;
  double SmallestWeightIH = 0, SmallestWeightHO = 0;
  double ScaleIH = 1, ScaleHO = 1;

  bool AbsoluteErrors = false;
  bool AbsoluteTime = false;
  bool HotSpots = false;
  int16_t XY1SelectMode = 0;  // 0 cancel, 1 exclude, 2 include
  bool GraphValid = false;    // no mouse marker is drawn on the current graph
  int16_t PickedWeightNeuron = 0, PickedWeightInput = 0;  // the weight picked on WEIGHTS, 0 none
  Array1<long> SeriesColours;  // INPUTS colour of column k (1..BiasIndex)
  // Every pattern of the zoom range is excluded: this drawing shows them without changing
  // the user's PlotExcluded setting.
  bool ShowExcludedThisDrawing = false;
  bool XLExportMode = false;
  // The graph's data for the spreadsheet export, indexed column first, then row (row 0 headings).
  Array2<QVariant> XLExportData;

  long TrueColour = 0, FalseColour = 0;  // class 1 and class 0 points and bars
  bool ColourTrainTest = false;           // XY1 coloured by set (true) or by class
  bool WeightsPlotOption = false;         // WEIGHTS shaded by magnitude (true) or direction
  int16_t XY1VarX = 0, XY1VarY = 0;       // XY1 axes: 1..NumInputs an input, BiasIndex the output

  // What the training window's graph panel has chosen.
  int16_t GraphOption = 4;          // index of the chosen graph-type option

  // CLASS1: the view (0 cumulative lift, 1 cumulative gains, 2 decile lift, 3 data), its zoom
  // and grid style, the no-gain level and the training set's True count of the last chart.
  int16_t ClassChartType = 0;
  double LiftZoom = 1;
  bool RegularGridLines = false;
  double LiftBaseLevel = 0;
  int32_t LiftTrueCount = 0;

  // DIST: which patterns the bars show (1 all, 2 class 1, 3 class 0), whether the next
  // drawing reuses DistTable, the ratio overlays and the range and bins last drawn.
  int16_t ALLorClass = 1;
  bool DistChanged = false;
  bool HistRatio = false, HistRatioSpline = false;
  double DistLow = 0, DistHigh = 0;
  int32_t DistBinCount = 0;
  int32_t DistFirstBin = 0, DistLastBin = 0;
  Array2<double> DistTable;  // (1..11, 1..bins)
  // While DistRefresh is set the drawing writes DistTable to DistFile (opened by the caller)
  // with DistDelimiter between fields, then clears DistRefresh.
  bool DistRefresh = false;
  QIODevice* DistFile = nullptr;
  QString DistDelimiter;
  bool DistFileFailed = false;  // the last write to DistFile failed

  // The dispatcher's own state and the error history chart on pic8.
  bool PlotGraphBusy = false;
  int16_t ErrorHistoryCount = 0;
  double ErrorHistoryTop = 0, ErrorHistoryBottom = 0;
};

GraphState& graphState();
void resetGraphState();

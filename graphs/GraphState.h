#pragma once
// What the training graphs show and the plot data prepared for them before each drawing.
#include <QString>
#include <cstdint>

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
  bool XLExportMode = false;
};

GraphState& graphState();
void resetGraphState();

#pragma once
// What the mouse does on the training graphs: on the per-pattern graphs (ERROR, ACTUAL,
// COMPONENTS, CADD, INPUTS) the read-out of the pattern under it, zoom by a left drag and
// exclusion or inclusion by a right click or drag; the pattern read-out of ERRTIME; the bin
// read-out and bin-range drag of DIST; the polygon selection on XY1. Markers, drag bands
// and rubber bands are drawn in invert mode over the finished graph, so drawing one again
// removes it.
#include <QString>
#include <cstdint>

// What these handlers need of the windows beyond TrainingUi.
class GraphMouseUi {
 public:
  enum Pointer { DefaultPointer, ResizePointer };
  virtual ~GraphMouseUi() = default;
  // The main window's popup menu mnuXY1Excluding at the mouse; returns once it has closed,
  // its items having set XY1SelectMode (closed without a choice: left as it was).
  virtual void showExclusionMenu() = 0;
  virtual void setMousePointer(Pointer pointer) = 0;
  virtual void setToolTip(const QString& control, const QString& text) = 0;
  // Selected entry of a list (lstWhatDistribution, lstX, lstY), -1 none.
  virtual int listIndex(const QString& list) const = 0;
  // The DIST graph redrawn over the bin range shown in cmbDistBinRange(0) and (1).
  virtual void btnDIST_Click() = 0;
};

// The installed one, or a stand-in that chooses "Cancel" and does nothing else.
GraphMouseUi& graphMouseUi();
void setGraphMouseUi(GraphMouseUi* ui);  // nullptr goes back to the stand-in

// The training window's own state of these handlers.
struct GraphMouseState {
  bool ExclusionDisabled = true;  // right-button actions on the per-pattern graphs refused
  bool RangeDragging = false;
  int32_t DragAnchorPattern = 0, DragEndPattern = 0;
  int32_t MousePattern = 0, LastMousePattern = 0;
  int32_t BandEndPattern = 0;     // end of the drag band on the picture, 0 none
  double MarkerErrorValue = 0, MarkerActualValue = 0, MarkerModelValue = 0, MarkerInputValue = 0;
  bool PolygonDrawing = false;
  double RubberBandX = 0, RubberBandY = 0;
  int32_t BinDragStart = -1, BinDragEnd = -1;
};
GraphMouseState& graphMouse();
void resetGraphMouse();

// The pattern under the mouse at X on a per-pattern graph: halves go up.
int32_t PatternAt(double x);
// v formatted "0.0000" without trailing zeros (12.5, 7, 0.123).
QString TrimmedNumber(double value);

// Per-pattern graphs; button 1 left, 2 right, 4 middle; X, Y in the picture's units.
void GraphMouseDown(int button, int shift, double x, double y);
void GraphMouseMove(int button, int shift, double x, double y);
void GraphMouseUp(int button, int shift, double x, double y);
void ChkLock_Click();
void HideMarkerPanel();
void ShowMarkerPanel();
void EraseGraphMarker();
void ShowPatternValues(int32_t pattern);
void ShowPatternType(int32_t pattern);
void DrawActualMarker(int32_t pattern, double actual, double model);

// ERRTIME (pic12), MouseMove.
void ShowLaggedErrorReadout(double x, double y);
// The window outside the graphs, MouseMove: the WEIGHTS read-out is cleared.
void ClearWeightReadout();

// DIST (Pic10).
void BinMouseDown();
void BinMouseUp();
void ShowBinReadout(int button, int shift, double x, double y);
void ApplyBinRangeDrag();

// XY1 (pic13).
void PolygonMouseDown(int button, double x, double y);
void PolygonMouseMove(double x, double y);
void ApplyPolygonSelection();

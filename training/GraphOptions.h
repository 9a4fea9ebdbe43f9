#pragma once
// What the graph display options of the training window do: the zoom range, the error
// graph switches, points and lines, the INPUTS columns, the XY1 axes, the weights shading,
// the lift chart's view, zoom and grid, and the DIST graph's variable, bins and histogram
// options. Each function is the handling of one control; the window calls it from the
// user's action (signals raised by code are not connected, so where a design handler runs
// another control's handling, these functions call it themselves).
#include <QString>
#include <cstdint>

// Window-level choices these handlers keep between events.
struct GraphOptionFields {
  bool SingleSeries = true;          // INPUTS shows one column at a time
  bool MarkCurrentVariable = false;  // mark the current INPUTS entry once
  int16_t LastDistributionChoice = -1;
  bool FillingBinRange = false;
  bool ShowTestGrid = false;         // the test set's decile table is in front
};
GraphOptionFields& graphOptionFields();
void resetGraphOptionFields();

// Text converted to a whole number, halves to the even neighbour; ok false when not numeric
// or outside the 32-bit range.
int32_t wholeNumber(const QString& text, bool* ok = nullptr);

// Zoom.
void ReadZoomRange();
void ZoomButtonClick(int index);        // btnZoom(0..4)
void ZoomBoxEnter();                    // Enter in txtZoom(0) or (1)
void ZoomUpDownChange(bool fromEnd, int value);  // zoomfrom_UpDown (true) or zoomto_UpDown

// Error graph switches (chkAbsolute, chkABSTime, chkHotSpots) after the box changed.
void AbsoluteErrorsClick();
void AbsoluteTimeClick();
void HotSpotsClick();

// ChkDot (dotClicked) or chkLine after the click.
void PointsLinesClick(bool dotClicked);

// lstWhichVariable's selection handling.
void WhichVariableClick();
// lstX / lstY.
void SetXY1Variables();
void ColourTrainTestClick(int index);
void WeightsOptionClick(int index);

// Lift chart.
void ClassChartTypeClick(int index);
void LiftZoomClick(int index);
// chkWhichGridLines(index) after the click; returns the grid style to apply (1 square, 0 lift).
int WhichGridLinesClick(int index);
void ShowDecileGrid(int16_t index);

// DIST graph.
void WhatDistributionClick();
void ChooseDefaultBinCount();
void ShowBinWidth();
void FillBinRange(int32_t count);
void EnableBinRange(bool enable);
bool IsWholeNumber(double value);
void DistReplotClick();                 // btnDIST "Re Plot"
void DistAllClick();                    // cmdDistAll
void DistBinRangeClick();               // cmbDistBinRange(0) or (1)
void ColumnsTextChanged();              // txtColumns
void ColumnsSliderMoved(int value);     // sldColumns, by the user
void ColumnsUpDownChange(int value);    // cols_UpDown
void HistogramClick();
void HistHistClick();
void HistDifferentialClick();
void HistRatioClick();
void SplineSignificanceChange(int value);
void IncludeOmittedClick();
void ALLorClassClick(int index);
void SetHistogramOptionsVisible(bool show);
void CheckDiffVisible();
void CheckHistVisible();
// cmdShowDistData: false (after the message) when the classifier's error is chosen.
bool ShowDistDataAllowed();

constexpr int kMaxBins = 5000;  // sldColumns' maximum

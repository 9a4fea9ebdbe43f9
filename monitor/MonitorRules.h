#pragma once
// The model monitor's rules that need no window: the captions that follow the chosen
// descriptions, the option boxes of the distribution chart, the fit of the tab control and
// chart areas to the window (in twips), where a legend lands, the readers of typed cells,
// and the chart colours.
#include "platform/TwipsRect.h"

#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <vector>

// --- Descriptions of the two output values ---
struct DescriptionPair {
  QString bad, other;
};
// The rows both description lists offer, row 0 from the output's (trimmed) name.
std::vector<DescriptionPair> descriptionPairs(const QString& outputName);
inline const QString kDescriptionTip = QStringLiteral(" select text to display or enter your own ");

struct GoodBadCaptions {
  QString lowScores, highScores, bad;
};
// The first 11 characters of the bad description, as typed (not trimmed).
GoodBadCaptions goodBadCaptions(const QString& badDescription);
QString aliasCaption(const QString& scoreField);  // "= alias for " and the trimmed name
QString cohortLimitCaption();

// --- The option boxes of the distribution chart: 0 "Split by Target", 1 "Equalise
// Scale", 2 "Probability", 3 "Gain" ---
struct DistributionOptions {
  std::array<bool, 4> ticked{}, shown{true, false, false, false};
};
// The boxes after box `index` was clicked (its new tick already in `before`).
DistributionOptions cascadeDistributionOptions(DistributionOptions before, int index);

// --- Window fit, in twips ---
inline constexpr int kTabMinWidth = 10695, kTabMinHeight = 7215;
struct MonitorFit {
  TwipsRect tab;
  std::vector<TwipsRect> chartAreas;  // in the order given
};
// The tab control keeps its left and top and fills the window's inner area less its left
// margin on every side (never below its design size); each chart area (left, top within
// the tab control) fills the tab control less 200 on the right and below, at least 1000.
MonitorFit fitMonitor(int innerWidth, int innerHeight, const TwipsRect& tab, const std::vector<TwipsRect>& chartAreas);

// --- Where a legend lands, in the chart area's units ---
struct ChartFrame {
  double left = 0, top = 0, width = 0, height = 0;  // the area's scale; negative = reversed
};
struct LegendPlace {
  double left = 0, top = 0;
};
LegendPlace homePlace(const ChartFrame& chart);
// The K-S chart's curves rise from the bottom left to the top right and leave its bottom
// right corner free: its legend sits there, inside the plot's box (given in the chart's
// units), never left of the box's left edge.
LegendPlace bottomRightPlace(double boxLeft, double boxRight, double boxBottom, double legendWidth,
                             double legendHeight);
// (x, y) in the pad's units over its inner size: the chart's whole width across, its height
// less the legend's own down, unclamped.
LegendPlace dragPlace(double x, double y, double padWidth, double padHeight, const ChartFrame& chart,
                      double legendHeight);

// --- Typed cells ---
// A number as a user types it ("," or "." for the decimals, blanks around), else false.
bool readNumericText(const QString& text, double* value);
// What the readers return; each writes `shown` back into the cell.
struct CellReading {
  double value = 0;
  QString shown;
};
// A whole number rounded halves to even; text that is no number, a number outside 16 bits
// or one below the minimum gives the default.
CellReading readIntegerCell(const QString& text, int16_t fallback, int16_t minimum);
// A number; one that is not at least the minimum gives the default.
CellReading readDoubleCell(const QString& text, double fallback, double minimum);
// The text when it is a number, else "".
QString readNumberCell(const QString& text);
// The number unless it equals `excluded`, else the default.
CellReading readValueCell(const QString& text, double fallback, double excluded);

// --- Chart colours, 0x00BBGGRR ---
std::array<long, 16> monitorPalette();
// Cohort c is drawn in entry c mod 15.
long cohortColour(const std::array<long, 16>& palette, int cohort);

/*
 * Stateless functions that turn plain values into captions, box states, rectangles, legend
 * positions, cell readings and colours, so they can run in any order and be tested without a
 * window. The cell readers share readNumericText, which alone decides whether a text is a number;
 * each then applies its own rule for what to use instead. Sizes and positions are worked out from
 * the arguments on every call, so nothing carries over from one call to the next.
 */
#include "monitor/MonitorRules.h"

#include "platform/NumberFormat.h"

#include <algorithm>
#include <cmath>

std::vector<DescriptionPair> descriptionPairs(const QString& outputName) {
  const QString name = outputName.trimmed();
  return {{name, QStringLiteral("not ") + name},
          {QStringLiteral("bad"), QStringLiteral("good")},
          {QStringLiteral("respond"), QStringLiteral("non respond")},
          {QStringLiteral("winner"), QStringLiteral("loser")},
          {QStringLiteral("accept"), QStringLiteral("decline")},
          {QStringLiteral("true"), QStringLiteral("false")}};
}

GoodBadCaptions goodBadCaptions(const QString& badDescription) {
  const QString t = badDescription.left(11);
  return {t + QStringLiteral(" get low scores"), t + QStringLiteral(" get high scores"), QStringLiteral("= ") + t};
}

QString aliasCaption(const QString& scoreField) { return QStringLiteral("= alias for ") + scoreField.trimmed(); }

QString cohortLimitCaption() {
  return QStringLiteral("Fields with fewer than 21 distinct values can be used for grouping.");
}

// The steps run from the specific to the general: first the exclusion, then what a click on box 0
// does, and last the rule that boxes 2 and 3 depend on box 1. The last rule runs for every index,
// so it also settles the state that the earlier steps leave behind.
DistributionOptions cascadeDistributionOptions(DistributionOptions o, int index) {
  // Probability and Gain exclude each other.
  if (index == 2 && o.ticked[2]) o.ticked[3] = false;
  if (index == 3 && o.ticked[3]) o.ticked[2] = false;
  // Ticking box 0 only reveals box 1 and leaves its tick alone; unticking it clears and hides
  // boxes 1 to 3.
  if (index == 0) {
    if (!o.ticked[0]) {
      for (int k = 1; k <= 3; ++k) o.ticked[k] = o.shown[k] = false;
    } else {
      o.shown[1] = true;
    }
  }
  if (!o.shown[1] || !o.ticked[1]) {
    o.ticked[2] = o.ticked[3] = o.shown[2] = o.shown[3] = false;
  } else {
    o.shown[2] = o.shown[3] = true;
  }
  return o;
}

MonitorFit fitMonitor(int innerWidth, int innerHeight, const TwipsRect& tab, const std::vector<TwipsRect>& chartAreas) {
  MonitorFit fit;
  // Twice the left margin is taken off because the right margin equals it: 11190 - 2 * 240 =
  // 10710.
  int w = innerWidth - 2 * tab.left;
  if (w <= kTabMinWidth) w = kTabMinWidth;
  int h = innerHeight - tab.top - tab.left;  // the bottom margin equals the left one
  if (h <= kTabMinHeight) h = kTabMinHeight;
  fit.tab = {tab.left, tab.top, w, h};
  // The areas are measured against the clamped w and h, not the raw window, so a minimised window
  // still gives them usable sizes.
  for (const TwipsRect& area : chartAreas) {
    TwipsRect r = area;
    r.height = std::max(1000, h - area.top - 200);
    r.width = std::max(1000, w - area.left - 200);
    fit.chartAreas.push_back(r);
  }
  return fit;
}

LegendPlace homePlace(const ChartFrame& chart) { return {chart.left, chart.top}; }

LegendPlace bottomRightPlace(double boxLeft, double boxRight, double boxBottom, double legendWidth,
                             double legendHeight) {
  // The absolute values accept legend sizes that are negative along a reversed axis. Adding the
  // height to the bottom gives the top only where values grow upward.
  return {std::max(boxLeft, boxRight - std::fabs(legendWidth)), boxBottom + std::fabs(legendHeight)};
}

LegendPlace dragPlace(double x, double y, double padWidth, double padHeight, const ChartFrame& chart,
                      double legendHeight) {
  // A pad without size counts as fraction 0, which puts the legend at the chart's home place
  // instead of dividing by zero.
  const double fx = padWidth != 0 ? x / padWidth : 0, fy = padHeight != 0 ? y / padHeight : 0;
  return {chart.left + chart.width * fx, chart.top + (chart.height - legendHeight) * fy};
}

bool readNumericText(const QString& text, double* value) {
  QString t = text.trimmed();
  if (t.isEmpty()) return false;
  // A comma becomes the decimal point only when the text has no point: "7,5" reads as 7.5 and
  // "1,234" as 1.234. On failure *value is left untouched.
  if (!t.contains(QLatin1Char('.'))) t.replace(QLatin1Char(','), QLatin1Char('.'));
  bool ok = false;
  const double v = parseNumber(t, &ok);
  if (!ok || !std::isfinite(v)) return false;
  *value = v;
  return true;
}

CellReading readIntegerCell(const QString& text, int16_t fallback, int16_t minimum) {
  double v = 0;
  int16_t result = fallback;
  if (readNumericText(text, &v)) {
    const double rounded = std::nearbyint(v);  // the default rounding mode: halves to even
    // The range is checked on the double, because converting a value that does not fit int16_t is
    // undefined.
    if (rounded >= -32768 && rounded <= 32767) result = static_cast<int16_t>(rounded);
  }
  // The fallback itself is not held against the minimum.
  if (result < minimum) result = fallback;
  return {static_cast<double>(result), QString::number(result)};
}

CellReading readDoubleCell(const QString& text, double fallback, double minimum) {
  double v = 0;
  if (!readNumericText(text, &v)) v = fallback;
  if (!(v >= minimum)) v = fallback;
  return {v, formatNumber(v)};
}

QString readNumberCell(const QString& text) {
  double v = 0;
  // The accepted text goes back as typed, with any blanks around it.
  return readNumericText(text, &v) ? text : QString();
}

CellReading readValueCell(const QString& text, double fallback, double excluded) {
  double v = 0;
  // The comparison is exact, and a fallback equal to `excluded` would be returned as it is.
  if (!readNumericText(text, &v) || v == excluded) v = fallback;
  return {v, formatNumber(v)};
}

std::array<long, 16> monitorPalette() {
  // Red sits in the low byte, so rgb(0, 0, 255) gives 0xFF0000.
  auto rgb = [](int r, int g, int b) { return static_cast<long>(r | (g << 8) | (b << 16)); };
  return {rgb(0, 0, 255),   rgb(255, 0, 0),     rgb(0, 0, 255),     rgb(0, 128, 0),   rgb(128, 0, 128),
          rgb(0, 0, 0),     rgb(0, 255, 255),   rgb(0, 0, 128),     rgb(0, 255, 0),   rgb(128, 0, 0),
          rgb(128, 128, 0), rgb(0, 128, 128),   rgb(255, 0, 255),   rgb(128, 128, 128), rgb(192, 192, 192),
          rgb(255, 255, 0)};
}

long cohortColour(const std::array<long, 16>& palette, int cohort) {
  // In C++ the remainder keeps the sign of the dividend, so 15 is added before the second one:
  // cohort -1 gives 14, cohort 15 gives 0. Entry 15 of the palette is never reached.
  const int i = ((cohort % 15) + 15) % 15;
  return palette[static_cast<size_t>(i)];
}

/*
 * Works out what the bin profile chart shows, without drawing. ivChartFigures rebuilds the
 * window's profile for one variable, checks that the ranges can be scaled, then derives margins,
 * tick labels, points, title and end labels from it. The y range comes from the window's bin
 * tables, the x range from the rebuilt profile, so the rebuild has to come first.
 */
#include "workbench/scorecard/IVChart.h"

#include "platform/modLocale.h"
#include "training/PublicFunctions.h"
#include "workbench/scorecard/BinProfiles.h"
#include "workbench/scorecard/Binning.h"
#include "workbench/setup/Workbench.h"

#include <QLocale>
#include <algorithm>
#include <vector>
#include <cmath>

QString chartEndLabel(double value, bool whole) {
  if (!whole) return QString::number(value, 'f', 3);
  QLocale c = QLocale::c();
  // The C locale leaves out group separators by default; the default number options bring them
  // back, so 2000 reads "2,000".
  c.setNumberOptions(QLocale::DefaultNumberOptions);
  return c.toString(static_cast<qlonglong>(std::nearbyint(value)));
}

QString chartTickLabel(double value, double span) {
  // Three significant figures of the span: a value that is zero to that resolution reads 0,
  // not "-1.42e-05".
  const int decimals = span > 0 && std::isfinite(span)
                           ? std::clamp(2 - static_cast<int>(std::floor(std::log10(span))), 0, 15)
                           : 3;
  QString s = QString::number(value, 'f', decimals);
  // Zeros are cut only behind a decimal point, otherwise "100" would shrink to "1".
  if (s.contains(QLatin1Char('.'))) {
    while (s.endsWith(QLatin1Char('0'))) s.chop(1);
    if (s.endsWith(QLatin1Char('.'))) s.chop(1);
  }
  // A tiny negative value rounds to "-0.000" and is cut to "-0" above.
  if (s == QStringLiteral("-0")) s = QStringLiteral("0");
  return s;
}

IVChartFigures ivChartFigures(BinningWindow& w, const QString& name, int16_t kind) {
  IVChartFigures f;
  f.categorical = isInputCategorical(w, name);
  f.notInput = getInputIndex(name) == -1;
  BinProfile& p = w.binProfile();
  const IVBinTables& t = w.ivBinTables();
  getIVPlotVals(w, workbench().IVVarName, t.IVBinsUp, t.IVBinsDown, name, p, true);

  f.yMax = kind == 1 ? t.IVProbMax : kind == 2 ? t.IVContMax : t.IVWOEMax;
  f.yMin = kind == 1 ? t.IVProbMin : kind == 2 ? t.IVContMin : t.IVWOEMin;
  // Ends closer than 1e-8 count as an empty range.
  auto spread = [](double a, double b) { return a != b && std::fabs(a - b) >= 1e-8; };
  // yMax == yMin too: an empty IV-contribution range would give a zero-height scale.
  f.plottable = spread(p.ProfileAxisMax, p.ProfileAxisMin) && spread(t.IVProbMax, t.IVProbMin) &&
                spread(t.IVWOEMax, t.IVWOEMin) && f.yMax != f.yMin;
  // Only the flags and the y range are filled in here; ticks, points and title stay empty.
  if (!f.plottable) return f;
  // p refers to the window's own profile, so the widening stays there after the return. A width of
  // 4e-7 becomes 1.4e-6.
  if (p.ProfileAxisMax - p.ProfileAxisMin < 1e-6) {
    p.ProfileAxisMax += 5e-7;
    p.ProfileAxisMin -= 5e-7;
  }
  f.axisMin = p.ProfileAxisMin;
  f.axisMax = p.ProfileAxisMax;
  f.dx = (p.ProfileAxisMax - p.ProfileAxisMin) / 10;
  f.dy = (f.yMax - f.yMin) / 10;
  // The y scale: the run's range at the box's bottom and top, and 0 for weights of evidence
  // unless an end of the range already reads 0 there.
  f.ticks = {{f.yMin, chartTickLabel(f.yMin, f.yMax - f.yMin)}, {f.yMax, chartTickLabel(f.yMax, f.yMax - f.yMin)}};
  const QString zero = QStringLiteral("0");
  // From -0.96 to 0.72 a third tick "0" is added. From -0.001 to 1.5 the lower end already reads
  // "0" at two decimals, so none is.
  if (kind == 3 && f.yMin < 0 && f.yMax > 0 && f.ticks[0].text != zero && f.ticks[1].text != zero)
    f.ticks.push_back({0, zero});

  const int64_t m = profilePoints(p);
  for (int64_t i = 1; i <= m; ++i) {
    IVChartFigures::Point point;
    point.x = f.categorical ? static_cast<double>(i) : p.ProfileX(i);
    point.y = kind == 1 ? p.ProfileProb(i) : kind == 2 ? p.ProfileIV(i) : p.ProfileWOE(i);
    if (kind == 3) {
      point.far = p.ProfileWOEFar(i);
      point.near = p.ProfileWOENear(i);
    }
    // The last point gets special treatment in both the missing flag and the label.
    const bool last = i == m;
    // The last point is always joined, never the margin's.
    point.missing = !last && point.x < -1;
    // A variable that is not an input has no field to scale back to, so its label is the profile's
    // own number. For an input, -2 marks the missing bin.
    if (f.categorical) {
      if (f.notInput)
        point.label = last ? (p.ProfileX(i) >= 0 ? QStringLiteral(" ") : QString()) + QString::number(p.ProfileX(i))
                           : QString::number(p.ProfileX(i)).trimmed();
      else
        point.label = p.ProfileX(i) == -2 ? QStringLiteral("Mis") : scaleup(p.ProfileX(i), getInputIndex(name));
    }
    f.points.push_back(point);
  }
  f.title = name;
  if (f.categorical) f.title += QStringLiteral(" (Categorical)");
  f.title += kind == 1 ? QStringLiteral(" - Prob") : kind == 2 ? QStringLiteral(" - IV cont") : QStringLiteral(" - WOE");
  if (!f.categorical && !f.notInput) {
    const int32_t field = t.IVFieldIndex(p.ProfileVarIndex);
    const double lo = LocaleVal(scaleup(p.ProfileAxisMin, field)), hi = LocaleVal(scaleup(p.ProfileAxisMax, field));
    // The ends 10 and 2000 lie 1990 apart and are shown whole; ends 1.5 apart keep three decimals.
    const bool whole = hi - lo >= 5;
    f.endLabels = true;
    f.lowLabel = chartEndLabel(lo, whole);
    f.highLabel = chartEndLabel(hi, whole);
  }
  return f;
}

#include "workbench/scorecard/IVChart.h"

#include "platform/MsgBox.h"
#include "platform/PictureBox.h"
#include "platform/modLocale.h"
#include "training/PublicFunctions.h"
#include "workbench/scorecard/BinProfiles.h"
#include "workbench/scorecard/Binning.h"
#include "workbench/setup/Workbench.h"

#include <QLocale>
#include <algorithm>
#include <vector>
#include <cmath>

namespace {
const long kGrey = RGB(100, 100, 100);
const long kBlue = RGB(0, 0, 200);
const long kRed = RGB(255, 0, 0);
const long kLightGrey = RGB(200, 200, 200);

void dot(PictureBox& pic, double x, double y, int width, long colour) {
  pic.setDrawWidth(width);
  pic.PSet(x, y, colour);
}
void text(PictureBox& pic, double x, double y, const QString& s) {
  pic.setCurrentX(x);
  pic.setCurrentY(y);
  pic.Print(s, false);
}

// The window's own picture: it goes with the window, so the window outlives the drawing.
void redrawWhenResized(BinningWindow& w, PictureBox& pic, const QString& name, int16_t kind) {
  pic.setRedraw([&w, &pic, name, kind] { plotIVGraph(w, pic, name, kind); });
}
}  // namespace

QString chartEndLabel(double value, bool whole) {
  if (!whole) return QString::number(value, 'f', 3);
  QLocale c = QLocale::c();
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
  if (s.contains(QLatin1Char('.'))) {
    while (s.endsWith(QLatin1Char('0'))) s.chop(1);
    if (s.endsWith(QLatin1Char('.'))) s.chop(1);
  }
  if (s == QStringLiteral("-0")) s = QStringLiteral("0");
  return s;
}

void plotIVGraph(BinningWindow& w, PictureBox& pic, const QString& name, int16_t kind) {
  try {
    if (name.trimmed().isEmpty()) return;
    const bool categorical = isInputCategorical(w, name);
    const bool notInput = getInputIndex(name) == -1;
    BinProfile& p = w.binProfile();
    const IVBinTables& t = w.ivBinTables();
    getIVPlotVals(w, workbench().IVVarName, t.IVBinsUp, t.IVBinsDown, name, p, true);
    pic.Cls();

    const double yMax = kind == 1 ? t.IVProbMax : kind == 2 ? t.IVContMax : t.IVWOEMax;
    const double yMin = kind == 1 ? t.IVProbMin : kind == 2 ? t.IVContMin : t.IVWOEMin;
    auto spread = [](double a, double b) { return a != b && std::fabs(a - b) >= 1e-8; };
    const bool plottable = spread(p.ProfileAxisMax, p.ProfileAxisMin) && spread(t.IVProbMax, t.IVProbMin) &&
                           spread(t.IVWOEMax, t.IVWOEMin) && yMax != yMin;
    if (!plottable) {
      // yMax == yMin too: an empty IV-contribution range would give a zero-height scale.
      pic.Scale(12, 12, 0, 0);
      pic.setDrawWidth(1);
      pic.Line(11, 11, 1, 1, kGrey, PictureBox::Box);
      const QString unable = QStringLiteral("unable to plot!");
      text(pic, 6 - pic.TextWidth(unable) / 2, 6, unable);
      text(pic, 11, 12, name);
      redrawWhenResized(w, pic, name, kind);
      return;
    }
    if (p.ProfileAxisMax - p.ProfileAxisMin < 1e-6) {
      p.ProfileAxisMax += 5e-7;
      p.ProfileAxisMin -= 5e-7;
    }
    const double dx = (p.ProfileAxisMax - p.ProfileAxisMin) / 10, dy = (yMax - yMin) / 10;
    pic.setDrawWidth(1);
    pic.Scale(p.ProfileAxisMin - dx, yMax + dy, p.ProfileAxisMax + dx, yMin - dy);
    // The y scale: the run's range at the box's bottom and top, and 0 for weights of evidence
    // unless an end of the range already reads 0 there.
    struct Tick {
      double y;
      QString text;
    };
    std::vector<Tick> ticks{{yMin, chartTickLabel(yMin, yMax - yMin)}, {yMax, chartTickLabel(yMax, yMax - yMin)}};
    const QString zero = QStringLiteral("0");
    if (kind == 3 && yMin < 0 && yMax > 0 && ticks[0].text != zero && ticks[1].text != zero) ticks.push_back({0, zero});
    double widest = 0;
    for (const Tick& t : ticks) widest = std::max(widest, std::fabs(pic.TextWidth(t.text + QStringLiteral(" "))));
    // A tick wider than the tenth left of the box would run into the x axis' first label
    // beside the bottom corner: the left margin grows to hold it.
    double left = dx;
    const double whole = (p.ProfileAxisMax - p.ProfileAxisMin) + 2 * dx, share = widest / whole;
    if (widest > dx && share < 0.5) {
      left = share * (whole - dx) / (1 - share);
      pic.Scale(p.ProfileAxisMin - left, yMax + dy, p.ProfileAxisMax + dx, yMin - dy);
    }
    pic.Line(p.ProfileAxisMin, yMin, p.ProfileAxisMax, yMax, kGrey, PictureBox::Box);

    const int64_t m = profilePoints(p);
    auto xOf = [&](int64_t i) { return categorical ? static_cast<double>(i) : p.ProfileX(i); };
    auto yOf = [&](int64_t i) { return kind == 1 ? p.ProfileProb(i) : kind == 2 ? p.ProfileIV(i) : p.ProfileWOE(i); };
    auto label = [&](int64_t i, bool last) {
      if (!categorical) return;
      QString s;
      if (notInput) s = last ? (p.ProfileX(i) >= 0 ? QStringLiteral(" ") : QString()) + QString::number(p.ProfileX(i))
                             : QString::number(p.ProfileX(i)).trimmed();
      else s = p.ProfileX(i) == -2 ? QStringLiteral("Mis") : scaleup(p.ProfileX(i), getInputIndex(name));
      text(pic, xOf(i), yOf(i), s);
    };
    for (int64_t i = 1; i < m; ++i) {
      pic.setDrawStyle(PictureBox::StyleSolid);
      dot(pic, xOf(i), yOf(i), 3, kBlue);
      label(i, false);
      if (xOf(i) < -1) {
        const double right = p.ProfileAxisMax + dx / 2;
        dot(pic, right, yOf(i), 5, kRed);
        if (kind == 3) {
          dot(pic, right, p.ProfileWOEFar(i), 2, kRed);
          dot(pic, right, p.ProfileWOENear(i), 2, kRed);
        }
        continue;
      }
      pic.setDrawWidth(1);
      pic.Line(xOf(i), yOf(i), xOf(i + 1), yOf(i + 1), kBlue);
      if (kind == 3) {
        pic.setDrawStyle(PictureBox::StyleDot);
        pic.Line(xOf(i), p.ProfileWOEFar(i), xOf(i + 1), p.ProfileWOEFar(i + 1), kBlue);
        pic.Line(xOf(i), p.ProfileWOENear(i), xOf(i + 1), p.ProfileWOENear(i + 1), kBlue);
        pic.setDrawStyle(PictureBox::StyleSolid);
      }
    }
    if (m >= 1) {
      dot(pic, xOf(m), yOf(m), 3, kBlue);
      label(m, true);
    }
    if (kind == 3) {
      pic.setDrawWidth(1);
      pic.Line(p.ProfileAxisMin, 0, p.ProfileAxisMax, 0, kLightGrey);
    }
    // The ticks right-aligned in the left margin.
    for (const Tick& t : ticks) {
      const double from =
          std::max(p.ProfileAxisMin - left, p.ProfileAxisMin - std::fabs(pic.TextWidth(t.text + QStringLiteral(" "))));
      text(pic, from, t.y + std::fabs(pic.TextHeight(t.text)) / 2, t.text);
    }
    QString title = name;
    if (categorical) title += QStringLiteral(" (Categorical)");
    title += kind == 1 ? QStringLiteral(" - Prob") : kind == 2 ? QStringLiteral(" - IV cont") : QStringLiteral(" - WOE");
    text(pic, p.ProfileAxisMin, yMax + dy, title);
    if (!categorical && !notInput) {
      const int32_t field = t.IVFieldIndex(p.ProfileVarIndex);
      const double lo = LocaleVal(scaleup(p.ProfileAxisMin, field)), hi = LocaleVal(scaleup(p.ProfileAxisMax, field));
      const bool whole = hi - lo >= 5;
      const QString loText = chartEndLabel(lo, whole), hiText = chartEndLabel(hi, whole);
      text(pic, p.ProfileAxisMin, yMin, loText);
      text(pic, p.ProfileAxisMax - pic.TextWidth(hiText), yMin, hiText);
    }
    redrawWhenResized(w, pic, name, kind);
  } catch (const std::exception& e) {
    MsgBox(QStringLiteral("error in sub plotIVGraph\n") + QString::fromUtf8(e.what()), vbOKOnly);
  }
}

#include "workbench/setup/GiniProgress.h"

#include "platform/Grid.h"
#include "platform/MsgBox.h"
#include "platform/NumberFormat.h"
#include "platform/PictureBox.h"
#include "workbench/results/ResultCharts.h"

#include <QColor>
#include <algorithm>
#include <exception>

namespace {

QColor colourOf(int32_t packed) { return colourFromPacked(packed); }

QString errorText(const std::exception& e) { return QString::fromLocal8Bit(e.what()); }

}  // namespace

void fillGiniProgressTable(Grid& grid, const Array2<double>& steps, const Array1<QString>& names, bool withValidation) {
  try {
    const int n = names.empty() ? 0 : static_cast<int>(names.ubound() - names.lbound() + 1);
    const int cols = withValidation ? 3 : 2;
    grid.setMaxCols(cols);
    grid.setMaxRows(n);
    grid.setColHeaderText(1, " Train ");
    if (withValidation) grid.setColHeaderText(2, "Validation");
    grid.setColHeaderText(cols, "Variable");
    for (int k = 1; k <= n; ++k) {
      const int64_t step = steps.lbound(2) + k - 1;
      grid.setText(1, k, formatFixed(steps(1, step), 3));
      if (withValidation) grid.setText(2, k, formatFixed(steps(2, step), 3));
      grid.setText(cols, k, names(names.lbound() + k - 1));
    }
    for (int c = 1; c <= cols; ++c) grid.fitColumnToText(c, 1.05);
  } catch (const std::exception& e) {
    MsgBox("Error in sub fillGiniProgressTable\n" + errorText(e), vbCritical);
  }
}

void fillGiniTableEnsemble(Grid& grid, const Array1<double>& ginis, const Array1<QString>& names, int32_t uncoloured) {
  try {
    const int n = names.empty() ? 0 : static_cast<int>(names.ubound() - names.lbound() + 1);
    grid.setMaxRows(0);
    grid.setMaxCols(2);
    grid.setMaxRows(n);
    grid.setColHeaderText(1, "Model");
    grid.setColHeaderText(2, " Gini ");
    for (int r = 1; r <= n; ++r) {
      grid.setText(2, r, formatFixed(ginis(ginis.lbound() + r - 1), 5));
      grid.setText(1, r, names(names.lbound() + r - 1));
      if (r > uncoloured) {
        const QColor back = colourOf(EnsembleMemberColour(r, n));
        for (int c = 1; c <= 2; ++c) {
          grid.setCol(c);
          grid.setRow(r);
          grid.setBackColour(back);
          grid.setForeColour(QColor(255, 255, 255));
        }
      }
    }
    grid.fitColumnToText(1, 1.05);
    grid.fitColumnToText(2, 1.05);
  } catch (const std::exception& e) {
    MsgBox("Error in sub fillGiniTableEnsemble\n" + errorText(e), vbCritical);
  }
}

bool PlotGiniProgress(PictureBox& box, const Array2<double>& steps, bool withFrame) {
  bool drawn = false;
  try {
    box.Cls();
    box.setVisible(false);
    box.setBackColor(RGB(255, 255, 255));
    if (steps.empty()) return false;
    const int64_t f = steps.lbound(2), l = steps.ubound(2);
    if (f >= l) return false;
    auto T = [&](int64_t s) { return steps(1, s); };
    auto V = [&](int64_t s) { return steps(2, s); };
    double tMin = T(f), tMax = T(f), vMin = V(f), vMax = V(f);
    for (int64_t s = f; s <= l; ++s) {
      tMin = std::min(tMin, T(s));
      tMax = std::max(tMax, T(s));
      vMin = std::min(vMin, V(s));
      vMax = std::max(vMax, V(s));
    }
    const bool validation = vMin != 0.0 && vMax != 0.0;
    const double low = validation ? std::min(tMin, vMin) : tMin;
    const double high = validation ? std::max(tMax, vMax) : tMax;
    if (!(high > low) && !(high < low)) return false;
    const double top = high + (high - low) / 10.0, bottom = low - (high - low) / 10.0;
    box.Scale(static_cast<double>(f - 1), top, static_cast<double>(l + 1), bottom);
    const long red = RGB(200, 0, 0), blue = RGB(0, 0, 200), black = RGB(0, 0, 0);
    auto point = [&](double x, double y, long colour) {
      box.setDrawWidth(2);
      box.PSet(x, y, colour);
      box.setDrawWidth(1);
    };
    auto label = [&](int64_t count, double x, double y) {
      const QString text = QString::number(count);
      box.setCurrentX(x - box.TextWidth(text));
      box.setCurrentY(y - box.TextHeight(text));
      box.Print(text);
    };
    point(static_cast<double>(f), T(f), red);
    if (validation) point(static_cast<double>(f), V(f), blue);
    box.setForeColor(black);
    for (int64_t s = f + 1; s <= l; ++s) {
      const double x = static_cast<double>(s);
      if (s == l) box.Line(static_cast<double>(f), T(l), x, T(l), RGB(200, 200, 200));
      point(x, T(s), red);
      box.Line(x, T(s), x - 1, T(s - 1), red);
      if (validation) {
        point(x, V(s), blue);
        box.Line(x, V(s), x - 1, V(s - 1), blue);
      }
      label(s - f, x - 1, T(s - 1));
    }
    label(l - f + 1, static_cast<double>(l), T(l));
    box.setForeColor(black);
    box.setCurrentX(0);
    box.setCurrentY(low);
    box.Print(formatFixed(low, 3));
    box.setCurrentX(0);
    box.setCurrentY(high);
    box.Print(formatFixed(high, 3));
    if (validation) {
      box.setCurrentX(0);
      box.setCurrentY(top);
      box.setForeColor(red);
      box.Print("Train", false);
      box.setCurrentX(box.CurrentX() + box.TextWidth("  Validation"));
      box.setCurrentY(top);
      box.setForeColor(blue);
      box.Print("Validation");
      box.setForeColor(black);
    }
    if (withFrame)
      box.Line(static_cast<double>(f - 1), top - 0.001, static_cast<double>(l) + 0.5, bottom + 0.001, black, PictureBox::Box);
    drawn = true;
    box.setVisible(true);
    box.Refresh();
    box.setRedraw([&box, steps, withFrame] { PlotGiniProgress(box, steps, withFrame); });
  } catch (...) {
    // Drawing stops quietly: a half-drawn chart stays hidden.
  }
  return drawn;
}

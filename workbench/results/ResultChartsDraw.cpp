// The result charts' painters: each draws a computation of ResultCharts.cpp (the bin profile
// chart's of IVChart.cpp, the Gini progress chart's of GiniProgress.cpp) on a picture box in
// the shared conventions (unit square with a margin of 0.1, y upward, black frame, text by
// its top-left corner).
#include "platform/Grid.h"
#include "platform/MsgBox.h"
#include "platform/NumberFormat.h"
#include "platform/PictureBox.h"
#include "platform/Twips.h"
#include "workbench/results/ResultCharts.h"
#include "workbench/scorecard/IVChart.h"
#include "workbench/setup/GiniProgress.h"
#include "workbench/setup/NumericText.h"
#include "workbench/setup/SubPopFilter.h"
#include "workbench/setup/formRarorOze.h"

#include <QApplication>
#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QHeaderView>
#include <QMimeData>
#include <QPointer>
#include <QRadioButton>
#include <QTableWidgetSelectionRange>
#include <algorithm>
#include <cmath>
#include <exception>

namespace {
const long kChartBlack = 0;
const long kChartWhite = 0xFFFFFF;

// The search begins with the widget itself and climbs through its parents. A null widget, or one
// outside the workbench window, gives null.
formRarorOze* workbenchOf(QWidget* widget) {
  for (QWidget* p = widget; p; p = p->parentWidget())
    if (auto* form = qobject_cast<formRarorOze*>(p)) return form;
  return nullptr;
}

// Looks a control up by its object name anywhere below the workbench window. The result is null
// when there is no window, no such name or a control of another type, so callers have to test it.
template <typename T>
T* formControl(QWidget* near, const char* name) {
  formRarorOze* form = workbenchOf(near);
  return form ? form->findChild<T*>(QString::fromLatin1(name)) : nullptr;
}

QString chartFixed3(double v) { return formatUserFixed(v, 3); }

// `legendRoom` pixels on the right are kept clear of the chart for its legend (at most half
// of the picture, so a narrow picture still shows a chart).
void startResultChart(PictureBox& pic, int legendRoom = 0) {
  // Width and style are put back first because the painters change both while drawing.
  pic.setDrawWidth(1);
  pic.setDrawStyle(PictureBox::StyleSolid);
  pic.Cls();
  const double share = std::clamp(legendRoom / static_cast<double>(std::max(pic.width(), 1)), 0.0, 0.5);
  // The plain chart is 1.2 units wide, and the right side grows until the added part fills the
  // wanted share of the whole. For 150 of 600 pixels the share is 0.25, the extra 1.2 * 0.25 /
  // 0.75 = 0.4, and 0.4 of the new 1.6 units is a quarter again. The cap of 0.5 keeps the divisor
  // well above 0.
  pic.Scale(-0.1, 1.1, 1.1 + 1.2 * share / (1 - share), -0.1);
}

void drawChartFrame(PictureBox& pic) { pic.Line(0, 0, 1, 1, kChartBlack, PictureBox::Box); }

// The absolute value makes this a plain distance, whichever way the scale in force runs. It is in
// chart units, so it holds only until the next call of Scale.
double chartLineHeight(PictureBox& pic) { return std::abs(pic.TextHeight(QStringLiteral("X"))); }
double chartTextWidth(PictureBox& pic, const QString& t) { return std::abs(pic.TextWidth(t)); }

void printChartText(PictureBox& pic, double x, double top, const QString& text, long colour = kChartBlack) {
  // The fore colour is put back at the end, so a coloured label does not tint text printed later.
  const long kept = pic.ForeColor();
  pic.setForeColor(colour);
  pic.setCurrentX(x);
  pic.setCurrentY(top);
  pic.Print(text, false);
  pic.setForeColor(kept);
}

void printAxisCaptions(PictureBox& pic, const QString& xCaption, const QString& yCaption) {
  // Text is placed by its top-left corner: half the width is taken off to centre it, and a top of
  // -0.02 puts it just under the frame.
  printChartText(pic, 0.5 - chartTextWidth(pic, xCaption) / 2, -0.02, xCaption);
  printChartText(pic, -0.09, 0.5, yCaption);
}

// The rows are set up before any cell is written, one for each series. The painters may run
// without a legend, so null is accepted here and in the other legend helpers.
void prepareChartLegend(Grid* legend, int64_t n) {
  if (!legend) return;
  legend->setMaxRows(static_cast<int>(n));
  legend->setColWidthChars(1, 5);
  legend->setMaxCols(3);
  legend->setColHeaderText(1, QStringLiteral("Line"));
  legend->setColHeaderText(2, QStringLiteral("Gini"));
  legend->setColHeaderText(3, QStringLiteral("RMS"));
}

// The legend shows every row and every cell's whole text: each column at least as wide as
// its widest text, and the grid as wide and as tall as all its columns and rows.
void fitChartLegend(Grid* legend) {
  if (!legend) return;
  for (int c = 1; c <= legend->maxCols(); ++c) {
    // The width before fitting serves as a minimum, so a column can grow to its text but not
    // shrink below what it was given.
    const int given = legend->colWidthPixels(c);
    legend->fitColumnToText(c, 1.0);
    // With grid lines a column gives one pixel to its line.
    if (legend->showGrid()) legend->setColWidthPixels(c, legend->colWidthPixels(c) + 1);
    if (legend->colWidthPixels(c) < given) legend->setColWidthPixels(c, given);
  }
  const int frame = 2 * legend->frameWidth();
  int width = frame + (legend->verticalHeader()->isHidden() ? 0 : legend->verticalHeader()->sizeHint().width());
  // Qt's own column and row numbers start from 0, while the grid's calls above count from 1.
  for (int c = 0; c < legend->columnCount(); ++c) width += legend->columnWidth(c);
  int height = frame + (legend->horizontalHeader()->isHidden() ? 0 : legend->horizontalHeader()->sizeHint().height());
  for (int r = 0; r < legend->rowCount(); ++r) height += legend->rowHeight(r);
  legend->resize(width, height);
}

constexpr int kLegendGap = 4;

// The room a shown legend takes beside the chart: the chart is drawn narrower by as much.
int legendRoom(const Grid* legend) { return legend && !legend->isHidden() ? legend->width() + 2 * kLegendGap : 0; }

// The legend stands beside the chart's frame, right of its margin, its top level with the
// frame's: it never covers a curve, a point or a caption of the chart. As tall as its rows,
// but no taller than the page below it (it scrolls the rest).
void placeLegendBeside(Grid* legend, PictureBox& pic) {
  QWidget* parent = legend ? legend->parentWidget() : nullptr;
  if (!parent) return;
  // The anchor is the chart point 1.1 across at the frame's top. It goes through global
  // coordinates because the legend's parent need not be the picture, and it depends on the scale
  // set by startResultChart, so that call must come first.
  const QPoint corner = parent->mapFromGlobal(pic.mapToGlobal(pic.toPixels(1.1, 1).toPoint())) + QPoint(kLegendGap, 0);
  const int height = std::min(legend->height(), std::max(parent->height() - corner.y(), 0));
  legend->setGeometry(corner.x(), corner.y(), legend->width(), height);
}

void colourLegendCell(Grid* legend, int row, long back, const long* fore) {
  if (!legend) return;
  // The colour calls name no cell: they act on the block chosen by the four calls before them,
  // here a single cell. A null fore leaves the text colour alone.
  legend->setCol(1);
  legend->setRow(row);
  legend->setCol2(1);
  legend->setRow2(row);
  legend->setBlockMode(false);
  legend->setBackColour(colourFromPacked(back));
  if (fore) legend->setForeColour(colourFromPacked(*fore));
}

// The "Train"/"Val" labels of one or two series, k lines above the x axis.
void printGiniLabel(PictureBox& pic, int64_t n, int64_t s, double left, double gini, bool oneClass) {
  // A label's top set one line height above the axis makes its foot rest on the axis. With two
  // series Train stands on the second line and Val below it; with more than two nothing is
  // printed, as the legend holds the figures.
  const double h = chartLineHeight(pic);
  const QString value = oneClass ? QStringLiteral("n/a") : chartFixed3(gini);
  if (n == 1) printChartText(pic, left, h, QStringLiteral("Train gini = ") + value, seriesColour(s));
  if (n == 2) {
    if (s == 1) printChartText(pic, left, 2 * h, QStringLiteral("Train gini = ") + value, seriesColour(s));
    else printChartText(pic, left, h, QStringLiteral("Val    gini = ") + value, seriesColour(s));
  }
}

// Runs before anything that can throw, so after a failure the caller still has one entry of 0 for
// each series.
void resetChartOutputs(int64_t n, Array1<double>& gini, Array1<double>& rms) {
  gini.redim(1, n);
  rms.redim(1, n);
  for (int64_t s = 1; s <= n; ++s) gini(s) = rms(s) = 0.0;
}

// A resized picture draws the same chart again: the series as they were drawn, kept with it.
template <typename Draw>
void redrawWhenResized(PictureBox& picture, const ResultSets& results, Draw draw) {
  // The callback owns a copy of the series, so the caller may change or drop its own. It is
  // mutable because the painters take the series by non-const reference. The painter it runs ends
  // by storing a fresh callback of the same kind.
  picture.setRedraw([sets = ResultSets(results), draw]() mutable { draw(sets); });
}

void reportChartFailure(const char* sub, const std::exception& e) {
  MsgBox(QStringLiteral("Error in Sub ") + QString::fromLatin1(sub) + QStringLiteral("\n") + QString::fromUtf8(e.what()),
         vbOKOnly);
}
}  // namespace

void PlotSNChart(ResultSets& results, PictureBox* picture, double low, double high, Grid* legend,
                 Array1<double>& gini, Array1<double>& rmsError, const QStringList& names) {
  auto* gini0 = formControl<QRadioButton>(picture, "optWhichROCPlot_0");
  // Without the option button, or without a picture to find it from, the ROC chart is the default.
  if (!gini0 || gini0->isChecked()) PlotSNROC(results, picture, low, high, legend, gini, rmsError, names);
  else PlotSNDecileLift(results, picture, low, high, legend, gini, rmsError, names);
}

QStringList ensembleSeriesNames(const Array1<QString>& columnNames) {
  QStringList names;
  if (columnNames.empty()) return names;
  // The last seven names are the rules and those before them the members. Twelve names give
  // members = 5, so Model 1 to Model 5 are followed by names 6 to 12. With seven names or fewer
  // the list stays empty, and the painters use their own names.
  const int64_t last = columnNames.ubound(), members = last - columnNames.lbound() + 1 - 7;
  for (int64_t m = 1; m <= members; ++m) names << QStringLiteral("Model %1").arg(m);
  for (int64_t c = last - 6; c <= last && members > 0; ++c) names << columnNames(c);
  return names;
}

void PlotSNROC(ResultSets& results, PictureBox* picture, double low, double high, Grid* legend,
               Array1<double>& gini, Array1<double>& rmsError, const QStringList& names) {
  const int64_t n = seriesCount(results);
  resetChartOutputs(n, gini, rmsError);
  try {
    prepareChartLegend(legend, n);
    // The curves are computed before the picture is touched, so a series that is refused leaves
    // the old drawing in place.
    const std::vector<RocSeries> curves = rocCurves(results, low, high);
    for (int64_t s = 1; s <= n; ++s) {
      const RocSeries& c = curves[static_cast<size_t>(s - 1)];
      colourLegendCell(legend, static_cast<int>(s), seriesColour(s), &kChartWhite);
      gini(s) = c.gini;
      rmsError(s) = c.rms;
      if (legend) {
        QString name = n == 1 || s == 1 ? QStringLiteral("Train") : QStringLiteral("Val");
        // With more than two series the last two are taken as the averages: five series read M 1,
        // M 2, M 3, M Ave, R Ave. Names passed in replace these only when there is one for each
        // series.
        if (n > 2) name = s == n ? QStringLiteral("R Ave") : s == n - 1 ? QStringLiteral("M Ave") : QStringLiteral("M %1").arg(s);
        if (names.size() == n) name = names[static_cast<int>(s - 1)];
        legend->setText(1, static_cast<int>(s), name);
        legend->setText(2, static_cast<int>(s), c.oneClass ? QStringLiteral("n/a") : chartFixed3(c.gini));
        // The last of more than two series shows dashes in the legend, though rmsError still
        // receives its figure.
        legend->setText(3, static_cast<int>(s), n > 2 && s == n ? QStringLiteral("----") : chartFixed3(c.rms));
      }
    }
    fitChartLegend(legend);
    // Without a picture the figures and the legend have been filled all the same.
    if (picture) {
      // The legend's size is known: the chart leaves it its room.
      startResultChart(*picture, legendRoom(legend));
      // The diagonal is the curve of a ranking without any power, with a Gini of 0.
      picture->Line(0, 0, 1, 1, kChartBlack);
      drawChartFrame(*picture);
      for (int64_t s = 1; s <= n; ++s) {
        const RocSeries& c = curves[static_cast<size_t>(s - 1)];
        for (const QLineF& segment : c.segments)
          picture->Line(segment.x1(), segment.y1(), segment.x2(), segment.y2(), seriesColour(s));
        // The width of 23 letters is kept free at the right for the longest label.
        printGiniLabel(*picture, n, s, 1 - chartTextWidth(*picture, QString(23, QLatin1Char('x'))), c.gini, c.oneClass);
      }
      placeLegendBeside(legend, *picture);
      printAxisCaptions(*picture, QStringLiteral("% Class1"), QStringLiteral("% Class2"));
      // The legend may be destroyed before the picture is resized. QPointer then turns null, which
      // the painter accepts.
      QPointer<Grid> kept(legend);
      redrawWhenResized(*picture, results, [picture, low, high, kept, names](ResultSets& drawn) {
        // A redraw writes its figures into arrays of its own, so the caller's results are not
        // touched after the first drawing.
        Array1<double> g, r;
        PlotSNROC(drawn, picture, low, high, kept, g, r, names);
      });
    }
  } catch (const std::exception& e) {
    reportChartFailure("PlotSNROC", e);
  }
}

namespace {
// Takes the bin count as an argument instead of reading the cell, so a resize repeats the chart
// with the bins it was drawn with and cannot raise the message of getNumberOfBins. Both output
// arrays must already have one entry for each series, because they are written here without being
// sized.
void drawDecileLift(ResultSets& results, PictureBox* picture, double low, double high, Grid* legend,
                    Array1<double>& gini, Array1<double>& rmsError, int32_t bins, const QStringList& names) {
  const int64_t n = seriesCount(results);
  try {
    prepareChartLegend(legend, n);
    const LiftChart chart = liftBins(results, low, high, bins);
    for (int64_t s = 1; s <= n; ++s) {
      const size_t i = static_cast<size_t>(s - 1);
      colourLegendCell(legend, static_cast<int>(s), seriesColour(s), nullptr);
      gini(s) = chart.gini[i];
      rmsError(s) = chart.rms[i];
      if (legend) {
        // Without names, more than two series leave the first column's text as it is and only
        // colour the cell.
        if (names.size() == n) legend->setText(1, static_cast<int>(s), names[static_cast<int>(s - 1)]);
        else if (n <= 2) legend->setText(1, static_cast<int>(s), s == 1 ? QStringLiteral("Train") : QStringLiteral("Val"));
        legend->setText(2, static_cast<int>(s), chart.oneClass[i] ? QStringLiteral("n/a") : chartFixed3(chart.gini[i]));
        legend->setText(3, static_cast<int>(s), chartFixed3(chart.rms[i]));
      }
    }
    fitChartLegend(legend);
    if (picture) {
      startResultChart(*picture, legendRoom(legend));
      drawChartFrame(*picture);
      for (int64_t s = 1; s <= n; ++s) {
        const size_t i = static_cast<size_t>(s - 1);
        printGiniLabel(*picture, n, s, chartTextWidth(*picture, QStringLiteral("xx")), chart.gini[i], chart.oneClass[i]);
      }
      placeLegendBeside(legend, *picture);
    }
    // Legend, figures, frame and labels are in place by now. Leaving here skips the lift points,
    // the lift table and the stored redraw.
    if (chart.stop == LiftChart::Stop::TooPerfect) {
      MsgBox(QStringLiteral("Too perfect to plot lift!"), vbOKOnly | vbInformation);
      return;
    }
    if (chart.stop == LiftChart::Stop::NoGain) {
      MsgBox(QStringLiteral("No gain over random!"), vbOKOnly);
      return;
    }
    if (picture && chart.closedBins() > 0) {
      PictureBox& pic = *picture;
      // Greater than 0 here: once a bin has closed, equal lifts throughout have already ended the
      // drawing as NoGain.
      const double span = chart.maxLift - chart.minLift;
      for (int64_t s = 1; s <= n; ++s) {
        const auto& lifts = chart.lift[static_cast<size_t>(s - 1)];
        const long colour = seriesColour(s);
        // Runs of tied scores are never split, so a series may close fewer bins than asked
        // for: its points spread over the bins it has, or the axis would promise groups
        // that are not there.
        const auto closed =
            static_cast<double>(std::count_if(lifts.begin(), lifts.end(), [](double l) { return l != -99.0; }));
        for (int32_t b = 1; b <= bins; ++b) {
          const double lift = lifts[static_cast<size_t>(b - 1)];
          // A series with one class has only such entries, so the division by its closed count of
          // 0 is never reached.
          if (lift == -99.0) continue;
          // The lowest lift of the chart lies at 0, the highest at 1, and a series' last closed
          // bin at the right edge. Lifts of 1.33 and 0 in two bins become (0.5, 1) and (1, 0).
          const double y = (lift - chart.minLift) / span, x = b / closed;
          pic.setDrawWidth(4);
          pic.PSet(x, y, colour);
          pic.setDrawWidth(1);
          if (b > 1 && lifts[static_cast<size_t>(b - 2)] != -99.0)
            pic.Line(x, y, (b - 1) / closed, (lifts[static_cast<size_t>(b - 2)] - chart.minLift) / span, colour);
        }
      }
      // A lift of 1 means a bin has the same share of class 1 as the whole series. With lifts from
      // 0 to 1.33 the dashed line lies at 1 / 1.33 = 0.75.
      const double atOne = (1 - chart.minLift) / span;
      pic.setDrawStyle(PictureBox::StyleDash);
      pic.Line(1, atOne, 0, atOne, RGB(100, 100, 100));
      // Back to solid at once, as the style stays with the picture for later lines.
      pic.setDrawStyle(PictureBox::StyleSolid);
      const double h = chartLineHeight(pic);
      printChartText(pic, 0.5 - chartTextWidth(pic, QStringLiteral("Bin")) / 2, -0.02, QStringLiteral("Bin"));
      printChartText(pic, -0.09, 0.5, QStringLiteral("Bin"));
      printChartText(pic, -0.09, 0.5 - h, QStringLiteral("Lift"));
      printChartText(pic, -chartTextWidth(pic, QStringLiteral("00")), atOne + h / 2, QStringLiteral("1"));
      const double valueLeft = -chartTextWidth(pic, QStringLiteral("0.0000"));
      printChartText(pic, valueLeft, 1 + h / 2, chartFixed3(chart.maxLift));
      printChartText(pic, valueLeft, h / 2, chartFixed3(chart.minLift));
    }
    if (Grid* table = formControl<Grid>(picture, "vaGridLiftData")) FillLiftTable(*table, chart.counts, names);
    if (picture) {
      QPointer<Grid> kept(legend);
      redrawWhenResized(*picture, results, [picture, low, high, kept, bins, names](ResultSets& drawn) {
        Array1<double> g, r;
        // The arrays are sized here because drawDecileLift writes into them directly.
        resetChartOutputs(seriesCount(drawn), g, r);
        drawDecileLift(drawn, picture, low, high, kept, g, r, bins, names);
      });
    }
  } catch (const std::exception& e) {
    reportChartFailure("PlotSNDecileLift", e);
  }
}
}  // namespace

void PlotSNDecileLift(ResultSets& results, PictureBox* picture, double low, double high, Grid* legend,
                      Array1<double>& gini, Array1<double>& rmsError, const QStringList& names) {
  resetChartOutputs(seriesCount(results), gini, rmsError);
  // The cell is read once for each requested chart, before drawing. A bad entry is reported and
  // replaced at this point and not again on a resize.
  const int32_t bins = getNumberOfBins(formControl<Grid>(picture, "vaSpreadLiftBins"));
  drawDecileLift(results, picture, low, high, legend, gini, rmsError, bins, names);
}

int32_t getNumberOfBins(Grid* liftBins) {
  // No grid gives an empty text, which fails the conversion just as 12.5 or a word does, and so
  // leads to the message and 20.
  const QString text = liftBins ? liftBins->text(1, 1).trimmed() : QString();
  bool whole = false;
  const int value = text.toInt(&whole);
  if (whole && value >= 1) return value;
  MsgBox(QStringLiteral("error in getNumberOfBins"), vbOKOnly);
  // The box shows the count the chart is drawn with.
  if (liftBins) liftBins->setText(1, 1, QStringLiteral("20"));
  return 20;
}

void FillLiftTable(Grid& grid, const std::vector<std::vector<LiftBinCount>>& counts, const QStringList& names) {
  const std::vector<QStringList> cells = liftTableCells(counts, names);
  // The loop below skips empty texts, so the earlier table has to go first or its entries could
  // show through. One is taken off the row count because row 0 of the cells goes into the column
  // headings.
  grid.setMaxRows(0);
  grid.setMaxCols(0);
  grid.setMaxCols(9);
  grid.setMaxRows(static_cast<int>(cells.size()) - 1);
  // A spacer row holds no strings at all, so the column loop is bounded by the row's own length as
  // well as by nine.
  for (int r = 1; r < static_cast<int>(cells.size()); ++r)
    for (int c = 1; c <= cells[static_cast<size_t>(r)].size() && c <= 9; ++c)
      if (!cells[static_cast<size_t>(r)][c - 1].isEmpty()) grid.setText(c, r, cells[static_cast<size_t>(r)][c - 1]);
  grid.setHeadingRowHeight(20);
  for (int c = 1; c <= 9; ++c) grid.setColHeaderText(c, cells.front()[c - 1]);
  // Each column as wide as its heading and its numbers ("Cumulative Class 1" whole); the
  // grid scrolls sideways when they are wider than the chart together.
  for (int c = 1; c <= 9; ++c) {
    grid.fitColumnToText(c, 1.0);
    // The fitted text width may be less than Qt needs for the heading, and the larger of the two
    // wins. Qt's column numbers start from 0, hence c - 1.
    grid.setColumnWidth(c - 1, std::max(grid.columnWidth(c - 1), grid.horizontalHeader()->sectionSizeHint(c - 1)));
  }
}

std::vector<QStringList> liftTableCells(const std::vector<std::vector<LiftBinCount>>& counts, const QStringList& names) {
  const int64_t n = static_cast<int64_t>(counts.size());
  const int64_t bins = counts.empty() ? 0 : static_cast<int64_t>(counts.front().size());
  // Two series need a title, their bins, a spacer, a second title and the bins again: 2 * bins +
  // 3. For more, each series gets a title and its bins with a spacer between blocks, and one empty
  // row closes the table: three series of 10 bins take 36 rows, the last one empty.
  int64_t rows = n == 1 ? bins : n == 2 ? 2 * bins + 3 : n * bins + 2 * n;
  std::vector<QStringList> cells(static_cast<size_t>(rows + 1), QStringList());
  cells[0] = {QStringLiteral("Bin"),         QStringLiteral("Cases"),
              QStringLiteral("Class 1"),     QStringLiteral("Class 2"),
              QStringLiteral("Bin Lift"),    QStringLiteral("Cumulative Cases"),
              QStringLiteral("Cumulative Class 1"), QStringLiteral("Cumulative Class 2"),
              QStringLiteral("Cumulative Lift")};
  auto put = [&](int64_t r, int col, const QString& text) {
    // A row gets its nine cells at the first write. Rows never written stay empty lists, which
    // FillLiftTable passes over.
    QStringList& row = cells[static_cast<size_t>(r)];
    while (row.size() < 9) row.append(QString());
    row[col - 1] = text;
  };
  // r is the last row used. It starts at 0 for a single series, which has no title, and at 1 when
  // a title stands first; each bin moves it on before writing.
  int64_t r = n == 1 ? 0 : 1;
  if (n == 2) put(1, 1, QStringLiteral("Train"));
  const bool named = n > 2 && names.size() == n;
  if (n > 2) put(1, 1, named ? names.front() : QStringLiteral("Model 1"));
  for (int64_t s = 1; s <= n; ++s) {
    if (n == 2 && s == 2) {
      // One row down is the spacer and the second the title of the next block.
      r += 2;
      put(r, 1, QStringLiteral("Validation"));
    }
    if (n > 2 && s > 1) {
      r += 2;
      put(r, 1, named ? names[static_cast<int>(s - 1)]
                : s == n ? QStringLiteral("Rank Order Average")
                : s == n - 1 ? QStringLiteral("Model Average") : QStringLiteral("Model %1").arg(s));
    }
    const auto& series = counts[static_cast<size_t>(s - 1)];
    int64_t t0 = 0, t1 = 0;
    for (const LiftBinCount& b : series) {
      t1 += b.class1;
      t0 += b.class0;
    }
    // A series with one class closed no bin: its block stays empty.
    const bool usable = t1 > 0 && t0 + t1 > 0;
    // The share comes from the series' own counts, so lifts in a block are relative to that series
    // and not to the first one.
    const double share = usable ? static_cast<double>(t1) / static_cast<double>(t0 + t1) : 0.0;
    int64_t c0 = 0, c1 = 0;
    for (int64_t b = 1; b <= bins; ++b) {
      ++r;
      // The row has been counted already, so an unusable series still takes up its rows and the
      // next block starts where the row total expects it.
      if (!usable) continue;
      const LiftBinCount& k = series[static_cast<size_t>(b - 1)];
      c1 += k.class1;
      c0 += k.class0;
      put(r, 1, QString::number(b));
      put(r, 2, formatWholeGrouped(static_cast<double>(k.class0 + k.class1)));
      put(r, 3, formatWholeGrouped(static_cast<double>(k.class1)));
      put(r, 4, formatWholeGrouped(static_cast<double>(k.class0)));
      // Bins padded with zero counts get no lift, which avoids dividing by 0. A bin with 2 of
      // class1 and 1 of class0, in a series split evenly, shows (2 / 3) / 0.5 = 1.33.
      if (k.class0 + k.class1 > 0)
        put(r, 5, formatUserFixed(static_cast<double>(k.class1) / static_cast<double>(k.class0 + k.class1) / share, 2));
      put(r, 6, formatWholeGrouped(static_cast<double>(c0 + c1)));
      put(r, 7, formatWholeGrouped(static_cast<double>(c1)));
      put(r, 8, formatWholeGrouped(static_cast<double>(c0)));
      // The first bins hold the highest scores. The cumulative lift ends at 1.00, because by then
      // the counts are those of the whole series.
      if (c0 + c1 > 0) put(r, 9, formatUserFixed(static_cast<double>(c1) / static_cast<double>(c0 + c1) / share, 2));
    }
  }
  return cells;
}

std::pair<double, double> probabilityAxes(const ProbabilityChart& chart) {
  constexpr double step = 0.05;
  // The tiny shift absorbs rounding in the division: 0.15 / 0.05 comes out just under 3, and floor
  // alone would drop a whole step.
  double lo = std::floor(chart.lo / step + 1e-9) * step;
  double hi = std::ceil(chart.hi / step - 1e-9) * step;
  // A highest or lowest point on a step would sit on the frame, its line hidden in the
  // frame's edge (the lowest group then looks left out).
  if (hi - chart.hi < step / 10 && chart.hi < 1.0) hi += step;
  // A range of 0.12 to 0.35 first becomes 0.10 to 0.35. The top lies on a step and moves on to
  // 0.40, while the foot is 0.02 clear of its point and stays.
  if (chart.lo - lo < step / 10 && chart.lo > 0.0) lo -= step;
  // The limits 0 and 1 apply only when the points themselves keep to them, so values outside are
  // not cut off.
  if (chart.lo >= 0.0) lo = std::max(lo, 0.0);
  if (chart.hi <= 1.0) hi = std::min(hi, 1.0);
  // Falls back to the chart's own range; the painter draws points only for a span above 0.
  if (hi <= lo) return {chart.lo, chart.hi};
  return {lo, hi};
}

void PlotSNProbs(ResultSets& results, PictureBox* picture, double low, double high, int32_t bands) {
  formRarorOze* form = workbenchOf(picture);
  if (form) form->setCursor(Qt::WaitCursor);
  // Lets pending events run so the wait cursor can show before the computation holds the thread.
  QCoreApplication::processEvents();
  try {
    // In an ensemble build the last series gets no line. The flag is read from the window at each
    // drawing, a redraw included.
    const bool ensemble = form && form->BuildEnsemble;
    const ProbabilityChart chart = probabilityGroups(results, low, high, bands, ensemble);
    if (picture) {
      PictureBox& pic = *picture;
      startResultChart(pic);
      drawChartFrame(pic);
      const int64_t n = static_cast<int64_t>(chart.points.size());
      // Plain names, not a structured binding: the lambda below captures them.
      const std::pair<double, double> axes = probabilityAxes(chart);
      const double lo = axes.first, hi = axes.second;
      const double span = hi - lo;
      // With the same actual probability everywhere no lines are drawn, but the frame, diagonal
      // and labels below still appear.
      if (!chart.flat && span > 0) {
        for (int64_t s = 1; s <= n; ++s) {
          const auto& points = chart.points[static_cast<size_t>(s - 1)];
          const long colour = seriesColour(s);
          // One offset and one span serve both directions, so a point whose model and actual
          // values agree falls on the diagonal.
          auto mapped = [&](size_t k) {
            return QPointF((points[k].x() - lo) / span, (points[k].y() - lo) / span);
          };
          for (size_t k = 1; k < points.size(); ++k) {
            const QPointF a = mapped(k - 1), b = mapped(k);
            pic.setDrawWidth(1);
            pic.Line(a.x(), a.y(), b.x(), b.y(), colour);
            // Dots mark the inner points only, and the first and last show just as line ends. The
            // dot is drawn once the line leaving its point is there, so it lies over both lines. A
            // set with a single point shows nothing.
            if (k >= 2) {
              pic.setDrawWidth(5);
              pic.PSet(a.x(), a.y(), colour);
              pic.setDrawWidth(1);
            }
          }
          if (n == 2) {
            const double h = chartLineHeight(pic);
            const double left = 1 - chartTextWidth(pic, QStringLiteral("Validation   "));
            printChartText(pic, left, s == 1 ? 2 * h : h, s == 1 ? QStringLiteral("Train") : QStringLiteral("Validation"),
                    colour);
          }
        }
      }
      pic.Line(0, 0, 1, 1, kChartBlack);
      const double h = chartLineHeight(pic);
      const double mid = (lo + hi) / 2;
      auto two = [](double v) { return formatUserFixed(v, 2); };
      auto four = [](double v) { return formatUserFixed(v, 4); };
      printChartText(pic, 0, -0.02, two(lo));
      printChartText(pic, 1 - chartTextWidth(pic, two(hi)) / 2, -0.02, two(hi));
      printChartText(pic, 0.5 - chartTextWidth(pic, two(mid)) / 2, -0.02, two(mid));
      printChartText(pic, 0.75 - chartTextWidth(pic, QStringLiteral("p(model)")), -0.02, QStringLiteral("p(model)"));
      const QString title = QStringLiteral("Model Estimate Probability v Actual Probability");
      printChartText(pic, 0.5 - chartTextWidth(pic, title) / 2, 1 + h, title);
      // The axis values print with two decimals but are placed by the width of four, which leaves
      // a gap before the axis.
      printChartText(pic, -chartTextWidth(pic, four(lo)), h / 2, two(lo));
      printChartText(pic, -chartTextWidth(pic, four(hi)), 1, two(hi));
      printChartText(pic, -chartTextWidth(pic, four(mid)), 0.5, two(mid));
      printChartText(pic, -0.09, 0.75 - h, QStringLiteral("p(Act)"));
      redrawWhenResized(pic, results, [picture, low, high, bands](ResultSets& drawn) {
        PlotSNProbs(drawn, picture, low, high, bands);
      });
    }
  } catch (const std::exception& e) {
    reportChartFailure("PlotSNProbs", e);
  }
  // Reached after a failure too, since the catch above ends the error here, so the wait cursor
  // does not stay.
  if (form) form->unsetCursor();
}

namespace {
constexpr int kGiniAxisSteps = 4;

// The Gini at the foot of the bars (height 0) and at height 1, as ensembleGiniBars draws
// them, and the decimals that tell the axis's steps apart.
struct GiniAxis {
  double bottom = 0, top = 1;
  int decimals = 3;
};
// Repeats the foot and top of ensembleGiniBars. A change to the fifth of the spread there must be
// made here too, or the axis would no longer match the bars.
GiniAxis giniBarAxis(const Array1<double>& ginis) {
  GiniAxis axis;
  if (ginis.empty()) return axis;
  double high = -2, low = 2;
  for (int64_t i = ginis.lbound(); i <= ginis.ubound(); ++i) {
    high = std::max(high, ginis(i));
    low = std::min(low, ginis(i));
  }
  // Equal Ginis are drawn at their own height from zero.
  if (high > low) {
    axis.bottom = low - (high - low) / 5.0;
    axis.top = high;
  }
  const double step = (axis.top - axis.bottom) / kGiniAxisSteps;
  // The decimals follow the size of a step, with one to spare. Ginis of 0.500 and 0.501 span
  // 0.0012 with the foot included, so a step is 0.0003, -log10 gives 3.5, rounded up to 4, and
  // five decimals are shown. Wide steps still get three.
  axis.decimals = std::clamp(static_cast<int>(std::ceil(-std::log10(step))) + 1, 3, 9);
  return axis;
}
}  // namespace

void PlotGiniEnsembleDistribution(PictureBox* picture, const Array1<double>& ginis, const Array1<QString>&) {
  if (!picture) return;
  PictureBox& pic = *picture;
  pic.setDrawWidth(1);
  pic.setDrawStyle(PictureBox::StyleSolid);
  pic.setBackColor(kChartWhite);
  pic.Cls();
  // The bars fill x from 0.01 to 10.01 however many there are, so this scale suits any count.
  pic.Scale(-0.5, 1.1, 10.5, -0.1);
  const std::vector<GiniBar> bars = ensembleGiniBars(ginis);
  // The bars start above zero to part close Ginis, so an axis says what their heights are.
  const GiniAxis axis = giniBarAxis(ginis);
  if (!bars.empty()) {
    QStringList labels;
    for (int t = 0; t <= kGiniAxisSteps; ++t)
      labels << formatUserFixed(axis.bottom + (axis.top - axis.bottom) * t / kGiniAxisSteps, axis.decimals);
    // Room on the left for the widest label, measured in the scale it is drawn in.
    double room = 0;
    // Widening the scale makes the same label measure more units. The second pass therefore
    // measures again in the widened scale and sets the margin from that.
    for (int pass = 0; pass < 2; ++pass) {
      room = 0;
      for (const QString& label : labels) room = std::max(room, chartTextWidth(pic, label));
      pic.Scale(-0.5 - room - 0.3, 1.1, 10.5, -0.1);
    }
    const double h = chartLineHeight(pic);
    pic.Line(-0.1, 0, -0.1, 1, kChartBlack);
    for (int t = 0; t <= kGiniAxisSteps; ++t) {
      const double y = static_cast<double>(t) / kGiniAxisSteps;
      pic.Line(-0.25, y, -0.1, y, kChartBlack);
      // The label ends at -0.3, just left of its tick, and half a line is added because text hangs
      // down from its top.
      printChartText(pic, -0.3 - chartTextWidth(pic, labels[t]), y + h / 2, labels[t]);
    }
  }
  for (const GiniBar& bar : bars) {
    const QRectF& r = bar.area;
    pic.Line(r.left(), r.top(), r.right(), r.bottom(), bar.colour, PictureBox::FilledBox);
    // The outline follows the fill, which would otherwise paint over it.
    pic.Line(r.left(), r.top(), r.right(), r.bottom(), kChartBlack, PictureBox::Box);
  }
  // The Ginis are copied into the callback, so a resize does not depend on the caller's array.
  pic.setRedraw([picture, ginis] { PlotGiniEnsembleDistribution(picture, ginis, Array1<QString>()); });
}

void CopyGridToClipboard(Grid* grid) {
  if (!grid) return;
  try {
    const int cols = grid->maxCols(), rows = grid->maxRows();
    grid->clearSelection();
    // Qt's selection counts from 0, so the last row and column are one less than the grid's
    // totals; an empty grid is left without a selection.
    if (cols > 0 && rows > 0) grid->setRangeSelected(QTableWidgetSelectionRange(0, 0, rows - 1, cols - 1), true);
    const QString text = grid->blockText(1, 0, cols, rows);
    QString html = QStringLiteral("<table>");
    for (int r = 0; r <= rows; ++r) {
      html += QStringLiteral("<tr>");
      for (int c = 1; c <= cols; ++c) {
        // Row 0 is the heading row and is read through its own call. Escaping keeps characters
        // such as < or & in a cell from being taken as markup.
        const QString cell = r == 0 ? grid->colHeaderText(c) : grid->displayText(c, r);
        html += (r == 0 ? QStringLiteral("<th>") : QStringLiteral("<td>")) + cell.toHtmlEscaped() +
                (r == 0 ? QStringLiteral("</th>") : QStringLiteral("</td>"));
      }
      html += QStringLiteral("</tr>");
    }
    html += QStringLiteral("</table>");
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard) throw std::runtime_error("The clipboard cannot be opened");
    // Text and HTML go into one object, so the program pasting can choose between them. The
    // clipboard takes ownership of it in setMimeData, and it must not be deleted here.
    auto* data = new QMimeData;
    data->setText(text);
    data->setHtml(html);
    clipboard->setMimeData(data);
  } catch (const std::exception& e) {
    MsgBox(QString::fromUtf8(e.what()), vbOKOnly);
  }
}

void CopyPictureToClipboard(PictureBox* picture) {
  if (!picture) return;
  try {
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard) throw std::runtime_error("The clipboard cannot be opened");
    clipboard->clear();
    clipboard->setImage(picture->image());
  } catch (const std::exception& e) {
    MsgBox(QString::fromUtf8(e.what()), vbOKOnly);
  }
}

// The bin profile chart (IVChart.h): its figures drawn on the picture.
namespace {
const long kIVGrey = RGB(100, 100, 100);
const long kIVBlue = RGB(0, 0, 200);
const long kIVRed = RGB(255, 0, 0);
const long kIVLightGrey = RGB(200, 200, 200);

// Leaves the picture at the dot's width, so a line drawn afterwards has to set its own width
// first.
void ivDot(PictureBox& pic, double x, double y, int width, long colour) {
  pic.setDrawWidth(width);
  pic.PSet(x, y, colour);
}
void ivText(PictureBox& pic, double x, double y, const QString& s) {
  pic.setCurrentX(x);
  pic.setCurrentY(y);
  pic.Print(s, false);
}

// The window's own picture: it goes with the window, so the window outlives the drawing.
void redrawIVChartWhenResized(BinningWindow& w, PictureBox& pic, const QString& name, int16_t kind) {
  pic.setRedraw([&w, &pic, name, kind] { plotIVGraph(w, pic, name, kind); });
}
}  // namespace

void plotIVGraph(BinningWindow& w, PictureBox& pic, const QString& name, int16_t kind) {
  try {
    // A blank name leaves the picture and its stored redraw as they were.
    if (name.trimmed().isEmpty()) return;
    const IVChartFigures f = ivChartFigures(w, name, kind);
    pic.Cls();
    if (!f.plottable) {
      // This scale runs backwards across, with 12 at the left edge and 0 at the right, so the name
      // printed at x 11 starts at the box's left side.
      pic.Scale(12, 12, 0, 0);
      pic.setDrawWidth(1);
      pic.Line(11, 11, 1, 1, kIVGrey, PictureBox::Box);
      const QString unable = QStringLiteral("unable to plot!");
      ivText(pic, 6 - pic.TextWidth(unable) / 2, 6, unable);
      ivText(pic, 11, 12, name);
      // The notice needs a redraw as much as a chart does, so it is stored before this early
      // return.
      redrawIVChartWhenResized(w, pic, name, kind);
      return;
    }
    const double dx = f.dx, dy = f.dy, yMin = f.yMin, yMax = f.yMax;
    pic.setDrawWidth(1);
    pic.Scale(f.axisMin - dx, yMax + dy, f.axisMax + dx, yMin - dy);
    double widest = 0;
    for (const IVChartFigures::Tick& t : f.ticks)
      widest = std::max(widest, std::fabs(pic.TextWidth(t.text + QStringLiteral(" "))));
    // A tick wider than the tenth left of the box would run into the x axis' first label
    // beside the bottom corner: the left margin grows to hold it.
    double left = dx;
    const double whole = (f.axisMax - f.axisMin) + 2 * dx, share = widest / whole;
    if (widest > dx && share < 0.5) {
      // The text keeps its pixels while the scale widens, so the margin is solved to be the text's
      // share of the new width. With a range of 10, dx of 1 and a tick of 2.4, the share is 2.4 /
      // 12 = 0.2 and left is 0.2 * 11 / 0.8 = 2.75, a fifth of the new 13.75.
      left = share * (whole - dx) / (1 - share);
      pic.Scale(f.axisMin - left, yMax + dy, f.axisMax + dx, yMin - dy);
    }
    pic.Line(f.axisMin, yMin, f.axisMax, yMax, kIVGrey, PictureBox::Box);

    const size_t m = f.points.size();
    auto label = [&](const IVChartFigures::Point& point) {
      if (f.categorical) ivText(pic, point.x, point.y, point.label);
    };
    // Each turn draws a point and its line to the next, so the last point is left for after the
    // loop. Writing the test as i + 1 < m also holds for no points, where m - 1 would wrap round.
    for (size_t i = 0; i + 1 < m; ++i) {
      const IVChartFigures::Point& at = f.points[i];
      const IVChartFigures::Point& next = f.points[i + 1];
      pic.setDrawStyle(PictureBox::StyleSolid);
      ivDot(pic, at.x, at.y, 3, kIVBlue);
      label(at);
      if (at.missing) {
        // A point flagged as missing is repeated in red in the right margin, level with its own
        // height, and gets no line to the next point. The margin is dx wide, so half of it centres
        // the dot.
        const double right = f.axisMax + dx / 2;
        ivDot(pic, right, at.y, 5, kIVRed);
        if (kind == 3) {
          ivDot(pic, right, at.far, 2, kIVRed);
          ivDot(pic, right, at.near, 2, kIVRed);
        }
        continue;
      }
      // The dot just drawn left a wider pen.
      pic.setDrawWidth(1);
      pic.Line(at.x, at.y, next.x, next.y, kIVBlue);
      // Kind 3 adds two dotted lines, through the far and the near values, around the main one.
      if (kind == 3) {
        pic.setDrawStyle(PictureBox::StyleDot);
        pic.Line(at.x, at.far, next.x, next.far, kIVBlue);
        pic.Line(at.x, at.near, next.x, next.near, kIVBlue);
        pic.setDrawStyle(PictureBox::StyleSolid);
      }
    }
    if (m >= 1) {
      ivDot(pic, f.points[m - 1].x, f.points[m - 1].y, 3, kIVBlue);
      label(f.points[m - 1]);
    }
    if (kind == 3) {
      // The last dot left a width of 3. The light line marks the height 0.
      pic.setDrawWidth(1);
      pic.Line(f.axisMin, 0, f.axisMax, 0, kIVLightGrey);
    }
    // The ticks right-aligned in the left margin.
    for (const IVChartFigures::Tick& t : f.ticks) {
      // Starting the text its own width before the axis aligns it on the right. The first bound
      // stops a very wide tick from starting outside the picture.
      const double from = std::max(f.axisMin - left, f.axisMin - std::fabs(pic.TextWidth(t.text + QStringLiteral(" "))));
      ivText(pic, from, t.y + std::fabs(pic.TextHeight(t.text)) / 2, t.text);
    }
    ivText(pic, f.axisMin, yMax + dy, f.title);
    if (f.endLabels) {
      ivText(pic, f.axisMin, yMin, f.lowLabel);
      ivText(pic, f.axisMax - pic.TextWidth(f.highLabel), yMin, f.highLabel);
    }
    redrawIVChartWhenResized(w, pic, name, kind);
  } catch (const std::exception& e) {
    MsgBox(QStringLiteral("error in sub plotIVGraph\n") + QString::fromUtf8(e.what()), vbOKOnly);
  }
}

// The Gini progress chart (GiniProgress.h): its scale's figures drawn with the step table.
bool PlotGiniProgress(PictureBox& box, const Array2<double>& steps, bool withFrame) {
  bool drawn = false;
  try {
    box.Cls();
    // The box stays hidden until the drawing is complete. When the figures cannot be plotted it
    // stays hidden and the result is false.
    box.setVisible(false);
    box.setBackColor(RGB(255, 255, 255));
    const GiniProgressFigures g = giniProgressFigures(steps);
    if (!g.plottable) return false;
    const int64_t f = g.first, l = g.last;
    const bool validation = g.validation;
    const double low = g.low, high = g.high, top = g.top, bottom = g.bottom;
    // Row 1 of the steps holds the training Gini and row 2 the validation Gini, with one column
    // for each step.
    auto T = [&](int64_t s) { return steps(1, s); };
    auto V = [&](int64_t s) { return steps(2, s); };
    // One step is left free on either side of the first and last points.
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
      // A light line across the chart at the final training Gini lets earlier steps be compared
      // with it. It is drawn before the last point, which then lies on top.
      if (s == l) box.Line(static_cast<double>(f), T(l), x, T(l), RGB(200, 200, 200));
      point(x, T(s), red);
      box.Line(x, T(s), x - 1, T(s - 1), red);
      if (validation) {
        point(x, V(s), blue);
        box.Line(x, V(s), x - 1, V(s - 1), blue);
      }
      // A point is numbered after the line leaving it has been drawn, so the number lies on top.
      // Steps 3 to 5 get 1 and 2 here, and the call after the loop adds 3.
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
      // Continues from where printing the first word left the position, so the two words must be
      // printed in this order.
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
    // The steps are copied into the callback, while the box is held by reference because it is the
    // box that keeps the callback.
    box.setRedraw([&box, steps, withFrame] { PlotGiniProgress(box, steps, withFrame); });
  } catch (...) {
    // Drawing stops quietly: a half-drawn chart stays hidden.
  }
  return drawn;
}

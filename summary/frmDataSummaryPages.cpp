// The data summary window's grid pages: the field statistics, the two correlation pages with
// their zoomable scatter plots, and the predictive power of each input.
#include "summary/frmDataSummary.h"

#include "core/AppState.h"
#include "core/ProgramRandom.h"
#include "data/DataSelection.h"
#include "data/PatternSet.h"
#include "platform/Grid.h"
#include "platform/GridColumns.h"
#include "platform/MsgBox.h"
#include "platform/PictureBox.h"
#include "summary/PredictivePower.h"
#include "training/Evaluation.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QFontMetrics>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLayout>

#include <algorithm>
#include <cmath>
#include <exception>
#include <utility>
#include <vector>

// --- summary page ---

void frmDataSummary::FillSummaryGrid() {
  // The order matters: the header step clears and sizes the grid, so it must come before the rows,
  // and the widths are fitted last because they depend on the texts.
  SetSummaryGridHeader();
  ShowFieldStatistics();
  FitGridColumns(*vaSpreadDataSummary);
}

void frmDataSummary::SetSummaryGridHeader() {
  Grid& g = *vaSpreadDataSummary;
  g.clear();
  // ShowFieldStatistics writes rows 1 to NumInputs + 1, the last one for the output, so NumColumns
  // has to reach that far.
  g.setMaxRows(patternSet().NumColumns);
  g.setMaxCols(15);
  const QStringList headers = summaryHeaders();
  // Grid columns count from 1 and the list from 0: column 15 takes headers.at(14), so
  // summaryHeaders must return at least 15 texts.
  for (int c = 1; c <= 15; ++c) g.setColHeaderText(c, headers.at(c - 1));
  // The library's median is a value of the field, not an average: say so where it is read.
  if (QTableWidgetItem* median = g.horizontalHeaderItem(5))
    median->setToolTip(QStringLiteral("The middle value; for an even count, the upper of the two middle values"));
  SetColFloat(14, 1, g);
  SetColFloat(13, 1, g);
  SetColFloat(5, 5, g);
  SetColFloat(9, 1, g);
  for (int16_t c : {1, 12, 11, 10, 8}) SetColInteger(c, g);
  SetColStaticText(2, g, 0);
}

// Recalculates only while SummaryValid is false; otherwise the rows are built from the figures
// already held. The grid must have been sized by SetSummaryGridHeader first.
void frmDataSummary::ShowFieldStatistics() {
  if (!appState().SummaryValid) reportFailure(CalculateFieldStatistics(*this));
  Grid& g = *vaSpreadDataSummary;
  try {
    QCoreApplication::processEvents();
    // Both switches are undone after the catch block, so the grid comes back whether or not
    // filling the rows throws.
    g.setUpdatesEnabled(false);
    g.setVisible(false);
    const int rows = patternSet().NumInputs + 1;
    // The Part's column order within a row: what a partly filled row holds after a failure.
    const int order[] = {1, 2, 4, 3, 5, 15, 11, 13, 12, 14, 10, 8, 6, 7, 9};
    for (int r = 1; r <= rows; ++r) {
      const SummaryRow row = summaryRow(r);
      for (int c : order) {
        const QString& text = row.cells[c - 1];
        // A "-" in a number column, and the output's "Out", need a text cell.
        const bool numberColumn = c != 2 && c != 3 && c != 4 && c != 6 && c != 7 && c != 15;
        // The cell type is changed before the text goes in. With 7 inputs, rows is 8, so the cell
        // in column 1 of row 8 becomes text for "Out"; an undefined mode turns columns 7 and 9 of
        // its row into text as well.
        if ((numberColumn && text == QLatin1String("-")) || (c == 1 && r == rows) || ((c == 7 || c == 9) && !row.modeDefined))
          SetCellStaticText(static_cast<int16_t>(c), r, g);
        g.setText(c, r, text);
      }
    }
  } catch (const std::exception& e) {
    // The rows before the failing one stay filled, and the failing row keeps the cells already
    // written in the order above.
    MsgBox(QStringLiteral("Error: \n") + QString::fromLocal8Bit(e.what()), vbOKOnly);
  }
  g.setVisible(true);
  g.setUpdatesEnabled(true);
  g.viewport()->update();
  frameProgress->setVisible(false);
}

void frmDataSummary::FitGridColumns(Grid& g) {
  g.horizontalHeader()->setMinimumHeight(20);
  // The grid's own fitting also gives a heading the header's padding.
  for (int c = 1; c <= g.maxCols(); ++c) g.fitColumnToText(c, 1.05);
}

// In default order the column passed in is ignored and the rows go back to ascending order of
// column 1. Neither flag is changed here, so the caller sets them beforehand.
void frmDataSummary::sortSummaryGrid(Grid& g, int col) {
  if (SortDefaultOrder) g.sortRows(1, true);
  else g.sortRows(col, SortAscending);
}

// --- correlation pages ---

void frmDataSummary::FillCorrelationGrids() {
  FillCorrelationGrid(*vaSpreadINPS, 1, false);
  FillCorrelationGrid(*vaSpreadOUTS, 2, false);
}

// Mode 1 lists the pairs of inputs, mode 2 pairs each input with the output. The coefficients are
// calculated first if SummaryValid is false, then sorted, and only then is the old grid content
// cleared.
void frmDataSummary::FillCorrelationGrid(Grid& g, int mode, bool ascending) {
  const int n = patternSet().NumInputs;
  // A single input has no partner, so the grid is left untouched.
  if (mode == 1 && n == 1) return;
  // Each unordered pair is listed once: 7 inputs give 7 * 6 / 2 = 21 rows in mode 1 and 7 rows in
  // mode 2.
  const int count = mode == 1 ? n * (n - 1) / 2 : n;
  const bool valid = appState().SummaryValid;
  const QString what = mode == 1 ? QStringLiteral("Input") : QStringLiteral("Output");
  showStep((valid ? QStringLiteral("Loading %1 Correlations...") : QStringLiteral("Calculating %1 Correlations..."))
               .arg(what));
  setRange(count);
  setValue(1);
  QCoreApplication::processEvents();
  if (!valid) reportFailure(CalculateCorrelations(mode, *this));

  showStep(QStringLiteral("Sorting..."));
  const std::vector<CorrelationEntry> entries = sortedCorrelations(correlationEntries(mode), ascending);
  showStep(QStringLiteral("Filling Spread..."));
  // The old value is kept and put back at the end, so a refill that runs inside a longer busy
  // stretch does not end it early.
  const bool busy = WindowBusy;
  WindowBusy = true;  // the row changes of the refill are not the user's
  g.setUpdatesEnabled(false);
  g.clear();
  g.setMaxRows(count);
  g.setMaxCols(3);
  const bool inputs = mode == 1;
  g.setColHeaderText(1, inputs ? QStringLiteral("Input 1") : QStringLiteral("Output"));
  g.setColHeaderText(2, inputs ? QStringLiteral("Input 2") : QStringLiteral("Input"));
  g.setColHeaderText(3, QStringLiteral("Correlation"));
  SetColFloat(3, 5, g);
  SetColStaticText(1, g, 0);
  SetColStaticText(2, g, 0);
  for (size_t k = 0; k < entries.size(); ++k) {
    const int r = static_cast<int>(k) + 1;
    // The two names are more than labels: ShowCorrelationPair reads them back from these cells and
    // DrawScatterPlot looks them up among the input names, so they must be written unaltered.
    g.setText(1, r, entries[k].first);
    g.setText(2, r, entries[k].second);
    g.setValue(3, r, entries[k].value);
  }
  g.setUpdatesEnabled(true);
  FitGridColumns(g);  // the names in full
  g.viewport()->update();
  WindowBusy = busy;
  showStep(QString());
  frameProgress->setVisible(false);
}

// Plots the pair of the row the user moves to. While WindowBusy is set, a change only lets pending
// events run and draws nothing.
void frmDataSummary::rowChanged(int page, int newRow, int oldRow) {
  if (WindowBusy) {
    QCoreApplication::processEvents();
    return;
  }
  Grid* g = page == 1 ? vaSpreadINPS : vaSpreadOUTS;
  // Row numbers below 1 are not data rows. A repeat of the same row is skipped, except in a grid
  // with fewer than two rows, where there is no other row to move to.
  if (newRow < 1 || (newRow == oldRow && g->maxRows() >= 2)) return;
  // This flag swallows one change and then clears itself. It is tested after the row checks, so a
  // change dropped above does not use it up.
  if (IgnoreNextRowChange) {
    IgnoreNextRowChange = false;
    return;
  }
  ShowCorrelationPair(page, newRow);
}

// A click plots only while its page's flag is set, and the first such click clears it; after that,
// plotting is left to rowChanged. The reference makes the reset reach the right page's member.
void frmDataSummary::cellClicked(int page, int row) {
  bool& plots = page == 1 ? InputsClickPlots : OutputsClickPlots;
  if (!plots) return;
  plots = false;
  ShowCorrelationPair(page, row);
}

void frmDataSummary::ShowCorrelationPair(int page, int row) {
  Grid* g = page == 1 ? vaSpreadINPS : vaSpreadOUTS;
  const int index = page - 1;
  // DrawScatterPlot lets events run, and a row change arriving then would start a second plot
  // inside this one; rowChanged ignores it while the flag is set.
  WindowBusy = true;
  // PlotFieldX and PlotFieldY hold the pair of the plot in use for both pages; the copies below
  // remember the pair per page.
  PlotFieldX = g->text(1, row);
  PlotFieldY = g->text(2, row);
  (page == 1 ? InputsPairX : OutputsPairX) = PlotFieldX;
  (page == 1 ? InputsPairY : OutputsPairY) = PlotFieldY;
  lblXY[index]->setText(PlotFieldX + QStringLiteral(" v ") + PlotFieldY);
  ScatterView = View();
  // A new pair starts unzoomed, and so does the view its page keeps for it.
  (page == 1 ? InputsView : OutputsView) = ScatterView;
  DrawScatterPlot(PlotFieldX, PlotFieldY, *picXY[index], chkJitter[index]->isChecked());
  WindowBusy = false;
}

// Draws every pattern as a point in field units, within the part of the plane given by
// ScatterView. The names are stored even when the view is empty and nothing is drawn.
void frmDataSummary::DrawScatterPlot(const QString& nameX, const QString& nameY, PictureBox& picture, bool jitter) {
  PlotFieldX = nameX;
  PlotFieldY = nameY;
  // A copy, because events run before the points are drawn and a mouse press handled there
  // overwrites two sides of ScatterView.
  const View v = ScatterView;
  // A view without width or height gives no scale to draw by; leaving here comes before the
  // pointer and the progress frame are touched.
  if (v.bottom == v.top || v.left == v.right) return;
  try {
    QCoreApplication::processEvents();
    setPointer(true);
    const PatternSet& p = patternSet();
    showStep(QStringLiteral("Ploting Points"));
    setRange(p.PatternCount);
    frameProgress->setVisible(p.PatternCount > 3000);
    QCoreApplication::processEvents();
    const QStringList& names = dataSelection().InputNames;
    // indexOf gives -1 for a name that is not an input, so the field number becomes 0 and the
    // lambda below reads the output instead. The third input gives 3 and reads InputData(n, 3).
    const int x = static_cast<int>(names.indexOf(nameX)) + 1, y = static_cast<int>(names.indexOf(nameY)) + 1;
    auto value = [&](int field, int32_t pattern) {
      return field >= 1 && field <= p.NumInputs ? p.InputData(pattern, field) : p.OutputData(pattern);
    };
    // The picture's page may not have been laid out since it was last hidden: the points
    // go where the picture will be seen.
    if (QWidget* page = picture.parentWidget())
      if (page->layout()) page->layout()->activate();
    // The scale has to be set before any point, since PSet is given field values and not pixels.
    picture.Scale(v.left, v.top, v.right, v.bottom);
    picture.Cls();
    picture.setDrawWidth(3);
    const bool classes = classifierSettings().PotentialClassifier;
    for (int32_t n = 1; n <= p.PatternCount; ++n) {
      double dx = 0, dy = 0;
      if (jitter) {
        // The shift is at most a hundredth of the view either way: for a view 50 units wide, dx
        // stays within 0.5. It shrinks with the zoom and is drawn anew at each redraw, so the
        // points move slightly.
        dx = (Rnd() - 0.5) * (v.left - v.right) / 50;
        dy = (Rnd() - 0.5) * (v.bottom - v.top) / 50;
      }
      const double output = p.OutputData(n);
      long colour = RGB(0, 255, 0);
      // Only outputs of exactly 1 and -1 get class colours, red and blue; other values, and every
      // point when there is no classifier, stay green.
      if (classes && output == 1) colour = RGB(255, 0, 0);
      else if (classes && output == -1) colour = RGB(0, 0, 255);
      picture.PSet(value(x, n) + dx, value(y, n) + dy, colour);
      if (n % 1000 == 0) setValue(n);
    }
    picture.Refresh();
    frameProgress->setVisible(false);
    setPointer(false);
    QCoreApplication::processEvents();
  } catch (const std::exception&) {
    // The progress frame and the pointer are put back before the box opens, as it waits for the
    // user.
    frameProgress->setVisible(false);
    setPointer(false);
    MsgBox(QStringLiteral("Zoom limit reached!"), vbInformation);
  }
}

// Moves the band by inverting the old box a second time, which restores the pixels under it, and
// then inverting the new one. The arguments pair start and current value per axis, unlike the
// corner order of invertBox.
void frmDataSummary::DrawRubberBand(PictureBox& picture, double startX, double x, double startY, double y,
                                    double lastX, double lastY) {
  invertBox(picture, startX, startY, lastX, lastY);  // takes the last band off
  invertBox(picture, startX, startY, x, y);
}

void frmDataSummary::invertBox(PictureBox& picture, double x1, double y1, double x2, double y2) {
  picture.setDrawMode(PictureBox::Invert);
  picture.setDrawWidth(1);
  picture.Line(x1, y1, x2, y2, PictureBox::UseForeColor, PictureBox::Box);
  // Back to normal drawing, or the next points would invert the picture instead of painting their
  // colour. The width stays 1; DrawScatterPlot sets its own.
  picture.setDrawMode(PictureBox::CopyPen);
  picture.Refresh();
}

// Starts a drag. The pressed corner is kept in ScatterView.left and bottom, so the full view is
// saved first for a drag that ends without a rectangle.
void frmDataSummary::pictureMouseDown(int index, double x, double y) {
  dragStartView_ = ScatterView;
  bandDrawn_ = false;
  ZoomDragging = true;
  ScatterView.left = x;
  ScatterView.bottom = y;
  DragCornerX = x;
  DragCornerY = y;
}

void frmDataSummary::pictureMouseMove(int index, double x, double y) {
  if (!ZoomDragging) return;
  if (bandDrawn_) {
    DrawRubberBand(*picXY[index], ScatterView.left, x, ScatterView.bottom, y, DragCornerX, DragCornerY);
  } else {
    // The first band has none before it to erase.
    invertBox(*picXY[index], ScatterView.left, ScatterView.bottom, x, y);
  }
  bandDrawn_ = true;
  // The corner just drawn is remembered, because the next move or the release must invert exactly
  // this box to erase it.
  DragCornerX = x;
  DragCornerY = y;
}

void frmDataSummary::pictureMouseUp(int index, double x, double y) {
  if (!ZoomDragging) return;
  ZoomDragging = false;
  View v = ScatterView;
  v.right = x;
  v.top = y;
  // A drag may run in any direction, so the sides are put in order: from (8, 5) to (3, 2), left
  // and right become 3 and 8, bottom and top become 2 and 5.
  if (v.left > v.right) std::swap(v.left, v.right);
  if (v.bottom > v.top) std::swap(v.bottom, v.top);
  if (v.right - v.left == 0 || v.top - v.bottom == 0) {
    // A click without a rectangle keeps the view; a band drawn on the way is taken off.
    if (bandDrawn_) invertBox(*picXY[index], ScatterView.left, ScatterView.bottom, DragCornerX, DragCornerY);
    // ScatterView still held the pressed corner for the erasing above, so the saved view may only
    // be put back now.
    ScatterView = dragStartView_;
    return;
  }
  // The band needs no erasing here, since the redraw clears the picture. The page keeps its own
  // copy of the zoom.
  ScatterView = v;
  (index == 0 ? InputsView : OutputsView) = v;
  DrawScatterPlot(PlotFieldX, PlotFieldY, *picXY[index], chkJitter[index]->isChecked());
}

// The pair and ScatterView are shared by both pages, so they must already be those of this page
// when it is called.
void frmDataSummary::redrawPage(int index) {
  DrawScatterPlot(PlotFieldX, PlotFieldY, *picXY[index], chkJitter[index]->isChecked());
}

// --- predictive power page ---

QString frmDataSummary::GetPredictivePowerTip(int col) const {
  // The numbers are the grid columns that FillGiniGrid fills; columns 1, 2, 3 and 9 have no tip
  // and give an empty string.
  switch (col) {
    case 4: return QStringLiteral(" A non-linear measure of the univariate importance of the variable. The higher the better. ");
    case 5:
      return QStringLiteral(" The Gini coefficient - an overall 'linear' separation measure. The higher the better (0-1_range). ");
    case 6:
      return QStringLiteral(" The Kolmogorov-Smirnoff statistic - an overall 'linear' separation measure. The maximum "
                            "absolute value of (cumulative% of class1 - cumulative% of class 2). The higher the better "
                            "(0-1_range). ");
    case 7:
      return QStringLiteral(" The variable value at which the K-S statistic occurs. This is often used as the 'split' in a "
                            "decision tree. ");
    case 8:
      return QStringLiteral(" The linear correlation coefficient or 'R squared' between the input and the output. The "
                            "higher the better (0-1_range). ");
    case 10: return QStringLiteral(" A measure for categorical variables. The higher the better (0-1_range).");
    case 11:
    case 12:
      return QStringLiteral(" The lift at the tails (10% of population) of the variable - rather than an overall "
                            "measure, if measures the separation at the extemes. The higher the better. ");
    default: return QString();
  }
}

// Rebuilds the whole table in the wanted order, so a sort is a refill. Without a classifier the
// grid is left as it is. The figures are recalculated only while SummaryValid is false.
void frmDataSummary::FillGiniGrid(Grid& g, int ascending, long sortColumn) {
  if (!classifierSettings().PotentialClassifier) return;
  const bool valid = appState().SummaryValid;
  const int n = patternSet().NumInputs;
  const QStringList& names = dataSelection().InputNames;
  try {
    showStep(valid ? QStringLiteral("Loading Ginis...") : QStringLiteral("Calculating Ginis..."));
    setRange(n);
    setValue(1);
    QCoreApplication::processEvents();
    // The Keep marks the grid shows now, by input number.
    std::vector<bool> keep(static_cast<size_t>(n) + 1, true);
    // Ticks are read by the ID in column 1, since a sorted row number says nothing about the
    // input: ID 4 with "0" in the first row clears keep[4]. This must happen before the grid is
    // cleared. Inputs not found there stay ticked.
    if (valid) {
      for (int r = 1; r <= g.maxRows(); ++r) {
        bool ok = false;
        const int id = g.text(1, r).toInt(&ok);
        if (ok && id >= 1 && id <= n) keep[static_cast<size_t>(id)] = g.text(2, r) == QLatin1String("1");
      }
    } else {
      resetPredictivePower();
    }
    std::vector<PowerRow> rows;
    rows.reserve(static_cast<size_t>(n));
    for (int i = 1; i <= n; ++i) {
      if (!valid) {
        bool computed = false;
        QString why;
        // Each input has its own handler, so one failure is reported and the loop goes on to the
        // next input.
        try {
          computed = CalculatePredictivePower(i);
          if (!computed) why = QStringLiteral("Not enough values");
        } catch (const std::exception& e) {
          why = QString::fromLocal8Bit(e.what());
        }
        if (!computed) {
          MsgBox(QStringLiteral("Error calculating Gini for input ") + names.value(i - 1) + QStringLiteral("\n") + why,
                 vbInformation);
        }
      }
      // The row is added even after a failed calculation, which keeps input i at rows[i - 1], as
      // the lookup through order relies on.
      PowerRow row = predictivePowerRow(i, keep[static_cast<size_t>(i)]);
      row.cells[2] = names.value(i - 1);
      rows.push_back(row);
      setValue(i);
    }
    // The result lists input numbers from 1 in display order: if order[0] is 4, the first grid row
    // shows rows[3].
    const std::vector<int32_t> order = predictivePowerOrder(rows, static_cast<int>(sortColumn), ascending != 0);

    showStep(QStringLiteral("Filling Spread..."));
    g.setUpdatesEnabled(false);
    g.clear();
    g.setMaxRows(n);
    g.setMaxCols(12);
    for (int c = 1; c <= 12; ++c) g.setColHeaderText(c, predictivePowerHeader(c));
    SetColStaticText(3, g, 0);
    for (int16_t c : {5, 4, 10, 8, 6, 7, 11, 12}) SetColFloat(c, 3, g);
    SetColFloat(9, 0, g);
    SetColFloat(1, 0, g);
    SetColCheckBox(2, g, 2);
    for (int c : {3, 5, 4, 9, 10, 8, 6, 7, 11, 12, 1, 2}) {
      for (int r = 1; r <= static_cast<int>(order.size()); ++r) {
        const PowerRow& row = rows[static_cast<size_t>(order[static_cast<size_t>(r - 1)] - 1)];
        const QString& text = row.cells[c - 1];
        // A figure shown as "-" does not fit a number column, so its cell is made text before it
        // is written.
        if (text == QLatin1String("-")) SetCellStaticText(static_cast<int16_t>(c), r, g);
        g.setText(c, r, text);
      }
    }
    g.setUpdatesEnabled(true);
    g.viewport()->update();
    lblProgress->setText(QString());
    frameProgress->setVisible(false);
    FitGridColumns(g);
  } catch (const std::exception& e) {
    MsgBox(QStringLiteral("Ploblem displaying Ginis\n") + QString::fromLocal8Bit(e.what()), vbOKOnly);
  }
}

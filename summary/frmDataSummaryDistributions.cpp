// The data summary window's distributions page: a field's counts in bins, drawn as bars
// between the two zoom bins, with the grid's highlighted rows in their own colour.
#include "summary/frmDataSummary.h"

#include "data/DataSelection.h"
#include "platform/Grid.h"
#include "platform/MsgBox.h"
#include "platform/PictureBox.h"
#include "summary/FieldDistributions.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QSignalBlocker>

#include <algorithm>
#include <exception>
#include <utility>
#include <vector>

// --- distributions page ---

void frmDataSummary::SetDefaultBinCount() {
  // One cell serves as the input box for the bin count. With "10" in it, ReadBinRowCount yields
  // 11, because rows are counted as the request plus one.
  vaSpreadDistBins->setMaxCols(1);
  vaSpreadDistBins->setMaxRows(1);
  vaSpreadDistBins->setText(1, 1, QStringLiteral("10"));
}

int32_t frmDataSummary::ReadBinRowCount() { return binRowCountFromText(vaSpreadDistBins->text(1, 1)); }

// Recounts for the bin count in the cell and refills the grid, one DistributionColumn per grid
// column. The columns are computed before the grid is cleared, so an exception leaves the old
// cells standing.
void frmDataSummary::FillDistributionGrid(Grid& g) {
  const int32_t rows = ReadBinRowCount();
  if (rows < 2) return;  // refused by the caller; the set-up always has 10
  BinRowCount = rows;
  showStep(QStringLiteral("Calculating Distributions..."));
  setRange(2);
  setValue(1);
  // Lets the progress frame paint before the calculation occupies the thread.
  QCoreApplication::processEvents();
  std::vector<DistributionColumn> columns;
  try {
    columns = fieldDistributionColumns(BinRowCount);
  } catch (const std::exception& e) {
    frameProgress->setVisible(false);
    MsgBox(QStringLiteral("Problem calculating distributions.\n") + QString::fromLocal8Bit(e.what()), vbOKOnly);
    return;
  }
  setValue(2);
  showStep(QStringLiteral("Filling Spread..."));
  const bool busy = WindowBusy;
  WindowBusy = true;  // the row changes of the refill are not the user's
  // Repainting is held back while the cells are written one by one, and a single update follows at
  // the end.
  g.setUpdatesEnabled(false);
  g.clear();
  const int cols = static_cast<int>(columns.size());
  g.setMaxCols(cols);
  g.setMaxRows(BinRowCount);
  setRange(cols);
  for (int c = 1; c <= cols; ++c) {
    setValue(c);
    const DistributionColumn& column = columns[static_cast<size_t>(c - 1)];
    g.setColHeaderText(c, column.header);
    for (int r = 1; r <= BinRowCount; ++r) g.setText(c, r, column.cells.value(r - 1));
  }
  g.setUpdatesEnabled(true);
  g.viewport()->update();
  WindowBusy = busy;
  // The zoom lists follow the new row count, so the zoom is back at the full range after each
  // refill.
  FillZoomCombos(BinRowCount);
  frameProgress->setVisible(false);
}

void frmDataSummary::FillZoomCombos(int32_t count) {
  FillNumberCombo(*cmbZoomFrom, count, 1);
  FillNumberCombo(*cmbZoomTo, count, count);
}

// Fills the list with 1 to count, so number n sits at index n - 1. With count 11 and selected 11,
// index 10 becomes current.
void frmDataSummary::FillNumberCombo(QComboBox& combo, int32_t count, int32_t selected) {
  WindowBusy = true;
  showStep(QStringLiteral("Filling Combo..."));
  setRange(count);
  QCoreApplication::processEvents();
  const QSignalBlocker quiet(&combo);
  combo.clear();
  QStringList items;
  for (int32_t i = 1; i <= count; ++i) items << QString::number(i);
  combo.addItems(items);
  setValue(count);
  combo.setCurrentIndex(selected - 1);
  frameProgress->setVisible(false);
  WindowBusy = false;
}

// The inputs come first and the output last. The list index is later used as the field number that
// picks four grid columns, so this order has to match the order of the columns in the grid.
void frmDataSummary::FillDistributionFieldCombo() {
  WindowBusy = true;
  showStep(QStringLiteral("Dist Combos..."));
  const QSignalBlocker quiet(cmbDistributions);
  cmbDistributions->clear();
  cmbDistributions->addItems(dataSelection().InputNames);
  cmbDistributions->addItem(dataSelection().OutputName);
  cmbDistributions->setCurrentIndex(0);
  // Remembered so that picking the field already on show does not reset its zoom and highlight.
  ShownDistributionField = cmbDistributions->currentText();
  frameProgress->setVisible(false);
  lblProgress->setText(QString());
  WindowBusy = false;
}

// Rows count from 1, so -2 matches no bar.
void frmDataSummary::ClearBinHighlight() { HighlightedBins = {-2, -2}; }

// Widens the zoom to the first and last bin without drawing; the caller draws once its other state
// is set.
void frmDataSummary::ResetDistributionZoom() {
  const bool busy = WindowBusy;
  WindowBusy = true;
  cmbZoomFrom->setCurrentIndex(0);
  cmbZoomTo->setCurrentIndex(cmbZoomTo->count() - 1);
  WindowBusy = busy;
}

void frmDataSummary::cmbDistributions_Click() {
  if (WindowBusy) return;
  const QString text = cmbDistributions->currentText();
  if (text == ShownDistributionField) return;
  ShownDistributionField = text;
  // Zoom and highlight belong to the field shown before, so both are reset ahead of the drawing.
  ResetDistributionZoom();
  ClearBinHighlight();
  RefreshDistributionChart();
}

void frmDataSummary::cmdZoomMAX_Click(int index) {
  const bool busy = WindowBusy;
  WindowBusy = true;
  if (index == 0) cmbZoomFrom->setCurrentIndex(0);
  else cmbZoomTo->setCurrentIndex(cmbZoomTo->count() - 1);
  WindowBusy = busy;
  RefreshDistributionChart();
}

// Moves one zoom end by a step: which 1 is the upper list, other values the lower. With 11 items
// and index 10 current, a step up gives 11 and is dropped. The two ends may cross, as the drawing
// swaps them.
void frmDataSummary::StepZoomBin(int which, int step) {
  QComboBox* list = which == 1 ? cmbZoomTo : cmbZoomFrom;
  WindowBusy = true;
  const int target = list->currentIndex() + step;
  // A step beyond the last item fails and changes nothing; below the first keeps the first.
  const bool failed = target >= list->count();
  if (!failed) list->setCurrentIndex(std::max(0, target));
  if (cmbZoomFrom->currentIndex() < 0 && cmbZoomFrom->count() > 0) cmbZoomFrom->setCurrentIndex(0);
  if (cmbZoomTo->currentIndex() < 0 && cmbZoomTo->count() > 0) cmbZoomTo->setCurrentIndex(0);
  WindowBusy = false;
  if (!failed) RefreshDistributionChart();
}

void frmDataSummary::cmdDistributions_Click() {
  // BinRowCount holds the count plus one, hence the old - 1 that puts a refused entry back: 11
  // rows restore "10".
  const int32_t old = BinRowCount;
  const int32_t requested = ReadBinRowCount();
  if (requested < 2) {
    MsgBox(QStringLiteral("The number of bins must be a number from 1 to %1.").arg(kMaxDistributionBins),
           vbOKOnly | vbExclamation);
    vaSpreadDistBins->setText(1, 1, QString::number(old - 1));
    return;
  }
  if (requested == old) return;
  FillDistributionGrid(*vaSpreadDistributions);
  // The highlighted row numbers referred to the old bins.
  ClearBinHighlight();
  RefreshDistributionChart();
}

void frmDataSummary::distributionRowChanged(int newRow, int oldRow) {
  // Rows count from 1 here; 0 is Qt's -1 for no current row. This test comes first, so a change
  // made while the window is busy does not use up IgnoreNextRowChange.
  if (newRow < 1 || newRow == oldRow || WindowBusy) return;
  if (IgnoreNextRowChange) {
    IgnoreNextRowChange = false;
    return;
  }
  HighlightedBins = {newRow, newRow};
  RefreshDistributionChart();
}

void frmDataSummary::distributionSelectionChanged() {
  if (WindowBusy) return;
  const QList<QTableWidgetSelectionRange> ranges = vaSpreadDistributions->selectedRanges();
  if (ranges.isEmpty()) return;
  const QTableWidgetSelectionRange& block = ranges.first();
  if (block.rowCount() < 2) return;  // one row: the current-row change draws it
  // Qt's rows count from 0, so a block from 2 to 5 highlights bins 3 to 6. Only the first selected
  // range counts.
  HighlightedBins = {block.topRow() + 1, block.bottomRow() + 1};
  RefreshDistributionChart();
}

void frmDataSummary::RefreshDistributionChart() {
  // The drawing lets the message loop run, where a resize may ask for this again.
  if (WindowBusy || chartDrawing_) return;
  // Lowers the flag on each way out, including the early return below and an exception, so that
  // later drawings are not shut out.
  struct Drawing {
    bool& flag;
    explicit Drawing(bool& f) : flag(f) { flag = true; }
    ~Drawing() { flag = false; }
  } drawing(chartDrawing_);
  bool okFrom = false, okTo = false;
  const int32_t from = cmbZoomFrom->currentText().toInt(&okFrom), to = cmbZoomTo->currentText().toInt(&okTo);
  // An empty list has no number as its text, so nothing is drawn until the lists are filled.
  if (!okFrom || !okTo || cmbDistributions->currentIndex() < 0) return;
  ShowFieldDistribution(cmbDistributions->currentIndex(), from, to);
}

void frmDataSummary::ShowFieldDistribution(int p, int32_t from, int32_t to) {
  Grid& g = *vaSpreadDistributions;
  // Slot 0 stays unused, so that grid row r is values[r].
  std::vector<int32_t> values(static_cast<size_t>(std::max(BinRowCount, 0)) + 1, 0);
  g.setUpdatesEnabled(false);
  for (int c = 1; c <= g.maxCols(); ++c) {
    // Each field owns four neighbouring columns: field 2 has 9 to 12. The others are collapsed to
    // width 0, and the fourth holds the numbers plotted.
    if (c >= 4 * p + 1 && c <= 4 * p + 4) {
      if (g.colWidthPixels(c) == 0) g.setColWidthPixels(c, 1);
      g.fitColumnToText(c, 1.05);
    } else {
      g.setColWidthPixels(c, 0);
    }
  }
  // The smaller bound keeps both the grid reads and the writes to values in range if the two
  // counts differ.
  for (int r = 1; r <= std::min(g.maxRows(), BinRowCount); ++r) {
    bool ok = false;
    const double percent = g.text(4 * p + 4, r).toDouble(&ok);
    // Text that is no finite number counts as 0. Values are rounded to whole numbers, so 0.3
    // becomes 0 and gets no bar.
    values[static_cast<size_t>(r)] = ok && std::isfinite(percent) ? static_cast<int32_t>(std::nearbyint(percent)) : 0;
  }
  g.setUpdatesEnabled(true);
  g.viewport()->update();
  DrawDistributionChart(values, from, to);
}

void frmDataSummary::DrawDistributionChart(const std::vector<int32_t>& values, int32_t from, int32_t to) {
  showStep(QStringLiteral("Ploting Distributions..."));
  QCoreApplication::processEvents();
  if (from > to) std::swap(from, to);
  const int32_t last = static_cast<int32_t>(values.size()) - 1;
  // With no rows, last is 0 and both ends become 1; the loops then do nothing and the width below
  // still divides by 1.
  from = std::clamp(from, 1, std::max(last, 1));
  to = std::clamp(to, 1, std::max(last, 1));
  int32_t m = 0;
  for (int32_t r = from; r <= to && r <= last; ++r) m = std::max(m, values[static_cast<size_t>(r)]);
  // Settles any outstanding layout first, so that the picture is drawn at its final size.
  if (QWidget* page = picDistributions->parentWidget())
    if (page->layout()) page->layout()->activate();
  picDistributions->Cls();
  picDistributions->Scale(-0.5, 1.01, 10.5, -0.01);
  // The bars share 10 units: bins 3 to 7 are 2 wide each, and bin 4 starts at 2.01.
  const double w = 10.0 / (to - from + 1);
  for (int32_t r = from; r <= to && r <= last; ++r) {
    // Heights are relative to the tallest bar within the zoom: 20 beside 50 gives 0.4. With no
    // value of at least 1 the division is skipped.
    const double h = m < 1 ? 0.0 : static_cast<double>(values[static_cast<size_t>(r)]) / m;
    long colour = RGB(0, 0, 200);
    // The highlight wins over the red of the last row, the one beyond the requested count.
    if (r >= HighlightedBins.first && r <= HighlightedBins.second) colour = RGB(0, 200, 0);
    else if (r >= BinRowCount) colour = RGB(200, 0, 0);
    const double x = 0.01 + (r - from) * w;
    if (h > 0) picDistributions->Line(x, 0, x + w, h, colour, PictureBox::FilledBox);
  }
  picDistributions->Refresh();
  lblProgress->setText(QString());
  frameProgress->setVisible(false);
  // When RefreshDistributionChart started the drawing, chartDrawing_ is still set here, so a
  // resize handled now does not start a second one inside it.
  QCoreApplication::processEvents();
}

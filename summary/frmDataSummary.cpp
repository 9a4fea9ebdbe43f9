/*
 * Runs the data summary window: its first show computes the grids and charts, and later page
 * changes mostly bring back what is already there. The set-up fills the grids in a fixed order,
 * because the Gini table reads results of the earlier steps, and reports progress through the
 * window itself. The two scatter pages each keep their own pair and view, while PlotFieldX,
 * PlotFieldY and ScatterView hold those of the page in front. One failure flag covers the whole
 * set-up and decides whether the summary counts as valid.
 */
#include "summary/frmDataSummary.h"

#include "data/PatternSet.h"
#include "core/KeepList.h"
#include "platform/FileDialog.h"
#include "platform/Grid.h"
#include "platform/MsgBox.h"
#include "platform/PictureBox.h"
#include "platform/Settings.h"
#include "platform/Twips.h"
#include "core/AppState.h"
#include "core/ChartColours.h"
#include "core/WindowRegistry.h"
#include "core/MainWindowPort.h"
#include "platform/GridColumns.h"
#include "summary/PredictivePower.h"
#include "training/Evaluation.h"
#include "core/KeepStrip.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTimer>
#include <algorithm>

namespace {
const QString kFormName = QStringLiteral("frmDataSummary");
const QString kZoomTip = QStringLiteral(" Click and Drag to Zoom ");
}  // namespace

frmDataSummary::frmDataSummary(QWidget* parent) : QWidget(parent) {
  setObjectName(kFormName);
  setWindowTitle(QStringLiteral("Data Summary"));
  buildControls();
  resize(twipsToPixelsX(12000), twipsToPixelsY(8000));
}

frmDataSummary::~frmDataSummary() = default;

// --- set-up ---

void frmDataSummary::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (setUpDone_) return;
  // Set before the call, because the set-up shows the window and handles events itself, and
  // another show event arriving then would start it a second time.
  setUpDone_ = true;
  SetUpDataSummary();
}

// Fills every page in one pass while the tabs are hidden, then shows them. Events are handled
// along the way, so the window can receive input before this returns.
void frmDataSummary::SetUpDataSummary() {
  if (!appState().DllsUsable) {
    MsgBox(QStringLiteral("korLog.dll is missing. This feature cannot be loaded. Please reinstall."), vbOKOnly);
    // Unloaded once the show that ran the set-up has finished.
    QTimer::singleShot(0, this, [] { unloadForm(kFormName); });
    return;
  }
  for (PictureBox* picture : {picXY[0], picXY[1], picDistributions}) {
    bool ok = false;
    // The picture's present colour is the default. Stored text that is not a number, or lies
    // outside the 24-bit range 0 to 0xFFFFFF, leaves that colour in place.
    const long stored =
        GetSetting(QStringLiteral("Colours"), QStringLiteral("datasummary"), QString::number(picture->BackColor())).toLong(&ok);
    if (ok && stored >= 0 && stored <= 0xFFFFFF) picture->setBackColor(stored);
  }
  PrepareWindowForComputing();
  // Cleared so that the first visit to each correlation page draws its first pair.
  InputsTabShown = OutputsTabShown = false;
  InputsClickPlots = OutputsClickPlots = true;
  picXY[0]->setToolTip(kZoomTip);
  picXY[1]->setToolTip(kZoomTip);
  vaSpreadINPS->setSelectionBehavior(QAbstractItemView::SelectRows);
  vaSpreadOUTS->setSelectionBehavior(QAbstractItemView::SelectRows);
  StyleGrids();

  // Cleared once for the whole set-up, not per step: a failure in an early step must still keep
  // SummaryValid from being set at the end.
  computeFailed_ = false;
  FillSummaryGrid();
  FillCorrelationGrids();
  SetDefaultBinCount();
  FillDistributionGrid(*vaSpreadDistributions);
  ClearBinHighlight();
  // The table reads the output correlations and distinct counts above.
  const bool classifier = classifierSettings().PotentialClassifier;
  if (classifier) FillGiniGrid(*vaSpreadGini, SortAscending ? 1 : 0, 4);
  SSTab1->setTabVisible(DistributionsPage, distributionsPageBuilt());
  SSTab1->setTabVisible(ImportantPage, classifier && importantPageBuilt());
  // A failed step leaves the summary to be computed again at the next opening.
  if (!computeFailed_) appState().SummaryValid = true;
  FillDistributionFieldCombo();
  FillZoomCombos(BinRowCount);
  RefreshDistributionChart();
  // A single input has no other input to be correlated with, so its page is hidden.
  SSTab1->setTabVisible(InputsPage, patternSet().NumInputs != 1);
  UpDownKeep->setMaximum(std::max<int>(0, patternSet().NumInputs));
  SortDefaultOrder = true;
  SSTab1->setVisible(true);
  cmdBackgroundColour->setVisible(false);
}

// Brings the window to the screen with the tabs hidden, so half-filled pages are not seen.
void frmDataSummary::PrepareWindowForComputing() {
  // Signals are blocked so that moving to the summary page does not set off the page-change
  // handling before the grids are filled.
  SSTab1->blockSignals(true);
  SSTab1->setCurrentIndex(SummaryPage);
  SSTab1->blockSignals(false);
  frameProgress->setVisible(false);
  SSTab1->setVisible(false);
  QCoreApplication::processEvents();
  // The window shows while it computes, so the progress can be watched.
  setVisible(true);
  QCoreApplication::processEvents();
}

void frmDataSummary::StyleGrids() {
  const QColor back = SSTab1->palette().color(QPalette::Window);
  for (Grid* g : {vaSpreadDataSummary, vaSpreadINPS, vaSpreadOUTS, vaSpreadDistributions}) {
    g->setFrameShape(QFrame::NoFrame);
    QPalette palette = g->viewport()->palette();
    palette.setColor(QPalette::Window, back);
    g->viewport()->setPalette(palette);
    g->viewport()->setBackgroundRole(QPalette::Window);
  }
}

// Shows only the first failure of a set-up, as later steps may fail for the same reason. The flag
// stays set until the next set-up clears it.
void frmDataSummary::reportFailure(const SummaryFailure& failure) {
  if (!failure.failed()) return;
  if (!computeFailed_) MsgBox(failure.message(), vbOKOnly);
  computeFailed_ = true;
}

// --- progress ---

void frmDataSummary::showStep(const QString& caption) {
  lblProgress->setText(caption);
  frameProgress->setVisible(true);
}
void frmDataSummary::setRange(int32_t maximum) {
  ProgressBar1->setMinimum(0);
  // At least 1, because a progress bar whose minimum and maximum are both 0 shows a busy animation
  // instead of a position.
  ProgressBar1->setMaximum(std::max(maximum, 1));
}
// Qt ignores a value outside the range, so without the clamp a step reporting 12 of 10 would leave
// the bar where it was instead of full.
void frmDataSummary::setValue(int32_t value) { ProgressBar1->setValue(std::clamp(value, 0, ProgressBar1->maximum())); }
void frmDataSummary::yield() { QCoreApplication::processEvents(); }

void frmDataSummary::setPointer(bool busy) {
  if (busy) setCursor(Qt::WaitCursor);
  else unsetCursor();
  if (MainWindowPort* main = mainWindowPort()) {
    if (busy) main->setBusyCursor(true);
    else main->setBusyCursor(false);
  }
}

// --- page changes, colour, copy, keep, sort ---

void frmDataSummary::SSTab1_Click(int page) {
  IgnoreNextRowChange = InputsClickPlots = OutputsClickPlots = true;
  cmdBackgroundColour->setVisible(false);
  if (page == InputsPage || page == OutputsPage) {
    const bool inputs = page == InputsPage;
    // A reference, so that setting it below marks the right page's own member as visited.
    bool& shown = inputs ? InputsTabShown : OutputsTabShown;
    Grid* g = inputs ? vaSpreadINPS : vaSpreadOUTS;
    // An empty grid has no pair to draw. On later visits the plot is left as it is, and only the
    // shared pair and view are switched to this page's.
    if (!shown && g->maxRows() >= 1) ShowCorrelationPair(page, 1);
    shown = true;
    PlotFieldX = inputs ? InputsPairX : OutputsPairX;
    PlotFieldY = inputs ? InputsPairY : OutputsPairY;
    ScatterView = inputs ? InputsView : OutputsView;
  }
  // The chart was drawn while its page was hidden, at whatever size the page had then.
  if (page == DistributionsPage && BinRowCount >= 2) RefreshDistributionChart();
  // Offered only on the pages that hold a picture, since the colour applies to nothing else.
  cmdBackgroundColour->setVisible(page == InputsPage || page == OutputsPage || page == DistributionsPage);
}

void frmDataSummary::applyChartColour(long colour) {
  for (PictureBox* picture : {picXY[0], picXY[1], picDistributions}) picture->setBackColor(colour);
}

void frmDataSummary::cmdBackgroundColour_Click() {
  try {
    const QColor chosen = getColour(colourFromPacked(picXY[0]->BackColor()), this);
    if (!chosen.isValid()) return;  // cancelled: nothing changes
    const long colour = packColour(chosen);
    applyChartColour(colour);
    SaveSetting(QStringLiteral("Colours"), QStringLiteral("datasummary"), QString::number(colour));
    // Both scatter plots are redrawn whichever page is open, so the pair in front is set aside and
    // put back afterwards. ScatterView is restored between the two draws so that both start from
    // the same view.
    const QString x = PlotFieldX, y = PlotFieldY;
    const View view = ScatterView;
    DrawScatterPlot(InputsPairX, InputsPairY, *picXY[0], chkJitter[0]->isChecked());
    ScatterView = view;
    DrawScatterPlot(OutputsPairX, OutputsPairY, *picXY[1], chkJitter[1]->isChecked());
    PlotFieldX = x;
    PlotFieldY = y;
    RefreshDistributionChart();
  } catch (const std::exception& e) {
    MsgBox(QStringLiteral("Error: \n") + QString::fromLocal8Bit(e.what()), vbOKOnly);
  }
}

// Builds tab-separated lines, the headers first, with CRLF between them and none at the end. Grid
// cells count from 1 but Qt's header items from 0, hence c - 1. A column without a header item
// still gets an empty field, which keeps the columns aligned.
QString frmDataSummary::gridClipText(const Grid& g) {
  QStringList lines;
  QStringList header;
  for (int c = 1; c <= g.maxCols(); ++c) {
    const QTableWidgetItem* item = g.horizontalHeaderItem(c - 1);
    header << (item ? item->text() : QString());
  }
  lines << header.join(QLatin1Char('\t'));
  for (int r = 1; r <= g.maxRows(); ++r) {
    QStringList cells;
    for (int c = 1; c <= g.maxCols(); ++c) cells << g.text(c, r);
    lines << cells.join(QLatin1Char('\t'));
  }
  return lines.join(QStringLiteral("\r\n"));
}

void frmDataSummary::CopyGridToClipboard(Grid& g) {
  if (QClipboard* clipboard = QGuiApplication::clipboard()) clipboard->setText(gridClipText(g));
}

// Index 0 copies the grid of the page in front, any other index its picture. The clipboard is
// emptied first, so after the "No image to copy!" message it holds nothing.
void frmDataSummary::cmdCopy_Click(int index) {
  QClipboard* clipboard = QGuiApplication::clipboard();
  if (clipboard) clipboard->clear();
  const int page = SSTab1->currentIndex();
  if (index == 0) {
    // Must stay in the order of the tabs, as the page number is the index. The clamp covers the -1
    // that Qt gives when no tab is current.
    Grid* grids[] = {vaSpreadDataSummary, vaSpreadINPS, vaSpreadOUTS, vaSpreadDistributions, vaSpreadGini};
    Grid* g = grids[std::clamp(page, 0, 4)];
    const bool rows = page == InputsPage || page == OutputsPage;
    if (rows) g->setSelectionBehavior(QAbstractItemView::SelectItems);
    CopyGridToClipboard(*g);
    if (rows) g->setSelectionBehavior(QAbstractItemView::SelectRows);
    return;
  }
  PictureBox* picture = page == InputsPage ? picXY[0] : page == OutputsPage ? picXY[1]
                        : page == DistributionsPage ? picDistributions : nullptr;
  if (!picture) {
    MsgBox(QStringLiteral("No image to copy!"), vbInformation);
    return;
  }
  if (clipboard) clipboard->setImage(picture->image());
}

int16_t frmDataSummary::GetKeepCount() { return keepCount(*txtKeep, patternSet().NumInputs); }

// Rewrites the marks in column 2 by grid row, so "the first count" means the first in the table's
// current order. With 5 inputs, mark true and count 2, rows 1 and 2 become "1" and rows 3 to 5
// keep theirs. A count of -1 flips every row and ignores mark.
void frmDataSummary::SetKeepMarks(bool mark, int count) {
  const int n = patternSet().NumInputs;
  Grid& g = *vaSpreadGini;
  // A negative n would turn into a huge size when cast, so it is raised to 0 first.
  std::vector<QString> v(static_cast<size_t>(std::max(n, 0)));
  for (int r = 1; r <= n; ++r) {
    QString& cell = v[static_cast<size_t>(r - 1)];
    if (count == -1) cell = g.text(2, r) == QLatin1String("1") ? QStringLiteral("0") : QStringLiteral("1");
    else if (r <= count) cell = mark ? QStringLiteral("1") : QStringLiteral("0");
    else cell = g.text(2, r);
  }
  g.setUpdatesEnabled(false);
  for (int r = 1; r <= n; ++r) g.setText(2, r, v[static_cast<size_t>(r - 1)]);
  g.setUpdatesEnabled(true);
}

void frmDataSummary::cmdKeep_Click(int index) {
  // The shared keep list is pointed at this table on every click, before the choice is acted on,
  // so it is already set when formKeepCode opens.
  KeepList& keep = keepList();
  keep.KeepGrid = vaSpreadGini;
  keep.KeepColumn = 3;
  keep.KeepCheckColumn = 2;
  const int n = patternSet().NumInputs;
  switch (index) {
    case 0: SetKeepMarks(true, n); break;
    case 1: SetKeepMarks(false, n); break;
    case 2: SetKeepMarks(true, GetKeepCount()); break;
    case 3: showWorkbenchWindowModal(QStringLiteral("formKeepCode")); break;
    case 4: SetKeepMarks(true, -1); break;
    default: break;
  }
}

// Only records the choice; nothing is sorted here. The default order leaves SortAscending as it
// was.
void frmDataSummary::optSortOrder_Click(int index) {
  SortDefaultOrder = false;
  if (index == 0) SortAscending = true;
  else if (index == 1) SortAscending = false;
  else SortDefaultOrder = true;
}

void frmDataSummary::cmdOK_Click() {
  QCoreApplication::processEvents();
  // A window that is not the registered one, such as one created directly, is just closed, so that
  // the registered one is not unloaded in its place.
  if (loadedForm(kFormName) == this) unloadForm(kFormName);
  else close();
}

void frmDataSummary::resizeEvent(QResizeEvent* event) { QWidget::resizeEvent(event); }

void frmDataSummary::closeEvent(QCloseEvent* event) { event->accept(); }

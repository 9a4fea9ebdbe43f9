// The variable ranker and the information-value results it leaves: the bin report grid
// (one block of rows per variable), the ranking grid, the profile list and chart.
#include "data/DataSelection.h"
#include "data/PatternSet.h"
#include "platform/FrozenColumns.h"
#include "platform/Grid.h"
#include "platform/MsgBox.h"
#include "platform/NumberFormat.h"
#include "platform/PictureBox.h"
#include "platform/Twips.h"
#include "platform/VbArray.h"
#include "platform/GridColumns.h"
#include "training/PublicFunctions.h"
#include "workbench/results/IVRankTable.h"
#include "workbench/results/IVReport.h"
#include "workbench/results/ModelSummary.h"
#include "workbench/results/ResultsPage.h"
#include "workbench/results/RunReports.h"
#include "workbench/scorecard/Binning.h"
#include "workbench/scorecard/IVChart.h"
#include "workbench/setup/Workbench.h"
#include "workbench/setup/WorkbenchParts.h"
#include "workbench/setup/formRarorOze.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDateTime>
#include <QGroupBox>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTextCursor>
#include <QTextEdit>
#include <algorithm>
#include <exception>
#include <stdexcept>

namespace {
// Rows 1 to 3 of a block are its heading, 4 to 14 the labelled figures, and 15 stays blank as a
// separator. The row offsets in fillIVSpread rest on this layout.
constexpr int kBlockRows = 15;  // nine statistics and six label rows
// Page positions in SSTab2; they have to change with the order of its tabs.
constexpr int kComponentsTab = 0, kModelTab = 4, kCodeTab = 5, kRankingTab = 8;

// Entry i labels block row i + 4.
const char* const kNumericLabels[] = {"Bin_Number", "Bin_Min", "Bin_Median", "Bin_Max", "Observations_in_Bin",
                                      "%Total_Observations", "Bin_Probability", "Bin_IV_contribution", "WOE_Lower",
                                      "WOE", "WOE_upper"};

// Walks the array's own bounds because RecodedVarNames starts at 0, while the ranking arrays are
// indexed from 1. The match is exact, including case.
bool listed(const QString& name, const Array1<QString>& names) {
  for (int64_t i = names.lbound(); i <= names.ubound(); ++i)
    if (names(i) == name) return true;
  return false;
}

// Blank names are spare slots: "x", "gone" and an empty third slot count as 2. Callers then loop
// from 1 to this count, so the spare slots must come last.
int32_t rankedCount() {
  const Array1<QString>& v = workbench().IVVarName;
  int32_t m = 0;
  for (int64_t k = v.lbound(); k <= v.ubound(); ++k)
    if (!v(k).trimmed().isEmpty()) ++m;
  return m;
}

// A normalised bound in field units, "0.0".
QString fieldUnits(double normalised, int32_t field) { return formatFixed(scaleup(normalised, field).toDouble(), 1); }

template <typename T>
T* place(QWidget* parent, const QString& name, int left, int top, int width, int height) {
  // The parent owns the widget, and the object name is what findChild looks it up by.
  auto* w = new T(parent);
  w->setObjectName(name);
  w->setGeometry(twipsRect(left, top, width, height));
  return w;
}
}  // namespace

void formRarorOze::buildRankerControls() {
  QWidget* components = SSTab2->widget(kComponentsTab);
  cmbProbDist = place<QComboBox>(components, QStringLiteral("cmbProbDist"), 1200, 120, 2415, 315);
  cmdIVReport = place<QPushButton>(components, QStringLiteral("cmdIVReport"), 3720, 120, 975, 375);
  cmdIVReport->setText(QStringLiteral("Report"));
  picProbDist = place<PictureBox>(components, QStringLiteral("picProbDist"), 240, 960, 4455, 3015);
  // Qt emits activated only for a choice by the user, not for setCurrentIndex, so code that
  // changes the list must redraw the chart itself.
  connect(cmbProbDist, &QComboBox::activated, this, [this] { cmbProbDist_Click(); });
  connect(cmdIVReport, &QPushButton::clicked, this, [this] { cmdIVReport_Click(); });
  for (QRadioButton* kind : optProbWOE)
    connect(kind, &QRadioButton::clicked, this,
            [this] { plotIVGraph(getIVPlotKind(optProbWOE[0], optProbWOE[1], optProbWOE[2])); });
}

// The leading :: is needed: without it the name would find this member instead of the free
// function.
void formRarorOze::plotIVGraph(int16_t kind) { ::plotIVGraph(*this, *picProbDist, cmbProbDist->currentText(), kind); }

void formRarorOze::cmbProbDist_Click() {
  if (ComboFilling) return;
  const QString name = cmbProbDist->currentText();
  if (name == ShownProfileVar) return;
  // Recorded before events are processed below, so a second click on the same name during that
  // time returns at once.
  ShownProfileVar = name;
  ZoomLeftSteps = ZoomRightSteps = 0;  // a new variable is shown whole
  QCoreApplication::processEvents();
  plotIVGraph(getIVPlotKind(optProbWOE[0], optProbWOE[1], optProbWOE[2]));
  scrollToVariableRow(vaSpreadRecodedData, name);
}

// Rebuilds the profile list from the ranked variables found in names, then the bin report: one
// column per bin, one block per listed variable. The grid is first sized for all ranked variables
// and trimmed once the used bins and rows are known. Errors end in a message box.
void formRarorOze::fillIVSpread(const Array3<double>& binTable, const Array1<QString>& names) {
  // Put back only on the normal path; after an error the panel stays as it was at that moment.
  const ProgressPanelState kept = progressPanel();
  try {
    const Workbench& b = workbench();
    const int32_t slotCount = binTable.empty() ? 0 : static_cast<int32_t>(binTable.ubound(2));
    frameProgress->setTitle(QStringLiteral("Filling Spread..."));
    frameProgress->show();
    ProgressBar1->setRange(1, std::max(1, slotCount));
    repaint();

    // While this flag is set cmbProbDist_Click returns at once, so rebuilding the list draws
    // nothing.
    ComboFilling = true;
    cmbProbDist->clear();
    const int64_t first = b.IVVarName.empty() ? 1 : b.IVVarName.lbound();
    const int64_t last = b.IVVarName.empty() ? 0 : b.IVVarName.ubound();
    // One element more than the last index, so the ranking's own numbers from 1 can be used
    // directly.
    std::vector<char> isListed(static_cast<size_t>(std::max<int64_t>(last + 1, 1)), 0);
    for (int64_t k = first; k <= last; ++k) {
      const QString& name = b.IVVarName(k);
      if (name.trimmed().isEmpty() || !listed(name, names)) continue;
      cmbProbDist->addItem(name);
      isListed[static_cast<size_t>(k)] = 1;
    }
    ComboFilling = false;
    // Thrown before the grid is touched, so its former content survives; the flag is already
    // cleared and the list stays usable.
    if (cmbProbDist->count() == 0) throw std::runtime_error("Invalid procedure call or argument");
    ComboFilling = true;
    cmbProbDist->setCurrentIndex(0);
    ComboFilling = false;

    const int32_t m = rankedCount();
    Grid* g = vaSpreadRecodedData;
    // Shrinking to one cell before growing drops the old cells, so no text of a longer earlier
    // report is left behind.
    g->setMaxCols(1);
    g->setMaxRows(1);
    g->clearContents();
    for (int r = 1; r <= g->maxRows(); ++r) g->setGridRowHidden(r, false);
    g->repaint();
    g->setMaxCols(slotCount + 1);
    g->setMaxRows(kBlockRows * m);
    // An earlier run may have hidden a categorical block's third value row at any of these
    // positions.
    for (int r = 1; r <= g->maxRows(); ++r) g->setGridRowHidden(r, false);
    // The labels stay in view while the bins scroll past.
    if (!FrozenColumns::of(*g)) FrozenColumns::freeze(*g, 1);

    auto categoricalText = [this](const QString& name) { return isMarkerCategorical(name); };
    int32_t widest = 1;
    int32_t rowsUsed = 0;
    for (int32_t bin = 1; bin <= slotCount; ++bin) {
      ProgressBar1->setValue(bin);
      int32_t top = 0;  // the block's first row less one
      for (int32_t k = 1; k <= m && k <= last; ++k) {
        // Skipped before top advances, so an unlisted variable leaves no gap, though the Rank line
        // still shows its true rank.
        if (!isListed[static_cast<size_t>(k)]) continue;
        const QString name = b.IVVarName(k);
        const bool cat = categoricalText(name);
        const int32_t field = IVTable.IVFieldIndex.empty() ? 0 : IVTable.IVFieldIndex(k);
        if (bin == 1) {
          g->setText(1, top + 1, QStringLiteral("Var = ") + name);
          g->setText(1, top + 2, QStringLiteral("Rank = ") + QString::number(k));
          g->setText(1, top + 3, ivHeadingText(b.IVValue(k), ivPartitionSums(IVTable, k), 2));
        }
        auto stat = [&](int item) { return binTable(item, bin, k); };
        // -99 in the first statistic marks an empty bin slot. The highest slot in use decides the
        // final width.
        if (stat(1) != -99) {
          widest = std::max(widest, bin);
          const int col = bin + 1;
          g->setText(col, top + 4, QString::number(bin));
          if (cat) {
            // For a categorical variable the second statistic is the category number, rounded
            // because the table holds doubles.
            const int category = static_cast<int>(std::lround(stat(2)));
            g->setText(col, top + 5, QString::number(category));
            g->setText(col, top + 6, getMarkerCategoryText(category, name));
          } else if (stat(2) == -2) {
            // -2 marks the bin of missing values, so it is written as a word and not scaled like a
            // real bound.
            for (int row = 5; row <= 7; ++row) g->setText(col, top + row, QStringLiteral("Missing"));
          } else {
            // Statistics 4, 2 and 5 are minimum, median and maximum. With a field of 0 to 10,
            // normalised -1, 0 and 0.2 are shown as 0.0, 5.0 and 6.0.
            g->setText(col, top + 5, fieldUnits(stat(4), field));
            g->setText(col, top + 6, fieldUnits(stat(2), field));
            g->setText(col, top + 7, fieldUnits(stat(5), field));
          }
          g->setText(col, top + 8, formatFixed(stat(6), 0));
          const int32_t records = b.IVRecordCount.empty() ? 0 : b.IVRecordCount(k);
          // 10 of 40 records give 25.00. A record count of 0 leaves the cell empty instead of
          // dividing by it.
          if (records > 0) g->setText(col, top + 9, formatFixed(stat(6) * 100.0 / records, 2));
          g->setText(col, top + 10, formatFixed(stat(1), 3));
          g->setText(col, top + 11, formatFixed(stat(3), 3));
          // Taken in the order 8, 7, 9, so the WOE stands between its lower and upper limits.
          g->setText(col, top + 12, formatFixed(stat(8), 3));
          g->setText(col, top + 13, formatFixed(stat(7), 3));
          g->setText(col, top + 14, formatFixed(stat(9), 3));
        }
        top += kBlockRows;
      }
      rowsUsed = top;
    }
    // Drops the separator after the last block: two blocks leave 29 rows.
    g->setMaxRows(std::max(0, rowsUsed - 1));
    // One column for the labels and one empty column after the last bin: 3 bins make 5.
    g->setMaxCols(widest + 2);

    int32_t top = 0;
    // Repeats the skipping of the first pass so top meets the same blocks. Categorical blocks have
    // no range, so two labels are exchanged and the third row is hidden.
    for (int32_t k = 1; k <= m && k <= last; ++k) {
      if (!isListed[static_cast<size_t>(k)]) continue;
      const bool cat = categoricalText(b.IVVarName(k));
      for (int row = 4; row <= 14; ++row) g->setText(1, top + row, QString::fromLatin1(kNumericLabels[row - 4]));
      if (cat) {
        g->setText(1, top + 5, QStringLiteral("ID"));
        g->setText(1, top + 6, QStringLiteral("Value"));
        g->setText(1, top + 7, QString());
        g->setGridRowHidden(top + 7, true);
      }
      top += kBlockRows;
    }
    g->fitColumnToText(1, 1.05);
  } catch (const std::exception& e) {
    // The error may have come while the list was being filled; a flag left set would disable the
    // list for good.
    ComboFilling = false;
    MsgBox(QStringLiteral("Error in Sub fillIVSpread\n") + QString::fromUtf8(e.what()), vbOKOnly);
    return;
  }
  restoreProgressPanel(kept);
}

// Must run after fillIVSpread, because it greys each variable that is not found in the profile
// list filled there.
void formRarorOze::fillIVRankSpread(const Array1<QString>&) {
  try {
    const int32_t m = rankedCount();
    Grid* g = vaSpreadIVRanking;
    g->setMaxCols(1);
    g->setMaxRows(1);
    g->clearContents();
    g->repaint();
    g->setMaxCols(6);
    g->setMaxRows(m);
    for (int c = 1; c <= 6; ++c) g->setColHeaderText(c, getIVRankTableHeading(c));
    for (int32_t r = 1; r <= m; ++r) {
      for (int c = 1; c <= 5; ++c) g->setText(c, r, getIVRankTableVal(c, r).toString());
      // Variables without a profile (not in the list) are greyed.
      if (cmbProbDist->findText(g->text(5, r), Qt::MatchExactly | Qt::MatchCaseSensitive) < 0) {
        for (int c = 1; c <= 6; ++c) {
          g->setCol(c);
          g->setRow(r);
          g->setForeColour(QColor(128, 128, 128));
        }
      }
    }
    for (int c = 1; c <= 6; ++c) g->fitColumnToText(c, 1.1);
    SetColCheckBox(6, *g, Grid::AlignCenter);
    // Compares the text shown, not the full value: 0.0549 appears as 0.05 and stays unticked,
    // while 0.0649 appears as 0.06 and is ticked.
    for (int32_t r = 1; r <= m; ++r) g->setChecked(6, r, g->text(2, r).toDouble() > 0.05);
    UpDownKeep[0]->setMaximum(m);
  } catch (const std::exception& e) {
    MsgBox(QStringLiteral("Error in Sub fillIVRankSpread\n") + QString::fromUtf8(e.what()), vbOKOnly);
  }
}

void formRarorOze::cmdIVReport_Click() {
  // Disabled while the report is made, so the user cannot start a second one or change the results
  // under it.
  setEnabled(false);
  ::CreateIVReport(*this);
  setEnabled(true);
}

// Bins and ranks the inputs with getBestInput, then fills the grids, chart, code and summary.
// Every early return comes before the first fill, so a failed or stopped run leaves the previous
// results and tabs in place.
void formRarorOze::RunVariableRanker() {
  Workbench& b = workbench();
  PatternSet& p = patternSet();
  const DataSelection& s = dataSelection();
  ShownProfileVar.clear();
  // One slot more than the inputs; the last takes the name of the constant column.
  b.RecodedVarNames.redim(0, s.InputNames.size());
  for (int i = 0; i < s.InputNames.size(); ++i) b.RecodedVarNames(i) = s.InputNames[i];
  b.RecodedVarNames(s.InputNames.size()) = QStringLiteral("BIAS");

  double best = 0.0;
  int32_t result = 0;
  if (isAnyMarkerCategorical()) {
    if (!RecodeTextFields()) return;
    // The recoded matrix can have another width than the original inputs, so its own column count
    // is passed.
    const int32_t columns = static_cast<int32_t>(b.RecodedData.cols());
    result = getBestInput(*this, 1, best, b.RecodedData, columns, true, b.InputHasMissing, b.RecodedVarNames, columns,
                          getBinsPerVariable(*this));
  } else {
    result = getBestInput(*this, 1, best, p.InputData, p.NumInputs, true, b.InputHasMissing, b.RecodedVarNames,
                          static_cast<int32_t>(p.InputData.cols()), getBinsPerVariable(*this));
  }
  // Checked before the result codes, so a stopped run shows none of the messages below.
  if (isBuildStopped(buildProgress())) return;
  if (result == -1) {
    MsgBox(QStringLiteral("This data is random - no variable has INDIVIDUAL discriminatory power - try increasing "
                          "the bin size OR use an algorithm that allows interactions!"),
           vbCritical);
    return;
  }
  if (result == -2) {
    MsgBox(QStringLiteral("Early termination - please correct data issues"), vbCritical);
    return;
  }
  if (result < 0) return;

  // The order matters: this fills the profile list, which the ranking grid reads for its greying
  // and the chart for its variable.
  fillIVSpread(IVTable.IVBinsUp, b.RecodedVarNames);
  fillIVRankSpread(b.RecodedVarNames);
  plotIVGraph(getIVPlotKind(optProbWOE[0], optProbWOE[1], optProbWOE[2]));
  ShownProfileVar = cmbProbDist->currentText();
  workbenchParts().writecode(*this, cmbCodeFormat->currentIndex());
  txtModel->clear();
  WriteModelDataSummary(txtModel, *this);
  QTextCursor caret = txtModel->textCursor();
  // Position 1 does not exist in an empty text, hence the minimum with its length.
  caret.setPosition(std::min(1, static_cast<int>(txtModel->toPlainText().size())));
  txtModel->setTextCursor(caret);
  ShowResultsTab();
  for (int t = 0; t < SSTab2->count(); ++t) SSTab2->setTabVisible(t, false);
  for (int t : {kModelTab, kComponentsTab, kRankingTab, kCodeTab}) SSTab2->setTabVisible(t, true);
  SSTab2->setCurrentIndex(kComponentsTab);
}

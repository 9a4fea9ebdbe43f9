/*
 * Asks in a modal dialog which variable a model takes next or a tree node splits on, and hands the
 * answer back through the shared Workbench. showManualSplineDialog builds the form, lets Form_Load
 * choose the layout and fill the grids from the Workbench, and only then runs it. Picking a row
 * fills the text box and, outside the plain IV list, plots the variable's bins. The buttons leave
 * their answer in ChosenVariable, LastChoice or RebuildScorecard before closing: a name, an empty
 * text, "-" or "--" each mean something different to the caller.
 */
#include "workbench/svmtree/formManualSpline.h"

#include "data/DataSelection.h"
#include "data/PatternSet.h"
#include "numeric/facade/RankingFacade.h"
#include "platform/FitToText.h"
#include "platform/Grid.h"
#include "platform/MsgBox.h"
#include "platform/NumberFormat.h"
#include "platform/PictureBox.h"
#include "platform/Twips.h"
#include "platform/modLocale.h"
#include "platform/GridColumns.h"
#include "workbench/setup/GiniProgress.h"
#include "workbench/setup/SubPopFilter.h"
#include "workbench/setup/Workbench.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <span>

namespace {

// Positions and sizes are in twips relative to the parent. The parent owns the control, as usual
// in Qt, so the form never deletes the pointers it keeps.
template <typename T>
T* splinePlaced(QWidget* parent, const char* name, int left, int top, int width, int height) {
  auto* w = new T(parent);
  w->setObjectName(QString::fromLatin1(name));
  w->setGeometry(twipsRect(left, top, width, height));
  return w;
}

QLabel* splineLabel(QWidget* parent, const char* name, const QString& caption, int left, int top, int width,
                    int height = 255) {
  auto* l = splinePlaced<QLabel>(parent, name, left, top, width, height);
  l->setText(caption);
  return l;
}

QPushButton* splineButton(QWidget* parent, const char* name, const QString& caption, const QString& tip, int left,
                          int top, int width, int height) {
  auto* b = splinePlaced<QPushButton>(parent, name, left, top, width, height);
  b->setText(caption);
  b->setToolTip(tip);
  return b;
}

// Every cell of the grid locked.
void splineLockAll(Grid& g) {
  // Column and row -1 address the whole grid, and they must be set before setLock, which works on
  // the addressed cells.
  g.setCol(-1);
  g.setRow(-1);
  g.setLock(true);
}

// A spin control whose every click is told apart: it rests in the middle of 0..2.
void restInTheMiddle(QSpinBox* spin) {
  // Without the blocker, going back to 1 would emit valueChanged again, and the handler would take
  // the 1 for a click downwards.
  const QSignalBlocker block(spin);
  spin->setValue(1);
}

}  // namespace

// ---- The dialog ------------------------------------------------------------------------

formManualSpline::formManualSpline(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("formManualSpline"));
  setModal(true);
  setWindowTitle(QStringLiteral("Choose Next Variable to Add"));
  resize(twipsToPixelsX(11400), twipsToPixelsY(8700));
  buildControls();
  keepTextsFitted(this);  // the twips of the layout suit another platform's fonts
}

void formManualSpline::buildControls() {
  cmdOK = splineButton(this, "cmdOK", QStringLiteral("   Add          >>  "), QStringLiteral(" Add variable to model "), 120,
                       120, 855, 735);
  lblSelectedInput = splineLabel(this, "lblSelectedInput", QStringLiteral("Next variable to add:"), 1080, 240, 2175);
  txtSelectedInput = splinePlaced<QLineEdit>(this, "txtSelectedInput", 1080, 480, 2175, 285);
  frameSort = splinePlaced<QGroupBox>(this, "frameSort", 3360, 120, 4575, 735);
  frameSort->setTitle(QStringLiteral("Sort Order"));
  // The position in this list is the index that optSort_Click and SortGrids receive, and Form_Load
  // hides buttons by the same numbers. On screen the lefts give another order: MIV, Explained,
  // Name, IV, Order.
  const char* sortCaptions[5] = {"Name", "MIV", "IV", "Explained", "Order"};
  // The lefts let the tree flavour keep "IV" and "Name" in a narrower frame.
  const int sortLefts[5] = {2340, 120, 3060, 1020, 3780};
  const int sortWidths[5] = {735, 855, 675, 1155, 735};
  for (int i = 0; i < 5; ++i) {
    optSort[i] = splinePlaced<QRadioButton>(frameSort, "", sortLefts[i], 330, sortWidths[i], 255);
    optSort[i]->setObjectName(QStringLiteral("optSort_%1").arg(i));
    optSort[i]->setText(QString::fromLatin1(sortCaptions[i]));
    // clicked answers the user alone; setChecked in Form_Load does not raise it, which is why
    // Form_Load calls SortGrids itself.
    connect(optSort[i], &QRadioButton::clicked, this, [this, i] { optSort_Click(static_cast<int16_t>(i)); });
  }
  cmdRemove = splineButton(this, "cmdRemove", QStringLiteral("Remove"), QStringLiteral(" Remove variable(s) from model "),
                           8040, 120, 975, 495);
  cmdTerminal = splineButton(this, "cmdTerminal", QStringLiteral("Terminal Node"),
                             QStringLiteral(" Make this node a terminal node "), 9120, 120, 1000, 495);
  cmdLast = splineButton(this, "cmdLast", QStringLiteral("Finished Building"), QStringLiteral(" Stop model building here "),
                         9360, 120, 795, 495);
  cmdAbandon = splineButton(this, "cmdAbandon", QStringLiteral("Abandon"), QStringLiteral(" Abandon everything ! "), 10200,
                            120, 975, 495);
  lblAdd = splineLabel(this, "lblAdd", QStringLiteral("Select the next variable to add to the model from this list:"), 120,
                       960, 5295);
  vaSpreadChooseInput = splinePlaced<Grid>(this, "vaSpreadChooseInput", 120, 1200, 5295, 3495);
  lblExisting = splineLabel(this, "lblExisting", QStringLiteral("Existing model variables:"), 5760, 960, 5295);
  vaSpreadExistingVariables = splinePlaced<Grid>(this, "vaSpreadExistingVariables", 5880, 1200, 5295, 3615);
  vaSpreadExistingVariables->setMultiSelect(true);
  lblImprovement = splineLabel(this, "lblImprovement", QStringLiteral("Model Gini as variables are added..."), 5880, 5040,
                               5295);
  picGinis = splinePlaced<PictureBox>(this, "picGinis", 5880, 5280, 5295, 2535);
  lbLDeltas = splineLabel(this, "lbLDeltas", QStringLiteral("Characteristic form"), 120, 5040, 1575);
  lblProb = splineLabel(this, "lblProb", QStringLiteral("Probability"), 1800, 5040, 975);
  lblWOE = splineLabel(this, "lblWOE", QStringLiteral("WOE - WOE(expected)"), 2880, 5040, 2175);
  picProbs = splinePlaced<PictureBox>(this, "picProbs", 120, 5280, 5295, 2535);
  UpDownZoomLeft = splinePlaced<QSpinBox>(this, "UpDownZoomLeft", 120, 7800, 495, 375);
  UpDownZoomRight = splinePlaced<QSpinBox>(this, "UpDownZoomRight", 4920, 7800, 495, 375);
  for (QSpinBox* spin : {UpDownZoomLeft, UpDownZoomRight}) {
    // From the resting value 1 an upward click gives 2 and a downward one 0, so each click can be
    // told from the other. The values are set before the handlers are connected, so nothing is
    // plotted while the form is built.
    spin->setRange(0, 2);
    spin->setValue(1);
  }
  connect(UpDownZoomLeft, &QSpinBox::valueChanged, this, [this](int) { UpDownZoomLeft_Change(); });
  connect(UpDownZoomRight, &QSpinBox::valueChanged, this, [this](int) { UpDownZoomRight_Change(); });

  frameTree = splinePlaced<QGroupBox>(this, "frameTree", 5760, 960, 5415, 3975);
  // The first six captions are column heads (two wide ones over four narrow ones), the next five
  // head the rows, and the last five head the single lines. The width chosen below follows these
  // groups by index.
  const char* treeCaptions[16] = {"This Node", "Population", "Train", "Validation", "Train", "Validation",
                                  "N", "Class 1", "Class 2", "%Class 1", "%Class 2", "This Node Number:",
                                  "Parent Node Number:", "Parent Split By:", "Total Nodes:", "Total Terminal Nodes:"};
  const int treeLefts[16] = {1200, 3200, 1200, 2200, 3200, 4200, 120, 120, 120, 120, 120, 120, 120, 120, 120, 120};
  const int treeTops[16] = {240, 240, 480, 480, 480, 480, 720, 960, 1200, 1440, 1680, 2040, 2340, 2640, 2940, 3240};
  for (int i = 0; i < 16; ++i) {
    lblTree[i] = splineLabel(frameTree, "", QString::fromLatin1(treeCaptions[i]), treeLefts[i], treeTops[i],
                             i < 6 ? (i < 2 ? 1950 : 950) : (i < 11 ? 1000 : 2000));
    lblTree[i]->setObjectName(QStringLiteral("lblTree_%1").arg(i));
  }
  // Where each node count shows: the four columns by row, then the five lines.
  for (int row = 0; row < 5; ++row) {
    const int top = 720 + row * 240;
    // The columns are this node's train and validation counts, then the population's. Row 0 takes
    // the indexes 0, 19, 1, 24 and row 4 takes 8, 15, 9, 20. Together with 10 to 14 for the lines
    // below, each of the 25 labels is set exactly once, which the naming loop and
    // ShowTreeNodeCounts rely on.
    const int index[4] = {2 * row, 19 - row, 2 * row + 1, 24 - row};
    for (int col = 0; col < 4; ++col) {
      lblTreeCounts[index[col]] = splineLabel(frameTree, "", QString(), 1200 + col * 1000, top, 950);
    }
  }
  // From top to bottom: this node's number, the parent's number, the parent's split, total nodes
  // and total terminal nodes, matching the captions 11 to 15.
  const int lineIndex[5] = {13, 14, 10, 11, 12};
  for (int j = 0; j < 5; ++j) lblTreeCounts[lineIndex[j]] = splineLabel(frameTree, "", QString(), 2200, 2040 + j * 300, 3000);
  for (int i = 0; i < 25; ++i) lblTreeCounts[i]->setObjectName(QStringLiteral("lblTreeCounts_%1").arg(i));

  connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
  connect(cmdLast, &QPushButton::clicked, this, [this] { cmdLast_Click(); });
  connect(cmdAbandon, &QPushButton::clicked, this, [this] { cmdAbandon_Click(); });
  connect(cmdTerminal, &QPushButton::clicked, this, [this] { cmdTerminal_Click(); });
  connect(cmdRemove, &QPushButton::clicked, this, [this] { cmdRemove_Click(); });
  // Qt counts table rows from 0 and Grid from 1, hence row + 1 in these handlers.
  connect(vaSpreadChooseInput, &QTableWidget::cellClicked, this, [this](int row, int) { SelectCandidateRow(row + 1); });
  // Covers moves by keyboard. A mouse click on another row raises both signals, and remembered_
  // keeps the second call from plotting again. Qt reports row -1 when no cell is current.
  connect(vaSpreadChooseInput, &QTableWidget::currentCellChanged, this, [this](int row, int, int previous, int) {
    if (row >= 0 && row != previous) SelectCandidateRow(row + 1);
  });
  connect(vaSpreadExistingVariables, &QTableWidget::cellClicked, this,
          [this](int row, int) { SelectModelVariableRow(row + 1); });
  connect(vaSpreadExistingVariables, &QTableWidget::currentCellChanged, this, [this](int row, int, int previous, int) {
    if (row >= 0 && row != previous) SelectModelVariableRow(row + 1);
  });
}

// Must run after the constructor and before the dialog is shown. It resets what an earlier choice
// left, picks between the scorecard and tree layouts, and then between the plain IV list and the
// full candidate grids.
void formManualSpline::Form_Load() {
  Workbench& b = workbench();
  tree_ = b.AlgorithmCode == kDecisionTree;
  ivList_ = b.ManualChoiceFlag;
  available_ = 0;
  availableFlags_.erase();
  remembered_.clear();
  zoomLeft_ = zoomRight_ = 0;
  if (!tree_) {
    frameTree->hide();
    cmdTerminal->hide();
    setWindowTitle(QStringLiteral("Choose Next Variable to Add"));
  } else {
    setWindowTitle(QStringLiteral("Choose Variable to Split On"));
    lblSelectedInput->setText(QStringLiteral("Split By:"));
    const QRect g = vaSpreadChooseInput->geometry();
    // The grid grows down to 1000 twips above the form's lower edge, but is at least 500 high. At
    // the built size that is about 8700 - 1200 - 1000 = 6500 twips, give or take the rounding to
    // pixels.
    const int heightTwips = pixelsToTwipsY(height()) - pixelsToTwipsY(g.top()) - 1000;
    vaSpreadChooseInput->resize(g.width(), twipsToPixelsY(std::max(500, heightTwips)));
    // A tree offers sorting by IV and Name alone. IV moves to MIV's left at 120 and Name to
    // Explained's at 1020; with their widths of 675 and 735 they end at 795 and 1755, inside the
    // frame of 2000.
    for (int i : {1, 3, 4}) optSort[i]->hide();
    optSort[2]->move(optSort[1]->x(), optSort[2]->y());
    optSort[0]->move(optSort[3]->x(), optSort[0]->y());
    frameSort->resize(twipsToPixelsX(2000), frameSort->height());
    frameTree->show();
    cmdTerminal->show();
    cmdOK->setText(QStringLiteral("Split"));
    cmdOK->setToolTip(QStringLiteral(" Split this node by the selected variable "));
    cmdAbandon->setText(QStringLiteral("Auto Select"));
    cmdAbandon->setToolTip(QStringLiteral(" Build the rest of the tree automatically "));
    lblAdd->setText(QStringLiteral("Select the variable to split by from the list:"));
    ShowTreeNodeCounts();
  }
  // Only a confirmed Remove sets this again, so a request from an earlier dialog does not count
  // twice.
  b.RebuildScorecard = false;
  // Both colours must be set before the first plot, which SelectCandidateRow(1) below can already
  // start.
  red_ = RGB(200, 0, 0);
  blue_ = RGB(0, 0, 200);
  if (ivList_) {
    for (QWidget* c : std::initializer_list<QWidget*>{vaSpreadExistingVariables, lblExisting, cmdLast, picGinis, lblImprovement,
                                                      picProbs, lbLDeltas, lblProb, lblWOE, UpDownZoomLeft, UpDownZoomRight})
      c->hide();
    FillIVGrid();
    b.ChosenVariable.clear();
    // The first entry of the list is preset together with its IV, so the pair is there even if the
    // user presses the button without picking a row.
    txtSelectedInput->setText(b.IVVarName.empty() ? QString() : b.IVVarName(b.IVVarName.lbound()));
    b.ChosenVariableIV = b.IVValue.empty() ? 0.0 : b.IVValue(b.IVValue.lbound());
    for (int i : {1, 3, 4}) optSort[i]->setEnabled(false);
    optSort[2]->setChecked(true);
    SortGrids(2);
  } else {
    vaSpreadExistingVariables->show();
    lblExisting->show();
    // The order matters: FillCandidateGrid sizes its grid by available_ and reads the flags, and
    // both are set here.
    FlagAvailableCandidates();
    FillCandidateGrid();
    FillModelVariableGrid();
    ShowGiniProgressChart();
    b.ChosenVariable.clear();
    for (int i : {1, 3, 4}) optSort[i]->setEnabled(true);
    optSort[1]->setChecked(true);
    SortGrids(1);
    // Row 1 is picked after the sort, so the preset is the top of the sorted list and not the
    // first row that was filled in.
    SelectCandidateRow(1);
  }
  // With fewer than two model variables there is nothing to remove, as removing all of them is
  // refused.
  if (vaSpreadExistingVariables->maxRows() < 2) {
    cmdLast->hide();
    cmdRemove->hide();
  }
}

// Counts the candidates still open for choice into available_ and flags them by index. The leading
// :: is needed because the plain name would find this method again.
void formManualSpline::FlagAvailableCandidates() {
  const Workbench& b = workbench();
  ::FlagAvailableCandidates(b.CandidateNames, b.ScorecardVars, availableFlags_, available_);
}

// Shows row r from entry lbound + r - 1, so row 1 is the first entry whatever the array's lower
// bound. An exception ends the filling quietly and leaves the grid as far as it got.
void formManualSpline::FillIVGrid() {
  try {
    const Workbench& b = workbench();
    Grid& g = *vaSpreadChooseInput;
    const int32_t rows = ivTableRowCount(b.IVVarName);
    g.setMaxRows(rows);
    g.setMaxCols(4);
    const char* headers[4] = {"Variable", "IV", "%missing", "Categorical"};
    for (int c = 1; c <= 4; ++c) g.setText(c, 0, QString::fromLatin1(headers[c - 1]));
    SetColStaticText(1, g, 0);
    SetColFloat(2, 3, g);
    SetColFloat(3, 2, g);
    SetColFloat(4, 0, g);
    for (int32_t r = 1; r <= rows; ++r) {
      const int64_t i = b.IVVarName.lbound() + r - 1;
      g.setText(1, r, b.IVVarName(i));
      // The value arrays may be empty or shorter than the names; a cell without a value stays
      // unset instead of reading past the end.
      if (!b.IVValue.empty() && i <= b.IVValue.ubound()) g.setText(2, r, formatFixed(b.IVValue(i), 3));
      if (!b.IVMissingPercent.empty() && i <= b.IVMissingPercent.ubound())
        g.setText(3, r, formatFixed(b.IVMissingPercent(i), 2));
      if (!b.IVCategorical.empty() && i <= b.IVCategorical.ubound()) g.setText(4, r, QString::number(b.IVCategorical(i)));
    }
    // Long names are shown whole; the grid scrolls to what does not fit.
    for (int c = 1; c <= 4; ++c) g.fitColumnToText(c, 1.05);
    splineLockAll(g);
  } catch (const std::exception&) {
  }
}

void formManualSpline::FillCandidateGrid() {
  try {
    const Workbench& b = workbench();
    Grid& g = *vaSpreadChooseInput;
    // The row count comes from the flags and must equal the number of entries the loop below lets
    // through.
    g.setMaxRows(available_);
    g.setMaxCols(4);
    const char* headers[4] = {"Variable", "MIV", "IV", "%Explained"};
    for (int c = 1; c <= 4; ++c) g.setText(c, 0, QString::fromLatin1(headers[c - 1]));
    SetColStaticText(1, g, 0);
    SetColFloat(2, 3, g);
    SetColFloat(3, 3, g);
    SetColFloat(4, 2, g);
    int32_t row = 0;
    if (!b.CandidateNames.empty()) {
      // Runs from the last candidate to the first, so later entries come out on top until
      // SortGrids orders the rows.
      for (int64_t i = b.CandidateNames.ubound(); i >= b.CandidateNames.lbound(); --i) {
        if (availableFlags_(i) != vbTrue) continue;
        ++row;
        g.setText(1, row, b.CandidateNames(i));
        g.setText(2, row, formatFixed(b.CandidateMIV(i), 3));
        g.setText(3, row, formatFixed(b.CandidateIV(i), 3));
        g.setText(4, row, formatFixed(b.CandidateExplained(i), 3));
      }
    }
    for (int c = 1; c <= 4; ++c) g.fitColumnToText(c, 1.05);
    splineLockAll(g);
    txtSelectedInput->setText(g.maxRows() >= 1 ? g.text(1, 1) : QString());
  } catch (const std::exception&) {
  }
}

// Lists the candidates that are already in the scorecard, with their name in column 2 and their
// step in column 1; fPopulateKeepArray reads both columns back.
void formManualSpline::FillModelVariableGrid() {
  try {
    const Workbench& b = workbench();
    Grid& g = *vaSpreadExistingVariables;
    g.setMaxRows(b.ScorecardVars.empty() ? 0 : static_cast<int>(b.ScorecardVars.size()));
    g.setMaxCols(5);
    const char* headers[5] = {"Order", "Variable", "MIV", "IV", "%Explained"};
    for (int c = 1; c <= 5; ++c) g.setText(c, 0, QString::fromLatin1(headers[c - 1]));
    SetColFloat(1, 0, g);
    SetColStaticText(2, g, 0);
    SetColFloat(3, 3, g);
    SetColFloat(4, 3, g);
    SetColFloat(5, 2, g);
    int32_t row = 0;
    if (!b.CandidateNames.empty()) {
      // The grid has one row per scorecard variable, and the test on row keeps the loop inside it.
      // A scorecard variable that is no candidate is not written, which leaves a row over at the
      // end.
      for (int64_t i = b.CandidateNames.ubound(); i >= b.CandidateNames.lbound() && row < g.maxRows(); --i) {
        const QString& name = b.CandidateNames(i);
        if (name.trimmed().isEmpty() || !splineHasName(name, b.ScorecardVars)) continue;
        ++row;
        g.setText(2, row, name);
        g.setText(3, row, formatFixed(b.CandidateMIV(i), 3));
        g.setText(4, row, formatFixed(b.CandidateIV(i), 3));
        g.setText(5, row, formatFixed(b.CandidateExplained(i), 3));
        // The order is the variable's index in StepVarNames. If a name occurs there more than once
        // the last index counts; if it does not occur, the cell is empty.
        QString order;
        if (!b.StepVarNames.empty())
          for (int64_t k = b.StepVarNames.lbound(); k <= b.StepVarNames.ubound(); ++k)
            if (b.StepVarNames(k) == name) order = QString::number(k);
        g.setText(1, row, order);
      }
    }
    for (int c = 1; c <= 5; ++c) g.fitColumnToText(c, 1.05);
    splineLockAll(g);
  } catch (const std::exception&) {
  }
}

void formManualSpline::ShowGiniProgressChart() {
  // When nothing was plotted, the caption above the picture goes too.
  if (!PlotGiniProgress(*picGinis, workbench().GiniProgress, false)) lblImprovement->hide();
}

void formManualSpline::ShowTreeNodeCounts() {
  // An index outside the array's bounds gives an empty label, so a missing or short array clears
  // old texts instead of failing.
  const Array1<QString>& texts = workbench().TreeNodeCounts;
  for (int i = 0; i <= 24; ++i)
    lblTreeCounts[i]->setText((!texts.empty() && i >= texts.lbound() && i <= texts.ubound()) ? texts(i) : QString());
}

void formManualSpline::SortGrids(int16_t index) {
  try {
    // The sort rule depends on the flavour because the IV list has other columns than the
    // candidate grid. A column of 0 leaves that grid alone.
    const ManualSplineSort s = manualSplineSortFor(ivList_, index);
    const int16_t order = s.ascending ? 1 : 2;
    if (!ivList_ && s.existingColumn > 0) SortGridByColumn(*vaSpreadExistingVariables, static_cast<int16_t>(s.existingColumn), order);
    if (s.chooseColumn > 0) SortGridByColumn(*vaSpreadChooseInput, static_cast<int16_t>(s.chooseColumn), order);
  } catch (const std::exception&) {
  }
}

// Order 1 sorts upwards, any other value downwards.
void formManualSpline::SortGridByColumn(Grid& grid, int16_t column, int16_t order) { grid.sortRows(column, order == 1); }

// Takes a 1-based row of the candidate grid. Rows under 1 are ignored, and a row beyond the end
// counts as one without a name.
void formManualSpline::SelectCandidateRow(int32_t row) {
  if (row < 1) return;
  Grid& g = *vaSpreadChooseInput;
  const QString name = row <= g.maxRows() ? g.text(1, row) : QString();
  bool holds = !name.isEmpty();
  if (tree_) {
    const QString iv = row <= g.maxRows() ? g.text(2, row) : QString();
    // For a tree a row counts only if it shows an IV. ChosenVariableIV is set on every call, also
    // for the same name, and falls to 0 when the cell is blank.
    holds = !iv.trimmed().isEmpty();
    workbench().ChosenVariableIV = holds ? g.value(2, row) : 0.0;
  }
  if (name != remembered_) {
    if (holds) {
      txtSelectedInput->setText(name);
      if (!ivList_) {
        // Zoom steps belong to the variable on show, so a new one starts unzoomed.
        zoomLeft_ = zoomRight_ = 0;
        PlotVariableBins(name);
      }
    }
  }
  // Kept by name and not by row, so sorting does not disturb it; the zoom handlers plot this name
  // again.
  remembered_ = name;
}

// Plots a model variable for viewing only: the text box, and so the choice, stays as it is.
// remembered_ is shared with the candidate grid, so the zoom spins follow whichever grid was used
// last.
void formManualSpline::SelectModelVariableRow(int32_t row) {
  if (row < 1) return;
  Grid& g = *vaSpreadExistingVariables;
  const QString name = row <= g.maxRows() ? g.text(2, row) : QString();
  if (name != remembered_ && !name.isEmpty() && !ivList_) PlotVariableBins(name);
  remembered_ = name;
}

// Sorts the model variables into those selected for removal and those that stay. The result is the
// text naming the removed ones, for the question that follows; an empty result means there is
// nothing to remove or the attempt failed.
QString formManualSpline::fPopulateKeepArray(Grid& grid) {
  try {
    QStringList names;
    std::vector<double> orders;
    for (int r = 1; r <= grid.maxRows(); ++r) {
      names << grid.text(2, r);
      orders.push_back(grid.value(1, r));
    }
    const SplineKeepList k = keepListFor(grid.selectedRowNumbers(), names, orders);
    if (k.allSelected) {
      MsgBox(QStringLiteral("You can't remove all the variables") + kSplineCrLf + QStringLiteral("- you might as well just start again!"),
             vbOKOnly | vbInformation);
      return QString();
    }
    if (k.text.isEmpty()) return QString();
    Array1<QString>& keep = workbench().KeepVarNames;
    // KeepVarNames counts from 1 and the list from 0, hence i + 1 below. It is written before the
    // user confirms; RebuildScorecard is set only after that.
    keep.redim(1, k.keep.size());
    for (qsizetype i = 0; i < k.keep.size(); ++i) keep(i + 1) = k.keep[i];
    return k.text;
  } catch (const std::exception& e) {
    MsgBox(QStringLiteral("Error in sub fPopulateKeepArray") + kSplineCrLf + QString::fromStdString(e.what()),
           vbOKOnly | vbCritical);
    return QString();
  }
}

void formManualSpline::PlotVariableBins(const QString& name) {
  const Workbench& b = workbench();
  if (b.CandidateNames.empty()) return;
  int64_t candidate = -1;
  for (int64_t i = b.CandidateNames.lbound(); i <= b.CandidateNames.ubound(); ++i)
    if (b.CandidateNames(i) == name) {
      candidate = i;
      break;
    }
  // A name that is no candidate, such as the empty one before any row was picked, returns ahead of
  // Cls, so the picture on show stays.
  if (candidate < 0) return;
  PictureBox& pic = *picProbs;
  pic.Cls();
  std::vector<BinPoint> points;
  try {
    // If this throws, points stays empty and the branch below prints a text in place of the
    // curves.
    points = binPlotPoints(b.CandidateStats, candidate, zoomLeft_, zoomRight_);
  } catch (const std::exception& e) {
    MsgBox(QStringLiteral("error in sub doZoomRange1") + kSplineCrLf + QString::fromStdString(e.what()), vbOKOnly);
  }
  const BinPlotRanges r = binPlotRanges(points, b.CandidateStats);
  // Both axes run from -0.1 to 1.1 with y growing upwards, so the unit box of the plot has a
  // margin of 0.1 on each side for the name and the axis labels.
  pic.Scale(-0.1, 1.1, 1.1, -0.1);
  pic.setForeColor(RGB(0, 0, 0));
  auto printAt = [&](double x, double y, const QString& text) {
    pic.setCurrentX(x);
    pic.setCurrentY(y);
    pic.Print(text);
  };
  // Must stay ahead of the scaling below, which divides by the ranges.
  if (points.empty() || !r.failure.isEmpty()) {
    printAt(0, 0.5, r.failure.isEmpty() ? QStringLiteral("Can't plot - only 1 bin") : r.failure);
    printAt(-0.1, 1.1, name);
    return;
  }
  // Each quantity is scaled to 0..1 by its own range: with xMin -1 and xMax 1 a value of 0 lands
  // at 0.5. Since probability and WOE have separate ranges, the heights of the two curves cannot
  // be compared with each other.
  auto nx = [&](const BinPoint& p) { return (p.s[0] - r.xMin) / (r.xMax - r.xMin); };
  auto np = [&](const BinPoint& p) { return (binShare(p) - r.pMin) / (r.pMax - r.pMin); };
  auto nd = [&](const BinPoint& p) { return (p.s[1] - r.dMin) / (r.dMax - r.dMin); };
  pic.setDrawWidth(1);
  pic.setDrawStyle(PictureBox::StyleSolid);
  pic.Line(0, 0, 1, 1, RGB(10, 10, 10), PictureBox::Box);
  pic.setDrawWidth(2);
  pic.PSet(nx(points[0]), nd(points[0]), red_);
  pic.PSet(nx(points[0]), np(points[0]), blue_);
  // Draws each bin as two thick dots and joins them to the previous bin's by thin lines, so the
  // width has to be switched back and forth.
  for (size_t k = 1; k < points.size(); ++k) {
    pic.setDrawWidth(2);
    pic.PSet(nx(points[k]), np(points[k]), blue_);
    pic.PSet(nx(points[k]), nd(points[k]), red_);
    pic.setDrawWidth(1);
    pic.setDrawStyle(PictureBox::StyleSolid);
    pic.Line(nx(points[k - 1]), np(points[k - 1]), nx(points[k]), np(points[k]), blue_);
    pic.Line(nx(points[k - 1]), nd(points[k - 1]), nx(points[k]), nd(points[k]), red_);
  }
  pic.setDrawWidth(1);
  pic.setDrawStyle(PictureBox::StyleDot);
  // The height at which a WOE difference of 0 falls: with dMin -0.5 and dMax 1.5 it is 0.5 / 2 =
  // 0.25.
  const double zero = (0 - r.dMin) / (r.dMax - r.dMin);
  pic.Line(nx(points.front()), zero, nx(points.back()), zero, red_);
  pic.setDrawStyle(PictureBox::StyleSolid);
  // The captions take the colours of their curves and serve as the legend.
  QPalette red = lblWOE->palette();
  red.setColor(QPalette::WindowText, colourFromPacked(red_));
  lblWOE->setPalette(red);
  QPalette blue = lblProb->palette();
  blue.setColor(QPalette::WindowText, colourFromPacked(blue_));
  lblProb->setPalette(blue);
  printAt(-0.1, 1.1, name);
  const DataSelection& sel = dataSelection();
  const qsizetype input = sel.InputNames.indexOf(name);
  const PatternSet& p = patternSet();
  // InputNames counts from 0 and the field limits from 1, hence input + 1. Without limits for the
  // variable the plot has no axis labels.
  if (input >= 0 && !p.FieldMin.empty() && input + 1 <= p.FieldMin.ubound() && input + 1 <= p.FieldMax.ubound()) {
    const double lo = p.FieldMin(input + 1), hi = p.FieldMax(input + 1);
    // Turns the scaled range -1..1 back into the field's own units. With limits 20 and 80, an xMin
    // of -0.5 gives 20 + 0.25 * 60 = 35.
    const double low = lo + (r.xMin + 1) / 2 * (hi - lo);
    const double high = lo + (r.xMax + 1) / 2 * (hi - lo);
    const QString lowText = binAxisLabel(low, high - low), highText = binAxisLabel(high, high - low);
    printAt(0, 0, lowText);
    // Starting at 1 less the text's width makes the label end at the right edge of the box.
    printAt(1 - pic.TextWidth(highText), 0, highText);
  }
}

void formManualSpline::cmdOK_Click() {
  Workbench& b = workbench();
  b.ChosenVariable = txtSelectedInput->text();
  // Taking the only open candidate ends the building. In the IV list available_ stays 0, so this
  // does not apply there.
  if (available_ == 1) b.LastChoice = true;
  accept();
}

void formManualSpline::cmdLast_Click() {
  Workbench& b = workbench();
  // An empty name together with LastChoice says stop here; closing the dialog by other means
  // leaves the name empty without setting LastChoice.
  b.ChosenVariable.clear();
  b.LastChoice = true;
  accept();
}

void formManualSpline::cmdAbandon_Click() {
  const QString question = tree_ ? QStringLiteral("Do you want the remainder of the decision tree built automatically?")
                                 : QStringLiteral("Do you want to give up?");
  if (MsgBox(question, vbYesNo | vbQuestion) != vbYes) return;
  // "-" stands for leaving the manual choice: giving up for a scorecard, building the rest
  // automatically for a tree.
  workbench().ChosenVariable = QStringLiteral("-");
  accept();
}

void formManualSpline::cmdTerminal_Click() {
  if (!tree_) return;
  if (MsgBox(QStringLiteral("Do you want to stop building this branch of the tree and create a terminal node?"),
             vbYesNo | vbQuestion) != vbYes)
    return;
  // "--" ends this branch alone, unlike the single "-", which concerns the whole remaining tree.
  workbench().ChosenVariable = QStringLiteral("--");
  accept();
}

void formManualSpline::cmdRemove_Click() {
  const QString list = fPopulateKeepArray(*vaSpreadExistingVariables);
  if (list.isEmpty()) {
    MsgBox(QStringLiteral("Select the variables to remove from the table of 'Existing model variables'.") + kSplineCrLf +
               QStringLiteral("Multilpe variables can be selected using the mouse and 'ctrl' key."),
           vbOKOnly | vbInformation);
    return;
  }
  if (MsgBox(QStringLiteral("Do you want to remove the following variables from the current model?") + list,
             vbYesNo | vbQuestion) == vbNo)
    return;
  // KeepVarNames already holds the variables that stay, and this flag asks for the scorecard to be
  // built again from them. ChosenVariable is still empty from Form_Load.
  workbench().RebuildScorecard = true;
  accept();
}

void formManualSpline::optSort_Click(int16_t index) { SortGrids(index); }

void formManualSpline::UpDownZoomLeft_Change() {
  // The direction must be read before the spin goes back to the middle.
  const bool up = UpDownZoomLeft->value() == UpDownZoomLeft->maximum();
  restInTheMiddle(UpDownZoomLeft);
  if (up) {
    ++zoomLeft_;
  } else {
    // At 0 there is no step to take back, so the picture is not drawn again.
    if (zoomLeft_ < 1) return;
    --zoomLeft_;
  }
  PlotVariableBins(remembered_);
}

void formManualSpline::UpDownZoomRight_Change() {
  // Runs opposite to the left spin: up lowers the count and down raises it. From 0, one click down
  // gives 1, one up gives 0 again, and a further one up does nothing.
  const bool up = UpDownZoomRight->value() == UpDownZoomRight->maximum();
  restInTheMiddle(UpDownZoomRight);
  if (up) {
    if (zoomRight_ < 1) return;
    --zoomRight_;
  } else {
    ++zoomRight_;
  }
  PlotVariableBins(remembered_);
}

namespace {
std::function<void(formManualSpline&)>& scriptedAnswer() {
  static std::function<void(formManualSpline&)> answer;
  return answer;
}
}  // namespace

// The answer stays in place for every later dialog until it is replaced; an empty function brings
// back the user's own choice.
void setManualSplineAnswer(std::function<void(formManualSpline&)> answer) { scriptedAnswer() = std::move(answer); }

void showManualSplineDialog(QWidget* parent) {
  formManualSpline dialog(parent);
  dialog.Form_Load();
  if (const auto& answer = scriptedAnswer()) {
    // The timer fires once exec runs its event loop, so the script meets a visible dialog. It
    // works on its own copy of the answer, which may therefore be replaced meanwhile. If the
    // script leaves the dialog open, reject closes it; otherwise exec would wait for a user.
    QTimer::singleShot(0, &dialog, [&dialog, answer] {
      answer(dialog);
      if (dialog.isVisible()) dialog.reject();
    });
  }
  // The return value is not used, as the answer lies in the Workbench.
  dialog.exec();
}

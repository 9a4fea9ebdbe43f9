#pragma once
// The dialog through which the analyst takes a stepwise builder's next choice by hand: the
// tree's split variable (AlgorithmCode 5) or the scorecard's next variable. It reads and
// answers through the Workbench record only. Its list handling and the bin plot's point
// arithmetic work without widgets.
#include "platform/VbArray.h"

#include <QDialog>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <vector>

class Grid;
class PictureBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;

// ---- Lists ---------------------------------------------------------------------------
// Available: not blank and not one of the model's variables.
void FlagAvailableCandidates(const Array1<QString>& names, const Array1<QString>& modelVars, Array1<VbBool>& flags,
                             int32_t& count);
// The IV table's rows: up to the first name blank after trimming.
int32_t ivTableRowCount(const Array1<QString>& names);
// The sort of one option: key columns of the two grids (0: that grid is not sorted).
struct ManualSplineSort {
  int chooseColumn = 0;
  int existingColumn = 0;
  bool ascending = true;
};
ManualSplineSort manualSplineSortFor(bool ivListMode, int option);
// From the selected rows (in order), the model grid's names (column 2) and orders (column 1)
// by row: the removal list text (a line break before each name) and the kept names, most
// recently added first. Empty text when nothing or everything is selected.
struct SplineKeepList {
  QString text;
  QStringList keep;
  bool allSelected = false;
};
SplineKeepList keepListFor(const QList<int>& selected, const QStringList& names, const std::vector<double>& orders);

// ---- Bin plot --------------------------------------------------------------------------
struct BinPoint {
  double s[4] = {0, 0, 0, 0};  // position, WOE - expected WOE, first count, second count
};
// One candidate's points up to the first whose four statistics are all -99.
std::vector<BinPoint> candidateBinPoints(const Array3<double>& stats, int64_t candidate);
// Drops every point but the last that shares any statistic with the next one.
void RemoveRepeatedPoints(std::vector<BinPoint>& points);
// Cuts `right` points off the end and `left` off the front; resets both to 0 when fewer than
// two would remain or there are fewer than three points.
void doZoomRange1(std::vector<BinPoint>& points, int32_t& left, int32_t& right);
double binShare(const BinPoint& p);  // first count over both, 0 without counts
struct BinPlotRanges {
  double pMin = 0, pMax = 0, dMin = 0, dMax = 0, xMin = 0, xMax = 0;
  QString failure;  // "" when the plot can be drawn
};
// Ranges of the plotted points, p and d widened over every candidate's points.
BinPlotRanges binPlotRanges(const std::vector<BinPoint>& plotted, const Array3<double>& stats);
// The axis label: "##,##0" for a span of 5 or more, else "##,##0.000", user separators.
QString binAxisLabel(double value, double span);
// The list drawn for a candidate: non-missing points by position, repeats removed, zoomed.
std::vector<BinPoint> binPlotPoints(const Array3<double>& stats, int64_t candidate, int32_t& left, int32_t& right);

class formManualSpline : public QDialog {
 public:
  explicit formManualSpline(QWidget* parent = nullptr);

  // Builds the showing from the Workbench record; exec() shows it modally.
  void Form_Load();

  void FlagAvailableCandidates();
  void FillIVGrid();
  void FillCandidateGrid();
  void FillModelVariableGrid();
  void ShowGiniProgressChart();
  void ShowTreeNodeCounts();
  void SortGrids(int16_t index);
  void SortGridByColumn(Grid& grid, int16_t column, int16_t order);
  void SelectCandidateRow(int32_t row);
  void SelectModelVariableRow(int32_t row);
  QString fPopulateKeepArray(Grid& grid);
  void PlotVariableBins(const QString& name);
  void cmdOK_Click();
  void cmdLast_Click();
  void cmdAbandon_Click();
  void cmdTerminal_Click();
  void cmdRemove_Click();
  void optSort_Click(int16_t index);
  void UpDownZoomLeft_Change();
  void UpDownZoomRight_Change();

  bool treeFlavour() const { return tree_; }
  bool ivListMode() const { return ivList_; }
  int32_t availableCount() const { return available_; }
  int32_t zoomLeft() const { return zoomLeft_; }
  int32_t zoomRight() const { return zoomRight_; }
  const QString& rememberedVariable() const { return remembered_; }

  QPushButton* cmdOK = nullptr;
  QLabel* lblSelectedInput = nullptr;
  QLineEdit* txtSelectedInput = nullptr;
  QGroupBox* frameSort = nullptr;
  QRadioButton* optSort[5] = {};
  QPushButton* cmdRemove = nullptr;
  QPushButton* cmdTerminal = nullptr;
  QPushButton* cmdLast = nullptr;
  QPushButton* cmdAbandon = nullptr;
  QLabel* lblAdd = nullptr;
  Grid* vaSpreadChooseInput = nullptr;
  QLabel* lblExisting = nullptr;
  Grid* vaSpreadExistingVariables = nullptr;
  QLabel* lblImprovement = nullptr;
  PictureBox* picGinis = nullptr;
  QLabel* lbLDeltas = nullptr;
  QLabel* lblProb = nullptr;
  QLabel* lblWOE = nullptr;
  PictureBox* picProbs = nullptr;
  QSpinBox* UpDownZoomLeft = nullptr;
  QSpinBox* UpDownZoomRight = nullptr;
  QGroupBox* frameTree = nullptr;
  QLabel* lblTree[16] = {};
  QLabel* lblTreeCounts[25] = {};

 private:
  void buildControls();
  bool tree_ = false;
  bool ivList_ = true;
  Array1<VbBool> availableFlags_;
  int32_t available_ = 0;
  QString remembered_;
  int32_t zoomLeft_ = 0, zoomRight_ = 0;
  long red_ = 0, blue_ = 0;
  int zoomLeftValue_ = 0, zoomRightValue_ = 0;
};

// Shows the dialog modally over the parent for the current hand-over fields (declared for
// the scorecard builder in its host too).
void showManualSplineDialog(QWidget* parent);
// Tests answer the modal dialog here: called once it is showing; a dialog the answer leaves
// open is closed by its close box. Empty: the user answers.
void setManualSplineAnswer(std::function<void(formManualSpline&)> answer);

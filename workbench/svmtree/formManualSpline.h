#pragma once
// The dialog through which the analyst takes a stepwise builder's next choice by hand: the
// tree's split variable (AlgorithmCode 5) or the scorecard's next variable. It reads and
// answers through the Workbench record only; its lists and bin plot figures are
// ManualSpline.h's.
#include "workbench/svmtree/ManualSpline.h"

#include <QDialog>
#include <QString>
#include <cstdint>
#include <functional>

class Grid;
class PictureBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;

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

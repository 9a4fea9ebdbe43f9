#pragma once
// "Data Distribution": the table behind the training window's distribution graph, bin by
// bin, sortable by a header click, with the sum of a vertical selection, a copy of the whole
// grid and the distribution data file the graph writes on request.
#include <QWidget>

class FlexGrid;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

class frmDistData : public QWidget {
  Q_OBJECT

 public:
  explicit frmDistData(QWidget* parent = nullptr);

  void cmdClose_Click();
  void cmdCopyDistGrid_Click();
  void btnCreateErrDistOutputFile_Click();
  void optDelimeter_Click(int index);
  void SortGridByColumn(int col);
  // The tip a selection within one column gives: " Sum = " and the sum, or "".
  QString selectionSumTip() const;
  int sortState() const { return SortState; }

  static bool DistTableMissing();
  static double MinOrMax(double a, double b, bool wantMax) { return wantMax ? (a > b ? a : b) : (a < b ? a : b); }

 protected:
  void showEvent(QShowEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void FillDistGrid();
  void selectionChanged();

  FlexGrid* MSFlexGrid1 = nullptr;
  QPushButton* cmdClose = nullptr;
  QPushButton* cmdCopyDistGrid = nullptr;
  QPushButton* btnCreateErrDistOutputFile = nullptr;
  QRadioButton* optDelimeter[4] = {nullptr, nullptr, nullptr, nullptr};
  QLineEdit* txtDelimeter = nullptr;
  QLabel* lblSum = nullptr;
  QLabel* lblSort = nullptr;

  bool missing_ = false;
  int LastSortColumn = 0;
  int SortState = 0;  // 0 bin order, 1 ascending, 2 descending
};

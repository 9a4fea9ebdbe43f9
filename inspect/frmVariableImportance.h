#pragma once
// "Variable Importance": one row per input, sorted by how much scrambling it hurts the
// model, with tick boxes for the keep-variable code and a reload with the ticked inputs.
// The batch runner drives CalculateIt and reads the table through gridText.
#include "inspect/VariableImportance.h"

#include <QWidget>

class Grid;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QSpinBox;

class frmVariableImportance : public QWidget {
  Q_OBJECT

 public:
  explicit frmVariableImportance(QWidget* parent = nullptr);
  ~frmVariableImportance() override;

  Q_INVOKABLE void CalculateIt();
  // The table (headers, then every row, columns 1 to the last) to the clipboard.
  Q_INVOKABLE void cmdCopy_Click();
  // The same text, cells separated by TAB and rows by CR LF, read from the grid.
  QString gridText() const;
  // Why the last calculation left the table unfinished; "" when it finished.
  QString lastFailure() const { return lastFailure_; }
  bool lastFinished() const { return lastFinished_; }

  void Form_Activate();
  void cmdKeep_Click(int index);
  void SetSelection(bool tick, int16_t count);
  int16_t GetKeepCount();
  void ReloadWithSelection();
  QString SelectedInputsText() const;

  Grid* grid() const { return grid_; }

 protected:
  void showEvent(QShowEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void SetUpResultsGrid(const ImportanceTable& table);
  void FillGrid(const ImportanceTable& table);
  void FitColumnWidths();
  bool isFullModelRow(int row) const;

  Grid* grid_ = nullptr;
  QLabel* lblWarning_ = nullptr;
  QLabel* lblRecordsLeftOut_ = nullptr;  // the loaded records the ranking does not use, and why
  QLineEdit* txtKeep_ = nullptr;
  QSpinBox* upDownKeep_ = nullptr;
  QProgressBar* progress_ = nullptr;
  QString lastFailure_;
  bool lastFinished_ = false;
};

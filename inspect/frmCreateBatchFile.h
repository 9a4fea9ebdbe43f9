#pragma once
// "Create Batch File": a grid editor for batch files. Weights files are picked by double-
// clicking the "Weights File" column; epochs, learning rate and error measure default from
// the three boxes above the grid; the list is saved as, or loaded from, a ".kbf" file.
#include <QDialog>
#include <QStringList>
#include <cstdint>

class Grid;
class QComboBox;
class QLineEdit;
class QStackedLayout;
class QTextEdit;

class frmCreateBatchFile : public QDialog {
  Q_OBJECT

 public:
  explicit frmCreateBatchFile(QWidget* parent = nullptr);

  void SetUpBatchGrid();
  void SetBatchColumnTypes();
  void FillErrorMeasureCombo();
  static int16_t ErrorMeasureIndex(const QString& name);
  // The chosen weights files, in the dialog's order; empty when cancelled.
  QStringList ChooseWeightsFiles();
  QString BatchFileDialog(bool forSaving);
  QString GridToBatchText() const;
  bool WriteBatchText(const QString& path, const QString& text, QString* error = nullptr);
  bool LoadBatchFileIntoGrid(const QString& path);
  void LineToGridRow(int row, const QString& line);

  void AddWeightsFiles(int row);
  void RemoveRow(int row);
  void txtDefaultEpochs_LostFocus();
  void txtDefaultLearningRate_LostFocus();
  void cmdSave_Click();
  void cmdEditExisting_Click();
  void cmdHelp_Click(int index);

  int32_t defaultEpochs() const { return defaultEpochs_; }
  double defaultLearningRate() const { return defaultLearningRate_; }
  Grid* grid() const { return grid_; }

 private:
  void fillRow(int row, const QString& path);
  void widenPathColumn();
  void keepCellInRange(int col, int row);

  Grid* grid_ = nullptr;
  QComboBox* cmbErrorToMinimise_ = nullptr;
  QLineEdit* txtDefaultEpochs_ = nullptr;
  QLineEdit* txtDefaultLearningRate_ = nullptr;
  QTextEdit* rtbInstructions_ = nullptr;
  QStackedLayout* stack_ = nullptr;
  int32_t defaultEpochs_ = 1000;
  double defaultLearningRate_ = 0.7;
};

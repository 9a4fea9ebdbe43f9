#pragma once
// "Auto Prune": how often and how many of the least significant input weights automatic
// pruning removes, opened modally by the main window's "Auto Prune" command.
#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;

class frmPruneAuto : public QDialog {
  Q_OBJECT
 public:
  explicit frmPruneAuto(QWidget* parent = nullptr);
  void Form_Load();
  void btnOK_Click();
  void btnCancel_Click();

 private:
  QLabel* lblDescription;
  QLineEdit* txtNeurons;
  QLineEdit* txtWeights;
  QLineEdit* txtPruneEpochs;
  QSpinBox* UpDownEpochs;
  QLineEdit* txtPruneWeights;
  QSpinBox* UpDownWeights;
  QPushButton* btnOK;
  QPushButton* btnCancel;
};

#pragma once
// "Select Patterns to Tain on": the choice of the training/test split (all patterns, a
// random share, a contiguous range), shown modally by the training window's "Training
// Range" button. OK rebuilds the lists and refreshes the errors; a split that is refused
// keeps the dialog open.
#include <QDialog>

class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;

class FrmTrRange : public QDialog {
  Q_OBJECT
 public:
  explicit FrmTrRange(QWidget* parent = nullptr);

  // Fills the boxes from the current split; runs each time the dialog is shown.
  void Form_Activate();
  // Shows the frame of option index (0 all, 1 random, 2 range).
  void SetUp(int index);
  void CheckRangeEntries(bool& ok);
  void CheckPercentEntry(bool& ok);

  void btnOK_Click();
  void cmdCancel_Click();
  void cmdBeginning_Click();
  void cmdEnd_Click();
  // One step of an up-down: up true for the upper arrow.
  void UpDownStart_Change(bool up);
  void UpDownEnd_Change(bool up);
  void UpDownRandomPercent_Change(bool up);

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  int checkedOption() const;

  QRadioButton* optTrainPats[3];
  QFrame* frameRandom;
  QLineEdit* txtTrainPercent;
  QSpinBox* UpDownRandomPercent;
  QLabel* lblRand[2];
  QFrame* frameContiguous;
  QLineEdit* TxtStart;
  QLineEdit* TxtFinish;
  QPushButton* cmdBeginning;
  QPushButton* cmdEnd;
  QSpinBox* UpDownStart;
  QSpinBox* UpDownEnd;
  QLabel* Label1;
  QLabel* Label2;
  QLabel* LblMin;
  QLabel* LblMax;
  QPushButton* btnOK;
  QPushButton* cmdCancel;
};

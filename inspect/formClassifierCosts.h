#pragma once
// "Classification Costs": the four costs of the two-class matrix, the real shares of the
// classes, and whether training learns on every pattern or only on the wrong ones. OK
// stores them and re-evaluates the network so its errors start from the new cost.
#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

class formClassifierCosts : public QDialog {
  Q_OBJECT

 public:
  explicit formClassifierCosts(QWidget* parent = nullptr);

  void Form_Load();
  void cmdOK_Click();
  void cmdCancel_Click();
  void cmdDefaultCosts_Click();
  void optEqualise_Click(int index);
  void optClassTrainAll_Click(int index);
  void txtPercent_Change(bool trueBox);

 private:
  bool CostsAreNumeric() const;
  bool AllCostsZero() const;
  bool CostsNotNegative() const;
  bool SettingsChanged() const;
  bool SharesAddUp() const;

  QLineEdit *txtIncorrectFalse, *txtIncorrectTrue, *txtCorrectTrue, *txtCorrectFalse;
  QLineEdit *txtPercentTrue, *txtPercentFalse;
  QRadioButton *optEqualise[2], *optClassTrainAll[2];
  QPushButton *cmdOK, *cmdCancel, *cmdDefaultCosts;
  QLabel *lblAbout, *lblAbout1, *lblAbout2, *lblTrueDescription, *lblFalseDescription;
  bool SpecifyShares = false;
  bool TrainAllAtLoad = true;
  bool SharesBusy = false;
};

#pragma once
// "Random Sampling": whether only part of the chosen table is loaded, how many records,
// and whether they are drawn at random or are the first in the load order.
#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

class frmRandomSample : public QDialog {
 public:
  // Fills the controls from the data selection and counts the table's records.
  explicit frmRandomSample(QWidget* parent = nullptr);

 private:
  void Form_Load();
  void cmdOK_Click();
  bool ValidateSampleSize();
  void FillSamplingInstructions();
  void ShowCurrentRowCount();

  QLabel* lblInstructions;
  QLabel* lblCurrent[2];
  QLineEdit* txtCurrentPatterns;
  QLineEdit* txtRequiredPatterns;
  QRadioButton* Option1[2];
  QCheckBox* chkUseSample;
  QPushButton* cmdOK;
};

// The wanted number of records as typed: a whole number of at least 1 (a fraction rounds
// to the nearest, halves to even); false for anything else.
bool parseSampleSize(const QString& text, int32_t& size);

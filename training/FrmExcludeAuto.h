#pragma once
// "Exclude Patterns": the settings of automatic exclusion (every N epochs, up to M patterns,
// which errors), opened modally by the main window's "Auto Exclude" command.
#include <QDialog>

class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;

class FrmExcludeAuto : public QDialog {
  Q_OBJECT
 public:
  explicit FrmExcludeAuto(QWidget* parent = nullptr);
  void Form_Load();
  void Option1_Click(int index);
  void btnOK_Click();
  void btnCancel_Click();

 private:
  QLabel* Label1;
  QLineEdit* txtAEepochs;
  QSpinBox* UpDownEpochs;
  QLineEdit* txtAEmax;
  QSpinBox* UpDownPatterns;
  QLineEdit* txtMaxPossible;
  QFrame* Frame1;
  QRadioButton* Option1[4];
  QPushButton* btnOK;
  QPushButton* btnCancel;
};

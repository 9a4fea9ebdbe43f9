#pragma once
// "Output": what the results file holds, which records, the range and the delimiter, and
// the Save that writes it (inspect/ResultsFile). Its choices live in settings "Output".
#include <QWidget>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class frmProgressOutput;

class frmOutput : public QWidget {
  Q_OBJECT

 public:
  explicit frmOutput(QWidget* parent = nullptr);
  ~frmOutput() override;

  void Form_Load();
  void Form_Activate();
  void btnOK_Click();
  void optDelimeter_Click(int index);
  void SetPembraMode();
  // The chosen path, or "" when the dialog was cancelled.
  QString ChooseResultsFile();
  int infoCount() const { return InfoCount; }

 protected:
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void infoClicked(QCheckBox* box);
  void recordClicked(QCheckBox* box);
  void setBox(QCheckBox* box, bool ticked);  // as a click would leave it, handler and all
  void rangeStep(const char* button);
  void setMainMenusEnabled(bool enabled);
  bool& optionOf(QCheckBox* box);
  QString keyOf(QCheckBox* box) const;

  QCheckBox *chkActual, *chkModelled, *chkError, *chkInputs, *chkComponents, *chkMarker, *chkConfidence;
  QCheckBox *chkTrain, *chkTest, *chkOmitted, *chkMissing, *chkMissingOutput;
  QCheckBox *chkPembra, *chkNormalise;
  QGroupBox *FrameInclude, *Frame1, *Frame2, *frameDelimeted, *FramePembra;
  QLineEdit *TxtStart, *TxtFinish, *txtDelimeter, *txtselected;
  QRadioButton* optDelimeter[4];
  QPushButton* btnOK;
  QLabel* lblOutputFileCreatedOK;
  QLabel* lblRecordsLeftOut = nullptr;  // the loaded records outside the training and test sets, and why
  int InfoCount = 0;
  bool menusDisabled_ = false;
};

// "Please Wait - Writing to File..." with the bar the writer moves.
class frmProgressOutput : public QWidget {
  Q_OBJECT

 public:
  explicit frmProgressOutput(QWidget* parent = nullptr);
};

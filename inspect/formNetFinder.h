#pragma once
// "Net Finder": scans every input for the special points of the target (the output, or
// the network's errors) and, on "Set Net", turns the knots of the ticked inputs into the
// hidden layer's starting neurons, then opens the training window.
#include "inspect/NetFinderBuild.h"

#include <QWidget>
#include <vector>

class Grid;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;

class formNetFinder : public QWidget {
  Q_OBJECT

 public:
  explicit formNetFinder(QWidget* parent = nullptr);
  ~formNetFinder() override;

  void Form_Load();
  void Form_Activate();
  Q_INVOKABLE void doit(bool scanErrors);
  void cmdOK_Click();
  void cmdSetWeights_Click();
  void cmdMax_Click();
  void vaSpread2_ButtonClicked(int col, int row);

  const std::vector<Knot>& knotTable() const { return KnotTable; }
  bool scanErrors() const { return ScanErrors; }
  QString netFinderFile() const { return NetFinderFile; }

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  struct KnotText {
    QString name;
    double fieldPosition = 0;
    QString kind;
  };
  void ShowKnots(const QString& filter);
  void ShowInputList();
  void ShowInstructions();
  int32_t CountSelectedKnots() const;
  bool UseMe(int input) const;
  void ShowTrainingView();

  QPushButton *cmdOK, *cmdSetWeights, *cmdMax;
  QRadioButton* optOutOrRedsidual[2];
  QLineEdit *txtMaxKNots, *txtSmoothing, *txtWindowSize, *txtNoiseReduction, *txtHeaveGradient;
  QLineEdit *txtProgressInput, *txtProgressVarNun, *txtProgressPatNum;
  Grid *vaSpread1, *vaSpread2;
  QGroupBox *Frame1, *FrameScan, *FrameHeave, *FrameProgress;
  QLabel* lblInstructions;

  QString NetFinderFile;
  bool ScanErrors = false;
  ScanSettings Settings;
  std::vector<double> KnotBuffer;  // knot rows x 3, column after column
  std::vector<Knot> KnotTable;
  std::vector<KnotText> KnotInfo;
  int32_t KnotTotal = 0;
  bool clickBusy_ = false;
};

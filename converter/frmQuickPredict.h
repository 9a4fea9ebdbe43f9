#pragma once
// Quick prediction: the loaded network tried on typed input values. One grid row per input
// with its seen range, the value and two buttons that step it down or up by a share of the
// range; the prediction (and for a classifier the class and its strength) follows every change.
#include "converter/core/NetworkOutput.h"

#include <QWidget>

class Grid;
class QGroupBox;
class QLabel;
class QLineEdit;

class frmQuickPredict : public QWidget {
  Q_OBJECT

 public:
  explicit frmQuickPredict(QWidget* parent = nullptr);

  Q_INVOKABLE void SetUpEverything();
  Q_INVOKABLE void Form_Activate() { SetUpEverything(); }
  void vaSpread1_ButtonClicked(int col, int row);

  Grid* vaSpread1 = nullptr;
  QLabel *lblPrediction = nullptr, *lblToggle = nullptr, *lblWarning = nullptr, *lblTrueFalse = nullptr,
         *lblClassStength = nullptr;
  QLineEdit *txtPredicition = nullptr, *txtTogglePercent = nullptr, *txtClassifierTrueFalse = nullptr,
            *txtClassifierPrediction = nullptr;
  QGroupBox* frameClass = nullptr;

 private:
  void ShowClassFrame();
  void FillPredictionGrid();
  void SetButtonCursor();
  void PredictFromGrid();
  void MarkOutOfRangeValues();
  double ReadTogglePercent();
  void stepValue(int col, int row);

  Array1<double> InputValues;
};

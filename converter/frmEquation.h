#pragma once
// The loaded network as one plain text to read or copy: inputs, output, ranges, weights,
// neuron kinds and the Visual Basic code that computes it.
#include <QWidget>

class QLabel;
class QPlainTextEdit;
class QPushButton;

class frmEquation : public QWidget {
  Q_OBJECT
 public:
  explicit frmEquation(QWidget* parent = nullptr);
  Q_INVOKABLE void Form_Activate();
  void cmdGetWeights_Click();
  void cmdCopy_Click();

 private:
  QPlainTextEdit* txtEquation_;
  QPushButton* cmdGetWeights_;
  QPushButton* cmdCopy_;
  QLabel* lblFileName_;
};

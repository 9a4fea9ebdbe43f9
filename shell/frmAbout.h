#pragma once
// The about box of the Help menu.
#include <QDialog>

class QLabel;
class QPushButton;

class frmAbout : public QDialog {
  Q_OBJECT
 public:
  explicit frmAbout(QWidget* parent = nullptr);

 private:
  QLabel* Picture1;
  QLabel* lblTitle;
  QLabel* lblVersion;
  QLabel* lblDescription;
  QLabel* lblDisclaimer;
  QLabel* lblAck;
  QPushButton* cmdWebSite;
  QPushButton* cmdOK;
};

#pragma once
// About MARS: what the models are and whose trademark the name is.
#include <QDialog>

class QLabel;
class QPushButton;

class frmMarsAbout : public QDialog {
  Q_OBJECT

 public:
  explicit frmMarsAbout(QWidget* parent = nullptr);
  void FillLabel();

  QLabel* lblAboutMars = nullptr;
  QPushButton *cmdSalfordSystems = nullptr, *cmdOK = nullptr;
};

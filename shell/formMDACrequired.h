#pragma once
// The notice shown when the data-access components are missing or too old; the program
// ends once it is closed.
#include <QDialog>

class QLabel;
class QPushButton;

class formMDACrequired : public QDialog {
  Q_OBJECT
 public:
  explicit formMDACrequired(QWidget* parent = nullptr);

 private:
  QLabel* lblMDAC;
  QPushButton* cmdMicrosoft;
  QPushButton* cmdWebSite;
  QPushButton* cmdOK;
};

#pragma once
// The converter's about box.
#include <QDialog>

class QLabel;
class QPushButton;

class frmAbout : public QDialog {
  Q_OBJECT

 public:
  explicit frmAbout(QWidget* parent = nullptr);

  QLabel *lblVersion = nullptr, *lblTitle = nullptr, *lblDescription = nullptr, *lblAcknowledge = nullptr,
         *picIcon = nullptr;
  QPushButton* cmdOK = nullptr;
};

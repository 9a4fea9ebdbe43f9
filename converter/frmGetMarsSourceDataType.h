#pragma once
// "Mars Model Source": where the MARS model comes from. Sets MarsSource and closes.
#include <QDialog>

class frmGetMarsSourceDataType : public QDialog {
  Q_OBJECT
 public:
  explicit frmGetMarsSourceDataType(QWidget* parent = nullptr);
};

#pragma once
// "MARS >> Excel": the loaded MARS model as a macro-enabled workbook, the twin of the
// network workbook window with the model text beside it.
#include "converter/frmEXCEL.h"

class QPlainTextEdit;

class frmMARS2XL : public frmEXCEL {
  Q_OBJECT
 public:
  explicit frmMARS2XL(QWidget* parent = nullptr);
  Q_INVOKABLE void Form_Activate() override;
  Q_INVOKABLE void XL_SetUpEverything();

 protected:
  bool writeWorkbook(const QString& path, QString* why) override;

 private:
  QPlainTextEdit* txtMARStextwindow_;
};

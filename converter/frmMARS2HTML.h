#pragma once
// "MARS >> Web Page": the loaded MARS model as an HTML calculator page; the network page
// window with the MARS page writer, the missing-value choice and the model text.
#include "converter/frmHTML.h"

class QCheckBox;
class QPlainTextEdit;

class frmMARS2HTML : public frmHTML {
  Q_OBJECT
 public:
  explicit frmMARS2HTML(QWidget* parent = nullptr);
  Q_INVOKABLE void Form_Activate() override;
  Q_INVOKABLE void MARS2_HTML_SetUpEverything();

 protected:
  bool writePage(QString* why) override;

 private:
  QCheckBox* chkAllowMissing_;
  QPlainTextEdit* txtMARStextwindow_;
};

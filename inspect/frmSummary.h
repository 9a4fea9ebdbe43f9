#pragma once
// "Data Summary": the plain-text report of the model, its data and the memory, rebuilt on
// every activation and copied to the clipboard on request.
#include <QDialog>

class QTextEdit;

class frmSummary : public QDialog {
  Q_OBJECT

 public:
  explicit frmSummary(QWidget* parent = nullptr);
  void Form_Activate();
  void cmdCopy_Click();
  QString text() const;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  QTextEdit* txtSummary_ = nullptr;
};

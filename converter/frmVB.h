#pragma once
// "Korvalen >> Visual Basic 6 Project": the loaded network as a project, form and
// workspace file that Visual Basic 6 opens and runs. The MARS window is this window with
// the MARS form and the model text.
#include <QWidget>

class QLabel;
class QPlainTextEdit;
class QPushButton;

class frmVB : public QWidget {
  Q_OBJECT
 public:
  explicit frmVB(QWidget* parent = nullptr);
  Q_INVOKABLE virtual void Form_Activate();
  void cmdSaveAs_Click();

 protected:
  frmVB(const QString& name, QWidget* parent);
  // The form file's text for the loaded model.
  virtual QString formFileText() const;
  QPushButton* cmdSaveAs_;
  QLabel* lblInstructions_;

 private:
  void build();
  void WriteVBProject();
  QLabel* lblSaveAs_;
  QLabel* lblProgress_;
};

class frmMARS2VB : public frmVB {
  Q_OBJECT
 public:
  explicit frmMARS2VB(QWidget* parent = nullptr);
  Q_INVOKABLE void Form_Activate() override;
  Q_INVOKABLE void VB_SetUpEverything();

 protected:
  QString formFileText() const override;

 private:
  QPlainTextEdit* txtMARStextwindow_;
};

#pragma once
// "Korvalen >> Excel": the loaded network as a macro-enabled workbook whose cell function
// computes the model. No spreadsheet program is needed to write it; "Do you want to look?"
// opens it with the desktop's program for .xlsm files.
#include <QWidget>

class QLabel;
class QPushButton;

class frmEXCEL : public QWidget {
  Q_OBJECT
 public:
  explicit frmEXCEL(QWidget* parent = nullptr);
  Q_INVOKABLE virtual void Form_Activate();
  QString savePath() const { return savePath_; }

 protected:
  // The MARS window is this window with its own name, caption and writer.
  frmEXCEL(const QString& name, QWidget* parent);
  // Writes the workbook at path; false with the reason.
  virtual bool writeWorkbook(const QString& path, QString* why);
  void ShowInstructions(const QString& text);
  QPushButton* cmdSaveAs_;
  QLabel* lblInstructions_;

 private:
  void cmdSaveAs_Click();
  void GenerateWorkbook();
  QLabel* lblSaveAs_;
  QLabel* lblProgress_;
  QString savePath_;
};

// The path with the macro-enabled workbook's extension: ".xls" and ".xlsx" become ".xlsm",
// any other name gets ".xlsm" added (a macro project under another extension is not opened
// as one).
QString MacroWorkbookPath(const QString& path);

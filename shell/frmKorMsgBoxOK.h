#pragma once
// The program's own OK message window ("Kor Tip"), through which ShowOKMessage shows
// notices across the workbench.
#include <QDialog>

class QLabel;
class QPushButton;

class frmKorMsgBoxOK : public QDialog {
  Q_OBJECT
 public:
  explicit frmKorMsgBoxOK(QWidget* parent = nullptr);
  // Takes the message; the OK button goes below it and the window's height follows it.
  // The centred layout also sets the widths and centres label and button.
  void setMessage(const QString& text, bool centred);

 private:
  QLabel* lblMessage;
  QPushButton* cmdOK;
};

// Shows the window modally and returns when OK is pressed.
void showKorMsgBoxOK(const QString& text, bool centred);
// Makes ShowOKMessage and ShowOKMessageCentred use this window.
void installKorMsgBoxOK();

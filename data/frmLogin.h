#pragma once
// The database login window: shows the data link's user id, takes a password, and hands
// both back through LoginUserId and LoginPassword.
#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

class frmODBCLogin : public QDialog {
  Q_OBJECT
 public:
  explicit frmODBCLogin(QWidget* parent = nullptr);

 private:
  void chkMaskPassword_Click();
  void cmdOK_Click();

  QLabel* lblUserName;
  QLabel* lblPassword;
  QLineEdit* txtUserName;
  QLineEdit* txtPassword;
  QCheckBox* chkMaskPassword;
  QPushButton* cmdOK;
};

// Shows the window modally; unattended, it is not shown and the password stays empty.
void showODBCLoginWindow();

/*
 * Asks for a user id and password in a modal dialog and exchanges both with the shared
 * ConnectionState. The constructor builds the controls and fills them from that state; cmdOK_Click
 * writes the entries back and ends the dialog. Closing the window any other way leaves the state
 * as it was, and showODBCLoginWindow returns nothing, so a caller learns the outcome from the
 * state.
 */
#include "data/frmLogin.h"

#include "data/Connect.h"
#include "platform/MsgBox.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

frmODBCLogin::frmODBCLogin(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmODBCLogin"));
  auto* layout = new QGridLayout(this);
  lblUserName = new QLabel(QStringLiteral("&User Name:"), this);
  lblUserName->setObjectName(QStringLiteral("lblLabels_0"));
  lblPassword = new QLabel(QStringLiteral("&Password:"), this);
  lblPassword->setObjectName(QStringLiteral("lblLabels_1"));
  txtUserName = new QLineEdit(this);
  txtUserName->setObjectName(QStringLiteral("txtUserName"));
  txtPassword = new QLineEdit(this);
  txtPassword->setObjectName(QStringLiteral("txtPassword"));
  txtPassword->setEchoMode(QLineEdit::Password);
  lblUserName->setBuddy(txtUserName);
  lblPassword->setBuddy(txtPassword);
  chkMaskPassword = new QCheckBox(QStringLiteral("Mask Password"), this);
  chkMaskPassword->setObjectName(QStringLiteral("chkMaskPassword"));
  chkMaskPassword->setChecked(true);
  cmdOK = new QPushButton(QStringLiteral("OK"), this);
  cmdOK->setObjectName(QStringLiteral("cmdOK"));
  cmdOK->setDefault(true);
  layout->addWidget(lblUserName, 0, 0);
  layout->addWidget(txtUserName, 0, 1);
  layout->addWidget(lblPassword, 1, 0);
  layout->addWidget(txtPassword, 1, 1);
  layout->addWidget(chkMaskPassword, 2, 1);
  layout->addWidget(cmdOK, 3, 1, Qt::AlignRight);
  // The clicked signal fires for user clicks but not for setChecked, which is why the password
  // echo mode is set separately above to match the box's checked start.
  connect(chkMaskPassword, &QCheckBox::clicked, this, [this] { chkMaskPassword_Click(); });
  connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });

  // Form_Load
  const ConnectionState& state = connectionState();
  txtUserName->setText(state.LoginUserId);
  // Teradata is tested first, so it names the window if both flags are set.
  setWindowTitle(state.IsTeradata ? QStringLiteral("Teradata Login")
                 : state.IsOracle ? QStringLiteral("Oracle Login")
                                  : QStringLiteral("Login"));
  txtPassword->setFocus();
}

void frmODBCLogin::chkMaskPassword_Click() {
  txtPassword->setEchoMode(chkMaskPassword->isChecked() ? QLineEdit::Password : QLineEdit::Normal);
}

void frmODBCLogin::cmdOK_Click() {
  ConnectionState& state = connectionState();
  // The texts are stored exactly as typed; an empty box stores an empty string.
  state.LoginPassword = txtPassword->text();
  state.LoginUserId = txtUserName->text();
  accept();
}

void showODBCLoginWindow() {
  if (isUnattended()) return;
  frmODBCLogin window;
  window.exec();
}

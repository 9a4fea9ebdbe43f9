/*
 * Shows the model's description for editing and hands it back to the application state. The
 * constructor keeps the loaded text, and both ways out compare the editor with that copy: Save
 * writes the weights file only on a difference, and closing asks only on a difference. Answering
 * Yes there runs the same save path as the button.
 */
#include "inspect/formNetDescription.h"

#include "core/AppState.h"
#include "core/MainWindowPort.h"
#include "platform/MsgBox.h"
#include "training/WeightsFile.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

// Without a given parent the main window is used, so the dialog still belongs to it.
formNetDescription::formNetDescription(QWidget* parent) : QDialog(parent ? parent : mainWindow()) {
  setObjectName(QStringLiteral("formNetDescription"));
  setWindowTitle(QStringLiteral("Model Description"));
  auto* layout = new QVBoxLayout(this);
  auto* about = new QLabel(QStringLiteral("When a model is saved, a description can be saved along with the other model "
                                          "parameters.\r\nUse this form to read and edit the current model description."),
                           this);
  about->setObjectName(QStringLiteral("lblAbout"));
  about->setWordWrap(true);
  layout->addWidget(about);
  txtNetDescription_ = new QPlainTextEdit(this);
  txtNetDescription_->setObjectName(QStringLiteral("txtNetDescription"));
  layout->addWidget(txtNetDescription_, 1);
  auto* save = new QPushButton(QStringLiteral("Save"), this);
  save->setObjectName(QStringLiteral("cmdSave"));
  save->setToolTip(QStringLiteral("  Exit - save the changes  "));
  layout->addWidget(save);
  connect(save, &QPushButton::clicked, this, &formNetDescription::cmdSave_Click);

  // Form_Load
  loadedDescription_ = appState().ModelDescription;
  txtNetDescription_->setPlainText(loadedDescription_);
  resize(480, 360);
}

void formNetDescription::cmdSave_Click() {
  AppState& app = appState();
  // Stored before the write, because WriteWeightsFile takes no text as an argument.
  app.ModelDescription = txtNetDescription_->toPlainText();
  if (app.ModelDescription != loadedDescription_) WriteWeightsFile();
  accept();
}

// QDialog brings both Esc and the window's close button here.
void formNetDescription::reject() {
  if (txtNetDescription_->toPlainText() != loadedDescription_) {
    const int answer = MsgBox(QStringLiteral("The model description has changed.\r\nSave it with the model?"),
                              vbYesNoCancel | vbQuestion);
    // Returning without the base call keeps the dialog open with the edit intact.
    if (answer == vbCancel) return;
    if (answer == vbYes) {
      cmdSave_Click();
      return;
    }
  }
  QDialog::reject();
}

/*
 * Offers a modal choice of where a MARS model comes from, built from one table of button,
 * explanation and result word, and hands the answer back through marsState().MarsSource instead of
 * the dialog result.
 */
#include "converter/frmGetMarsSourceDataType.h"

#include "converter/core/ModuleMars.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

frmGetMarsSourceDataType::frmGetMarsSourceDataType(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmGetMarsSourceDataType"));
  setWindowTitle(QStringLiteral("Mars Model Source"));
  setModal(true);
  // Set before any button exists, so closing the window by its frame or with Escape leaves CANCEL
  // as the answer. The Cancel button also ends in accept(), so a caller has to read MarsSource to
  // tell the cases apart.
  marsState().MarsSource = QStringLiteral("CANCEL");
  auto* grid = new QGridLayout(this);
  struct Choice { const char* button; const char* caption; const char* label; const char* text; const char* source; };
  const Choice choices[] = {
      {"cmdRulesFile", "Rules File", "lblRules",
       "When a MARS model has been built, select the 'basis functions' tab, right mouse click in the window and choose "
       "'Export...'. This option will read this exported model.",
       "TEXTFILE"},
      {"cmdPaste", "Paste", "lblPaste",
       "The same as above, but instead of saving the file, select everything, right click and copy. Paste the model "
       "directly into this application.",
       "PASTE"},
      {"cmdMDL", "MDL file", "lblMDL", "Get the model from the saved MDL file.", "MDLFILE"},
      {"cmdCancel", "Cancel", "lblCancel", "Forget it!", "CANCEL"},
  };
  int row = 0;
  for (const Choice& c : choices) {
    auto* button = new QPushButton(QString::fromLatin1(c.caption), this);
    button->setObjectName(QString::fromLatin1(c.button));
    auto* label = new QLabel(QString::fromLatin1(c.text), this);
    label->setObjectName(QString::fromLatin1(c.label));
    label->setWordWrap(true);
    grid->addWidget(button, row, 0);
    grid->addWidget(label, row, 1);
    ++row;
    // Copied into a string of its own because the lambda outlives choices, which is gone once the
    // constructor returns.
    const QString source = QString::fromLatin1(c.source);
    connect(button, &QPushButton::clicked, this, [this, source] {
      marsState().MarsSource = source;
      accept();
    });
  }
  resize(520, 260);
}

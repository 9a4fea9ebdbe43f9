/*
 * Builds a small fixed-size dialog in its constructor: a block of wrapped text, a button that
 * opens a web address and an OK button that closes the dialog as accepted. FillLabel supplies the
 * text and is called last, because it writes to a label that must already exist.
 */
#include "converter/frmMarsAbout.h"

#include "converter/core/ConverterSettings.h"
#include "platform/ShellOpen.h"
#include "platform/Twips.h"

#include <QLabel>
#include <QPushButton>

frmMarsAbout::frmMarsAbout(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmMarsAbout"));
  setWindowTitle(QStringLiteral("About MARS"));
  setFixedSize(twipsToPixelsX(5600), twipsToPixelsY(3300));
  lblAboutMars = new QLabel(this);
  lblAboutMars->setObjectName(QStringLiteral("lblAboutMars"));
  lblAboutMars->setWordWrap(true);
  lblAboutMars->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  // Positions share one right edge in twips: 240 + 5100 = 5340 here, and 4080 + 1260 = 5340 for
  // the OK button, so change them together.
  lblAboutMars->setGeometry(twipsRect(240, 240, 5100, 2200));
  cmdSalfordSystems = new QPushButton(QStringLiteral("Salford Systems"), this);
  cmdSalfordSystems->setObjectName(QStringLiteral("cmdSalfordSystems"));
  cmdSalfordSystems->setToolTip(QStringLiteral("Find out more about MARS at the Salford-System web site "));
  cmdSalfordSystems->setGeometry(twipsRect(240, 2600, 1800, 400));
  cmdOK = new QPushButton(QStringLiteral("OK"), this);
  cmdOK->setObjectName(QStringLiteral("cmdOK"));
  cmdOK->setGeometry(twipsRect(4080, 2600, 1260, 400));
  cmdOK->setDefault(true);
  // The address is looked up at the click, not when the dialog is built.
  connect(cmdSalfordSystems, &QPushButton::clicked, this,
          [this] { ShellOpenUrl(this, converterSetting(ConverterText::MarsVendorWebAddress)); });
  connect(cmdOK, &QPushButton::clicked, this, &QDialog::accept);
  FillLabel();
}

void frmMarsAbout::FillLabel() {
  lblAboutMars->setText(
      QStringLiteral("Multivariate Adaptive Regression Splines (MARS) were developed in the early 1990s as a way of "
                     "fitting regression models built from piecewise linear basis functions.\r\n\r\nMARS is a "
                     "trademark exclusively licensed to Salford Systems."));
}

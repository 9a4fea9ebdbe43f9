/*
 * Builds the notice about the missing data-access components: a wrapped text above a row of three
 * buttons. The two web buttons open an address and leave the dialog up, while OK accepts it and so
 * ends a modal call.
 */
#include "shell/formMDACrequired.h"

#include "platform/Twips.h"
#include "core/ShellServices.h"
#include "core/WebAddresses.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

formMDACrequired::formMDACrequired(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("formMDACrequired"));
  setWindowTitle(QStringLiteral("MDAC 2.5"));
  // Widgets made with this as parent are deleted with the dialog, so the raw pointers need no
  // cleanup.
  lblMDAC = new QLabel(this);
  lblMDAC->setObjectName(QStringLiteral("lblMDAC"));
  lblMDAC->setWordWrap(true);
  lblMDAC->setText(
      QStringLiteral("MDAC 2.5 is required for this software to run, and it has been detected that this pc does not "
                     "have it installed.") +
      QStringLiteral("\n\n") + QStringLiteral("If you have the Korvalen CD then you need to run Mdac_typ.exe") +
      QStringLiteral(" or if you downloaded from the internet then please see the Microsoft web site where a free "
                     "download of MDAC 2.5 can be obtained."));
  cmdMicrosoft = new QPushButton(QStringLiteral("Microsoft Website"), this);
  cmdMicrosoft->setObjectName(QStringLiteral("cmdMicrosoft"));
  cmdWebSite = new QPushButton(QStringLiteral("Korvalen Website"), this);
  cmdWebSite->setObjectName(QStringLiteral("cmdWebSite"));
  cmdOK = new QPushButton(QStringLiteral("OK"), this);
  cmdOK->setObjectName(QStringLiteral("cmdOK"));

  auto* buttons = new QHBoxLayout;
  buttons->addWidget(cmdMicrosoft);
  buttons->addWidget(cmdWebSite);
  // The stretch takes up the spare width, keeping the web buttons at the left and OK at the right.
  buttons->addStretch();
  buttons->addWidget(cmdOK);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(lblMDAC);
  layout->addLayout(buttons);
  // Only the width is fixed from below; the wrapped label and the layout settle the height.
  setMinimumWidth(twipsToPixelsX(6000));

  // The dialog is the context object, so the connection ends with it and the captured pointer
  // cannot outlive it.
  connect(cmdMicrosoft, &QPushButton::clicked, this, [this] { ShellOpenUrl(this, dataAccessVendorAddress()); });
  connect(cmdWebSite, &QPushButton::clicked, this, [this] { ShellOpenUrl(this, makerWebAddress()); });
  connect(cmdOK, &QPushButton::clicked, this, &QDialog::accept);
}

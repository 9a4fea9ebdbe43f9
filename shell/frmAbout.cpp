/*
 * Builds the about box from the program's identity texts and logo, laid out in a grid with the
 * buttons in the last row. Both buttons close the box first and then let pending events run, so it
 * is off the screen before anything else happens. The web button goes on to open the maker's
 * address.
 */
#include "shell/frmAbout.h"

#include "platform/Twips.h"
#include "shell/ProgramIdentity.h"
#include "core/ShellServices.h"
#include "core/WebAddresses.h"

#include <QCoreApplication>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

frmAbout::frmAbout(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmAbout"));
  setWindowTitle(QStringLiteral("About Korvalen"));
  Picture1 = new QLabel(this);
  Picture1->setObjectName(QStringLiteral("Picture1"));
  // The logo is requested at 720 by 720 twips converted to pixels, so its size follows the
  // screen's resolution.
  Picture1->setPixmap(programLogo(QSize(twipsToPixelsX(720), twipsToPixelsY(720))));
  lblTitle = new QLabel(programTitle(), this);
  lblTitle->setObjectName(QStringLiteral("lblTitle"));
  QFont titleFont = lblTitle->font();
  // Scales whatever font the label inherited, so a 10 point default gives a 16 point title.
  titleFont.setPointSizeF(titleFont.pointSizeF() * 1.6);
  titleFont.setBold(true);
  lblTitle->setFont(titleFont);
  lblVersion = new QLabel(programVersionText(), this);
  lblVersion->setObjectName(QStringLiteral("lblVersion"));
  lblDescription = new QLabel(QStringLiteral("A data-mining workbench: neural networks, logistic regression, "
                                             "scorecards, SVMs and decision trees, with scoring code for each."),
                              this);
  lblDescription->setObjectName(QStringLiteral("lblDescription"));
  lblDescription->setWordWrap(true);
  // Kept in a local because nothing refers to the line later; the dialog owns it as parent.
  auto* Line1 = new QFrame(this);
  Line1->setObjectName(QStringLiteral("Line1"));
  Line1->setFrameShape(QFrame::HLine);
  Line1->setFrameShadow(QFrame::Sunken);
  lblDisclaimer = new QLabel(QStringLiteral("This program is protected by copyright: ") + programCopyright() +
                                 QStringLiteral("\nAll rights reserved."),
                             this);
  lblDisclaimer->setObjectName(QStringLiteral("lblDisclaimer"));
  lblDisclaimer->setWordWrap(true);
  lblAck = new QLabel(QStringLiteral("We acknowledge other names and brands mentioned that may be claimed as the "
                                     "property of others (SAS,SPSS,Windows,Excel etc.)"),
                      this);
  lblAck->setObjectName(QStringLiteral("lblAck"));
  lblAck->setWordWrap(true);
  cmdWebSite = new QPushButton(QStringLiteral("Korvalen Web Site"), this);
  cmdWebSite->setObjectName(QStringLiteral("cmdWebSite"));
  cmdOK = new QPushButton(QStringLiteral("OK"), this);
  cmdOK->setObjectName(QStringLiteral("cmdOK"));
  // Makes Enter press OK rather than the web button.
  cmdOK->setDefault(true);

  auto* grid = new QGridLayout(this);
  // The logo spans rows 0 to 2 of the first column, beside title, version and description; the
  // rows from 3 on span both columns.
  grid->addWidget(Picture1, 0, 0, 3, 1, Qt::AlignTop);
  grid->addWidget(lblTitle, 0, 1);
  grid->addWidget(lblVersion, 1, 1);
  grid->addWidget(lblDescription, 2, 1);
  grid->addWidget(Line1, 3, 0, 1, 2);
  grid->addWidget(lblDisclaimer, 4, 0, 1, 2);
  grid->addWidget(lblAck, 5, 0, 1, 2);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(cmdWebSite);
  buttons->addWidget(cmdOK);
  grid->addLayout(buttons, 6, 0, 1, 2);
  setMinimumWidth(twipsToPixelsX(6500));

  connect(cmdOK, &QPushButton::clicked, this, [this] {
    // accept only hides the box and marks the modal loop for ending; processing events here lets
    // the windows behind it repaint at once.
    accept();
    QCoreApplication::processEvents();
  });
  // The box goes first, so the browser does not open behind it.
  connect(cmdWebSite, &QPushButton::clicked, this, [this] {
    accept();
    QCoreApplication::processEvents();
    // No parent is passed because this box has already been closed.
    ShellOpenUrl(nullptr, makerWebAddress());
  });
}

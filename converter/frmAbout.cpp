/*
 * Builds a small fixed-size dialog that names the program, its version and the weights file it
 * needs. The constructor does all the work: it places the labels and one button at fixed positions
 * given in twips, and the OK button ends the dialog.
 */
#include "converter/frmAbout.h"

#include "converter/ButtonPictures.h"
#include "platform/Twips.h"

#include <QLabel>
#include <QPushButton>

frmAbout::frmAbout(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmAbout"));
  setWindowTitle(QStringLiteral("About Korvalen Development Kit"));
  setFixedSize(twipsToPixelsX(5800), twipsToPixelsY(3600));
  // Each label is a child of the dialog, which deletes it. Wrapping is on because the long
  // description has to break within its 4500 twips.
  auto label = [this](const char* name, const QString& text, QRect place) {
    auto* l = new QLabel(text, this);
    l->setObjectName(QLatin1String(name));
    l->setGeometry(place);
    l->setWordWrap(true);
    return l;
  };
  picIcon = label("picIcon", QString(), twipsRect(240, 240, 540, 540));
  picIcon->setPixmap(buttonPicture(ButtonPicture::Arrow).pixmap(twipsToPixelsX(480), twipsToPixelsY(480)));
  lblTitle = label("lblTitle", QStringLiteral("Korvalen Development Kit"), twipsRect(1050, 240, 4500, 480));
  // Starts from the label's current font, so the title is 4 points larger than the normal text
  // whatever size that has.
  QFont big = lblTitle->font();
  big.setBold(true);
  big.setPointSize(big.pointSize() + 4);
  lblTitle->setFont(big);
  lblVersion = label("lblVersion",
                     QStringLiteral("Version %1.%2  -   June 2013 ").arg(KOR_VERSION_MAJOR).arg(KOR_VERSION_MINOR),
                     twipsRect(1050, 780, 4500, 300));
  lblDescription = label("lblDescription",
                         QStringLiteral("This application converts neural network models created by the Korvalen neural "
                                        "network application into useable 3rd party formats.\r\n\r\nREQUIRES - a Korvalen "
                                        "weights file (.kwf)"),
                         twipsRect(1050, 1170, 4500, 1400));
  lblAcknowledge = label("lblAcknowledge", QString(), twipsRect(1050, 2600, 3000, 300));
  cmdOK = new QPushButton(QStringLiteral("OK"), this);
  cmdOK->setObjectName(QStringLiteral("cmdOK"));
  // Ends at 4300 + 1260 = 5560 of 5800 twips, leaving the same 240 on the right that the icon has
  // on the left.
  cmdOK->setGeometry(twipsRect(4300, 2950, 1260, 375));
  cmdOK->setDefault(true);
  connect(cmdOK, &QPushButton::clicked, this, &QDialog::accept);
}

/*
 * Drives the converter from one panel: the user picks a software, loads a model of that kind and
 * opens one converter window at a time. Both kinds of model live in the one object behind
 * converterNetwork(), so SwitchSoftware keeps a copy of the outgoing model and can put it back
 * when its software is chosen again. The two button frames lie on the same spot, and the raised
 * one hides the other. Form_Load has to run after the constructor, since it fills the software
 * list and makes the first switch.
 */
#include "converter/frmControl.h"

#include "converter/ButtonPictures.h"
#include "converter/ConverterForms.h"
#include "converter/ConverterMainWindow.h"
#include "converter/NetworkLoad.h"
#include "converter/core/ConverterModel.h"
#include "converter/core/ExportControl.h"
#include "platform/MsgBox.h"
#include "platform/ProgramFolder.h"
#include "platform/ProgramStarter.h"
#include "platform/Twips.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QMetaObject>
#include <QPushButton>
#include <utility>

namespace {
// A local static is built on first use, so a loader can be installed even while other files'
// globals are still being set up. It starts empty, which cmdLoadMars_Click tests for.
MarsModelLoader& marsLoaderSlot() {
  static MarsModelLoader loader;
  return loader;
}

QPushButton* button(QWidget* parent, const char* name, const QString& caption, const QString& tip, int left, int top,
                    int width, int height) {
  auto* b = new QPushButton(caption, parent);
  b->setObjectName(QLatin1String(name));
  b->setToolTip(tip);
  b->setGeometry(twipsRect(left, top, width, height));
  return b;
}

QPushButton* pictureButton(QWidget* parent, const char* name, const QString& tip, ButtonPicture picture, int left) {
  QPushButton* b = button(parent, name, QString(), tip, left, 240, 600, 640);
  b->setIcon(buttonPicture(picture));
  // Reads the size that button() has just set, so it must follow that call; 8 pixels less leaves 4
  // free on each side of the picture.
  b->setIconSize(b->size() - QSize(8, 8));
  return b;
}
}  // namespace

MarsModelLoader setMarsModelLoader(MarsModelLoader loader) {
  // After the move the slot's content is unspecified, so it must be assigned again before anyone
  // calls it.
  MarsModelLoader previous = std::move(marsLoaderSlot());
  marsLoaderSlot() = std::move(loader);
  return previous;
}

frmControl::frmControl(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("frmControl"));
  setAutoFillBackground(true);
  cmbWhichSoftware = new QComboBox(this);
  cmbWhichSoftware->setObjectName(QStringLiteral("cmbWhichSoftware"));
  cmbWhichSoftware->setGeometry(twipsRect(120, 360, 1560, 315));

  frameKorvalen = new QGroupBox(QStringLiteral("Korvalen"), this);
  frameKorvalen->setObjectName(QStringLiteral("frameKorvalen"));
  frameKorvalen->setGeometry(twipsRect(1800, 0, 4860, 950));
  frameKorvalen->setAutoFillBackground(true);  // the frame in front hides the other
  cmdLoadKorvalen = pictureButton(frameKorvalen, "cmdLoadKorvalen", QStringLiteral(" select the Korvalen model - the KWF file "),
                                  ButtonPicture::LoadModel, 100);
  lblKorarrow = new QLabel(frameKorvalen);
  lblKorarrow->setObjectName(QStringLiteral("lblKorarrow"));
  lblKorarrow->setPixmap(buttonPicture(ButtonPicture::Arrow).pixmap(twipsToPixelsX(400), twipsToPixelsY(400)));
  lblKorarrow->setGeometry(twipsRect(740, 310, 400, 500));
  cmdQuickPredict = button(frameKorvalen, "cmdQuickPredict", QStringLiteral("Predict"), QStringLiteral("  Qucik Prediction "),
                           1180, 240, 800, 640);
  cmdKor2SAS = button(frameKorvalen, "cmdKor2SAS", QStringLiteral("Code"),
                      QStringLiteral("  convert to code (VB, Java, SAS, SPSS etc...)  "), 2020, 240, 800, 640);
  cmdKor2Excel = pictureButton(frameKorvalen, "cmdKor2Excel", QStringLiteral(" convert to Excel "), ButtonPicture::Workbook, 2860);
  cmdKor2VB = pictureButton(frameKorvalen, "cmdKor2VB", QStringLiteral(" convert to a Visual Basic project   "),
                            ButtonPicture::Project, 3500);
  cmdKor2HTML = pictureButton(frameKorvalen, "cmdKor2HTML", QStringLiteral(" convert to a web page  "), ButtonPicture::WebPage, 4140);

  // Same rectangle as frameKorvalen but made later, so it lies in front until SwitchSoftware
  // raises the chosen frame.
  frameMARS = new QGroupBox(QStringLiteral("MARS"), this);
  frameMARS->setObjectName(QStringLiteral("frameMARS"));
  frameMARS->setGeometry(twipsRect(1800, 0, 4860, 950));
  frameMARS->setAutoFillBackground(true);
  cmdLoadMars = pictureButton(frameMARS, "cmdLoadMars", QStringLiteral(" select the MARS model "), ButtonPicture::LoadModel, 100);
  lblMARSarrow = new QLabel(frameMARS);
  lblMARSarrow->setObjectName(QStringLiteral("lblMARSarrow"));
  lblMARSarrow->setPixmap(buttonPicture(ButtonPicture::Arrow).pixmap(twipsToPixelsX(400), twipsToPixelsY(400)));
  lblMARSarrow->setGeometry(twipsRect(740, 310, 400, 500));
  cmdMARS2SPSS = pictureButton(frameMARS, "cmdMARS2SPSS", QStringLiteral(" convert to SPSS syntax "), ButtonPicture::Syntax, 1180);
  cmdMARS2VB = pictureButton(frameMARS, "cmdMARS2VB", QStringLiteral(" convert to a Visual Basic Project  "),
                             ButtonPicture::Project, 1820);
  cmdMARS2XL = pictureButton(frameMARS, "cmdMARS2XL", QStringLiteral(" convert to Excel   "), ButtonPicture::Workbook, 2460);
  cmdMARS2SQL = pictureButton(frameMARS, "cmdMARS2SQL", QStringLiteral(" convert to SQL "), ButtonPicture::Sql, 3100);
  cmdMARS2HTML = pictureButton(frameMARS, "cmdMARS2HTML", QStringLiteral(" convert to a web page  "), ButtonPicture::WebPage, 3740);

  cmdLaunchKorvalen = button(this, "cmdLaunchKorvalen", QStringLiteral("Launch Korvalen"),
                             QStringLiteral("  Load this model in Korvalen  "), 6760, 400, 1600, 500);
  lblFileName = new QLabel(QStringLiteral("No model file loaded"), this);
  lblFileName->setObjectName(QStringLiteral("lblFileName"));
  lblFileName->setGeometry(twipsRect(120, 980, 9800, 280));
  lblFileName->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  lblWhat = new QLabel(this);
  lblWhat->setObjectName(QStringLiteral("lblWhat"));
  lblWhat->setGeometry(twipsRect(120, 60, 1560, 250));
  QFont bold = lblWhat->font();
  bold.setBold(true);
  lblWhat->setFont(bold);

  // activated comes only from a choice by the user, not from setCurrentIndex, which is why
  // Form_Load calls SwitchSoftware itself.
  connect(cmbWhichSoftware, &QComboBox::activated, this, [this] { SwitchSoftware(cmbWhichSoftware->currentText()); });
  connect(cmdLoadKorvalen, &QPushButton::clicked, this, [this] { cmdLoadKorvalen_Click(); });
  connect(cmdLoadMars, &QPushButton::clicked, this, [this] { cmdLoadMars_Click(); });
  connect(cmdLaunchKorvalen, &QPushButton::clicked, this, [this] { cmdLaunchKorvalen_Click(); });
  connect(cmdQuickPredict, &QPushButton::clicked, this, [this] { openWindow(QStringLiteral("Predict"), QStringLiteral("frmQuickPredict")); });
  connect(cmdKor2SAS, &QPushButton::clicked, this, [this] { OpenCodeWindow(); });
  connect(cmdKor2Excel, &QPushButton::clicked, this, [this] { openWindow(QStringLiteral("EXCEL"), QStringLiteral("frmEXCEL")); });
  connect(cmdKor2HTML, &QPushButton::clicked, this, [this] { openWindow(QStringLiteral("WEB"), QStringLiteral("frmHTML")); });
  connect(cmdKor2VB, &QPushButton::clicked, this, [this] { openWindow(QStringLiteral("VB"), QStringLiteral("frmVB")); });
  connect(cmdMARS2HTML, &QPushButton::clicked, this, [this] { openWindow(QStringLiteral("WEB"), QStringLiteral("frmMARS2HTML")); });
  connect(cmdMARS2SPSS, &QPushButton::clicked, this, [this] { openWindow(QStringLiteral("SPSS"), QStringLiteral("frmMARS2SPSS")); });
  connect(cmdMARS2SQL, &QPushButton::clicked, this, [this] { openWindow(QStringLiteral("SQL"), QStringLiteral("frmMARS2tsql")); });
  connect(cmdMARS2VB, &QPushButton::clicked, this, [this] { openWindow(QStringLiteral("VB"), QStringLiteral("frmMARS2VB")); });
  connect(cmdMARS2XL, &QPushButton::clicked, this, [this] { openWindow(QStringLiteral("EXCEL"), QStringLiteral("frmMARS2XL")); });
}

// CurrentSoftware is still empty on the first call, so SwitchSoftware does a full switch and hides
// the converter buttons before the load. If the load fails, no start window opens and the buttons
// stay as the switch left them.
void frmControl::Form_Load() {
  PlacePanel();
  FillCombo();
  SwitchSoftware(cmbWhichSoftware->currentText());
  if (LoadNetworkModel()) {
    ShowNetworkButtons();
    OpenStartWindow();
  }
}

// Just high enough for the lowest label, lblFileName, which ends at 980 + 280 = 1260.
void frmControl::PlacePanel() { setGeometry(twipsRect(0, 0, 10000, 1260)); }

void frmControl::FillCombo() {
  // While this is set SwitchSoftware returns at once, so filling the list cannot exchange models.
  FillingSoftwareList = true;
  cmbWhichSoftware->clear();
  // SwitchSoftware compares against these exact texts. An entry changed only here would raise no
  // frame and leave the kind at kNoModelKind.
  cmbWhichSoftware->addItems({QStringLiteral("KORVALEN"), QStringLiteral("MARS(tm)")});
  cmbWhichSoftware->setCurrentIndex(0);
  cmbWhichSoftware->setEnabled(true);
  FillingSoftwareList = false;
}

// Example: with a network loaded, a switch to MARS copies it to keptNetwork_. If a MARS load then
// replaces the shared model and NetworkLoaded is false, the switch back first copies that model to
// keptMars_, then restores the network and shows its buttons and path. A text that is neither
// entry ends with no model kind and no converter buttons.
void frmControl::SwitchSoftware(const QString& software) {
  if (FillingSoftwareList || software == CurrentSoftware) return;
  ConverterNetwork& model = converterNetwork();
  // model refers to the shared object itself, so the copy must be taken before a restore below
  // assigns over it. When nothing is loaded, an earlier copy stays as it is.
  if (CurrentSoftware == QLatin1String("KORVALEN") && model.NetworkLoaded) keptNetwork_ = model;
  else if (CurrentSoftware == QLatin1String("MARS(tm)") && model.MarsLoaded) keptMars_ = model;
  modelKind() = kNoModelKind;
  if (ConverterMainWindow* main = converterMainForm()) main->ResetMainWindow();
  HideConverterForms();
  PlaceFrames();
  HideModelButtons();
  lblFileName->setText(QStringLiteral("No model file loaded"));
  lblWhat->clear();
  if (software == QLatin1String("KORVALEN")) {
    modelKind() = kNetworkModel;
    frameKorvalen->raise();
    // The copy is used only when the shared object no longer holds a network; one that is still
    // loaded is left in place.
    if (!model.NetworkLoaded && keptNetwork_) model = *keptNetwork_;
    if (model.NetworkLoaded) {
      ShowNetworkButtons();
      lblFileName->setText(QStringLiteral("Model = ") + model.ModelFilePath + QStringLiteral("   "));
    }
  } else if (software == QLatin1String("MARS(tm)")) {
    modelKind() = kMarsModel;
    frameMARS->raise();
    if (!model.MarsLoaded && keptMars_) model = *keptMars_;
    if (model.MarsLoaded) {
      ShowMarsButtons();
      lblFileName->setText(QStringLiteral("Model = ") + model.ModelName + QStringLiteral("   "));
    }
  }
  // Set last, because the steps above need the old value to know which model to keep.
  CurrentSoftware = software;
}

void frmControl::PlaceFrames() {
  frameKorvalen->move(twipsToPixelsX(1800), 0);
  frameMARS->move(twipsToPixelsX(1800), 0);
}

void frmControl::ShowNetworkButtons() {
  for (QPushButton* b : {cmdKor2Excel, cmdKor2VB, cmdKor2HTML, cmdKor2SAS, cmdQuickPredict}) b->setVisible(true);
}

void frmControl::ShowMarsButtons() {
  for (QPushButton* b : {cmdMARS2HTML, cmdMARS2SPSS, cmdMARS2SQL, cmdMARS2VB, cmdMARS2XL}) b->setVisible(true);
}

// Clears both sets, whichever was shown. The load buttons stay, as they are the way to get the
// others back.
void frmControl::HideModelButtons() {
  for (QPushButton* b : {cmdKor2Excel, cmdKor2VB, cmdKor2HTML, cmdKor2SAS, cmdQuickPredict, cmdMARS2HTML, cmdMARS2SPSS,
                         cmdMARS2SQL, cmdMARS2VB, cmdMARS2XL})
    b->setVisible(false);
}

// The other windows are hidden first so that one converter window shows at a time;
// RefreshMarsWindow relies on this when it stops at the first visible one.
void frmControl::openWindow(const QString& what, const QString& form) {
  HideConverterForms();
  lblWhat->setText(what);
  showConverterForm(form);
}

void frmControl::OpenCodeWindow() { openWindow(QStringLiteral("Code"), QStringLiteral("frmKor2SAS")); }

void frmControl::OpenStartWindow() {
  if (exportControl().UnattendedExport) OpenCodeWindow();
  else openWindow(QStringLiteral("Predict"), QStringLiteral("frmQuickPredict"));
}

void frmControl::cmdLoadKorvalen_Click() {
  if (LoadNetworkModel()) ShowNetworkButtons();
}

void frmControl::cmdLoadMars_Click() {
  // Calling an empty std::function throws, so the slot is tested before the call. With no loader,
  // or a load that reports false, the buttons and the open window stay as they are.
  if (!marsLoaderSlot() || !marsLoaderSlot()()) return;
  ShowMarsButtons();
  RefreshMarsWindow();
}

// Brings the open MARS window up to date after a load by calling its set-up method by name, so the
// panel needs none of those windows' headers. The compiler does not check these strings: each must
// match a slot or Q_INVOKABLE method of its form. With no MARS window open, nothing is called.
void frmControl::RefreshMarsWindow() {
  static const std::pair<const char*, const char*> setUps[] = {{"frmMARS2tsql", "SQL_SetUpEverything"},
                                                               {"frmMARS2SPSS", "SPSS_SetUpEverything"},
                                                               {"frmMARS2VB", "VB_SetUpEverything"},
                                                               {"frmMARS2XL", "XL_SetUpEverything"},
                                                               {"frmMARS2HTML", "MARS2_HTML_SetUpEverything"}};
  for (const auto& [name, setUp] : setUps) {
    QWidget* form = converterForm(QLatin1String(name));
    if (!form || !form->isVisible()) continue;
    QMetaObject::invokeMethod(form, setUp);
    return;
  }
}

void frmControl::cmdLaunchKorvalen_Click() {
  const QString program = programFolder() + QStringLiteral("/Korvalen");
  QStringList arguments;
  // The workbench takes the whole rest of its command line as one path: one argument.
  const QString path = converterNetwork().ModelFilePath.trimmed();
  // Without a model path the workbench is started with no argument rather than with an empty one.
  if (!path.isEmpty()) arguments << path;
  QString error;
  if (!startProgram(program, arguments, &error))
    MsgBox(QStringLiteral("Can't find the Korvalen executable: \r\n") + program, vbCritical, error, this);
}

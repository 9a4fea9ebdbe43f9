/*
 * Lets the user pick the colours, font sizes and introduction of a web page, then writes the page.
 * Picks go straight into the shared htmlPageStyle() and onto the sample labels, so the two have to
 * change together. ColourSampleLabel turns a mouse press into a signal carrying the button: left
 * stands for background and right for text, except on the alert sample, where either button
 * changes the background. Save asks for a path, copies introduction and sizes into the style,
 * calls the virtual writePage and ends in finishSave. Constructing the window already resets the
 * shared style to its defaults.
 */
#include "converter/frmHTML.h"

#include "converter/ConverterForms.h"
#include "converter/ConverterMainWindow.h"
#include "converter/NetworkLoad.h"
#include "converter/core/ConverterModel.h"
#include "converter/generators/HtmlNetworkPage.h"
#include "converter/generators/HtmlPage.h"
#include "platform/FileDialog.h"
#include "platform/MsgBox.h"
#include "platform/ShellOpen.h"

#include <QComboBox>
#include <QGridLayout>
#include <QMouseEvent>
#include <QPalette>
#include <QPlainTextEdit>
#include <QPushButton>

ColourSampleLabel::ColourSampleLabel(const QString& text, const char* name, QWidget* parent) : QLabel(text, parent) {
  setObjectName(QString::fromLatin1(name));
  setAlignment(Qt::AlignCenter);
  // A label paints no background of its own by default; without this the Window colour set in
  // restyle() would not show.
  setAutoFillBackground(true);
  setMinimumHeight(24);
}
QColor ColourSampleLabel::backColour() const { return back_; }
QColor ColourSampleLabel::foreColour() const { return fore_; }
void ColourSampleLabel::setBackColour(const QColor& c) {
  back_ = c;
  restyle();
}
void ColourSampleLabel::setForeColour(const QColor& c) {
  fore_ = c;
  restyle();
}
// Starts from the label's present palette and overrides just the colours that were set. A colour
// never given is still an invalid QColor and leaves the inherited one in place.
void ColourSampleLabel::restyle() {
  QPalette p = palette();
  if (back_.isValid()) p.setColor(QPalette::Window, back_);
  if (fore_.isValid()) p.setColor(QPalette::WindowText, fore_);
  setPalette(p);
}
void ColourSampleLabel::mousePressEvent(QMouseEvent* event) {
  // The slots run inside this call, so the colour dialog has opened and closed before QLabel sees
  // the press.
  emit pressed(event->button());
  QLabel::mousePressEvent(event);
}

// Packs red into the lowest byte, then green, then blue; alpha is dropped. (128,64,0) gives 128 +
// 256 * 64 = 16512.
unsigned colourValue(const QColor& c) {
  return unsigned(c.red()) + 256u * unsigned(c.green()) + 65536u * unsigned(c.blue());
}

QString ColourToRgbText(unsigned c) {
  // Undoes the packing of colourValue: 16512 has blue 16512 / 65536 = 0, green 16512 / 256 = 64
  // and red 16512 % 256 = 128, which gives "RGB(128,64,0)". A value above 0xFFFFFF would yield a
  // blue over 255.
  const unsigned red = (c % 65536) % 256, green = (c % 65536) / 256, blue = c / 65536;
  return QStringLiteral("RGB(%1,%2,%3)").arg(red).arg(green).arg(blue);
}

namespace {
QString rgbText(const QColor& c) { return ColourToRgbText(colourValue(c)); }

// A text box paints with Base and Text where a label uses Window and WindowText. An invalid colour
// means "leave this one alone", which lets a caller change one side only.
void setBoxColours(QPlainTextEdit* box, const QColor& back, const QColor& fore) {
  QPalette p = box->palette();
  if (back.isValid()) p.setColor(QPalette::Base, back);
  if (fore.isValid()) p.setColor(QPalette::Text, fore);
  box->setPalette(p);
}
}  // namespace

frmHTML::frmHTML(QWidget* parent) : frmHTML(QStringLiteral("frmHTML"), parent) {}

// The constructor derived windows use. build() finishes here, before a derived constructor body
// runs, so a subclass can add its controls to a complete window.
frmHTML::frmHTML(const QString& name, QWidget* parent) : QWidget(parent) {
  setObjectName(name);
  build();
}

void frmHTML::build() {
  auto* grid = new QGridLayout(this);
  auto* label3 = new QLabel(QStringLiteral("Choose the colours for your web page!"), this);
  label3->setObjectName(QStringLiteral("Label3"));
  auto* left = new QLabel(QStringLiteral("'Left Click' to change the background colour"), this);
  left->setObjectName(QStringLiteral("lblLeftClick"));
  auto* right = new QLabel(QStringLiteral("'Right Click' to change the font colour"), this);
  right->setObjectName(QStringLiteral("Label1"));
  grid->addWidget(label3, 0, 0, 1, 3);
  grid->addWidget(left, 1, 0, 1, 3);
  grid->addWidget(right, 2, 0, 1, 3);

  lblPageBackground_ = new ColourSampleLabel(QStringLiteral("Click to Pick"), "lblPageBackground", this);
  lblPageBackgroundText_ = new ColourSampleLabel(QStringLiteral("Some Blurb down the bottom"), "lblPageBackgroundText", this);
  lblDataGrid_ = new ColourSampleLabel(QStringLiteral("Click to Pick"), "lblDataGrid", this);
  grid->addWidget(lblPageBackground_, 3, 0);
  grid->addWidget(lblDataGrid_, 3, 1);
  int k = 0;
  for (const char* text : {"Input 1", "Input 2", "Prediction", "etc..."}) {
    // The four table samples share one object name; the index property, 0 to 3, tells them apart.
    auto* sample = new ColourSampleLabel(QString::fromLatin1(text), "lblInputs", this);
    sample->setProperty("index", k);
    lblInputs_.push_back(sample);
    grid->addWidget(sample, 4 + k, 1);
    connect(sample, &ColourSampleLabel::pressed, this, [this](Qt::MouseButton b) {
      // The table samples hand over the colours of lblDataGrid_, since all of them show one shared
      // grid colour pair and a pick on any of them changes the whole set.
      PickGridColour(b, b == Qt::LeftButton ? lblDataGrid_->backColour() : lblDataGrid_->foreColour());
    });
    ++k;
  }
  lblWarnings_ = new ColourSampleLabel(QStringLiteral("Alerts"), "lblWarnings", this);
  grid->addWidget(lblWarnings_, 8, 1);

  txtIntro_ = new QPlainTextEdit(this);
  txtIntro_->setObjectName(QStringLiteral("txtIntro"));
  txtIntro_->setFont(QFont(QStringLiteral("Arial")));
  txtIntro_->setPlainText(QStringLiteral("Type an Introduction Here\n"));
  grid->addWidget(txtIntro_, 4, 0, 4, 1);
  grid->addWidget(lblPageBackgroundText_, 8, 0);
  auto* cmdClearIntro = new QPushButton(QStringLiteral("Clear Introduction"), this);
  cmdClearIntro->setObjectName(QStringLiteral("cmdClearIntro"));
  grid->addWidget(cmdClearIntro, 9, 0);

  lstNormalFontSize_ = new QComboBox(this);
  lstNormalFontSize_->setObjectName(QStringLiteral("lstNormalFontSize"));
  lstDataGridFontSize_ = new QComboBox(this);
  lstDataGridFontSize_->setObjectName(QStringLiteral("lstDataGridFontSize"));
  grid->addWidget(lstNormalFontSize_, 10, 0);
  grid->addWidget(lstDataGridFontSize_, 10, 1);

  auto* cmdDefaultColours = new QPushButton(QStringLiteral("Reset Defaults"), this);
  cmdDefaultColours->setObjectName(QStringLiteral("cmdDefaultColours"));
  grid->addWidget(cmdDefaultColours, 9, 1);
  cmdSaveAs_ = new QPushButton(QStringLiteral("Save"), this);
  cmdSaveAs_->setObjectName(QStringLiteral("cmdSaveAs"));
  cmdSaveAs_->setToolTip(QStringLiteral(" save as a web page "));
  // Stays off until Form_Activate finds a loaded network, as there is nothing to write before
  // that.
  cmdSaveAs_->setEnabled(false);
  grid->addWidget(cmdSaveAs_, 3, 2);
  lblSaveAs_ = new QLabel(QStringLiteral("No Destination Selected"), this);
  lblSaveAs_->setObjectName(QStringLiteral("lblSaveAs"));
  lblSaveAs_->setWordWrap(true);
  lblProgress_ = new QLabel(QStringLiteral("Files Generated..."), this);
  lblProgress_->setObjectName(QStringLiteral("lblProgress"));
  lblProgress_->setWordWrap(true);
  grid->addWidget(lblSaveAs_, 4, 2, 2, 1);
  grid->addWidget(lblProgress_, 6, 2, 3, 1);

  connect(cmdClearIntro, &QPushButton::clicked, this, [this] { txtIntro_->setPlainText(QString()); });
  connect(cmdDefaultColours, &QPushButton::clicked, this, [this] { ResetPageOptions(); });
  connect(cmdSaveAs_, &QPushButton::clicked, this, [this] { cmdSaveAs_Click(); });
  // Both page samples start the dialog at the page's own colours: the background label shows
  // no page text, so its own text colour would turn a cancelled pick into black text.
  for (ColourSampleLabel* sample : {lblPageBackground_, lblPageBackgroundText_})
    connect(sample, &ColourSampleLabel::pressed, this, [this](Qt::MouseButton b) {
      PickPageColour(b, b == Qt::LeftButton ? lblPageBackgroundText_->backColour()
                                            : lblPageBackgroundText_->foreColour());
    });
  connect(lblDataGrid_, &ColourSampleLabel::pressed, this, [this](Qt::MouseButton b) {
    PickGridColour(b, b == Qt::LeftButton ? lblDataGrid_->backColour() : lblDataGrid_->foreColour());
  });
  connect(lblWarnings_, &ColourSampleLabel::pressed, this,
          [this](Qt::MouseButton) { PickWarningColour(lblWarnings_->backColour()); });
  // Has to come last: it writes to the samples, the introduction box and both size lists created
  // above.
  ResetPageOptions();  // Form_Load
}

void frmHTML::Form_Activate() {
  PlaceConverterForm(this, QStringLiteral("Korvalen >> Web Page"), 0);
  if (converterNetwork().NetworkLoaded) cmdSaveAs_->setEnabled(true);
}

void frmHTML::ResetPageOptions() {
  SetDefaultColours();
  FillFontSizeLists();
}

void frmHTML::FillFontSizeLists() {
  for (QComboBox* list : {lstDataGridFontSize_, lstNormalFontSize_}) {
    // Emptied first, so that a second "Reset Defaults" does not add the five sizes again. Index 1
    // below is 9pt.
    list->clear();
    list->addItems({QStringLiteral("8pt"), QStringLiteral("9pt"), QStringLiteral("10pt"), QStringLiteral("11pt"),
                    QStringLiteral("12pt")});
    list->setCurrentIndex(1);
  }
}

// Sets each default twice, as text in the style the page writer reads and as a colour on the
// samples. Changing one without the other would make the preview differ from the page.
void frmHTML::SetDefaultColours() {
  HtmlPageStyle& s = htmlPageStyle();
  const QColor pageBack(192, 192, 192), pageText(128, 64, 0), gridBack(0, 64, 128), white(255, 255, 255),
      warning(255, 0, 0);
  s.PageBackColour = rgbText(pageBack);
  lblPageBackground_->setBackColour(pageBack);
  lblPageBackgroundText_->setBackColour(pageBack);
  s.PageTextColour = rgbText(pageText);
  lblPageBackgroundText_->setForeColour(pageText);
  setBoxColours(txtIntro_, pageBack, pageText);
  s.GridBackColour = rgbText(gridBack);
  lblDataGrid_->setBackColour(gridBack);
  ColourSampleInputs(gridBack, 1);
  s.GridTextColour = rgbText(white);
  lblDataGrid_->setForeColour(white);
  ColourSampleInputs(white, 2);
  s.WarningColour = rgbText(warning);
  lblWarnings_->setBackColour(warning);
}

// which is 1 for the background and anything else for the text. The alert sample follows the text
// colour of the table but keeps its own background, which is the warning colour.
void frmHTML::ColourSampleInputs(const QColor& c, int which) {
  for (ColourSampleLabel* sample : lblInputs_) which == 1 ? sample->setBackColour(c) : sample->setForeColour(c);
  if (which != 1) lblWarnings_->setForeColour(c);
}

QColor frmHTML::PickColour(const QColor& current) {
  const QColor chosen = getColour(current, this);
  return chosen.isValid() ? chosen : current;  // a cancelled dialog keeps the colour
}

// current has to be the colour of the role the button stands for. After a cancelled dialog it
// comes back from PickColour and is stored again, so passing the text colour with a left click
// would turn the background into it.
void frmHTML::PickPageColour(Qt::MouseButton button, const QColor& current) {
  const QColor c = PickColour(current);
  if (button == Qt::LeftButton) {
    htmlPageStyle().PageBackColour = rgbText(c);
    lblPageBackground_->setBackColour(c);
    lblPageBackgroundText_->setBackColour(c);
    // The invalid QColor leaves the text colour of the box as it is; the right-click branch does
    // the reverse.
    setBoxColours(txtIntro_, c, QColor());
  } else {
    htmlPageStyle().PageTextColour = rgbText(c);
    setBoxColours(txtIntro_, QColor(), c);
    lblPageBackgroundText_->setForeColour(c);
  }
}

void frmHTML::PickGridColour(Qt::MouseButton button, const QColor& current) {
  const QColor c = PickColour(current);
  if (button == Qt::LeftButton) {
    htmlPageStyle().GridBackColour = rgbText(c);
    lblDataGrid_->setBackColour(c);
    ColourSampleInputs(c, 1);
  } else {
    htmlPageStyle().GridTextColour = rgbText(c);
    lblDataGrid_->setForeColour(c);
    ColourSampleInputs(c, 2);
  }
}

void frmHTML::PickWarningColour(const QColor& current) {
  const QColor c = PickColour(current);
  htmlPageStyle().WarningColour = rgbText(c);
  lblWarnings_->setBackColour(c);
}

void frmHTML::cmdSaveAs_Click() {
  const QString path = ChooseSaveFile(QStringLiteral("Web Page (*.html)|*.html"));
  if (path.isEmpty()) return;
  // Kept before the checks and the write, so pagePath() names the last chosen file even if writing
  // it fails. A cancelled dialog returns above and keeps the earlier path.
  pagePath_ = path;
  lblSaveAs_->setText(QStringLiteral("Saving as ") + path);
  if (CheckModelAndSaveName(pagePath_, modelKind())) WriteNetworkPage();
}

// Colours are already in the style from the picks; only the introduction and sizes are read here,
// at the moment of saving, because editing them has no handler that stores them.
void frmHTML::prepareStyle() {
  HtmlPageStyle& s = htmlPageStyle();
  QString intro = txtIntro_->toPlainText();
  intro.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));  // the box keeps LF alone
  s.IntroHtml = LineBreaksToHtml(intro);
  s.GridFontSize = lstDataGridFontSize_->currentText();
  s.NormalFontSize = lstNormalFontSize_->currentText();
}

// The leading :: is needed: inside the class the plain name finds the member WriteNetworkPage(),
// which takes no arguments and itself calls this method.
bool frmHTML::writePage(QString* why) { return ::WriteNetworkPage(converterNetwork(), pagePath_, why); }

void frmHTML::WriteNetworkPage() {
  lblProgress_->setText(QStringLiteral("Files Generated ...\r\n"));
  // Has to precede writePage, which would otherwise work from the introduction and sizes of an
  // earlier save.
  prepareStyle();
  QString why;
  const bool written = writePage(&why);
  finishSave(written, why);
}

// A failed write shows its reason and stops, so the progress label names no file and the question
// about opening the page is not asked.
void frmHTML::finishSave(bool written, const QString& why) {
  if (!written) {
    MsgBox(why, vbOKOnly | vbExclamation);
    return;
  }
  lblProgress_->setText(lblProgress_->text() + pagePath_);
  if (MsgBox(QStringLiteral("Do you want to see the new web page?"), vbYesNo | vbQuestion, QStringLiteral("See It?")) ==
      vbYes)
    ShellOpenUrl(converterMainForm(), pagePath_);
}

/*
 * Builds the converter's main window, creates the windows shown inside it and keeps them placed
 * under the control panel. Form_Load has to follow construction: it creates the windows hidden,
 * stores them by name, lets the panel load, and then sizes the main window and activates whatever
 * the panel opened. The menu actions find their window by the same names, hide the others and show
 * the one asked for. A resize places the shown window again and then fits its controls.
 */
#include "converter/frmMain.h"

#include "converter/ConverterForms.h"
#include "converter/core/ConverterModel.h"
#include "converter/core/ConverterSettings.h"
#include "converter/frmAbout.h"
#include "converter/frmControl.h"
#include "converter/frmEXCEL.h"
#include "converter/frmEquation.h"
#include "converter/frmHTML.h"
#include "converter/frmMARS2HTML.h"
#include "converter/frmMARS2SPSS.h"
#include "converter/frmMARS2XL.h"
#include "converter/frmMARS2tsql.h"
#include "converter/frmMarsAbout.h"
#include "converter/frmKor2SAS.h"
#include "converter/frmQuickPredict.h"
#include "converter/frmVB.h"
#include "platform/HelpWindow.h"
#include "platform/ShellOpen.h"
#include "platform/modLocale.h"
#include "platform/Twips.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <algorithm>

namespace {
// The window of each name; windows of later work stand as empty pages until they come.
QWidget* createConverterWindow(const QString& name, QWidget* parent) {
  // The strings must match the names used by the menus and by converterFormNames(). A name that is
  // not listed falls through to an empty page, so the lookup by name still finds a widget.
  if (name == QLatin1String("frmQuickPredict")) return new frmQuickPredict(parent);
  if (name == QLatin1String("frmKor2SAS")) return new frmKor2SAS(parent);
  if (name == QLatin1String("frmHTML")) return new frmHTML(parent);
  if (name == QLatin1String("frmMARS2HTML")) return new frmMARS2HTML(parent);
  if (name == QLatin1String("frmMARS2SPSS")) return new frmMARS2SPSS(parent);
  if (name == QLatin1String("frmMARS2tsql")) return new frmMARS2tsql(parent);
  if (name == QLatin1String("frmVB")) return new frmVB(parent);
  if (name == QLatin1String("frmMARS2VB")) return new frmMARS2VB(parent);
  if (name == QLatin1String("frmEquation")) return new frmEquation(parent);
  if (name == QLatin1String("frmEXCEL")) return new frmEXCEL(parent);
  if (name == QLatin1String("frmMARS2XL")) return new frmMARS2XL(parent);
  auto* page = new QWidget(parent);
  page->setObjectName(name);
  return page;
}
// The converter's help is one page; each of its windows is described under "windows".
QString converterHelpPage(const QString& objectName) {
  // A name outside the "frm" family gets an empty string instead of a page.
  if (objectName == QLatin1String("frmMain")) return QStringLiteral("converter.html");
  return objectName.startsWith(QLatin1String("frm")) ? QStringLiteral("converter.html#windows") : QString();
}
}  // namespace

frmMain::frmMain(QWidget* parent) : ConverterMainWindow(parent) {
  setObjectName(QStringLiteral("frmMain"));
  setWindowTitle(QStringLiteral("Korvalen Model Converter"));
  client_ = new QWidget(this);
  client_->setObjectName(QStringLiteral("clientArea"));
  setCentralWidget(client_);
  buildMenus();
  installHelpKey(this, converterHelpPage);
}

QWidget* frmMain::panelWidget() const { return panel_; }

// Finds an action by the object name that buildMenus gives it; an unknown name gives null.
QAction* frmMain::menuItem(const QString& name) const { return findChild<QAction*>(name); }

void frmMain::buildMenus() {
  // The object name set here is the key that menuItem searches by, so renaming an item breaks its
  // callers without a compile error.
  auto item = [this](QMenu* menu, const QString& name, const QString& caption, auto action) {
    QAction* a = menu->addAction(caption);
    a->setObjectName(name);
    connect(a, &QAction::triggered, this, action);
    return a;
  };
  QMenu* exitMenu = menuBar()->addMenu(QStringLiteral("&Exit"));
  exitMenu->setObjectName(QStringLiteral("mnuExit"));
  item(exitMenu, QStringLiteral("mnuExitItem"), QStringLiteral("&Exit"), [this] { close(); });

  // Offered, unlike the design's hidden menu: it is the one way to the equation window.
  QMenu* create = menuBar()->addMenu(QStringLiteral("&Create"));
  create->setObjectName(QStringLiteral("mnuCreate"));
  // Returns a handler that holds its own copy of the name, since the reference is gone by the time
  // the menu is used.
  auto showNetworkWindow = [](const QString& name) {
    return [name] {
      HideConverterForms();
      showConverterForm(name);
    };
  };
  item(create, QStringLiteral("mnuCreateWebPage"), QStringLiteral("Web Page"), showNetworkWindow(QStringLiteral("frmHTML")));
  item(create, QStringLiteral("mnuCreateExcel"), QStringLiteral("Excel"), showNetworkWindow(QStringLiteral("frmEXCEL")));
  item(create, QStringLiteral("mnuCreateVB"), QStringLiteral("VB"), showNetworkWindow(QStringLiteral("frmVB")));
  item(create, QStringLiteral("mnuCreateEquation"), QStringLiteral("Equation"), showNetworkWindow(QStringLiteral("frmEquation")));
  create->addSeparator();
  QMenu* mars = create->addMenu(QStringLiteral("MARS >>"));
  mars->setObjectName(QStringLiteral("mnuCreateMARS"));
  auto showMarsWindow = [this](const QString& name) {
    return [this, name] {
      HideConverterForms();
      // The main window is made 200 twips wider than the form before the form is shown: a form of
      // 10000 twips gives 10200.
      if (QWidget* form = converterWindow(name)) setWidthTwips(this, widthTwips(form) + 200);
      showConverterForm(name);
    };
  };
  item(mars, QStringLiteral("mnuMARSExcel"), QStringLiteral("Excel"), showMarsWindow(QStringLiteral("frmMARS2XL")));
  item(mars, QStringLiteral("mnuMARSVB"), QStringLiteral("VB"), showMarsWindow(QStringLiteral("frmMARS2VB")));
  item(mars, QStringLiteral("mnuMARSSQL"), QStringLiteral("SQL"), showMarsWindow(QStringLiteral("frmMARS2tsql")));
  item(mars, QStringLiteral("mnuMARSSPSS"), QStringLiteral("SPSS"), showMarsWindow(QStringLiteral("frmMARS2SPSS")));
  item(mars, QStringLiteral("mnuMARSHTML"), QStringLiteral("HTML"), showMarsWindow(QStringLiteral("frmMARS2HTML")));

  QMenu* about = menuBar()->addMenu(QStringLiteral("&About"));
  about->setObjectName(QStringLiteral("mnuAbout"));
  item(about, QStringLiteral("mnuAboutKorvalenDK"), QStringLiteral("About KorvalenDK "), [this] {
    frmAbout box(this);
    box.exec();
  });
  item(about, QStringLiteral("mnuVisitWebPage"), QStringLiteral("Visit Our Web Page"),
       [this] { ShellOpenUrl(this, converterSetting(ConverterText::MakerWebAddress)); });
  about->addSeparator();
  item(about, QStringLiteral("mnuAboutMARS"), QStringLiteral("About MARS"), [this] {
    frmMarsAbout box(this);
    box.exec();
  });
}

void frmMain::Form_Load() {
  SaveNumberSeparators();
  // Held during the whole start-up, because the panel's load can open a window before the main
  // window has its size. It has to be cleared before the loop below does the postponed activation.
  activationDeferred() = true;
  // Comes before the reset, which picks the height by ModelFilePath; the panel's load is what sets
  // that path.
  SetUpConverterWindows();
  ResetMainWindow();
  panel_->show();
  activationDeferred() = false;
  // The window the panel opened is activated once the main window stands: it places
  // itself again over the reset size and caption.
  for (const QString& name : converterFormNames()) {
    QWidget* form = converterWindow(name);
    // isHidden() rather than !isVisible(): a child shown inside a main window that is not yet on
    // screen is not visible, but it is not hidden either.
    if (form && !form->isHidden()) activateConverterForm(name);
  }
}

void frmMain::SetUpConverterWindows() {
  for (const QString& name : converterFormNames()) {
    // A name that already has a window keeps it, so pointers held elsewhere stay good.
    if (windows_.contains(name)) continue;
    QWidget* form = createConverterWindow(name, client_);
    form->hide();
    windows_.insert(name, form);
  }
  // The panel comes last because its load may show one of the windows stored above.
  panel_ = new frmControl(client_);
  panel_->Form_Load();
}

void frmMain::ResetMainWindow() {
  // Only these three bits are cleared; other state, such as being the active window, is left
  // alone.
  setWindowState(windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen));
  setWidthTwips(this, 12000);
  setHeightTwips(this, converterNetwork().ModelFilePath.isEmpty() ? 2210 : 9000);
  setWindowTitle(QStringLiteral("Korvalen Model Converter"));
  move(0, 0);
}

void frmMain::placeBelowPanel(QWidget* form) {
  if (!form) return;
  const int top = twipsToPixelsY(1260);
  // A client area shorter than the panel strip gives height 0 instead of a negative one. At 15
  // twips to the pixel the strip is 84 pixels, so a client 60 pixels high yields 0.
  form->setGeometry(0, top, client_->width(), std::max(0, client_->height() - top));
}

void frmMain::FitConverterControls() {
  // A minimized window keeps its last layout.
  if (windowState() & Qt::WindowMinimized) return;
  const int width = widthTwips(this);
  // A resize can arrive before the panel exists, and the full height then counts.
  const int height = heightTwips(this) - (panel_ ? heightTwips(panel_) : 0);
  // The lookup gives null until the windows have been created, so an early resize skips this step.
  if (QWidget* code = converterWindow(QStringLiteral("frmKor2SAS")))
    ResizeMars(code, width, height, code->findChild<QWidget*>(QStringLiteral("txtKorSASWindow")));
  if (QWidget* predict = converterWindow(QStringLiteral("frmQuickPredict")))
    FitControlHeight(predict, width, height, predict->findChild<QWidget*>(QStringLiteral("vaSpread1")));
}

void frmMain::resizeEvent(QResizeEvent* event) {
  QMainWindow::resizeEvent(event);
  // The forms are placed before the controls are fitted, because the fitting is also limited by
  // the size of the form.
  for (QWidget* form : windows_)
    if (!form->isHidden()) placeBelowPanel(form);
  FitConverterControls();
}

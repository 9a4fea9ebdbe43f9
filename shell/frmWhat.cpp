/*
 * Builds the launcher window and turns a click on one of its buttons or labels into a run of the
 * workbench. Training, resuming, predicting and exiting record the wish in the shared AppState
 * (LauncherChoice, and NewDataSource for training) and then call CheckUp, which hides the window
 * for the first three, runs the matching path and brings the window back when that path cannot go
 * on. Help and the web site open directly, without CheckUp. Highlighting keeps a current and a
 * last value for choices and for languages, so a change repaints two entries. Form_Load must
 * follow the constructor, since it sets the colours that the highlighting paints with.
 */
#include "shell/frmWhat.h"

#include "data/Connect.h"
#include "data/DataHelpers.h"
#include "data/DataSelection.h"
#include "platform/FileDialog.h"
#include "platform/MsgBox.h"
#include "platform/Settings.h"
#include "platform/Twips.h"
#include "core/AppState.h"
#include "core/MainWindowPort.h"
#include "core/WindowRegistry.h"
#include "shell/Initial.h"
#include "shell/frmMain.h"
#include "core/ProgramSettings.h"
#include "core/ShellServices.h"
#include "data/SelectionsFile.h"
#include "core/BatchRun.h"
#include "training/TrainingState.h"
#include "training/WeightsFileReader.h"
#include "core/WebAddresses.h"
#include "training/Network.h"

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>
#include <cmath>
#include <stdexcept>

namespace {
// The order is used twice: the constructor pairs entry i with names[i], and SetInterfaceLanguage
// ticks menu item index + 1. German has index 2 and so belongs to mnuLanguage(3).
const QStringList kLanguages = {QStringLiteral("English"), QStringLiteral("French"), QStringLiteral("German"),
                                QStringLiteral("Spanish")};

// Wording set by a click on a language button. A language outside the four gives an empty text,
// but SetInterfaceLanguage returns before asking for one.
QString welcomeText(const QString& language) {
  if (language == QLatin1String("English")) return QStringLiteral("Welcome to Korvalen");
  if (language == QLatin1String("German")) return QStringLiteral("Wilkommen to Korvalen");
  if (language == QLatin1String("French")) return QStringLiteral("Bienvenu a Korvalen");
  if (language == QLatin1String("Spanish")) return QStringLiteral("Bienvenido a Korvalen");
  return QString();
}

// Wording shown while the pointer passes over a language button. It is separate from welcomeText:
// hovering over English shows "Welcome", clicking it shows "Welcome to Korvalen".
QString hoverWelcome(const QString& language) {
  if (language == QLatin1String("English")) return QStringLiteral("Welcome");
  if (language == QLatin1String("French")) return QStringLiteral("Bienvenue a Korvalen");
  if (language == QLatin1String("German")) return QStringLiteral("Welkommen to Korvalen");
  if (language == QLatin1String("Spanish")) return QStringLiteral("Bienvenidos a Korvalen");
  return QString();
}

// Both roles are set because a push button paints its face from Button and a plain widget its
// background from Window.
void setBackColour(QWidget* widget, const QColor& colour) {
  QPalette palette = widget->palette();
  palette.setColor(QPalette::Button, colour);
  palette.setColor(QPalette::Window, colour);
  widget->setPalette(palette);
  widget->setAutoFillBackground(true);
}

// Labels show the highlight in their text, so their background stays as it was.
void setChoiceTextColour(QWidget* widget, const QColor& colour) {
  QPalette palette = widget->palette();
  palette.setColor(QPalette::WindowText, colour);
  widget->setPalette(palette);
}

// Handles the events waiting in the queue, so that a hide or repaint takes effect before the next
// dialog or long step. Other handlers can run inside this call, so shared state may differ after
// it.
void yieldOnce() { QCoreApplication::processEvents(); }
}  // namespace

// Red sits in the lowest byte, the reverse of the usual web order: 0xC0FFFF gives red 255, green
// 255, blue 192, a pale yellow, and 0xC0C000 gives red 0, green 192, blue 192.
QColor frmWhat::packedColour(unsigned bgr) { return QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF); }

// Creates and connects the widgets but shows nothing; Form_Load does that. The object names given
// here are part of the contract, because the connections below and SetInterfaceLanguage find
// widgets by them.
frmWhat::frmWhat(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("frmWhat"));
  setWindowTitle(QStringLiteral("What do you want to do?"));
  Frame1 = new QFrame(this);
  Frame1->setObjectName(QStringLiteral("Frame1"));
  auto* grid = new QGridLayout(Frame1);
  Label8 = new QLabel(QStringLiteral("Welcome to Korvalen"), Frame1);
  Label8->setObjectName(QStringLiteral("Label8"));
  Label7 = new QLabel(QStringLiteral("What do you want to do?"), Frame1);
  Label7->setObjectName(QStringLiteral("Label7"));
  Label6 = new QLabel(QStringLiteral("Diveda Vive Ruduze Ridud"), Frame1);
  Label6->setObjectName(QStringLiteral("Label6"));
  grid->addWidget(Label8, 0, 0, 1, 2);
  grid->addWidget(Label7, 1, 0, 1, 2);
  grid->addWidget(Label6, 2, 0, 1, 2);

  // The last argument is the keyword under which the row is stored. The same spelling is used by
  // Form_Load and chooseFromLabel, and "resume", "predict" and "exit" also become LauncherChoice
  // as they stand, so a keyword must be changed in all these places together.
  addChoice("btnTrain", QStringLiteral("New"), "lblTrain", QStringLiteral(" CREATE a new model - with new data"),
            QStringLiteral("train"));
  addChoice("btnTrainWithLastData", QStringLiteral("Last"), "lblTrainWithLastData",
            QStringLiteral(" CREATE a new model - based on the last selections"), QStringLiteral("trainwithlastdata"));
  addChoice("btnLoadSelectionsFile", QStringLiteral("Saved"), "lblLoadSelectionsFile",
            QStringLiteral(" CREATE a new model - based on saved selections"), QStringLiteral("loadselections"));
  addChoice("btnResume", QStringLiteral("Resume"), "lblResume", QStringLiteral(" RESUME a saved model - load a 'weights file'"),
            QStringLiteral("resume"));
  addChoice("btnPredict", QStringLiteral("Predict"), "lblPredict",
            QStringLiteral(" PREDICT/VALIDATE using a saved model on a new data set "), QStringLiteral("predict"));
  addChoice("btnExit", QStringLiteral("Exit"), "lblExit", QStringLiteral(" EXIT KORVALEN"), QStringLiteral("exit"));
  addChoice("btnHelp", QStringLiteral("HELP"), "lblHelp", QStringLiteral("Help!"), QStringLiteral("help"));
  addChoice("cmdQindara", QStringLiteral("Go To"), "lblQindara", QStringLiteral("Korvalen on the Web"),
            QStringLiteral("Korvalen"));

  Frame2 = new QFrame(this);
  Frame2->setObjectName(QStringLiteral("Frame2"));
  auto* row = new QHBoxLayout(Frame2);
  // Runs parallel to kLanguages; a language added to one list needs its entry in the other and a
  // higher loop limit.
  const char* const names[] = {"cmdEnglish", "cmdFrench", "cmdGerman", "cmdSpanish"};
  for (int i = 0; i < 4; ++i) {
    const QString language = kLanguages[i];
    auto* button = new QPushButton(language, Frame2);
    button->setObjectName(QString::fromLatin1(names[i]));
    button->setMouseTracking(true);
    button->installEventFilter(this);
    row->addWidget(button);
    languages_.insert(language, button);
    // The language is stored first because SetInterfaceLanguage takes no argument and reads it
    // from AppState.
    connect(button, &QPushButton::clicked, this, [this, language] {
      appState().InterfaceLanguage = language;
      SetInterfaceLanguage();
    });
  }
  languages_.value(QStringLiteral("English"))->setToolTip(QStringLiteral("click for everything in English"));

  // Looks the button up by object name, so it works only after addChoice has created that button;
  // a misspelt name would leave the button without its action.
  const auto clicked = [this](const char* name, std::function<void()> act) {
    connect(findChild<QPushButton*>(QString::fromLatin1(name)), &QPushButton::clicked, this, std::move(act));
  };
  clicked("btnTrain", [this] { TrainWithNewData(); });
  clicked("btnTrainWithLastData", [this] { TrainWithLast(); });
  clicked("btnLoadSelectionsFile", [this] { LoadSelectionsAndTrain(); });
  clicked("btnResume", [this] { Resuming(); });
  clicked("btnPredict", [this] {
    appState().LauncherChoice = QStringLiteral("predict");
    CheckUp();
  });
  clicked("btnExit", [this] {
    appState().LauncherChoice = QStringLiteral("exit");
    CheckUp();
  });
  clicked("btnHelp", [] { OpenHelpFile(); });
  clicked("cmdQindara", [this] { ShellOpenUrl(this, makerWebAddress()); });

  Frame1->adjustSize();
  Frame2->adjustSize();
  // CentreChoices puts Frame2 8 pixels below Frame1, so the extra 24 leave 16 pixels under the
  // language buttons even when the frames are taller than 5400 twips.
  resize(twipsToPixelsX(6600), std::max(twipsToPixelsY(5400), Frame1->height() + Frame2->height() + 24));
  // Registered last, when the window is complete: launcherForm and hideForm find it under this
  // name.
  registerForm(QStringLiteral("frmWhat"), this);
}

// Adds one button and label pair as a new grid row. Both get this window as event filter, since a
// QLabel has no click signal and hovering over either must highlight the pair. The keyword is the
// hash key, so a second row with the same keyword would replace the first in choices_.
void frmWhat::addChoice(const char* button, const QString& buttonText, const char* label, const QString& labelText,
                        const QString& keyword) {
  auto* grid = static_cast<QGridLayout*>(Frame1->layout());
  Choice choice;
  choice.keyword = keyword;
  choice.button = new QPushButton(buttonText, Frame1);
  choice.button->setObjectName(QString::fromLatin1(button));
  choice.button->setToolTip(QStringLiteral("Press Me"));
  choice.button->setMouseTracking(true);
  choice.button->installEventFilter(this);
  choice.label = new QLabel(labelText, Frame1);
  choice.label->setObjectName(QString::fromLatin1(label));
  choice.label->setMouseTracking(true);
  choice.label->installEventFilter(this);
  // Read before the widgets go in: the three heading labels fill rows 0 to 2, so the first choice
  // lands in row 3.
  const int r = grid->rowCount();
  grid->addWidget(choice.button, r, 0);
  grid->addWidget(choice.label, r, 1);
  choices_.insert(keyword, choice);
}

// Sets the colours before the first highlight, then uses the highlighting itself to give every
// button its starting colour.
void frmWhat::Form_Load() {
  openForms().WhatOpen = true;
  HoverColour = packedColour(0xC0C0C0);
  LanguageOnColour = packedColour(0xC0FFFF);
  NormalColour = packedColour(0x999999);
  LanguageOffColour = packedColour(0xC0C000);
  trainingState().TrainingStopped = true;
  // Each pass paints the new keyword highlighted and the one before it normal. Starting from
  // "exit", the seven passes paint all eight choices and leave "Korvalen" highlighted; a keyword
  // missing from the list would keep its default look.
  LastHoverChoice = QStringLiteral("exit");
  for (const char* keyword : {"resume", "help", "predict", "train", "trainwithlastdata", "loadselections", "Korvalen"}) {
    HoverChoice = QString::fromLatin1(keyword);
    HighlightChoice();
  }
  // The same chain for the languages: Spanish is switched off by the first pass, French and German
  // by the next two, and English stays on, which also leaves InterfaceLanguage at English.
  LastLanguage = QStringLiteral("Spanish");
  for (const char* language : {"French", "German", "English"}) {
    appState().InterfaceLanguage = QString::fromLatin1(language);
    HighlightLanguage();
  }
  appState().CurrentView = QStringLiteral("What");
  showAgain();
}

// Used for the first showing and for every return from a path that could not go on. Form_Activate
// is called directly, so the menus and CurrentView are right without waiting for an activation
// event.
void frmWhat::showAgain() {
  if (MainWindowPort* main = mainWindowPort()) main->showChildForm(this);
  else show();
  repaint();
  Form_Activate();
  yieldOnce();
}

// Runs on every activation as well as from showAgain, so it may only do things that can be
// repeated. Without a main window there are no menus to disable, but CurrentView and the layout
// are still set.
void frmWhat::Form_Activate() {
  if (MainWindowPort* main = mainWindowPort()) {
    for (const char* name : {"mnuNeur", "mnuData", "mnuClassifiers"})
      if (QMenu* menu = main->widget()->findChild<QMenu*>(QString::fromLatin1(name))) menu->menuAction()->setEnabled(false);
    if (QAction* copy = main->menuItem(QStringLiteral("mnuCopy"))) copy->setEnabled(false);
  }
  appState().CurrentView = QStringLiteral("What");
  CentreChoices();
}

void frmWhat::CentreChoices() {
  // A window 440 wide with a frame of 400 gives 20; one 300 wide would give -50, which becomes 0
  // so that the buttons at the left stay reachable. Frame2 takes the same left edge rather than
  // being centred by its own width.
  const int left = std::max(0, static_cast<int>(std::lround((width() - Frame1->width()) / 2.0)));
  Frame1->move(left, 0);
  Frame2->move(left, Frame1->height() + 8);
}

bool frmWhat::event(QEvent* event) {
  // The activation is handled in addition to the normal processing, so the event still goes on to
  // QWidget.
  if (event->type() == QEvent::WindowActivate) Form_Activate();
  return QWidget::event(event);
}

void frmWhat::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  CentreChoices();
}

void frmWhat::closeEvent(QCloseEvent* event) {
  // Takes back the flag that Form_Load raised.
  openForms().WhatOpen = false;
  event->accept();
}

// Gives the colour to the button's face and to the label's text. A keyword without a row is
// ignored.
void frmWhat::paintChoice(const QString& keyword, const QColor& colour) {
  const auto it = choices_.constFind(keyword);
  if (it == choices_.constEnd()) return;
  setBackColour(it->button, colour);
  setChoiceTextColour(it->label, colour);
}

void frmWhat::HighlightChoice() {
  // Needed for correctness as well as speed: with both keywords equal, the second paint below
  // would turn the highlighted choice back to normal.
  if (HoverChoice == LastHoverChoice) return;
  paintChoice(HoverChoice, HoverColour);
  paintChoice(LastHoverChoice, NormalColour);
  LastHoverChoice = HoverChoice;
}

void frmWhat::HighlightLanguage() {
  const QString language = appState().InterfaceLanguage;
  if (language == LastLanguage) return;
  // value() gives nullptr for a language outside the four, so such a name switches the old button
  // off and none on.
  if (QPushButton* on = languages_.value(language)) setBackColour(on, LanguageOnColour);
  if (QPushButton* off = languages_.value(LastLanguage)) setBackColour(off, LanguageOffColour);
  LastLanguage = language;
}

void frmWhat::languageHover(const QString& language) {
  // Taken before setFocus, because the focus event can come back through eventFilter at once and
  // store the new language in AppState; comparing afterwards would find no change and leave the
  // old welcome text.
  const QString before = appState().InterfaceLanguage;
  if (QPushButton* button = languages_.value(language)) button->setFocus();
  // If the focus event has already switched the colours, this equals the new language and
  // HighlightLanguage has nothing left to do. If no focus event came, it is still the old
  // language, and the call below repaints both buttons.
  LastLanguage = appState().InterfaceLanguage;
  appState().InterfaceLanguage = language;
  if (before != language) {
    Label8->setText(hoverWelcome(language));
    HighlightLanguage();
  }
}

// Does for a label what the clicked connections do for its button, so the two lists must agree.
// The last branch takes the keywords that serve as LauncherChoice unchanged.
void frmWhat::chooseFromLabel(const QString& keyword) {
  if (keyword == QLatin1String("train")) TrainWithNewData();
  else if (keyword == QLatin1String("trainwithlastdata")) lblTrainWithLastData_Click();
  else if (keyword == QLatin1String("loadselections")) LoadSelectionsAndTrain();
  else if (keyword == QLatin1String("help")) OpenHelpFile();
  else if (keyword == QLatin1String("Korvalen")) ShellOpenUrl(this, makerWebAddress());
  else {
    appState().LauncherChoice = keyword;  // "resume", "predict", "exit"
    CheckUp();
  }
}

// Watches the choices and the language buttons for focus, movement and release. For a watched
// widget it returns false, so the widget still handles the event itself and a button still emits
// clicked.
bool frmWhat::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  if (type != QEvent::FocusIn && type != QEvent::MouseMove && type != QEvent::MouseButtonRelease)
    return QWidget::eventFilter(watched, event);
  // A release over a language button needs nothing here, as its clicked signal does the work.
  // Focus alone already changes InterfaceLanguage and the colours, while the menu tick waits for
  // the click.
  for (auto it = languages_.constBegin(); it != languages_.constEnd(); ++it) {
    if (watched != it.value()) continue;
    if (type == QEvent::FocusIn) {
      appState().InterfaceLanguage = it.key();
      if (it.key() == QLatin1String("English")) Label8->setText(QStringLiteral("Welcome to Korvalen"));
      HighlightLanguage();
    } else if (type == QEvent::MouseMove) {
      languageHover(it.key());
    }
    return false;
  }
  for (const Choice& choice : std::as_const(choices_)) {
    const bool onButton = watched == choice.button;
    const bool onLabel = watched == choice.label;
    if (!onButton && !onLabel) continue;
    if (type == QEvent::MouseButtonRelease) {
      // Only a label acts on the release; a button has its own clicked connection, and acting here
      // too would carry out the choice twice.
      if (onLabel) chooseFromLabel(choice.keyword);
      return false;
    }
    // These three only highlight: the pointer passing over them takes no focus.
    const bool keepsFocus = watched->objectName() == QLatin1String("lblTrainWithLastData") ||
                            watched->objectName() == QLatin1String("lblQindara") ||
                            watched->objectName() == QLatin1String("cmdQindara");
    // Focus goes to the button even when the pointer is over the label. The focus event that
    // follows re-enters this filter with the same keyword, so the highlight below then finds
    // nothing to change.
    if (type == QEvent::MouseMove && !keepsFocus) choice.button->setFocus();
    if (type == QEvent::FocusIn && !onButton) return false;
    HoverChoice = choice.keyword;
    HighlightChoice();
    return false;
  }
  return QWidget::eventFilter(watched, event);
}

void frmWhat::Resuming() {
  appState().LauncherChoice = QStringLiteral("resume");
  CheckUp();
}

// Also the second half of LoadSelectionsAndTrain. NewDataSource false makes trainChoice take the
// stored "Database" value instead of asking for a file.
void frmWhat::TrainWithLast() {
  appState().LauncherChoice = QStringLiteral("train");
  appState().NewDataSource = false;
  CheckUp();
}

void frmWhat::lblTrainWithLastData_Click() { TrainWithLast(); }

void frmWhat::TrainWithNewData() {
  appState().LauncherChoice = QStringLiteral("train");
  appState().NewDataSource = true;
  appState().UseFavouritesList = false;
  CheckUp();
}

// LoadingSelections stays raised through the whole training start, not just the reading of the
// file. CheckUp turns a std::exception from its steps into a message, so the flag also comes down
// after such a failure. If ok stays false, LauncherChoice is left untouched.
void frmWhat::LoadSelectionsAndTrain() {
  appState().LoadingSelections = true;
  QString path;
  bool ok = false;
  SaveCurrentSelectionsToFile(false, path, ok);
  if (ok) TrainWithLast();
  appState().LoadingSelections = false;
}

// The leading :: picks the free function; without it this method would call itself without end.
void frmWhat::SetInterfaceLanguage() { ::SetInterfaceLanguage(); }

// Runs the choice in AppState::LauncherChoice and is the one place where a std::exception from it
// becomes a message. The window may already be hidden by then, so it is shown again.
void frmWhat::CheckUp() {
  try {
    checkUpSteps();
  } catch (const std::exception& e) {
    const ConnectionState& c = connectionState();
    const QString description = QString::fromStdString(e.what());
    // During a listing the exception's text is shown alone; otherwise it is presented as an error
    // to report.
    if ((c.ListingTeradata && c.IsTeradata) || (c.ListingOracle && c.IsOracle) || c.ListingTables)
      MsgBox(description);
    else
      MsgBox(QStringLiteral("Error in Subroutine 'CheckUp' - please report this error.\n\n") + description, vbCritical);
    showAgain();
  }
}

void frmWhat::checkUpSteps() {
  AppState& app = appState();
  // Cleared before the choice is looked at, so a description read for an earlier model does not
  // survive into the next run.
  app.ModelDescription.clear();
  const QString choice = app.LauncherChoice;
  // Handled before the window is hidden, so the launcher is still in view when the user decides
  // not to exit.
  if (choice == QLatin1String("exit")) {
    ExitProgram();
    return;
  }
  if (choice == QLatin1String("predict") || choice == QLatin1String("resume") || choice == QLatin1String("train")) {
    hideForm(QStringLiteral("frmWhat"));
    yieldOnce();
    // Set for all three choices, so training or resuming also switches off a PredictMode left by
    // an earlier prediction.
    app.PredictMode = choice == QLatin1String("predict");
  }
  if (choice == QLatin1String("train")) trainChoice();
  else if (choice == QLatin1String("resume") || choice == QLatin1String("predict")) resumeOrPredictChoice();
  else showAgain();
}

// Finds the data source, opens it and hands over to the field-selection window; every other
// outcome ends in showAgain. The local dataSource is a reference into the shared selection, so
// assigning to it is what tells ReopenCurrentDataSource what to open.
void frmWhat::trainChoice() {
  AppState& app = appState();
  QString& dataSource = dataSelection().DataSource;
  if (app.NewDataSource)
    ShowOKMessage(QStringLiteral("First, you must select the data source that contains the data you want to analyse.\n\n"
                                 "Microsoft Excel,Access and delimited text files are defaults but most data sources can "
                                 "be accessed by creating an appropriate Universal Data Link (.udl) file."));
  yieldOnce();
  // Reset at every start of training, whatever an earlier model left, and even if the user then
  // cancels the file dialog.
  network().HiddenCount = 2;
  yieldOnce();
  if (app.NewDataSource) {
    dataSource = ChooseDataFile();
  } else {
    dataSource = LastDataSetValue(QStringLiteral("Database"));
    yieldOnce();
    // An empty stored value skips the search and ends at the "No previous database" message; a
    // path that exists goes straight on to be opened.
    if (!dataSource.isEmpty() && !DoesFileExist(dataSource)) {
      // Put together before dataSource is cleared, since it quotes the lost path; the loop repeats
      // the same question.
      const QString question = QStringLiteral("The database used to create this model:\n") + dataSource +
                               QStringLiteral("\nis no longer there!\nDo you want to try to locate the database?");
      dataSource.clear();
      int answer = vbYes;
      // Yes followed by a cancelled dialog leaves the path empty and asks again. Yes with a chosen
      // file, or No, ends the loop.
      while (dataSource.isEmpty() && answer == vbYes) {
        answer = MsgBox(question, vbYesNo | vbCritical);
        if (answer == vbYes) {
          dataSource = ChooseDataFile();
          app.ModelDataSource = dataSource;
          // Unattended nobody answers the dialog: asking again would never end.
          if (dataSource.isEmpty() && fileDialogsAlwaysCancel()) break;
        }
      }
      if (!DoesFileExist(dataSource)) {
        showAgain();
        return;
      }
    }
  }
  yieldOnce();
  if (!dataSource.isEmpty() && ValidDataFileExtension(dataSource)) {
    // The outcome comes back in ConnectionFailed, not as a return value. The flags below change
    // only after a successful opening, so a failed one leaves the state of the current model
    // alone.
    ReopenCurrentDataSource();
    if (app.ConnectionFailed) {
      showAgain();
      return;
    }
    app.NewNetwork = true;
    app.ModelChanged = false;
    app.ResumingModel = false;
    // Until the field-selection window exists the user comes back here.
    if (!showWorkbenchWindow(QStringLiteral("frmInputs"))) showAgain();
    yieldOnce();
    return;
  }
  // A last data set of a kind not read here has just been named with what to do: it is there.
  if (!app.NewDataSource && dataSource.isEmpty()) MsgBox(QStringLiteral("No previous database detected!"), vbOKOnly);
  showAgain();
}

// Reads a weights file and then loads its data. The file comes from the batch line first, then
// from the command line, and only then from a dialog, so the first two run without asking.
void frmWhat::resumeOrPredictChoice() {
  AppState& app = appState();
  if (batchRun().BatchRunning) {
    app.WeightsFileToOpen = batchRun().BatchWeightsFile;
  } else if (!app.CommandLineModelFile.isEmpty()) {
    app.WeightsFileToOpen = app.CommandLineModelFile;
  } else {
    ShowOKMessage(QStringLiteral("First, you must select the previously created Korvalen weights file (.kwf) that "
                                 "contains the required network information"));
    app.WeightsFileToOpen = ChooseWeightsFile();
  }
  // Used up after one try, so a later Resume in the same session asks for a file instead of
  // opening this one again.
  app.CommandLineModelFile.clear();
  yieldOnce();
  if (app.WeightsFileToOpen.isEmpty()) {
    app.ResumingModel = false;
    showAgain();
    return;
  }
  // Set by the reader when the launcher should add a message of its own. False after a failed read
  // means that nothing more is to be said here.
  bool report = false;
  if (!ReadWeightsFile(app.WeightsFileToOpen, report)) {
    if (report)
      MsgBox(QStringLiteral("There is a problem loading the weights file ") + app.WeightsFileToOpen, vbCritical,
             QStringLiteral("Problem!"));
    app.ResumingModel = false;
    showAgain();
    return;
  }
  ReadModelDescription(app.WeightsFileToOpen, app.ModelDescription);
  // Reached only after a successful read, so a file that cannot be read never replaces the current
  // ModelFile.
  app.ModelFile = app.WeightsFileToOpen;
  yieldOnce();
  // Read after ReadWeightsFile because reading the model can change the data source. If that file
  // is absent, the user returns before the flags below are touched.
  const QString& dataSource = dataSelection().DataSource;
  if (dataSource.isEmpty() || !DoesFileExist(dataSource)) {
    showAgain();
    return;
  }
  app.NewNetwork = true;
  app.ResumingModel = true;
  app.ModelChanged = false;
  // The setting and the tick in the menu are changed together; leaving one out would make the menu
  // show a state that does not hold.
  app.AutoSave = false;
  if (MainWindowPort* main = mainWindowPort())
    if (QAction* autosave = main->menuItem(QStringLiteral("mnuAutosave"))) autosave->setChecked(false);
  LoadDataAndShowTraining();
  // A load that shows neither the training nor the field-selection window brings the
  // user back here (a failed load only refreshes a field-selection window it loads hidden).
  auto shown = [](const char* name) {
    QWidget* form = loadedForm(QLatin1String(name));
    return form && form->isVisible();
  };
  if (!shown("frmTrain") && !shown("frmInputs")) showAgain();
}

// Returns an empty path when the dialog is cancelled, which the caller takes as going back. Folder
// and name are remembered only for an accepted file, so cancelling keeps the earlier suggestion.
QString frmWhat::ChooseWeightsFile() {
  FileDialogRequest request;
  request.kind = FileDialogRequest::Open;
  request.folder = dialogFolder(QStringLiteral("Save"));
  request.fileName = GetSetting(QStringLiteral("Directories"), QStringLiteral("SaveFileName"), QString());
  request.filter = QStringLiteral("Korvalen Weight File (*.kwf)");
  const FileDialogAnswer answer = showFileDialog(request, mainWindow());
  QString path;
  if (answer.accepted && !answer.path.isEmpty()) {
    path = answer.path;
    rememberDialogFolder(QStringLiteral("Save"), path);
    SaveSetting(QStringLiteral("Directories"), QStringLiteral("SaveFileName"), GetFileBaseName(path));
  }
  yieldOnce();
  return path;
}

// Leaves welcome text and ticks as they are when the language is not one of the four. Launcher and
// main window are each optional, so it can be called before either exists.
void SetInterfaceLanguage() {
  const QString language = appState().InterfaceLanguage;
  const int index = static_cast<int>(kLanguages.indexOf(language));
  if (index < 0) return;
  if (frmWhat* launcher = launcherForm())
    if (QLabel* label = launcher->findChild<QLabel*>(QStringLiteral("Label8"))) label->setText(welcomeText(language));
  if (MainWindowPort* main = mainWindowPort())
    for (int i = 1; i <= 4; ++i)
      if (QAction* item = main->menuItem(QStringLiteral("mnuLanguage(%1)").arg(i))) item->setChecked(i == index + 1);
}

// Gives nullptr both when no form is loaded under the name and when the loaded one is of another
// class.
frmWhat* launcherForm() { return qobject_cast<frmWhat*>(loadedForm(QStringLiteral("frmWhat"))); }

/*
 * Runs the program's main window: it builds the menus and toolbar, hosts the child windows in an
 * MDI area, and handles start, New and exit. Form_Load reads the settings, shows the window, opens
 * the launcher and then acts on the command line. Menu and toolbar handlers pass refusal checks
 * before opening windows by name; the result views first hide one another, and CurrentView records
 * which one is chosen. Closing asks its questions, unloads the children in a fixed order and sets
 * the ended flag, which lets a repeated close through unasked.
 */
#include "shell/frmMain.h"

#include "platform/HelpWindow.h"
#include "platform/MdiClose.h"
#include "platform/MsgBox.h"
#include "platform/ProgramFolder.h"
#include "platform/Settings.h"
#include "platform/Twips.h"
#include "core/AppState.h"
#include "core/WindowRegistry.h"
#include "core/ProgramRandom.h"
#include "core/ProgramSettings.h"
#include "shell/ReleaseCheck.h"
#include "core/ShellServices.h"
#include "data/Connect.h"
#include "data/SelectionsFile.h"
#include "training/GraphState.h"
#include "training/graphs/PlotGraph.h"
#include "training/graphs/XLGeneration.h"
#include "core/BatchRun.h"
#include "inspect/modRunBatchFile.h"
#include "training/ClassifierControls.h"
#include "training/ErrorLabels.h"
#include "training/NetworkEditing.h"
#include "training/Evaluation.h"
#include "training/TrainingRanges.h"
#include "training/TrainingState.h"
#include "training/WeightsFile.h"
#include "training/TrainingSplit.h"
#include "training/PublicFunctions.h"
#include "data/DataSelection.h"
#include "data/FieldSelectionState.h"
#include "data/PatternSet.h"
#include "data/frmDataLink.h"
#include "data/frmInputs.h"
#include "shell/CommandLine.h"
#include "shell/HelpTopics.h"
#include "shell/Initial.h"
#include "shell/ProgramLaunchers.h"
#include "core/WebAddresses.h"
#include "shell/frmAbout.h"
#include "shell/frmSettings.h"
#include "shell/frmTip1.h"
#include "shell/frmWhat.h"
#include "platform/modLocale.h"
#include "training/Network.h"
#include "training/TrainingSets.h"
#include "core/Workbench.h"
#include "workbench/setup/formRarorOze.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTimer>
#include <QToolBar>
#include <algorithm>
#include <cstdio>

namespace {
// Null until setMainForm is called, so the functions that go through MainForm() test it first.
frmMain* mainForm = nullptr;
bool ended = false;
int commandLineStatus = 0;
// A function-local static is built on first use, so an ender can be registered before this file's
// own globals are initialised. Empty means EndProgram quits the application itself.
std::function<void()>& enderSlot() {
  static std::function<void()> ender;
  return ender;
}

// Unloaded by New and at exit, in this order.
const char* const kChildForms[] = {"frmInputs", "frmWhat", "frmTrain", "frmQuery", "frmViewWeights",
                                   "frmOutput", "frmVariableImportance", "formNetFinder", "formScorecard",
                                   "frmDataSummary", "ClassifierForm", "RecodingForm", "formAV"};

// The loaded workbench instance the message to close it names (its caption), else either.
QWidget* openWorkbenchForm() {
  QWidget* loaded = nullptr;
  for (const char* name : {"ClassifierForm", "RecodingForm"}) {
    QWidget* form = loadedForm(QString::fromLatin1(name));
    // The caption decides when both windows are loaded. Without a match the first one loaded is
    // returned, so ClassifierForm wins over RecodingForm, and null means neither is loaded.
    if (form && form->windowTitle() == workbench().WorkbenchCaption) return form;
    if (!loaded) loaded = form;
  }
  return loaded;
}

// The member is the truth, not the tick: Qt has already flipped the tick by the time a handler
// runs, so it is set again from the member, which also brings the two back into step if they had
// drifted. The new value is saved at once.
void toggleSetting(QAction* item, bool& member, const char* key) {
  member = !member;
  item->setChecked(member);
  saveSettingBool(QStringLiteral("Settings"), QString::fromLatin1(key), member);
}
}  // namespace

frmMain* MainForm() { return mainForm; }
// Sets the local pointer and the port together, so code using either reaches the same window.
void setMainForm(frmMain* form) {
  mainForm = form;
  installMainWindowPort(form);
}

frmMain::frmMain(QWidget* parent) : QMainWindow(parent) {
  setObjectName(QStringLiteral("frmMain"));
  setWindowTitle(QStringLiteral("Korvalen"));
  mdi_ = new QMdiArea(this);
  mdi_->setObjectName(QStringLiteral("MDIClient"));
  // A child larger than the room left on the screen is reached by scrolling.
  mdi_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  mdi_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  setCentralWidget(mdi_);
  // Moving between children activates no top-level window, so the child is told itself:
  // its activation sets the menus that follow the active window.
  connect(mdi_, &QMdiArea::subWindowActivated, this, [](QMdiSubWindow* sub) {
    // Qt sends a null sub-window when no child is active any more, for instance after the last one
    // closes.
    if (!sub || !sub->widget()) return;
    QEvent activate(QEvent::WindowActivate);
    // sendEvent delivers before it returns and takes no ownership, which is why the event can live
    // on the stack.
    QCoreApplication::sendEvent(sub->widget(), &activate);
  });
  createMenus();
  createToolbar();
  // F1 opens the page of the window in front; the Help menu and button the start page.
  installHelpKey(this, helpPageOfWindow, [] () -> QWidget* {
    frmMain* main = MainForm();
    // Evaluated at each key press. It gives a child only while the main window itself is the
    // active one; with a dialog in front, or no child open, the result is null.
    QMdiSubWindow* sub = main && QApplication::activeWindow() == main ? main->mdiArea()->activeSubWindow() : nullptr;
    return sub ? sub->widget() : nullptr;
  });
}

QAction* frmMain::addItem(QMenu* menu, const char* name, const QString& caption) {
  QAction* item = menu->addAction(caption);
  // The object name is the handle by which menuItem finds the item again, so it has to be unique
  // and must be changed together with its callers.
  item->setObjectName(QString::fromLatin1(name));
  return item;
}

QMenu* frmMain::addMenu(QMenu* parent, const char* name, const QString& caption) {
  QMenu* menu = parent ? parent->addMenu(caption) : menuBar()->addMenu(caption);
  menu->setObjectName(QString::fromLatin1(name));
  // The menu and its action share one name. findChild also matches on type, so menuItem returns
  // the action, through which a whole menu can be hidden or disabled.
  menu->menuAction()->setObjectName(QString::fromLatin1(name));
  return menu;
}

// Searches all descendants and returns null for an unknown name. GetSettingsFromRegistry uses the
// result directly, so the items it names must exist before it runs.
QAction* frmMain::menuItem(const QString& name) const { return findChild<QAction*>(name); }

QAction* frmMain::toolbarButton(const QString& key) const { return tbToolbar1->findChild<QAction*>(key); }

// ---- refusal checks ----------------------------------------------------------------

bool frmMain::CheckLibrary() {
  if (appState().DllsUsable) return true;
  MsgBox(QStringLiteral("Missing DLL - cannot use this feature"), vbCritical);
  return false;
}

bool frmMain::CheckTraining() {
  if (trainingState().TrainingStopped) return true;
  MsgBox(QStringLiteral("The network is currently being trained.\r\nPlease stop the training."), vbInformation);
  return false;
}

// The same test as CheckTraining, but it reports through the program's own notice window instead
// of a message box.
bool frmMain::CheckTrainingShort() {
  if (trainingState().TrainingStopped) return true;
  ShowOKMessage(QStringLiteral("The network is currently being trained - stop the training!"));
  return false;
}

bool frmMain::CheckOutputIsBinary() {
  // Reads a setting and does not look at the data; the answer is returned even after the message,
  // so callers can chain it with others.
  const bool binary = classifierSettings().PotentialClassifier;
  if (!binary) MsgBox(QStringLiteral("The ouput needs to be binary to use this feature."), vbInformation);
  return binary;
}

// An open workbench window is reported before running training, so the user gets one message at a
// time. The flag changes only the wording, not the outcome.
bool frmMain::CheckFeatureAvailable(bool forDevelopmentKit) {
  const Workbench& bench = workbench();
  if (bench.WorkbenchOpen) {
    // The window the message names may be behind another: it comes to the front first.
    if (QWidget* open = openWorkbenchForm(); open && MainForm()) MainForm()->showChildForm(open);
    const QString close = QStringLiteral("Please close the form '") + bench.WorkbenchCaption +
                          QStringLiteral("' in order to continue.");
    MsgBox(forDevelopmentKit
               ? QStringLiteral("The 'Development Kit' is only for the main neural network models.\r\n") + close
               : close,
           vbInformation);
    return false;
  }
  return CheckTraining();
}

// ---- menus -------------------------------------------------------------------------

void frmMain::createMenus() {
  // The order of these calls is the order of the menus on the bar. The toolbar does not exist yet,
  // so handlers may use it only when triggered, not while the menus are being built.
  createFileMenu();
  createNeuralMenu();
  createClassifiersMenu();
  createDataMenu();
  createOptionsMenu();
  createToolsMenu();
  createHiddenMenus();
  createHelpMenu();
}

void frmMain::createFileMenu() {
  QMenu* file = addMenu(nullptr, "mnuFile", QStringLiteral("File"));
  connect(addItem(file, "mnuFileNew", QStringLiteral("New")), &QAction::triggered, this, &frmMain::mnuFileNew_Click);
  QAction* open = addItem(file, "mnuFileOpen", QStringLiteral("Open"));
  // Hidden and disabled, yet still created, so its name can be looked up.
  open->setVisible(false);
  open->setEnabled(false);
  connect(open, &QAction::triggered, this, [] { QApplication::beep(); });
  file->addSeparator();
  QAction* save = addItem(file, "mnuFileSave", QStringLiteral("Save Model"));
  save->setEnabled(false);
  connect(save, &QAction::triggered, this, [] { WriteWeightsFile(); });
  QAction* saveAs = addItem(file, "mnuFileSaveAs", QStringLiteral("Save Model As..."));
  saveAs->setEnabled(false);
  connect(saveAs, &QAction::triggered, this, [] { SaveModelAs(); });
  QAction* autosave = addItem(file, "mnuAutosave", QStringLiteral("AutoSave"));
  autosave->setCheckable(true);
  autosave->setEnabled(false);
  connect(autosave, &QAction::triggered, this, [autosave] {
    // State first, tick second: the setting is inverted and the tick is then copied from it.
    // fFileNew clears both together for the same reason.
    appState().AutoSave = !appState().AutoSave;
    autosave->setChecked(appState().AutoSave);
  });
  file->addSeparator();
  QAction* copy = addItem(file, "mnuCopy", QStringLiteral("Copy Picture"));
  copy->setEnabled(false);
  connect(copy, &QAction::triggered, this, &frmMain::CopyPicture);
  file->addSeparator();
  connect(addItem(file, "mnuFileExit", QStringLiteral("Exit")), &QAction::triggered, this, [] { ExitProgram(); });
}

// Called after a change in how errors are measured. The fresh errors also replace the best ones,
// since bests taken under the former setting could not be compared with what follows.
void frmMain::recomputeErrors(bool redraw) {
  CalculateNetworkErrors();
  Evaluation& e = evaluation();
  // Assignment runs from right to left, so the current error reaches the best value first and then
  // this one.
  e.ThisErrorTr = e.BestErrorTr = e.ErrorTr;
  e.ThisErrorTe = e.BestErrorTe = e.ErrorTe;
  display_errors();
  if (redraw) PlotGraph();
}

void frmMain::createNeuralMenu() {
  QMenu* neural = addMenu(nullptr, "mnuNeur", QStringLiteral("Neural"));
  connect(addItem(neural, "mnuModelDescription", QStringLiteral("Model Description")), &QAction::triggered, this,
          [] { showWorkbenchWindowModal(QStringLiteral("formNetDescription")); });
  neural->addSeparator()->setVisible(false);
  QAction* netFinder = addItem(neural, "mnuNetfinder", QStringLiteral("Net Finder"));
  netFinder->setVisible(false);
  connect(netFinder, &QAction::triggered, this, &frmMain::ShowNetFinderView);
  neural->addSeparator();
  QAction* extrapolate = addItem(neural, "mnuExtrapolate", QStringLiteral("Prevent Extrapolation"));
  QAction* warnings = addItem(neural, "mnuExtrapolationWarnings", QStringLiteral("Extrapolation Warnings"));
  neural->addSeparator();
  QAction* plotExcluded = addItem(neural, "mnuPlotExcluded", QStringLiteral("Plot Excluded Data"));
  connect(addItem(neural, "mnuExcludeNone", QStringLiteral("Exclude None")), &QAction::triggered, this,
          [] { AddExcludedPatternsBack(); });
  neural->addSeparator();
  QAction* autoExclude = addItem(neural, "mnuAutoExclude", QStringLiteral("Auto Exclude"));
  QAction* autoPrune = addItem(neural, "mnuAutoPrune", QStringLiteral("Auto Prune"));
  neural->addSeparator();
  QMenu* options = addMenu(neural, "mnuClassOptions", QStringLiteral("Classifier Options"));
  QAction* algorithm = addItem(options, "mnuCassifierAlgorithm", QStringLiteral("Classifier Algorithm"));
  QAction* equalise = addItem(options, "mnuEqualiseSetSizes", QStringLiteral("Equalise Set Sizes"));
  QAction* consider = addItem(options, "mnuConsiderSetSize", QStringLiteral("Consider Set Size"));
  QAction* costs = addItem(options, "mnuClassifierCosts", QStringLiteral("Costs and Ratios"));
  neural->addSeparator();
  QAction* bestTrain = addItem(neural, "mnuBestTrain", QStringLiteral("Best Train"));
  QAction* bestTest = addItem(neural, "mnuBestTest", QStringLiteral("Best Test"));
  QAction* fast = addItem(neural, "mnuDllsOff", QStringLiteral("Fast"));
  for (QAction* item : {extrapolate, warnings, plotExcluded, autoExclude, autoPrune, algorithm, equalise, consider, fast})
    item->setCheckable(true);
  // These four start ticked and the others unticked. The ticks for extrapolation, its warnings and
  // excluded data are set later, when GetSettingsFromRegistry has read the stored values.
  for (QAction* item : {algorithm, equalise, consider, fast}) item->setChecked(true);
  equalise->setVisible(false);
  consider->setVisible(false);
  fast->setEnabled(false);
  fast->setVisible(false);

  connect(extrapolate, &QAction::triggered, this, [extrapolate] {
    BeepIfEnabled();
    toggleSetting(extrapolate, programSettings().StopExtrapolation, "StopExtrapolation");
    // The training ranges are brought up to date before the errors below are recalculated;
    // switching off needs no new ranges.
    if (programSettings().StopExtrapolation) get_maxmin_train();
    // While training runs, or with no training window loaded, only the setting changes and nothing
    // is redrawn here.
    if (trainingState().TrainingStopped && loadedForm(QStringLiteral("frmTrain"))) {
      CalculateNetworkErrors();
      display_errors();
      PlotGraph();
    }
  });
  connect(warnings, &QAction::triggered, this,
          [warnings] { toggleSetting(warnings, programSettings().ExtrapolationWarnings, "ExtrapolationWarnings"); });
  connect(plotExcluded, &QAction::triggered, this, [plotExcluded] {
    toggleSetting(plotExcluded, programSettings().PlotExcluded, "PlotExcluded");
    PlotGraph();
  });
  // Switching off clears the flag and hides the indicator in the training window, if there is one.
  // Switching on only opens the dialog, because this code never sets the flag itself. The tick is
  // copied from the flag afterwards, so if the dialog closes with the flag still false, the tick
  // Qt had just set disappears again.
  const auto autoToggle = [](QAction* item, bool TrainingState::*flag, const char* indicator, const char* dialog) {
    TrainingState& t = trainingState();
    if (t.*flag) {
      t.*flag = false;
      if (QWidget* train = loadedForm(QStringLiteral("frmTrain")))
        if (QWidget* shown = train->findChild<QWidget*>(QString::fromLatin1(indicator))) shown->hide();
    } else {
      showWorkbenchWindowModal(QString::fromLatin1(dialog));
    }
    item->setChecked(t.*flag);
  };
  // The helper is captured by copy because it is a local that is gone once the menu has been
  // built.
  connect(autoExclude, &QAction::triggered, this, [autoExclude, autoToggle] {
    autoToggle(autoExclude, &TrainingState::AutoExclude, "picExcluding", "FrmExcludeAuto");
  });
  connect(autoPrune, &QAction::triggered, this, [autoPrune, autoToggle] {
    autoToggle(autoPrune, &TrainingState::AutoPrune, "picPruning", "frmPruneAuto");
  });
  // These three invert their own tick: it has flipped when the handler runs.
  connect(algorithm, &QAction::triggered, this, [this, algorithm, costs] {
    // The setting is stored first, so the two window operations and the recalculation that follow
    // work with the new choice.
    classifierSettings().Classifier = algorithm->isChecked();
    costs->setEnabled(classifierSettings().Classifier);
    callWindowOperation(QStringLiteral("frmTrain"), "SetErrorLabels");
    callWindowOperation(QStringLiteral("frmTrain"), "SetClassifierControls");
    recomputeErrors(true);
  });
  connect(equalise, &QAction::triggered, this, [equalise] {
    classifierSettings().EqualiseSetSizesOn = equalise->isChecked();
    // Only switching on calls the equalising step; switching off just records the choice.
    if (classifierSettings().EqualiseSetSizesOn) EqualiseSetSizes(true);
  });
  connect(consider, &QAction::triggered, this, [this, consider] {
    classifierSettings().ConsiderSetSize = consider->isChecked();
    recomputeErrors(false);
  });
  connect(costs, &QAction::triggered, this, [] { showWorkbenchWindowModal(QStringLiteral("formClassifierCosts")); });
  connect(bestTrain, &QAction::triggered, this, [this] {
    if (CheckTrainingShort()) CopyBestTrainWeights();
  });
  connect(bestTest, &QAction::triggered, this, [] { UseBestTestWeights(); });
  // The tick has already flipped when this runs: ticked now means the library is used.
  connect(fast, &QAction::triggered, this, [fast] { appState().DllsUsable = fast->isChecked(); });
}

void frmMain::CopyBestTrainWeights() {
  // Without an evaluated training pattern there are no best weights to take, so the live network
  // is left alone.
  if (evaluation().TrainPatsEvaluated <= 0) return;
  Network& net = network();
  // Two best sets are kept, one for classification and one for plain error, and the current mode
  // picks between them. Both calls pass the same hidden-layer bounds and bias index.
  if (classifierSettings().Classifier)
    weight_holder(net.BestTrainClassWIH, net.BestTrainClassWHO, net.WIH, net.WHO, net.FirstHidden, net.LastHidden,
                  net.BiasIndex);
  else
    weight_holder(net.BestTrainWIH, net.BestTrainWHO, net.WIH, net.WHO, net.FirstHidden, net.LastHidden, net.BiasIndex);
  // Errors, labels and graph still describe the earlier weights, so all three are renewed, with
  // the calculation before the display.
  CalculateNetworkErrors();
  display_errors();
  PlotGraph();
}

void frmMain::CopyPicture() {
  try {
    QClipboard* clipboard = QGuiApplication::clipboard();
    // Cleared before anything is looked up, so when no picture can be found the clipboard ends up
    // empty instead of keeping older content.
    clipboard->clear();
    QWidget* train = loadedForm(QStringLiteral("frmTrain"));
    if (!train) return;
    for (const char* name : {"pic1", "pic2", "pic3", "pic4", "pic5", "pic6", "pic7", "pic8", "Pic9", "Pic10", "Pic11",
                             "pic12", "pic13", "pic14"}) {
      // Object names are compared with regard to case, so the mixture of "pic8" and "Pic9" has to
      // match the names in the training window.
      QWidget* area = train->findChild<QWidget*>(QString::fromLatin1(name));
      // Asks whether the area would show if the training window did, so a picture can be copied
      // even while that window is hidden.
      if (area && area->isVisibleTo(train)) {
        // The first visible area in list order wins; the rest are not looked at.
        clipboard->setPixmap(area->grab());
        return;
      }
    }
  } catch (const std::exception& e) {
    MsgBox(QString::fromStdString(e.what()), vbOKOnly);
  }
}

// The checks run from the library to open windows and training to the output type, and the first
// refusal ends the call with its own message.
void frmMain::openClassifier(int16_t algorithm, bool libraryCheck) {
  if (libraryCheck && !CheckLibrary()) return;
  if (!CheckFeatureAvailable(false)) return;
  if (!CheckOutputIsBinary()) return;
  QWidget* form = workbenchWindow(QStringLiteral("ClassifierForm"));
  if (!form) return;
  // The window is created first, told its algorithm through a property and only then shown, so the
  // number is in place when it appears. Showing it first would display it with an earlier choice
  // or none.
  form->setProperty("Algorithm", static_cast<int>(algorithm));
  showWorkbenchWindow(QStringLiteral("ClassifierForm"));
}

void frmMain::createClassifiersMenu() {
  QMenu* classifiers = addMenu(nullptr, "mnuClassifiers", QStringLiteral("Classifiers"));
  // The SVM build uses the numeric library's routines too, so it checks for it.
  struct Item { const char* name; const char* caption; int16_t algorithm; bool libraryCheck; };
  // The numbers are passed on to ClassifierForm and do not follow the menu order: Boosting Neural
  // is 6 but stands before Decision Tree, which is 5. Items can be moved, but must keep their
  // numbers.
  const Item items[] = {{"mnuLogistic", "Logistic Regression", 0, true},  {"mnuNeuralC", "Neural Net", 1, true},
                        {"mnuCSVM", "Support Vector Machine", 2, true},  {"mnuMIVBuilder", "Scorecard Builder", 3, true},
                        {"mnuIVRanker", "Variable Ranker", 4, true},     {"mnuNeuralBoosting", "Boosting Neural", 6, true},
                        {"mnuDecisionTree", "Decision Tree", 5, true},   {"mnuDecisionForest", "Decision Forest", 7, false},
                        {"mnuMARS", "M@RS", 8, false}};
  for (const Item& item : items) {
    // Each handler holds its own copy of the item, since the table is a local; the texts inside
    // are literals and stay valid.
    connect(addItem(classifiers, item.name, QString::fromLatin1(item.caption)), &QAction::triggered, this,
            [this, item] { openClassifier(item.algorithm, item.libraryCheck); });
  }
  classifiers->addSeparator();
  // The chained checks stop at the first refusal, so at most one message appears.
  connect(addItem(classifiers, "mnuScorecard", QStringLiteral("Model Monitor")), &QAction::triggered, this, [] {
    if (CheckOutputIsBinary() && CheckLibrary() && CheckTraining()) showWorkbenchWindow(QStringLiteral("formScorecard"));
  });
}

void frmMain::createDataMenu() {
  QMenu* data = addMenu(nullptr, "mnuData", QStringLiteral("Data"));
  connect(addItem(data, "mnuDataSummary", QStringLiteral("Data Summary")), &QAction::triggered, this, [] {
    if (!CheckLibrary() || !CheckTraining()) return;
    // An exception must not travel out of a handler into Qt's event loop, so it ends here as a
    // message.
    try {
      showWorkbenchWindow(QStringLiteral("frmDataSummary"));
    } catch (const std::exception& e) {
      MsgBox(QString::fromStdString(e.what()), vbOKOnly);
    }
  });
  connect(addItem(data, "mnuRarorOze", QStringLiteral("Data Recoding")), &QAction::triggered, this, [] {
    if (!CheckLibrary() || !CheckFeatureAvailable(false)) return;
    try {
      if (QWidget* form = workbenchWindow(QStringLiteral("RecodingForm"))) {
        // The classifiers use 0 to 8 for this property, so -1 cannot be mistaken for one of them.
        form->setProperty("Algorithm", -1);
        showWorkbenchWindow(QStringLiteral("RecodingForm"));
      }
    } catch (const std::exception& e) {
      MsgBox(QString::fromStdString(e.what()), vbOKOnly);
    }
  });
  connect(addItem(data, "mnu3DViewer", QStringLiteral("3D Viewer")), &QAction::triggered, this, [] {
    if (!CheckLibrary()) return;
    // Two inputs are refused and three pass. This comes before the training check, so stopping the
    // training is asked for only when the viewer could open afterwards.
    if (dataSelection().InputNames.size() < 3) {
      MsgBox(QStringLiteral("3 variables are required for this feature to be useful"), vbInformation);
      return;
    }
    if (CheckTraining()) showWorkbenchWindow(QStringLiteral("formAV"));
  });
}

void frmMain::createOptionsMenu() {
  QMenu* options = addMenu(nullptr, "mnuOptions", QStringLiteral("Options"));
  connect(addItem(options, "mnuOpts", QStringLiteral("Option Menu")), &QAction::triggered, this, [this] {
    // Lives on the stack: exec returns only once the dialog is closed, and it is destroyed right
    // after.
    frmSettings settings(this);
    settings.exec();
  });
  QAction* toolbarItem = addItem(options, "mnuViewToolbar", QStringLiteral("Toolbar"));
  toolbarItem->setCheckable(true);
  toolbarItem->setChecked(true);
  // The toolbar pointer is read at the click, through this, because the toolbar is created only
  // after the menus.
  connect(toolbarItem, &QAction::triggered, this, [this, toolbarItem] { tbToolbar1->setVisible(toolbarItem->isChecked()); });
  QAction* beep = addItem(options, "mnuSound", QStringLiteral("Beep"));
  beep->setCheckable(true);
  beep->setVisible(false);
  beep->setEnabled(false);
  connect(beep, &QAction::triggered, this, [beep] {
    programSettings().Beep = !programSettings().Beep;
    beep->setChecked(programSettings().Beep);
  });
}

void frmMain::createToolsMenu() {
  QMenu* tools = addMenu(nullptr, "mnuTools", QStringLiteral("Tools"));
  connect(addItem(tools, "mnuKorvalenDK", QStringLiteral("Export Model")), &QAction::triggered, this, [] {
    if (CheckFeatureAvailable(true)) LaunchModelConverter();
  });
  connect(addItem(tools, "mnuDataLink", QStringLiteral("Create Data Link")), &QAction::triggered, this, [this] {
    frmDataLink link(this);
    link.exec();
  });
  QMenu* favourites = addMenu(tools, "mnuDBFavourites", QStringLiteral("Database Favourites"));
  struct Kind { const char* name; const char* caption; int16_t kind; };
  // As with the classifiers, the kind numbers do not follow the menu order: Oracle is 3 and
  // Teradata 2.
  for (const Kind& k : {Kind{"mnuSASFiles", "SAS", 1}, Kind{"mnuORACLEfiles", "Oracle", 3},
                        Kind{"mnuTERADATAFiles", "Teradata", 2}, Kind{"mnuSQLSERVERFiles", "SQL Server / other UDL", 4}}) {
    connect(addItem(favourites, k.name, QString::fromLatin1(k.caption)), &QAction::triggered, this, [k] {
      // Set before the window opens, because all four items open the same one and this number
      // alone tells them apart.
      appState().FavouritesKind = k.kind;
      showWorkbenchWindowModal(QStringLiteral("frmSASFiles"));
    });
  }
  connect(addItem(tools, "mnuHandyTools", QStringLiteral("Handy tools")), &QAction::triggered, this,
          [] { LaunchToolCollection(); });
  connect(addItem(tools, "mnuHtml2Xl", QStringLiteral("html 2 xl")), &QAction::triggered, this,
          [] { showWorkbenchWindowModal(QStringLiteral("formHTML2XL")); });
  tools->addSeparator();
  connect(addItem(tools, "mnuCreateBatchFile", QStringLiteral("Create Batch File")), &QAction::triggered, this,
          [] { showWorkbenchWindowModal(QStringLiteral("frmCreateBatchFile")); });
  connect(addItem(tools, "mnuRunBatchFile", QStringLiteral("Run Batch File")), &QAction::triggered, this,
          [] {
            // The run unloads the open model first: ask as File > New does.
            if (!trainingState().TrainingStopped) {
              ShowOKMessage(QStringLiteral("The network is currently being trained - stop the training!"));
              return;
            }
            if (appState().ModelChanged) {
              // The answer is held back until the next question has been confirmed. With No there,
              // ModelChanged stays true, and a later New or exit asks about the work again.
              const bool givenUp = AskSaveCurrentWork();
              if (MsgBox(QStringLiteral("Are you sure you want to load new data"), vbYesNo | vbQuestion) != vbYes)
                return;
              if (givenUp) appState().ModelChanged = false;
            }
            RunBatchFile();
          });
  QAction* cancelBatch = addItem(tools, "mnuCancelBatchRun", QStringLiteral("Cancel Batch Run"));
  cancelBatch->setEnabled(false);
  connect(cancelBatch, &QAction::triggered, this, [] {
    // Two separate signals: the training window is told to stop now, and the flag is left for the
    // batch run to find.
    callWindowOperation(QStringLiteral("frmTrain"), "stoptraining");
    batchRun().BatchCancel = true;
  });
  QAction* frequency = addItem(tools, "mnuFrequecyCounter", QStringLiteral("Frequency Counter"));
  frequency->setVisible(false);
  connect(frequency, &QAction::triggered, this, [] { LaunchFrequencyTool(); });
}

void frmMain::createHiddenMenus() {
  QMenu* view = addMenu(nullptr, "mnuView", QStringLiteral("View"));
  // Hiding the menu's action takes the whole menu off the bar, while its items still exist and can
  // be found by name.
  view->menuAction()->setVisible(false);
  view->menuAction()->setEnabled(false);
  addItem(view, "mnuViewStatusBar", QStringLiteral("Status Bar"))->setEnabled(false);

  QMenu* language = addMenu(nullptr, "mnuLan", QStringLiteral("Language"));
  language->menuAction()->setVisible(false);
  const char* const languages[] = {"English", "French", "German", "Spanish"};
  // Counts from 1 because the number becomes part of the object name: English is mnuLanguage(1)
  // and reads entry 0 of the table.
  for (int i = 1; i <= 4; ++i) {
    QAction* item = language->addAction(QString::fromLatin1(languages[i - 1]));
    item->setObjectName(QStringLiteral("mnuLanguage(%1)").arg(i));
    item->setCheckable(true);
    item->setChecked(i == 1);
    item->setEnabled(false);
    const QString name = QString::fromLatin1(languages[i - 1]);
    // The language name is captured by copy, so each item keeps its own after the loop has moved
    // on.
    connect(item, &QAction::triggered, this, [name] {
      appState().InterfaceLanguage = name;
      SetInterfaceLanguage();
    });
  }

  QMenu* xy1 = addMenu(nullptr, "mnuXY1Excluding", QStringLiteral("XY1Exclude"));
  xy1->menuAction()->setVisible(false);
  struct Mode { const char* name; const char* caption; int16_t mode; };
  for (const Mode& m : {Mode{"mnuXY1Exclude", "Exclude", 1}, Mode{"mnuXY1Include", "Include", 2},
                        Mode{"mnuXY1Cancel", "Cancel", 0}})
    connect(addItem(xy1, m.name, QString::fromLatin1(m.caption)), &QAction::triggered, this,
            [m] { graphState().XY1SelectMode = m.mode; });
}

void frmMain::createHelpMenu() {
  QMenu* help = addMenu(nullptr, "mnuHelp", QStringLiteral("Help"));
  addItem(help, "mnuHints", QStringLiteral("General Help"))->setVisible(false);
  connect(addItem(help, "mnuHelpContents", QStringLiteral("Help")), &QAction::triggered, this, [] { OpenHelpFile(); });
  connect(addItem(help, "mnuHelpMe", QStringLiteral("Online Help")), &QAction::triggered, this,
          [this] { ShellOpenUrl(this, makerWebAddress() + QStringLiteral("helpfiles/index.html")); });
  connect(addItem(help, "mnuShowTips", QStringLiteral("Tips")), &QAction::triggered, this, [this] { ShowTips(this); });
  // Hidden from the user but still needed: GetSettingsFromRegistry looks it up by name to set its
  // tick.
  QAction* korTips = addItem(help, "mnuKorTips", QStringLiteral("Active Kor Tips"));
  korTips->setCheckable(true);
  korTips->setChecked(true);
  korTips->setVisible(false);
  connect(korTips, &QAction::triggered, this, [korTips] { toggleSetting(korTips, programSettings().Kortips, "Kortips"); });
  addItem(help, "mnuDemo", QStringLiteral("About the Demos Data"))->setVisible(false);
  help->addSeparator();
  connect(addItem(help, "mnuLatestRelease", QStringLiteral("Check for New Release")), &QAction::triggered, this,
          [] { checkForVersionUpdate(); });
  connect(addItem(help, "mnuQindara", QStringLiteral("Korvalen Website")), &QAction::triggered, this,
          [this] { ShellOpenUrl(this, makerWebAddress()); });
  connect(addItem(help, "mnuNewsgroup", QStringLiteral("Korvalen Newsgroup")), &QAction::triggered, this,
          [this] { ShellOpenUrl(this, makerNewsgroupAddress()); });
  connect(addItem(help, "mnuEmail", QStringLiteral("Email Support")), &QAction::triggered, this,
          [this] { ShellOpenDocument(this, supportEmailAddress()); });
  help->addSeparator();
  connect(addItem(help, "mnuHelpAbout", QStringLiteral("About Korvalen...")), &QAction::triggered, this, [this] {
    frmAbout about(this);
    about.exec();
  });
}

// ---- toolbar and result views ---------------------------------------------------------

void frmMain::createToolbar() {
  tbToolbar1 = addToolBar(QStringLiteral("Toolbar"));
  tbToolbar1->setObjectName(QStringLiteral("tbToolbar1"));
  // Each pair holds the caption and the key by which the code knows the button; a pair of nulls
  // stands for a separator.
  const std::pair<const char*, const char*> buttons[] = {
      {"New", "new"}, {"Save", "save"}, {nullptr, nullptr}, {"Train", "train"}, {"Importance", "importance"},
      {"Find", "netfinder"}, {"Output", "output"}, {"Predict", "predict"}, {"Scan", "scan"}, {nullptr, nullptr},
      {"Export", "export"}, {"Excel", "excel"}, {nullptr, nullptr}, {"Summary", "summary"}, {nullptr, nullptr},
      {"Help", "help"}};
  for (const auto& [caption, key] : buttons) {
    if (!caption) {
      tbToolbar1->addSeparator();
      continue;
    }
    QAction* button = tbToolbar1->addAction(QString::fromLatin1(caption));
    // The key is stored twice: as object name for toolbarButton, and as data for the click
    // handler.
    button->setObjectName(QString::fromLatin1(key));
    button->setData(QString::fromLatin1(key));
  }
  // The view buttons show which result view is in front.
  toolbarButton(QStringLiteral("train"))->setCheckable(true);
  // One handler serves the whole toolbar and tells the buttons apart by key, so a new button needs
  // a row above and a branch there.
  connect(tbToolbar1, &QToolBar::actionTriggered, this, &frmMain::tbToolbar1_ButtonClick);
}

// Leaves the toolbar as it was before the refused click: the wait cursor goes before the message
// appears, and the training button is ticked again, since that view stays in front.
void frmMain::refuseFromToolbar() {
  unsetCursor();
  toolbarButton(QStringLiteral("train"))->setChecked(true);
  tbToolbar1->update();
  MsgBox(QStringLiteral("The network is currently being trained. Please stop the training and reselect."), vbOKOnly);
}

void frmMain::tbToolbar1_ButtonClick(QAction* button) {
  if (!button) return;
  // Each way out from here has to restore the cursor; refuseFromToolbar does so itself, and the
  // other paths reach the end of the method.
  setCursor(Qt::WaitCursor);
  const QString key = button->data().toString();
  const bool training = !trainingState().TrainingStopped;
  // Links a button key to the name kept in CurrentView and the method that shows the view. Key and
  // name can differ: "scan" stands for "ViewWeights" and "predict" for "Query".
  struct View { const char* key; const char* view; void (frmMain::*show)(); };
  static const View views[] = {{"predict", "Query", &frmMain::ShowQueryView},
                               {"importance", "VariableImportance", &frmMain::ShowImportanceView},
                               {"scan", "ViewWeights", &frmMain::ShowWeightsView},
                               {"output", "Output", &frmMain::ShowOutputView},
                               {"netfinder", "Netfinder", &frmMain::ShowNetFinderView}};
  if (key == QLatin1String("new")) {
    if (training) return refuseFromToolbar();
    mnuFileNew_Click();
  } else if (key == QLatin1String("save")) {
    WriteWeightsFile();
  } else if (key == QLatin1String("train")) {
    // A click on a ticked button would untick it, so the tick is forced back on whether or not the
    // view changes.
    button->setChecked(true);
    if (appState().CurrentView != QLatin1String("Train")) {
      appState().CurrentView = QStringLiteral("Train");
      ShowTrainingView();
    }
  } else if (key == QLatin1String("summary")) {
    ShowSummaryView();
  } else if (key == QLatin1String("help")) {
    OpenHelpFile();
  } else if (key == QLatin1String("excel")) {
    XLGeneration();
  } else if (key == QLatin1String("export")) {
    if (training) return refuseFromToolbar();
    LaunchModelConverter();
  } else {
    for (const View& v : views) {
      if (key != QLatin1String(v.key)) continue;
      // Already in front: break, not return, so that the cursor is still restored below.
      if (appState().CurrentView == QLatin1String(v.view)) break;
      // Refused before any state changes, so CurrentView and the ticks go on describing the
      // training view.
      if (training) return refuseFromToolbar();
      // Written before the view is shown, because a show method may set it back to "Train" when it
      // refuses; written afterwards, it would undo that.
      appState().CurrentView = QString::fromLatin1(v.view);
      toolbarButton(QStringLiteral("excel"))->setEnabled(false);
      toolbarButton(QStringLiteral("train"))->setChecked(false);
      (this->*v.show)();
      break;
    }
  }
  tbToolbar1->update();
  unsetCursor();
}

// Only swaps the windows. CurrentView and the button's tick are left to the caller.
void frmMain::ShowTrainingView() {
  HideChildForms();
  showWorkbenchWindow(QStringLiteral("frmTrain"));
}

void frmMain::ShowWeightsView() {
  HideChildForms();
  showWorkbenchWindow(QStringLiteral("frmViewWeights"));
}

void frmMain::ShowOutputView() {
  HideChildForms();
  showWorkbenchWindow(QStringLiteral("frmOutput"));
}

void frmMain::ShowQueryView() {
  // Sets its own wait cursor and clears it at the end, so it does not depend on being called from
  // the toolbar.
  setCursor(Qt::WaitCursor);
  HideChildForms();
  // Lets the hiding of the former view reach the screen before the query window starts its work.
  QCoreApplication::processEvents();
  // A new window builds and fills itself in its load; a loaded one is refreshed.
  QWidget* query = openForms().QueryOpen ? loadedForm(QStringLiteral("frmQuery")) : nullptr;
  // Called by name as a direct connection, so the refresh has finished before the window is shown
  // below.
  if (query) QMetaObject::invokeMethod(query, "RefreshQueryView", Qt::DirectConnection);
  else query = workbenchWindow(QStringLiteral("frmQuery"));
  if (query) showChildForm(query);
  unsetCursor();
}

void frmMain::ShowImportanceView() {
  // Checks again although the toolbar handler has done so, because the method may be entered
  // another way. A refusal leads back to the training view, with CurrentView and the button set to
  // match.
  if (!trainingState().TrainingStopped) {
    MsgBox(QStringLiteral("The network is currently being trained.\r\nStop training and reselect"), vbInformation);
    appState().CurrentView = QStringLiteral("Train");
    ShowTrainingView();
    toolbarButton(QStringLiteral("train"))->setChecked(true);
    return;
  }
  HideChildForms();
  showWorkbenchWindow(QStringLiteral("frmVariableImportance"));
}

void frmMain::ShowNetFinderView() {
  // The Neural menu's item calls this method directly, without the toolbar's training check, so
  // the check is needed here.
  if (!trainingState().TrainingStopped) {
    MsgBox(QStringLiteral("The network is currently being trained.\r\nStop training and reselect 'Find'"), vbInformation);
    appState().CurrentView = QStringLiteral("Train");
    ShowTrainingView();
    toolbarButton(QStringLiteral("train"))->setChecked(true);
    return;
  }
  HideChildForms();
  showWorkbenchWindow(QStringLiteral("formNetFinder"));
}

// Opens modally over the current view, so nothing is hidden and CurrentView stays as it is.
void frmMain::ShowSummaryView() { showWorkbenchWindowModal(QStringLiteral("frmSummary")); }

void frmMain::Form_Load() {
  // Settings come first, as the steps after them may depend on the values. The window must be
  // visible before InitialProg, because child windows are fitted to the real size of the child
  // area, and the command line comes last because it works through the launcher.
  GetSettingsFromRegistry();
  SetDefaultSettings();
  DisableToolbar();
  SaveNumberSeparators();
  const QSize screen = screenSizeTwips();
  // Width and height are chosen separately, in twips: a screen of 15360 by 9600 gives a window of
  // 13365 by 9100.
  const int width = screen.width() >= 13365 ? 13365 : 12150;
  const int height = screen.height() >= 10010 ? 10010 : 9100;
  resize(twipsToPixelsX(width), twipsToPixelsY(height));
  move(0, 0);
  show();
  InitialProg();
  StartFromCommandLine();
}

void frmMain::InitialProg() {
  // Clears the other windows out first, so the launcher starts alone.
  UnloadChildForms();
  auto* launcher = new frmWhat;
  // No pointer is kept here; later code asks launcherForm() for the launcher.
  launcher->Form_Load();
}

void frmMain::showChildForm(QWidget* form) {
  // A form shown before already has its frame as parent, so it is wrapped only once and the
  // connection below is made only once per frame.
  auto* sub = qobject_cast<QMdiSubWindow*>(form->parentWidget());
  if (!sub) {
    // A window that chose its size keeps it inside its child frame.
    const QSize chosen = form->testAttribute(Qt::WA_Resized) ? form->size() : QSize();
    // The frame becomes the form's parent and owner; with delete-on-close set, closing the frame
    // destroys both.
    sub = mdi_->addSubWindow(form);
    sub->setAttribute(Qt::WA_DeleteOnClose);
    addCtrlF4ToClose(sub);
    // The frame's extra is the difference of the two size hints. With hints of 400x300 for the
    // form and 408x330 for the frame, a chosen 500x350 becomes 508x380.
    if (chosen.isValid()) sub->resize(chosen + (sub->sizeHint() - form->sizeHint()));
    // Restoring gives back the geometry from before the child was maximised, which a main
    // window made smaller since would leave partly out of sight. The frame sets it after
    // the state has changed, so the fit waits for that.
    connect(sub, &QMdiSubWindow::windowStateChanged, this, [this, sub](Qt::WindowStates was, Qt::WindowStates now) {
      const Qt::WindowStates away = Qt::WindowMaximized | Qt::WindowMinimized;
      // Acts only on a change back to normal. Going from maximised to minimised is skipped, as the
      // child still has no normal geometry on screen.
      if (!(was & away) || (now & away)) return;
      // The frame is the timer's context, so the call is dropped if the frame is destroyed before
      // it is due.
      QTimer::singleShot(0, sub, [this, sub] { keepInsideArea(sub); });
    });
  }
  sub->show();
  form->show();
  mdi_->setActiveSubWindow(sub);
  // Comes after showing, when the frame has its real geometry to measure.
  growToHold(sub);
}

void frmMain::keepInsideArea(QMdiSubWindow* sub) {
  // The call arrives by timer, so the child may have been maximised or minimised again since; its
  // geometry is then not ours to change.
  if (sub->windowState() & (Qt::WindowMaximized | Qt::WindowMinimized)) return;
  const QSize room = mdi_->viewport()->size();
  QRect fitted = sub->geometry();
  // Shrinks to the room, but never below the child's minimum. In a room 800 wide, a child of 1000
  // becomes 800, or stays at 900 if that is its minimum.
  fitted.setWidth(std::max(std::min(fitted.width(), room.width()), sub->minimumWidth()));
  fitted.setHeight(std::max(std::min(fitted.height(), room.height()), sub->minimumHeight()));
  // Pulls the child in from the right, then stops at 0. With a room of 800 and a width of 600, a
  // left edge of 350 moves to 200; a child wider than the room gives a negative limit and so
  // starts at 0.
  fitted.moveLeft(std::max(0, std::min(fitted.left(), room.width() - fitted.width())));
  fitted.moveTop(std::max(0, std::min(fitted.top(), room.height() - fitted.height())));
  if (fitted != sub->geometry()) sub->setGeometry(fitted);
}

void frmMain::growToHold(QMdiSubWindow* sub) {
  // The main window grows, never shrinks, until the child fits, but not past the screen.
  // A child placed partly out of sight starts again at the top left, where it fits best.
  if (!mdi_->viewport()->rect().contains(sub->geometry())) sub->move(0, 0);
  // Read after the possible move above, so the overhang is worked out from the final position.
  const QSize room = mdi_->viewport()->size();
  const QRect child = sub->geometry();
  // QRect's right edge is the last pixel inside, hence the + 1: a child 900 wide at 0 ends at 899,
  // and in a room of 800 it needs 100 more.
  const int wider = std::max(0, child.right() + 1 - room.width());
  const int taller = std::max(0, child.bottom() + 1 - room.height());
  if (wider == 0 && taller == 0) return;
  const QSize screenTwips = screenSizeTwips();
  // The title bar and borders lie outside size(), so they are taken off the screen limit
  // separately.
  const QSize frame = frameGeometry().size() - size();
  const QSize screen(twipsToPixelsX(screenTwips.width()) - frame.width() - x(),
                     twipsToPixelsY(screenTwips.height()) - frame.height() - y());
  // The inner maximum keeps the window from shrinking when it already passes the limit. At width
  // 1000 with 300 wanted, a limit of 1200 gives 1200, while a limit of 900 leaves 1000.
  const QSize wanted(std::min(width() + wider, std::max(width(), screen.width())),
                     std::min(height() + taller, std::max(height(), screen.height())));
  if (wanted != size()) resize(wanted);
  // A child that scrolls its own controls is made to fit the room left, so its close box
  // stays in view; the others are reached by scrolling the child area.
  if (sub->widget() && sub->widget()->property("scrollsInFrame").toBool()) {
    // Measured again, because the resize above may have enlarged the area.
    const QSize left = mdi_->viewport()->size();
    const QSize fitted = sub->size().boundedTo(left);
    if (fitted != sub->size()) sub->setGeometry(QRect(QPoint(0, 0), fitted));
  }
}

void frmMain::StartFromCommandLine() {
  QString argument = GetCommandLineArgument();
  // Path and status are reset first, so nothing from an earlier call can pass for the result of
  // this one.
  appState().CommandLineModelFile.clear();
  commandLineStatus = 0;
  switch (commandLineKind(argument)) {
    case CommandLineKind::Model: {
      // Stored before the launcher resumes, so the path is already there when Resuming runs.
      appState().CommandLineModelFile = argument;
      if (frmWhat* launcher = launcherForm()) launcher->Resuming();
      // Unattended, whoever started the program learns that the model was refused (a
      // damaged file, or data it cannot reach): the launcher said why.
      QWidget* train = loadedForm(QStringLiteral("frmTrain"));
      // Resuming returns nothing, so success is read from what it leaves behind: the model file
      // must be the one asked for, and the training window must be visible.
      const bool opened = appState().ModelFile == argument && train && train->isVisible();
      // With a person at the screen the status stays 0, since the refusal was shown there.
      if (isUnattended() && !opened) {
        commandLineStatus = 1;
        tellCaller(stderr, QStringLiteral("Model file ") + QDir::toNativeSeparators(QFileInfo(argument).absoluteFilePath()) +
                               QStringLiteral(": the model could not be opened with its data.\n"));
      }
      break;
    }
    case CommandLineKind::Selections:
      commandLineStatus = TrainOnSelectionsFile(argument) ? 0 : 1;
      break;
    case CommandLineKind::Batch: {
      // Nobody may have to answer while a batch named on the command line runs.
      const bool wasUnattended = isUnattended();
      setForcedUnattended(true);
      RunBatchFile(argument);
      // Puts back the earlier state instead of plain false, so a program started unattended stays
      // so after the batch.
      setForcedUnattended(wasUnattended);
      commandLineStatus = batchExitStatus();
      break;
    }
    case CommandLineKind::None:
      // Both would wait for a person; unattended there is none.
      if (isUnattended()) break;
      ShowTipsAtStartup();
      ReleaseCheckAtStartup();
      break;
  }
}

bool frmMain::TrainOnSelectionsFile(QString path) {
  bool ok = false;
  // The outcome arrives in ok, and all steps below depend on it; when it is false no window is
  // touched and only the report remains.
  SaveCurrentSelectionsToFile(false, path, ok);
  if (ok)
    if (frmWhat* launcher = launcherForm()) launcher->TrainWithLast();
  // The last-data choice shows the field-selection window filled from the file; its OK
  // loads the records and opens the training window. A selection that did not come back
  // whole (a table or output not found, already reported) stays there for the user.
  auto* inputs = qobject_cast<frmInputs*>(loadedForm(QStringLiteral("frmInputs")));
  if (ok && inputs && inputs->isVisible()) {
    auto* chosenInputs = inputs->findChild<QListWidget*>(QStringLiteral("lstInputs"));
    auto* chosenOutput = inputs->findChild<QListWidget*>(QStringLiteral("lstOutput"));
    // Presses the window's OK in the user's place, but only when both lists hold something; with
    // either empty, the window stays open for completion.
    if (chosenInputs && chosenOutput && chosenInputs->count() > 0 && chosenOutput->count() > 0) inputs->btnClose_Click();
  }
  QWidget* train = loadedForm(QStringLiteral("frmTrain"));
  const PatternSet& patterns = patternSet();
  // Each part can fail by itself: the file may not be read, the training window may not appear,
  // the load may fail, or it may bring no records.
  const bool loaded = ok && train && train->isVisible() && !patterns.LoadFailed && patterns.PatternCount > 0;
  // Inputs of the file that were not loaded (already named with why) fail the run.
  const QStringList notLoaded = fieldSelectionState().InputsNotLoaded;
  if (isUnattended()) {
    // Whoever started the program learns what it loaded, or that it did not.
    const QString file = QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
    if (loaded) {
      // Success goes to standard output and problems to standard error, so a load that lacks some
      // inputs writes to both.
      tellCaller(stdout, QStringLiteral("Selections file ") + file + QLatin1Char('\n') + describeLoadedData());
      if (!notLoaded.isEmpty())
        tellCaller(stderr, QStringLiteral("Selections file ") + file + QStringLiteral(": inputs not loaded:\n  ") +
                               notLoaded.join(QStringLiteral("\n  ")) + QLatin1Char('\n'));
    } else if (ok && patterns.PatternCount > 0 && patterns.NumMissingInputPats >= patterns.PatternCount) {
      // Records came, but none whole: say which inputs they lack.
      QStringList gaps;
      const QStringList& names = dataSelection().InputNames;
      // The counts are indexed from the array's own lower bound while the names start at 0, so
      // input 1 takes name 0. The empty test comes first, before the upper bound is asked for.
      for (int64_t i = patterns.MissingByInput.lbound(); !patterns.MissingByInput.empty() &&
                                                       i <= patterns.MissingByInput.ubound(); ++i)
        if (patterns.MissingByInput(i) > 0)
          gaps << QStringLiteral("%1 (missing in %2)").arg(names.value(static_cast<int>(i - 1))).arg(patterns.MissingByInput(i));
      // The total comes from PatternCount, and this branch needs the incomplete records to reach
      // it: 200 loaded with 200 incomplete lands here, 199 does not.
      tellCaller(stderr, QStringLiteral("Selections file ") + file +
                             QStringLiteral(": %1 records were loaded, but every one has a missing value in an input, "
                                            "so there is nothing to train on:\n  ")
                                 .arg(patterns.PatternCount) +
                             gaps.join(QStringLiteral("\n  ")) + QLatin1Char('\n'));
    } else {
      tellCaller(stderr, QStringLiteral("Selections file ") + file +
                             QStringLiteral(": no records were loaded, so there is nothing to train on.\n"));
    }
  }
  // Stricter than having data: with records loaded but one input left out, the training window is
  // open and yet the result is false, which gives exit status 1.
  return loaded && notLoaded.isEmpty();
}

int commandLineExitStatus() { return commandLineStatus; }

// Asks nothing. mnuFileNew_Click puts the questions first, while ReloadLastDataSet calls this
// directly.
void frmMain::fFileNew() {
  UnloadChildForms();
  DisableToolbar();
  appState().AutoSave = false;
  if (QAction* autosave = menuItem(QStringLiteral("mnuAutosave"))) autosave->setChecked(false);
  appState().NewNetwork = true;
  appState().ModelFile.clear();
  // Follows the resetting of the model file and flags, so the launcher starts with no model in
  // place.
  InitialProg();
  appState().SummaryValid = false;
}

void frmMain::mnuFileNew_Click() {
  QCoreApplication::processEvents();
  // The launcher is already in front, so there is nothing to start anew and no question to ask.
  if (appState().CurrentView == QLatin1String("What")) return;
  if (!trainingState().TrainingStopped) {
    ShowOKMessage(QStringLiteral("The network is currently being trained - stop the training!"));
    return;
  }
  // Changes given up count only once New goes ahead.
  const bool givenUp = appState().ModelChanged && AskSaveCurrentWork();
  // Asked even when nothing has changed, because New closes the loaded data in any case.
  if (MsgBox(QStringLiteral("Are you sure you want to load new data"), vbYesNo | vbQuestion) != vbYes) return;
  if (givenUp) appState().ModelChanged = false;
  fFileNew();
}

void frmMain::Form_QueryUnload(bool& cancel) {
  const bool givenUp = appState().ModelChanged && AskSaveCurrentWork();
  // Only No cancels. The question comes even with no unsaved work, and after the one about saving,
  // so a user can save and still stay.
  cancel = MsgBox(QStringLiteral("Do you really want to exit Korvalen?"), vbYesNo | vbQuestion,
                  QStringLiteral("Exit")) == vbNo;
  if (!cancel && givenUp) appState().ModelChanged = false;
}

void frmMain::Form_Unload() {
  // The data connection is closed before the windows go, and EndProgram comes last because it sets
  // the flag that says closing is done.
  CloseDataConnection();
  UnloadChildForms();
  EndProgram();
}

void frmMain::closeEvent(QCloseEvent* event) {
  // Leaving the event loop closes the windows once more: the questions are behind us.
  if (programEnded()) {
    event->accept();
    return;
  }
  bool cancel = false;
  Form_QueryUnload(cancel);
  if (cancel) {
    // Ignoring the event keeps the window open, with ModelChanged still set, so the next attempt
    // asks again.
    event->ignore();
    return;
  }
  // Ends in EndProgram, so the flag tested at the top is set by the time Qt closes the windows
  // again.
  Form_Unload();
  event->accept();
}

void frmMain::UnloadChildForms() {
  // A window that refuses to unload is passed over.
  formRarorOze::setUnloadingWithMainWindow(true);
  for (const char* name : kChildForms) unloadForm(QString::fromLatin1(name));
  // Lowered again at once, because New comes through here too and the main window then stays open.
  formRarorOze::setUnloadingWithMainWindow(false);
}

void frmMain::HideChildForms() {
  // Covers the launcher, training and result windows that can stand in for one another, and hides
  // only those marked open. Others, such as the field selection, are left alone; hiding keeps a
  // window loaded, unlike UnloadChildForms.
  const OpenForms& open = openForms();
  const std::pair<bool, const char*> forms[] = {
      {open.WhatOpen, "frmWhat"},       {open.TrainOpen, "frmTrain"},
      {open.QueryOpen, "frmQuery"},     {open.ViewWeightsOpen, "frmViewWeights"},
      {open.OutputOpen, "frmOutput"},   {open.ImportanceOpen, "frmVariableImportance"},
      {open.NetFinderOpen, "formNetFinder"}};
  for (const auto& [isOpen, name] : forms)
    if (isOpen) hideForm(QString::fromLatin1(name));
}

void frmMain::DisableToolbar() {
  for (QAction* button : tbToolbar1->actions()) {
    if (button->isSeparator()) continue;
    button->setEnabled(false);
    // The training button's tick goes too, as no view is in front. EnableToolbar does not bring it
    // back; that is up to the code showing a view.
    if (button->isCheckable()) button->setChecked(false);
  }
}

void frmMain::EnableToolbar() {
  for (QAction* button : tbToolbar1->actions())
    if (!button->isSeparator()) button->setEnabled(true);
}

// The port is cleared only if it still points here, so a main window installed since keeps its
// place.
frmMain::~frmMain() {
  // The child windows destroyed with this one must not reach it through the port.
  if (mainWindowPort() == this) installMainWindowPort(nullptr);
}

void frmMain::setBusyCursor(bool busy) {
  if (busy) setCursor(Qt::WaitCursor);
  else unsetCursor();
}

void frmMain::resumeFromLauncher() {
  frmWhat* launcher = launcherForm();
  // With no launcher loaded, one is created and looked up again; the second test covers the case
  // that it still cannot be found.
  if (!launcher) {
    InitialProg();
    launcher = launcherForm();
  }
  if (launcher) launcher->Resuming();
}

void frmMain::reloadLastDataSet() { ReloadLastDataSet(); }

void frmMain::GetSettingsFromRegistry() {
  readProgramSettings();
  const ProgramSettings& s = programSettings();
  // Setting a tick in code does not emit triggered, so the handlers do not run and cannot flip the
  // values just read.
  menuItem(QStringLiteral("mnuKorTips"))->setChecked(s.Kortips);
  menuItem(QStringLiteral("mnuExtrapolate"))->setChecked(s.StopExtrapolation);
  menuItem(QStringLiteral("mnuPlotExcluded"))->setChecked(s.PlotExcluded);
  menuItem(QStringLiteral("mnuExtrapolationWarnings"))->setChecked(s.ExtrapolationWarnings);
  menuItem(QStringLiteral("mnuDllsOff"))->setVisible(false);
}

void frmMain::SetDefaultSettings() {
  // Seeds the random numbers once at start, before a network or a data split can draw on them.
  Randomize();
  graphState().XLExportMode = false;
  // The help is HTML in the program folder.
  setHelpFile(programFolder() + QStringLiteral("/help/index.html"));
  classifierSettings().ClassTrainAll = true;
}

void ExitProgram() {
  // Lets waiting events finish, so the menu that gave the command is gone before the questions
  // appear.
  QCoreApplication::processEvents();
  // Goes through closeEvent, so the user is still asked and may refuse; the program has not
  // necessarily ended when this returns.
  if (frmMain* main = MainForm()) main->close();
}

void ReloadLastDataSet() {
  try {
    frmMain* main = MainForm();
    if (!main) return;
    // Starts afresh without asking, then picks the launcher's last-data choice on the user's
    // behalf.
    main->fFileNew();
    if (frmWhat* launcher = launcherForm()) launcher->lblTrainWithLastData_Click();
  } catch (...) {
    // Ends silently, as the command it serves expects.
  }
}

void EndProgram() {
  // Set before the ender or quit runs, because leaving the event loop closes the main window again
  // and closeEvent relies on the flag.
  ended = true;
  // The first pair of parentheses fetches the slot and the second runs what it holds.
  if (enderSlot()) enderSlot()();
  else QCoreApplication::quit();
}

bool programEnded() { return ended; }
// An empty function is accepted and brings back the plain quit.
void setProgramEnder(std::function<void()> ender) { enderSlot() = std::move(ender); }
// Needed when one process goes on to use another main window: with the flag still set, its
// closeEvent would accept at once, without questions or unloading.
void resetProgramEnded() { ended = false; }

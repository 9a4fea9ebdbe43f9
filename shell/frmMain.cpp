#include "shell/frmMain.h"

#include "platform/MsgBox.h"
#include "platform/ProgramFolder.h"
#include "platform/Settings.h"
#include "platform/Twips.h"
#include "shell/AppState.h"
#include "shell/FormRegistry.h"
#include "shell/ProgramRandom.h"
#include "shell/ProgramSettings.h"
#include "shell/ReleaseCheck.h"
#include "shell/ShellServices.h"
#include "shell/Stubs.h"
#include "shell/frmAbout.h"
#include "shell/frmTip1.h"
#include "shell/modLocale.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>

namespace {
frmMain* mainForm = nullptr;
bool ended = false;
std::function<void()>& enderSlot() {
  static std::function<void()> ender;
  return ender;
}

// Unloaded by New and at exit, in this order.
const char* const kChildForms[] = {"frmInputs", "frmWhat", "frmTrain", "frmQuery", "frmViewWeights",
                                   "frmOutput", "frmVariableImportance", "formNetFinder", "formScorecard",
                                   "frmDataSummary", "ClassifierForm", "RecodingForm", "formAV"};

void toggleSetting(QAction* item, bool& member, const char* key) {
  member = !member;
  item->setChecked(member);
  saveSettingBool(QStringLiteral("Settings"), QString::fromLatin1(key), member);
}
}  // namespace

frmMain* MainForm() { return mainForm; }
void setMainForm(frmMain* form) { mainForm = form; }

frmMain::frmMain(QWidget* parent) : QMainWindow(parent) {
  setObjectName(QStringLiteral("frmMain"));
  setWindowTitle(QStringLiteral("Korvalen"));
  mdi_ = new QMdiArea(this);
  mdi_->setObjectName(QStringLiteral("MDIClient"));
  setCentralWidget(mdi_);
  createMenus();
  createToolbar();
}

QAction* frmMain::addItem(QMenu* menu, const char* name, const QString& caption) {
  QAction* item = menu->addAction(caption);
  item->setObjectName(QString::fromLatin1(name));
  return item;
}

QAction* frmMain::menuItem(const QString& name) const { return findChild<QAction*>(name); }

void frmMain::createMenus() {
  QMenu* file = menuBar()->addMenu(QStringLiteral("File"));
  file->setObjectName(QStringLiteral("mnuFile"));
  connect(addItem(file, "mnuFileNew", QStringLiteral("New")), &QAction::triggered, this, &frmMain::mnuFileNew_Click);
  file->addSeparator();
  QAction* autosave = addItem(file, "mnuAutosave", QStringLiteral("AutoSave"));
  autosave->setCheckable(true);
  autosave->setEnabled(false);
  connect(autosave, &QAction::triggered, this, [autosave] {
    appState().AutoSave = !appState().AutoSave;
    autosave->setChecked(appState().AutoSave);
  });
  file->addSeparator();
  connect(addItem(file, "mnuFileExit", QStringLiteral("Exit")), &QAction::triggered, this, [] { ExitProgram(); });

  // The four items that mirror settings; the rest of this menu comes with the training windows.
  QMenu* neural = menuBar()->addMenu(QStringLiteral("Neural"));
  neural->setObjectName(QStringLiteral("mnuNeur"));
  QAction* extrapolate = addItem(neural, "mnuExtrapolate", QStringLiteral("Prevent Extrapolation"));
  QAction* warnings = addItem(neural, "mnuExtrapolationWarnings", QStringLiteral("Extrapolation Warnings"));
  neural->addSeparator();
  QAction* plotExcluded = addItem(neural, "mnuPlotExcluded", QStringLiteral("Plot Excluded Data"));
  QAction* fast = addItem(neural, "mnuDllsOff", QStringLiteral("Fast"));
  for (QAction* item : {extrapolate, warnings, plotExcluded, fast}) item->setCheckable(true);
  fast->setChecked(true);
  fast->setEnabled(false);
  fast->setVisible(false);
  connect(extrapolate, &QAction::triggered, this, [extrapolate] {
    BeepIfEnabled();
    toggleSetting(extrapolate, programSettings().StopExtrapolation, "StopExtrapolation");
  });
  connect(warnings, &QAction::triggered, this,
          [warnings] { toggleSetting(warnings, programSettings().ExtrapolationWarnings, "ExtrapolationWarnings"); });
  connect(plotExcluded, &QAction::triggered, this,
          [plotExcluded] { toggleSetting(plotExcluded, programSettings().PlotExcluded, "PlotExcluded"); });
  // The tick has already flipped when this runs: ticked now means the library is used.
  connect(fast, &QAction::triggered, this, [fast] { appState().DllsUsable = fast->isChecked(); });

  QMenu* help = menuBar()->addMenu(QStringLiteral("Help"));
  help->setObjectName(QStringLiteral("mnuHelp"));
  connect(addItem(help, "mnuHelpContents", QStringLiteral("Help")), &QAction::triggered, this, [] { OpenHelpFile(); });
  QAction* korTips = addItem(help, "mnuKorTips", QStringLiteral("Active Kor Tips"));
  korTips->setCheckable(true);
  korTips->setChecked(true);
  korTips->setVisible(false);
  connect(korTips, &QAction::triggered, this, [korTips] { toggleSetting(korTips, programSettings().Kortips, "Kortips"); });
  help->addSeparator();
  connect(addItem(help, "mnuHelpAbout", QStringLiteral("About Korvalen...")), &QAction::triggered, this, [this] {
    frmAbout about(this);
    about.exec();
  });
}

void frmMain::createToolbar() {
  tbToolbar1 = addToolBar(QStringLiteral("Toolbar"));
  tbToolbar1->setObjectName(QStringLiteral("tbToolbar1"));
  // Caption and key of each button; the commands come with the result views.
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
    button->setObjectName(QString::fromLatin1(key));
    button->setData(QString::fromLatin1(key));
  }
}

void frmMain::Form_Load() {
  GetSettingsFromRegistry();
  SetDefaultSettings();
  DisableToolbar();
  SaveNumberSeparators();
  const QSize screen = screenSizeTwips();
  const int width = screen.width() >= 13365 ? 13365 : 12150;
  const int height = screen.height() >= 10010 ? 10010 : 9100;
  resize(twipsToPixelsX(width), twipsToPixelsY(height));
  move(0, 0);
  show();
  InitialProg();
  StartFromCommandLine();
}

void frmMain::InitialProg() {
  UnloadChildForms();
  auto* launcher = new frmWhat;
  launcher->Form_Load();
}

void frmMain::showChildForm(QWidget* form) {
  auto* sub = qobject_cast<QMdiSubWindow*>(form->parentWidget());
  if (!sub) {
    // A window that chose its size keeps it inside its child frame.
    const QSize chosen = form->testAttribute(Qt::WA_Resized) ? form->size() : QSize();
    sub = mdi_->addSubWindow(form);
    sub->setAttribute(Qt::WA_DeleteOnClose);
    if (chosen.isValid()) sub->resize(chosen + (sub->sizeHint() - form->sizeHint()));
  }
  sub->show();
  form->show();
  mdi_->setActiveSubWindow(sub);
}

CommandLineKind commandLineKind(const QString& argument) {
  const QString extension = argument.right(4).toLower();
  if (argument.size() < 4) return CommandLineKind::None;
  if (extension == QLatin1String(".kwf")) return CommandLineKind::Model;
  if (extension == QLatin1String(".ksf")) return CommandLineKind::Selections;
  if (extension == QLatin1String(".kbf")) return CommandLineKind::Batch;
  return CommandLineKind::None;
}

void frmMain::StartFromCommandLine() {
  QString argument = GetCommandLineArgument();
  appState().CommandLineModelFile.clear();
  switch (commandLineKind(argument)) {
    case CommandLineKind::Model:
      appState().CommandLineModelFile = argument;
      if (frmWhat* launcher = launcherForm()) launcher->Resuming();
      break;
    case CommandLineKind::Selections: {
      bool ok = false;
      SaveCurrentSelectionsToFile(false, argument, ok);
      if (ok)
        if (frmWhat* launcher = launcherForm()) launcher->TrainWithLast();
      break;
    }
    case CommandLineKind::Batch: {
      // Nobody may have to answer while a batch named on the command line runs.
      const bool wasUnattended = isUnattended();
      setForcedUnattended(true);
      RunBatchFile(argument);
      setForcedUnattended(wasUnattended);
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

void frmMain::fFileNew() {
  UnloadChildForms();
  DisableToolbar();
  appState().AutoSave = false;
  if (QAction* autosave = menuItem(QStringLiteral("mnuAutosave"))) autosave->setChecked(false);
  appState().NewNetwork = true;
  appState().ModelFile.clear();
  InitialProg();
  appState().SummaryValid = false;
}

void frmMain::mnuFileNew_Click() {
  QCoreApplication::processEvents();
  if (appState().CurrentView == QLatin1String("What")) return;
  if (!trainingState().TrainingStopped) {
    ShowOKMessage(QStringLiteral("The network is currently being trained - stop the training!"));
    return;
  }
  if (appState().ModelChanged) AskSaveCurrentWork();
  if (MsgBox(QStringLiteral("Are you sure you want to load new data"), vbYesNo | vbQuestion) == vbYes) fFileNew();
}

void frmMain::Form_QueryUnload(bool& cancel) {
  if (appState().ModelChanged) AskSaveCurrentWork();
  cancel = MsgBox(QStringLiteral("Do you really want to exit Korvalen?"), vbYesNo | vbQuestion,
                  QStringLiteral("Exit")) == vbNo;
}

void frmMain::Form_Unload() {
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
    event->ignore();
    return;
  }
  Form_Unload();
  event->accept();
}

void frmMain::UnloadChildForms() {
  // A window that refuses to unload is passed over.
  for (const char* name : kChildForms) unloadForm(QString::fromLatin1(name));
}

void frmMain::HideChildForms() {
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
    if (button->isCheckable()) button->setChecked(false);
  }
}

void frmMain::EnableToolbar() {
  for (QAction* button : tbToolbar1->actions())
    if (!button->isSeparator()) button->setEnabled(true);
}

void frmMain::GetSettingsFromRegistry() {
  readProgramSettings();
  const ProgramSettings& s = programSettings();
  menuItem(QStringLiteral("mnuKorTips"))->setChecked(s.Kortips);
  menuItem(QStringLiteral("mnuExtrapolate"))->setChecked(s.StopExtrapolation);
  menuItem(QStringLiteral("mnuPlotExcluded"))->setChecked(s.PlotExcluded);
  menuItem(QStringLiteral("mnuExtrapolationWarnings"))->setChecked(s.ExtrapolationWarnings);
  menuItem(QStringLiteral("mnuDllsOff"))->setVisible(false);
}

void frmMain::SetDefaultSettings() {
  Randomize();
  graphState().XLExportMode = false;
  // The help is HTML in the program folder.
  setHelpFile(programFolder() + QStringLiteral("/help/index.html"));
  classifierSettings().ClassTrainAll = true;
}

void ExitProgram() {
  QCoreApplication::processEvents();
  if (frmMain* main = MainForm()) main->close();
}

void ReloadLastDataSet() {
  try {
    frmMain* main = MainForm();
    if (!main) return;
    main->fFileNew();
    if (frmWhat* launcher = launcherForm()) launcher->lblTrainWithLastData_Click();
  } catch (...) {
    // Ends silently, as the command it serves expects.
  }
}

void EndProgram() {
  ended = true;
  if (enderSlot()) enderSlot()();
  else QCoreApplication::quit();
}

bool programEnded() { return ended; }
void setProgramEnder(std::function<void()> ender) { enderSlot() = std::move(ender); }
void resetProgramEnded() { ended = false; }

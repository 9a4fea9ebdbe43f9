#include "shell/Stubs.h"

#include "platform/MsgBox.h"
#include "platform/Twips.h"
#include "shell/AppState.h"
#include "shell/FormRegistry.h"
#include "shell/frmMain.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
TrainingState training;
ClassifierSettings classifier;
GraphState graph;
QStringList& commandLine() {
  static QStringList arguments;
  return arguments;
}
}  // namespace

TrainingState& trainingState() { return training; }
ClassifierSettings& classifierSettings() { return classifier; }
GraphState& graphState() { return graph; }

QString GetCommandLineArgument() {
  QString text = commandLine().join(QLatin1Char(' '));
  text.remove(QLatin1Char('"'));
  return text.trimmed();
}

void setCommandLineArguments(const QStringList& arguments) { commandLine() = arguments; }

void RunBatchFile(const QString&) {}

void AskSaveCurrentWork() {
  if (MsgBox(QStringLiteral("Do you want to save the current model?"), vbYesNo | vbQuestion,
             QStringLiteral("Save Current Work?")) == vbYes)
    SaveModelAs();
  else
    appState().ModelChanged = false;
}

void SaveModelAs() {}

frmWhat::frmWhat(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("frmWhat"));
  setWindowTitle(QStringLiteral("What do you want to do?"));
  auto* frame = new QFrame(this);
  frame->setObjectName(QStringLiteral("Frame1"));
  Label7 = new QLabel(QStringLiteral("What do you want to do?"), frame);
  Label7->setObjectName(QStringLiteral("Label7"));
  Label8 = new QLabel(QStringLiteral("Welcome to Korvalen"), frame);
  Label8->setObjectName(QStringLiteral("Label8"));
  btnExit = new QPushButton(QStringLiteral("Exit"), frame);
  btnExit->setObjectName(QStringLiteral("btnExit"));
  btnExit->setToolTip(QStringLiteral("Press Me"));
  lblExit = new QLabel(QStringLiteral(" EXIT KORVALEN"), frame);
  lblExit->setObjectName(QStringLiteral("lblExit"));
  auto* inner = new QVBoxLayout(frame);
  inner->addWidget(Label8);
  inner->addWidget(Label7);
  auto* exitRow = new QHBoxLayout;
  exitRow->addWidget(btnExit);
  exitRow->addWidget(lblExit, 1);
  inner->addLayout(exitRow);
  auto* outer = new QVBoxLayout(this);
  outer->addWidget(frame, 0, Qt::AlignHCenter | Qt::AlignTop);
  connect(btnExit, &QPushButton::clicked, this, [this] {
    appState().LauncherChoice = QStringLiteral("exit");
    CheckUp();
  });
  resize(twipsToPixelsX(6000), twipsToPixelsY(3600));
  registerForm(QStringLiteral("frmWhat"), this);
}

void frmWhat::Form_Load() {
  openForms().WhatOpen = true;
  trainingState().TrainingStopped = true;
  appState().CurrentView = QStringLiteral("What");
  showAgain();
}

void frmWhat::closeEvent(QCloseEvent* event) {
  openForms().WhatOpen = false;
  event->accept();
}

void frmWhat::showAgain() {
  if (frmMain* main = MainForm()) main->showChildForm(this);
  else show();
  QCoreApplication::processEvents();
}

void frmWhat::Resuming() {
  appState().LauncherChoice = QStringLiteral("resume");
  CheckUp();
}

void frmWhat::TrainWithLast() {
  appState().LauncherChoice = QStringLiteral("train");
  appState().NewDataSource = false;
  CheckUp();
}

void frmWhat::lblTrainWithLastData_Click() { TrainWithLast(); }

void frmWhat::CheckUp() {
  AppState& app = appState();
  app.ModelDescription.clear();
  const QString choice = app.LauncherChoice;
  if (choice == QLatin1String("exit")) {
    ExitProgram();
    return;
  }
  if (choice == QLatin1String("resume") || choice == QLatin1String("predict")) {
    app.PredictMode = choice == QLatin1String("predict");
    // A model named on the command line is taken once, without asking. Reading it needs
    // the weights-file reader; until then the launcher comes back.
    app.WeightsFileToOpen = app.CommandLineModelFile;
    app.CommandLineModelFile.clear();
    if (app.WeightsFileToOpen.isEmpty()) app.ResumingModel = false;
  }
  showAgain();
}

frmWhat* launcherForm() { return qobject_cast<frmWhat*>(loadedForm(QStringLiteral("frmWhat"))); }

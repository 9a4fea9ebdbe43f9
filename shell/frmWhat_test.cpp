/*
 * Drives the launcher through a real main window, with clicks and synthetic mouse events, and
 * checks the shared state, the message boxes and the file dialogs that follow. Boxes and dialogs
 * are answered by scripted responders, so answers must be queued before the action that needs
 * them. Settings and the program folder are scoped to the test, and SetUp resets the global state,
 * since the launcher passes its choices on through it. Most paths end by checking that the
 * launcher is back in view or that the field-selection window has been loaded.
 */
#include "shell/frmWhat.h"

#include "data/DataSelection.h"
#include "platform/Settings.h"
#include "platform/testing/Responders.h"
#include "core/AppState.h"
#include "core/WindowRegistry.h"
#include "core/ProgramSettings.h"
#include "core/ShellServices.h"
#include "data/SelectionsFile.h"
#include "core/BatchRun.h"
#include "training/TrainingState.h"
#include "training/PublicFunctions.h"
#include "shell/frmMain.h"
#include "shell/WorkbenchWindows.h"
#include "training/WeightsFileReader.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include "platform/testing/Demos.h"

namespace {
// Runs parallel to kChoiceLabels and to the keywords list in the load test; the three are compared
// by index, so their order must match.
const char* const kChoiceButtons[] = {"btnTrain", "btnTrainWithLastData", "btnLoadSelectionsFile", "btnResume",
                                      "btnPredict", "btnExit", "btnHelp", "cmdQindara"};
const char* const kChoiceLabels[] = {"lblTrain", "lblTrainWithLastData", "lblLoadSelectionsFile", "lblResume",
                                     "lblPredict", "lblExit", "lblHelp", "lblQindara"};

// Fixture with a loaded main window and its launcher. The scoped members are built before SetUp
// and destroyed after TearDown, so settings, folder and responders are in place during the whole
// life of the windows.
class LauncherTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // State is reset and the window kinds are registered before the main form loads, because
    // loading it creates the launcher, which writes to that state.
    setProgramName("Korvalen");
    resetAppState();
    resetProgramSettings();
    resetDataSelection();
    resetProgramEnded();
    batchRun() = BatchRun();
    trainingState() = TrainingState();
    // An empty ender keeps a confirmed exit from ending the test process.
    setProgramEnder([] {});
    setCommandLineArguments({});
    registerWorkbenchWindows();
    main = new frmMain;
    setMainForm(main);
    main->Form_Load();
    launcher = launcherForm();
    ASSERT_NE(launcher, nullptr);
    // Drops any box shown while loading, so each test counts only those it causes itself.
    boxes.clear();
  }
  void TearDown() override {
    delete main;
    setMainForm(nullptr);
    // Carries out the deletions still waiting from deleteLater, so that no window of this test is
    // destroyed during the next one.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    setProgramEnder(nullptr);
    resetProgramEnded();
    setProgramName(QString());
  }
  QPushButton* button(const char* name) { return launcher->findChild<QPushButton*>(name); }
  QLabel* label(const char* name) { return launcher->findChild<QLabel*>(name); }
  // Reads the role that setBackColour writes; text() does the same for the labels' WindowText.
  QColor back(const char* name) { return button(name)->palette().color(QPalette::Button); }
  QColor text(const char* name) { return label(name)->palette().color(QPalette::WindowText); }
  // Looks the launcher up again instead of using the stored pointer. isVisibleTo(main) asks
  // whether it would be seen if the main window were, so the main window need not be on screen.
  bool launcherShowing() {
    frmWhat* now = launcherForm();
    return now && now->isVisibleTo(main);
  }
  // Sent straight to the widget, so the launcher's event filter has run by the time this returns,
  // wherever the real pointer is.
  void pointerOver(QWidget* w) {
    QMouseEvent move(QEvent::MouseMove, QPointF(2, 2), w->mapToGlobal(QPointF(2, 2)), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QCoreApplication::sendEvent(w, &move);
  }

  ScopedSettingsStore store;
  ScopedProgramFolder folder;
  ScopedMsgBoxResponder boxes;
  ScopedFileDialogResponder dialogs;
  frmMain* main = nullptr;
  frmWhat* launcher = nullptr;
};
}  // namespace

// Checks the state that Form_Load leaves: texts, colours, language, the open flag and the disabled
// menus.
TEST_F(LauncherTest, LoadHighlightsOneChoiceAndTheEnglishButton) {
  EXPECT_EQ(launcher->windowTitle(), "What do you want to do?");
  EXPECT_EQ(label("Label8")->text(), "Welcome to Korvalen");
  EXPECT_EQ(label("Label7")->text(), "What do you want to do?");
  EXPECT_EQ(button("btnTrain")->text(), "New");
  EXPECT_EQ(label("lblResume")->text(), " RESUME a saved model - load a 'weights file'");
  EXPECT_EQ(button("btnResume")->toolTip(), "Press Me");
  // Load leaves one choice highlighted: the web site, or the button that took the focus
  // when the window appeared.
  const QColor normal = frmWhat::packedColour(0x999999), hover = frmWhat::packedColour(0xC0C0C0);
  const QStringList keywords = {"train", "trainwithlastdata", "loadselections", "resume", "predict", "exit", "help", "Korvalen"};
  int highlighted = 0;
  for (int i = 0; i < 8; ++i) {
    // The expected choice is taken from HoverChoice, as focus may have moved it; the count below
    // then proves that exactly one row carries the highlight.
    const bool on = keywords[i] == launcher->HoverChoice;
    highlighted += on;
    EXPECT_EQ(back(kChoiceButtons[i]), on ? hover : normal) << kChoiceButtons[i];
    EXPECT_EQ(text(kChoiceLabels[i]), on ? hover : normal) << kChoiceLabels[i];
  }
  EXPECT_EQ(highlighted, 1);
  EXPECT_EQ(launcher->LastHoverChoice, launcher->HoverChoice);
  EXPECT_EQ(back("cmdEnglish"), frmWhat::packedColour(0xC0FFFF));
  for (const char* off : {"cmdFrench", "cmdGerman", "cmdSpanish"}) EXPECT_EQ(back(off), frmWhat::packedColour(0xC0C000)) << off;
  EXPECT_EQ(appState().InterfaceLanguage, "English");
  EXPECT_EQ(appState().CurrentView, "What");
  EXPECT_TRUE(openForms().WhatOpen);
  for (const char* menu : {"mnuNeur", "mnuData", "mnuClassifiers", "mnuCopy"})
    EXPECT_FALSE(main->menuItem(menu)->isEnabled()) << menu;
}

// Covers both halves of a pair: the pointer over a button colours its label, and the pointer over
// a label colours its button, while the choice left behind returns to normal.
TEST_F(LauncherTest, PointerOnAnotherChoiceRepaintsOnlyThoseTwo) {
  pointerOver(button("btnResume"));
  EXPECT_EQ(launcher->HoverChoice, "resume");
  const QColor normal = frmWhat::packedColour(0x999999), hover = frmWhat::packedColour(0xC0C0C0);
  EXPECT_EQ(back("btnResume"), hover);
  EXPECT_EQ(text("lblResume"), hover);
  EXPECT_EQ(back("cmdQindara"), normal);
  pointerOver(label("lblExit"));
  EXPECT_EQ(launcher->LastHoverChoice, "exit");
  EXPECT_EQ(back("btnExit"), hover);
  EXPECT_EQ(back("btnResume"), normal);
  EXPECT_EQ(back("btnTrain"), normal);
}

TEST_F(LauncherTest, LanguageButtonsChangeOnlyTheWelcomeAndTheLanguageTick) {
  // item is the number in mnuLanguage(n), one more than the position in the launcher's language
  // list: French is at index 1 and ticks item 2.
  struct Case { const char* button; const char* welcome; int item; };
  // English comes last, so the check with an unknown language below starts from the English
  // welcome and tick.
  for (const Case& c : {Case{"cmdFrench", "Bienvenu a Korvalen", 2}, Case{"cmdGerman", "Wilkommen to Korvalen", 3},
                        Case{"cmdSpanish", "Bienvenido a Korvalen", 4}, Case{"cmdEnglish", "Welcome to Korvalen", 1}}) {
    button(c.button)->click();
    EXPECT_EQ(label("Label8")->text(), c.welcome) << c.button;
    for (int i = 1; i <= 4; ++i)
      EXPECT_EQ(main->menuItem(QString("mnuLanguage(%1)").arg(i))->isChecked(), i == c.item) << c.button << i;
    EXPECT_EQ(label("Label7")->text(), "What do you want to do?");
  }
  appState().InterfaceLanguage = "Klingon";  // not one of the four: nothing changes
  SetInterfaceLanguage();
  EXPECT_EQ(label("Label8")->text(), "Welcome to Korvalen");
  EXPECT_TRUE(main->menuItem("mnuLanguage(1)")->isChecked());
}

// The scoped settings store holds no "Database" value here, so the search for a lost file is
// skipped: one message, no file dialog.
TEST_F(LauncherTest, LastWithoutAStoredDataSourceSaysSoAndComesBack) {
  button("btnTrainWithLastData")->click();
  EXPECT_EQ(boxes.prompts(), QStringList{"No previous database detected!"});
  EXPECT_TRUE(dialogs.shown().empty());
  EXPECT_TRUE(launcherShowing());
  EXPECT_EQ(appState().LauncherChoice, "train");
  EXPECT_FALSE(appState().NewDataSource);
}

TEST_F(LauncherTest, LastWithAVanishedDataSourceAsksToLocateItUntilNo) {
  // A path that was never created stands for a data file that has since been removed.
  SaveSetting("LastDataSet", "Database", folder.folder() + "/gone.csv");
  // The answers are used in order: Yes opens the dialog, which is cancelled, the question returns,
  // and No ends it. That makes two questions but one dialog.
  boxes.answer(vbYes);
  dialogs.cancel();   // Yes, then cancelling the dialog asks again
  boxes.answer(vbNo);
  launcher->lblTrainWithLastData_Click();
  const QString question = "The database used to create this model:\n" + folder.folder() +
                           "/gone.csv\nis no longer there!\nDo you want to try to locate the database?";
  EXPECT_EQ(boxes.prompts(), QStringList({question, question}));
  EXPECT_EQ(boxes.shown()[0].buttons, vbYesNo | vbCritical);
  EXPECT_EQ(dialogs.shown().size(), 1u);
  // The lost path must not stay in the selection once the search has been given up.
  EXPECT_TRUE(dataSelection().DataSource.isEmpty());
  EXPECT_TRUE(launcherShowing());
}

TEST_F(LauncherTest, LastWithAVanishedDataSourceUnattendedAsksOnce) {
  SaveSetting("LastDataSet", "Database", folder.folder() + "/gone.csv");
  // The default Yes and a cancelled dialog end the search; the No only stops a regression
  // from asking forever.
  for (int answer : {vbYes, vbYes, vbNo}) boxes.answer(answer);
  // Both are needed: without a responder the dialog takes its unattended course and comes back
  // cancelled, which is what lets the loop stop. They are put back before the checks, so that the
  // fixture's responder is in place again.
  setForcedUnattended(true);
  const FileDialogResponder answering = setFileDialogResponder(nullptr);
  launcher->lblTrainWithLastData_Click();
  setFileDialogResponder(answering);
  setForcedUnattended(false);
  EXPECT_EQ(boxes.prompts().filter("is no longer there!").size(), 1);
  EXPECT_TRUE(dataSelection().DataSource.isEmpty());
  EXPECT_TRUE(launcherShowing());
}

TEST_F(LauncherTest, NewWithACancelledDialogReturnsSilentlyAfterTheFirstNotice) {
  // Raised beforehand so that the check below shows that choosing new data lowers it.
  appState().UseFavouritesList = true;
  button("btnTrain")->click();
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_EQ(boxes.shown()[0].kind, MsgBoxRequest::OKNotice);
  EXPECT_TRUE(boxes.shown()[0].prompt.startsWith(
      "First, you must select the data source that contains the data you want to analyse.\n\nMicrosoft Excel,Access"));
  // Unlike the search for a lost file, a cancelled dialog is not offered again here: the launcher
  // simply returns.
  EXPECT_EQ(dialogs.shown().size(), 1u);
  EXPECT_TRUE(appState().NewDataSource);
  EXPECT_FALSE(appState().UseFavouritesList);
  EXPECT_TRUE(launcherShowing());
}

TEST_F(LauncherTest, NewWithADataFileOpensItAndStartsANewNetwork) {
  const QString csv = folder.folder() + "/demos/small.csv";
  QFile file(csv);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("a,b,y\n1,2,0\n3,4,1\n");
  file.close();
  // The three flags start opposite to the expected values, so the checks cannot pass on defaults.
  appState().ModelChanged = true;
  appState().ResumingModel = true;
  appState().NewNetwork = false;
  dialogs.choose(csv);
  button("btnTrain")->click();
  EXPECT_FALSE(appState().ConnectionFailed) << boxes.prompts().join("|").toStdString();
  EXPECT_EQ(dataSelection().DataSource, csv);
  EXPECT_TRUE(appState().NewNetwork);
  EXPECT_FALSE(appState().ModelChanged);
  EXPECT_FALSE(appState().ResumingModel);
  // The field-selection window opens on the file's table.
  auto* inputs = loadedForm("frmInputs");
  ASSERT_NE(inputs, nullptr) << boxes.prompts().join("|").toStdString();
  auto* fields = inputs->findChild<QListWidget*>("lstNumericData");
  ASSERT_NE(fields, nullptr);
  // The header a,b,y gives three fields, so index 2 is the last column, y.
  ASSERT_EQ(fields->count(), 3);
  EXPECT_EQ(fields->item(2)->text(), "y");
}

TEST_F(LauncherTest, ResumeAsksForAWeightsFileAndRemembersWhereItWas) {
  // Starts raised to show that cancelling the dialog lowers it.
  appState().ResumingModel = true;
  dialogs.cancel();
  button("btnResume")->click();
  ASSERT_GE(boxes.shown().size(), 1u);
  EXPECT_EQ(boxes.shown()[0].prompt, "First, you must select the previously created Korvalen weights file (.kwf) that "
                                     "contains the required network information");
  ASSERT_EQ(dialogs.shown().size(), 1u);
  EXPECT_EQ(dialogs.shown()[0].filter, "Korvalen Weight File (*.kwf)");
  EXPECT_EQ(dialogs.shown()[0].folder, folder.folder() + "/demos");
  EXPECT_FALSE(appState().ResumingModel);
  EXPECT_FALSE(appState().PredictMode);
  EXPECT_TRUE(launcherShowing());

  const QString model = folder.folder() + "/demos/credit.kwf";
  // Creates an empty file, which is enough to be chosen but not to be read as a model.
  QFile(model).open(QIODevice::WriteOnly);
  dialogs.choose(model);
  button("btnPredict")->click();
  EXPECT_TRUE(appState().PredictMode);
  EXPECT_EQ(appState().WeightsFileToOpen, model);
  // The name without its extension is stored as soon as the file is accepted, so it is remembered
  // although reading the model then fails.
  EXPECT_EQ(GetSetting("Directories", "SaveFileName", ""), "credit");
  EXPECT_EQ(GetSetting("Directories", "Last", ""), folder.folder() + "/demos");
  // The second dialog still opened without a suggested name, because the first was cancelled and a
  // cancelled dialog stores nothing.
  EXPECT_EQ(dialogs.shown()[1].fileName, "");
  EXPECT_TRUE(launcherShowing());  // the model could not be read
}

// The path does not need to exist: the test is about where the name comes from, and that no dialog
// asks for it.
TEST_F(LauncherTest, ABatchRunOpensItsOwnWeightsFileWithoutAsking) {
  batchRun().BatchRunning = true;
  batchRun().BatchWeightsFile = "/batch/model.kwf";
  launcher->Resuming();
  EXPECT_EQ(appState().WeightsFileToOpen, "/batch/model.kwf");
  EXPECT_TRUE(dialogs.shown().empty());
  // Checks only that the request to select a file is absent, since the failed read may bring up
  // boxes of its own.
  for (const MsgBoxRequest& box : boxes.shown()) EXPECT_FALSE(box.prompt.startsWith("First, you must select"));
}

// Replaces the weights file reader to separate the outcomes of a read: failed with a message,
// failed without one, read with its data gone, and read with its data present. Only the last may
// change the flags and start the load.
TEST_F(LauncherTest, AReadModelLoadsItsDataOnlyWhenTheDataSourceIsThere) {
  const QString data = folder.folder() + "/demos/there.csv";
  QFile(data).open(QIODevice::WriteOnly);
  // reads is what the reader returns, report what it puts in its out parameter, and loads whether
  // the launcher should go on to load the data.
  struct Case { bool reads; bool report; QString dataSource; bool loads; QString message; };
  const Case cases[] = {
      {false, true, data, false, "There is a problem loading the weights file /m/a.kwf"},
      {false, false, data, false, ""},  // the user chose to stop: no message of ours
      {true, false, folder.folder() + "/gone.csv", false, ""},
      {true, false, data, true, ""},
  };
  for (const Case& c : cases) {
    resetAppState();
    batchRun() = BatchRun();
    boxes.clear();
    // Set again for every case because the launcher clears it after one use; with it no file
    // dialog is needed.
    appState().CommandLineModelFile = "/m/a.kwf";
    appState().AutoSave = true;
    appState().ModelChanged = true;
    main->menuItem("mnuAutosave")->setChecked(true);
    // Does the two things the launcher relies on: it sets report and, on success, the data source.
    // It refers to c, so it is taken out again within the same pass.
    const auto previous = setWeightsFileReader([&c](const QString&, bool& report) {
      report = c.report;
      if (c.reads) dataSelection().DataSource = c.dataSource;
      return c.reads;
    });
    launcherForm()->Resuming();
    setWeightsFileReader(previous);
    if (!c.message.isEmpty()) {
      ASSERT_EQ(boxes.shown().size(), 1u);
      EXPECT_EQ(boxes.shown()[0].prompt, c.message);
      EXPECT_EQ(boxes.shown()[0].title, "Problem!");
      EXPECT_EQ(boxes.shown()[0].buttons, vbCritical);
    }
    // The third case shows the order of steps: the model was read, so ModelFile is set, though the
    // absent data stops the load.
    EXPECT_EQ(appState().ModelFile, c.reads ? "/m/a.kwf" : "") << c.dataSource.toStdString();
    EXPECT_EQ(appState().ResumingModel, c.loads);
    // AutoSave, its menu tick and ModelChanged all began as true, so they are false exactly where
    // the load was reached.
    EXPECT_EQ(appState().AutoSave, !c.loads);
    EXPECT_EQ(main->menuItem("mnuAutosave")->isChecked(), !c.loads);
    EXPECT_EQ(appState().ModelChanged, !c.loads);
    EXPECT_EQ(batchRun().BatchCancel, c.loads);  // the load ran (and, for now, failed)
    EXPECT_TRUE(launcherShowing());
  }
}

// A model file cut short, and a whole one whose data file is a table renamed as a workbook,
// opened from the command line and by a batch line: each is named once, with the file and
// what is wrong with it, and the launcher adds no box of its own.
TEST_F(LauncherTest, AModelThatCannotBeOpenedIsNamedOnceWithItsFault) {
  QTemporaryDir dir;
  QFile demo(demoFile("credit_nn3.kwf"));
  ASSERT_TRUE(demo.open(QIODevice::ReadOnly));
  const QByteArray whole = demo.readAll();
  const auto write = [&](const char* name, const QByteArray& bytes) {
    QFile file(dir.filePath(name));
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    return dir.filePath(name);
  };
  // Comma-separated text under a workbook's extension: the file is there, so only its content can
  // be at fault.
  write("renamed.xlsx", "Age,Bad\n31,1\n");
  // Keeps everything before the marker line of the inputs section, so the file starts like a
  // proper model and then ends too early.
  const QString cut = write("cut.kwf", whole.left(whole.indexOf("\"xxxxx INPUTS xxxxx\"")));
  // Changes nothing but the name of the table, so the model itself still reads and the fault lies
  // in the data.
  const QString moved = write("moved.kwf", QByteArray(whole).replace("\"./credit.csv\"", "\"./renamed.xlsx\""));
  struct Case { QString model; QString fault; };
  for (const Case& c : {Case{cut, "Error opening weights file\n'" + QDir::toNativeSeparators(cut) +
                                      "': The file ends at line "},
                        Case{moved, "'" + QDir::toNativeSeparators(dir.filePath("renamed.xlsx")) + "' is no workbook."}}) {
    // Both ways name the model without a dialog, and the result must be the same for each.
    for (const bool batch : {false, true}) {
      resetAppState();
      batchRun() = BatchRun();
      boxes.clear();
      if (batch) {
        batchRun().BatchRunning = true;
        batchRun().BatchWeightsFile = c.model;
      } else {
        appState().CommandLineModelFile = c.model;
      }
      launcherForm()->Resuming();
      QStringList prompts;
      // Boxes that begin with "Note:" are left out of the count, as they do not name a fault.
      for (const QString& prompt : boxes.prompts())
        if (!prompt.startsWith("Note:")) prompts << prompt;
      const std::string where = c.model.toStdString() + (batch ? " (batch): " : ": ") + prompts.join(" | ").toStdString();
      ASSERT_EQ(prompts.size(), 1) << where;
      EXPECT_TRUE(prompts[0].contains(c.fault)) << where;
      EXPECT_TRUE(batchRun().BatchCancel) << where;
      EXPECT_TRUE(launcherShowing()) << where;
    }
  }
}

// A last data set of a kind not read here (a Stata file) is named once, with what to do; it
// is not then said to be absent.
TEST_F(LauncherTest, LastWithADataFileOfAnotherKindSaysSoOnce) {
  // The file really exists, so the question about a lost database does not come up and only the
  // extension can stop the run.
  const QString path = folder.folder() + "/survey.dta";
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("not read here");
  file.close();
  SaveSetting("LastDataSet", "Database", path);
  button("btnTrainWithLastData")->click();
  ASSERT_EQ(boxes.shown().size(), 1u) << boxes.prompts().join("|").toStdString();
  EXPECT_TRUE(boxes.shown()[0].prompt.startsWith("WARNING: Invalid filename extension .dta\r\n"));
  EXPECT_TRUE(boxes.shown()[0].prompt.contains("'survey.dta' is of none of these types. Save its data"));
  EXPECT_TRUE(dialogs.shown().empty());
  // The field-selection window must not open on a file that was refused.
  EXPECT_EQ(loadedForm("frmInputs"), nullptr);
}

TEST_F(LauncherTest, ARelativeDataSourceIsTakenFromBesideTheModelAndLastFindsItAfterwards) {
  // The demo model names its table "./credit.csv"; the program runs from another folder,
  // as after a batch run, and the model is opened as the batch runner opens it.
  const QString models = folder.folder() + "/elsewhere";
  ASSERT_TRUE(QDir().mkpath(models));
  // Model and table are copied side by side, so "./credit.csv" can be found only by starting from
  // the model's folder.
  for (const char* name : {"credit_nn2.kwf", "credit.csv"})
    ASSERT_TRUE(QFile::copy(demoFile(QLatin1String(name)),
                            models + "/" + QLatin1String(name)));
  // A credit.csv in the current folder would let the relative name be found there, and the test
  // would prove nothing.
  ASSERT_FALSE(QFile::exists(QDir::current().filePath("credit.csv")));
  bool report = false;
  ASSERT_TRUE(ReadWeightsFile(models + "/credit_nn2.kwf", report)) << boxes.prompts().join("|").toStdString();
  weightsFileState().close();
  EXPECT_FALSE(boxes.anyContains("is no longer there!"));
  EXPECT_EQ(dataSelection().DataSource, models + "/credit.csv");
  // Reading the model also stores the full path as the last data set; a stored "./credit.csv"
  // would depend on the folder the program runs from.
  EXPECT_EQ(LastDataSetValue("Database"), models + "/credit.csv");

  boxes.clear();
  // Uses the stored path in a second run: it must be found without a question and lead to the
  // field-selection window.
  button("btnTrainWithLastData")->click();
  EXPECT_EQ(appState().LauncherChoice, "train");
  EXPECT_FALSE(boxes.anyContains("No previous database detected!"));
  EXPECT_FALSE(boxes.anyContains("is no longer there"));
  EXPECT_FALSE(appState().ConnectionFailed) << boxes.prompts().join("|").toStdString();
  EXPECT_NE(loadedForm("frmInputs"), nullptr);
}

// Labels have no clicked signal, so a release event is sent to each and must have the same effect
// as the button beside it.
TEST_F(LauncherTest, LabelsCarryOutTheirChoices) {
  const auto release = [](QWidget* w) {
    QMouseEvent up(QEvent::MouseButtonRelease, QPointF(2, 2), w->mapToGlobal(QPointF(2, 2)), Qt::LeftButton,
                   Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &up);
  };
  // One cancelled dialog is enough: Predict asks for a weights file, while Last has no stored data
  // source and shows a message instead.
  dialogs.cancel();
  release(label("lblPredict"));
  EXPECT_EQ(appState().LauncherChoice, "predict");
  EXPECT_TRUE(appState().PredictMode);
  EXPECT_EQ(dialogs.shown().size(), 1u);
  release(label("lblTrainWithLastData"));
  EXPECT_EQ(appState().LauncherChoice, "train");
  EXPECT_TRUE(boxes.anyContains("No previous database detected!"));
  QStringList opened;
  // Catches the targets instead of opening them, and is taken out before the checks because it
  // refers to the local list.
  setShellOpener([&](const QString&, const QString& target) { opened << target; });
  release(label("lblQindara"));
  release(label("lblHelp"));
  setShellOpener(nullptr);
  ASSERT_EQ(opened.size(), 2);
  EXPECT_TRUE(opened[0].startsWith("https://"));
  EXPECT_TRUE(opened[1].endsWith("/help/index.html"));
}

// First cancels the choice of a selections file, then chooses a real one, to show that training
// starts only after a successful read.
TEST_F(LauncherTest, SavedSelectionsAreReadAndTrainedOnAsTheLastDataSet) {
  dialogs.cancel();
  button("btnLoadSelectionsFile")->click();
  EXPECT_FALSE(appState().LoadingSelections);
  EXPECT_TRUE(appState().LauncherChoice.isEmpty());  // nothing chosen: no training

  const QString csv = folder.folder() + "/demos/saved.csv";
  QFile data(csv);
  ASSERT_TRUE(data.open(QIODevice::WriteOnly));
  data.write("a,b,y\n1,2,0\n3,4,1\n");
  data.close();
  // Inputs a and b and output y name columns of the small table written above, so the saved
  // selection fits its data.
  DataSelection saved;
  saved.DataSource = csv;
  saved.View = "saved#csv";
  saved.InputsText = "a;b";
  saved.OutputName = "y";
  const QString file = folder.folder() + "/demos/saved.ksf";
  QString error;
  ASSERT_TRUE(writeSelectionsFile(file, saved, &error)) << error.toStdString();
  dialogs.choose(file);
  button("btnLoadSelectionsFile")->click();
  EXPECT_FALSE(appState().LoadingSelections);
  EXPECT_EQ(appState().LauncherChoice, "train");
  // Saved selections take the same way as the last data set, so NewDataSource must be false and no
  // data file is asked for.
  EXPECT_FALSE(appState().NewDataSource);
  EXPECT_EQ(dataSelection().DataSource, csv);
  EXPECT_FALSE(appState().ConnectionFailed) << boxes.prompts().join("|").toStdString();
  EXPECT_NE(loadedForm("frmInputs"), nullptr);
}

TEST_F(LauncherTest, ExitAsksTheExitQuestion) {
  // No keeps the program running, and the launcher is still in view because the exit choice does
  // not hide it first.
  boxes.answer(vbNo);
  label("lblExit");
  button("btnExit")->click();
  EXPECT_EQ(boxes.prompts(), QStringList{"Do you really want to exit Korvalen?"});
  EXPECT_TRUE(launcherShowing());
}

// The converter's start-up, control panel, menus and about boxes, driven as a user would.
#include "converter/ConverterForms.h"
#include "converter/ConverterFixture_test.h"
#include "converter/MarsLoad.h"
#include "converter/NetworkLoad.h"
#include "converter/core/ConverterModel.h"
#include "converter/core/ConverterSettings.h"
#include "converter/core/ExportControl.h"
#include "converter/core/MarsShared.h"
#include "converter/core/ModuleMars.h"
#include "converter/frmControl.h"
#include "converter/frmMARS2SPSS.h"
#include "converter/frmMARS2tsql.h"
#include "converter/frmMain.h"
#include "platform/ProgramFolder.h"
#include "platform/ProgramStarter.h"
#include "platform/Settings.h"
#include "platform/ShellOpen.h"
#include "platform/Twips.h"
#include "platform/testing/Responders.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>
#include <functional>
#include <memory>
#include "platform/testing/Demos.h"

namespace {
// Used as the tolerance when sizes are compared. 12000 twips are exactly 800 pixels, but 2210 are
// 147.33 pixels and come back as 2205 when kept as 147.
constexpr int kPixel = 15;  // twips are kept in whole pixels

QString demoModel(const char* name = "credit_nn3.kwf") {
  return demoFile(name);
}

// Runs the real main window while message boxes, file dialogs, opened addresses and started
// programs are caught and recorded. A test prepares the answers, calls start() and then looks at
// the controls, the shared records and what was recorded.
class ConverterWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    resetConverterRecords();
    // The earlier opener and starter are kept for TearDown, because the replacements capture this
    // fixture and must not be called after it is gone.
    previousOpener = setShellOpener([this](const QString& verb, const QString& target) { opened << verb + " " + target; });
    previousStarter = setProgramStarter([this](const QString& program, const QStringList& arguments, QString* error) {
      // Recorded as the program and its arguments with " | " between them, so an argument that
      // contains a space can still be told from two arguments.
      started << program + " | " + arguments.join(" | ");
      if (startFails) *error = "No such file";
      return !startFails;
    });
  }
  void TearDown() override {
    // The window is destroyed first, while the recorders it may still call are in place; then the
    // global pointer to it is cleared.
    main.reset();
    setConverterMainForm(nullptr);
    setConverterArguments({});
    setShellOpener(previousOpener);
    setProgramStarter(previousStarter);
    // A run with a control file leaves the process unattended, which would change how the next
    // test behaves.
    setForcedUnattended(false);
  }
  // Starts the converter as main() does, with these arguments.
  frmMain* start(const QStringList& arguments) {
    // The arguments have to be set before Form_Load, because the model they name is loaded during
    // that call.
    setConverterArguments(arguments);
    main = std::make_unique<frmMain>();
    setConverterMainForm(main.get());
    main->Form_Load();
    main->show();
    // Delivers the waiting show and resize events, so that the sizes read by a test are the
    // settled ones.
    QApplication::processEvents();
    return main.get();
  }
  frmControl* panel() { return main->panel(); }
  template <typename T>
  T* find(const char* name) {
    // The panel's first: the equation window has a label of the same name.
    T* w = panel() ? panel()->findChild<T*>(QLatin1String(name)) : nullptr;
    // When neither search finds the widget, the failure is recorded and null is returned; the test
    // goes on, so a caller that must not continue needs its own ASSERT.
    if (!w) w = main->findChild<T*>(QLatin1String(name));
    EXPECT_NE(w, nullptr) << name;
    return w;
  }
  // Returns the names in the order of this list, not in the order on screen, so tests can compare
  // the result with a fixed list. isHidden() reports the button's own state, even if a parent is
  // not shown.
  QStringList visibleOutputButtons() {
    QStringList names;
    for (const char* name : {"cmdQuickPredict", "cmdKor2SAS", "cmdKor2Excel", "cmdKor2VB", "cmdKor2HTML", "cmdMARS2SPSS",
                             "cmdMARS2VB", "cmdMARS2XL", "cmdMARS2SQL", "cmdMARS2HTML"})
      // The panel's own: the code window has a button of the same name (its web button).
      if (!panel()->findChild<QPushButton*>(QLatin1String(name))->isHidden()) names << name;
    return names;
  }

  ScopedSettingsStore settings;
  ScopedMsgBoxResponder boxes;
  ScopedFileDialogResponder dialogs;
  std::unique_ptr<frmMain> main;
  // Filled by the replaced opener and starter, in the order of the calls.
  QStringList opened, started;
  // Set by a test to make the next program start fail with a reason.
  bool startFails = false;
  ShellOpener previousOpener;
  ProgramStarter previousStarter;
  QTemporaryDir dir;
};
}  // namespace

TEST_F(ConverterWindowTest, NoArgumentAsksForAWeightsFile) {
  start({});
  // No answer was prepared, so the one dialog of the start-up counts as cancelled, and the checks
  // below describe a converter without a model.
  ASSERT_EQ(dialogs.shown().size(), 1u);
  const FileDialogRequest& asked = dialogs.shown()[0];
  EXPECT_EQ(asked.kind, FileDialogRequest::Open);
  EXPECT_EQ(asked.title, "Select the Korvalen weights file...");
  EXPECT_EQ(asked.folder, demosFolder());
  EXPECT_TRUE(asked.filter.startsWith("Korvalen Weight File (*.kwf *.KWF)")) << asked.filter.toStdString();
  EXPECT_TRUE(visibleOutputButtons().isEmpty()) << visibleOutputButtons().join(' ').toStdString();
  EXPECT_EQ(find<QLabel>("lblWhat")->text(), "");
  EXPECT_EQ(find<QLabel>("lblFileName")->text(), "No model file loaded");
  EXPECT_NEAR(widthTwips(main.get()), 12000, kPixel);
  EXPECT_NEAR(heightTwips(main.get()), 2210, kPixel);
  EXPECT_FALSE(find<QPushButton>("cmdLaunchKorvalen")->isHidden());
  EXPECT_FALSE(converterNetwork().NetworkLoaded);
  EXPECT_TRUE(boxes.shown().empty());
  // With nothing loaded the panel must not have opened a window.
  for (const QString& name : converterFormNames()) EXPECT_TRUE(converterForm(name)->isHidden()) << name.toStdString();
}

TEST_F(ConverterWindowTest, TheDialogsModelIsLoadedAndItsFolderKept) {
  // The choice has to be prepared before start(), because the dialog opens during the load.
  dialogs.choose(demoModel("credit_nn2.kwf"));
  start({});
  EXPECT_TRUE(converterNetwork().NetworkLoaded);
  EXPECT_EQ(converterNetwork().ModelName, "credit_nn2");
  EXPECT_EQ(converterNetwork().ModelFileTitle, "credit_nn2.kwf");
  // Compared with the folder of another demo model, which is the same folder; only the folder is
  // stored, not the file name.
  EXPECT_EQ(GetSetting("Directories", "1Model"), QFileInfo(demoModel()).absolutePath());
  EXPECT_EQ(find<QLabel>("lblWhat")->text(), "Predict");
}

TEST_F(ConverterWindowTest, AWeightsFileOnTheCommandLineOpensQuickPrediction) {
  start({demoModel()});
  EXPECT_TRUE(dialogs.shown().empty());
  EXPECT_TRUE(converterNetwork().NetworkLoaded);
  EXPECT_EQ(modelKind(), kNetworkModel);
  EXPECT_EQ(find<QLabel>("lblFileName")->text(), "Model = " + demoModel() + "   ");
  EXPECT_EQ(find<QLabel>("lblWhat")->text(), "Predict");
  EXPECT_EQ(visibleOutputButtons(), (QStringList{"cmdQuickPredict", "cmdKor2SAS", "cmdKor2Excel", "cmdKor2VB", "cmdKor2HTML"}));
  EXPECT_FALSE(converterForm("frmQuickPredict")->isHidden());
  // The caption and the width of 8500 come from the window's own activation. If the start-up reset
  // ran after it, the plain caption and 12000 would be found here.
  EXPECT_EQ(main->windowTitle().toStdString(), "Korvalen >> QuickPredict");
  EXPECT_NEAR(widthTwips(main.get()), 8500, kPixel);
  EXPECT_NEAR(heightTwips(main.get()), 9000, kPixel);
  EXPECT_FALSE(find<QPushButton>("cmdLaunchKorvalen")->isHidden());
}

TEST_F(ConverterWindowTest, TheMainProgramsFormHidesTheLaunchButton) {
  const QString handover = dir.filePath("handover.kwf");
  ASSERT_TRUE(QFile::copy(demoModel(), handover));
  // The second argument "x" marks a start from the main program. The model is a copy under a
  // neutral name, and the checks show that this name is not offered when saving.
  start({handover, "x"});
  EXPECT_TRUE(converterNetwork().NetworkLoaded);
  EXPECT_EQ(converterNetwork().ModelName, "handover");
  EXPECT_TRUE(converterState().StartedFromMainProgram);
  EXPECT_TRUE(find<QPushButton>("cmdLaunchKorvalen")->isHidden());
  ChooseSaveFile("Text (*.txt)|*.txt|SAS (*.sas)|*.sas");
  ASSERT_EQ(dialogs.shown().size(), 1u);
  EXPECT_EQ(dialogs.shown()[0].fileName, "");
  // The index counts from 1, so 2 is the SAS entry, the last of the two filters.
  EXPECT_EQ(dialogs.shown()[0].filterIndex, 2);
  // Each "caption|pattern" pair becomes one Qt filter, with the pattern added in upper case for
  // file systems that tell the cases apart.
  EXPECT_EQ(dialogs.shown()[0].filter, "Text (*.txt *.TXT);;SAS (*.sas *.SAS)");
}

TEST_F(ConverterWindowTest, TheLetterXAloneAsksForAFile) {
  // A lone "x" is the mark and not a file name: the launch button goes, but the model is still
  // asked for.
  start({"x"});
  EXPECT_EQ(dialogs.shown().size(), 1u);
  EXPECT_TRUE(find<QPushButton>("cmdLaunchKorvalen")->isHidden());
}

TEST_F(ConverterWindowTest, SaveDialogOffersTheModelNameAndRemembersItsFolder) {
  start({demoModel()});
  // The folder "out" is never created here; the remembered setting comes from the chosen path
  // alone.
  dialogs.choose(dir.filePath("out/score.sas"));
  EXPECT_EQ(ChooseSaveFile("SAS (*.sas)|*.sas"), dir.filePath("out/score.sas"));
  EXPECT_EQ(dialogs.shown()[0].fileName, "credit_nn3");
  EXPECT_EQ(GetSetting("Directories", "1Save"), dir.filePath("out"));
}

// A model of the same name as a demo, in a folder of the user's: the dialogs that offer its
// name start beside it, so that the name means that file and not the demo.
TEST_F(ConverterWindowTest, DialogsStartBesideTheLoadedModel) {
  // The folder name has a space in it, so the path is also tried as an argument that must stay in
  // one piece.
  ASSERT_TRUE(QDir(dir.path()).mkdir("my folder"));
  const QString folder = dir.filePath("my folder");
  ASSERT_TRUE(QFile::copy(demoModel(), folder + "/credit_nn3.kwf"));
  start({folder + "/credit_nn3.kwf"});
  ASSERT_TRUE(converterNetwork().NetworkLoaded);
  // Both windows are opened once, so that they have been activated before their buttons are
  // clicked below.
  main->menuItem("mnuCreateEquation")->trigger();
  main->menuItem("mnuCreateWebPage")->trigger();

  // Pairs a label for the failure message with the action that opens one dialog; the four actions
  // reach it through different code.
  const struct {
    const char* dialog;
    std::function<void()> open;
  } cases[] = {
      {"Select Model", [] { converterForm("frmEquation")->findChild<QPushButton*>("cmdGetWeights")->click(); }},
      {"web page save", [] { converterForm("frmHTML")->findChild<QPushButton*>("cmdSaveAs")->click(); }},
      {"rules file", [] {
         QString title;
         ChooseMarsRulesFile(&title);
       }},
      {"SPSS data file", [] { frmMARS2SPSS::GetSPSSfilename(nullptr, QString()); }},
  };
  for (const auto& c : cases) {  // each dialog is cancelled
    // Counting first proves that back() is the dialog of this case and not one left from the case
    // before.
    const size_t before = dialogs.shown().size();
    c.open();
    ASSERT_EQ(dialogs.shown().size(), before + 1) << c.dialog;
    EXPECT_EQ(dialogs.shown().back().folder, folder) << c.dialog;
  }
  // Four cancelled dialogs must leave the loaded model as it was.
  EXPECT_EQ(converterNetwork().ModelFilePath, folder + "/credit_nn3.kwf");

  // A folder the user saved to before is where the next output goes; a data file chosen
  // before is where the next is looked for.
  SaveSetting("Directories", "1Save", dir.filePath("out"));
  ChooseSaveFile("Web Page (*.html)|*.html");
  EXPECT_EQ(dialogs.shown().back().folder, dir.filePath("out"));
  frmMARS2SPSS::GetSPSSfilename(nullptr, dir.filePath("data/credit.sav"));
  EXPECT_EQ(dialogs.shown().back().folder, dir.filePath("data"));

  // With nothing loaded the demos are offered.
  resetConverterNetwork();
  // The remembered folder has to be emptied too, or it would still win over the demos folder.
  SaveSetting("Directories", "1Save", "");
  ChooseSaveFile("Web Page (*.html)|*.html");
  EXPECT_EQ(dialogs.shown().back().folder, demosFolder());
  frmMARS2SPSS::GetSPSSfilename(nullptr, QString());
  EXPECT_EQ(dialogs.shown().back().folder, demosFolder());
}

TEST_F(ConverterWindowTest, SwitchingSoftwareHidesTheButtonsAndBringsTheNetworkBack) {
  start({demoModel()});
  QComboBox* software = find<QComboBox>("cmbWhichSoftware");
  EXPECT_EQ(software->count(), 2);
  // setCurrentIndex does not emit activated, which Qt reserves for a choice by the user, so the
  // signal is emitted by hand to reach the panel.
  software->setCurrentIndex(1);
  emit software->activated(1);
  EXPECT_EQ(modelKind(), kMarsModel);
  // The network is only set aside: its buttons and name are gone, although its record stays for
  // the way back.
  EXPECT_TRUE(visibleOutputButtons().isEmpty());
  EXPECT_EQ(find<QLabel>("lblFileName")->text(), "No model file loaded");
  EXPECT_EQ(find<QLabel>("lblWhat")->text(), "");
  EXPECT_TRUE(converterForm("frmQuickPredict")->isHidden());
  EXPECT_NEAR(heightTwips(main.get()), 9000, kPixel);  // the model path is still set
  software->setCurrentIndex(0);
  emit software->activated(0);
  EXPECT_EQ(modelKind(), kNetworkModel);
  EXPECT_TRUE(converterNetwork().NetworkLoaded);
  // The network is still loaded: its buttons and its name come back with it.
  EXPECT_EQ(visibleOutputButtons(), (QStringList{"cmdQuickPredict", "cmdKor2SAS", "cmdKor2Excel", "cmdKor2VB", "cmdKor2HTML"}));
  EXPECT_EQ(find<QLabel>("lblFileName")->text(), "Model = " + converterNetwork().ModelFilePath + "   ");
  // Choosing the software already chosen does nothing.
  find<QLabel>("lblWhat")->setText("kept");
  emit software->activated(0);
  EXPECT_EQ(find<QLabel>("lblWhat")->text(), "kept");
  // The next load asks with the dialog.
  find<QPushButton>("cmdLoadKorvalen")->click();
  EXPECT_EQ(dialogs.shown().size(), 1u);
  EXPECT_TRUE(converterNetwork().NetworkLoaded);
}

TEST_F(ConverterWindowTest, AFailedLoadKeepsTheLoadedNetwork) {
  start({demoModel()});
  const QString broken = dir.filePath("broken.kwf");
  QFile file(broken);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  // The first line looks like a weights file but nothing follows, so the reader accepts the start
  // and fails later. A half-finished load is what could spoil the record of the loaded network.
  file.write("\"Korvalen Weights File - version 1.0.0\"\r\n\r\n");
  file.close();
  dialogs.choose(broken);
  find<QPushButton>("cmdLoadKorvalen")->click();
  ASSERT_EQ(boxes.prompts().size(), 1);
  EXPECT_TRUE(boxes.prompts()[0].contains("This file is corrupted."));
  EXPECT_TRUE(converterNetwork().NetworkLoaded);
  EXPECT_EQ(converterNetwork().ModelFilePath, demoModel());
  EXPECT_EQ(converterNetwork().ModelName, "credit_nn3");
  // Checked besides the path and the name, because the reader could have changed the counts before
  // it failed.
  EXPECT_EQ(converterNetwork().InputCount, 5);
  EXPECT_EQ(find<QLabel>("lblFileName")->text(), "Model = " + demoModel() + "   ");
}

TEST_F(ConverterWindowTest, AFailedCommandLineModelIsTriedAgainWithoutADialog) {
  const QString broken = dir.filePath("broken.kwf");
  QFile file(broken);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("nothing");
  file.close();
  start({broken});
  EXPECT_EQ(boxes.prompts().size(), 1);
  EXPECT_TRUE(dialogs.shown().empty());
  // The failed path is not kept in the record. The button still tries it again, as the second
  // message without a dialog shows, so it must come from the arguments.
  EXPECT_EQ(converterNetwork().ModelFilePath, "");
  find<QPushButton>("cmdLoadKorvalen")->click();
  EXPECT_EQ(boxes.prompts().size(), 2);
  EXPECT_TRUE(dialogs.shown().empty());
}

TEST_F(ConverterWindowTest, ANetworkLoadAfterAMarsLoadAsks) {
  start({demoModel()});
  // A reference to the one shared record, so the checks at the end see what the load has written.
  // The three lines below imitate the state after a MARS load.
  ConverterNetwork& model = converterNetwork();
  model.ModelFilePath = dir.filePath("rules.txt");
  model.MarsLoaded = true;
  model.NetworkLoaded = false;
  dialogs.choose(demoModel("credit_nn2.kwf"));
  find<QPushButton>("cmdLoadKorvalen")->click();
  // The rules path in the record must not be taken for a weights file; the dialog has to ask for
  // one.
  ASSERT_EQ(dialogs.shown().size(), 1u);
  EXPECT_TRUE(boxes.shown().empty());
  EXPECT_TRUE(model.NetworkLoaded);
  EXPECT_FALSE(model.MarsLoaded);
  EXPECT_EQ(model.ModelName, "credit_nn2");
}

TEST_F(ConverterWindowTest, SaveChecks) {
  start({});
  struct Case {
    bool network, mars;
    const char* name;
    int kind;
    bool expected;
    const char* message;
  };
  // Each row gives the two loaded flags, the file name, the kind of model asked for, the expected
  // result and the message. In the fourth row a network is loaded but a MARS model is wanted,
  // which counts as no model.
  for (const Case& c : {Case{false, false, "out.sas", kNetworkModel, false, "Please select a model"},
                        Case{true, false, "", kNetworkModel, false, "Please select a name to save the file as"},
                        Case{true, false, "out.sas", kNetworkModel, true, ""},
                        Case{true, false, "out.sas", kMarsModel, false, "Please select a model"},
                        Case{false, true, "out.sql", kMarsModel, true, ""}}) {
    // Messages are joined below, so those of the row before have to go first.
    boxes.clear();
    converterNetwork().NetworkLoaded = c.network;
    converterNetwork().MarsLoaded = c.mars;
    EXPECT_EQ(CheckModelAndSaveName(c.name, c.kind), c.expected) << c.name << c.kind;
    EXPECT_EQ(boxes.prompts().join(""), c.message) << c.name << c.kind;
  }
}

// The file holds the text as shown: SPSS reads a "+" or "-" in column 1 as a new command,
// so a continuation line moved there would break the COMPUTE it continues.
TEST_F(ConverterWindowTest, SavedTextKeepsItsIndentationAndIsReported) {
  start({demoModel()});
  converterState().SaveFileName = dir.filePath("2011 code.sas");
  QLabel status;
  // The text ends without a line break, and the file is expected to have exactly one CR LF more.
  // Tabs and leading spaces must come through unchanged.
  SaveGeneratedText("\tdata x;\r\n  y = 1;\r\nCOMPUTE z =\r\n\t+0.28 * y\r\n\t-1 .\r\nrun;", &status);
  QFile file(dir.filePath("2011 code.sas"));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(file.readAll(), "\tdata x;\r\n  y = 1;\r\nCOMPUTE z =\r\n\t+0.28 * y\r\n\t-1 .\r\nrun;\r\n");
  EXPECT_EQ(status.text(), "Files Generated...\r\n" + dir.filePath("2011 code.sas"));
  // The identifier is made from the file name without its extension: the space becomes "_", and
  // since "2011_code" would begin with a digit, an "A" is put in front.
  EXPECT_EQ(converterState().SaveIdentifier, "A2011_code");
  EXPECT_EQ(boxes.prompts(), QStringList{"Done it!"});
}

TEST_F(ConverterWindowTest, LaunchKorvalenPassesTheModelPathAsOneArgument) {
  const QString spaced = dir.filePath("my model.kwf");
  ASSERT_TRUE(QFile::copy(demoModel(), spaced));
  start({spaced});
  find<QPushButton>("cmdLaunchKorvalen")->click();
  ASSERT_EQ(started.size(), 1);
  // The path stands unbroken after the one separator; if it were split at its space, " | " would
  // appear between "my" and "model.kwf".
  EXPECT_EQ(started[0], programFolder() + "/Korvalen | " + spaced);
  // Second half: no model path, and a program that cannot be started. The reason given by the
  // starter is expected as the title of the message.
  startFails = true;
  converterNetwork().ModelFilePath.clear();
  find<QPushButton>("cmdLaunchKorvalen")->click();
  EXPECT_EQ(started.last(), programFolder() + "/Korvalen | ");
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_EQ(boxes.shown()[0].prompt, "Can't find the Korvalen executable: \r\n" + programFolder() + "/Korvalen");
  EXPECT_EQ(boxes.shown()[0].title, "No such file");
  // Masked, because the value may carry other button bits as well.
  EXPECT_EQ(boxes.shown()[0].buttons & vbCritical, vbCritical);
}

TEST_F(ConverterWindowTest, MenusAndAboutBoxes) {
  start({});
  QStringList menus;
  for (QAction* a : main->menuBar()->actions()) menus << a->text();
  EXPECT_EQ(menus, (QStringList{"&Exit", "&Create", "&About"}));
  QAction* create = main->menuBar()->actions()[1];
  EXPECT_TRUE(create->isVisible());
  EXPECT_TRUE(create->isEnabled());
  EXPECT_TRUE(main->menuItem("mnuCreateEquation")->isVisible());

  main->menuItem("mnuVisitWebPage")->trigger();
  EXPECT_EQ(opened, QStringList{"Open " + converterSetting(ConverterText::MakerWebAddress)});
  // A stored setting takes the place of the built-in address, and the next click must already use
  // it without a restart.
  SaveSetting("Settings", "MakerWebAddress", "https://example.net/own");
  main->menuItem("mnuVisitWebPage")->trigger();
  EXPECT_EQ(opened.last(), "Open https://example.net/own");

  QStringList seen;
  // Has to be called before the menu item is triggered: exec() blocks the test, and the zero timer
  // fires inside the dialog's own event loop. It notes the title and the non-empty labels, clicks
  // the named button, and then clicks OK so that exec() returns.
  auto answerBox = [&seen](const char* clickName) {
    QTimer::singleShot(0, [&seen, clickName] {
      auto* box = qobject_cast<QDialog*>(QApplication::activeModalWidget());
      ASSERT_NE(box, nullptr);
      seen << box->windowTitle();
      for (QLabel* l : box->findChildren<QLabel*>())
        if (!l->text().isEmpty()) seen << l->objectName() + "=" + l->text();
      // For "cmdOK" this step is skipped, or OK would be clicked twice.
      if (QString(clickName) != "cmdOK") box->findChild<QPushButton*>(clickName)->click();
      box->findChild<QPushButton*>("cmdOK")->click();
    });
  };
  answerBox("cmdOK");
  main->menuItem("mnuAboutKorvalenDK")->trigger();
  EXPECT_EQ(seen.value(0), "About Korvalen Development Kit");
  EXPECT_TRUE(seen.contains("lblTitle=Korvalen Development Kit"));
  EXPECT_TRUE(seen.contains("lblVersion=Version 1.0  -   June 2013 ")) << seen.join('\n').toStdString();
  EXPECT_TRUE(seen.contains("lblDescription=This application converts neural network models created by the Korvalen "
                            "neural network application into useable 3rd party formats.\r\n\r\nREQUIRES - a Korvalen "
                            "weights file (.kwf)"));
  // Both lists are emptied so that the MARS box is checked by itself.
  seen.clear();
  opened.clear();
  answerBox("cmdSalfordSystems");
  main->menuItem("mnuAboutMARS")->trigger();
  EXPECT_EQ(seen.value(0), "About MARS");
  // The title and one label: this box has no other label with text in it.
  ASSERT_EQ(seen.size(), 2);
  EXPECT_TRUE(seen[1].startsWith("lblAboutMars=Multivariate Adaptive Regression Splines"));
  EXPECT_TRUE(seen[1].contains("\r\n\r\nMARS is a trademark exclusively licensed to Salford Systems."));
  EXPECT_EQ(opened, QStringList{"Open " + converterSetting(ConverterText::MarsVendorWebAddress)});

  main->menuItem("mnuExitItem")->trigger();
  EXPECT_FALSE(main->isVisible());
}

TEST_F(ConverterWindowTest, CreateMenuShowsOneWindowAtATime) {
  // Loading a network opens quick prediction, so the first menu choice already has a window to
  // hide.
  start({demoModel()});
  main->menuItem("mnuCreateEquation")->trigger();
  EXPECT_FALSE(converterForm("frmEquation")->isHidden());
  EXPECT_TRUE(converterForm("frmQuickPredict")->isHidden());
  main->menuItem("mnuCreateWebPage")->trigger();
  EXPECT_FALSE(converterForm("frmHTML")->isHidden());
  EXPECT_TRUE(converterForm("frmEquation")->isHidden());
  EXPECT_EQ(main->windowTitle().toStdString(), "Korvalen >> Web Page");
  // A network window chosen from the menu sets the main window to the same width as quick
  // prediction does at start-up.
  EXPECT_NEAR(widthTwips(main.get()), 8500, kPixel);
}

TEST_F(ConverterWindowTest, ControlFileRunsTheExportUnattended) {
  // The control file is passed as the second argument, after the model, and the rest of the run
  // takes its values from it.
  const QString control = dir.filePath("run.ecf");
  QFile file(control);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("[SQL]=2\r\n[DATABASE]=Scores\r\n[TABLE]=Applicants\r\n[KEY]=ID\r\n[SQLFILE]=" +
             dir.filePath("s.sql").toUtf8() + "\r\n");
  file.close();
  start({demoModel(), control});
  EXPECT_TRUE(isUnattended());
  EXPECT_TRUE(exportControl().UnattendedExport);
  EXPECT_TRUE(converterNetwork().NetworkLoaded);
  // The [TABLE] entry ends up as the view name and [DATABASE] as the data source. The export needs
  // the code window, so that one is open instead of quick prediction.
  EXPECT_EQ(converterNetwork().ViewName, "Applicants");
  EXPECT_EQ(converterNetwork().DataSource, "Scores");
  EXPECT_EQ(find<QLabel>("lblWhat")->text(), "Code");
  EXPECT_FALSE(converterForm("frmKor2SAS")->isHidden());
  EXPECT_TRUE(converterForm("frmQuickPredict")->isHidden());
}

TEST_F(ConverterWindowTest, AMissingControlFileIsReportedAndNothingIsLoaded) {
  start({demoModel(), dir.filePath("none.ecf")});
  // The run counts as unattended even though its control file could not be read.
  EXPECT_TRUE(exportControl().UnattendedExport);
  EXPECT_EQ(boxes.prompts(), QStringList{"Can't find the file: " + dir.filePath("none.ecf")});
  EXPECT_EQ(dialogs.shown().size(), 1u);  // asked, and nobody answered
  EXPECT_FALSE(converterNetwork().NetworkLoaded);
}

// The program itself, as a batch caller starts it: nothing waits, and the status says
// whether the SQL file was written.
TEST(ConverterProgram, UnattendedRunsEndWithTheirStatus) {
  // Serves as the settings folder of the started program and as a place where the files named
  // below are sure not to exist, so the user's own settings play no part.
  QTemporaryDir config;
  struct Case {
    QStringList arguments;
    int status;
  };
  const QString model = demoModel();
  const Case cases[] = {
      {{model, config.filePath("missing.ecf")}, 1},  // the control file is not there
      {{model}, 0},                                  // no one to close it: the start-up is the run
      {{config.filePath("none.kwf")}, 1},
  };
  for (const Case& c : cases) {
    QProcess converter;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Lets Qt run without a display.
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    environment.insert("KORVALEN_CONFIG_HOME", config.path());
    converter.setProcessEnvironment(environment);
    converter.start(programFolder() + "/KorvalenDK", c.arguments);
    // Two minutes at most: a program that stops to wait for an answer fails here instead of
    // hanging the suite.
    ASSERT_TRUE(converter.waitForFinished(120000)) << c.arguments.join(' ').toStdString();
    EXPECT_EQ(converter.exitCode(), c.status) << c.arguments.join(' ').toStdString()
                                              << converter.readAllStandardError().toStdString();
  }
}

TEST_F(ConverterWindowTest, MarsLoadShowsTheMarsButtons) {
  start({demoModel()});
  int loads = 0;
  bool answer = false;
  // Replaces the MARS loader with one that counts its calls and returns the prepared answer. It
  // leaves the shared record alone, so the buttons checked below depend on the returned value
  // only.
  const MarsModelLoader previous = setMarsModelLoader([&] {
    ++loads;
    return answer;
  });
  QComboBox* software = find<QComboBox>("cmbWhichSoftware");
  software->setCurrentIndex(1);
  emit software->activated(1);
  find<QPushButton>("cmdLoadMars")->click();
  EXPECT_TRUE(visibleOutputButtons().isEmpty());  // nothing loaded
  answer = true;
  find<QPushButton>("cmdLoadMars")->click();
  // Put back as soon as it is no longer needed, because the replacement refers to local variables
  // of this test.
  setMarsModelLoader(previous);
  EXPECT_EQ(loads, 2);
  EXPECT_EQ(visibleOutputButtons(), (QStringList{"cmdMARS2SPSS", "cmdMARS2VB", "cmdMARS2XL", "cmdMARS2SQL", "cmdMARS2HTML"}));
  find<QPushButton>("cmdMARS2SQL")->click();
  EXPECT_EQ(find<QLabel>("lblWhat")->text(), "SQL");
  EXPECT_FALSE(converterForm("frmMARS2tsql")->isHidden());
  EXPECT_EQ(main->windowTitle().toStdString(), "MARS >> SQL");
  // The caption has changed to that of the SQL window while the width stays at 12000, unlike the
  // 8500 of the network windows.
  EXPECT_NEAR(widthTwips(main.get()), 12000, kPixel);  // MARS windows are wider
}

// Each kind keeps its model while the other is chosen and loaded: a pasted MARS model and the
// network both come back, buttons and name, until another of their own kind is loaded.
TEST_F(ConverterWindowTest, EachSoftwareKeepsItsModelAcrossSwitchesAndLoadsOfTheOther) {
  start({demoModel()});
  // A copy and not a reference: the shared record is overwritten by the MARS load below, and the
  // checks need the values from before it.
  const ConverterNetwork network = converterNetwork();
  ASSERT_TRUE(network.NetworkLoaded);
  // As the MARS reader leaves the shared record after a paste.
  const MarsModelLoader previous = setMarsModelLoader([] {
    ConverterNetwork& common = converterNetwork();
    common.ModelFilePath = common.ModelName = QStringLiteral("Pasted_Model");
    common.OutputName = QStringLiteral("Y");
    common.MarsLoaded = true;
    common.NetworkLoaded = false;
    return true;
  });
  QComboBox* software = find<QComboBox>("cmbWhichSoftware");
  const QStringList networkButtons{"cmdQuickPredict", "cmdKor2SAS", "cmdKor2Excel", "cmdKor2VB", "cmdKor2HTML"};
  const QStringList marsButtons{"cmdMARS2SPSS", "cmdMARS2VB", "cmdMARS2XL", "cmdMARS2SQL", "cmdMARS2HTML"};
  software->setCurrentIndex(1);
  emit software->activated(1);
  find<QPushButton>("cmdLoadMars")->click();
  ASSERT_EQ(visibleOutputButtons(), marsButtons);
  // Two rounds, since the first return could succeed from a record that the switch itself then
  // spoils; the second round would show that.
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    software->setCurrentIndex(0);
    emit software->activated(0);
    EXPECT_EQ(visibleOutputButtons(), networkButtons);
    EXPECT_EQ(find<QLabel>("lblFileName")->text(), "Model = " + network.ModelFilePath + "   ");
    EXPECT_TRUE(converterNetwork().NetworkLoaded);
    EXPECT_FALSE(converterNetwork().MarsLoaded);
    EXPECT_EQ(converterNetwork().ModelFilePath, network.ModelFilePath);
    // The stub sets the output name to "Y", so a value carried over from the MARS record would be
    // noticed here.
    EXPECT_EQ(converterNetwork().OutputName, network.OutputName);
    software->setCurrentIndex(1);
    emit software->activated(1);
    EXPECT_EQ(visibleOutputButtons(), marsButtons);
    EXPECT_EQ(find<QLabel>("lblFileName")->text(), "Model = Pasted_Model   ");
    EXPECT_TRUE(converterNetwork().MarsLoaded);
    EXPECT_EQ(converterNetwork().OutputName, "Y");
  }
  setMarsModelLoader(previous);
}

// A MARS load while the SQL window is open sets that window up with the new model.
TEST_F(ConverterWindowTest, MarsLoadSetsUpTheOpenSqlWindow) {
  // The MARS state is shared by the whole process, so it is emptied before the test and again at
  // its end.
  resetMarsState();
  start({demoModel()});
  ASSERT_NE(converterFormAs<frmMARS2tsql>("frmMARS2tsql"), nullptr);
  bool load = false;
  const MarsModelLoader previous = setMarsModelLoader([&] {
    // The first call reports success without providing a model. That is enough to show the SQL
    // button, while MarsLoaded stays false and the window has nothing to set up.
    if (!load) return true;
    QStringList lines;
    MarsModel m;
    // The path is relative, so the test depends on the working directory it is started in. A
    // failed read or parse returns false and leaves the shared state untouched.
    if (!ReadModelTextFile(QStringLiteral("core/testdata/mars_flags.txt"), lines) || !ParseMarsLines(lines, m)) return false;
    marsState().model = m;
    converterNetwork().MarsLoaded = true;
    setConverterInputNames(m.InputNames);
    converterNetwork().OutputName = m.OutputName;
    return true;
  });
  QComboBox* software = find<QComboBox>("cmbWhichSoftware");
  software->setCurrentIndex(1);
  emit software->activated(1);
  find<QPushButton>("cmdLoadMars")->click();
  find<QPushButton>("cmdMARS2SQL")->click();
  auto* sql = find<QPlainTextEdit>("txtMarsSQLWindow");
  ASSERT_NE(sql, nullptr);
  EXPECT_TRUE(sql->toPlainText().isEmpty());  // no model yet
  load = true;
  // The SQL button is not clicked again: the text must appear because the load activates the
  // window that is already open.
  find<QPushButton>("cmdLoadMars")->click();
  setMarsModelLoader(previous);
  EXPECT_TRUE(sql->toPlainText().contains("X10")) << sql->toPlainText().toStdString();
  EXPECT_EQ(converterInputNames(), (QStringList{"X1", "SEX", "X10", "REGION"}));
  resetMarsState();
}

TEST_F(ConverterWindowTest, ControlsFollowTheMainWindowsSize) {
  start({demoModel()});
  // A form of its own, 9000 by 8000 twips with the control at 300, 600, so the expected numbers do
  // not depend on a converter window.
  QWidget form;
  form.resize(twipsToPixelsX(9000), twipsToPixelsY(8000));
  QWidget control(&form);
  control.setGeometry(twipsRect(300, 600, 1000, 1000));
  struct Case {
    int width, height;
    int fittedHeight;           // FitControlHeight: min(height, form) - top - 900, at least 100
    int marsWidth, marsHeight;  // ResizeMars: at least 5000 by 6270
  };
  // Fitted heights: 8000 - 600 - 900 = 6500, as the form is the smaller; 5000 - 1500 = 3500; 1000
  // - 1500 is negative and is raised to 100. The widths for ResizeMars are 800 below the smaller
  // of width and form: 9000 gives 8200, 7000 gives 6200, and 1000 would give 200 and is raised to
  // 5000.
  for (const Case& c : {Case{20000, 20000, 6500, 8200, 6400}, Case{7000, 5000, 3500, 6200, 6270},
                        Case{1000, 1000, 100, 5000, 6270}}) {
    FitControlHeight(&form, c.width, c.height, &control);
    EXPECT_NEAR(heightTwips(&control), c.fittedHeight, kPixel) << c.width;
    ResizeMars(&form, c.width, c.height, &control);
    EXPECT_NEAR(widthTwips(&control), c.marsWidth, kPixel) << c.width;
    EXPECT_NEAR(heightTwips(&control), c.marsHeight, kPixel) << c.width;
  }
}

// The Visual Basic project windows and the equation window, driven as a user would: menus
// and buttons by object name, the save dialog and message boxes through the responders.
#include "converter/ConverterFixture_test.h"
#include "converter/ConverterForms.h"
#include "converter/MarsLoad.h"
#include "converter/NetworkLoad.h"
#include "converter/core/MarsShared.h"
#include "converter/core/ModuleMars.h"
#include "converter/frmEquation.h"
#include "converter/frmMain.h"
#include "converter/frmVB.h"
#include "platform/testing/ModalClicks.h"
#include "platform/testing/Responders.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>
#include <memory>
#include "platform/testing/Demos.h"

namespace {
// Test data is found through the KOR_SOURCE_DIR build macro, so the tests do not depend on the
// working directory.
QString sourceFile(const QString& relative) { return QDir(QStringLiteral(KOR_SOURCE_DIR)).filePath(relative); }
QString creditNn3Model() { return demoFile(QStringLiteral("credit_nn3.kwf")); }

// The file is opened without the Text flag, so CR LF pairs reach the checks as written. A file
// that can't be opened gives an empty array, which fails a comparison instead of stopping the
// test.
QByteArray fileBytes(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class VbWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The loaded model lives in program-wide statics, so without these resets a test would begin
    // with the model of the one before it.
    resetConverterRecords();
    resetMarsState();
  }
  void TearDown() override {
    main.reset();
    // The registered pointer does not own the window, so it is cleared once the window is gone;
    // the arguments are emptied so that they do not carry over into the next test.
    setConverterMainForm(nullptr);
    setConverterArguments({});
  }
  // The arguments and the main form are registered before Form_Load, so both are in place while it
  // runs. With a weights file as argument, that network is loaded by the time this returns.
  void start(const QStringList& arguments) {
    setConverterArguments(arguments);
    main = std::make_unique<frmMain>();
    setConverterMainForm(main.get());
    main->Form_Load();
    main->show();
    QApplication::processEvents();
  }
  template <typename T>
  T* child(const QString& form, const char* name) {
    // The form must already be known under this name, as the result is used at once. A missing
    // child is reported with EXPECT because ASSERT works only in functions that return void; null
    // is still returned.
    T* w = converterForm(form)->findChild<T*>(QLatin1String(name));
    EXPECT_NE(w, nullptr) << name;
    return w;
  }

  ScopedSettingsStore settings;
  ScopedProgramFolder program;
  ScopedMsgBoxResponder boxes;
  ScopedFileDialogResponder dialogs;
  std::unique_ptr<frmMain> main;
  QTemporaryDir dir;
};
}  // namespace

TEST_F(VbWindowTest, NetworkProjectIsSavedAsThreeFiles) {
  start({creditNn3Model()});
  main->menuItem(QStringLiteral("mnuCreateVB"))->trigger();
  ASSERT_FALSE(converterForm("frmVB")->isHidden());
  EXPECT_EQ(main->windowTitle(), "Korvalen >> Visual Basic 6 Project");
  EXPECT_TRUE(child<QLabel>("frmVB", "lblInstructions")->text().startsWith("Type the name of the visual basic project"));
  auto* save = child<QPushButton>("frmVB", "cmdSaveAs");
  ASSERT_TRUE(save->isEnabled());
  EXPECT_EQ(save->toolTip(), " save as a VB project ");

  const QString path = dir.filePath("my model.vbp");
  // The answer is queued before the click, because the dialog opens and closes inside click().
  dialogs.choose(path);
  // Earlier messages are dropped so that "Done it!" below can only come from this save.
  boxes.clear();
  save->click();
  ASSERT_FALSE(dialogs.shown().empty());
  EXPECT_TRUE(dialogs.shown().back().filter.contains("*.vbp"));
  EXPECT_EQ(converterState().SaveFileName, path);
  EXPECT_EQ(child<QLabel>("frmVB", "lblSaveAs")->text(), "Saving as " + path);
  // One click writes three files: the .frm and .vbw take the project's folder and base name, blank
  // included.
  EXPECT_EQ(child<QLabel>("frmVB", "lblProgress")->text(),
            "Files Generated...\r\n" + path + "\r\n" + dir.filePath("my model.frm") + "\r\n" + dir.filePath("my model.vbw"));
  EXPECT_TRUE(boxes.anyContains("Done it!"));

  // Splitting at LF leaves the CR on the end of each piece, which is why the expected line ends in
  // "\r". The size check comes first so that index 1 exists.
  const QList<QByteArray> vbp = fileBytes(path).split('\n');
  ASSERT_GT(vbp.size(), 2);
  EXPECT_EQ(vbp[1], "Form=my model.frm\r");
  const QByteArray form = fileBytes(dir.filePath("my model.frm"));
  EXPECT_TRUE(form.startsWith("VERSION 5.00\r\nBegin VB.Form Predict\r\n   Caption         =   \"Korvalen Says...\"\r\n"));
  EXPECT_TRUE(form.contains("\r\n   Begin VB.TextBox txtConfidence\r\n"));  // the demo is a classifier
  EXPECT_TRUE(form.contains("Private Function myTanh(xval As Double) As Double"));
  EXPECT_TRUE(form.endsWith("End Sub\r\n\r\n\r\n"));
  EXPECT_EQ(fileBytes(dir.filePath("my model.vbw")), "Predict = 0, 0, 0, 0, C, 22, 22, 387, 368, Z\r\n");

  // A cancelled dialog changes nothing.
  dialogs.cancel();
  // The second click reuses the open window, so the state and the label still hold the first path
  // and would show any change.
  save->click();
  EXPECT_EQ(converterState().SaveFileName, path);
  EXPECT_EQ(child<QLabel>("frmVB", "lblSaveAs")->text(), "Saving as " + path);
}

TEST_F(VbWindowTest, WithoutAModelNothingIsWritten) {
  start({});  // the weights-file dialog is cancelled
  main->menuItem(QStringLiteral("mnuCreateVB"))->trigger();
  auto* window = qobject_cast<frmVB*>(converterForm("frmVB"));
  ASSERT_NE(window, nullptr);
  EXPECT_FALSE(child<QPushButton>("frmVB", "cmdSaveAs")->isEnabled());
  // A name is offered so that the missing files below result from the missing model and not from a
  // missing name.
  dialogs.choose(dir.filePath("p.vbp"));
  // The handler is called directly, since click() does nothing on a disabled button and the
  // refusal inside would never be reached.
  window->cmdSaveAs_Click();
  EXPECT_TRUE(boxes.anyContains("Please select a model"));
  EXPECT_FALSE(QFile::exists(dir.filePath("p.vbp")));
  EXPECT_FALSE(QFile::exists(dir.filePath("p.frm")));
}

TEST_F(VbWindowTest, MarsProjectAfterANetworkNamesNoTrainingSource) {
  start({creditNn3Model()});
  // Proves that the network left a data source behind; without it, the empty checks after the MARS
  // load would show nothing.
  ASSERT_FALSE(converterNetwork().DataSource.isEmpty());
  dialogs.choose(sourceFile("converter/core/testdata/mars_flags.txt"));
  // The click is arranged before the load, because LoadMarsModel does not return until its modal
  // window has been answered.
  clickInModals({{QStringLiteral("frmGetMarsSourceDataType"), {QStringLiteral("cmdRulesFile")}}});
  ASSERT_TRUE(LoadMarsModel(main.get()));
  EXPECT_TRUE(converterNetwork().DataSource.isEmpty());
  EXPECT_TRUE(converterNetwork().ViewName.isEmpty());

  main->menuItem(QStringLiteral("mnuMARSVB"))->trigger();
  ASSERT_FALSE(converterForm("frmMARS2VB")->isHidden());
  EXPECT_EQ(main->windowTitle(), "MARS >> Visual Basic 6 Project");
  EXPECT_EQ(child<QLabel>("frmMARS2VB", "lblInstructions")->text(), "Instructions - MARS >> Visual Basic Project");
  EXPECT_TRUE(child<QPlainTextEdit>("frmMARS2VB", "txtMARStextwindow")->toPlainText().contains("BF1"));
  auto* save = child<QPushButton>("frmMARS2VB", "cmdSaveAs");
  ASSERT_TRUE(save->isEnabled());

  const QString path = dir.filePath("mars vb.vbp");
  dialogs.choose(path);
  boxes.clear();
  save->click();
  EXPECT_TRUE(boxes.anyContains("Done it!"));
  // value(1) gives an empty array when the line is missing, so a short file fails the comparison
  // instead of indexing out of range.
  EXPECT_EQ(fileBytes(path).split('\n').value(1), "Form=mars vb.frm\r");
  const QByteArray form = fileBytes(dir.filePath("mars vb.frm"));
  EXPECT_TRUE(form.contains("   Caption         =   \"MARS Says...\"\r\n"));
  // With both names empty, the view heading follows the source heading directly; a name left over
  // from the network would stand between them and break the match.
  EXPECT_TRUE(form.contains("\t \"training data source:\" & vbCrLf &  _\r\n\t \"training data view:\" & vbCrLf & _\r\n"));
  // X1 and X10 are both inputs: each keeps its own index.
  const int x1 = converterInputNames().indexOf("X1") + 1, x10 = converterInputNames().indexOf("X10") + 1;
  // The generated code counts inputs from 1, so the list position is raised by one. A name that is
  // not in the list would give 0.
  EXPECT_TRUE(form.contains(QStringLiteral("BF7 = max(0, inpval(%1) - 1.5)").arg(x10).toLatin1()));
  EXPECT_TRUE(form.contains(QStringLiteral("BF2 = ( IIF(inpValRepresentsNull(%1) ,1,0))").arg(x1).toLatin1()));
  // If X1 were replaced inside X10, the trailing 0 would be left over: with X1 as input 1, X10
  // would turn into "inpval(1)0".
  EXPECT_FALSE(form.contains(QStringLiteral("inpval(%1)0").arg(x1).toLatin1()));
  EXPECT_TRUE(QFile::exists(dir.filePath("mars vb.vbw")));

  // A name typed without an extension gets one; nothing of the name is lost.
  dialogs.choose(dir.filePath("marsproj"));
  save->click();
  EXPECT_EQ(child<QLabel>("frmMARS2VB", "lblProgress")->text(),
            "Files Generated...\r\n" + dir.filePath("marsproj.vbp") + "\r\n" + dir.filePath("marsproj.frm") + "\r\n" +
                dir.filePath("marsproj.vbw"));
  EXPECT_EQ(fileBytes(dir.filePath("marsproj.vbp")).split('\n').value(1), "Form=marsproj.frm\r");
  // The extension is added before anything is written, so no file appears under the bare name.
  EXPECT_FALSE(QFile::exists(dir.filePath("marsproj")));
}

// After a network replaces a MARS model, no MARS window offers the old model.
TEST_F(VbWindowTest, ANetworkLoadAfterAMarsLoadLeavesNoMarsModel) {
  // Loads a network, then a MARS model, then the network again, so the last load has MARS data to
  // clear away.
  start({creditNn3Model()});
  dialogs.choose(sourceFile("converter/core/testdata/mars_flags.txt"));
  clickInModals({{QStringLiteral("frmGetMarsSourceDataType"), {QStringLiteral("cmdRulesFile")}}});
  ASSERT_TRUE(LoadMarsModel(main.get()));
  // This replaces the rules file as the dialog's answer, so LoadNetworkModel gets the weights
  // file.
  dialogs.choose(creditNn3Model());
  ASSERT_TRUE(LoadNetworkModel());
  ASSERT_TRUE(converterNetwork().NetworkLoaded);

  const std::pair<const char*, const char*> windows[] = {{"mnuMARSVB", "frmMARS2VB"},     {"mnuMARSExcel", "frmMARS2XL"},
                                                         {"mnuMARSSQL", "frmMARS2tsql"}, {"mnuMARSSPSS", "frmMARS2SPSS"},
                                                         {"mnuMARSHTML", "frmMARS2HTML"}};
  // Each window is opened through its own menu item after the switch. A disabled save button and a
  // text without "BF1", a name the MARS rules text contains, show that the window took nothing
  // from the old model.
  for (const auto& [menu, form] : windows) {
    main->menuItem(QLatin1String(menu))->trigger();
    ASSERT_FALSE(converterForm(form)->isHidden()) << form;
    EXPECT_FALSE(child<QPushButton>(form, "cmdSaveAs")->isEnabled()) << form;
    EXPECT_FALSE(child<QPlainTextEdit>(form, "txtMARStextwindow")->toPlainText().contains("BF1")) << form;
  }
}

TEST_F(VbWindowTest, EquationWindowBuildsAndCopiesTheModelText) {
  start({creditNn3Model()});
  main->menuItem(QStringLiteral("mnuCreateEquation"))->trigger();
  ASSERT_FALSE(converterForm("frmEquation")->isHidden());
  EXPECT_EQ(main->windowTitle(), "Code");
  auto* text = child<QPlainTextEdit>("frmEquation", "txtEquation");
  // The window opens with a placeholder even though a network was loaded at the start; the model
  // text appears only after cmdGetWeights.
  EXPECT_EQ(text->toPlainText(), "Hello!\nPlease select a weights file\n");
  EXPECT_EQ(child<QLabel>("frmEquation", "lblFileName")->text(), "No Model Selected");
  child<QPushButton>("frmEquation", "cmdCopy")->click();
  // The text widget separates lines with LF, while the copy button puts CR LF on the clipboard.
  EXPECT_EQ(QApplication::clipboard()->text(), "Hello!\r\nPlease select a weights file\r\n");

  // A cancelled load leaves the text as it was.
  dialogs.cancel();
  child<QPushButton>("frmEquation", "cmdGetWeights")->click();
  EXPECT_EQ(text->toPlainText(), "Hello!\nPlease select a weights file\n");

  dialogs.choose(creditNn3Model());
  child<QPushButton>("frmEquation", "cmdGetWeights")->click();
  const QString shown = text->toPlainText();
  // The check stops before the version number, so a new version does not break it. On failure only
  // the first 80 characters are printed.
  EXPECT_TRUE(shown.startsWith("'This file was generated by the Korvalen Development Kit - Version ")) << shown.left(80).toStdString();
  EXPECT_TRUE(shown.contains("\nINPUTS\n"));
  EXPECT_TRUE(shown.contains("\n*Output Bias*\n"));
  EXPECT_TRUE(shown.contains("hval(j) = myTanh(hval(j))"));
  EXPECT_TRUE(shown.contains("Private Function myTanh(xval As Double) As Double"));
  EXPECT_TRUE(shown.endsWith("\n---------------------------------------"));
  child<QPushButton>("frmEquation", "cmdCopy")->click();
  // replace() changes the string it is called on, so it works on a copy and leaves the constant
  // text alone.
  EXPECT_EQ(QApplication::clipboard()->text(), QString(shown).replace("\n", "\r\n"));

  // The picture is saved only when the environment variable names a folder; an ordinary run writes
  // none.
  if (const QString folder = qEnvironmentVariable("KOR_SCREENSHOT_DIR"); !folder.isEmpty())
    main->grab().save(QDir(folder).filePath("frmEquation.png"));
}

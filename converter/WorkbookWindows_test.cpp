// The prediction workbook windows for networks and MARS models, headless: Save through the
// file dialog's responder writes the .xlsm whole, "Do you want to look?" opens it through
// the recorded desktop opener on Yes, and a refused or failed save says why.
#include "converter/ConverterFixture_test.h"
#include "converter/ConverterForms.h"
#include "converter/core/ConverterModel.h"
#include "converter/core/ExportControl.h"
#include "converter/core/MarsShared.h"
#include "converter/core/ModuleMars.h"
#include "converter/frmEXCEL.h"
#include "converter/frmMARS2XL.h"
#include "converter/frmMain.h"
#include "converter/generators/PredictionWorkbook.h"
#include "platform/office/DesktopOpen.h"
#include "platform/office/Workbook.h"
#include "platform/testing/QStringPrinter.h"
#include "platform/testing/Responders.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>
#include "platform/testing/Demos.h"

namespace {
const QString kCreditWeights = demoFile("credit_nn3.kwf");
const QString kHousingRules = QDir(KOR_SOURCE_DIR).filePath("converter/core/testdata/housing_mars.txt");

class WorkbookWindowTest : public ConverterMainWindowTest {
 protected:
  void SetUp() override {
    resetConverterRecords();
    resetMarsState();
    replaceDesktopOpener([this](const QString& path) {
      opened << path;
      return true;
    });
  }
  void TearDown() override {
    ConverterMainWindowTest::TearDown();
    modelKind() = kNoModelKind;
  }
  template <typename T>
  T* child(QWidget* window, const QString& name) {
    T* w = window->findChild<T*>(name);
    EXPECT_NE(w, nullptr) << name.toStdString();
    return w;
  }
  QString label(QWidget* window, const char* name) { return child<QLabel>(window, name)->text(); }
  // A loaded MARS model as the MARS load leaves it.
  void loadMars() {
    QStringList lines;
    ASSERT_TRUE(ReadModelTextFile(kHousingRules, lines));
    MarsModel m;
    ASSERT_TRUE(ParseMarsLines(lines, m));
    marsState().model = m;
    ConverterNetwork& n = converterNetwork();
    n.MarsLoaded = true;
    n.ModelFilePath = kHousingRules;
    n.OutputName = m.OutputName;
    setConverterInputNames(m.InputNames);
    modelKind() = kMarsModel;
  }

  ScopedSettingsStore settings;
  ScopedMsgBoxResponder boxes;
  ScopedFileDialogResponder dialogs;
  QStringList opened;
  QTemporaryDir dir;
};

std::vector<QString> sheetsOf(const QString& path) {
  std::vector<WorkbookSheet> sheets;
  QString error;
  std::vector<QString> names;
  if (readWorkbookSheets(path, &sheets, &error))
    for (const WorkbookSheet& s : sheets) names.push_back(s.name);
  return names;
}
}  // namespace

TEST_F(WorkbookWindowTest, NetworkWorkbookSavesAndOpensOnYes) {
  start({kCreditWeights});
  showConverterForm("frmEXCEL");
  auto* window = qobject_cast<frmEXCEL*>(converterForm("frmEXCEL"));
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(main->windowTitle(), "Korvalen >> Excel");
  auto* save = child<QPushButton>(window, "cmdSaveAs");
  ASSERT_TRUE(save->isEnabled());
  EXPECT_EQ(save->text(), "Save");
  EXPECT_TRUE(label(window, "lblInstructions").startsWith("To automatically organise existing data, run the macro"));
  EXPECT_EQ(label(window, "lblSaveAs"), "No Destination Selected");

  // A name typed without the extension gets .xlsm; Yes opens the workbook.
  const QString path = dir.filePath("credit-check.xlsm");
  dialogs.choose(dir.filePath("credit-check"));
  boxes.answer(vbYes);
  save->click();
  ASSERT_TRUE(QFile::exists(path)) << boxes.prompts().join('\n').toStdString();
  EXPECT_EQ(dialogs.shown().back().filter.contains("*.xlsm"), true);
  EXPECT_EQ(label(window, "lblSaveAs"), "Saving as " + path);
  EXPECT_EQ(label(window, "lblProgress"), "Files Generated...\r\n" + path);
  ASSERT_FALSE(boxes.shown().empty());
  EXPECT_EQ(boxes.shown().back().prompt, "Saving of " + path + " complete.\r\nDo you want to look?");
  EXPECT_EQ(boxes.shown().back().title, "Done");
  EXPECT_EQ(opened, QStringList{path});
  EXPECT_EQ(sheetsOf(path), (std::vector<QString>{"credit-check_1", "credit-check_2", "Instructions"}));
  EXPECT_FALSE(boxes.anyContains("Please select a model"));

  // No: nothing opened. The desktop without a program for it: said so.
  dialogs.choose(path);
  boxes.answer(vbNo);
  save->click();
  EXPECT_EQ(opened.size(), 1);
  setDesktopOpener([](const QString&) { return false; });
  dialogs.choose(path);
  boxes.answer(vbYes);
  save->click();
  EXPECT_EQ(boxes.shown().back().prompt, "Error trying to open Microsoft Excel");

  // A workbook that cannot be written: the reason, and no "complete" message after it.
  const qsizetype before = boxes.shown().size();
  const QString bad = dir.filePath("no/such/folder/x.xlsm");
  dialogs.choose(bad);
  save->click();
  ASSERT_EQ(boxes.shown().size(), before + 1);
  EXPECT_TRUE(boxes.shown().back().prompt.startsWith("Problems saving this file - it might already exist and be open\r\n"));
  EXPECT_FALSE(QFile::exists(bad));
  EXPECT_EQ(label(window, "lblProgress"), "Files Generated...");
}

TEST_F(WorkbookWindowTest, MarsWorkbookSavesAndNoModelIsRefused) {
  start({});
  showConverterForm("frmMARS2XL");
  auto* window = qobject_cast<frmMARS2XL*>(converterForm("frmMARS2XL"));
  ASSERT_NE(window, nullptr);
  auto* save = child<QPushButton>(window, "cmdSaveAs");
  EXPECT_FALSE(save->isEnabled());  // no MARS model yet
  EXPECT_EQ(label(window, "lblInstructions"), "Instructions - MARS >> Excel Spreadsheet");

  loadMars();
  showConverterForm("frmMARS2XL");
  EXPECT_EQ(main->windowTitle(), "MARS >> Excel");
  ASSERT_TRUE(save->isEnabled());
  EXPECT_TRUE(child<QPlainTextEdit>(window, "txtMARStextwindow")->toPlainText().contains("FloorArea"));
  // The ".xls" of old becomes ".xlsm": the macro module needs the macro-enabled format.
  const QString path = dir.filePath("my-mars.xlsm");
  dialogs.choose(dir.filePath("my-mars.xls"));
  boxes.answer(vbYes);
  save->click();
  ASSERT_TRUE(QFile::exists(path)) << boxes.prompts().join('\n').toStdString();
  EXPECT_FALSE(QFile::exists(dir.filePath("my-mars.xls")));
  EXPECT_EQ(boxes.shown().back().prompt, "Saving of " + path + " complete.\r\nDo you want to look?");
  EXPECT_EQ(opened, QStringList{path});
  EXPECT_EQ(sheetsOf(path), (std::vector<QString>{"my-mars_1", "my-mars_2", "Instructions"}));
  EXPECT_FALSE(boxes.anyContains("Please select a model"));
  // No module file beside the workbook or anywhere in its folder.
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"my-mars.xlsm"});

  // The model gone while the button stands enabled: the refusal, and no file.
  converterNetwork().MarsLoaded = false;
  const QString refused = dir.filePath("none.xlsm");
  dialogs.choose(refused);
  save->click();
  EXPECT_EQ(boxes.shown().back().prompt, "Please select a model");
  EXPECT_FALSE(QFile::exists(refused));
}

TEST(MacroWorkbookPath, GivesTheMacroEnabledExtension) {
  for (const auto& [in, out] : {std::pair{"/w/a.xlsm", "/w/a.xlsm"}, std::pair{"/w/a.xls", "/w/a.xlsm"},
                                std::pair{"/w/a.XLSX", "/w/a.xlsm"}, std::pair{"/w/a", "/w/a.xlsm"},
                                std::pair{"/w/a.b", "/w/a.b.xlsm"}})
    EXPECT_EQ(MacroWorkbookPath(in), out) << in;
}

// The dialog asked about the name as chosen; the workbook is written as .xlsm, so that file
// is asked about before it is replaced, and No leaves it as it was.
TEST_F(WorkbookWindowTest, AnExistingMacroWorkbookIsAskedAboutFirst) {
  start({kCreditWeights});
  showConverterForm("frmEXCEL");
  auto* window = qobject_cast<frmEXCEL*>(converterForm("frmEXCEL"));
  ASSERT_NE(window, nullptr);
  const QString path = dir.filePath("book.xlsm");
  const QByteArray old("not a workbook yet");
  {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(old);
  }
  auto contents = [&path] {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  };
  for (const char* typed : {"book", "book.xlsx"}) {
    dialogs.choose(dir.filePath(typed));
    boxes.clear();
    boxes.answer(vbNo);
    child<QPushButton>(window, "cmdSaveAs")->click();
    ASSERT_EQ(boxes.shown().size(), 1u) << typed;
    EXPECT_EQ(boxes.shown()[0].prompt, path + " already exists.\r\nDo you want to replace it?");
    EXPECT_EQ(contents(), old) << typed;
    EXPECT_EQ(label(window, "lblSaveAs"), "No Destination Selected");
  }
  dialogs.choose(dir.filePath("book"));
  boxes.clear();
  boxes.answer(vbYes);
  boxes.answer(vbNo);
  child<QPushButton>(window, "cmdSaveAs")->click();
  EXPECT_EQ(sheetsOf(path), (std::vector<QString>{"book_1", "book_2", "Instructions"}));
  EXPECT_TRUE(boxes.anyContains("Saving of " + path + " complete."));
}

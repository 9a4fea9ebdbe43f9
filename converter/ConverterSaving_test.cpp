// Saving from the converter windows as a user meets it: the buttons stay where the user
// reaches for them whatever the kind or option, the label names the file only while it holds
// the code shown, a name typed without an extension gets its type's, and the messages open
// over the converter's own window.
#include "converter/ConverterFixture_test.h"
#include "converter/ConverterForms.h"
#include "converter/NetworkLoad.h"
#include "converter/core/ConverterModel.h"
#include "converter/core/MarsShared.h"
#include "converter/core/ModuleMars.h"
#include "converter/frmKor2SAS.h"
#include "converter/frmMARS2XL.h"
#include "converter/frmMain.h"
#include "converter/generators/NetworkCode.h"
#include "platform/ProgramFolder.h"
#include "platform/office/DesktopOpen.h"
#include "platform/testing/Demos.h"
#include "platform/testing/Responders.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace {

class ConverterSaving : public ConverterMainWindowTest {
 protected:
  void SetUp() override {
    resetConverterRecords();
    replaceDesktopOpener([](const QString&) { return true; });
  }
  void start(const QStringList& arguments) { ConverterMainWindowTest::start(arguments, QSize(1100, 800)); }
  frmKor2SAS* openCodeWindow() {
    start({demoFile(QStringLiteral("credit_nn3.kwf"))});
    HideConverterForms();
    showConverterForm(QStringLiteral("frmKor2SAS"));
    QApplication::processEvents();
    return qobject_cast<frmKor2SAS*>(converterForm(QStringLiteral("frmKor2SAS")));
  }
  template <typename T>
  static T* child(QWidget* window, const char* name) {
    T* w = window->findChild<T*>(QLatin1String(name));
    EXPECT_NE(w, nullptr) << name;
    return w;
  }
  // Where a control stands in its window once the layout has settled.
  static QRect placeOf(QWidget* window, const char* name) {
    QApplication::processEvents();
    QWidget* w = child<QWidget>(window, name);
    return w ? QRect(w->mapTo(window, QPoint(0, 0)), w->size()) : QRect();
  }

  ScopedSettingsStore settings;
  ScopedMsgBoxResponder boxes;
  ScopedFileDialogResponder dialogs;
  QTemporaryDir dir;
};

std::string text(const QRect& r) {
  return std::to_string(r.x()) + "," + std::to_string(r.y()) + " " + std::to_string(r.width()) + "x" +
         std::to_string(r.height());
}

}  // namespace

// Every kind, every SQL dialect and key choice: Copy, Save and the code box stay put, so a
// click after a choice lands where the user aimed.
TEST_F(ConverterSaving, CodeWindowKeepsItsButtonsAndBoxInPlace) {
  frmKor2SAS* form = openCodeWindow();
  ASSERT_NE(form, nullptr);
  auto* kinds = child<QComboBox>(form, "cmbCodeType");
  const char* steady[] = {"cmdCopy", "cmdSaveAs", "txtKorSASWindow"};
  std::vector<QRect> first;
  for (const char* name : steady) first.push_back(placeOf(form, name));
  auto expectInPlace = [&](const std::string& after) {
    for (size_t k = 0; k < std::size(steady); ++k)
      EXPECT_EQ(placeOf(form, steady[k]), first[k]) << steady[k] << " after " << after << ": "
                                                    << text(placeOf(form, steady[k])) << " was " << text(first[k]);
  };
  for (int kind = 0; kind < kinds->count(); ++kind) {
    kinds->setCurrentIndex(kind);
    expectInPlace(kinds->currentText().toStdString());
  }
  kinds->setCurrentIndex(kCodeSql);
  for (const char* option : {"optWhichVersionOfSQL_1", "optWhichVersionOfSQL_2", "optPrimaryKey_0",
                             "optWhichVersionOfSQL_1", "optPrimaryKey_1", "optWhichVersionOfSQL_0"}) {
    child<QRadioButton>(form, option)->click();
    expectInPlace(option);
  }
}

// "Saving as" names the file the shown code went to; a new kind or a new model shows other
// code, which that file does not hold.
TEST_F(ConverterSaving, CodeWindowForgetsTheDestinationWhenTheCodeChanges) {
  frmKor2SAS* form = openCodeWindow();
  ASSERT_NE(form, nullptr);
  auto* kinds = child<QComboBox>(form, "cmbCodeType");
  auto* label = child<QLabel>(form, "lblSaveAs");
  kinds->setCurrentIndex(kCodeSpss);
  const QString path = dir.filePath("pima2.sps");
  dialogs.choose(path, 2);
  child<QPushButton>(form, "cmdSaveAs")->click();
  ASSERT_EQ(label->text(), "Saving as " + path);
  kinds->setCurrentIndex(kCodeC);
  EXPECT_EQ(label->text(), "No Destination Selected");

  dialogs.choose(dir.filePath("credit.c"), 2);
  child<QPushButton>(form, "cmdSaveAs")->click();
  ASSERT_TRUE(label->text().startsWith("Saving as "));
  // Another network loaded while the window is open sets the window up again.
  form->SAS_SetUpEverything();
  EXPECT_EQ(label->text(), "No Destination Selected");
}

// The converter is often started from the workbench: its messages belong to its own window,
// or the window manager may leave them behind the workbench's.
TEST_F(ConverterSaving, MessagesOpenOverTheConverterWindow) {
  frmKor2SAS* form = openCodeWindow();
  ASSERT_NE(form, nullptr);
  child<QComboBox>(form, "cmbCodeType")->setCurrentIndex(kCodeSas);
  dialogs.choose(dir.filePath("credit.sas"), 2);
  child<QPushButton>(form, "cmdSaveAs")->click();
  ASSERT_FALSE(boxes.shown().empty());
  EXPECT_EQ(boxes.shown().back().prompt, "Done it!");
  for (const MsgBoxRequest& shown : boxes.shown())
    EXPECT_EQ(shown.owner, main.get()) << shown.prompt.toStdString();
}

// A name typed without an extension is saved with the one of the type chosen in the dialog;
// a name with its own extension is kept. The dialog lists each type once.
TEST_F(ConverterSaving, NamesTypedWithoutAnExtensionGetTheChosenTypes) {
  start({demoFile(QStringLiteral("credit_nn3.kwf"))});
  struct Case {
    const char* filter;
    const char* shownFilter;
    const char* typed;
    int type;
    const char* saved;
  };
  for (const Case& c : {Case{"text file (*.txt)|*.txt|C file (*.c)|*.c", "text file (*.txt *.TXT);;C file (*.c *.C)",
                             "pima_c", 2, "pima_c.c"},
                        {"Web Page (*.html)|*.html", "Web Page (*.html *.HTML)", "pima_calc", 1, "pima_calc.html"},
                        {"VB Project (*.vbp)|*.vbp", "VB Project (*.vbp *.VBP)", "project", 1, "project.vbp"},
                        {"text file (*.txt)|*.txt|SAS file (*.sas)|*.sas", "text file (*.txt *.TXT);;SAS file (*.sas *.SAS)",
                         "score", 1, "score.txt"},
                        {"text file (*.txt)|*.txt|C file (*.c)|*.c", "text file (*.txt *.TXT);;C file (*.c *.C)",
                         "score.cpp", 2, "score.cpp"}}) {
    dialogs.choose(dir.filePath(QLatin1String(c.typed)), c.type);
    EXPECT_EQ(ChooseSaveFile(QLatin1String(c.filter)), dir.filePath(QLatin1String(c.saved))) << c.typed;
    EXPECT_EQ(dialogs.shown().back().filter, c.shownFilter) << c.filter;
  }
  // The file the extension makes already stands there: asked about, and No saves nothing.
  QFile existing(dir.filePath("pima_calc.html"));
  ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
  existing.close();
  boxes.clear();
  boxes.answer(vbNo);
  dialogs.choose(dir.filePath("pima_calc"));
  EXPECT_EQ(ChooseSaveFile(QStringLiteral("Web Page (*.html)|*.html")), QString());
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_EQ(boxes.shown()[0].prompt, dir.filePath("pima_calc.html") + " already exists.\r\nDo you want to replace it?");
}

// The workbench hands its network over in a file of the program's own: the save dialogs
// do not start in that folder but where they start without a model.
TEST_F(ConverterSaving, HandedOverNetworkLeavesTheSaveFolderToTheDefault) {
  const QString handover = dir.filePath("handover.kwf");
  ASSERT_TRUE(QFile::copy(demoFile(QStringLiteral("credit_nn3.kwf")), handover));
  start({handover, QStringLiteral("x")});
  ASSERT_TRUE(converterNetwork().NetworkLoaded);
  ChooseSaveFile(QStringLiteral("text file (*.txt)|*.txt|C file (*.c)|*.c"));
  ASSERT_FALSE(dialogs.shown().empty());
  EXPECT_EQ(dialogs.shown().back().folder, demosFolder());
}

// A long path named after a save does not push the MARS model's text aside.
TEST_F(ConverterSaving, MarsWorkbookTextStaysInPlaceAfterASave) {
  start({});
  QStringList lines;
  ASSERT_TRUE(ReadModelTextFile(QDir(KOR_SOURCE_DIR).filePath("converter/core/testdata/housing_mars.txt"), lines));
  MarsModel m;
  ASSERT_TRUE(ParseMarsLines(lines, m));
  marsState().model = m;
  converterNetwork().MarsLoaded = true;
  converterNetwork().OutputName = m.OutputName;
  setConverterInputNames(m.InputNames);
  modelKind() = kMarsModel;
  HideConverterForms();
  showConverterForm(QStringLiteral("frmMARS2XL"));
  QWidget* window = converterForm(QStringLiteral("frmMARS2XL"));
  ASSERT_NE(window, nullptr);
  const QRect before = placeOf(window, "txtMARStextwindow");
  const QString path = dir.filePath("a_workbook_with_a_rather_long_name_for_the_housing_model.xlsm");
  dialogs.choose(path);
  boxes.answer(vbNo);
  child<QPushButton>(window, "cmdSaveAs")->click();
  ASSERT_TRUE(QFile::exists(path)) << boxes.prompts().join('\n').toStdString();
  EXPECT_EQ(placeOf(window, "txtMARStextwindow"), before)
      << text(placeOf(window, "txtMARStextwindow")) << " was " << text(before);
}

// The MARS windows driven as a user would: the source and paste windows, the SPSS and
// SQL windows by object name, message boxes and file dialogs through the responders.
#include "converter/MarsLoad.h"
#include "converter/core/MarsShared.h"
#include "converter/core/ModuleMars.h"
#include "converter/frmMARS2SPSS.h"
#include "converter/frmMARS2tsql.h"
#include "platform/Settings.h"
#include "platform/office/DesktopOpen.h"
#include "platform/office/SpssSession.h"
#include "platform/testing/ModalClicks.h"
#include "platform/testing/Responders.h"
#include "platform/testing/QStringPrinter.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>


namespace {

// Relative to the working directory, which must have core/testdata below it.
const QString kFlagsRules = QStringLiteral("core/testdata/mars_flags.txt");

// A text box gives its lines back with a bare line feed; they are turned into CR LF here so that
// the expected texts can be written as they appear in files and on the clipboard. A missing box
// fails the test but returns an empty string instead of using a null pointer.
QString boxText(QWidget* form, const char* name) {
  auto* box = form->findChild<QPlainTextEdit*>(QString::fromLatin1(name));
  EXPECT_NE(box, nullptr) << name;
  return box ? box->toPlainText().replace(QLatin1Char('\n'), QStringLiteral("\r\n")) : QString();
}

// Puts a model straight into the shared state without going through the source and paste windows.
// The resets come before the assignments, or they would wipe the new model. A failed ASSERT here
// leaves just this helper, and the calling test runs on.
void loadLines(const char* text) {
  ScopedMsgBoxResponder boxes;
  MarsModel m;
  ASSERT_TRUE(ParseMarsLines(QString::fromLatin1(text).split(QLatin1Char('\n')), m));
  resetMarsState();
  resetConverterNetwork();
  resetConverterState();
  marsState().model = m;
  converterNetwork().MarsLoaded = true;
  modelKind() = kMarsModel;
  setConverterInputNames(m.InputNames);
  // The save test relies on this name: its dialog proposes model_sps.
  converterNetwork().ModelName = QStringLiteral("model");
}

// The shared state outlives a test, so it is reset before the next one starts; the scoped settings
// store and program folder last as long as the fixture object, which is one test.
class MarsWindows : public ::testing::Test {
 protected:
  void SetUp() override {
    resetMarsState();
    resetConverterNetwork();
    resetConverterState();
  }
  ScopedSettingsStore settings;
  ScopedProgramFolder program;
};

}  // namespace

// One good load, then a refused and a cancelled one, which must leave the first model current.
TEST_F(MarsWindows, RulesFileLoadsAndMdlIsRefused) {
  ScopedMsgBoxResponder boxes;
  ScopedFileDialogResponder files;
  files.choose(QDir::current().absoluteFilePath(kFlagsRules));
  // The clicks are set up before the load, because LoadMarsModel blocks in exec() until the source
  // window closes.
  clickInModals({{QStringLiteral("frmGetMarsSourceDataType"), {QStringLiteral("cmdRulesFile")}}});
  QString caption;
  ASSERT_TRUE(LoadMarsModel(nullptr, [&](const QString& c) { caption = c; }));
  // The file title mars_flags.txt loses its last four characters, and three spaces follow the
  // name.
  EXPECT_EQ(caption, QStringLiteral("Model = mars_flags   "));
  EXPECT_EQ(modelKind(), kMarsModel);
  EXPECT_TRUE(converterNetwork().MarsLoaded);
  EXPECT_EQ(converterInputNames(), QStringList({"X1", "SEX", "X10", "REGION"}));
  EXPECT_EQ(converterNetwork().OutputName, QStringLiteral("Score"));
  EXPECT_EQ(GetSetting(QStringLiteral("Directories"), QStringLiteral("2Model")),
            QDir::current().absoluteFilePath(QStringLiteral("core/testdata")));
  ASSERT_EQ(files.shown().size(), 1u);
  EXPECT_TRUE(files.shown()[0].filter.contains(QStringLiteral("*.TXT")));

  clickInModals({{QStringLiteral("frmGetMarsSourceDataType"), {QStringLiteral("cmdMDL")}}});
  EXPECT_FALSE(LoadMarsModel(nullptr));
  EXPECT_TRUE(boxes.anyContains(QStringLiteral("MDL not vailable in this version")));
  EXPECT_EQ(currentMars().InputNames.size(), 4);   // still the rules file's model
  clickInModals({{QStringLiteral("frmGetMarsSourceDataType"), {QStringLiteral("cmdCancel")}}});
  EXPECT_FALSE(LoadMarsModel(nullptr));
  // The load returns before it assigns anything to the network state, so the flag from the first
  // load is still set.
  EXPECT_TRUE(converterNetwork().MarsLoaded);
}

TEST_F(MarsWindows, PastedTextLoadsAndABadPasteLeavesTheModelWhole) {
  ScopedMsgBoxResponder boxes;
  // The output name comes from the MODEL line, so this model is RISK although its formula is
  // written for Y.
  QApplication::clipboard()->setText(QStringLiteral("BF1 = max(0, AGE - 30);\r\n\r\nY = 1 + 2 * BF1;\r\n\r\nMODEL RISK = BF1;"));
  // Two windows follow one another in this load, so the clicks are given per window name: the
  // source window opens the paste window, which then takes the clipboard and is confirmed.
  clickInModals({{QStringLiteral("frmGetMarsSourceDataType"), {QStringLiteral("cmdPaste")}},
                 {QStringLiteral("frmMARSPasteModel"), {QStringLiteral("cmdPaste"), QStringLiteral("cmdOK")}}});
  ASSERT_TRUE(LoadMarsModel(nullptr));
  EXPECT_EQ(converterNetwork().ModelFilePath, QStringLiteral("Pasted_Model"));
  EXPECT_EQ(converterInputNames(), QStringList({"AGE"}));

  // A second statement follows the basis function on the same line, and the text as a whole must
  // be refused.
  QApplication::clipboard()->setText(QStringLiteral("BF1 = max(0, AGE - 30); DROP TABLE x;\r\n\r\nY = 1;\r\n\r\nMODEL Y = BF1;\r\n"));
  clickInModals({{QStringLiteral("frmGetMarsSourceDataType"), {QStringLiteral("cmdPaste")}},
                 {QStringLiteral("frmMARSPasteModel"), {QStringLiteral("cmdPaste"), QStringLiteral("cmdOK")}}});
  EXPECT_FALSE(LoadMarsModel(nullptr));
  EXPECT_TRUE(boxes.anyContains(QStringLiteral("Cannot Read Data")));
  // Both texts use AGE, so the output name tells the models apart: it would be Y if the second
  // text had been taken.
  EXPECT_EQ(currentMars().OutputName, QStringLiteral("RISK"));
  EXPECT_EQ(converterInputNames(), QStringList({"AGE"}));

  // Clear, then OK: an empty paste loads nothing and says nothing.
  boxes.clear();
  clickInModals({{QStringLiteral("frmGetMarsSourceDataType"), {QStringLiteral("cmdPaste")}},
                 {QStringLiteral("frmMARSPasteModel"), {QStringLiteral("cmdPaste"), QStringLiteral("cmdClear"), QStringLiteral("cmdOK")}}});
  EXPECT_FALSE(LoadMarsModel(nullptr));
  EXPECT_TRUE(boxes.shown().empty());
  EXPECT_TRUE(converterNetwork().MarsLoaded);
}

TEST_F(MarsWindows, SpssWindowShowsModelAndSyntaxForItsOptions) {
  // The dot in X2 = . means a missing value; the SQL test below shows the same form written as
  // IsNull.
  loadLines("BF1 = max(0, X1 - 2.5);\nBF2 = ( X2 = .);\n\nY = 0.3 + 1.5 * BF1 - 0.2 * BF2;\n\nMODEL Y = BF1 BF2;");
  frmMARS2SPSS form;
  form.show();
  EXPECT_TRUE(boxText(&form, "txtMARStextwindow").startsWith(QStringLiteral("\r\n  Model Inputs (2)\r\n")));
  QString syntax = boxText(&form, "txtMarsSPSSWindow");
  EXPECT_TRUE(syntax.startsWith(QStringLiteral("\r\n/*Model Inputs (2)\r\n")));
  // The basis functions are helper columns, so the syntax ends by dropping them again. The full
  // stop that closes the command comes after the last name.
  EXPECT_TRUE(syntax.endsWith(QStringLiteral("\r\nMATCH FILES\r\n /FILE=*\r\n /DROP= \r\n BF1\r\n BF2 .")));
  EXPECT_TRUE(form.findChild<QPushButton*>(QStringLiteral("cmdCopy"))->isEnabled());

  form.findChild<QLineEdit*>(QStringLiteral("txtFieldName"))->setText(QStringLiteral("  My Score "));
  // The header starts switched on, so this click takes it off and the syntax begins with its first
  // COMPUTE.
  form.findChild<QCheckBox*>(QStringLiteral("chkIncludeHeader"))->click();
  syntax = boxText(&form, "txtMarsSPSSWindow");
  EXPECT_TRUE(syntax.startsWith(QStringLiteral("COMPUTE BF1 = max(0, X1 - 2.5) .\r\n")));
  // The typed name is trimmed, put in lower case and its inner space replaced, so "  My Score "
  // becomes my_score. Further terms go on lines of their own that start with a space.
  EXPECT_TRUE(syntax.contains(QStringLiteral("\r\nCOMPUTE my_score = 0.3\r\n + 1.5 * BF1\r\n - 0.2 * BF2 .\r\n")));

  form.findChild<QPushButton*>(QStringLiteral("cmdCopy"))->click();
  // boxText has put CR LF into syntax, so this also checks that the copied text has CR LF line
  // ends.
  EXPECT_EQ(QApplication::clipboard()->text(), syntax);
  // Pictures are saved when this variable names a folder; an ordinary run skips this step.
  if (const QString folder = qEnvironmentVariable("KOR_SCREENSHOT_DIR"); !folder.isEmpty()) {
    form.resize(1000, 520);
    form.grab().save(folder + QStringLiteral("/frmMARS2SPSS.png"));
  }

  ScopedMsgBoxResponder boxes;
  // Emptied first, because the syntax copied above would otherwise still be there and hide whether
  // the refused copy wrote something.
  QApplication::clipboard()->clear();
  // A name of spaces counts as no name once it is trimmed.
  form.findChild<QLineEdit*>(QStringLiteral("txtFieldName"))->setText(QStringLiteral("   "));
  form.findChild<QPushButton*>(QStringLiteral("cmdCopy"))->click();
  EXPECT_TRUE(boxes.anyContains(QStringLiteral("Invalid Output Name!")));
  EXPECT_TRUE(QApplication::clipboard()->text().isEmpty());
}

TEST_F(MarsWindows, SpssSaveKeepsLinesAsShownAndTheModelName) {
  loadLines("BF1 = max(0, X1 - 2.5);\n\nY = 0.3 + 1.5 * BF1;\n\nMODEL Y = BF1;");
  frmMARS2SPSS form;
  form.show();
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("out.sps"));
  ScopedMsgBoxResponder boxes;
  ScopedFileDialogResponder files;
  files.choose(path);
  form.findChild<QPushButton*>(QStringLiteral("cmdSaveAs"))->click();
  ASSERT_EQ(files.shown().size(), 1u);
  // The proposed file name carries a suffix, while the shared model name must still be plain
  // "model" after the save.
  EXPECT_EQ(files.shown()[0].fileName, QStringLiteral("model_sps"));
  EXPECT_EQ(files.shown()[0].filterIndex, 2);
  EXPECT_EQ(converterNetwork().ModelName, QStringLiteral("model"));
  EXPECT_TRUE(boxes.anyContains(QStringLiteral("Done it!")));
  QFile f(path);
  // Opened without text mode, so the CR LF pairs are compared just as they lie on disk.
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QByteArray written = f.readAll();
  // Lines as shown: a continued sum moved to column 1 would start a new command in SPSS.
  EXPECT_TRUE(written.contains("\r\n + 1.5 * BF1 .\r\n")) << written.toStdString();
  EXPECT_TRUE(written.contains("\r\nMATCH FILES\r\n /FILE=*\r\n /DROP= \r\n BF1 .\r\n")) << written.toStdString();
  EXPECT_TRUE(written.startsWith("\r\n/*Model Inputs (1)\r\n"));
}

TEST_F(MarsWindows, SqlWindowTextsForBothDialectsAndItsOptions) {
  // One basis function of each kind used here: a hinge on a number, a set of categories, and a
  // test for a missing value.
  loadLines("BF1 = max(0, X1 - 2.5);\nBF2 = ( SEX = 1 OR SEX = 3);\nBF3 = ( X2 = .);\n\n"
            "Y = 0.3 + 1.5 * BF1 - 0.2 * BF2 + 0.7 * BF3;\n\nMODEL Y = BF1 BF2 BF3;");
  ScopedMsgBoxResponder boxes;
  frmMARS2tsql form;
  form.show();
  // The model listing marks the categorical input with an asterisk.
  EXPECT_TRUE(boxText(&form, "txtMARStextwindow").contains(QStringLiteral("\r\n  *SEX\r\n")));
  form.findChild<QLineEdit*>(QStringLiteral("txtDatabaseName"))->setText(QStringLiteral("Sales"));
  // A stray bracket on one side, here and in the field name, must still give one clean pair:
  // [Customers] and [Score].
  form.findChild<QLineEdit*>(QStringLiteral("txtTableName"))->setText(QStringLiteral("[Customers"));
  form.findChild<QLineEdit*>(QStringLiteral("txtFieldName"))->setText(QStringLiteral("Score]"));
  QString sql = boxText(&form, "txtMarsSQLWindow");
  EXPECT_TRUE(sql.startsWith(QStringLiteral("USE [Sales]\r\n\r\nALTER TABLE [Customers] ADD [Score] float\r\nGo\r\n\r\nUPDATE [Customers]\r\nSET [Score] =  0.3\r\n")));
  // The sign and weight stay outside the CASE, which yields 1 or 0, so the term adds -0.2 or
  // nothing.
  EXPECT_TRUE(sql.contains(QStringLiteral(" - 0.2 * ( CASE WHEN ( [SEX] = 1 OR [SEX] = 3) THEN 1 ELSE 0 END )")));

  auto* header = form.findChild<QCheckBox*>(QStringLiteral("chkIncludeHeader"));
  auto* newField = form.findChild<QCheckBox*>(QStringLiteral("chkCreateNewOutputField"));
  // Here the header starts switched off, unlike in the SPSS window, and the click puts the model
  // in as a leading comment.
  header->click();
  EXPECT_TRUE(boxText(&form, "txtMarsSQLWindow").startsWith(QStringLiteral("/*\r\n")));
  // The new-field option starts switched on; without it the script updates a column that must
  // already exist.
  newField->click();
  EXPECT_FALSE(boxText(&form, "txtMarsSQLWindow").contains(QStringLiteral("ALTER TABLE")));

  // This dialect has no USE, ALTER TABLE or header comment, so the options behind them are
  // disabled. The header box is still ticked at this point, yet the text starts directly with
  // UPDATE.
  form.findChild<QRadioButton*>(QStringLiteral("optWhichVersionOfSQL_0"))->click();
  EXPECT_EQ(form.MarsSqlDialect(), 0);
  EXPECT_FALSE(header->isEnabled());
  EXPECT_FALSE(newField->isEnabled());
  EXPECT_FALSE(form.findChild<QLineEdit*>(QStringLiteral("txtDatabaseName"))->isEnabled());
  sql = boxText(&form, "txtMarsSQLWindow");
  EXPECT_TRUE(sql.startsWith(QStringLiteral("\r\nUPDATE [Customers]\r\nSET [Score] =  0.3\r\n")));
  EXPECT_TRUE(sql.endsWith(QStringLiteral(" + 0.7 * IIf(IsNull( [X2] ),1,0);")));

  // Without brackets the names go into the statement bare.
  form.findChild<QCheckBox*>(QStringLiteral("chkIncludeSquareBrackets"))->click();
  EXPECT_TRUE(boxText(&form, "txtMarsSQLWindow").contains(QStringLiteral("IIf(IsNull( X2 ),1,0);")));

  // Back to SQL Server: the three options return with their last values.
  form.findChild<QRadioButton*>(QStringLiteral("optWhichVersionOfSQL_1"))->click();
  EXPECT_TRUE(header->isEnabled() && header->isChecked());
  // Header ticked and new field unticked is how the two clicks above left them before the dialect
  // was changed.
  EXPECT_TRUE(newField->isEnabled() && !newField->isChecked());
  EXPECT_TRUE(boxText(&form, "txtMarsSQLWindow").startsWith(QStringLiteral("/*\r\n")));
  // None of this model's names is a reserved word, so no question may have come up.
  EXPECT_TRUE(boxes.shown().empty());
  if (const QString folder = qEnvironmentVariable("KOR_SCREENSHOT_DIR"); !folder.isEmpty()) {
    form.resize(1000, 520);
    form.grab().save(folder + QStringLiteral("/frmMARS2tsql.png"));
  }
}

TEST_F(MarsWindows, ReservedInputNameAsksAndNoChangesNothing) {
  // Case and null are both reserved words in SQL, so the window has two questions to ask.
  loadLines("BF1 = max(0, Case - 1);\nBF2 = max(0, null - 2);\n\nY = 1 + BF1 + BF2;\n\nMODEL Y = BF1 BF2;");
  {
    ScopedMsgBoxResponder boxes;
    // Answers are used up in the order they are queued: Yes for Case, then No for null.
    boxes.answer(vbYes);
    boxes.answer(vbNo);
    frmMARS2tsql form;
    form.show();
    ASSERT_EQ(boxes.shown().size(), 2u);
    EXPECT_EQ(boxes.shown()[0].prompt,
              QStringLiteral("One of your field names ( Case ) is an SQL reserved word.\r\nThis could potentially be an issue.\r\n"
                             "Do you want to continue with this name?"));
    EXPECT_EQ(boxes.shown()[0].buttons, vbYesNo | vbInformation);
    // One No is enough to leave both texts empty and copying disabled, even though the first name
    // was accepted.
    EXPECT_TRUE(boxText(&form, "txtMarsSQLWindow").isEmpty());
    EXPECT_TRUE(boxText(&form, "txtMARStextwindow").isEmpty());
    EXPECT_FALSE(form.findChild<QPushButton*>(QStringLiteral("cmdCopy"))->isEnabled());
  }
  ScopedMsgBoxResponder boxes;
  // Two fresh answers for a new window; the first window and its responder ended with the block
  // above.
  boxes.answer(vbYes);
  boxes.answer(vbYes);
  frmMARS2tsql form;
  form.show();
  // An accepted reserved word works as a column name because it is written in brackets.
  EXPECT_TRUE(boxText(&form, "txtMarsSQLWindow").contains(QStringLiteral("( CASE WHEN ( [Case] - 1 ) > 0")));
}

namespace {

// flags.sav made by PSPP from the hand-made CSV, copied fresh for each run.
class MarsRun : public MarsWindows {
 protected:
  // The base reset runs first. PSPP then builds the data file from a script, so the tests that run
  // syntax may change or overwrite it without touching the CSV.
  void SetUp() override {
    MarsWindows::SetUp();
    sav_ = dir_.filePath(QStringLiteral("flags.sav"));
    QFile f(dir_.filePath(QStringLiteral("make.sps")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    QTextStream out(&f);
    // FIRSTCASE=2 skips the CSV's heading line, which is why the variables are named here. REGION
    // is text of up to eight characters, the others are numbers.
    out << "GET DATA /TYPE=TXT /FILE=" << spssQuotedPath(QDir::current().absoluteFilePath(QStringLiteral("core/testdata/mars_flags.csv")))
        << " /DELIMITERS=\",\" /FIRSTCASE=2 /ARRANGEMENT=DELIMITED\n /VARIABLES=ID F8.0 X1 F10.3 X10 F10.3 SEX F8.0 REGION A8.\n"
        << "SAVE OUTFILE=" << spssQuotedPath(sav_) << ".\n";
    // Closing the file flushes the text stream into it, which has to happen before PSPP reads the
    // script.
    f.close();
    QString errors;
    ASSERT_TRUE(runPspp(f.fileName(), &errors)) << errors.toStdString();
    // Records what would be opened and reports success, so no desktop program starts during a
    // test.
    previousOpener_ = setDesktopOpener([this](const QString& path) {
      opened_ << path;
      return true;
    });
  }
  // The replacement opener holds a pointer to this fixture and must be gone before the fixture is
  // destroyed.
  void TearDown() override { setDesktopOpener(previousOpener_); }
  // The raw bytes, so that a comparison notices a rewrite that kept the same variables.
  QByteArray savBytes() const {
    QFile f(sav_);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
  }
  // Asks for the variable names alone; a file that cannot be read fails the test with the reader's
  // message.
  QStringList savNames() const {
    QStringList names;
    QString error;
    EXPECT_TRUE(readSpssNumbers(sav_, &names, nullptr, &error)) << error.toStdString();
    return names;
  }
  // Unlike loadLines it relies on SetUp for the reset and leaves the model name empty.
  void loadFlags() {
    QStringList lines;
    ASSERT_TRUE(ReadModelTextFile(kFlagsRules, lines));
    ScopedMsgBoxResponder boxes;
    MarsModel m;
    ASSERT_TRUE(ParseMarsLines(lines, m));
    marsState().model = m;
    converterNetwork().MarsLoaded = true;
    modelKind() = kMarsModel;
    setConverterInputNames(m.InputNames);
  }
  QTemporaryDir dir_;
  QString sav_;
  QStringList opened_;
  DesktopOpener previousOpener_;
};

}  // namespace

TEST_F(MarsRun, RunMatchesRunsAndSavesOnYes) {
  loadFlags();
  frmMARS2SPSS form;
  form.show();
  ScopedMsgBoxResponder boxes;
  ScopedFileDialogResponder files;
  files.choose(sav_);
  boxes.answer(vbOK);    // loading notice
  boxes.answer(vbOK);    // matches
  boxes.answer(vbYes);   // save
  form.findChild<QPushButton*>(QStringLiteral("cmdLoadSPSSfile"))->click();
  ASSERT_EQ(files.shown().size(), 1u);
  EXPECT_EQ(files.shown()[0].title, QStringLiteral("Please locate your SPSS file"));
  const QStringList prompts = boxes.prompts();
  ASSERT_EQ(prompts.size(), 3) << prompts.join(QStringLiteral(" | ")).toStdString();
  EXPECT_EQ(prompts[0], QStringLiteral("Loading SPSS - please be patient...\r\n(but press OK first!)"));
  EXPECT_EQ(prompts[1], QStringLiteral("This file matches OK - the syntax script can be run."));
  EXPECT_EQ(prompts[2], QStringLiteral("Save file?"));
  EXPECT_EQ(opened_.size(), 1);   // shown before the question
  // The test types no field name, so the score is saved as mars_out and not under the model's own
  // output name, Score.
  EXPECT_TRUE(savNames().contains(QStringLiteral("mars_out")));
  // BF1 was computed on the way but is dropped by the MATCH FILES step before the save.
  EXPECT_FALSE(savNames().contains(QStringLiteral("BF1")));
}

TEST_F(MarsRun, NoLeavesTheFileAndAMismatchRunsNothing) {
  loadFlags();
  // Taken before the run, to compare with after the No and again after the mismatch.
  const QByteArray before = savBytes();
  {
    frmMARS2SPSS form;
    form.show();
    ScopedMsgBoxResponder boxes;
    ScopedFileDialogResponder files;
    files.choose(sav_);
    boxes.answer(vbOK);
    boxes.answer(vbOK);
    boxes.answer(vbNo);
    form.findChild<QPushButton*>(QStringLiteral("cmdLoadSPSSfile"))->click();
    EXPECT_EQ(boxes.prompts().size(), 3);
    EXPECT_EQ(savBytes(), before);
    ASSERT_NE(form.spssCheck().session(), nullptr);
    EXPECT_FALSE(form.spssCheck().session()->resultFile().isEmpty());   // ran on the open data
  }
  // The first run has opened a result, so the list is emptied for the check that the mismatch
  // opens nothing.
  opened_.clear();
  // X1 is in the data file, while Q9 and Other are not. The message must therefore name just those
  // two, in model order and each followed by a space.
  loadLines("BF1 = max(0, X1 - 1);\nBF2 = max(0, Q9 - 1);\nBF3 = ( Other = 2);\n\nY = 1 + BF1 + BF2 + BF3;\n\nMODEL Y = BF1 BF2 BF3;");
  frmMARS2SPSS form;
  form.show();
  ScopedMsgBoxResponder boxes;
  ScopedFileDialogResponder files;
  files.choose(sav_);
  form.findChild<QPushButton*>(QStringLiteral("cmdLoadSPSSfile"))->click();
  const QStringList prompts = boxes.prompts();
  // The loading notice and the mismatch; the question about saving must not follow.
  ASSERT_EQ(prompts.size(), 2);
  EXPECT_EQ(prompts[1], QStringLiteral("The file you are loading doesn't match the model file.\r\nCan't find the variables;\r\n\r\nQ9 Other "));
  EXPECT_EQ(savBytes(), before);
  EXPECT_TRUE(opened_.isEmpty());

  // Without this the prompts of the mismatch would still be in the list searched below.
  boxes.clear();
  files.choose(dir_.filePath(QStringLiteral("absent.sav")));
  // The same window is used again, so a failed check must leave it able to take another file.
  form.findChild<QPushButton*>(QStringLiteral("cmdLoadSPSSfile"))->click();
  EXPECT_TRUE(boxes.anyContains(QStringLiteral("Can't find the file: ") + dir_.filePath(QStringLiteral("absent.sav"))));
}

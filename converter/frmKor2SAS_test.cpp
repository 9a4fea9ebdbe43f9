// The network code window driven as a user would, on the credit demo network: every kind
// and its options, the saved files built by their engines, and the unattended export run
// as a process.
#include "converter/ConverterForms.h"
#include "converter/ConverterFixture_test.h"
#include "converter/core/ConverterModel.h"
#include "converter/core/ExportControl.h"
#include "converter/core/NetworkOutput.h"
#include "converter/frmControl.h"
#include "converter/frmKor2SAS.h"
#include "converter/frmMain.h"
#include "platform/RichText.h"
#include "platform/ado/Connection.h"
#include "platform/ado/Recordset.h"
#include "platform/office/DesktopOpen.h"
#include "platform/office/SpssSession.h"
#include "platform/testing/Responders.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextStream>
#include <gtest/gtest.h>
#include <cmath>
#include <memory>
#include "platform/testing/Demos.h"
#include "platform/testing/Engines.h"

namespace {
QString demoPath(const char* name) { return demoFile(name); }
// True when the program is found on the PATH of the test process; tests that need an outside
// engine ask this first.
bool have(const char* program) { return !QStandardPaths::findExecutable(QString::fromLatin1(program)).isEmpty(); }

// One finished process: status stays -1 unless the process ended normally, so a crash cannot pass
// for exit status 0 or 1.
struct Ran {
  int status = -1;
  QString out, err;
};
// Blocks for up to three minutes (180000 ms). QProcess buffers both output streams while it waits,
// so a talkative program does not stall on a full pipe. The exit code has a meaning only after a
// normal exit, hence the -1 for a crash.
Ran run(const QString& program, const QStringList& args, const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment()) {
  QProcess p;
  p.setProcessEnvironment(env);
  p.start(program, args);
  p.waitForFinished(180000);
  return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromLocal8Bit(p.readAllStandardOutput()),
          QString::fromLocal8Bit(p.readAllStandardError())};
}

const QString kWarning = QString::fromLatin1(kValidInputsWarning);

// Opens the main form on the demo network and reaches the code window through its button, as a
// user does. The tests then work on the controls by object name and read the result from the box
// or from lastCode(). Several tests edit the network behind converterNetwork(), which outlives a
// fixture object, so SetUp starts with resetConverterRecords().
class CodeWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    resetConverterRecords();
    // The network file reaches the program as a command-line argument, so it has to be in place
    // before the main form is built and loaded.
    setConverterArguments({demoPath("credit_nn3.kwf")});
    main = std::make_unique<frmMain>();
    setConverterMainForm(main.get());
    main->Form_Load();
    main->show();
    QApplication::processEvents();
    main->panel()->findChild<QPushButton*>(QStringLiteral("cmdKor2SAS"))->click();
    QApplication::processEvents();
    // The form is looked up by name after the click, as the button hands nothing back. If it is
    // missing, the fatal failure makes googletest skip the test body, which uses the pointer
    // unchecked.
    form = converterFormAs<frmKor2SAS>(QStringLiteral("frmKor2SAS"));
    ASSERT_NE(form, nullptr);
  }
  void TearDown() override {
    // The main form is destroyed first and the registered pointer cleared right after, so that no
    // dangling pointer is left for the next test.
    main.reset();
    setConverterMainForm(nullptr);
    setConverterArguments({});
  }
  // Looks a control up by object name and type. A renamed control therefore fails here with its
  // name in the message, and the names given to the controls in the window are part of what these
  // tests rely on.
  template <typename T>
  T* find(const char* name) {
    T* w = form->findChild<T*>(QLatin1String(name));
    EXPECT_NE(w, nullptr) << name;
    return w;
  }
  QString box() { return find<RichText>("txtKorSASWindow")->text(); }
  // The kind constants double as positions in the combo box, so the order of its entries has to
  // follow them. Qt emits no change signal when the current index is set again, so choosing the
  // kind already shown does not regenerate the code.
  void choose(int kind) { find<QComboBox>("cmbCodeType")->setCurrentIndex(kind); }
  // isVisibleTo(form) asks whether the control would show if the form did, so the answer depends
  // on the options logic and not on what is on screen.
  bool shown(const char* name) { return find<QWidget>(name)->isVisibleTo(form); }
  // Saves through the dialog responder; returns the proposed file name.
  QString save(const QString& path) {
    // The answer has to be queued before the click, because the dialog opens and closes inside the
    // click. The list of shown dialogs keeps growing during a test, so the last entry belongs to
    // this click only if the click did open a dialog.
    dialogs.choose(path);
    find<QPushButton>("cmdSaveAs")->click();
    return dialogs.shown().empty() ? QString() : dialogs.shown().back().fileName;
  }

  // The settings store and the responders are members, so they exist before SetUp runs and already
  // stand in when the main form loads. Being declared before main, they also outlive it.
  ScopedSettingsStore settings;
  ScopedMsgBoxResponder boxes;
  ScopedFileDialogResponder dialogs;
  QTemporaryDir dir;
  std::unique_ptr<frmMain> main;
  // Not owned here: TearDown never deletes it, it just holds the form found by SetUp.
  frmKor2SAS* form = nullptr;
};
}  // namespace

TEST_F(CodeWindowTest, OpensOnTheEquationKindWithItsDefaults) {
  EXPECT_FALSE(form->isHidden());
  EXPECT_EQ(main->windowTitle(), "Korvaeln >> SAS/Equation");
  QComboBox* kinds = find<QComboBox>("cmbCodeType");
  ASSERT_EQ(kinds->count(), 12);
  EXPECT_EQ(kinds->itemText(3), "VB (.net,2005)");
  EXPECT_EQ(kinds->currentIndex(), 0);
  EXPECT_EQ(find<QLineEdit>("txtFieldName")->text(), "Korvalen_Bad");
  EXPECT_EQ(find<QLineEdit>("txtRootName")->text(), "Var");
  // The number in the button's name does not follow the letter of the format: optFormat_1 is
  // format A, optFormat_2 is C and optFormat_3 is D.
  EXPECT_TRUE(find<QRadioButton>("optFormat_1")->isChecked());
  EXPECT_TRUE(shown("frameEquationOptions"));
  EXPECT_FALSE(shown("frameSQLOptions"));
  // The Equation kind with empty boxes: the warning line stands as it is.
  EXPECT_TRUE(box().startsWith("\r\n" + kWarning + "\r\n"));
  EXPECT_TRUE(box().contains("Korvalen_Bad = ((((")) << box().toStdString();
}

TEST_F(CodeWindowTest, EveryKindGeneratesWithItsWarningAsAComment) {
  // Ten kinds are in the table. PHP is checked apart, because its text opens with "<?php" before
  // the warning, and the Equation kind, with no comment signs, is covered by the test above:
  // twelve in all.
  const struct {
    int kind;
    const char* warningLine;
    const char* contains;
  } cases[] = {
      {kCodeSas, "/*WARNING", "Data new_data;"},           {kCodeVb6, "' WARNING", "Private Function Calcnet()"},
      {kCodeVbNet, "' WARNING", "Math.Exp(xval)"},         {kCodeCSharp, "/*WARNING", "Math.Tanh(x)"},
      {kCodeC, "/*WARNING", "double myTanh(double x)"},    {kCodeF90, "!! WARNING", "END PROGRAM Korvalen"},
      {kCodeJava, "/*WARNING", "public class Korvalen"},   {kCodeSpss, "/*WARNING", "COMPUTE Var1 ="},
      {kCodeSql, "-- WARNING", ")B"},                      {kCodeStata, "***WARNING", "GENERATE Var1 ="},
  };
  for (const auto& c : cases) {
    choose(c.kind);
    const QString text = box();
    EXPECT_TRUE(text.startsWith("\r\n" + QString::fromLatin1(c.warningLine))) << c.kind << text.left(80).toStdString();
    EXPECT_TRUE(text.contains(QString::fromLatin1(c.contains))) << c.kind;
    // Position 5 lies inside the warning line, just after the leading line break and the comment
    // sign. For PHP the same position comes right after the five characters of "<?php", so the
    // colour is not checked there.
    EXPECT_EQ(find<RichText>("txtKorSASWindow")->colourAt(5), kCodeRed) << c.kind;
  }
  choose(kCodePhp);
  EXPECT_TRUE(box().startsWith("<?php\r\n/*WARNING")) << box().left(40).toStdString();
  // A picture of the window for a person to look at, when asked for.
  const QString shots = qEnvironmentVariable("KOR_SCREENSHOT_DIR");
  // Without the variable nothing is drawn. The events are processed after the resize so that the
  // layout has settled before the grab, and the result of save() is not checked, so a picture that
  // cannot be written does not fail the test.
  if (!shots.isEmpty()) {
    choose(kCodeC);
    main->resize(1100, 800);
    QApplication::processEvents();
    main->grab().save(QDir(shots).filePath("frmKor2SAS.png"));
  }
}

TEST_F(CodeWindowTest, KindsShowTheirOptionsAndForceTheirFormats) {
  choose(kCodeSql);
  EXPECT_FALSE(shown("chkSmartFieldNames"));
  EXPECT_FALSE(shown("frameFormat"));
  EXPECT_TRUE(shown("frameSQLOptions"));
  EXPECT_EQ(find<QLineEdit>("txtTableName")->text(), "credit.csv");
  // Microsoft Access: brackets always, comments cleared and hidden, no USE line.
  EXPECT_FALSE(shown("chkIncludeSquareBrackets"));
  EXPECT_FALSE(shown("frameComments"));
  EXPECT_TRUE(form->lastCode().modelCode.startsWith("\r\nSELECT"));
  // Setting the radio button regenerates the code at once. SQL Server gets a USE line in front of
  // the query, with the text "DatabaseName" as nothing else was entered, where the Access query
  // above begins directly with SELECT.
  find<QRadioButton>("optWhichVersionOfSQL_1")->setChecked(true);
  EXPECT_EQ(form->SqlDialect(), kSqlServer);
  EXPECT_TRUE(form->lastCode().modelCode.startsWith("USE DatabaseName\r\n"));
  find<QRadioButton>("optPrimaryKey_0")->setChecked(true);
  EXPECT_TRUE(shown("txtKey"));
  // The blanks around the key are trimmed before it is bracketed. The key has to appear twice: in
  // the outer SELECT, taken from the subquery B, and inside the subquery, taken from the table,
  // since B can pass on only what it selects itself.
  find<QLineEdit>("txtKey")->setText("  ApplicantID ");
  EXPECT_TRUE(form->lastCode().modelCode.contains("\tB.[ApplicantID],\r\n"));
  // Either spelling of the table name is accepted, bracketed or plain; what matters here is the
  // bracketed key after it.
  EXPECT_TRUE(form->lastCode().modelCode.contains("\t[credit.csv].[ApplicantID],") ||
              form->lastCode().modelCode.contains("\tcredit.csv.[ApplicantID],"));

  choose(kCodeSpss);
  // Coming from another kind, SPSS moves the selection to format C and disables two of the other
  // buttons. Changing to C afterwards has to enable them again, or the restriction would stick to
  // the kinds that do not need it.
  EXPECT_TRUE(find<QRadioButton>("optFormat_2")->isChecked());
  EXPECT_FALSE(find<QRadioButton>("optFormat_0")->isEnabled());
  EXPECT_FALSE(find<QRadioButton>("optFormat_1")->isEnabled());
  EXPECT_TRUE(shown("cmdLoadSPSSfile"));
  choose(kCodeC);
  EXPECT_TRUE(find<QRadioButton>("optFormat_1")->isEnabled());
  EXPECT_TRUE(shown("chkSmartFieldNames"));
}

TEST_F(CodeWindowTest, ExpIsRefusedWithTheLongFormats) {
  // The window opens on format A, for which Exp is refused: the message appears and the choice
  // springs back to optTanH_1. The assertion on the prompts comes first because back() on an empty
  // list is undefined.
  find<QRadioButton>("optTanH_0")->setChecked(true);
  ASSERT_FALSE(boxes.prompts().isEmpty());
  EXPECT_EQ(boxes.prompts().back(), "Exp format is only available with 'Equation Formats' C & D");
  EXPECT_TRUE(find<QRadioButton>("optTanH_1")->isChecked());
  find<QRadioButton>("optFormat_3")->setChecked(true);
  // Cleared so that the check below sees just the prompts that follow the change to format D.
  boxes.clear();
  find<QRadioButton>("optTanH_0")->setChecked(true);
  EXPECT_TRUE(boxes.prompts().isEmpty());
  EXPECT_TRUE(box().contains("(Exp(Var1) - Exp(-Var1))"));
}

TEST_F(CodeWindowTest, SaveProposesTheKindsNameAndRefusesAnEmptyOutputName) {
  const struct {
    int kind;
    // The proposal is the model name, an underscore and a suffix for the kind; Equation has an
    // empty suffix, which gives "credit_nn3_". Java proposes "Korvalen" alone, because javac wants
    // a public class in a file of the same name.
    const char* proposed;
  } cases[] = {{kCodeJava, "Korvalen"}, {kCodeCSharp, "credit_nn3_Csharp"}, {kCodeEquation, "credit_nn3_"},
               {kCodeSas, "credit_nn3_SAS"}};
  for (const auto& c : cases) {
    choose(c.kind);
    EXPECT_EQ(save(dir.filePath("x.txt")), c.proposed) << c.kind;
  }
  EXPECT_EQ(converterNetwork().ModelName, "credit_nn3");  // given back
  // Blanks alone count as an empty name. The refusal has to come before the dialog, which is why
  // the number of dialogs is compared: the list still holds the four from the loop above.
  find<QLineEdit>("txtFieldName")->setText("   ");
  boxes.clear();
  const size_t dialogsBefore = dialogs.shown().size();
  find<QPushButton>("cmdSaveAs")->click();
  EXPECT_EQ(boxes.prompts(), QStringList{"Invalid Output Name!"});
  EXPECT_EQ(dialogs.shown().size(), dialogsBefore);
}

// The saved files, warning line and comment block included, build as they stand; a
// description holding the end of a block comment cannot end the comment early.
TEST_F(CodeWindowTest, SavedFilesBuildByTheirEngines) {
  converterNetwork().Description = "Closed by */ in the middle\r\nsecond line";
  form->SAS_SetUpEverything();
  // Limits and the TANH function are switched on so that the optional code is built along with the
  // rest.
  find<QCheckBox>("chkIncludeLimits")->setChecked(true);
  find<QCheckBox>("chkIncludeTANH")->setChecked(true);
  // The compilers run without linking (-c), since the C code is a function library without a
  // program around it, and php -l checks the syntax without running anything. The Java file has to
  // carry the name of its public class. The two object files have different names, so neither
  // build writes over the other's.
  const struct {
    int kind;
    const char* file;
    const char* engine;
    QStringList args;
  } cases[] = {
      {kCodeC, "net.c", "gcc", {"-c", "-o", dir.filePath("net.o")}},
      {kCodeF90, "net.f90", "gfortran", {"-c", "-o", dir.filePath("netf.o")}},
      {kCodeJava, "Korvalen.java", "javac", {"-d", dir.path()}},
      {kCodePhp, "net.php", "php", {"-l"}},
  };
  for (const auto& c : cases) {
    choose(c.kind);
    for (int format : {kFormatA, kFormatD}) {
      if (c.kind != kCodeSpss) find<QRadioButton>(format == kFormatA ? "optFormat_1" : "optFormat_3")->setChecked(true);
      const QString path = dir.filePath(QString::fromLatin1(c.file));
      save(path);
      ASSERT_TRUE(QFile::exists(path)) << c.file;
      QFile saved(path);
      ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
      const QByteArray bytes = saved.readAll();
      EXPECT_TRUE(bytes.contains("Closed by * / in the middle") || c.kind == kCodeF90) << c.file;
      EXPECT_TRUE(bytes.contains(kWarning.toLatin1()));
      // Without the engine the loop goes on to the next format, but the checks on the saved text
      // above have been made by then.
      if (korLacksEngine(have(c.engine), c.engine)) continue;
      // The arguments are copied before the path is appended, as the case is const and serves both
      // formats.
      const Ran built = run(QString::fromLatin1(c.engine), QStringList(c.args) << path);
      EXPECT_EQ(built.status, 0) << c.file << built.out.toStdString() << built.err.toStdString();
    }
  }
}

// ---------------------------------------------------------------------------------------
// The SPSS syntax run on an SPSS data file of the credit table, by PSPP.

namespace {
// Adds to the code window what a run on a data file needs: .sav files made from the credit table,
// and a desktop opener that records the path and reports success instead of starting a program.
class SpssRunTest : public CodeWindowTest {
 protected:
  void SetUp() override {
    CodeWindowTest::SetUp();
    // The opener captures this fixture, so TearDown has to put the previous one back before the
    // object goes; a later call would otherwise reach a destroyed test.
    previousOpener = setDesktopOpener([this](const QString& path) {
      opened << path;
      return true;
    });
    choose(kCodeSpss);
  }
  void TearDown() override {
    setDesktopOpener(previousOpener);
    CodeWindowTest::TearDown();
  }
  // The credit table as a .sav written by PSPP, with the named variables left out or renamed.
  QString creditSav(const QString& name, const QString& dropped = QString(), const QString& renamed = QString()) {
    const QString sav = dir.filePath(name);
    QFile f(dir.filePath("make.sps"));
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    QTextStream out(&f);
    // The variables are matched to the comma-separated cells by position, so their order has to
    // stay that of the columns in credit.csv; FIRSTCASE=2 steps over the heading line. DROP and
    // RENAME act on the saved file alone, as in RENAME=(ShoeSize=Shoe_Size).
    out << "GET DATA /TYPE=TXT /FILE=" << spssQuotedPath(demoPath("credit.csv"))
        << " /DELIMITERS=\",\" /FIRSTCASE=2 /ARRANGEMENT=DELIMITED\n /VARIABLES=ApplicantID F8.0 Age F8.0 Income F10.0"
           " YearsAtAddress F8.0 DelinquentPayments F8.0 CreditCards F8.0 LoanAmount F10.0 Residence A10 Employment A12"
           " Region A8 ShoeSize F8.1 Bad F8.0.\n"
        << "SAVE OUTFILE=" << spssQuotedPath(sav) << (dropped.isEmpty() ? QString() : " /DROP=" + dropped)
        << (renamed.isEmpty() ? QString() : " /RENAME=(" + renamed + ")") << ".\n";
    // Closing the file makes the text stream flush what it still buffers. This has to happen
    // before PSPP opens the script, or it could read a truncated one.
    f.close();
    QString errors;
    EXPECT_TRUE(runPspp(f.fileName(), &errors)) << errors.toStdString();
    return sav;
  }
  // A file that cannot be opened gives an empty array, the same as an empty file, so callers that
  // need content have to assert that it is not empty.
  QByteArray bytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }
  // The click carries the whole run, message boxes included, so the answers to them must be queued
  // before this is called.
  void runOn(const QString& sav) {
    dialogs.choose(sav);
    find<QPushButton>("cmdLoadSPSSfile")->click();
  }
  QStringList opened;
  DesktopOpener previousOpener;
};
}  // namespace

// The syntax of the window adds the prediction, and every record holds the converter's own
// evaluation of the network for its inputs.
TEST_F(SpssRunTest, RunAddsThePredictionOfEveryRecordAndSavesOnYes) {
  const QString sav = creditSav("credit.sav");
  boxes.clear();
  // The answers are used up in the order of the prompts, so this sequence is tied to the three
  // messages checked below.
  boxes.answer(vbOK);   // loading notice
  boxes.answer(vbOK);   // matches
  boxes.answer(vbYes);  // save
  runOn(sav);
  ASSERT_EQ(dialogs.shown().size(), 1u);
  EXPECT_EQ(dialogs.shown()[0].title, "Please locate your SPSS file");
  const QStringList prompts = boxes.prompts();
  ASSERT_EQ(prompts.size(), 3) << prompts.join(" | ").toStdString();
  EXPECT_EQ(prompts[0], "Loading SPSS - please be patient...\r\n(but press OK first!)");
  EXPECT_EQ(prompts[1], "This file matches OK - the syntax script can be run.");
  EXPECT_EQ(prompts[2], "Done. Save file as \r\n" + sav + " ?");
  EXPECT_EQ(form->SpssDataFile(), sav);
  EXPECT_EQ(opened.size(), 1);

  const ConverterNetwork& n = converterNetwork();
  const QString output = form->OutputVariableName();
  // The driver treats the directory as the database and a file in it as a table: credit.sav is
  // read as [credit].
  ado::Connection connection;
  ASSERT_TRUE(connection.open("Provider=MSDASQL.1;Persist Security Info=False;Extended Properties=\"DRIVER={SPSS 32-BIT "
                              "Data Driver (*.sav)};DBQ=" + dir.path() + "/;SERVER=NotTheServer\""))
      << connection.errorText().toStdString();
  QStringList columns;
  for (int i = 1; i <= n.InputCount; ++i) columns << "[" + n.InputNames(i) + "]";
  // The inputs are selected in model order with the prediction last. InputNames counts from 1 and
  // the fields from 0, so input i is field i - 1 and the prediction is field InputCount.
  ado::Recordset rs = connection.execute("SELECT " + columns.join(", ") + ", [" + output + "] FROM [credit]");
  ASSERT_TRUE(rs.isOpen()) << connection.errorText().toStdString();
  // The tolerance scales with the output range, so that it means the same for any network: a range
  // of 0 to 1 allows a difference of 1e-9.
  const double tolerance = 1e-9 * (n.OutputMax - n.OutputMin);
  // A record without one of its inputs (an empty Income in the table) gets no prediction.
  int records = 0, incomplete = 0, far = 0;
  for (; !rs.eof(); rs.moveNext(), ++records) {
    Array1<double> values(1, n.InputCount + 1);
    bool complete = true;
    for (int i = 1; i <= n.InputCount; ++i) {
      bool ok = false;
      values(i) = rs.field(i - 1).toDouble(&ok);
      complete = complete && ok;
    }
    const ado::Field scored = rs.field(n.InputCount);
    if (!complete) {
      ++incomplete;
      // far counts all bad records but just the first three are reported: with 40 wrong scores
      // there are three messages, and the check after the loop still fails on 40. The null test
      // stands first so that a correctly unscored record is not counted.
      if (!scored.isNull() && far++ < 3) ADD_FAILURE() << "record " << records + 1 << " scored without all its inputs";
      continue;
    }
    const double wanted = ComputeNetworkOutput(n, values, n.IsClassifier).value;
    if ((scored.isNull() || std::fabs(scored.toDouble() - wanted) > tolerance) && far++ < 3)
      ADD_FAILURE() << "record " << records + 1 << ": " << scored.toString().toStdString() << " against " << wanted;
  }
  // The fixed numbers guard the loop itself: an empty result, or one in which the incomplete
  // records were lost, would otherwise pass with nothing compared.
  EXPECT_EQ(records, 10000);
  EXPECT_EQ(incomplete, 413);
  EXPECT_EQ(far, 0);
}

// The saved syntax file runs in PSPP as it stands and scores as the box does: its continued
// lines keep their indentation, since PSPP reads a "+" or "-" in column 1 as a new command.
TEST_F(SpssRunTest, TheSavedFileRunsInPspp) {
  const QString sav = creditSav("credit.sav");
  const ConverterNetwork& n = converterNetwork();
  for (const char* format : {"optFormat_2", "optFormat_3"}) {
    find<QRadioButton>(format)->setChecked(true);
    const QString saved = dir.filePath("net.sps");
    // The file of the previous format is removed first, so that a save that writes nothing cannot
    // pass on the old content. The scored file is treated the same way below.
    QFile::remove(saved);
    save(saved);
    const QByteArray written = bytes(saved);
    ASSERT_FALSE(written.isEmpty()) << format;
    if (QLatin1String(format) == QLatin1String("optFormat_2")) {
      EXPECT_TRUE(written.contains("\r\n\t + ")) << "format C continues its sums on indented lines";
    }
    const QString scored = dir.filePath("scored.sav");
    QFile::remove(scored);
    QFile script(dir.filePath("run.sps"));
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    // The saved bytes go in unchanged between a GET and a SAVE; converting or trimming them here
    // would hide the very faults in line breaks and indentation that the test looks for.
    script.write("GET FILE=" + spssQuotedPath(sav).toUtf8() + ".\r\n" + written + "\r\nSAVE OUTFILE=" +
                 spssQuotedPath(scored).toUtf8() + ".\r\n");
    script.close();
    QString errors;
    ASSERT_TRUE(runPspp(script.fileName(), &errors)) << format << ": " << errors.toStdString();
    QStringList names;
    std::vector<std::vector<double>> columns;
    ASSERT_TRUE(readSpssNumbers(scored, &names, &columns, &errors)) << errors.toStdString();
    const qsizetype out = names.indexOf(form->OutputVariableName());
    ASSERT_GE(out, 0) << format;
    int complete = 0;
    for (size_t r = 0; r < columns[size_t(out)].size(); ++r) {
      Array1<double> values(1, n.InputCount + 1);
      bool all = true;
      for (int i = 1; i <= n.InputCount; ++i) {
        const qsizetype at = names.indexOf(n.InputNames(i));
        ASSERT_GE(at, 0) << n.InputNames(i).toStdString();
        values(i) = columns[size_t(at)][r];
        // A missing value arrives as NaN, and a record with one is left out of the comparison,
        // which leaves 10000 - 413 = 9587 to check.
        all = all && !std::isnan(values(i));
      }
      if (!all) continue;
      ++complete;
      ASSERT_NEAR(columns[size_t(out)][r], ComputeNetworkOutput(n, values, n.IsClassifier).value,
                  1e-9 * (n.OutputMax - n.OutputMin))
          << format << " record " << r + 1;
    }
    EXPECT_EQ(complete, 10000 - 413) << format;
  }
}

TEST_F(SpssRunTest, AFileWithoutAnInputNamesItAndRunsNothing) {
  const QString sav = creditSav("no shoes.sav", "ShoeSize");
  // The content is kept to prove afterwards that the data file was not touched. The session
  // exists, since the variables had to be read through it, but it has no result file because the
  // syntax was not run.
  const QByteArray before = bytes(sav);
  boxes.clear();
  runOn(sav);
  const QStringList prompts = boxes.prompts();
  ASSERT_EQ(prompts.size(), 2) << prompts.join(" | ").toStdString();
  EXPECT_EQ(prompts[1], "The file you are loading doesn't match the model file.\r\nCan't find the variables;\r\n\r\nShoeSize ");
  ASSERT_NE(form->spssCheck().session(), nullptr);
  EXPECT_TRUE(form->spssCheck().session()->resultFile().isEmpty());
  EXPECT_EQ(bytes(sav), before);
  EXPECT_TRUE(opened.isEmpty());
}

// With smart names an input's blank is "_" in the syntax and in the name sought, but the
// mismatch message names the input as the model does.
TEST_F(SpssRunTest, SmartNamesAreSoughtAsTheSyntaxWritesThem) {
  converterNetwork().InputNames(5) = "Shoe Size";
  // Changing the name in the network sends no signal, so the code has to be regenerated by hand
  // before the box shows "Shoe_Size".
  form->fKOR2SASGenerateIt();
  ASSERT_TRUE(box().contains("Shoe_Size"));
  const struct {
    const char* file;
    const char* rename;
    const char* message;
  } cases[] = {{"plain.sav", "", "The file you are loading doesn't match the model file.\r\nCan't find the variables;\r\n\r\nShoe Size "},
               {"tidied.sav", "ShoeSize=Shoe_Size", "This file matches OK - the syntax script can be run."}};
  for (const auto& c : cases) {
    const QString sav = creditSav(c.file, QString(), QString::fromLatin1(c.rename));
    boxes.clear();
    boxes.answer(vbOK);
    boxes.answer(vbOK);
    // The third answer, No to saving, is reached only when the file matches and the syntax runs.
    boxes.answer(vbNo);
    runOn(sav);
    ASSERT_GE(boxes.prompts().size(), 2) << c.file;
    EXPECT_EQ(boxes.prompts()[1], QString::fromLatin1(c.message)) << c.file;
  }
  EXPECT_FALSE(form->spssCheck().session()->resultFile().isEmpty());  // the tidied file ran
}

TEST_F(SpssRunTest, CancelInTheDialogDoesNothing) {
  boxes.clear();
  dialogs.cancel();
  find<QPushButton>("cmdLoadSPSSfile")->click();
  EXPECT_EQ(dialogs.shown().size(), 1u);
  // Not even the loading notice may appear: the dialog is cancelled before a session is started.
  EXPECT_TRUE(boxes.shown().empty());
  EXPECT_EQ(form->spssCheck().session(), nullptr);
  EXPECT_TRUE(form->SpssDataFile().isEmpty());
}

// ---------------------------------------------------------------------------------------
// The unattended export as a batch caller runs it.

namespace {
// written is kept apart from sql so that a missing file can be told from an empty one.
struct Export {
  int status = -1;
  QString err;
  bool written = false;
  QByteArray sql;
};
// Writes the control file, runs the program on it and gathers what a batch caller can see: exit
// status, standard error and the SQL file. The SQLFILE line is added here, so callers give only
// the other settings. out.sql stays in the directory, where the MariaDB test picks it up.
Export runExport(const QTemporaryDir& dir, const QByteArray& control) {
  const QString ecf = dir.filePath("job.ecf");
  const QString sql = dir.filePath("out.sql");
  // An earlier run in the same directory leaves its query behind; unless it is removed, a refused
  // export would look as if it had written one.
  QFile::remove(sql);
  QFile f(ecf);
  f.open(QIODevice::WriteOnly);
  f.write(control + "[SQLFILE]=" + sql.toUtf8() + "\r\n");
  f.close();
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  // The offscreen platform lets the program run without a display, and the configuration directory
  // is the temporary one, so the runs share nothing with the settings of the person testing.
  env.insert("QT_QPA_PLATFORM", "offscreen");
  env.insert("KORVALEN_CONFIG_HOME", dir.path());
  const Ran r = run(QString::fromLocal8Bit(qgetenv("KOR_PROGRAM_DIR")) + "/KorvalenDK", {demoPath("credit_nn3.kwf"), ecf}, env);
  Export e{r.status, r.err, QFile::exists(sql), {}};
  QFile out(sql);
  if (out.open(QIODevice::ReadOnly)) e.sql = out.readAll();
  return e;
}
}  // namespace

TEST(UnattendedExport, WritesTheQueryAloneAndEndsWithItsStatus) {
  QTemporaryDir dir;
  // An empty database gives no USE line. The query ends in ")B", the alias that "B.[ApplicantID]"
  // at its start refers to.
  const Export good = runExport(dir, "[SQL]=2\r\n[DATABASE]=\r\n[TABLE]=credit\r\n[KEY]=ApplicantID\r\n");
  EXPECT_EQ(good.status, 0) << good.err.toStdString();
  ASSERT_TRUE(good.written);
  EXPECT_TRUE(good.sql.endsWith(")B"));
  EXPECT_TRUE(good.sql.startsWith("\r\nSELECT\r\n\tB.[ApplicantID],")) << good.sql.left(60).toStdString();
  EXPECT_FALSE(good.sql.contains("WARNING"));
  EXPECT_FALSE(good.sql.contains("INTO"));

  // With SQL=3 the names are quoted in backticks. The key comes in brackets, which are taken off
  // before it is quoted again, and the two-part table name goes in as it is.
  const Export named = runExport(dir, "[SQL]=3\r\n[DATABASE]=scores\r\n[TABLE]=dbo.credit\r\n[KEY]=[ApplicantID]\r\n");
  EXPECT_EQ(named.status, 0) << named.err.toStdString();
  EXPECT_TRUE(named.sql.startsWith("USE scores\r\n"));
  EXPECT_TRUE(named.sql.contains("\tdbo.credit.`ApplicantID`,"));

  const struct {
    const char* control;
    const char* reason;
  } refused[] = {
      {"[SQL]=2\r\n[TABLE]=credit; DROP TABLE credit\r\n[KEY]=ApplicantID\r\n", "table"},
      {"[SQL]=2\r\n[TABLE]=credit\r\n[KEY]=\r\n", "key"},
      {"[SQL]=2\r\n[TABLE]=credit\r\n[KEY]=ID]\r\n", "key"},
      {"[SQL]=2\r\n[DATABASE]=x;y\r\n[TABLE]=credit\r\n[KEY]=ID\r\n", "database"},
  };
  // A refusal has three signs for the caller: status 1, no SQL file, and a reason on standard
  // error that names the setting at fault. A control file without a DATABASE line is not refused
  // for that.
  for (const auto& c : refused) {
    const Export e = runExport(dir, c.control);
    EXPECT_EQ(e.status, 1) << c.control;
    EXPECT_FALSE(e.written) << c.control;
    EXPECT_TRUE(e.err.contains(QString::fromLatin1(c.reason))) << e.err.toStdString();
  }
}

// The written query scores the demo table on PostgreSQL.
TEST(UnattendedExport, TheQueryScoresTheTableOnPostgresql) {
  const QString host = qEnvironmentVariable("KOR_PG_HOST");
  KOR_NEED_ENGINE(!host.isEmpty() && have("psql"), "a PostgreSQL server (KOR_PG_HOST) and psql");
  QTemporaryDir dir;
  const Export e = runExport(dir, "[SQL]=2\r\n[TABLE]=credit_unattended\r\n[KEY]=ApplicantID\r\n");
  ASSERT_EQ(e.status, 0);
  QByteArray query = e.sql;
  // PostgreSQL has no bracket quoting. Once the brackets are gone the names fold to lower case, as
  // do the unquoted ones in the CREATE TABLE below, so the two still meet.
  query.replace('[', "").replace(']', "");
  // ON_ERROR_STOP makes psql end with an error status at the first failing statement instead of
  // carrying on. \copy reads the file on the client's side, so the server needs no access to it.
  // The exported query has no closing semicolon, which lets it stand in parentheses as a subquery.
  const QByteArray script =
      "\\set ON_ERROR_STOP on\nDROP TABLE IF EXISTS credit_unattended;\n"
      "CREATE TABLE credit_unattended (ApplicantID integer, Age double precision, Income double precision, "
      "YearsAtAddress double precision, DelinquentPayments double precision, CreditCards double precision, "
      "LoanAmount double precision, Residence text, Employment text, Region text, ShoeSize double precision, "
      "Bad double precision);\n\\copy credit_unattended FROM '" +
      demoPath("credit.csv").toUtf8() + "' WITH (FORMAT csv, HEADER true)\nSELECT count(*) FROM (" + query +
      ") S WHERE Korvalen_Bad IS NOT NULL;\n";
  QFile f(dir.filePath("pg.sql"));
  f.open(QIODevice::WriteOnly);
  f.write(script);
  f.close();
  // -X ignores the user's psqlrc, and -q, -t and -A strip notices, headings and padding, so the
  // output is the bare count.
  const Ran r = run("psql", {"-X", "-q", "-t", "-A", "-h", host, "-p", qEnvironmentVariable("KOR_PG_PORT"), "-U",
                             qEnvironmentVariable("KOR_PG_USER"), "-d", qEnvironmentVariable("KOR_PG_DATABASE"), "-f",
                             dir.filePath("pg.sql")});
  ASSERT_EQ(r.status, 0) << r.err.toStdString();
  // Every row scores but the 413 with a missing input.
  EXPECT_EQ(r.out.trimmed(), "9587");
}

namespace {
// The demo table as MariaDB statements: a table of this name and key column, every row.
QByteArray mariadbCreditTable(const QString& database, const QString& table, const QString& key) {
  QFile csv(demoPath("credit.csv"));
  if (!csv.open(QIODevice::ReadOnly)) return {};
  // takeFirst() below removes the heading line from this list, so what remains for the INSERT
  // statements is data alone.
  QList<QByteArray> lines = csv.readAll().split('\n');
  QStringList columns;
  for (const QByteArray& name : lines.takeFirst().trimmed().split(','))
    columns << "`" + (name == "ApplicantID" ? key : QString::fromLatin1(name)) + "` " +
                   (name == "Residence" || name == "Employment" || name == "Region" ? "varchar(40)" : "double");
  QByteArray script = "USE " + database.toUtf8() + ";\nDROP TABLE IF EXISTS `" + table.toUtf8() + "`;\nCREATE TABLE `" +
                      table.toUtf8() + "` (" + columns.join(", ").toUtf8() + ");\n";
  QByteArrayList rows;
  for (const QByteArray& line : lines) {
    // The line break at the end of the file leaves an empty last piece after the split, which must
    // not become a row.
    if (line.trimmed().isEmpty()) continue;
    QByteArrayList cells;
    for (const QByteArray& cell : line.trimmed().split(',')) {
      bool number = false;
      cell.toDouble(&number);
      // An empty cell becomes NULL and not 0 or an empty text, since the count of unscored rows
      // depends on it. Numbers go in bare and the rest in quotes.
      cells << (cell.isEmpty() ? QByteArray("NULL") : number ? cell : "'" + cell + "'");
    }
    rows << "(" + cells.join(',') + ")";
  }
  // The rows go in by 500 to keep the statements short: 10000 rows make 20 INSERTs. mid() cuts the
  // last batch short if fewer are left.
  for (qsizetype r = 0; r < rows.size(); r += 500)
    script += "INSERT INTO `" + table.toUtf8() + "` VALUES " + rows.mid(r, 500).join(",\n") + ";\n";
  return script;
}

// The client takes its script from standard input, which has to be set before the start.
// --no-defaults must be the first option to be honoured. -B and -N give one tab-separated line per
// row without headings, which the count of scores relies on.
Ran mariadb(const QString& scriptFile) {
  QProcess p;
  p.setStandardInputFile(scriptFile);
  p.start("mariadb", {"--no-defaults", "-B", "-N", "-h", qEnvironmentVariable("KOR_MYSQL_HOST"), "-P",
                      qEnvironmentVariable("KOR_MYSQL_PORT"), "-u", qEnvironmentVariable("KOR_MYSQL_USER")});
  p.waitForFinished(180000);
  return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromLocal8Bit(p.readAllStandardOutput()),
          QString::fromLocal8Bit(p.readAllStandardError())};
}
}  // namespace

// MySQL reads "#" as the start of a comment and "@" as a variable, and has no brackets:
// such a table or database name cannot stand unquoted in its query, so it is refused; a
// key column of that kind is quoted. What is accepted scores the demo table on MariaDB.
TEST(UnattendedExport, MysqlNamesAreRefusedOrScoreOnMariadb) {
  QTemporaryDir dir;
  const struct {
    const char* table;
    const char* database;
  } refused[] = {{"credit#x", ""}, {"credit@x", ""}, {"[credit x]", ""}, {"credit", "scores#x"}};
  for (const auto& c : refused) {
    const QByteArray control = QByteArray("[SQL]=3\r\n[DATABASE]=") + c.database + "\r\n[TABLE]=" + c.table +
                               "\r\n[KEY]=ApplicantID\r\n";
    const Export e = runExport(dir, control);
    EXPECT_EQ(e.status, 1) << c.table;
    EXPECT_FALSE(e.written) << c.table;
    // A case with a database name is refused for the database, one without for the table, so the
    // reason must name the right one.
    EXPECT_TRUE(e.err.contains(*c.database ? "the database" : "the table")) << e.err.toStdString();
    EXPECT_TRUE(e.err.contains("MySQL")) << e.err.toStdString();
  }

  const QString host = qEnvironmentVariable("KOR_MYSQL_HOST");
  // This stands after the refusals because they need no server and are checked on any machine.
  KOR_NEED_ENGINE(!host.isEmpty() && have("mariadb"), "a MariaDB server (KOR_MYSQL_HOST) and its client");
  const QString database = qEnvironmentVariable("KOR_MYSQL_DATABASE");
  const struct {
    const char* table;
    const char* key;
  } accepted[] = {{"credit_x", "ApplicantID"}, {"credit$x", "ApplicantID"}, {"credit_key", "Applicant#ID"}};
  for (const auto& c : accepted) {
    QFile table(dir.filePath("table.sql"));
    ASSERT_TRUE(table.open(QIODevice::WriteOnly));
    table.write(mariadbCreditTable(database, c.table, c.key));
    table.close();
    const Ran made = mariadb(table.fileName());
    ASSERT_EQ(made.status, 0) << made.err.toStdString();
    // The USE line written for the database also selects it for the client, which is started
    // without one.
    const Export e = runExport(dir, "[SQL]=3\r\n[DATABASE]=" + database.toUtf8() + "\r\n[TABLE]=" + c.table +
                                        "\r\n[KEY]=" + c.key + "\r\n");
    ASSERT_EQ(e.status, 0) << c.table << " " << e.err.toStdString();
    // The exported file is run as it was written, unlike in the PostgreSQL test, because MySQL's
    // backticks are valid in MariaDB.
    const Ran scored = mariadb(dir.filePath("out.sql"));
    ASSERT_EQ(scored.status, 0) << scored.err.toStdString() << "\n" << e.sql.toStdString();
    int rows = 0, scores = 0;
    for (const QString& line : scored.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
      ++rows;
      // The score is the last column, and the client prints a missing one as NULL, so a row
      // without a score ends in a tab and NULL.
      if (!line.endsWith(QLatin1String("\tNULL"))) ++scores;
    }
    EXPECT_EQ(rows, 10000) << c.table;
    // Every row scores but the 413 with a missing input.
    EXPECT_EQ(scores, 9587) << c.table;
  }
}

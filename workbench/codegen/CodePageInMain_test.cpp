// The workbench's code page worked by object name on the demo credit table: the SAS code of
// a logistic and a neural model in txtConversion with its colours, copy, save, the short
// names, the notices of the other algorithms and formats, the ensemble's stored texts and
// the number separators around a generation.
#include "workbench/codegen/CodePage.h"

#include "data/DataSelection.h"
#include "data/PatternSet.h"
#include "platform/NumberFormat.h"
#include "platform/RichText.h"
#include "platform/Settings.h"
#include "platform/modLocale.h"
#include "workbench/codegen/SasCode.h"
#include "workbench/codegen/SasReadBack_test.h"
#include "workbench/results/ResultCharts.h"
#include "workbench/trainers/Trainers.h"
#include "workbench/setup/RecodeTable.h"
#include "workbench/setup/WorkbenchFixture_test.h"
#include "workbench/setup/formRarorOze.h"
#include "workbench/trainers/LogisticBackprop.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QPushButton>
#include <QTabWidget>

#include <algorithm>
#include "platform/testing/Demos.h"

namespace {

// Leaves a picture of the window in a screenshots folder beside the program's own. The result of
// the save is not checked, so a folder that cannot be written does not fail a test.
void saveShot(QWidget* widget, const QString& name) {
  const QString folder = QCoreApplication::applicationDirPath() + QStringLiteral("/../screenshots");
  QDir().mkpath(folder);
  widget->grab().save(QDir(folder).filePath(name));
}

// Gives each test a copy of the demo table in its own folder, with the fields chosen and the
// records loaded. The steps run in that order because the choice of fields needs the open table
// and the load needs the choice. A fatal failure in SetUp keeps the test body from running.
class CodePage : public WorkbenchOnLoadedRecords {
 protected:
  void SetUp() override {
    WorkbenchOnLoadedRecords::SetUp();
    ASSERT_TRUE(QFile::copy(demoFile("credit.csv"), dir.filePath("credit.csv")));
    open(QStringLiteral("credit.csv"));
    // The order of the inputs numbers the fields: Income is the second, which is why its minimum
    // is later read as FieldMin(2).
    FieldSelectionLists l = lists(QStringLiteral("credit.csv"), {"Age", "Income", "LoanAmount"}, QStringLiteral("Bad"));
    l.markers = {"Region"};
    ASSERT_TRUE(commit(l)) << boxes.prompts().join("|").toStdString();
    ASSERT_TRUE(load()) << boxes.prompts().join("|").toStdString();
    // Messages from loading are dropped, so a test that expects no message sees its own only.
    boxes.clear();
  }

  // Opens the window through the menu, as a user would, and then looks it up by name; the logistic
  // and the neural item lead to a form of the same name. The check for null is not fatal here,
  // since a fatal one cannot be used in a function that returns a value, so each caller asserts on
  // the result.
  formRarorOze* openWindow(const char* menuItem) {
    main->menuItem(QString::fromLatin1(menuItem))->trigger();
    auto* w = qobject_cast<formRarorOze*>(loadedForm(QStringLiteral("ClassifierForm")));
    EXPECT_NE(w, nullptr);
    boxes.clear();
    return w;
  }

  // Age, Income with its missing flag, and one Region flag, as a build leaves them.
  static void recodeTable() {
    // Four rows, numbered in this order: var_1 is Age, var_2 the missing flag of Income, var_3
    // Income and var_4 Region_East. LoanAmount was chosen as an input but has no row, so it takes
    // no part in these hand-made models.
    Workbench& b = workbench();
    clearRecodeTable(b, 3);
    addRecodeRow(b, "Age", "Age", kContinuousValue, "33", 0, -1);
    addRecodeRow(b, "Income_Missing", "Income", kMissingFlagValue, "", 1, -1);
    addRecodeRow(b, "Income", "Income", kContinuousValue, "45000", 1, -1);
    addRecodeRow(b, "Region_East", "Region", "'East'", "", -1, 0);
  }
  static void logisticModel(formRarorOze* w) {
    recodeTable();
    // Element 0 is the constant and 1 to 4 belong to the four recode rows. The two sizes have to
    // agree: with fewer coefficients than rows the writer stops with "Subscript out of range".
    w->Coefficients.redim(0, 4);
    const double b[] = {-0.5, 0.25, 1.5, -0.75, 0.125};
    for (int i = 0; i <= 4; ++i) w->Coefficients(i) = b[i];
    for (bool& on : w->CodeBlockSwitches) on = true;
  }
  // Setting the index from code does not emit activated, which Qt keeps for a choice made by the
  // user, so the signal is sent by hand.
  static void pick(formRarorOze* w, int index) {
    auto* list = w->findChild<QComboBox*>("cmbCodeFormat");
    list->setCurrentIndex(index);
    emit list->activated(index);
  }
  static void showCodePage(formRarorOze* w) {
    w->ShowResultsTab();
    // The code tab is made visible before it is selected, and the pending events are then handled
    // so that the page is laid out by the time a picture is taken.
    w->findChild<QTabWidget*>("SSTab2")->setTabVisible(5, true);
    w->findChild<QTabWidget*>("SSTab2")->setCurrentIndex(5);
    QCoreApplication::processEvents();
  }
  static RichText* view(formRarorOze* w) { return w->findChild<RichText*>("txtConversion"); }
};

}  // namespace

TEST_F(CodePage, LogisticSasCodeIsShownColouredCopiedAndSaved) {
  formRarorOze* w = openWindow("mnuLogistic");
  ASSERT_NE(w, nullptr);
  logisticModel(w);
  auto* list = w->findChild<QComboBox*>("cmbCodeFormat");
  // The position in the list is the format number itself, from 0 for SAS to 6 for SPSS, so the
  // tests pass either one.
  ASSERT_EQ(list->count(), 7);
  EXPECT_EQ(list->itemText(0), "SAS");
  pick(w, 0);
  EXPECT_TRUE(boxes.shown().empty()) << boxes.prompts().join("|").toStdString();
  RichText* box = view(w);
  ASSERT_NE(box, nullptr);
  const QString text = box->text();
  // Ties the page to the writer: choosing the format in the window gives the text that the writer
  // gives when called directly with its three blocks on.
  EXPECT_EQ(text, buildSasConversion(codeContextFrom(*w), true, true, true));
  EXPECT_TRUE(text.startsWith("\r\n /*\r\nThis SAS\u00ae code is a logistic regression model")) << text.toStdString();
  // "credit.csv" would be read as member csv of a library credit.
  EXPECT_TRUE(text.contains("\r\nSET credit_csv /* credit.csv */ ;")) << text.toStdString();
  // Income is the third recode row but the second field, hence var_3 with FieldMin(2). The minimum
  // is taken from the loaded data rather than written out here.
  EXPECT_TRUE(text.contains("\tvar_3 = 2.0 * ((Income - " + getRealText(patternSet().FieldMin(2)) + ")"))
      << text.toStdString();
  EXPECT_TRUE(text.contains("\tProb_Bad = 1 / (1 + Exp(-1 * coeff));")) << text.toStdString();
  EXPECT_TRUE(text.endsWith("RUN ;"));
  EXPECT_FALSE(box->isHidden());
  // The colours are checked at one place for each kind: a keyword, the first semicolon and a word
  // inside a comment.
  const int data = static_cast<int>(text.indexOf("DATA "));
  EXPECT_EQ(box->colourAt(data), kCodeBlue);
  EXPECT_EQ(box->colourAt(static_cast<int>(text.indexOf(';'))), kCodeRed);
  EXPECT_EQ(box->colourAt(static_cast<int>(text.indexOf("recode */"))), kCommentGreen);
  showCodePage(w);
  saveShot(w, QStringLiteral("code_page_logistic_sas.png"));

  w->findChild<QPushButton*>("cmdCopyConversion")->click();
  EXPECT_EQ(QApplication::clipboard()->text(), text);

  // Answers the save dialog from here on, so that the click below does not wait for a user.
  ScopedFileDialogResponder dialogs;
  const QString path = dir.filePath("scored.sas");  // the chosen type's extension is added
  dialogs.choose(dir.filePath("scored"));
  w->findChild<QPushButton*>("cmdSaveConversion")->click();
  ASSERT_EQ(dialogs.shown().size(), 1u);
  EXPECT_TRUE(dialogs.shown()[0].filter.startsWith("SAS (*.sas)")) << dialogs.shown()[0].filter.toStdString();
  QFile saved(path);
  ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
  const QByteArray bytes = saved.readAll();
  // The file is opened without text mode, so the line ends are compared as the bytes they are. The
  // text, with its registered sign, is expected in the system's local 8-bit encoding.
  EXPECT_EQ(bytes, text.toLocal8Bit());
  EXPECT_TRUE(bytes.contains("\r\n"));
  EXPECT_FALSE(bytes.endsWith("\n")) << "no line end is added";
  EXPECT_TRUE(boxes.anyContains("Created " + path)) << boxes.prompts().join("|").toStdString();
  // A save also stores its folder in the settings, under Directories, Last.
  EXPECT_EQ(GetSetting("Directories", "Last"), QDir(dir.path()).absolutePath());
}

// A name typed without an extension gets the one of the file type chosen in the dialog; a
// name that has one keeps it.
TEST_F(CodePage, SavingAPlainNameAddsTheChosenTypesExtension) {
  formRarorOze* w = openWindow("mnuLogistic");
  ASSERT_NE(w, nullptr);
  logisticModel(w);
  // type is the place of the chosen file type in the dialog's filter, counted from 1: the code's
  // own type first, plain text second.
  struct Case { int format; const char* typed; int type; const char* saved; };
  // The last two rows already have an extension, so it stays even where it does not fit the chosen
  // type: "lr.code" is not turned into an .sql file, nor "lr_kept.txt" into an .sas file.
  for (const Case& k : {Case{0, "lr_sas", 1, "lr_sas.sas"}, {0, "lr_text", 2, "lr_text.txt"}, {1, "lr_access", 1, "lr_access.sql"},
                        {1, "lr_notes", 2, "lr_notes.txt"}, {1, "lr.code", 1, "lr.code"}, {0, "lr_kept.txt", 1, "lr_kept.txt"}}) {
    pick(w, k.format);
    ScopedFileDialogResponder dialogs;
    dialogs.choose(dir.filePath(k.typed), k.type);
    // Cleared in each round, so that a "Created" message from the round before cannot satisfy this
    // one.
    boxes.clear();
    w->findChild<QPushButton*>("cmdSaveConversion")->click();
    ASSERT_EQ(dialogs.shown().size(), 1u) << k.typed;
    EXPECT_TRUE(QFileInfo::exists(dir.filePath(k.saved))) << k.typed << " -> " << k.saved;
    // Where the name was extended, nothing may have been written under the name as typed.
    if (QLatin1String(k.typed) != QLatin1String(k.saved)) {
      EXPECT_FALSE(QFileInfo::exists(dir.filePath(k.typed))) << k.typed;
    }
    EXPECT_TRUE(boxes.anyContains("Created " + dir.filePath(k.saved))) << boxes.prompts().join("|").toStdString();
  }
}

// The dialog asked about the name as typed; the file the extension makes is asked about
// before it is replaced, and No leaves it as it was.
TEST_F(CodePage, APlainNameAsksBeforeReplacingTheFileWithTheExtension) {
  formRarorOze* w = openWindow("mnuLogistic");
  ASSERT_NE(w, nullptr);
  logisticModel(w);
  pick(w, 1);
  const QString path = dir.filePath("lr_access.sql");
  // A zero byte and a byte that is not valid UTF-8 are included so that a file read and written
  // back as text would not compare equal.
  const char raw[] = "old query\r\n\x00\xff kept";
  // The length is given because of the zero byte inside; the subtraction leaves out only the
  // terminator that the compiler adds.
  const QByteArray old(raw, sizeof raw - 1);
  {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(old);
  }
  // Opens the file anew on each call, since a save puts a different file in its place. A file that
  // cannot be opened counts as empty.
  auto contents = [&path] {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  };
  // Saves under the typed name with the first file type. An answer of 0 queues no reply, for a
  // save that should not ask.
  auto save = [&](const QString& typed, int answer) {
    ScopedFileDialogResponder dialogs;
    dialogs.choose(typed, 1);
    boxes.clear();
    if (answer) boxes.answer(answer);
    w->findChild<QPushButton*>("cmdSaveConversion")->click();
  };
  save(dir.filePath("lr_access"), vbNo);
  ASSERT_FALSE(boxes.shown().empty());
  EXPECT_EQ(boxes.shown()[0].prompt, path + " already exists.\r\nDo you want to replace it?");
  // The low three bits of the MsgBox buttons value hold the button set; the mask takes off the
  // icon and the default button.
  EXPECT_EQ(boxes.shown()[0].buttons & 7, vbYesNo);
  EXPECT_FALSE(boxes.anyContains("Created"));
  EXPECT_EQ(contents(), old);
  // No also means that the code is not saved under the plain name instead.
  EXPECT_FALSE(QFileInfo::exists(dir.filePath("lr_access")));

  save(dir.filePath("lr_access"), vbYes);
  EXPECT_TRUE(boxes.anyContains("Created " + path)) << boxes.prompts().join("|").toStdString();
  EXPECT_TRUE(contents().contains("SELECT")) << contents().toStdString();

  // The name as typed is the file written: the dialog's own question was the one.
  save(path, 0);
  EXPECT_FALSE(boxes.anyContains("already exists"));
  EXPECT_TRUE(boxes.anyContains("Created " + path));
}

TEST_F(CodePage, SavingReplacesTheWholeFileAndAFailureKeepsTheOldOne) {
  formRarorOze* w = openWindow("mnuLogistic");
  ASSERT_NE(w, nullptr);
  const QString path = dir.filePath("old.sas");
  {
    QFile old(path);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    // The old file is much longer than the new text, so a write over it that did not cut it off
    // would leave a tail of x in the result.
    old.write(QByteArray(5000, 'x'));
  }
  EXPECT_TRUE(WriteCodeFile(path, "\r\nDATA a ;\r\nRUN ;", "True"));
  QFile replaced(path);
  ASSERT_TRUE(replaced.open(QIODevice::ReadOnly));
  EXPECT_EQ(replaced.readAll(), QByteArray("\r\nDATA a ;\r\nRUN ;"));
  replaced.close();
  boxes.clear();

  // A folder that cannot take the temporary file.
  const QString locked = dir.filePath("locked");
  ASSERT_TRUE(QDir().mkpath(locked));
  const QString inside = locked + "/code.sas";
  {
    QFile old(inside);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("old text");
  }
  // Only the folder loses its write permission; the old file keeps its own. Writing into the file
  // directly could therefore still succeed, while making the temporary file beside it cannot.
  QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
  // The permission may have no effect, for example for an administrator account, and then there is
  // no failure to look at and the block is left out.
  const bool writable = QFileInfo(locked).isWritable();
  if (!writable) {
    EXPECT_FALSE(WriteCodeFile(inside, "new text", "True"));
    EXPECT_TRUE(boxes.anyContains("Problem creating file " + inside));
    EXPECT_FALSE(boxes.anyContains("Created"));
    QFile kept(inside);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("old text"));
  }
  // Given back so that the test's folder can be removed afterwards.
  QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  boxes.clear();
  // A folder that does not exist gives the same message; it is not created on the way.
  EXPECT_FALSE(WriteCodeFile(dir.filePath("no/such/folder/code.sas"), "x", "True"));
  EXPECT_TRUE(boxes.anyContains("Problem creating file "));
  EXPECT_FALSE(boxes.anyContains("Created"));
  // Cancelling the dialog writes and shows nothing.
  ScopedFileDialogResponder dialogs;
  dialogs.cancel();
  boxes.clear();
  w->findChild<QPushButton*>("cmdSaveConversion")->click();
  EXPECT_TRUE(boxes.shown().empty());
}

TEST_F(CodePage, NeuralCodeWithShortNamesAndUnderACommaLocale) {
  formRarorOze* w = openWindow("mnuNeuralC");
  ASSERT_NE(w, nullptr);
  recodeTable();
  // Elements 0 and 1 are the constant and slope of the outer logistic step, written as coeff = 0.5
  // + coeff * 1.25. The network's own constant and weights follow in OutputWeights.
  w->Coefficients.redim(0, 1);
  w->Coefficients(0) = 0.5;
  w->Coefficients(1) = 1.25;
  backpropState(*w).OutputWeights.redim(0, 2);
  backpropState(*w).OutputWeights(0) = 0.25;
  backpropState(*w).OutputWeights(1) = 1.5;
  backpropState(*w).OutputWeights(2) = -2.5;
  // Rows 0 to 4 are the constant and the four recode variables, the columns the two hidden units.
  // The formula gives 0.1 - 0.05 = 0.05 for variable 1 in unit 1, the weight looked for in the
  // text below.
  backpropState(*w).HiddenWeights.redim(0, 4, 1, 2);
  for (int i = 0; i <= 4; ++i)
    for (int h = 1; h <= 2; ++h) backpropState(*w).HiddenWeights(i, h) = 0.1 * i - 0.05 * h;
  for (bool& on : w->CodeBlockSwitches) on = true;
  // Clicked before the format is chosen, as the names are fixed when the text is written: the
  // score becomes P_Bad in place of Prob_Bad.
  w->findChild<QCheckBox*>("chkMinimumFileNameLength")->click();
  // With a comma as the user's decimal sign the code must still be written with points, or 0.25
  // would come out as 0,25, which is not a SAS number. The generation has to change the separators
  // for its own time and then put these back.
  SetLocaleString(LOCALE_SDECIMAL, ",");
  SetLocaleString(LOCALE_STHOUSAND, ".");
  pick(w, 0);
  EXPECT_EQ(GetLocaleString(LOCALE_SDECIMAL), ",") << "the user's separators come back";
  EXPECT_EQ(GetLocaleString(LOCALE_STHOUSAND), ".");
  // Done before the text is examined, so that the comma does not reach the following tests.
  resetNumberSeparators();
  const QString text = view(w)->text();
  EXPECT_TRUE(text.contains("\r\n\t /* logistic neural net */\r\n\tcoeff =\r\n\t0.25\r\n")) << text.toStdString();
  EXPECT_TRUE(text.contains("\tcoeff = 0.5 + coeff * 1.25 ;\r\n\tP_Bad = 1 / (1 + Exp(-1 * coeff));")) << text.toStdString();
  EXPECT_TRUE(text.contains("(var_1 * 0.05)")) << text.toStdString();
  EXPECT_FALSE(text.contains("Prob_"));
  showCodePage(w);
  saveShot(w, QStringLiteral("code_page_neural_sas.png"));
}

TEST_F(CodePage, NoticesOfTheOtherAlgorithmsAndFormats) {
  formRarorOze* w = openWindow("mnuLogistic");
  ASSERT_NE(w, nullptr);
  logisticModel(w);
  RichText* box = view(w);
  box->setText("previous");
  // A format of -1 is what an empty choice in the list gives. Some notices replace the text in the
  // view and others come as a message box; a row with neither stands for an algorithm this page
  // writes nothing for.
  const struct {
    int algorithm, format;
    const char* text;     // nullptr: the previous text stays
    const char* message;  // a message box that must show
  } cases[] = {
      {kLogisticRegression, -1, nullptr, "code not developed yet in this format"},
      {kVariableRanker, 4, "VB - under development", nullptr},
      {kVariableRanker, 6, "SPSS - under development", nullptr},
      {kSupportVectorMachine, 1, "svm Access - too complicated!", nullptr},
      {kSupportVectorMachine, 2, "svm SQL - too complicated!", nullptr},
      {kSupportVectorMachine, 3, "svm SQL - too complicated!", nullptr},
      {kSupportVectorMachine, 6, "SPSS - under development", nullptr},
      {kSupportVectorMachine, -1, "undefined", nullptr},
      {kScorecardBuilder, 4, "VB - under development", nullptr},
      {kScorecardBuilder, 5, "VB - under development", nullptr},
      {kScorecardBuilder, 6, "SPSS - under development", nullptr},
      {kScorecardBuilder, -1, "undefined", nullptr},
      {kDecisionTree, 0, nullptr, nullptr},
      {9, 0, nullptr, nullptr},
  };
  for (const auto& k : cases) {
    // Put back for each row, so that a text left by the row before is not taken for one that
    // stayed.
    box->setText("previous");
    boxes.clear();
    w->setAlgorithm(k.algorithm);
    writecode(*w, k.format);
    EXPECT_EQ(box->text(), k.text ? k.text : "previous") << k.algorithm << " " << k.format;
    // The format asked for is remembered even when only a notice, or nothing, came of it.
    EXPECT_EQ(w->CodeFormat, k.format);
    EXPECT_FALSE(box->isHidden()) << "shown again";
    if (k.message)
      EXPECT_TRUE(boxes.anyContains(k.message)) << k.algorithm << " " << k.format;
    else
      EXPECT_TRUE(boxes.shown().empty()) << boxes.prompts().join("|").toStdString();
  }
  // While the list fills, nothing is written.
  w->setAlgorithm(kLogisticRegression);
  // Stands for the time in which the window fills its format list. The call has to return before
  // it touches the view, the separators or the stored format, and each is given a value here that
  // would show a change.
  w->FillingCodeFormats = true;
  box->setText("previous");
  SetLocaleString(LOCALE_SDECIMAL, ",");
  // Differs from the format 0 asked for next, so an overwritten value would be seen.
  w->CodeFormat = 4;
  writecode(*w, 0);
  EXPECT_EQ(box->text(), "previous");
  EXPECT_EQ(GetLocaleString(LOCALE_SDECIMAL), ",") << "the separators are not touched";
  EXPECT_EQ(w->CodeFormat, 4) << "nor the format";
  resetNumberSeparators();
  w->FillingCodeFormats = false;
}

TEST_F(CodePage, ATableThatCannotBeReadReportsAndEmptiesTheView) {
  formRarorOze* w = openWindow("mnuLogistic");
  ASSERT_NE(w, nullptr);
  recodeTable();
  w->Coefficients.redim(0, 1);  // fewer coefficients than recode rows
  view(w)->setText("previous");
  pick(w, 0);
  EXPECT_TRUE(boxes.anyContains("Error in Sub GetSASConversion\nSubscript out of range"))
      << boxes.prompts().join("|").toStdString();
  // The earlier text is removed as well, so that old code is not taken for the code of this model.
  EXPECT_EQ(view(w)->text(), "");
}

// Stored texts are used only when the window builds an ensemble and its code is ready; the picks
// below then look a text up and no writer runs.
TEST_F(CodePage, AnEnsemblesStoredTextsShowWithoutGenerating) {
  formRarorOze* w = openWindow("mnuLogistic");
  ASSERT_NE(w, nullptr);
  w->BuildEnsemble = true;
  w->EnsembleCodeReady = true;
  // The position is the format number. The null third entry gives "Undefined", and so does format
  // 6, which lies past the end of the list.
  w->EnsembleCode = {"sas text", "access text", QString(), "mysql text"};
  // A value to watch: a generation would replace it with the format picked, so it staying 3 shows
  // that none ran.
  w->CodeFormat = 3;
  const struct {
    int index;
    const char* text;
  } cases[] = {{0, "sas text"}, {1, "access text"}, {2, "Undefined"}, {3, "mysql text"}, {6, "Undefined"}};
  for (const auto& k : cases) {
    pick(w, k.index);
    EXPECT_EQ(view(w)->text(), k.text) << k.index;
  }
  EXPECT_EQ(w->CodeFormat, 3) << "showing stored code writes none";
  EXPECT_TRUE(boxes.shown().empty());
  // BuildEnsemble stays on. With the ready flag off the page goes back to generating, and for that
  // it needs the model set up on the next line.
  w->EnsembleCodeReady = false;
  logisticModel(w);
  pick(w, 0);
  EXPECT_TRUE(view(w)->text().contains("DATA "));
}

TEST(CheckCodeFormat, OnlyATableCoveringFormatsZeroToThreePasses) {
  const struct {
    double upper, lower;
    bool message;
  } cases[] = {{3, 0, false}, {6, 0, false}, {2, 0, true}, {3, 1, true}, {3, -1, false}};
  for (const auto& k : cases) {
    // A new responder for each row, so that a message belongs to the row that caused it.
    ScopedMsgBoxResponder boxes;
    CHECKCODEFORMAT(k.upper, k.lower);
    EXPECT_EQ(boxes.anyContains("Silly mistake in checkcodeformat!"), k.message) << k.upper << " " << k.lower;
  }
}

// The trainer's own training scores (its result series) against the probabilities read back
// out of the SAS text it leaves in the code page, every record recomputed from its raw fields.
TEST_F(CodePage, TrainedModelsScoreInTheirSasCodeAsTheWorkbenchDoes) {
  // The raw records are read separately from the workbench, so the recoding and normalising in the
  // SAS text are tested along with the coefficients.
  const std::vector<sasreadback::Record> records = sasreadback::readCredit();
  ASSERT_EQ(records.size(), 10000u);
  const struct {
    const char* menu;
    int16_t kind;
  } builds[] = {{"mnuLogistic", 1}, {"mnuNeuralC", 2}};
  for (const auto& b : builds) {
    formRarorOze* w = openWindow(b.menu);
    ASSERT_NE(w, nullptr);
    // Here the table comes from the workbench itself and not from recodeTable(), since the code
    // has to match a model that was really trained.
    w->VariableCount = w->BuildRecodeTable(true);
    ASSERT_EQ(w->VariableCount, 4) << "Age, Income with its missing flag, LoanAmount";
    const int32_t n = patternSet().PatternCount;
    w->SubPopTrainFlags.redim(1, n, 1, 1);
    // Every record is marked as belonging to the one sub-population, so the filter drops none.
    w->SubPopTrainFlags.fill(1);
    w->SubPopTestFlags.redim(1, n, 1, 1);
    w->SubPopColumnCount = 1;
    w->RecodeStale = true;
    w->buildProgress().restart();
    w->RecodeForBuild(1, false, 0.0, 1.0, w->FlagFalseValue, w->FlagTrueValue);
    // No record may be lost in the recoding, because the scores are later compared one against
    // one.
    ASSERT_EQ(w->PatternTotal, n);
    // A test share of 0 and an allocation of 1 for each record put the whole table into the
    // training set, whose scores are compared below.
    w->txtTestPercent->setText(QStringLiteral("0"));
    w->CalculateImportance = false;
    w->SplitPending = false;
    w->SetAllocation.redim(1, n);
    for (int32_t i = 1; i <= n; ++i) w->SetAllocation(i) = 1;
    bool done = false;
    SN_LogisticBackprop(*w, b.kind, 0, done);
    w->buildProgress().cancel();
    ASSERT_TRUE(done) << boxes.prompts().join("|").toStdString();
    const QString text = view(w)->text();
    ASSERT_TRUE(text.startsWith("\r\n /*")) << text.toStdString();
    // Reads the generated text back into a form that can be evaluated, so the score comes from the
    // SAS statements and not from the window's coefficients.
    const sasreadback::ReadBack back = sasreadback::readBack(text);
    std::vector<double> fromText;
    for (const sasreadback::Record& r : records) fromText.push_back(sasreadback::textScore(back, r));
    // Both lists are sorted because the trainer's series need not follow the order of the file.
    // The comparison thus pairs the smallest score with the smallest, and so on up to the largest.
    std::sort(fromText.begin(), fromText.end());
    // Checked first, as the training series is read from element 1.
    ASSERT_GE(w->ChartResults.ubound(), 1);
    const ResultSet& train = w->ChartResults(1);
    ASSERT_EQ(seriesLength(train), n);
    std::vector<double> own;
    for (int64_t i = 1; i <= n; ++i) own.push_back(seriesScore(train, i));
    std::sort(own.begin(), own.end());
    double largest = 0;
    for (size_t i = 0; i < own.size(); ++i) largest = std::max(largest, std::fabs(own[i] - fromText[i]));
    // The bound leaves room for rounding in the written numbers and in the sums, and for little
    // else.
    EXPECT_LT(largest, 1e-9) << b.menu << "\n" << text.toStdString();
    unloadForm(QStringLiteral("ClassifierForm"));
    // Deletions that Qt has put off are carried out when events are handled, and no event loop
    // runs here. Sending them now clears the old window away before the next round opens one.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

TEST_F(CodePage, WritersOfTheOtherFormatsPlugIntoTheDispatcher) {
  formRarorOze* w = openWindow("mnuLogistic");
  ASSERT_NE(w, nullptr);
  logisticModel(w);
  w->setAlgorithm(kSupportVectorMachine);
  std::vector<std::pair<int32_t, bool>> calls;
  codeWriters().Sql = [&](const CodeContext&, bool, bool, bool, int32_t format) {
    calls.push_back({format, false});
    return QStringLiteral("\r\n\r\nSELECT x AS y");
  };
  codeWriters().Vb = [&](const CodeContext&, bool, bool, bool, bool vb6) {
    calls.push_back({vb6 ? 5 : 4, vb6});
    return QStringLiteral("\r\nx = Math.Sqrt(2) + Math.Sqrt(3)");
  };
  writecode(*w, 5);
  // For an SVM in VB6 the page itself turns "Math.Sqrt" into " Math.Sqr". The added space gives
  // the double spaces in the expected text, and both places are changed.
  EXPECT_EQ(view(w)->text(), "\r\nx =  Math.Sqr(2) +  Math.Sqr(3)") << "the VB6 form of an SVM";
  writecode(*w, 4);
  EXPECT_EQ(view(w)->text(), "\r\nx = Math.Sqrt(2) + Math.Sqrt(3)");
  // Position 6 is the M: two characters of line end, then "x = ".
  EXPECT_EQ(view(w)->colourAt(6), kCodeBlue) << "Math. of the VB list";
  w->setAlgorithm(kLogisticRegression);
  writecode(*w, 3);
  EXPECT_EQ(view(w)->text(), "\r\n\r\nSELECT x AS y");
  // The two line ends take up positions 0 to 3, so SELECT starts at 4.
  EXPECT_EQ(view(w)->colourAt(4), kCodeBlue) << "SELECT of the SQL list";
  EXPECT_EQ((calls), (std::vector<std::pair<int32_t, bool>>{{5, true}, {4, false}, {3, false}}));
  // A newly made set carries the workbench's own writers as its defaults, so assigning it undoes
  // both replacements.
  codeWriters() = CodeWriters();
}

TEST(CodePageOfAnUnloadedWindow, AskingWithoutAFormatListShowsNoMessage) {
  ScopedMsgBoxResponder boxes;
  // The window is made but not loaded, so its format list is empty and the current index is -1. A
  // loaded window answers the same -1 with a message, as the table of notices above shows.
  formRarorOze w(QStringLiteral("ClassifierForm"));
  w.setAlgorithm(kLogisticRegression);
  writecode(w, w.cmbCodeFormat->currentIndex());
  EXPECT_TRUE(boxes.shown().empty()) << boxes.prompts().join("|").toStdString();
  EXPECT_EQ(w.CodeFormat, -1);
}

// Runs the workbench's own writers through the list. Each row names a piece that the format must
// contain and one that belongs to another form or dialect and must not appear.
TEST_F(CodePage, EverySqlVbAndSpssFormatFromTheList) {
  formRarorOze* w = openWindow("mnuLogistic");
  ASSERT_NE(w, nullptr);
  logisticModel(w);
  showCodePage(w);
  const struct {
    int format;
    // SQL Server has two rows because its writer asks which form is wanted. No gives the plain
    // query with its INTO commented out; Yes goes on to ask for the key, which then leads the
    // SELECT.
    int answer;          // to the efficient-form question, 0 for none
    const char* key;     // typed at the key prompt
    const char* expected;
    const char* absent;
    const char* shot;
  } cases[] = {
      {1, 0, nullptr, "IIF(IsNull( [Income]),1,0) AS [Income_Missing]", "/*", "code_page_logistic_access.png"},
      {2, vbNo, nullptr, " /* INTO\r\n\t", "#TABLE1", nullptr},
      {2, vbYes, "ApplicantID", "SELECT\r\n\t[ApplicantID],", "\r\n\t[Bad]", "code_page_logistic_sqlserver.png"},
      {3, 0, nullptr, "( CASE WHEN `Income` IS NULL THEN 1 ELSE 0 END) AS `Income_Missing`", "#TABLE1", nullptr},
      {4, 0, nullptr, "'This VB.NET/VB2005 code is a logistic regression model", "IsNull(", "code_page_logistic_vb.png"},
      {5, 0, nullptr, "'This VB6/VBA code is a logistic regression model", "IsNothing(", nullptr},
      {6, 0, nullptr, "\tCOMPUTE Prob_Bad = 1 / (1 + Exp(-1 * coeff)) .", "[", "code_page_logistic_spss.png"},
  };
  for (const auto& k : cases) {
    boxes.clear();
    // The replies are queued before the format is picked, since the questions come up while the
    // text is being written.
    if (k.answer) boxes.answer(k.answer);
    if (k.key) boxes.answerText(QString::fromLatin1(k.key));
    pick(w, k.format);
    const QString text = view(w)->text();
    EXPECT_TRUE(text.contains(QString::fromLatin1(k.expected))) << k.format << "\n" << text.toStdString();
    EXPECT_FALSE(text.contains(QString::fromLatin1(k.absent))) << k.format << "\n" << text.toStdString();
    QStringList prompts;
    if (k.answer) prompts << "There are 2 versions of the SQL code, do you want Efficient SQL code?";
    if (k.key) prompts << "Enter database primary key";
    // The whole list of prompts is compared, so a format that should not ask anything fails here
    // if it does.
    EXPECT_EQ(boxes.prompts(), prompts) << k.format;
    if (k.key) {
      // This is the way the key gets from the writer to the window: the context's keeper stores
      // what was typed.
      EXPECT_EQ(w->MergeKey, k.key) << "the key stays on the window";
    }
    if (k.shot) saveShot(w, QString::fromLatin1(k.shot));
  }
  // The keyword colouring of each language reaches the view.
  pick(w, 3);
  const QString text = view(w)->text();
  EXPECT_EQ(view(w)->colourAt(static_cast<int>(text.indexOf("SELECT"))), kCodeBlue);
}

/*
 * Drives a frmOutput window from the outside: a test loads demo patterns, builds and shows the
 * window, works its controls by object name, and reads back the widgets, the stored settings,
 * resultsOptions() and the file written. Patterns have to be loaded before open(), since the range
 * boxes and the hidden boxes are settled from the model when the window is built. Message boxes
 * and file dialogs are answered by the fixture's responders, and beeps are counted in place of
 * being sounded. Tests that register a main form destroy the output window and clear the form
 * again before the main form dies.
 */
#include "inspect/frmOutput.h"

#include "data/DataSelection.h"
#include "data/PatternSet.h"
#include "inspect/HandModel_test.h"
#include "inspect/InspectFixture_test.h"
#include "inspect/ResultsFile.h"
#include "platform/ProgramFolder.h"
#include "platform/Settings.h"
#include "core/AppState.h"
#include "core/ProgramSettings.h"
#include "core/ShellServices.h"
#include "shell/frmMain.h"
#include "shell/WorkbenchWindows.h"
#include "training/testing/DemoPatterns.h"

#include <QAction>
#include <QApplication>
#include <QToolBar>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>
#include <stdexcept>
#include "platform/testing/Screenshots.h"
#include "platform/testing/TextFit.h"

namespace {

const QStringList kHousing = {"FloorArea", "Bedrooms", "AgeYears"};
const QStringList kCredit = {"Age", "Income", "YearsAtAddress", "DelinquentPayments", "CreditCards"};

// A file that cannot be opened gives a marker text, so a failed comparison tells it from an empty
// file. The file is opened without text translation, so the "\r\n" pairs that tests split on or
// count are those on disk.
QString readAll(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return QStringLiteral("<no file>");
  return QString::fromUtf8(f.readAll());
}

class OutputWindowTest : public ::testing::Test {
 protected:
  // The counting beeper captures this fixture, so the one it replaces is kept and has to be put
  // back before the fixture is destroyed.
  void SetUp() override {
    previousBeeper = setBeeper([this] { ++beeps; });
    ASSERT_TRUE(dir.isValid());
  }
  // The window goes first, while the results options and training records it works on are still as
  // the test left them; the resets then keep one test's data out of the next.
  void TearDown() override {
    window.reset();
    setBeeper(previousBeeper);
    resetResults();
    resetTrainingRecords();
  }
  // The pattern count also sets the upper limit of the range: housing(8) makes 8 the last valid
  // finish and 9 a refused one.
  void housing(int patterns = 100) { loadDemoPatterns({"housing.csv", kHousing, "Price", patterns, 5, false, 3}, ui); }
  void credit() { loadDemoPatterns({"credit.csv", kCredit, "Bad", 300, 4, true, 3}, ui); }
  // make_unique builds the new window before the assignment destroys an old one. A test that opens
  // twice therefore resets window first; otherwise the old destructor would run after the new
  // constructor and clear the OutputOpen flag just set.
  frmOutput& open() {
    window = std::make_unique<frmOutput>();
    programSettings().Beep = true;  // refusals are heard
    window->show();
    return *window;
  }
  // The name must be an object name inside the window. A miss is recorded together with that name
  // and null is returned, as EXPECT does not end the test.
  template <typename T = QWidget>
  T* child(const char* name) const {
    T* found = window->findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(found, nullptr) << name;
    return found;
  }
  QCheckBox* box(const char* name) const { return child<QCheckBox>(name); }
  QLineEdit* edit(const char* name) const { return child<QLineEdit>(name); }
  // Looking up QAbstractButton lets one helper serve check boxes, radio buttons and push buttons;
  // click() toggles or selects as a user's press would and emits clicked.
  void click(const char* name) const { child<QAbstractButton>(name)->click(); }
  // Save through the dialog into the temporary folder; the written file's text.
  QString saveAs(const QString& name) {
    // The answer is queued before the click because the dialog is asked for inside it. The text
    // returned is that of the name as given, so a name without an extension reads back as "<no
    // file>" once the window has added one.
    dialogs.choose(dir.filePath(name));
    click("btnOK");
    return readAll(dir.filePath(name));
  }

  ScopedMsgBoxResponder boxes;
  ScopedFileDialogResponder dialogs;
  ScopedSettingsStore settings;
  RecordingTrainingUi ui;
  Beeper previousBeeper;
  // Counts since the test began; loops that compare it case by case set it to 0 at the start of a
  // round.
  int beeps = 0;
  QTemporaryDir dir;
  std::unique_ptr<frmOutput> window;
};

TEST_F(OutputWindowTest, LoadShowsTheDefaultsAndOnlyTheBoxesTheModelHas) {
  housing();
  open();
  EXPECT_TRUE(openForms().OutputOpen);
  EXPECT_EQ(window->windowTitle(), "Output");
  EXPECT_EQ(edit("TxtStart")->text(), "1");
  EXPECT_EQ(edit("TxtFinish")->text(), "100");
  for (const char* on : {"chkActual", "chkModelled", "chkError", "chkTrain", "chkTest", "chkOmitted", "chkMissing",
                         "chkMissingOutput"})
    EXPECT_TRUE(box(on)->isChecked()) << on;
  for (const char* off : {"chkInputs", "chkComponents"}) EXPECT_FALSE(box(off)->isChecked()) << off;
  EXPECT_TRUE(box("chkMarker")->isHidden());      // no markers in this selection
  EXPECT_TRUE(box("chkConfidence")->isHidden());  // a regression model
  // Eight boxes are ticked but the count is 3: it covers the information boxes Actual, Modelled
  // and Error, not the five record boxes.
  EXPECT_EQ(edit("txtselected")->text(), "3");
  EXPECT_TRUE(child<QRadioButton>("optDelimeter(0)")->isChecked());
  EXPECT_TRUE(edit("txtDelimeter")->isHidden());
  EXPECT_EQ(child<QLabel>("lblOutputFileCreatedOK")->text(), "No files saved as yet.....");
  // close() leaves the object alive here, so this checks that closing clears the flag without
  // waiting for the destructor.
  window->close();
  EXPECT_FALSE(openForms().OutputOpen);
}

TEST_F(OutputWindowTest, TheLastInformationBoxAndTheLastRecordBoxStayTicked) {
  housing();
  open();
  click("chkActual");
  click("chkModelled");
  EXPECT_EQ(edit("txtselected")->text(), "1");
  EXPECT_EQ(beeps, 0);
  // The count has gone 3, 2, 1 without a beep. This click would make it 0, so it is refused: the
  // box stays ticked, the stored setting stays "1" and the count stays 1.
  click("chkError");  // the only one left
  EXPECT_TRUE(box("chkError")->isChecked());
  EXPECT_EQ(beeps, 1);
  EXPECT_EQ(GetSetting("Output", "Error"), "1");
  EXPECT_EQ(GetSetting("Output", "Actual"), "0");
  EXPECT_EQ(edit("txtselected")->text(), "1");

  // Four of the five record boxes go without a beep, which leaves Training as the last one. The
  // record boxes have their own minimum, apart from the information boxes.
  for (const char* name : {"chkTest", "chkOmitted", "chkMissing", "chkMissingOutput"}) click(name);
  EXPECT_EQ(beeps, 1);
  click("chkTrain");
  EXPECT_TRUE(box("chkTrain")->isChecked());
  EXPECT_EQ(beeps, 2);
  // Ticking Testing first makes two record boxes, so unticking Training afterwards leaves one and
  // is allowed.
  click("chkTest");
  click("chkTrain");  // with Testing ticked it goes
  EXPECT_FALSE(box("chkTrain")->isChecked());
  EXPECT_EQ(GetSetting("Output", "Train"), "0");
}

TEST_F(OutputWindowTest, SettingsComeBackInTheNextWindow) {
  credit();
  dataSelection().LastMarkerIndex = 0;  // the markers box takes part
  open();
  for (const char* name : {"chkInputs", "chkComponents", "chkMarker", "chkConfidence", "chkError", "chkTest",
                           "chkMissing"})
    click(name);
  click("optDelimeter(3)");
  edit("txtDelimeter")->setText("|");
  // Destroying the first window means the second has to take its choices from what was kept
  // outside it, not from widgets.
  window.reset();
  EXPECT_FALSE(openForms().OutputOpen);
  open();
  struct Case { const char* name; bool ticked; };
  for (auto [name, ticked] : {Case{"chkInputs", true}, {"chkComponents", true}, {"chkMarker", true},
                              {"chkConfidence", true}, {"chkError", false}, {"chkTest", false},
                              {"chkMissing", false}, {"chkActual", true}, {"chkTrain", true}})
    EXPECT_EQ(box(name)->isChecked(), ticked) << name;
  // From the default 3, four boxes were ticked (Inputs, Components, Marker, Confidence) and Error
  // was unticked: 3 + 4 - 1 = 6.
  EXPECT_EQ(edit("txtselected")->text(), "6");
  EXPECT_TRUE(child<QRadioButton>("optDelimeter(3)")->isChecked());
  EXPECT_EQ(edit("txtDelimeter")->text(), "|");
  EXPECT_EQ(resultsOptions().Delimiter, "|");
  const ResultsOptions& o = resultsOptions();
  EXPECT_TRUE(o.ShowInputs && o.ShowComponents && o.ShowMarkers && o.ShowStrength && !o.ShowError);
  EXPECT_TRUE(!o.IncludeTest && !o.IncludeMissingInputs && o.IncludeTrain);
}

TEST_F(OutputWindowTest, RangeBoxesAreCheckedBeforeAnyDialog) {
  housing(8);
  open();
  struct Case { const char* start; const char* finish; const char* startAfter; const char* finishAfter; };
  const Case cases[] = {
      {"x", "5", "?", "5"},     {"", "5", "?", "5"},      {"2", "5y", "2", "?"},   {"2", "9", "2", "?"},
      {"0", "5", "?", "5"},     {"-1", "5", "?", "5"},    {"2", "0", "2", "?"},    {"2.5", "5", "?", "5"},
      {"2", "4.5", "2", "?"},   {"7", "3", "?", "?"},     {"12abc", "3", "?", "3"},
  };
  // With 8 patterns, a bad field turns to "?" while a good one keeps its text, and a refused save
  // beeps once even when both fields change. "7" to "3" marks both, since each is valid alone and
  // only their order is wrong; "12abc" to "3" marks just the start.
  for (const Case& c : cases) {
    beeps = 0;
    edit("TxtStart")->setText(c.start);
    edit("TxtFinish")->setText(c.finish);
    click("btnOK");
    EXPECT_EQ(edit("TxtStart")->text(), c.startAfter) << c.start << " " << c.finish;
    EXPECT_EQ(edit("TxtFinish")->text(), c.finishAfter) << c.start << " " << c.finish;
    EXPECT_EQ(beeps, 1) << c.start << " " << c.finish;
  }
  EXPECT_TRUE(dialogs.shown().empty());
  EXPECT_TRUE(boxes.shown().empty());
  // The last record alone is a range.
  edit("TxtStart")->setText("8");
  edit("TxtFinish")->setText("8");
  // The text ends with a line break, so SkipEmptyParts drops the empty piece behind it. What is
  // left is the header and one record, whose first column is the pattern number 8.
  const QStringList lines = saveAs("last.csv").split("\r\n", Qt::SkipEmptyParts);
  ASSERT_EQ(lines.size(), 2);
  EXPECT_TRUE(lines[1].startsWith("8,"));
}

TEST_F(OutputWindowTest, RangeButtonsStepWithinTheData) {
  housing(500);
  open();
  struct Case { const char* button; const char* start; const char* finish; const char* startAfter; const char* finishAfter; int beeps; };
  const Case cases[] = {
      {"btnmin", "7", "9", "1", "9", 0},     {"btnmm1", "7", "9", "6", "9", 0},   {"btnmm1", "1", "9", "1", "9", 1},
      {"btnmp1", "7", "9", "8", "9", 0},     {"btnmp1", "9", "9", "9", "9", 1},   {"btnM1", "7", "9", "7", "8", 0},
      {"btnM1", "7", "7", "7", "7", 1},      {"BTNp1", "7", "9", "7", "10", 0},   {"BTNp1", "7", "500", "7", "500", 1},
      {"btnMax", "7", "9", "7", "500", 0},   {"btnmm1", "abc", "9", "abc", "9", 1},
  };
  // A step that would cross the other end or leave 1 to 500 changes nothing and beeps: start 9
  // with finish 9 cannot go up, nor can finish 500. Text that is no number, such as "abc", is left
  // as typed and also beeps.
  for (const Case& c : cases) {
    beeps = 0;
    edit("TxtStart")->setText(c.start);
    edit("TxtFinish")->setText(c.finish);
    click(c.button);
    EXPECT_EQ(edit("TxtStart")->text(), c.startAfter) << c.button << " " << c.start;
    EXPECT_EQ(edit("TxtFinish")->text(), c.finishAfter) << c.button << " " << c.finish;
    EXPECT_EQ(beeps, c.beeps) << c.button;
  }
  // The step buttons stop at 500, but a typed 501 stays in the box until the save checks it.
  edit("TxtStart")->setText("1");
  edit("TxtFinish")->setText("501");
  click("btnOK");
  EXPECT_EQ(edit("TxtFinish")->text(), "?");
}

TEST_F(OutputWindowTest, EachDelimiterChoiceWritesItsFile) {
  housing(20);
  open();
  struct Case { const char* option; const char* typed; QString delimiter; const char* file; QString extension; };
  const Case cases[] = {
      {"optDelimeter(0)", nullptr, ",", "comma", ".csv"},
      {"optDelimeter(1)", nullptr, ";", "semi", ".txt"},
      {"optDelimeter(2)", nullptr, "\t", "tab", ".tab"},
      {"optDelimeter(3)", "~", "~", "other", ".txt"},
  };
  for (const Case& c : cases) {
    click(c.option);
    // Typing reaches resultsOptions() at once, with no save or loss of focus needed, as the next
    // check shows.
    if (c.typed) edit("txtDelimeter")->setText(c.typed);
    EXPECT_EQ(resultsOptions().Delimiter, c.delimiter) << c.option;
    // The returned text is ignored because the file gets its extension from the delimiter: "comma"
    // is written as comma.csv, "tab" as tab.tab, the other two as .txt.
    saveAs(QString::fromLatin1(c.file));  // no extension typed
    const QString written = readAll(dir.filePath(QString::fromLatin1(c.file) + c.extension));
    EXPECT_TRUE(written.startsWith("Pattern_Number" + c.delimiter + "Actual_Price" + c.delimiter)) << c.option;
    // 20 records and one header line, each ended by "\r\n", make 21.
    EXPECT_EQ(written.count("\r\n"), 21) << c.option;
    // Zero-width breaks let the path wrap; what reads is the path and the message.
    EXPECT_EQ(child<QLabel>("lblOutputFileCreatedOK")->text().remove(QChar(0x200B)),
              dir.filePath(QString::fromLatin1(c.file) + c.extension) + " successfully created !")
        << c.option;
  }
  // One dialog is shown for each round of the loop, so entry 0 belongs to the comma and entry 2 to
  // the tab.
  EXPECT_TRUE(dialogs.shown()[0].filter.startsWith("Comma Delimited Text File (*.csv)"));
  EXPECT_TRUE(dialogs.shown()[2].filter.startsWith("Tab Delimited Text File (*.tab)"));
  // The choice and the typed character are stored apart: the first key holds the option's index 3,
  // the second the text "~".
  EXPECT_EQ(GetSetting("Output", "Delimeter"), "3");
  EXPECT_EQ(GetSetting("Output", "Delimeter1"), "~");
}

// The success text names the whole path; however long, it leaves the other controls their room.
TEST_F(OutputWindowTest, ALongSuccessTextDoesNotSqueezeTheRangeBoxes) {
  housing(20);
  open();
  // Pending layout work has to finish before the widths are taken, or the comparison would start
  // from sizes the window never settles at.
  QCoreApplication::processEvents();
  QLineEdit* start = edit("TxtStart");
  QLineEdit* finish = edit("TxtFinish");
  const int startWidth = start->width(), finishWidth = finish->width(), windowWidth = window->width();
  ASSERT_GE(finishWidth, finish->fontMetrics().horizontalAdvance("10000"));
  saveAs(QString(120, QChar('r')) + ".csv");
  // An assertion, since without the long text in the label the unchanged widths below would prove
  // nothing.
  ASSERT_TRUE(child<QLabel>("lblOutputFileCreatedOK")->text().endsWith(" successfully created !"));
  QCoreApplication::processEvents();
  window->layout()->activate();
  EXPECT_EQ(start->width(), startWidth);
  EXPECT_EQ(finish->width(), finishWidth);
  EXPECT_EQ(window->width(), windowWidth);
  EXPECT_GE(finish->width(), finish->fontMetrics().horizontalAdvance("10000"));
}

// The success text shows the whole path it names, a long folder and a long name alike,
// within the window's own width: nothing of it is cut.
TEST_F(OutputWindowTest, TheSuccessTextShowsTheWholePath) {
  housing(20);
  open();
  QCoreApplication::processEvents();
  const int windowWidth = window->width();
  // The folder is made first because a save into a folder that does not exist fails, and then
  // there is no success text to measure.
  QDir(dir.path()).mkpath(QStringLiteral("model_results_for_the_quarterly_credit_review"));
  for (const QString& name : {QStringLiteral("model_results_for_the_quarterly_credit_review/scored_records.csv"),
                              QString(120, QChar('r')) + QStringLiteral(".csv")}) {
    saveAs(name);
    QCoreApplication::processEvents();
    window->layout()->activate();
    auto* said = child<QLabel>("lblOutputFileCreatedOK");
    const QString whole = dir.filePath(name) + QStringLiteral(" successfully created !");
    EXPECT_EQ(QString(said->text()).remove(QChar(0x200B)), whole);
    // The tool tip holds the plain path without the zero-width breaks, so it is compared as it
    // stands.
    EXPECT_EQ(said->toolTip(), whole);
    QStringList cut;
    // clippedTexts looks at the whole window; lines about other controls are dropped so that this
    // test fails on the success label alone.
    for (const QString& line : clippedTexts(window.get()))
      if (line.startsWith(QStringLiteral("lblOutputFileCreatedOK"))) cut << line;
    EXPECT_TRUE(cut.isEmpty()) << cut.join("\n").toStdString();
    EXPECT_EQ(window->width(), windowWidth);
  }
}

TEST_F(OutputWindowTest, OtherNeverTypedGivesTheQuestionMarkAndAnEmptyOneIsRefused) {
  housing(20);
  open();
  click("optDelimeter(3)");
  EXPECT_FALSE(edit("txtDelimeter")->isHidden());
  EXPECT_EQ(resultsOptions().Delimiter, "?");
  edit("txtDelimeter")->setText("a");
  edit("txtDelimeter")->setText("");
  EXPECT_EQ(resultsOptions().Delimiter, "");
  click("btnOK");
  EXPECT_TRUE(dialogs.shown().empty());
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_TRUE(boxes.shown()[0].prompt.contains("empty"));
  // A point is refused like the empty text: a second message box, no file dialog, and the label
  // still says that nothing was saved.
  edit("txtDelimeter")->setText(".");
  click("btnOK");
  EXPECT_TRUE(dialogs.shown().empty());
  EXPECT_EQ(boxes.shown().size(), 2u);
  EXPECT_EQ(child<QLabel>("lblOutputFileCreatedOK")->text(), "No files saved as yet.....");
}

TEST_F(OutputWindowTest, PembraPresetForRegressionAndClassifier) {
  for (bool classifierModel : {false, true}) {
    if (classifierModel) credit();
    else housing(50);
    open();
    edit("TxtStart")->setText("5");
    edit("TxtFinish")->setText("9");
    // Inputs is ticked and the range narrowed to 5 to 9 beforehand, so the checks below show that
    // the preset really resets them, both on screen and in the stored setting.
    click("chkInputs");
    click("chkPembra");
    EXPECT_TRUE(resultsOptions().PembraMode);
    EXPECT_FALSE(child<QGroupBox>("FramePembra")->isHidden());
    for (const char* hidden : {"FrameInclude", "Frame1", "Frame2"}) EXPECT_TRUE(child(hidden)->isHidden()) << hidden;
    EXPECT_EQ(box("chkNormalise")->isHidden(), classifierModel);
    EXPECT_EQ(edit("TxtStart")->text(), "1");
    EXPECT_EQ(edit("TxtFinish")->text(), QString::number(patternSet().PatternCount));
    for (const char* on : {"chkActual", "chkModelled", "chkMarker", "chkTrain", "chkTest", "chkOmitted"})
      EXPECT_TRUE(box(on)->isChecked()) << on;
    for (const char* off : {"chkError", "chkComponents", "chkInputs", "chkMissing", "chkMissingOutput"})
      EXPECT_FALSE(box(off)->isChecked()) << off;
    EXPECT_EQ(box("chkConfidence")->isChecked(), classifierModel);
    // Actual, Modelled and Marker make 3; a classifier adds Confidence and gets 4.
    EXPECT_EQ(edit("txtselected")->text(), classifierModel ? "4" : "3");
    EXPECT_EQ(GetSetting("Output", "Inputs"), "0");

    const QStringList lines = saveAs(classifierModel ? "pembra_c.txt" : "pembra_r.txt").split("\r\n");
    EXPECT_TRUE(dialogs.shown().back().filter.startsWith("Results Files (*.txt)"));
    if (classifierModel) {
      EXPECT_EQ(lines[0], "Pattern_Number,Actual_Bad,Modelled_Bad,Data_Type,Markers,Strength");
      // Section 1 is the second column, Actual_Bad, which is written as a plain 0 or 1 for a
      // classifier.
      EXPECT_TRUE(lines[1].section(',', 1, 1) == "1" || lines[1].section(',', 1, 1) == "0");
    } else {
      // Normalise is switched on first so that leaving the preset can be seen to clear the option,
      // untick the box and hide it.
      box("chkNormalise")->click();
      EXPECT_TRUE(resultsOptions().NormaliseModelled);
      click("chkPembra");  // off again
      EXPECT_FALSE(resultsOptions().PembraMode);
      EXPECT_FALSE(resultsOptions().NormaliseModelled);
      EXPECT_FALSE(box("chkNormalise")->isChecked());
      EXPECT_TRUE(box("chkNormalise")->isHidden());
      EXPECT_FALSE(child("FrameInclude")->isHidden());
    }
    window.reset();
  }
}

TEST_F(OutputWindowTest, FileNamesAreCheckedAndFoldersWithPointsAccepted) {
  housing(10);
  open();
  QDir(dir.path()).mkdir("a.b");
  dialogs.choose(dir.filePath("a.b/my.results.csv"));  // refused: a point in the name
  dialogs.choose(dir.filePath("a.b/results.csv"));
  // One click uses both queued answers: the refused name brings a message and then the dialog
  // again, which is why two dialogs are counted below.
  click("btnOK");
  ASSERT_EQ(dialogs.shown().size(), 2u);
  EXPECT_TRUE(boxes.anyContains("Invalid File Name"));
  EXPECT_TRUE(QFile::exists(dir.filePath("a.b/results.csv")));
  EXPECT_FALSE(QFile::exists(dir.filePath("a.b/my.results.csv")));
  // The folder is remembered under the shared key while "Directories" is on, else its own.
  EXPECT_EQ(GetSetting("Directories", "Last"), dir.filePath("a.b"));
  programSettings().Directories = false;
  dialogs.choose(dir.filePath("again.csv"));
  click("btnOK");
  EXPECT_EQ(GetSetting("Directories", "ResultsSave"), dir.path());
  // With the shared key switched off, the dialog does not start in the a.b folder remembered under
  // it but in the demos folder.
  EXPECT_EQ(dialogs.shown().back().folder, programFolder() + "/demos");

  // A cancelled dialog ends the save with nothing said.
  boxes.clear();
  dialogs.cancel();
  // A text the window would not write itself: still finding it afterwards shows that a cancelled
  // save leaves the label alone.
  child<QLabel>("lblOutputFileCreatedOK")->setText("before");
  click("btnOK");
  EXPECT_TRUE(boxes.shown().empty());
  EXPECT_EQ(child<QLabel>("lblOutputFileCreatedOK")->text(), "before");
}

TEST_F(OutputWindowTest, AFailedWriteShowsNoSuccessText) {
  housing(10);
  open();
  dialogs.choose(dir.filePath("missing folder/out.csv"));
  click("btnOK");
  EXPECT_EQ(boxes.shown().size(), 1u);
  // Unlike a cancelled dialog, a failed write clears the label, so an earlier success text cannot
  // be taken for this save.
  EXPECT_EQ(child<QLabel>("lblOutputFileCreatedOK")->text(), "");
}

// An error thrown through the write (here by the failure's own message box) still takes the
// progress window away and gives the toolbar back.
TEST_F(OutputWindowTest, AnErrorThrownThroughTheWriteLeavesNoProgressWindowAndTheToolbarOn) {
  housing(10);
  registerWorkbenchWindows();
  auto main = std::make_unique<frmMain>();
  setMainForm(main.get());
  open();
  dialogs.choose(dir.filePath("missing folder/out.csv"));
  // Stands in for the fixture's responder for this one call and is put back before the other
  // checks, so a later message box does not throw as well.
  const MsgBoxResponder before = setMsgBoxResponder([](const MsgBoxRequest& r) -> MsgBoxAnswer {
    throw std::runtime_error(r.prompt.toStdString());
  });
  // The handler is called directly and not by a click, so the exception does not have to travel
  // through Qt's signal delivery, which does not support that.
  EXPECT_THROW(window->btnOK_Click(), std::runtime_error);
  setMsgBoxResponder(before);
  int progressWindows = 0;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (qobject_cast<frmProgressOutput*>(w)) ++progressWindows;
  EXPECT_EQ(progressWindows, 0);
  QAction* tool = nullptr;
  // The loop keeps the last action that is not a separator, and that one tool stands for the
  // toolbar's state.
  for (QAction* a : main->findChild<QToolBar*>("tbToolbar1")->actions())
    if (!a->isSeparator()) tool = a;
  ASSERT_NE(tool, nullptr);
  EXPECT_TRUE(tool->isEnabled());
  EXPECT_NE(window->cursor().shape(), Qt::WaitCursor);
  // The output window goes while the main form is still registered; the registration is then
  // cleared before the unique_ptr destroys the form, so no pointer to a dead form is left.
  window.reset();
  setMainForm(nullptr);
}

TEST_F(OutputWindowTest, FourMenusAreOffWhileTheWindowShowsAndBackWhenItGoes) {
  housing(10);
  registerWorkbenchWindows();
  auto* main = new frmMain;
  setMainForm(main);
  const char* menus[] = {"mnuNeur", "mnuData", "mnuClassifiers", "mnuCopy"};
  open();
  for (const char* m : menus) EXPECT_FALSE(main->menuItem(m)->isEnabled()) << m;
  // Hiding and closing are tried separately, because each has to give the menus back without the
  // window being destroyed.
  window->hide();
  for (const char* m : menus) EXPECT_TRUE(main->menuItem(m)->isEnabled()) << m;
  window->show();
  window->close();
  for (const char* m : menus) EXPECT_TRUE(main->menuItem(m)->isEnabled()) << m;
  // Order matters: the window first, then the registration, then the form itself, which this test
  // owns through a raw pointer.
  window.reset();
  setMainForm(nullptr);
  delete main;
}

}  // namespace

namespace {
TEST_F(OutputWindowTest, PictureWhenAsked) {
  const ScreenshotFolder folder;
  // The credit model is used because a regression model hides the confidence box.
  credit();
  open();
  EXPECT_TRUE(folder.save(window, "frmOutput.png"));
}
}  // namespace

/*
 * Drives the query window through its child widgets, found by object name, and checks what the two
 * tables, the paging fields and the message boxes then show. Each window test first loads
 * patterns, either generated housing records or a small hand-built model, then calls open(), then
 * presses cells or sets controls. The window, the pattern set, the evaluation and the settings
 * share global records, so a test may change those records directly and look for the effect in the
 * window. One test of the range check needs no window and calls the function itself.
 */
#include "inspect/frmQuery.h"

#include "data/DataSelection.h"
#include "data/PatternSet.h"
#include "inspect/HandModel_test.h"
#include "inspect/InspectFixture_test.h"
#include "inspect/ResultsFile.h"
#include "platform/FlexGrid.h"
#include "platform/NumberFormat.h"
#include "platform/Twips.h"
#include "core/AppState.h"
#include "core/ProgramSettings.h"
#include "core/ShellServices.h"
#include "shell/frmMain.h"
#include "shell/WorkbenchWindows.h"
#include "platform/modLocale.h"
#include "training/Evaluation.h"
#include "training/TrainingRanges.h"
#include "training/testing/DemoPatterns.h"

#include <QAction>
#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <gtest/gtest.h>
#include <cmath>
#include <memory>
#include "platform/testing/Screenshots.h"

namespace {

// Three inputs, so in the housing results table columns 1 to 3 are inputs, 4 is the Price target
// and 5 the modelled value; in the query table the answer is column 4.
const QStringList kHousing = {"FloorArea", "Bedrooms", "AgeYears"};

// Scrolls first because the cell's rectangle must lie inside the viewport for the press to land on
// it. The events go to the viewport, which is where an item view takes its mouse input, and
// sendEvent returns only after they are handled, so callers can check results at once.
void pressCell(FlexGrid* grid, int row, int col, Qt::MouseButton button = Qt::LeftButton) {
  grid->scrollToItem(grid->item(row, col));
  const QPointF at = grid->visualItemRect(grid->item(row, col)).center();
  QMouseEvent press(QEvent::MouseButtonPress, at, grid->viewport()->mapToGlobal(at), button, button, Qt::NoModifier);
  QMouseEvent release(QEvent::MouseButtonRelease, at, grid->viewport()->mapToGlobal(at), button, Qt::NoButton,
                      Qt::NoModifier);
  QApplication::sendEvent(grid->viewport(), &press);
  QApplication::sendEvent(grid->viewport(), &release);
}

// The window is the last member and so would be destroyed first, while the message box responder,
// the settings and the beep counter it may use still exist.
class QueryWindowTest : public ::testing::Test {
 protected:
  void SetUp() override { previousBeeper = setBeeper([this] { ++beeps; }); }
  // The order matters: the window goes before the records it reads are reset, and the old beeper
  // comes back because the counting one holds a pointer to this fixture.
  void TearDown() override {
    window.reset();
    setBeeper(previousBeeper);
    resetTrainingRecords();
  }
  // Call before open(), as the window sizes its pages and tables from the patterns loaded at that
  // time.
  void housing(int patterns) { loadDemoPatterns({"housing.csv", kHousing, "Price", patterns, 5, false, 3}, ui); }
  // The new window is built before the old one is released by the assignment, so a test that opens
  // several in turn resets window itself in between.
  frmQuery& open() {
    window = std::make_unique<frmQuery>();
    programSettings().Beep = true;  // refusals are heard
    window->show();
    return *window;
  }
  template <typename T = QWidget>
  T* child(const char* name) const {
    T* found = window->findChild<T*>(QString::fromLatin1(name));
    // EXPECT rather than ASSERT, since ASSERT can only be used in a function returning void; the
    // name is printed to tell which widget was not found.
    EXPECT_NE(found, nullptr) << name;
    return found;
  }
  FlexGrid* results() const { return child<FlexGrid>("grdData"); }
  FlexGrid* query() const { return child<FlexGrid>("grdPrediction"); }
  QString text(const char* name) const { return child<QLineEdit>(name)->text(); }
  // setValue signals only when the value changes. The window puts its step spins back to 0 after
  // each step, which is why the same step can be sent twice in a row.
  void spin(const char* name, int value) const { child<QSpinBox>(name)->setValue(value); }
  void display() const { child<QPushButton>("btnDisplay")->click(); }

  ScopedMsgBoxResponder boxes;
  ScopedSettingsStore settings;
  RecordingTrainingUi ui;
  Beeper previousBeeper;
  int beeps = 0;
  std::unique_ptr<frmQuery> window;
};

TEST_F(QueryWindowTest, PagesPagingFrameAndSliderFollowTheRecordCount) {
  // Pages are the record count divided by 200 and rounded up: 201 gives 2, 1999 gives 10. The
  // frame needs more than one page, but the slider depends on the record count: 1999 and 2000 both
  // make 10 pages and only 2000 shows it, which adds 720 twips to the frame.
  struct Case { int patterns; int pageSize; int pages; bool frame; bool slider; int frameHeight; };
  const Case cases[] = {{200, 200, 1, false, false, 0},
                        {201, 200, 2, true, false, 2535},
                        {1999, 200, 10, true, false, 2535},
                        {2000, 200, 10, true, true, 3255}};
  for (const Case& c : cases) {
    housing(c.patterns);
    open();
    EXPECT_TRUE(openForms().QueryOpen);
    EXPECT_EQ(querySetup().QueryPageSize, c.pageSize) << c.patterns;
    EXPECT_EQ(window->pageCount(), c.pages) << c.patterns;
    // Two fixed heading rows come above the patterns, so pattern n of the first page is in row n +
    // 1.
    EXPECT_EQ(results()->rows(), c.pageSize + 2) << c.patterns;
    EXPECT_EQ(results()->fixedRows(), 2);
    EXPECT_EQ(results()->cols(), 3 + 5);
    EXPECT_EQ(text("txtTo"), QString::number(c.pageSize)) << c.patterns;
    EXPECT_EQ(child("FramePage")->isHidden(), !c.frame) << c.patterns;
    if (c.frame) {
      EXPECT_EQ(child<QLabel>("lblOf")->text(), " of " + QString::number(c.pages));
      EXPECT_EQ(text("txtNoOfPatterns"), QString::number(c.patterns));
      EXPECT_EQ(child("sldPage")->isHidden(), !c.slider) << c.patterns;
      EXPECT_EQ(child<QSlider>("sldPage")->maximum(), c.pages);
      // Heights are kept in whole pixels; 15 twips is one pixel at 96 dpi, hence the tolerance
      // here and in the other size checks.
      EXPECT_NEAR(pixelsToTwipsY(child("FramePage")->height()), c.frameHeight, 15) << c.patterns;
    }
    // "Show Key" brings the paging frame back only when there is more than one page.
    child<QAbstractButton>("chkShowLeft")->click();
    EXPECT_TRUE(child("FramePage")->isHidden());
    EXPECT_TRUE(child("FrameKey")->isHidden());
    child<QAbstractButton>("chkShowLeft")->click();
    EXPECT_EQ(child("FramePage")->isHidden(), !c.frame) << c.patterns;
    EXPECT_EQ(results()->textMatrix(2, 0), "1");
    EXPECT_EQ(results()->textMatrix(c.pageSize + 1, 0), QString::number(c.pageSize));
    window.reset();
    EXPECT_FALSE(openForms().QueryOpen);
  }
}

// With 201 patterns the second page holds one, so row 2 is filled and rows 3 to 201 must lose what
// the first page left in them.
TEST_F(QueryWindowTest, TheLastShortPageEmptiesTheRowsAfterItsLastPattern) {
  housing(201);
  open();
  // Stepping changes only the page fields; the table keeps its old page until the display button
  // is clicked.
  spin("UpDownPage", 1);
  EXPECT_EQ(child<QSpinBox>("UpDownPage")->value(), 0);
  EXPECT_EQ(text("TxtPage"), "2");
  EXPECT_EQ(text("txtFrom"), "201");
  EXPECT_EQ(text("txtTo"), "201");
  display();
  EXPECT_TRUE(window->pageShown());
  EXPECT_EQ(results()->textMatrix(2, 0), "201");
  // Stored inputs are scaled, so the expected text is worked out by scaling back to the field's
  // own range and formatting with five decimals.
  EXPECT_EQ(results()->textMatrix(2, 1), FormatFiveDecimals(scaleFromUnit(patternSet().InputData(201, 1),
                                                                           patternSet().FieldMin(1), patternSet().FieldMax(1))));
  // The first, a middle and the last of the emptied rows. Grey covers the data columns, while
  // column 0 keeps the colour of the fixed cells.
  for (int r : {3, 100, 201}) {
    for (int c = 0; c <= 7; ++c) EXPECT_EQ(results()->textMatrix(r, c), "") << r << " " << c;
    EXPECT_EQ(results()->cellBackColour(r, 1), QColor(192, 192, 192)) << r;
    EXPECT_EQ(results()->cellBackColour(r, 7), QColor(192, 192, 192)) << r;
    EXPECT_EQ(results()->cellBackColour(r, 0), results()->fixedBackColour()) << r;
  }
  // The same page again only beeps; the spin control at the last page changes nothing
  // but makes the button work again.
  display();
  EXPECT_EQ(beeps, 1);
  spin("UpDownPage", 1);
  EXPECT_EQ(text("TxtPage"), "2");
  EXPECT_FALSE(window->pageShown());
  // From page 2 the first step down reaches page 1 and the second has to stop there.
  spin("UpDownPage", -1);
  spin("UpDownPage", -1);
  EXPECT_EQ(text("TxtPage"), "1");
  display();
  EXPECT_EQ(results()->textMatrix(3, 0), "2");
  // Grey cells must turn back to a normal colour once a full page is shown again.
  EXPECT_EQ(results()->cellBackColour(3, 1) == QColor(192, 192, 192), false);
}

TEST_F(QueryWindowTest, SliderSetsThePageAndOnlyRealPagesAreShown) {
  housing(2000);
  open();
  // Page 10 starts at 9 * 200 + 1 = 1801 and ends at 2000, which fills the table down to row 201.
  child<QSlider>("sldPage")->setValue(10);
  EXPECT_EQ(text("TxtPage"), "10");
  EXPECT_EQ(text("txtFrom"), "1801");
  EXPECT_EQ(text("txtTo"), "2000");
  display();
  EXPECT_EQ(results()->textMatrix(2, 0), "1801");
  EXPECT_EQ(results()->textMatrix(201, 0), "2000");
  // The first pattern of the page went into the query table.
  for (int i = 1; i <= 3; ++i) EXPECT_EQ(query()->textMatrix(4, i), results()->textMatrix(2, i)) << i;

  // Typing a page does not make the button work again after a display.
  child<QLineEdit>("TxtPage")->setText("3");
  display();
  EXPECT_EQ(results()->textMatrix(2, 0), "1801");
  EXPECT_EQ(beeps, 1);
  // One page past the last, one before the first, a text and a fraction. Each must beep once and
  // leave page 10 in the table.
  for (const char* page : {"11", "0", "abc", "2.5"}) {
    beeps = 0;
    // Setting the slider to the value it has would send no signal, so it alternates between 4 and
    // 5. It also rewrites the page field, so the refused text has to be typed after it.
    child<QSlider>("sldPage")->setValue(child<QSlider>("sldPage")->value() == 4 ? 5 : 4);  // display works again
    child<QLineEdit>("TxtPage")->setText(page);
    display();
    EXPECT_EQ(beeps, 1) << page;
    EXPECT_EQ(results()->textMatrix(2, 0), "1801") << page;
  }
}

// One click handler serves two modes: Option2 copies the row into the query table, Option1 toggles
// the exclusion of its pattern.
TEST_F(QueryWindowTest, AClickCopiesARowOrTogglesItsExclusionByTheMode) {
  housing(60);
  open();
  EXPECT_FALSE(window->excludeMode());
  pressCell(results(), 5, 2);  // pattern 4, a training pattern
  // The click was in column 2, yet the current cell ends in column 0 of the same row.
  EXPECT_EQ(results()->row(), 5);
  EXPECT_EQ(results()->col(), 0);
  for (int i = 1; i <= 3; ++i) EXPECT_EQ(query()->textMatrix(4, i), results()->textMatrix(5, i)) << i;
  // The answer is the pattern's own modelled value.
  EXPECT_EQ(query()->textMatrix(4, 4), results()->textMatrix(5, 5));
  EXPECT_EQ(child<QLabel>("lblAnswer")->text(), results()->textMatrix(5, 5));
  EXPECT_EQ(child<QLabel>("lblAnswer")->palette().color(QPalette::WindowText), QColor(0, 192, 0));

  child<QRadioButton>("Option1")->click();
  EXPECT_TRUE(window->excludeMode());
  // Cleared here so that the check below proves the toggle itself set it.
  appState().ModelChanged = false;
  const QString before = query()->textMatrix(4, 1);
  pressCell(results(), 8, 1);  // pattern 7
  EXPECT_NE(patternSet().IsExcluded(7), vbFalse);
  EXPECT_TRUE(appState().ModelChanged);
  EXPECT_EQ(results()->cellBackColour(8, 1), QColor(179, 251, 174));
  EXPECT_EQ(query()->textMatrix(4, 1), before);  // the query table is left alone
  pressCell(results(), 8, 1);
  EXPECT_EQ(patternSet().IsExcluded(7), vbFalse);
  EXPECT_NE(results()->cellBackColour(8, 1), QColor(179, 251, 174));
  // A right click does nothing; re-activation returns clicks to the query table.
  pressCell(results(), 8, 1, Qt::RightButton);
  EXPECT_EQ(patternSet().IsExcluded(7), vbFalse);
  // Hiding and showing stands in for leaving and re-entering the window, which drops the exclude
  // mode.
  window->hide();
  window->show();
  EXPECT_FALSE(window->excludeMode());
  EXPECT_TRUE(child<QRadioButton>("Option2")->isChecked());
}

TEST_F(QueryWindowTest, StepsMoveByATwentiethOfTheRangeAndStopAtItsBounds) {
  housing(60);
  open();
  const PatternSet& p = patternSet();
  const double step = (p.PredictMax(1) - p.PredictMin(1)) / 20;
  // Starting two steps above the lower bound leaves room in both directions: one press of plus
  // gives three steps, two presses of minus then give one.
  query()->setTextMatrix(4, 1, PlainNumberText(p.PredictMin(1) + 2 * step));
  pressCell(query(), 3, 1);
  // The expected number goes through the same text conversion as the cell, so rounding in the text
  // cannot make the two differ.
  EXPECT_DOUBLE_EQ(Val(query()->textMatrix(4, 1)), Val(PlainNumberText(p.PredictMin(1) + 3 * step)));
  pressCell(query(), 5, 1);
  pressCell(query(), 5, 1);
  EXPECT_NEAR(Val(query()->textMatrix(4, 1)), p.PredictMin(1) + step, 1e-9);
  EXPECT_TRUE(boxes.shown().empty());
  EXPECT_EQ(query()->row(), 0);
  // Past the upper bound: the message at every press and the value kept at the bound.
  query()->setTextMatrix(4, 1, PlainNumberText(p.PredictMax(1)));
  // Already at the upper bound, so each press would overshoot; the value is put back and the
  // message comes both times.
  pressCell(query(), 3, 1);
  pressCell(query(), 3, 1);
  EXPECT_EQ(boxes.prompts().filter("too high").size(), 2);
  EXPECT_EQ(query()->textMatrix(4, 1), PlainNumberText(p.PredictMax(1)));
  // From "missing" the steps give the bounds without a message.
  boxes.clear();
  // There is no number to step from, so plus goes straight to the upper bound and minus to the
  // lower one.
  query()->setTextMatrix(4, 2, "missing");
  pressCell(query(), 3, 2);
  EXPECT_EQ(query()->textMatrix(4, 2), PlainNumberText(p.PredictMax(2)));
  query()->setTextMatrix(4, 2, "missing");
  pressCell(query(), 5, 2);
  EXPECT_EQ(query()->textMatrix(4, 2), PlainNumberText(p.PredictMin(2)));
  EXPECT_TRUE(boxes.shown().empty());
  // Clicks outside the input columns and step rows do nothing.
  const QString kept = query()->textMatrix(4, 2);
  // In turn: the maximum row, the minimum row, the answer column of a step row, the label column
  // of the value row, and the heading.
  for (auto [row, col] : {std::pair{1, 2}, {2, 2}, {3, 4}, {4, 0}, {0, 2}}) pressCell(query(), row, col);
  EXPECT_EQ(query()->textMatrix(4, 2), kept);
  EXPECT_TRUE(boxes.shown().empty());
}

TEST_F(QueryWindowTest, TypedValuesAreAskedUntilANumberOrNothingComes) {
  housing(60);
  open();
  const PatternSet& p = patternSet();
  const QString inside = PlainNumberText((p.PredictMin(1) + p.PredictMax(1)) / 2);
  // Replies are used in order: "abc" is not a number and brings the question up again, the second
  // reply ends it.
  boxes.answerText("abc");
  boxes.answerText(" " + inside);
  pressCell(query(), 4, 1);
  ASSERT_EQ(boxes.shown().size(), 2u);
  EXPECT_EQ(boxes.shown()[0].prompt, "Input Value for FloorArea?");
  EXPECT_EQ(boxes.shown()[0].title, "Input Value");
  EXPECT_EQ(query()->textMatrix(4, 1), " " + inside);  // the leading space stays
  const QString answer = query()->textMatrix(4, 4);

  boxes.clear();
  // Cancelling ends the question and leaves both the input and the earlier answer as they were.
  boxes.answer(vbCancel);
  pressCell(query(), 4, 1);
  EXPECT_EQ(query()->textMatrix(4, 1), " " + inside);
  EXPECT_EQ(query()->textMatrix(4, 4), answer);

  // Below the range: raised to the bound with the message.
  boxes.clear();
  // Far enough below the range to be out of it; the value is raised, so StopExtrapolation is in
  // force here.
  boxes.answerText(PlainNumberText(p.PredictMin(1) - 1000));
  pressCell(query(), 4, 1);
  EXPECT_EQ(query()->textMatrix(4, 1), PlainNumberText(p.PredictMin(1)));
  EXPECT_TRUE(boxes.anyContains("too low"));
}

TEST_F(QueryWindowTest, ResultsTableColoursAndTheClassifierRuleAtZero) {
  buildHandModel({.classifier = true});
  Evaluation& e = evaluation();
  // Record 1's network output is exactly 0 (its hidden sums are 0), record 3's is positive.
  const double outputs[] = {0.0, -0.0379, 0.0379, -0.4152, 0.3, -0.2338};
  // Writing the outputs by hand makes each colour and word below follow from a known number. It
  // must come before open(), which fills the table from them.
  for (int r = 1; r <= 6; ++r) e.ModelOutputs(r) = outputs[r - 1];
  open();
  const FlexGrid* t = results();
  // This model has two inputs, so the target is column 3 and the columns after it sit one to the
  // left of the housing ones. Record r is in row r + 1.
  const int model = 4, result = 5, strength = 6, marker = 7;
  EXPECT_EQ(t->cols(), 8);
  EXPECT_EQ(t->textMatrix(0, result), "Result");
  EXPECT_EQ(t->textMatrix(2, model), "false");  // an output of 0 is not the true class
  // Zero counts as false, so this record with a true target is wrong. Only an output above 0 reads
  // as true, as record 3 with 0.0379 does.
  EXPECT_EQ(t->textMatrix(2, result), "WRONG");
  EXPECT_EQ(t->cellBackColour(2, result), QColor(240, 142, 152));
  EXPECT_EQ(t->textMatrix(4, model), "true");
  EXPECT_EQ(t->textMatrix(5, result), "CORRECT");  // record 4: -0.4152 against -1
  EXPECT_EQ(t->cellBackColour(5, result), QColor(227, 237, 103));
  EXPECT_EQ(t->cellBackColour(4, 1), QColor(179, 251, 174));  // excluded
  EXPECT_EQ(t->cellBackColour(5, 1), QColor(176, 191, 249));  // test
  EXPECT_EQ(t->cellBackColour(2, 1), QColor(255, 255, 255));  // training
  // Record 5: a missing input.
  EXPECT_EQ(t->textMatrix(6, 2), "missing");
  EXPECT_EQ(t->cellBackColour(6, 2), QColor(250, 224, 175));
  // Record 5 has 0.3 stored as its output, but with an input missing that number must not be shown
  // as a result.
  EXPECT_EQ(t->textMatrix(6, model), "n/a");
  EXPECT_EQ(t->textMatrix(6, strength), "n/a");
  // Record 6: a missing target.
  EXPECT_EQ(t->textMatrix(7, 3), "missing");
  EXPECT_EQ(t->textMatrix(7, result), "--");
  EXPECT_EQ(t->textMatrix(7, marker), "  padded  ");
  // The first pattern answered in the query table: exactly 0 reads False, in blue.
  EXPECT_EQ(query()->textMatrix(4, 3), "False");
  EXPECT_EQ(child<QLabel>("lblAnswer")->text(), "False");
  EXPECT_EQ(child<QLabel>("lblAnswer")->palette().color(QPalette::WindowText), QColor(0, 0, 255));
  // A classifier's query table has one more column after the answer, here column 4.
  EXPECT_EQ(query()->cellBackColour(4, 4), QColor(255, 255, 0));
  // A pattern with a missing input answers "n/a" everywhere.
  pressCell(results(), 6, 1);
  EXPECT_EQ(query()->textMatrix(4, 2), "missing");
  EXPECT_EQ(query()->textMatrix(4, 3), "n/a");
  EXPECT_EQ(query()->textMatrix(4, 4), "n/a");
  // Its exclusion cannot be toggled.
  child<QRadioButton>("Option1")->click();
  pressCell(results(), 6, 1);
  EXPECT_EQ(patternSet().IsExcluded(5), vbFalse);
  // The colour sample in the key has to match the test rows in the table.
  EXPECT_EQ(child<QWidget>("picTesting")->palette().color(QPalette::Window), QColor(176, 191, 249));
}

// Rows from the top are names, maximum, minimum, plus, the value, and minus; columns are the
// labels, two inputs and the output.
TEST_F(QueryWindowTest, QueryTableLayout) {
  buildHandModel();
  PatternSet& p = patternSet();
  open();
  const FlexGrid* q = query();
  EXPECT_EQ(q->rows(), 6);
  EXPECT_EQ(q->cols(), 4);
  // Field names are shown as they stand, with the spaces around them.
  EXPECT_EQ(q->textMatrix(0, 1), " Size ");
  EXPECT_EQ(q->textMatrix(0, 3), "Price");
  EXPECT_EQ(q->textMatrix(1, 0), "max val");
  EXPECT_EQ(q->textMatrix(1, 1), FormatFiveDecimals(p.PredictMax(1)));
  EXPECT_EQ(q->textMatrix(2, 3), FormatFiveDecimals(p.PredictMin(3)));
  EXPECT_EQ(q->textMatrix(3, 1), "+");
  EXPECT_EQ(q->cellBackColour(3, 1), QColor(224, 58, 32));
  EXPECT_EQ(q->cellForeColour(5, 2), QColor(255, 255, 255));
  EXPECT_EQ(q->cellBackColour(5, 2), QColor(75, 199, 220));
  EXPECT_DOUBLE_EQ(q->cellFont(5, 2).pointSizeF(), 20);
  EXPECT_EQ(q->cellAlignment(3, 1), FlexGrid::AlignCenterCenter);
  EXPECT_EQ(q->cellBackColour(1, 3), QColor(224, 224, 224));
  EXPECT_EQ(q->cellForeColour(4, 3), QColor(255, 0, 0));
  EXPECT_NEAR(q->rowHeight(2), 300, 15);
  EXPECT_EQ(child<QLabel>("Label1")->text(), "Modelled Price");
}

// Clamping takes precedence: with it on, 9 becomes 7.25 with a message whether warnings are on or
// not. With warnings alone 9 stays and a message appears, and with neither nothing happens. A
// value equal to a bound counts as inside.
TEST(QueryGuard, ClampWarnOrNothingAtEachSideOfTheRange) {
  ScopedMsgBoxResponder boxes;
  resetPatternSet();
  resetProgramSettings();
  PatternSet& p = patternSet();
  // No patterns are loaded, so the bound arrays are sized by hand for the one field. Both 2.5 and
  // 7.25 are exact in binary, so the cases at a bound compare equal.
  p.PredictMin.redim(1, 1);
  p.PredictMax.redim(1, 1);
  p.PredictMin(1) = 2.5;
  p.PredictMax(1) = 7.25;
  struct Case { bool clamp, warn; const char* typed; const char* after; const char* message; };
  const Case cases[] = {
      {true, true, "1", "2.5", "too low"},     {true, true, "2.5", "2.5", ""},    {true, true, "9", "7.25", "too high"},
      {true, false, "1", "2.5", "too low"},    {true, false, "7.25", "7.25", ""}, {true, false, "9", "7.25", "too high"},
      {false, true, "1", "1", "lower than experienced"}, {false, true, "7.25", "7.25", ""},
      {false, true, "9", "9", "higher than experienced"},
      {false, false, "1", "1", ""},            {false, false, "2.5", "2.5", ""},  {false, false, "9", "9", ""},
  };
  for (const Case& c : cases) {
    boxes.clear();
    programSettings().StopExtrapolation = c.clamp;
    programSettings().ExtrapolationWarnings = c.warn;
    QString value = c.typed;
    CheckInputRange(value, 1);
    EXPECT_EQ(value, c.after) << c.clamp << c.warn << " " << c.typed;
    if (*c.message) {
      // ASSERT stops the test here if no box came up, because the next lines read the first one.
      ASSERT_EQ(boxes.shown().size(), 1u) << c.typed;
      EXPECT_EQ(boxes.shown()[0].kind, MsgBoxRequest::OKNotice);
      EXPECT_TRUE(boxes.shown()[0].prompt.contains(c.message)) << c.typed;
    } else {
      EXPECT_TRUE(boxes.shown().empty()) << c.clamp << c.warn << " " << c.typed;
    }
  }
  // The settings and the pattern set are global, so they go back to their defaults for the tests
  // that follow.
  resetProgramSettings();
  resetPatternSet();
}

TEST_F(QueryWindowTest, RegressionAnswersWarnOutsideTheSeenOutputsButNotAtABound) {
  buildHandModel();
  PatternSet& p = patternSet();
  open();
  // The output is the last column, and its PredictMin and PredictMax hold the range of outputs
  // seen so far.
  const int o = p.NumColumns;
  // Record 1 answers 65.49004 (the results-file test's worked value).
  EXPECT_EQ(child<QLabel>("lblAnswer")->text(), "65.4900");
  struct Case { double low, high; const char* message; };
  // Against an answer of 65.49, a range of 70 to 80 is missed below and 50 to 60 above. The third
  // range starts at the answer itself, which must not warn.
  for (auto [low, high, message] : {Case{70, 80, "lower than has previously"}, {50, 60, "greater than has previously"},
                                    {65.490039838, 80, ""}, {10, 110, ""}}) {
    boxes.clear();
    p.PredictMin(o) = low;
    p.PredictMax(o) = high;
    // Setting cells directly bypasses the click handling, so the prediction is called by hand. The
    // inputs 5 and 0 give record 1's answer again.
    query()->setTextMatrix(4, 1, "5");
    query()->setTextMatrix(4, 2, "0");
    PredictQueryInputs(window->tables());
    if (*message) {
      EXPECT_TRUE(boxes.anyContains(message)) << low;
    } else {
      EXPECT_TRUE(boxes.shown().empty()) << low;
    }
  }
}

TEST_F(QueryWindowTest, AFieldOfOneValueSitsAtTheMiddleOfTheScale) {
  buildHandModel();
  PatternSet& p = patternSet();
  open();
  // Equal bounds leave a range of zero, which scaling would divide by. Changed only after open(),
  // so the first answer was worked out with the real range.
  p.FieldMin(2) = p.FieldMax(2) = 3;
  query()->setTextMatrix(4, 1, "5");
  query()->setTextMatrix(4, 2, "3");
  PredictQueryInputs(window->tables());
  EXPECT_DOUBLE_EQ(evaluation().PatternInputs(1), 0);
  EXPECT_DOUBLE_EQ(evaluation().PatternInputs(2), 0);
  // A division by zero would show up here as infinity or NaN.
  EXPECT_TRUE(std::isfinite(evaluation().NetOutput));
  // With both inputs at 0 the answer is record 1's worked value.
  EXPECT_EQ(query()->textMatrix(4, 3), "65.4900");
}

TEST_F(QueryWindowTest, ColumnSpinsWidenAndNarrowWithinTheirLimits) {
  buildHandModel();
  open();
  // Widths are in twips and a step is 100. Column 2 goes from 1500 to 1400 and then by two steps
  // to 1600; column 1 at 390 is already too narrow to shrink.
  results()->setColWidth(1, 390);
  results()->setColWidth(2, 1500);
  results()->setColWidth(3, 3000);
  spin("UpDown1", -1);
  EXPECT_EQ(child<QSpinBox>("UpDown1")->value(), 0);
  EXPECT_NEAR(results()->colWidth(1), 390, 15);
  EXPECT_NEAR(results()->colWidth(2), 1400, 15);
  spin("UpDown1", 1);
  spin("UpDown1", 1);
  EXPECT_NEAR(results()->colWidth(2), 1600, 15);
  EXPECT_NEAR(results()->colWidth(3), 3000, 15);  // 3000 or wider is not widened
}

TEST_F(QueryWindowTest, FiveMenusAreOffWhileTheWindowIsInFront) {
  buildHandModel();
  registerWorkbenchWindows();
  auto* main = new frmMain;
  // Must be set before open(), because the window switches the menus of whichever main form is
  // registered when it is activated.
  setMainForm(main);
  const char* items[] = {"mnuPlotExcluded", "mnuAutoExclude", "mnuAutoPrune", "mnuClassOptions", "mnuDllsOff"};
  open();
  for (const char* m : items) EXPECT_FALSE(main->menuItem(m)->isEnabled()) << m;
  EXPECT_FALSE(main->menuItem("mnuCopy")->isEnabled());
  window->hide();
  // "Fast" is kept off by the main window itself while the library decides.
  for (const char* m : items) {
    if (QString(m) != "mnuDllsOff") {
      EXPECT_TRUE(main->menuItem(m)->isEnabled()) << m;
    }
  }
  EXPECT_FALSE(main->menuItem("mnuCopy")->isEnabled());  // left as activation set it
  // The window goes first and the main form is unregistered before its deletion, so nothing
  // reaches it through a stale pointer.
  window.reset();
  setMainForm(nullptr);
  delete main;
}

TEST_F(QueryWindowTest, NoPatternLeavesTheTablesEmpty) {
  buildHandModel();
  // The count is cleared before open(), so there is no first pattern to copy into the query table
  // and only the two heading rows remain.
  patternSet().PatternCount = 0;
  open();
  EXPECT_EQ(results()->rows(), 2);
  EXPECT_EQ(query()->textMatrix(4, 1), "");
  display();  // no page to show
  EXPECT_EQ(results()->rows(), 2);
}

}  // namespace

namespace {
// Pictures of both windows for a person to look at: KOR_SCREENSHOT_DIR=folder.
TEST_F(QueryWindowTest, PicturesWhenAsked) {
  const ScreenshotFolder folder;
  buildHandModel({.classifier = true});
  // The same outputs as in the colour test, so the picture has both WRONG and CORRECT rows in it.
  const double outputs[] = {0.0, -0.0379, 0.0379, -0.4152, 0.3, -0.2338};
  for (int r = 1; r <= 6; ++r) evaluation().ModelOutputs(r) = outputs[r - 1];
  open();
  EXPECT_TRUE(folder.save(window, "frmQuery.png"));
}
}  // namespace

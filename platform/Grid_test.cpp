/*
 * Exercises the grid as a program and as a user would: properties and values are set by code,
 * while clicks and keys are sent to the shown widget, and both are read back through the grid. The
 * helpers at the top turn the grid's column and row, counted from 1, into the model's indexes,
 * counted from 0, and find the open editor. Keys go to whichever widget has the focus, so the
 * fixture shows and activates a window before a test starts. Closed editors are flushed before the
 * next entry, so that a search does not meet an old one.
 */
#include "platform/Grid.h"

#include "platform/MsgBox.h"
#include "platform/testing/QStringPrinter.h"
#include "platform/testing/Responders.h"

#include <QApplication>
#include <QComboBox>
#include <QFontMetrics>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QSpinBox>
#include <QTest>
#include <cmath>
#include <limits>
#include <utility>
#include <vector>
#include <gtest/gtest.h>

namespace {

// The click goes to the viewport because visualRect gives viewport coordinates. Column 2, row 1
// becomes model index row 0, column 1.
void clickCell(Grid& grid, int col, int row) {
  const QRect r = grid.visualRect(grid.model()->index(row - 1, col - 1));
  QTest::mouseClick(grid.viewport(), Qt::LeftButton, Qt::NoModifier, r.center());
}

// Sends straight to the given widget, whatever has the focus, and returns once both events have
// been handled.
void pressKey(QWidget* widget, int key, const QString& text = QString()) {
  QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
  QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
  QApplication::sendEvent(widget, &press);
  QApplication::sendEvent(widget, &release);
}

// Opens the cell's editor as a double-click would; null when the cell cannot be edited.
template <typename Editor>
Editor* openEditor(Grid& grid, int col, int row) {
  const QModelIndex index = grid.model()->index(row - 1, col - 1);
  grid.setCurrentIndex(index);
  grid.edit(index);
  // The search is by type alone, so no other editor of that type may be left in the viewport.
  return grid.viewport()->findChild<Editor*>();
}

// The widget the keyboard reaches: the one with the focus.
QWidget* keyboardTarget(Grid& grid) {
  // An open editor holds the focus, so after the first key has opened one, the following keys
  // reach it and not the grid.
  QWidget* focus = QApplication::focusWidget();
  return focus ? focus : &grid;
}

// An editor of the grid, open now; null when none is.
QWidget* openCellEditor(Grid& grid) {
  // The editors are known by object name. The visibility test passes over one that is closed but
  // not yet deleted.
  for (const char* name : {"gridLineEditor", "gridSpinEditor", "gridComboEditor"})
    if (auto* editor = grid.viewport()->findChild<QWidget*>(QString::fromLatin1(name)); editor && editor->isVisible())
      return editor;
  return nullptr;
}

// Key events one at a time, each through the event loop: at a person's pace the loop runs
// past every deferred timer between keys, typed fast it does not run at all.
void typeKeys(Grid& grid, const QString& typed, bool personsPace = true) {
  for (QChar c : typed) {
    // The target is looked up again for every key, since the first key may open an editor and move
    // the focus.
    QTest::keyClick(keyboardTarget(grid), c.toLatin1());
    if (personsPace) QTest::qWait(60);
  }
}

// A click on the cell, the keys, then Enter, as a user does; false when no editor opened on it.
bool typeIntoCell(Grid& grid, int col, int row, const QString& typed, bool personsPace = true) {
  clickCell(grid, col, row);
  QTest::qWait(60);
  typeKeys(grid, typed, personsPace);
  // The editor has to be looked up before Enter, which closes it. Its geometry and the cell's
  // rectangle are both in viewport coordinates, so an editor open on another cell does not count.
  const QWidget* editor = openCellEditor(grid);
  const bool opened = editor && editor->geometry().contains(grid.visualRect(grid.model()->index(row - 1, col - 1)).center());
  QTest::keyClick(keyboardTarget(grid), Qt::Key_Return);
  QTest::qWait(60);
  // Without this flush a later search by name or type could find the old editor first.
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);  // the closed editor
  return opened;
}

// Records the (col, row) of every emission of a Grid signal.
struct CellSpy {
  // Counts from its construction on, so create it after the set-up calls. The connection holds a
  // pointer to this object, so the spy must stay where it is for as long as the grid may emit.
  template <typename Signal>
  CellSpy(Grid& grid, Signal signal) {
    QObject::connect(&grid, signal, &grid, [this](int col, int row) { cells.emplace_back(col, row); });
  }
  int count() const { return int(cells.size()); }
  std::vector<std::pair<int, int>> cells;
};

// Gives each test its own grid of 4 columns and 3 rows in a window large enough for cells to be
// clicked.
class GridTest : public ::testing::Test {
 protected:
  void SetUp() override {
    grid.setMaxCols(4);
    grid.setMaxRows(3);
    grid.resize(500, 200);
    grid.show();
    grid.activateWindow();
    // Keyboard focus needs an active window; a failure here ends the test before its body runs.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&grid));
  }
  Grid grid;
};

TEST_F(GridTest, BlockModeChangesOnlyTheBlockAndSingleCellModeOneCell) {
  grid.setCol(2);
  grid.setCol2(3);
  grid.setRow(1);
  grid.setRow2(2);
  grid.setBlockMode(true);
  grid.setCellType(Grid::Integer);
  grid.setBlockMode(false);
  // The block's second corner is still set to column 3, row 2, but with block mode off only the
  // cell at column 4, row 3 may change.
  grid.setCol(4);
  grid.setRow(3);
  grid.setCellType(Grid::StaticText);

  for (int c = 1; c <= 4; ++c)
    for (int r = 1; r <= 3; ++r) {
      Grid::CellType expected = Grid::Edit;
      if (c >= 2 && c <= 3 && r <= 2) expected = Grid::Integer;
      if (c == 4 && r == 3) expected = Grid::StaticText;
      EXPECT_EQ(grid.cellType(c, r), expected) << c << "," << r;
    }
}

TEST_F(GridTest, CellsOutsideTheGridAreIgnored) {
  grid.setCol(9);
  grid.setRow(1);
  grid.setCellType(Grid::Float);
  grid.setText(9, 1, "1");
  // Column 0 is outside the grid even though row 0 is the heading row.
  grid.setText(0, 0, "x");
  EXPECT_EQ(grid.text(9, 1), "");
  EXPECT_EQ(grid.cellType(9, 1), Grid::Edit);
  // Writing to column 9 must not have made the grid grow either.
  EXPECT_EQ(grid.rowCount(), 3);
}

TEST_F(GridTest, FloatCellsRoundToTheirDecimalsAndGroupThousandsOnlyInWhatTheyShow) {
  grid.setCol(1);
  grid.setRow(1);
  grid.setCellType(Grid::Float);
  grid.setTypeFloatDecimalPlaces(3);
  grid.setTypeFloatSeparator(true);
  grid.setValue(1, 1, 1234567.12345);
  EXPECT_EQ(grid.text(1, 1), "1234567.123");
  EXPECT_EQ(grid.displayText(1, 1), "1,234,567.123");
  EXPECT_EQ(grid.item(0, 0)->text(), "1,234,567.123");
  // The value keeps every digit it was given; rounding to three decimals touches only the text,
  // 1234567.123.
  EXPECT_DOUBLE_EQ(grid.value(1, 1), 1234567.12345);
  grid.setText(1, 1, "-2,5");  // typed with a decimal comma
  EXPECT_EQ(grid.text(1, 1), "-2.500");
  // Set by code on a cell without limits, a text that is no number empties the cell. Typed by the
  // user, it leaves the old value, as the next test shows.
  grid.setText(1, 1, "not a number");
  EXPECT_EQ(grid.text(1, 1), "");
  // No alignment was set: number cells stand to the right by default.
  EXPECT_EQ(grid.hAlign(1, 1), Grid::AlignRight);
}

TEST_F(GridTest, UserEditsAFloatAndAWholeNumberCell) {
  grid.setCol(1);
  grid.setRow(1);
  grid.setCellType(Grid::Float);
  grid.setTypeFloatDecimalPlaces(2);
  grid.setCol(2);
  // The row is still 1 from above, so only the column has to move.
  grid.setCellType(Grid::Integer);
  grid.setText(2, 1, "7");
  CellSpy edited(grid, &Grid::cellEdited);

  ASSERT_TRUE(typeIntoCell(grid, 1, 1, "3,14159"));
  EXPECT_EQ(grid.text(1, 1), "3.14");
  ASSERT_TRUE(typeIntoCell(grid, 2, 1, "41.5"));
  EXPECT_EQ(grid.text(2, 1), "42");  // halves go to the even neighbour
  ASSERT_TRUE(typeIntoCell(grid, 2, 1, "abc"));
  EXPECT_EQ(grid.text(2, 1), "42") << "a non-number leaves a number cell as it was";
  // Three entries but two signals: the refused "abc" tells no one.
  EXPECT_EQ(edited.count(), 2);
}

TEST_F(GridTest, LockedAndStaticCellsOpenNoEditor) {
  grid.setCol(1);
  grid.setRow(1);
  grid.setCellType(Grid::Float);
  grid.setLock(true);
  grid.setCol(2);
  grid.setCellType(Grid::StaticText);
  grid.setText(2, 1, "label");
  // The keys are sent all the same; false means that no editor opened over the cell to take them.
  EXPECT_FALSE(typeIntoCell(grid, 1, 1, "5"));
  EXPECT_FALSE(typeIntoCell(grid, 2, 1, "changed"));
  EXPECT_EQ(grid.text(2, 1), "label");

  grid.setCol(1);
  grid.setLock(false);
  EXPECT_TRUE(typeIntoCell(grid, 1, 1, "5"));
  // No decimal count was set here, so this also shows the default of two.
  EXPECT_EQ(grid.text(1, 1), "5.00");
}

TEST_F(GridTest, EditCellsKeepTheirTextAcrossAChangeOfType) {
  grid.setText(3, 2, "12.75");
  EXPECT_TRUE(typeIntoCell(grid, 3, 1, "free text"));
  EXPECT_EQ(grid.text(3, 1), "free text");
  grid.setCol(3);
  grid.setRow(2);
  grid.setCellType(Grid::Integer);
  // Changing the type reads the kept text again: "12.75" becomes the whole number 13.
  EXPECT_EQ(grid.text(3, 2), "13");
}

TEST_F(GridTest, CheckBoxCellsToggleOnClickUnlessLocked) {
  grid.setCol(2);
  // Row -1 addresses every row of the column, so one call makes check boxes of all three.
  grid.setRow(-1);
  grid.setCellType(Grid::CheckBox);
  grid.setTypeHAlign(Grid::AlignCenter);
  // The text is the tick: "1" is ticked, and a click writes "0" or "1" back.
  grid.setText(2, 3, "1");
  EXPECT_TRUE(grid.isChecked(2, 3));
  CellSpy clicked(grid, &Grid::buttonClicked);

  clickCell(grid, 2, 1);
  EXPECT_TRUE(grid.isChecked(2, 1));
  EXPECT_EQ(grid.text(2, 1), "1");
  clickCell(grid, 2, 1);
  EXPECT_FALSE(grid.isChecked(2, 1));
  EXPECT_EQ(grid.text(2, 1), "0");
  ASSERT_EQ(clicked.count(), 2);
  EXPECT_EQ(clicked.cells.at(0), std::make_pair(2, 1));

  // Model index 2, 1 is column 2, row 3, which was ticked through its text, so the space bar takes
  // the tick off.
  grid.setCurrentIndex(grid.model()->index(2, 1));  // the keyboard toggles the current cell
  pressKey(&grid, Qt::Key_Space, " ");
  EXPECT_FALSE(grid.isChecked(2, 3));
  EXPECT_EQ(clicked.count(), 3);

  // A real row number ends the whole-column addressing, so the lock falls on row 2 alone.
  grid.setRow(2);
  grid.setLock(true);
  clickCell(grid, 2, 2);
  EXPECT_FALSE(grid.isChecked(2, 2));
  // A click on a locked box does not toggle it and is not reported either.
  EXPECT_EQ(clicked.count(), 3);
}

TEST_F(GridTest, ButtonCellsShowTheirCaptionAndReportPresses) {
  grid.setCol(4);
  grid.setRow(2);
  grid.setCellType(Grid::Button);
  grid.setTypeButtonText("Go");
  EXPECT_EQ(grid.displayText(4, 2), "Go");
  // Typing opens no editor on a button. The spy is made afterwards, so the click inside this call
  // is not counted.
  EXPECT_FALSE(typeIntoCell(grid, 4, 2, "x"));
  CellSpy clicked(grid, &Grid::buttonClicked);
  clickCell(grid, 4, 2);
  clickCell(grid, 4, 1);  // an edit cell is no button
  ASSERT_EQ(clicked.count(), 1);
  EXPECT_EQ(clicked.cells.at(0), std::make_pair(4, 2));
}

TEST_F(GridTest, ComboCellsListTheirItemsAndTakeTheUsersPick) {
  grid.setCol(1);
  grid.setRow(2);
  grid.setCellType(Grid::ComboBox);
  grid.setTypeComboBoxList("RMS\tMA\tMAX");
  // Positions count from 0, so 1 is the second item, "MA".
  grid.setTypeComboBoxCurSel(1);
  EXPECT_EQ(grid.comboItems(1, 2), QStringList({"RMS", "MA", "MAX"}));
  EXPECT_EQ(grid.text(1, 2), "MA");
  CellSpy edited(grid, &Grid::cellEdited);

  auto* combo = openEditor<QComboBox>(grid, 1, 2);
  ASSERT_NE(combo, nullptr);
  EXPECT_EQ(combo->count(), 3);
  EXPECT_EQ(combo->currentIndex(), 1);
  combo->setCurrentIndex(2);
  // Qt emits activated for a user's pick and not for an index set by code, so the test emits it
  // itself.
  emit combo->activated(2);
  QApplication::processEvents();
  EXPECT_EQ(grid.comboCurSel(1, 2), 2);
  EXPECT_EQ(grid.text(1, 2), "MAX");
  // The table item is checked as well, since that is the text the view draws.
  EXPECT_EQ(grid.item(1, 0)->text(), "MAX");
  EXPECT_EQ(edited.count(), 1);

  // Setting a text picks the item that matches it, here position 0.
  grid.setText(1, 2, "RMS");
  EXPECT_EQ(grid.comboCurSel(1, 2), 0);
  grid.setTypeComboBoxCurSel(7);  // out of the list: nothing selected
  EXPECT_EQ(grid.text(1, 2), "");
}

TEST_F(GridTest, SpinIntegerCellsStepWithinTheirRangeWithoutWrapping) {
  grid.setCol(1);
  grid.setRow(1);
  grid.setCellType(Grid::Integer);
  grid.setTypeSpin(true);
  grid.setTypeSpinWrap(false);
  grid.setTypeIntegerMin(1);
  grid.setTypeIntegerMax(250);
  grid.setTypeSpinInc(100);
  grid.setValue(1, 1, 100);
  CellSpy edited(grid, &Grid::cellEdited);
  struct Step { bool up; int expected; };
  // From 100 in steps of 100 within 1 to 250: 200, then 300 is cut to 250 and stays there; down to
  // 150, 50, then -50 is cut to 1 and stays there.
  for (const Step& s : {Step{true, 200}, Step{true, 250}, Step{true, 250}, Step{false, 150}, Step{false, 50},
                        Step{false, 1}, Step{false, 1}}) {
    // The result tells whether the cell has spin buttons, not whether its value moved: it is true
    // at the limits too.
    EXPECT_TRUE(grid.spin(1, 1, s.up));
    EXPECT_EQ(grid.text(1, 1), QString::number(s.expected));
  }
  // Seven presses, two of them against a limit.
  EXPECT_EQ(edited.count(), 5);  // the presses that changed nothing tell no one

  // The editor is a spin box with the same limits.
  auto* spin = openEditor<QSpinBox>(grid, 1, 1);
  ASSERT_NE(spin, nullptr);
  EXPECT_EQ(spin->minimum(), 1);
  EXPECT_EQ(spin->maximum(), 250);
  EXPECT_EQ(spin->singleStep(), 100);
  EXPECT_FALSE(spin->wrapping());
  // Closes the editor so that the steps below act on the cell alone. Item 0, 0 is column 1, row 1.
  grid.closePersistentEditor(grid.item(0, 0));

  // With wrapping on, the ends meet.
  grid.setTypeSpinWrap(true);
  grid.setValue(1, 1, 250);
  // One step up from the maximum, 250, lands on the minimum, 1, not on 101.
  grid.spin(1, 1, true);
  EXPECT_EQ(grid.text(1, 1), "1");

  // Plain cells and locked cells have no spin buttons.
  grid.setTypeSpin(false);
  EXPECT_FALSE(grid.spin(1, 1, true));
  // Spin is switched on again first, so that the lock alone explains the refusal below.
  grid.setTypeSpin(true);
  grid.setLock(true);
  EXPECT_FALSE(grid.spin(1, 1, true));
}

TEST_F(GridTest, TypedWholeNumbersOutsideTheRangeAreRefused) {
  grid.setCol(1);
  grid.setRow(1);
  grid.setCellType(Grid::Integer);
  grid.setTypeIntegerMin(2);
  grid.setTypeIntegerMax(10);
  grid.setValue(1, 1, 5);
  // The first two lie one past each end of 2 to 10, and the third has a sign. A plain whole-number
  // cell goes back to its old value; it is not moved to the limit as a spin cell is.
  for (const char* typed : {"11", "1", "-3"}) {
    ASSERT_TRUE(typeIntoCell(grid, 1, 1, typed));
    EXPECT_EQ(grid.text(1, 1), "5") << typed;
  }
  ASSERT_TRUE(typeIntoCell(grid, 1, 1, "10"));
  EXPECT_EQ(grid.text(1, 1), "10");
}

// After one click the first key replaces a spin cell's value and every further key adds to
// it, at a person's pace (the event loop running past every deferred timer between keys) or
// typed fast; a number typed past a limit becomes the limit, and a notice says so.
TEST_F(GridTest, TypingIntoASpinCellReplacesItsValueOnceThenAddsEachKey) {
  // One entry into a spin cell: its limits, the value before, the keys and their pace, then the
  // text expected afterwards. A null notice means that no message may appear.
  struct Case {
    int minimum, maximum, before;
    const char* typed;
    bool personsPace;
    const char* shown;
    const char* notice;
  };
  const Case cases[] = {
      {1, 1000, 100, "40", true, "40", nullptr},  // the tree's cases for a split
      {1, 1000, 100, "75", true, "75", nullptr},
      {1, 10000, 100, "250", true, "250", nullptr},  // the network's iterations
      {2, 50, 5, "15", true, "15", nullptr},         // the scorecard's bins
      {2, 50, 5, "15", false, "15", nullptr},
      {1, 1000, 100, "10040", true, "1000", "10040 is above the largest value allowed here (1000), so 1000 is used."},
      {1, 1000, 100, "0", true, "1", "0 is below the smallest value allowed here (1), so 1 is used."},
      {1, 1000, 100, "1000", false, "1000", nullptr},
  };
  grid.setCol(1);
  grid.setRow(1);
  grid.setCellType(Grid::Integer);
  grid.setTypeSpin(true);
  grid.setTypeSpinWrap(false);
  grid.setTypeSpinInc(10);
  for (const Case& c : cases) {
    // Made anew for each case, so that one case's notice is not counted in the next.
    ScopedMsgBoxResponder boxes;
    // The limits are set before the value, so the starting value is judged by its own case's
    // range.
    grid.setTypeIntegerMin(c.minimum);
    grid.setTypeIntegerMax(c.maximum);
    grid.setValue(1, 1, c.before);
    clickCell(grid, 1, 1);
    QTest::qWait(60);
    typeKeys(grid, QString::fromLatin1(c.typed), c.personsPace);
    auto* spin = qobject_cast<QSpinBox*>(openCellEditor(grid));
    ASSERT_NE(spin, nullptr) << c.typed;
    // While typing goes on the editor shows the keys exactly, even "10040" with a maximum of 1000.
    // The limit is applied only when the entry is finished, otherwise later keys would be lost or
    // join a changed number.
    EXPECT_EQ(spin->text(), QString::fromLatin1(c.typed)) << c.typed << " as the editor shows it";
    // Leaving with Tab must finish the entry just as Enter does in the other tests.
    QTest::keyClick(keyboardTarget(grid), Qt::Key_Tab);
    QTest::qWait(60);
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(grid.text(1, 1), c.shown) << c.typed;
    EXPECT_EQ(grid.displayText(1, 1), c.shown) << c.typed;
    EXPECT_EQ(boxes.prompts(), c.notice ? QStringList{c.notice} : QStringList()) << c.typed;
  }
}

// The view puts a cell's value into its open editor again whenever the cell changes; what
// the user has begun to type stays, and the next key still adds to it.
TEST_F(GridTest, ARefreshOfTheCellLeavesWhatIsBeingTyped) {
  grid.setCol(1);
  grid.setRow(1);
  grid.setCellType(Grid::Integer);
  grid.setTypeSpin(true);
  grid.setTypeIntegerMin(1);
  grid.setTypeIntegerMax(1000);
  grid.setValue(1, 1, 100);
  grid.setCol(2);
  grid.setCellType(Grid::Float);
  grid.setValue(2, 1, 1.25);
  // A spin cell and a float cell, each typed in two halves with a refresh between them. Had the
  // refresh put 100 or 1.25 back into the editor, the second key could not give 40 or 75.
  struct Case { int col; const char* first; const char* second; const char* shown; };
  for (const Case& c : {Case{1, "4", "0", "40"}, Case{2, "7", "5", "75.00"}}) {
    clickCell(grid, c.col, 1);
    QTest::qWait(60);
    typeKeys(grid, QString::fromLatin1(c.first));
    // Any change of the cell reaches the open editor.
    grid.item(0, c.col - 1)->setData(Qt::ToolTipRole, QStringLiteral("refreshed"));
    // Gives the refresh time to reach the editor before the second key.
    QTest::qWait(60);
    typeKeys(grid, QString::fromLatin1(c.second));
    QTest::keyClick(keyboardTarget(grid), Qt::Key_Return);
    QTest::qWait(60);
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(grid.text(c.col, 1), c.shown) << c.col;
  }
}

// A float cell takes typing the same way: one click, the first key replaces, the rest add.
TEST_F(GridTest, TypingIntoAFloatCellReplacesItsValueOnceThenAddsEachKey) {
  grid.setCol(3);
  grid.setRow(2);
  grid.setCellType(Grid::Float);
  grid.setTypeFloatDecimalPlaces(3);
  for (bool personsPace : {true, false}) {
    // Put back on each pass, so that both paces start from a cell that holds 0.2.
    grid.setValue(3, 2, 0.2);
    // The entry passes through "0" and "0,", which are not finished numbers. The editor has to let
    // them stand until the rest is typed.
    ASSERT_TRUE(typeIntoCell(grid, 3, 2, QStringLiteral("0,05"), personsPace));
    EXPECT_EQ(grid.text(3, 2), "0.050") << personsPace;
    // The stored value is the number typed, not merely a text that looks like it.
    EXPECT_DOUBLE_EQ(grid.value(3, 2), 0.05) << personsPace;
  }
}

TEST_F(GridTest, FloatCellsRefuseValuesOutsideTheirLimits) {
  grid.setCol(1);
  grid.setRow(1);
  grid.setCellType(Grid::Float);
  grid.setTypeFloatDecimalPlaces(4);
  // The largest numbers with ten digits before the point and four after it, so 10000000000 is just
  // 0.0001 too high.
  grid.setTypeFloatMin(-9999999999.9999);
  grid.setTypeFloatMax(9999999999.9999);
  EXPECT_TRUE(grid.setValue(1, 1, 2.5));
  CellSpy edited(grid, &Grid::cellEdited);
  // Typed or set, a value past a limit (or no finite number at all) leaves the last good one.
  for (const char* typed : {"10000000000", "-10000000000", "1e300", "abc", "nan", "inf", "-infinity"}) {
    ASSERT_TRUE(typeIntoCell(grid, 1, 1, typed));
    EXPECT_EQ(grid.text(1, 1), "2.5000") << typed;
  }
  EXPECT_EQ(edited.count(), 0);
  // The result is false when the value is refused, so a caller can tell without reading the cell
  // back.
  EXPECT_FALSE(grid.setValue(1, 1, 1e10));
  // With limits set, a text set by code is refused as well and the cell keeps 2.5000.
  grid.setText(1, 1, "-1e10");
  EXPECT_EQ(grid.text(1, 1), "2.5000");
  // The limits themselves are values.
  ASSERT_TRUE(typeIntoCell(grid, 1, 1, "9999999999.9999"));
  EXPECT_EQ(grid.text(1, 1), "9999999999.9999");
  EXPECT_TRUE(grid.setValue(1, 1, -9999999999.9999));
  EXPECT_EQ(grid.text(1, 1), "-9999999999.9999");
  // The one signal comes from the typed entry; the value set by code on the line above reports
  // nothing.
  EXPECT_EQ(edited.count(), 1);
  // A cell without limits takes any finite number.
  grid.setCol(2);
  grid.setCellType(Grid::Float);
  EXPECT_TRUE(grid.setValue(2, 1, 1e300));
  // A missing upper limit reads back as infinity, so comparing a finite number with it needs no
  // special case.
  EXPECT_EQ(grid.floatMax(2, 1), std::numeric_limits<double>::infinity());
}

}  // namespace

TEST_F(GridTest, RowZeroIsTheHeadingRow) {
  // The leading space must survive: heading texts are not trimmed.
  grid.setText(2, 0, " Mult");
  EXPECT_EQ(grid.colHeaderText(2), " Mult");
  EXPECT_EQ(grid.text(2, 0), " Mult");
  EXPECT_EQ(grid.text(2, 1), "") << "the first cell row is not the heading";
  // Row 0 is subject to the column check too, so a heading for column 9 is dropped.
  grid.setText(9, 0, "outside");
  EXPECT_EQ(grid.text(9, 0), "");
}

TEST_F(GridTest, WidthZeroHidesAColumnAndFittingLeavesItHidden) {
  grid.setColWidthPixels(3, 0);
  // isColumnHidden comes from Qt and counts from 0, so 2 is the grid's column 3.
  EXPECT_TRUE(grid.isColumnHidden(2));
  EXPECT_EQ(grid.colWidthPixels(3), 0);
  // Fitting would otherwise give the column a width and so bring it back into view.
  grid.fitColumnToText(3, 1.05);
  EXPECT_EQ(grid.colWidthPixels(3), 0);
  // Any width above zero shows the column again.
  grid.setColWidthPixels(3, 40);
  EXPECT_FALSE(grid.isColumnHidden(2));
  EXPECT_EQ(grid.colWidthPixels(3), 40);
}

TEST_F(GridTest, FittingGivesAColumnItsWidestTextTimesTheFactor) {
  grid.setColHeaderText(1, "Line");
  grid.setText(1, 2, "a much longer cell text");
  const int widest = QFontMetrics(grid.font()).horizontalAdvance("a much longer cell text");
  // The heading "Line" is measured too, but the cell text is wider and decides.
  EXPECT_EQ(grid.widestTextPixels(1), widest);
  grid.fitColumnToText(1, 1.05);
  // The factor is applied to the text width and rounded up, so the text always fits; the upper
  // bound below allows 12 pixels for margins.
  EXPECT_GE(grid.colWidthPixels(1), static_cast<int>(std::ceil(widest * 1.05)));
  EXPECT_LE(grid.colWidthPixels(1), static_cast<int>(std::ceil(widest * 1.05)) + 12) << "only the cell margins on top";
  grid.setColHeaderText(2, "a heading wider than every cell");
  grid.setText(2, 1, "x");
  EXPECT_EQ(grid.widestTextPixels(2), QFontMetrics(grid.font()).horizontalAdvance("a heading wider than every cell"));
  // The header draws its text with its own padding, wider than a cell's: the heading is not cut.
  grid.fitColumnToText(2, 1.0);
  // Section 1 is column 2, as the header counts from 0.
  EXPECT_GE(grid.colWidthPixels(2), grid.horizontalHeader()->sectionSizeHint(1));
}

// A design width stays when the texts are shorter and grows as far as they need; a bold
// cell counts in bold.
TEST_F(GridTest, FittingKeepsADesignWidthAndMeasuresBoldCellsInBold) {
  grid.setText(1, 1, "ab");
  // The third argument is a least width in pixels: "ab" needs far less, so the column gets exactly
  // 150.
  grid.fitColumnToText(1, 1.0, 150);
  EXPECT_EQ(grid.colWidthPixels(1), 150);
  const QString name = QStringLiteral("a name far longer than the design allows");
  grid.setText(1, 2, name);
  grid.fitColumnToText(1, 1.0, 150);
  const int plain = QFontMetrics(grid.font()).horizontalAdvance(name);
  EXPECT_GT(grid.colWidthPixels(1), plain);
  grid.setCellBold(1, 2, true);
  QFont bold = grid.font();
  bold.setBold(true);
  // Guards the test itself: if bold were no wider in the font at hand, the checks below would
  // prove nothing.
  ASSERT_GT(QFontMetrics(bold).horizontalAdvance(name), plain);
  EXPECT_EQ(grid.widestTextPixels(1), QFontMetrics(bold).horizontalAdvance(name));
  // The width does not follow the bold setting by itself; the column has to be fitted again.
  grid.fitColumnToText(1, 1.0, 150);
  EXPECT_GT(grid.colWidthPixels(1), QFontMetrics(bold).horizontalAdvance(name));
}

TEST_F(GridTest, BlockTextIsWhatTheCellsShowTabbedWithTheHeadingFirst) {
  grid.setColHeaderText(1, "Line");
  grid.setColHeaderText(2, "Total");
  grid.setCol(2);
  grid.setRow(-1);
  grid.setCellType(Grid::Float);
  grid.setTypeFloatDecimalPlaces(1);
  grid.setTypeFloatSeparator(true);
  grid.setValue(2, 1, 12345.67);
  grid.setText(1, 1, "East");
  grid.setText(1, 2, "West");
  grid.setValue(2, 2, 3);
  // Row 0 supplies the heading line. Cells give their display text, so 12345.67 comes out as
  // 12,345.7, and every line ends in a carriage return and line feed, the last one too.
  EXPECT_EQ(grid.blockText(1, 0, 2, 2), "Line\tTotal\r\nEast\t12,345.7\r\nWest\t3.0\r\n");
  EXPECT_EQ(grid.blockText(2, 2, 1, 1), "East\t12,345.7\r\nWest\t3.0\r\n") << "corners in either order";
  // Row 3 is empty, so four columns leave just the three tabs between them.
  EXPECT_EQ(grid.blockText(1, 3, 9, 3), "\t\t\t\r\n") << "the block is cut to the grid's four columns";
}

TEST_F(GridTest, SortRowsMovesWholeRowsByValueWithTiesInOrder) {
  // Uses a grid of its own with five rows; sorting needs no shown window.
  Grid sorted;
  sorted.setMaxCols(3);
  sorted.setMaxRows(5);
  sorted.setCol(1);
  sorted.setRow(-1);
  sorted.setCellType(Grid::Integer);
  sorted.setCol(3);
  sorted.setCellType(Grid::Float);
  sorted.setTypeFloatDecimalPlaces(2);
  // Column 2 holds texts, some of them numbers ("-" and "n/a" are not).
  const char* texts[] = {"10", "9", "-", "100", "n/a"};
  const double values[] = {2.5, 1, 2.5, -3, 7};
  for (int r = 1; r <= 5; ++r) {
    // Column 1 holds the row's original number, so reading it downwards after a sort spells out
    // the new order.
    sorted.setValue(1, r, r);
    sorted.setText(2, r, texts[r - 1]);
    sorted.setValue(3, r, values[r - 1]);
  }
  auto ids = [&] {
    QStringList cells;
    for (int r = 1; r <= 5; ++r) cells << sorted.text(1, r);
    return cells.join(' ');
  };
  sorted.sortRows(3, true);
  // The values in that order are -3, 1, 2.5, 2.5 and 7.
  EXPECT_EQ(ids(), "4 2 1 3 5");  // 1 and 3 tie and keep their order
  // Type and text must travel with the row: the -3 now on top still shows two decimals.
  EXPECT_EQ(sorted.cellType(3, 1), Grid::Float);
  EXPECT_EQ(sorted.text(3, 1), "-3.00");
  sorted.sortRows(2, false);
  // Ascending, column 2 would read 9, 10, 100, "-", "n/a", from rows 2, 1, 4, 3, 5; descending is
  // that order turned round. Compared as text, "9" would come before "100" here.
  EXPECT_EQ(ids(), "5 3 4 1 2");  // texts after numbers, reversed; 100 > 10 > 9 by value
  sorted.sortRows(1, true);
  EXPECT_EQ(ids(), "1 2 3 4 5");
  // Back in the first order, row 4 has its own text again, so the columns stayed together through
  // three sorts.
  EXPECT_EQ(sorted.text(2, 4), "100");
}

namespace {
TEST_F(GridTest, SeveralSelectedRowsReadInAscendingOrderHiddenOnesToo) {
  grid.setMaxRows(5);
  grid.setSelectionMode(QAbstractItemView::ExtendedSelection);
  grid.setSelectionBehavior(QAbstractItemView::SelectRows);
  grid.setGridRowHidden(2, true);
  EXPECT_TRUE(grid.isGridRowHidden(2));
  EXPECT_FALSE(grid.isGridRowHidden(9)) << "a row outside the grid is not hidden";
  // Selected out of order on purpose, and row 2 is hidden: the list must come back sorted and
  // still hold it.
  for (int row : {5, 2, 4}) grid.setRowSelected(row, true);
  EXPECT_EQ(grid.selectedRowNumbers(), (QList<int>{2, 4, 5}));
  grid.setRowSelected(4, false);
  grid.setRowSelected(7, true);  // outside: ignored
  EXPECT_EQ(grid.selectedRowNumbers(), (QList<int>{2, 5}));
  grid.clearSelection();
  EXPECT_TRUE(grid.selectedRowNumbers().isEmpty());
}

TEST_F(GridTest, CtrlClicksSelectSeveralWholeRowsAPlainClickOne) {
  grid.setMaxRows(5);
  grid.setMultiSelect(true);
  // Sends the press and release by hand with the modifier keys in both. The point is in column 2,
  // so a selected row also shows that a click on one cell takes the whole row.
  auto clickRow = [&](int row, Qt::KeyboardModifiers keys) {
    const QPointF at = grid.visualRect(grid.model()->index(row - 1, 1)).center();
    QMouseEvent press(QEvent::MouseButtonPress, at, grid.viewport()->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, keys);
    QMouseEvent release(QEvent::MouseButtonRelease, at, grid.viewport()->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                        keys);
    QApplication::sendEvent(grid.viewport(), &press);
    QApplication::sendEvent(grid.viewport(), &release);
  };
  clickRow(4, Qt::NoModifier);
  clickRow(1, Qt::ControlModifier);
  clickRow(3, Qt::ControlModifier);
  // The clicks went 4, 1, 3; the answer is in row order.
  EXPECT_EQ(grid.selectedRowNumbers(), (QList<int>{1, 3, 4}));
  clickRow(3, Qt::ControlModifier);  // a second Ctrl click takes the row out
  EXPECT_EQ(grid.selectedRowNumbers(), (QList<int>{1, 4}));
  // A plain click drops rows 1 and 4 before it takes row 2.
  clickRow(2, Qt::NoModifier);
  EXPECT_EQ(grid.selectedRowNumbers(), (QList<int>{2}));
  grid.setMultiSelect(false);
  clickRow(5, Qt::ControlModifier);
  // With multiple selection off, Ctrl may select the row or clear it, but it must not add a second
  // one.
  EXPECT_LE(grid.selectedRowNumbers().size(), 1);
}

TEST_F(GridTest, ClipTextLeavesOutHiddenRowsAndColumns) {
  grid.setColHeaderText(1, "Value");
  grid.setColHeaderText(3, "Count");
  for (int r = 1; r <= 3; ++r) {
    grid.setText(1, r, QString("v%1").arg(r));
    grid.setText(2, r, "hidden");
    grid.setText(3, r, QString::number(r * 10));
  }
  // Width 0 is what hides a column, so columns 2 and 4 drop out and leave a single tab between 1
  // and 3.
  grid.setColWidthPixels(2, 0);
  grid.setColWidthPixels(4, 0);
  grid.setGridRowHidden(2, true);
  // The heading line comes first, and row 2 is missing altogether, with no blank line in its
  // place.
  EXPECT_EQ(grid.clipText(), "Value\tCount\r\nv1\t10\r\nv3\t30\r\n");
}

TEST_F(GridTest, ColoursAndCharacterWidths) {
  // A cell whose colour was never set reports an invalid colour, which callers can tell from
  // black.
  EXPECT_FALSE(grid.backColour(1, 1).isValid());
  grid.setCol(4);
  grid.setRow(2);
  grid.setBackColour(QColor(0, 0, 128));
  grid.setForeColour(Qt::white);
  EXPECT_EQ(grid.backColour(4, 2), QColor(0, 0, 128));
  EXPECT_EQ(grid.foreColour(4, 2), QColor(Qt::white));
  EXPECT_FALSE(grid.backColour(4, 1).isValid()) << "only the chosen cell";
  const int average = QFontMetrics(grid.font()).averageCharWidth();
  grid.setColWidthChars(3, 6);
  // A width in characters is that many average character widths of the grid's font, with no margin
  // added, so reading it back gives 6 again.
  EXPECT_EQ(grid.colWidthPixels(3), 6 * average);
  EXPECT_NEAR(grid.colWidthChars(3), 6.0, 1e-9);
}
}  // namespace

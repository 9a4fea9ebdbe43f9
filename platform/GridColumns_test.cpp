/*
 * Checks the column and cell routines against a real grid that is never shown. A table of cases
 * runs the column routines through the same checks, and the tests after it cover what the table
 * leaves out: number display, captions, tick values and the single-cell routines. The tests build
 * their own small grids, call a routine and read the result back by column and row. Neighbouring
 * cells are read too, since a block left open or set too wide would show up there.
 */
#include "platform/GridColumns.h"

#include "platform/Grid.h"

#include <functional>
#include <gtest/gtest.h>

namespace {

// One routine with its arguments bound, and what column 2 must look like afterwards. The name goes
// into the failure messages, because the cases share one loop.
struct ColumnCase {
  const char* name;
  std::function<void(Grid&)> apply;  // prepares column 2
  Grid::CellType type;
  bool locked;
  Grid::HAlign align;
};

TEST(ColumnCellTypes, EachRoutineSetsItsTypeLockAndAlignmentOnTheWholeColumnOnly) {
  const ColumnCase cases[] = {
      {"float", [](Grid& g) { SetColFloat(2, 4, g); }, Grid::Float, true, Grid::AlignRight},
      {"integer", [](Grid& g) { SetColInteger(2, g); }, Grid::Integer, true, Grid::AlignRight},
      {"static right", [](Grid& g) { SetColStaticText(2, g, 1); }, Grid::StaticText, true, Grid::AlignRight},
      {"static centre", [](Grid& g) { SetColStaticText(2, g, 2); }, Grid::StaticText, true, Grid::AlignCenter},
      {"check box", [](Grid& g) { SetColCheckBox(2, g, 2); }, Grid::CheckBox, false, Grid::AlignCenter},
      {"button", [](Grid& g) { SetColButton(2, g, "Edit"); }, Grid::Button, false, Grid::AlignLeft},
  };
  for (const ColumnCase& c : cases) {
    // A fresh grid for each case, so no type or lock carries over from the case before.
    Grid grid;
    grid.setMaxCols(3);
    grid.setMaxRows(4);
    c.apply(grid);
    for (int row = 1; row <= 4; ++row) {
      EXPECT_EQ(grid.cellType(2, row), c.type) << c.name << " row " << row;
      EXPECT_EQ(grid.isLocked(2, row), c.locked) << c.name << " row " << row;
      EXPECT_EQ(grid.hAlign(2, row), c.align) << c.name << " row " << row;
      // Columns 1 and 3 border the block on both sides; Edit is the type of a cell nobody has
      // prepared.
      EXPECT_EQ(grid.cellType(1, row), Grid::Edit) << c.name;
      EXPECT_EQ(grid.cellType(3, row), Grid::Edit) << c.name;
    }
    EXPECT_FALSE(grid.blockMode()) << c.name << ": block mode is left off";
    // Rows added afterwards are not prepared: the routines cover the rows present.
    grid.setMaxRows(5);
    EXPECT_EQ(grid.cellType(2, 5), Grid::Edit) << c.name;
  }
}

TEST(ColumnCellTypes, FloatColumnShowsItsDecimalsWithGroupedThousands) {
  Grid grid;
  grid.setMaxCols(2);
  grid.setMaxRows(2);
  grid.setText(1, 1, "1234.5");  // filled before the type is set
  SetColFloat(1, 1, grid);
  // 0.25 has an exact binary form, so it is a true tie between 0.2 and 0.3.
  grid.setValue(1, 2, 0.25);
  // The grouping comma belongs to the display only; the stored text stays plain digits.
  EXPECT_EQ(grid.text(1, 1), "1234.5");
  EXPECT_EQ(grid.displayText(1, 1), "1,234.5");
  EXPECT_EQ(grid.text(1, 2), "0.2");  // half to even at one decimal
}

TEST(ColumnCellTypes, ButtonColumnCaptionAndCheckBoxColumnValues) {
  Grid grid;
  grid.setMaxCols(2);
  grid.setMaxRows(2);
  SetColButton(1, grid, "Remove");
  SetColCheckBox(2, grid, 0);
  grid.setText(2, 2, "1");
  EXPECT_EQ(grid.buttonText(1, 1), "Remove");
  EXPECT_EQ(grid.buttonText(1, 2), "Remove");
  // Row 1 was given no text, and an empty check box cell counts as not ticked.
  EXPECT_FALSE(grid.isChecked(2, 1));
  EXPECT_TRUE(grid.isChecked(2, 2));
}

TEST(CellCellTypes, StaticTextCellChangesOnlyThatCell) {
  Grid grid;
  grid.setMaxCols(2);
  grid.setMaxRows(3);
  SetCellStaticText(2, 3, grid);
  EXPECT_EQ(grid.cellType(2, 3), Grid::StaticText);
  EXPECT_TRUE(grid.isLocked(2, 3));
  EXPECT_EQ(grid.cellType(2, 2), Grid::Edit);
  EXPECT_FALSE(grid.isLocked(2, 2));
  EXPECT_FALSE(grid.blockMode());
}

TEST(CellCellTypes, ComboCellListsItemsInOrderWithTheSelectionGiven) {
  Grid grid;
  grid.setMaxCols(3);
  grid.setMaxRows(3);
  SetCellComboBox(3, 2, grid, {"Numeric", "Categorical", "Excluded"}, 1);
  EXPECT_EQ(grid.cellType(3, 2), Grid::ComboBox);
  EXPECT_FALSE(grid.isLocked(3, 2));
  EXPECT_EQ(grid.comboItems(3, 2), QStringList({"Numeric", "Categorical", "Excluded"}));
  EXPECT_EQ(grid.text(3, 2), "Categorical");
  EXPECT_EQ(grid.cellType(3, 1), Grid::Edit);
  EXPECT_EQ(grid.cellType(2, 2), Grid::Edit);

  // A second call on another cell works without any reset in between, and a list of one item needs
  // no tab.
  SetCellComboBox(1, 1, grid, {"only"}, 0);
  EXPECT_EQ(grid.comboItems(1, 1), QStringList({"only"}));
  EXPECT_EQ(grid.text(1, 1), "only");
}

}  // namespace

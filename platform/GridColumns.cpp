/*
 * Prepares cells by steering the grid's own position properties: a routine points column and row
 * at its target, sets the cell type, then that type's options, then the lock. The routines that
 * fill a column share one helper to open a block over the rows and another to close it, so block
 * mode is off again when they return. The column and row they chose stay set on the grid, so a
 * caller that goes on setting properties must choose its own cell first.
 */
#include "platform/GridColumns.h"

#include "platform/Grid.h"

namespace {

// Any code other than right or centre, a negative one included, falls back to left.
Grid::HAlign alignmentFromCode(int32_t code) {
  switch (code) {
    case Grid::AlignRight: return Grid::AlignRight;
    case Grid::AlignCenter: return Grid::AlignCenter;
    default: return Grid::AlignLeft;
  }
}

// The column from row 1 to the grid's current row count, in block mode.
void beginColumnBlock(Grid& grid, int col) {
  grid.setCol(col);
  grid.setCol2(col);
  grid.setRow(1);
  grid.setRow2(grid.maxRows());
  grid.setBlockMode(true);
}

void endBlock(Grid& grid) { grid.setBlockMode(false); }

}  // namespace

void SetColFloat(int16_t col, int16_t decimals, Grid& grid) {
  beginColumnBlock(grid, col);
  grid.setCellType(Grid::Float);
  grid.setTypeFloatDecimalPlaces(decimals);
  grid.setTypeFloatSeparator(true);
  grid.setLock(true);
  endBlock(grid);
}

void SetColInteger(int16_t col, Grid& grid) {
  beginColumnBlock(grid, col);
  grid.setCellType(Grid::Integer);
  grid.setLock(true);
  endBlock(grid);
}

void SetColStaticText(int16_t col, Grid& grid, int32_t alignment) {
  beginColumnBlock(grid, col);
  grid.setCellType(Grid::StaticText);
  grid.setTypeHAlign(alignmentFromCode(alignment));
  grid.setLock(true);
  endBlock(grid);
}

void SetCellStaticText(int16_t col, int32_t row, Grid& grid) {
  grid.setCol(col);
  grid.setCol2(col);
  grid.setRow(row);
  grid.setRow2(row);
  grid.setBlockMode(true);
  grid.setCellType(Grid::StaticText);
  grid.setLock(true);
  endBlock(grid);
}

void SetColCheckBox(int16_t col, Grid& grid, int32_t alignment) {
  beginColumnBlock(grid, col);
  grid.setCellType(Grid::CheckBox);
  grid.setTypeHAlign(alignmentFromCode(alignment));
  grid.setLock(false);
  endBlock(grid);
}

void SetColButton(int16_t col, Grid& grid, const QString& caption) {
  beginColumnBlock(grid, col);
  grid.setCellType(Grid::Button);
  grid.setTypeButtonText(caption);
  grid.setLock(false);
  endBlock(grid);
}

void SetCellComboBox(int32_t col, int32_t row, Grid& grid, const QStringList& items, int16_t selection) {
  // No block is opened here, so block mode must be off on entry, as the other routines leave it.
  grid.setCol(col);
  grid.setRow(row);
  grid.setCellType(Grid::ComboBox);
  // The items travel as one tab-separated string, so an item must not contain a tab itself.
  grid.setTypeComboBoxList(items.join(QLatin1Char('\t')));
  grid.setTypeComboBoxCurSel(selection);
  grid.setLock(false);
}

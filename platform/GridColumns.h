#pragma once
// Cell types for a whole column, or one cell, of a spreadsheet grid, so that every grid
// window prepares its grids the same way. Columns and rows count from 1; each routine
// changes only the grid it is given.
#include <QStringList>
#include <cstdint>

class Grid;

// Float with `decimals` places and grouped thousands, rows 1 to the row count; locked.
void SetColFloat(int16_t col, int16_t decimals, Grid& grid);
// Whole numbers, rows 1 to the row count; locked.
void SetColInteger(int16_t col, Grid& grid);
// Static text with the grid's alignment code (0 left, 1 right, 2 centre); locked.
void SetColStaticText(int16_t col, Grid& grid, int32_t alignment);
// One static-text cell; locked.
void SetCellStaticText(int16_t col, int32_t row, Grid& grid);
// Check boxes with the given alignment, rows 1 to the row count; the user may tick them.
void SetColCheckBox(int16_t col, Grid& grid, int32_t alignment);
// Buttons showing `caption`, rows 1 to the row count; the user may press them.
void SetColButton(int16_t col, Grid& grid, const QString& caption);
// One drop-down cell listing `items` in order with the 0-based position `selection`
// selected (-1 none); the user may pick another item.
void SetCellComboBox(int32_t col, int32_t row, Grid& grid, const QStringList& items, int16_t selection);

#pragma once
// The plain grid of the lift tables, the query tables, the weights viewer and the
// distribution table: a QTableWidget whose fixed rows and columns are cells of the grid
// itself (rows and columns count from 0, the fixed ones first), with per-cell colours,
// fonts and alignment, sizes in twips, a switch for drawing, a sort of the data rows, the
// text of a selection as TAB/CR text, and the cell under the mouse.
//
// Every cell exists from the moment the grid has it, so each one carries its own colours:
// the area beyond the cells keeps a colour of its own.
#include <QColor>
#include <QFont>
#include <QTableWidget>
#include <vector>

class FlexGrid : public QTableWidget {
  Q_OBJECT

 public:
  // The alignment codes of the grid's design: horizontal third by three, vertical within it.
  enum Alignment {
    AlignLeftTop = 0, AlignLeftCenter = 1, AlignLeftBottom = 2,
    AlignCenterTop = 3, AlignCenterCenter = 4, AlignCenterBottom = 5,
    AlignRightTop = 6, AlignRightCenter = 7, AlignRightBottom = 8,
    AlignGeneral = 9  // numbers to the right, text to the left, vertically centred
  };
  enum SortOrder { Ascending, Descending };

  explicit FlexGrid(QWidget* parent = nullptr);

  int rows() const { return rowCount(); }
  int cols() const { return columnCount(); }
  // Changing the size keeps the cells that stay; new cells start plain.
  void setRows(int count);
  void setCols(int count);
  int fixedRows() const { return fixedRows_; }
  int fixedCols() const { return fixedCols_; }
  // Fixed counts are limited to the grid's size; cells that change kind get that kind's colours.
  void setFixedRows(int count);
  void setFixedCols(int count);
  bool isFixed(int row, int col) const { return row < fixedRows_ || col < fixedCols_; }

  QString textMatrix(int row, int col) const;
  void setTextMatrix(int row, int col, const QString& text);
  // Empties every cell and gives it the plain look of its kind; sizes and counts stay.
  void clearCells();

  // Colours of the two kinds of cell, used by new cells and by resetCellLook.
  QColor fixedBackColour() const { return fixedBack_; }
  QColor fixedForeColour() const { return fixedFore_; }
  QColor backColour() const { return back_; }
  QColor foreColour() const { return fore_; }
  // Setting a kind's colour repaints every cell of that kind that still has the old colour.
  void setFixedBackColour(const QColor& colour);
  void setFixedForeColour(const QColor& colour);
  void setBackColour(const QColor& colour);
  void setForeColour(const QColor& colour);
  // The area of the control that no cell covers.
  QColor backColourBkg() const { return bkg_; }
  void setBackColourBkg(const QColor& colour);
  QColor gridLineColour() const { return gridLine_; }
  void setGridLineColour(const QColor& colour);

  QColor cellBackColour(int row, int col) const;
  QColor cellForeColour(int row, int col) const;
  void setCellBackColour(int row, int col, const QColor& colour);
  void setCellForeColour(int row, int col, const QColor& colour);
  // Gives a cell the colours, font and alignment that its kind and column give it.
  void resetCellLook(int row, int col);

  QFont cellFont(int row, int col) const;
  void setCellFont(int row, int col, const QFont& font);
  void setCellFontBold(int row, int col, bool bold);
  void setCellFontSize(int row, int col, double points);
  void setCellFontName(int row, int col, const QString& family);

  Alignment cellAlignment(int row, int col) const;
  void setCellAlignment(int row, int col, Alignment alignment);
  // Every cell of the column, and the cells the column gains later.
  void setColAlignment(int col, Alignment alignment);

  // Sizes in twips, as window layouts give them.
  int colWidth(int col) const;
  void setColWidth(int col, int twips);
  int rowHeight(int row) const;
  void setRowHeight(int row, int twips);
  // Columns 0 to lastCol (-1: every column) widen, never narrow, to hold the texts they
  // show, each cell in its own font; a column set to 0 width stays hidden.
  void widenColumnsToText(int lastCol = -1);
  int allColsWidth() const;   // twips of all columns together
  int allRowsHeight() const;  // twips of all rows together

  // Drawing off for bulk changes; on again repaints once.
  bool redraw() const { return redraw_; }
  void setRedraw(bool on);

  // Sorts the data rows (below the fixed rows) by one column, leaving the first
  // keepFirst data rows where they are. Two cells that both hold numbers compare as
  // numbers, anything else as text; rows that compare equal keep their order, and each
  // row moves whole with its colours and fonts.
  void sortRows(int col, SortOrder order, int keepFirst = 0);

  // The current cell and the selected block (row/col to rowSel/colSel, either way round).
  int row() const { return currentRow(); }
  int col() const { return currentColumn(); }
  void setRowCol(int row, int col);  // the current cell; the selection shrinks to it
  void selectBlock(int row1, int col1, int row2, int col2);
  int rowSel() const { return rowSel_; }
  int colSel() const { return colSel_; }
  // The text of the selected block: cells joined by TAB, rows by CR, as the grid's own
  // copy gives it. clipOf names the block itself.
  QString clip() const;
  QString clipOf(int row1, int col1, int row2, int col2) const;

  // The cell under the mouse when it last moved or was pressed over the grid; -1 outside.
  int mouseRow() const { return mouseRow_; }
  int mouseCol() const { return mouseCol_; }

  // Whether text reads as a number for the sort (plain decimal text, "." as decimal point).
  static bool readsAsNumber(const QString& text, double* value = nullptr);

 signals:
  // A mouse button pressed over a cell (fixed cells too), after mouseRow/mouseCol are set.
  void mouseDown(Qt::MouseButton button, int row, int col);

 protected:
  bool viewportEvent(QEvent* event) override;

 private:
  QTableWidgetItem* cell(int row, int col);  // null out of range
  const QTableWidgetItem* cellAt(int row, int col) const;
  void fillMissingCells();
  void applyKind(int row, int col);
  void recolourKind(bool fixed, const QColor& oldBack, const QColor& oldFore);
  void trackMouse(const QPoint& at);
  void applySheet();

  int fixedRows_ = 1, fixedCols_ = 1;
  QColor fixedBack_, fixedFore_, back_, fore_, bkg_, gridLine_;
  std::vector<Alignment> colAlign_;
  bool redraw_ = true;
  int rowSel_ = -1, colSel_ = -1;
  int mouseRow_ = -1, mouseCol_ = -1;
};

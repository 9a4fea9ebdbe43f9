#pragma once
// The spreadsheet grid of the workbench's grid windows: a QTableWidget whose cells carry a
// cell type (edit, float, whole number, static text, button, combo box, check box), a lock,
// float decimals, a horizontal alignment, a button caption and a combo list with its
// selected position. Columns and rows count from 1, as the windows' code does.
//
// Cell options are set the way the windows' design sets them: choose one cell with
// setCol/setRow, or a block with setCol/setRow/setCol2/setRow2 and block mode on, then set
// the options; each option setter applies to that choice. Only this class knows how a cell
// type maps onto Qt.
#include <QColor>
#include <QCursor>
#include <QStringList>
#include <QHash>
#include <QTableWidget>
#include <functional>

class Grid : public QTableWidget {
  Q_OBJECT

 public:
  // The design's cell-type codes.
  enum CellType { Edit = 1, Float = 2, Integer = 3, StaticText = 5, Button = 7, ComboBox = 8, CheckBox = 10 };
  // The design's horizontal alignment codes.
  enum HAlign { AlignLeft = 0, AlignRight = 1, AlignCenter = 2 };

  explicit Grid(QWidget* parent = nullptr);

  int maxCols() const { return columnCount(); }
  int maxRows() const { return rowCount(); }
  void setMaxCols(int count);
  void setMaxRows(int count);

  // The cells the option setters act on. -1 in a column or row means all of them.
  void setCol(int col) { col_ = col; }
  void setRow(int row) { row_ = row; }
  void setCol2(int col) { col2_ = col; }
  void setRow2(int row) { row2_ = row; }
  int col() const { return col_; }
  int row() const { return row_; }
  void setBlockMode(bool on) { blockMode_ = on; }
  bool blockMode() const { return blockMode_; }

  // Options of the chosen cells.
  void setCellType(CellType type);
  void setLock(bool locked);
  void setTypeFloatDecimalPlaces(int decimals);
  void setTypeFloatSeparator(bool on);  // group thousands in what the cell shows
  // Floating-point cells: the range a value may take. A value outside it, typed or set,
  // is refused and the cell keeps what it held.
  void setTypeFloatMin(double minimum);
  void setTypeFloatMax(double maximum);
  void setTypeHAlign(HAlign align);
  void setTypeButtonText(const QString& caption);
  void setTypeComboBoxList(const QString& tabSeparatedItems);
  void setTypeComboBoxCurSel(int index);  // 0-based list position, -1 none
  void setBackColour(const QColor& colour);
  void setForeColour(const QColor& colour);
  // Whole-number cells: the range a user may enter, and spin buttons stepping by inc
  // (wrapping from one end to the other only when wrap is on).
  void setTypeIntegerMin(int minimum);
  void setTypeIntegerMax(int maximum);
  void setTypeSpin(bool on);
  void setTypeSpinInc(int inc);
  void setTypeSpinWrap(bool on);

  // One cell's state.
  CellType cellType(int col, int row) const;
  bool isLocked(int col, int row) const;
  int floatDecimals(int col, int row) const;
  bool floatSeparator(int col, int row) const;
  double floatMin(int col, int row) const;  // -infinity when none was set
  double floatMax(int col, int row) const;  // +infinity when none was set
  HAlign hAlign(int col, int row) const;
  QString buttonText(int col, int row) const;
  QStringList comboItems(int col, int row) const;
  int comboCurSel(int col, int row) const;
  void setComboCurSel(int col, int row, int index);
  int integerMin(int col, int row) const;  // INT_MIN when none was set
  int integerMax(int col, int row) const;  // INT_MAX when none was set
  bool hasSpin(int col, int row) const;
  int spinInc(int col, int row) const;     // 1 when none was set
  bool spinWraps(int col, int row) const;
  // One press of a spin button of a whole-number cell: up (true) or down; false when the
  // cell has no spin buttons or is locked.
  bool spin(int col, int row, bool up);

  // A cell's value as text: floats with their decimals and "." whatever the locale, whole
  // numbers as plain decimals, check boxes "1" or "0", combo boxes the selected item.
  QString text(int col, int row) const;
  // Setting text converts it to the cell's type (typed numbers may use "," or ".").
  void setText(int col, int row, const QString& text);
  double value(int col, int row) const;  // numeric cells; 0 when empty
  // False when the value is refused (not finite, or outside a float cell's range).
  bool setValue(int col, int row, double value);
  bool isChecked(int col, int row) const;
  void setChecked(int col, int row, bool checked);
  // What the cell shows (thousands separators and all).
  QString displayText(int col, int row) const;

  // A cell's colours; invalid when none was set.
  QColor backColour(int col, int row) const;
  QColor foreColour(int col, int row) const;

  // Rows by number from 1: hidden rows keep their cells and their place.
  bool isGridRowHidden(int row) const { return row >= 1 && row <= rowCount() && isRowHidden(row - 1); }
  void setGridRowHidden(int row, bool hidden) {
    if (row >= 1 && row <= rowCount()) setRowHidden(row - 1, hidden);
  }
  // Selected rows (whole or in part), from 1, in ascending order; hidden rows count too.
  QList<int> selectedRowNumbers() const;
  // Adds the whole row to the selection or takes it out, leaving the other rows alone.
  void setRowSelected(int row, bool selected);
  // Whole rows selected by the mouse, several with Ctrl (and Shift for a run); off: one cell.
  void setMultiSelect(bool on);

  // Bold text in one cell.
  void setCellBold(int col, int row, bool bold);
  bool isCellBold(int col, int row) const;
  // The mouse pointer over button cells (the grid's usual one elsewhere).
  void setButtonCursor(const QCursor& cursor);
  bool hasButtonCursor() const { return hasButtonCursor_; }

  // Row 0 is the heading row: text(col, 0) and setText(col, 0, ...) reach these too.
  void setColHeaderText(int col, const QString& text);
  QString colHeaderText(int col) const;
  void setRowHeaderText(int row, const QString& text);
  // A width of 0 hides the column, as the design hides columns; any other width shows it.
  void setColWidthPixels(int col, int width);
  int colWidthPixels(int col) const;
  // Height of the heading row.
  void setHeadingRowHeight(int pixels);
  // Widths in characters of the grid's font (its average character width).
  void setColWidthChars(int col, double chars);
  double colWidthChars(int col) const;
  // The widest text the column shows (heading included), in pixels of the grid's font.
  int widestTextPixels(int col) const;
  // A shown column gets factor times its widest text (plus the cell's margins); a hidden
  // column stays hidden. The column is fitted again when the grid's font changes (a
  // desktop's font may arrive after the window was built), until its width is set. A
  // column given `atLeast` (its design width, in pixels) never becomes narrower than that.
  void fitColumnToText(int col, double factor, int atLeast = 0);
  // The block as text for the clipboard: cells as shown, a TAB between cells, CR LF after
  // each row; row 0 is the heading row. Columns and rows outside the grid are left out.
  QString blockText(int col, int row, int col2, int row2) const;

  // The shown cells, heading row included, hidden rows and columns left out, in the form of
  // blockText; copyToClipboard puts that text on the clipboard.
  QString clipText() const;
  void copyToClipboard() const;

  // Sorts whole rows 1..maxRows by one column: numbers (number cells, and texts that read
  // as numbers) by value, before other texts, which compare as text; equal keys keep their
  // order. Every cell moves with its row.
  void sortRows(int keyCol, bool ascending);

  // Data roles carried by every cell (used by the delegate and read by tests).
  enum Role {
    TypeRole = Qt::UserRole + 1, LockRole, DecimalsRole, SeparatorRole, AlignRole,
    ButtonTextRole, ComboItemsRole, ComboSelRole, ValueRole,
    IntMinRole, IntMaxRole, SpinRole, SpinIncRole, SpinWrapRole, FloatMinRole, FloatMaxRole
  };

 signals:
  // A button cell pressed, or a check box cell toggled by the user.
  void buttonClicked(int col, int row);
  // The user changed a cell (typed, picked a combo item, toggled a check box).
  void cellEdited(int col, int row);

 protected:
  bool viewportEvent(QEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  friend class GridDelegate;
  struct Fitted {
    double factor;
    int atLeast;
  };
  QHash<int, Fitted> fittedColumns_;  // refitted when the font changes
  QTableWidgetItem* cell(int col, int row);  // created on demand; null out of range
  const QTableWidgetItem* cellAt(int col, int row) const;
  void forChosen(const std::function<void(QTableWidgetItem*)>& apply);
  void refreshCell(QTableWidgetItem* item);
  bool floatInRange(int col, int row, double value) const;
  void userEdited(int col, int row) { emit cellEdited(col, row); }
  void userPressedButton(int col, int row) { emit buttonClicked(col, row); }

  int col_ = 1, row_ = 1, col2_ = 1, row2_ = 1;
  bool blockMode_ = false;
  bool refreshing_ = false;
  bool hasButtonCursor_ = false;
  QCursor buttonCursor_;
};

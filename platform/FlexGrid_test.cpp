/*
 * Checks the grid through its public calls: sorting, reading numbers, cell looks, sizes, drawing,
 * selection and the mouse. Tests build their own grid, so no state passes from one to the next.
 * The sort tests fill a key column and a tag column with fillKeys, sort, and read a column back
 * with column(), so the tags tell which row went where. The mouse test sends events straight to
 * the viewport with mouseAt. Grids are widgets, so a QApplication has to exist before these tests
 * run.
 */
#include "platform/FlexGrid.h"

#include "platform/Twips.h"

#include <QApplication>
#include <QMouseEvent>
#include <QStringList>
#include <gtest/gtest.h>
#include <vector>

namespace {

// One fixed row, one fixed column; column 1 holds the sort keys, column 2 a tag per row.
void fillKeys(FlexGrid& grid, const QStringList& keys) {
  // Sizes come before texts, because a text set outside the grid is ignored. Four keys give five
  // rows, the extra one being heading row 0.
  grid.setRows(int(keys.size()) + 1);
  grid.setCols(3);
  grid.setTextMatrix(0, 1, "key");
  for (int i = 0; i < keys.size(); ++i) {
    // The row number starts at 1 and travels with its row, so a later sort by column 0 can bring
    // back the first order.
    grid.setTextMatrix(i + 1, 0, QString::number(i + 1));
    grid.setTextMatrix(i + 1, 1, keys[i]);
    // Key 0 gets tag "a", key 3 gets "d"; the tags stay distinct where the keys repeat, which is
    // what shows whether equal rows kept their order.
    grid.setTextMatrix(i + 1, 2, QString(QChar('a' + i)));
  }
}

// Reads from the first data row on, so entry 0 belongs to row fixedRows() and headings never enter
// the comparison.
QStringList column(const FlexGrid& grid, int col) {
  QStringList out;
  for (int r = grid.fixedRows(); r < grid.rows(); ++r) out << grid.textMatrix(r, col);
  return out;
}

// Sends one mouse event to the centre of a cell. The cell needs an item and a place inside the
// shown viewport, so the grid has to be sized and shown first.
void mouseAt(FlexGrid& grid, QEvent::Type type, int row, int col, Qt::MouseButton button = Qt::LeftButton) {
  const QPointF at = grid.visualItemRect(grid.item(row, col)).center();
  // Qt gives a move no button of its own, and the held buttons are set only for a press, so a move
  // here is one with no button down.
  QMouseEvent event(type, at, grid.viewport()->mapToGlobal(at), type == QEvent::MouseMove ? Qt::NoButton : button,
                    type == QEvent::MouseButtonPress ? button : Qt::NoButton, Qt::NoModifier);
  // sendEvent delivers at once, so the grid has handled the event by the time this returns.
  QApplication::sendEvent(grid.viewport(), &event);
}

struct SortCase {
  const char* name;
  QStringList keys;
  FlexGrid::SortOrder order;
  int keepFirst;
  QStringList expectedTags;  // column 2 after the sort
};

// The first case shows the difference from a text sort: keys 10, 9, 2.5, -1 carry tags a to d and
// must come out as d, c, b, a, whereas as text "10" would stand before "9".
TEST(FlexGridSort, NumbersAsNumbersTextAsTextStableAndKeepsLeadingRows) {
  // In the mixed case 9 and 10 compare as numbers and the words as text, giving 9, 10, apple,
  // pear, or b, d, c, a. In the equal-key cases, descending must give a, c, b, d; merely reversing
  // the ascending result b, d, a, c would give c, a, d, b. The last case keeps five rows of a grid
  // with two data rows, so the count has to be held to what is there.
  const std::vector<SortCase> cases = {
      {"numbers compare as numbers", {"10", "9", "2.5", "-1"}, FlexGrid::Ascending, 0, {"d", "c", "b", "a"}},
      {"descending numbers", {"10", "9", "2.5", "-1"}, FlexGrid::Descending, 0, {"a", "b", "c", "d"}},
      {"exponent and spaces", {" 1e3", "20 ", "3"}, FlexGrid::Ascending, 0, {"c", "b", "a"}},
      {"text against numbers is text", {"pear", "9", "apple", "10"}, FlexGrid::Ascending, 0, {"b", "d", "c", "a"}},
      {"empty cells sort first", {"5", "", "x"}, FlexGrid::Ascending, 0, {"b", "a", "c"}},
      {"equal keys keep their order", {"2", "1", "2", "1"}, FlexGrid::Ascending, 0, {"b", "d", "a", "c"}},
      {"equal keys keep their order descending", {"2", "1", "2", "1"}, FlexGrid::Descending, 0, {"a", "c", "b", "d"}},
      {"first data row left alone", {"9", "3", "1", "2"}, FlexGrid::Ascending, 1, {"a", "c", "d", "b"}},
      {"two rows left alone", {"9", "8", "1", "2"}, FlexGrid::Descending, 2, {"a", "b", "d", "c"}},
      {"nothing left to sort", {"9", "8"}, FlexGrid::Ascending, 5, {"a", "b"}},
  };
  for (const SortCase& c : cases) {
    FlexGrid grid;
    fillKeys(grid, c.keys);
    grid.sortRows(1, c.order, c.keepFirst);
    EXPECT_EQ(column(grid, 2), c.expectedTags) << c.name;
    // The heading is text among number keys, so it would move if the fixed row took part in the
    // sort.
    EXPECT_EQ(grid.textMatrix(0, 1), "key") << c.name;
  }
}

// Keys "3", "1", "2" stand in rows 2 to 4 with row numbers 2, 3, 4. Sorted they read 1, 2, 3, and
// their row numbers 3, 4, 2.
TEST(FlexGridSort, RowsMoveWholeWithTheirLookAndFixedRowsStay) {
  FlexGrid grid;
  // The fixed count is limited to the grid's size, so this relies on a new grid having at least
  // two rows.
  grid.setFixedRows(2);
  fillKeys(grid, {"header", "3", "1", "2"});  // row 1 is the second fixed row
  // Both looks are put on the row of key "3", one on its tag and one on its key, to show that
  // cells of different columns move together.
  grid.setCellBackColour(2, 2, QColor(255, 0, 0));
  grid.setCellFontBold(2, 1, true);
  grid.sortRows(1, FlexGrid::Ascending);
  EXPECT_EQ(grid.textMatrix(1, 1), "header");
  EXPECT_EQ(column(grid, 1), (QStringList{"1", "2", "3"}));
  EXPECT_EQ(column(grid, 0), (QStringList{"3", "4", "2"}));  // the row numbers moved along
  EXPECT_EQ(grid.cellBackColour(4, 2), QColor(255, 0, 0));   // "3" went to the last row
  EXPECT_TRUE(grid.cellFont(4, 1).bold());
  EXPECT_FALSE(grid.cellFont(2, 1).bold());
  // Sorting back by the first column restores the natural order.
  grid.sortRows(0, FlexGrid::Ascending);
  // The row numbers 2, 3, 4 are back in order, and with them the keys 3, 1, 2.
  EXPECT_EQ(column(grid, 1), (QStringList{"3", "1", "2"}));
}

// With a cycle among the keys no result is the right one, so only the set of rows is checked.
TEST(FlexGridSort, AnOrderThatIsNoStrictOrderStillGivesEveryRowOnce) {
  // "2" < "10" as numbers, "10" < "1x" and "1x" < "2" as text: a cycle.
  FlexGrid grid;
  const QStringList keys = {"2", "10", "1x", "2", "1x", "10", "0", "z"};
  fillKeys(grid, keys);
  grid.sortRows(1, FlexGrid::Ascending);
  QStringList after = column(grid, 1);
  QStringList before = keys;
  // Both lists are put into plain text order before comparing, so a row lost or doubled by the
  // sort shows as a difference.
  after.sort();
  before.sort();
  EXPECT_EQ(after, before);
}

// The grid has columns 0 to 2, so 7 lies past the end and -1 before the start.
TEST(FlexGridSort, OutOfRangeColumnChangesNothing) {
  FlexGrid grid;
  fillKeys(grid, {"3", "1"});
  grid.sortRows(7, FlexGrid::Ascending);
  grid.sortRows(-1, FlexGrid::Ascending);
  EXPECT_EQ(column(grid, 1), (QStringList{"3", "1"}));
}

// Forms that general number readers often accept are refused here: "inf", "nan", hexadecimal and a
// decimal comma. Spaces around the number, a leading sign and an exponent are allowed.
TEST(FlexGridNumbers, ReadsOnlyPlainDecimalText) {
  struct Case { const char* text; bool number; double value; };
  for (auto [text, number, value] : {Case{"1", true, 1}, {" 2.5 ", true, 2.5}, {"-0.5", true, -0.5},
                                     {"1e3", true, 1000}, {".5", true, 0.5}, {"+4", true, 4},
                                     {"", false, 0}, {"abc", false, 0}, {"inf", false, 0}, {"nan", false, 0},
                                     {"0x10", false, 0}, {"1,5", false, 0}, {".", false, 0},
                                     {"1.2.3", false, 0}, {"+", false, 0}, {"12abc", false, 0}}) {
    // No case expects -99, so a call that returned true without writing the number would fail the
    // comparison below.
    double read = -99;
    EXPECT_EQ(FlexGrid::readsAsNumber(text, &read), number) << text;
    if (number) {
      EXPECT_DOUBLE_EQ(read, value) << text;
    }
  }
}

// Cell (0, 2) is fixed by its row and (3, 0) by its column; either is enough to make a cell fixed.
TEST(FlexGridCells, FixedCellsTakeTheirOwnColoursAndAreNotSelectable) {
  FlexGrid grid;
  grid.setRows(4);
  grid.setCols(3);
  EXPECT_EQ(grid.fixedRows(), 1);
  EXPECT_EQ(grid.fixedCols(), 1);
  EXPECT_EQ(grid.cellBackColour(0, 2), grid.fixedBackColour());
  EXPECT_EQ(grid.cellBackColour(3, 0), grid.fixedBackColour());
  EXPECT_EQ(grid.cellBackColour(1, 1), grid.backColour());
  EXPECT_FALSE(grid.item(0, 2)->flags() & Qt::ItemIsSelectable);
  EXPECT_TRUE(grid.item(1, 1)->flags() & Qt::ItemIsSelectable);

  grid.setFixedRows(2);  // row 1 becomes fixed, and back
  EXPECT_EQ(grid.cellBackColour(1, 1), grid.fixedBackColour());
  EXPECT_FALSE(grid.item(1, 1)->flags() & Qt::ItemIsSelectable);
  // Going back to one fixed row must also undo the colours that row 1 took on when it became
  // fixed.
  grid.setFixedRows(1);
  EXPECT_EQ(grid.cellBackColour(1, 1), grid.backColour());

  grid.setFixedRows(9);  // no more than the grid has
  EXPECT_EQ(grid.fixedRows(), 4);
  // The grid shrinks below its fixed count of 4, so the count has to come down to 2 with it.
  grid.setRows(2);
  EXPECT_EQ(grid.fixedRows(), 2);
}

// One fixed and one data cell get a colour of their own first; the later changes to each kind's
// colours must pass them by.
TEST(FlexGridCells, KindColoursRepaintOnlyCellsStillInTheOldColour) {
  FlexGrid grid;
  grid.setRows(3);
  grid.setCols(3);
  grid.setCellBackColour(0, 1, QColor(255, 0, 0));
  grid.setCellBackColour(2, 2, QColor(0, 255, 0));
  grid.setFixedBackColour(QColor(10, 20, 30));
  grid.setBackColour(QColor(40, 50, 60));
  grid.setForeColour(QColor(1, 2, 3));
  EXPECT_EQ(grid.cellBackColour(0, 1), QColor(255, 0, 0));
  EXPECT_EQ(grid.cellBackColour(0, 2), QColor(10, 20, 30));
  EXPECT_EQ(grid.cellBackColour(2, 2), QColor(0, 255, 0));
  EXPECT_EQ(grid.cellBackColour(1, 1), QColor(40, 50, 60));
  EXPECT_EQ(grid.cellForeColour(1, 1), QColor(1, 2, 3));
  // The text colour of the data cells must not reach the fixed ones.
  EXPECT_NE(grid.cellForeColour(0, 1), QColor(1, 2, 3));
  grid.setRows(4);  // new cells take the kind's present colours
  EXPECT_EQ(grid.cellBackColour(3, 1), QColor(40, 50, 60));
  EXPECT_EQ(grid.cellBackColour(3, 0), QColor(10, 20, 30));
}

// Growing adds plain cells around the old ones, while clearCells takes both text and colour from
// every cell and leaves the size at five by four.
TEST(FlexGridCells, SizeChangesKeepTextAndClearEmptiesWithoutResizing) {
  FlexGrid grid;
  grid.setRows(3);
  grid.setCols(3);
  grid.setTextMatrix(2, 2, "kept");
  grid.setCellBackColour(2, 2, QColor(1, 1, 1));
  grid.setRows(5);
  grid.setCols(4);
  EXPECT_EQ(grid.textMatrix(2, 2), "kept");
  EXPECT_EQ(grid.textMatrix(4, 3), "");
  grid.setTextMatrix(9, 9, "nowhere");  // out of range: ignored
  EXPECT_EQ(grid.textMatrix(9, 9), "");
  grid.clearCells();
  EXPECT_EQ(grid.rows(), 5);
  EXPECT_EQ(grid.cols(), 4);
  EXPECT_EQ(grid.textMatrix(2, 2), "");
  EXPECT_EQ(grid.cellBackColour(2, 2), grid.backColour());
}

// A code divided by three gives the horizontal part and the remainder the vertical one:
// AlignCenterBottom is 5, so 5 / 3 = 1 is centre and 5 % 3 = 2 is bottom.
TEST(FlexGridCells, AlignmentCodesMapOntoQtAndColumnsPassThemToNewRows) {
  struct Case { FlexGrid::Alignment code; Qt::Alignment qt; };
  FlexGrid grid;
  grid.setRows(2);
  grid.setCols(2);
  for (auto [code, qt] : {Case{FlexGrid::AlignLeftTop, Qt::AlignLeft | Qt::AlignTop},
                          {FlexGrid::AlignLeftCenter, Qt::AlignLeft | Qt::AlignVCenter},
                          {FlexGrid::AlignCenterCenter, Qt::AlignHCenter | Qt::AlignVCenter},
                          {FlexGrid::AlignCenterBottom, Qt::AlignHCenter | Qt::AlignBottom},
                          {FlexGrid::AlignRightCenter, Qt::AlignRight | Qt::AlignVCenter},
                          {FlexGrid::AlignRightBottom, Qt::AlignRight | Qt::AlignBottom}}) {
    grid.setCellAlignment(1, 1, code);
    EXPECT_EQ(grid.cellAlignment(1, 1), code);
    EXPECT_EQ(Qt::Alignment(grid.item(1, 1)->textAlignment()), qt) << int(code);
  }
  // General: numbers to the right, text to the left, following the text.
  grid.setCellAlignment(1, 1, FlexGrid::AlignGeneral);
  grid.setTextMatrix(1, 1, "12.5");
  EXPECT_EQ(Qt::Alignment(grid.item(1, 1)->textAlignment()), Qt::AlignRight | Qt::AlignVCenter);
  grid.setTextMatrix(1, 1, "n/a");
  EXPECT_EQ(Qt::Alignment(grid.item(1, 1)->textAlignment()), Qt::AlignLeft | Qt::AlignVCenter);

  grid.setColAlignment(1, FlexGrid::AlignLeftCenter);
  // Rows 2 and 3 are made after the column got its alignment, so they show whether new cells take
  // it over.
  grid.setRows(4);
  for (int r = 0; r < 4; ++r) EXPECT_EQ(grid.cellAlignment(r, 1), FlexGrid::AlignLeftCenter) << r;
  EXPECT_EQ(grid.cellAlignment(3, 0), FlexGrid::AlignGeneral);
}

TEST(FlexGridCells, FontsPerCell) {
  FlexGrid grid;
  grid.setRows(3);
  grid.setCols(3);
  grid.setCellFontSize(1, 1, 20);
  grid.setCellFontBold(1, 1, true);
  // QFont::family gives the name that was asked for, so the check below does not depend on the
  // font being installed.
  grid.setCellFontName(1, 2, "Arial");
  EXPECT_DOUBLE_EQ(grid.cellFont(1, 1).pointSizeF(), 20);
  EXPECT_TRUE(grid.cellFont(1, 1).bold());
  EXPECT_EQ(grid.cellFont(1, 2).family(), "Arial");
  EXPECT_FALSE(grid.cellFont(2, 2).bold());
  EXPECT_EQ(grid.cellFont(2, 2).pointSizeF(), grid.font().pointSizeF());
}

// The grid's own calls take twips, while Qt's columnWidth and rowHeight give pixels. At 96 dots
// per inch a pixel is 15 twips, so ten pixels are 150 twips.
TEST(FlexGridSizes, TwipsRoundTripThroughPixels) {
  FlexGrid grid;
  grid.setRows(3);
  grid.setCols(3);
  // Whole pixels at the screen's resolution come back unchanged.
  const int twipsPerPixel = pixelsToTwipsX(1);
  for (int twips : {0, 10 * twipsPerPixel, 100 * twipsPerPixel}) {
    grid.setColWidth(1, twips);
    EXPECT_EQ(grid.colWidth(1), twips);
    EXPECT_EQ(grid.columnWidth(1), twipsToPixelsX(twips));
  }
  grid.setRowHeight(2, 300);
  // FlexGrid has a rowHeight of its own in twips that hides Qt's; the qualified call reaches the
  // one in pixels.
  EXPECT_EQ(grid.QTableWidget::rowHeight(2), twipsToPixelsY(300));
  grid.setColWidth(0, 10 * twipsPerPixel);
  grid.setColWidth(1, 20 * twipsPerPixel);
  grid.setColWidth(2, 30 * twipsPerPixel);
  EXPECT_EQ(grid.allColsWidth(), 60 * twipsPerPixel);
  grid.setColWidth(2, -5);  // no negative widths
  EXPECT_EQ(grid.columnWidth(2), 0);
}

// Columns widen to their longest text (a bold cell in bold), never narrow, and a column set
// to 0 width or beyond lastCol keeps its width.
TEST(FlexGridSizes, ColumnsWidenToTheirTextsButNeverNarrow) {
  FlexGrid grid;
  grid.setRows(3);
  grid.setCols(4);
  const QString name = QStringLiteral("DelinquentPayments");
  for (int c = 0; c < 4; ++c) {
    // 40 pixels is meant to be too narrow for the name, so columns 0 and 1 have a reason to widen.
    grid.setColumnWidth(c, 40);
    grid.setTextMatrix(2, c, name);
  }
  grid.setCellFontBold(2, 1, true);
  grid.setColumnWidth(2, 0);
  grid.setColumnWidth(3, 400);
  grid.widenColumnsToText(2);
  const int plain = QFontMetrics(grid.cellFont(2, 0)).horizontalAdvance(name);
  const int bold = QFontMetrics(grid.cellFont(2, 1)).horizontalAdvance(name);
  // If bold were no wider than plain text, the check on column 1 could not tell whether the cell's
  // own font was measured.
  ASSERT_GT(bold, plain);
  // Wider and not just equal, as the text needs some margin inside its cell.
  EXPECT_GT(grid.columnWidth(0), plain);
  EXPECT_GT(grid.columnWidth(1), bold);
  EXPECT_EQ(grid.columnWidth(2), 0) << "hidden";
  EXPECT_EQ(grid.columnWidth(3), 400) << "past lastCol, and wide enough already";
  grid.setTextMatrix(2, 0, QStringLiteral("x"));
  const int wide = grid.columnWidth(0);
  // Without an argument lastCol is -1, which takes in every column.
  grid.widenColumnsToText();
  EXPECT_EQ(grid.columnWidth(0), wide) << "a shorter text leaves the column as wide";
}

// redraw() and Qt's own updatesEnabled have to agree in both states.
TEST(FlexGridDrawing, RedrawOffStopsUpdatesUntilSwitchedOn) {
  FlexGrid grid;
  grid.show();
  EXPECT_TRUE(grid.redraw());
  grid.setRedraw(false);
  EXPECT_FALSE(grid.redraw());
  EXPECT_FALSE(grid.updatesEnabled());
  grid.setRedraw(true);
  EXPECT_TRUE(grid.updatesEnabled());
}

TEST(FlexGridDrawing, AreaBeyondTheCellsHasItsOwnColour) {
  FlexGrid grid;
  grid.setRows(2);
  grid.setCols(2);
  grid.setColWidth(0, 600);
  grid.setColWidth(1, 600);
  grid.setBackColourBkg(QColor(0, 62, 120));
  grid.setBackColour(QColor(255, 255, 255));
  grid.setGridLineColour(QColor(200, 0, 200));
  // Two columns of 600 twips take 80 pixels at 96 dots per inch, which leaves a wide bare area at
  // the right and below.
  grid.resize(300, 200);
  grid.show();
  const QImage image = grid.grab().toImage();
  // The picture covers the whole grid with its frame, while cell places are counted in the
  // viewport, so each point is mapped before its pixel is read.
  const QPoint cellCentre = grid.viewport()->mapTo(&grid, grid.visualItemRect(grid.item(1, 1)).center());
  const QPoint beyond = grid.viewport()->mapTo(&grid, QPoint(grid.viewport()->width() - 5, grid.viewport()->height() - 5));
  EXPECT_EQ(image.pixelColor(cellCentre), QColor(255, 255, 255));
  EXPECT_EQ(image.pixelColor(beyond), QColor(0, 62, 120));
  const QRect cell = grid.visualItemRect(grid.item(1, 1));
  // Qt leaves the grid line out of a cell's rectangle, so the line is the pixel just right of it.
  const QPoint line = grid.viewport()->mapTo(&grid, QPoint(cell.right() + 1, cell.center().y()));
  EXPECT_EQ(image.pixelColor(line), QColor(200, 0, 200));
}

// Each text is its row digit followed by its column digit, so "12" is row 1, column 2. The clip
// has no CR after the last row.
TEST(FlexGridSelection, ClipIsTabAndCrTextOfTheBlockEitherWayRound) {
  FlexGrid grid;
  grid.setRows(3);
  grid.setCols(3);
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) grid.setTextMatrix(r, c, QString("%1%2").arg(r).arg(c));
  grid.selectBlock(0, 0, 2, 2);
  EXPECT_EQ(grid.clip(), "00\t01\t02\r10\t11\t12\r20\t21\t22");
  // The first corner given becomes the current cell and the second goes to rowSel and colSel; the
  // clip still runs from the upper left cell.
  grid.selectBlock(2, 2, 1, 1);
  EXPECT_EQ(grid.row(), 2);
  EXPECT_EQ(grid.rowSel(), 1);
  EXPECT_EQ(grid.clip(), "11\t12\r21\t22");
  grid.setRowCol(1, 2);
  EXPECT_EQ(grid.clip(), "12");
  EXPECT_EQ(grid.clipOf(0, 1, 9, 1), "01\r11\r21");  // held to the grid
}

// Fixed cells are not selectable, so making one current has to leave the selection empty and not
// keep the cell selected before.
TEST(FlexGridSelection, AFixedCellCanBeCurrentWithoutBeingSelected) {
  FlexGrid grid;
  grid.setRows(4);
  grid.setCols(3);
  grid.setRowCol(2, 1);
  EXPECT_EQ(grid.row(), 2);
  EXPECT_TRUE(grid.item(2, 1)->isSelected());
  grid.setRowCol(0, 0);
  EXPECT_EQ(grid.row(), 0);
  EXPECT_EQ(grid.col(), 0);
  EXPECT_TRUE(grid.selectedItems().isEmpty());
}

TEST(FlexGridMouse, MouseRowAndColumnFollowTheMouseOverEveryCell) {
  FlexGrid grid;
  grid.setRows(4);
  grid.setCols(4);
  // Size and show come first so that all sixteen cells can have a place under the mouse.
  grid.resize(600, 400);
  grid.show();
  std::vector<std::tuple<Qt::MouseButton, int, int>> downs;
  QObject::connect(&grid, &FlexGrid::mouseDown, &grid,
                   [&](Qt::MouseButton b, int r, int c) { downs.emplace_back(b, r, c); });
  EXPECT_EQ(grid.mouseRow(), -1);
  mouseAt(grid, QEvent::MouseMove, 0, 3);
  EXPECT_EQ(grid.mouseRow(), 0);
  EXPECT_EQ(grid.mouseCol(), 3);
  mouseAt(grid, QEvent::MouseButtonPress, 2, 1);
  EXPECT_EQ(grid.mouseRow(), 2);
  EXPECT_EQ(grid.mouseCol(), 1);
  EXPECT_EQ(grid.row(), 2);  // a press on a data cell makes it current
  mouseAt(grid, QEvent::MouseButtonPress, 0, 2, Qt::RightButton);  // a fixed header cell
  // One move and two presses give two signals, since a move sends none. The check stops the test
  // here on failure, because the lines below index into the list.
  ASSERT_EQ(downs.size(), 2u);
  EXPECT_EQ(downs[0], std::make_tuple(Qt::LeftButton, 2, 1));
  EXPECT_EQ(downs[1], std::make_tuple(Qt::RightButton, 0, 2));
  EXPECT_EQ(grid.row(), 2);  // a fixed cell does not become current by a click
}

}  // namespace

namespace {
TEST(FlexGridColours, TheAreaBeyondTheCellsKeepsItsColourOnceShown) {
  FlexGrid grid;
  grid.setGridLineColour(QColor(192, 192, 192));
  grid.setBackColourBkg(QColor(0, 62, 120));
  grid.show();
  // Showing a widget polishes its style, which may touch the palette; the events are run so that
  // the colour is checked after that.
  QApplication::processEvents();
  EXPECT_EQ(grid.viewport()->palette().color(QPalette::Base), QColor(0, 62, 120));
  EXPECT_EQ(grid.gridLineColour(), QColor(192, 192, 192));
  // The size was never set, so this counts on a new grid having a cell at (1, 1).
  grid.setTextMatrix(1, 1, "x");
  grid.setCellBackColour(1, 1, QColor(224, 58, 32));
  EXPECT_EQ(grid.cellBackColour(1, 1), QColor(224, 58, 32));
}
}  // namespace

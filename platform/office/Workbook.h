#pragma once
// Spreadsheet workbooks written as .xlsx: worksheets of cells, chart sheets holding one
// native chart over a range of a worksheet, and a text box on the chart. A new workbook is
// written whole; sheets can also be added to an existing workbook, whose other sheets are
// kept as they are. Either way the file is written to a temporary name and renamed.
#include "platform/office/VbaProject.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <map>
#include <string>
#include <vector>

class ZipPackage;

struct WorkbookChart {
  enum Kind { NoChart, Line, Column, Scatter };
  Kind kind = NoChart;
  QString dataSheet;
  // The source range on dataSheet, 0-based and inclusive: its first row names the series,
  // its first column holds the categories (the x values of a scatter chart), and each
  // further column is one series.
  int firstRow = 0, firstColumn = 0, lastRow = 0, lastColumn = 0;
  bool legend = true;
  QString title, categoryTitle, valueTitle;
  // Number format of the category axis labels (as "0.00"); empty: as the cells are.
  QString categoryFormat;
};

// How a cell looks. Colours are ColorIndex values of the spreadsheet's default 56-colour
// palette (0: automatic).
struct CellFormat {
  int fontColorIndex = 0;
  int fillColorIndex = 0;
  bool unlocked = false;  // an entry cell of a protected sheet
  bool wrap = false;
};
bool operator==(const CellFormat& a, const CellFormat& b);

// The RGB value (0xRRGGBB) of a ColorIndex of the default palette; -1 outside 1..56.
int paletteColour(int colorIndex);

// An R1C1 formula ("=F(RC[-1]:RC[-3])") in A1 form for the cell at row, column (from 0):
// ranges come out top left to bottom right, as a spreadsheet keeps them. Text in double
// quotes is left alone. False with the reason for a reference outside the sheet.
bool R1C1ToA1(const QString& formula, int row, int column, QString* a1, QString* error = nullptr);
// Column letters of a column from 0: 0 -> "A", 26 -> "AA".
QString columnLetters(int column);

struct WorkbookSheet {
  QString name;
  bool isChart = false;
};

class WorkbookWriter {
 public:
  // Sheets keep the order in which they are added.
  void addWorksheet(const QString& name);
  // A range without data rows or series gives a chart sheet without a chart.
  void addChartSheet(const QString& name, const WorkbookChart& chart, const QString& textBox = QString());
  // Row and column from 0. Numbers and Booleans are written as such, anything else as text;
  // a null value leaves the cell empty.
  void setCell(const QString& sheet, int row, int column, const QVariant& value);
  // A formula in R1C1 form, kept as A1 (see R1C1ToA1); a reference outside the sheet fails
  // the save with the cell named.
  void setFormula(const QString& sheet, int row, int column, const QString& r1c1);
  void setFormat(const QString& sheet, int row, int column, const CellFormat& format);
  // Width in characters of the default font.
  void setColumnWidth(const QString& sheet, int column, double width);
  // Widths estimated from the cells' texts as a spreadsheet's autofit would make them.
  void autofitColumns(const QString& sheet, int firstColumn, int lastColumn);
  double columnWidth(const QString& sheet, int column) const;  // 0: default width
  // Standard modules of the workbook's macro project; the workbook becomes macro-enabled
  // (.xlsm) with the document modules ThisWorkbook and Sheet1, Sheet2, ... for its sheets.
  void setMacroModules(const std::vector<VbaModule>& modules);

  // A new workbook at path (an existing file there is replaced).
  bool save(const QString& path, QString* error) const;
  // Adds the sheets to the existing workbook at path after dropping its sheets named in
  // drop (letter case ignored).
  bool addTo(const QString& path, const QStringList& drop, QString* error) const;

 private:
  struct Sheet {
    QString name;
    bool isChart = false;
    WorkbookChart chart;
    QString textBox;
    std::map<int, std::map<int, QVariant>> cells;  // row -> column -> value
    std::map<int, std::map<int, QString>> formulas;  // A1 form
    std::map<int, std::map<int, CellFormat>> formats;
    std::map<int, double> widths;
    QString formulaError;
  };
  Sheet* sheet(const QString& name);
  const Sheet* sheet(const QString& name) const;
  bool build(ZipPackage& package, QString* error) const;
  std::vector<Sheet> sheets_;
  std::vector<VbaModule> modules_;
};

// The sheets of an existing .xlsx workbook in tab order.
bool readWorkbookSheets(const QString& path, std::vector<WorkbookSheet>* sheets, QString* error);

// Package helpers (also for reading a written workbook back): the part that holds the
// named sheet, and the chart part shown on a chart sheet; "" when there is none.
std::string workbookSheetPart(const ZipPackage& package, const QString& sheet);
std::string workbookChartPart(const ZipPackage& package, const QString& chartSheet);
// "xl/worksheets/sheet1.xml" -> "xl/worksheets/_rels/sheet1.xml.rels".
std::string relsPartOf(const std::string& part);
// A relationship target of a part, as a package path.
std::string resolvePartTarget(const std::string& fromPart, const std::string& target);

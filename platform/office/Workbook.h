#pragma once
// Spreadsheet workbooks written as .xlsx: worksheets of cells, chart sheets holding one
// native chart over a range of a worksheet, and a text box on the chart. A new workbook is
// written whole; sheets can also be added to an existing workbook, whose other sheets are
// kept as they are. Either way the file is written to a temporary name and renamed.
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
  };
  bool build(ZipPackage& package, QString* error) const;
  std::vector<Sheet> sheets_;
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

#pragma once
// HTML pages gathered into one spreadsheet workbook: a workbook frameset (a small HTML file
// whose head lists the pages as worksheets, beside copies of the pages) is turned into an
// .xlsx with one worksheet per page. Each page is read with libxml2's HTML parser; its text
// lines and table rows become the sheet's rows in page order, numbers as numbers.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <vector>

// One page as rows of cell texts (a text line outside tables is a row of one cell; a table
// row is a row of its cells, spanned columns and rows left empty). False with why when the
// file cannot be read or holds no HTML document.
bool readHtmlPageRows(const QString& path, std::vector<QStringList>* rows, QString* why);
// A cell's value as a spreadsheet's HTML import takes it: a plain number (sign, digits with
// optional thousands commas, decimals, exponent) as a double, anything else as text.
QVariant htmlCellValue(const QString& text);
// A worksheet name from a page's name: characters a sheet name cannot hold become "_", at
// most 31 characters, never empty; "_2", "_3", ... make it unique among taken (letter case
// ignored). The result is added to taken.
QString uniqueSheetName(const QString& wanted, QStringList* taken);

struct FramesetSheet {
  QString name;    // the worksheet's name: the page's base name
  QString source;  // the page copy's file name beside the frameset
};
// The frameset's bytes (CR LF lines, windows-1252) for the sheets in order.
QByteArray htmlWorkbookFrameset(const std::vector<FramesetSheet>& sheets);
// The sheets a frameset lists; a source that is not a plain file name is refused.
bool readHtmlWorkbookFrameset(const QString& path, std::vector<FramesetSheet>* sheets, QString* why);
// The frameset's pages as one workbook at workbookPath (through a temporary name). False with
// why, naming the page that cannot be read.
bool convertFramesetToWorkbook(const QString& framesetPath, const QString& workbookPath, QString* why);

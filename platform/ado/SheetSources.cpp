// Workbooks: .xls through FreeXL, .xlsx and .xlsm through libzip and pugixml. Each sheet is a
// table named "Sheet$" as the spreadsheet drivers name them; its first row holds the column
// names and the first rows below it decide each column's type.
#include "platform/ado/AdoTypes.h"
#include "platform/ado/FileSources.h"
#include "platform/ado/ReaderProcess.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <freexl.h>
#include <pugixml.hpp>
#include <sqlite3.h>
#include <zip.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>

namespace ado {

namespace {

struct Cell {
  uint8_t kind = ColumnData::Null;  // ColumnData kinds
  double number = 0;
  std::string text;
};
using Row = std::vector<Cell>;

struct Sheet {
  QString name;
  std::vector<Row> rows;  // the first is the header
};

// Drops the empty rows above the first used one and below the last used one, and the empty
// columns left of the first used one: the first used row holds the names, the first used
// column is the first field. Rows after the last value are formatting only, not records; an
// empty row between values stays one.
void trimToUsedRange(Sheet& sheet) {
  const auto used = [](const Cell& cell) { return cell.kind != ColumnData::Null; };
  const auto usedRow = [&](const Row& row) { return std::any_of(row.begin(), row.end(), used); };
  while (!sheet.rows.empty() && !usedRow(sheet.rows.back())) sheet.rows.pop_back();
  const auto first = std::find_if(sheet.rows.begin(), sheet.rows.end(), usedRow);
  sheet.rows.erase(sheet.rows.begin(), first);
  size_t firstColumn = SIZE_MAX;
  for (const Row& row : sheet.rows) {
    const auto cell = std::find_if(row.begin(), row.end(), used);
    if (cell != row.end()) firstColumn = std::min(firstColumn, static_cast<size_t>(cell - row.begin()));
  }
  if (firstColumn == SIZE_MAX || firstColumn == 0) return;
  for (Row& row : sheet.rows)
    row.erase(row.begin(), row.begin() + static_cast<std::ptrdiff_t>(std::min(firstColumn, row.size())));
}

// Columns up to the last that holds a value in any row: a column whose header cell is
// empty is a field all the same.
size_t usedWidth(const std::vector<Row>& rows) {
  size_t width = 0;
  for (const Row& row : rows)
    for (size_t c = row.size(); c > width; --c)
      if (row[c - 1].kind != ColumnData::Null) {
        width = c;
        break;
      }
  return width;
}

// Declares a sheet read into memory.
void addSheet(Sheet sheet, FileStore& store) {
  auto table = std::make_unique<FileTable>();
  table->name = sheet.name + QLatin1Char('$');
  trimToUsedRange(sheet);
  const Row header = sheet.rows.empty() ? Row() : sheet.rows.front();
  const size_t width = usedWidth(sheet.rows);
  // A column is typed from all its rows, as the sheet's own readers type it: numbers after
  // empty or yes/no cells at the top are still a numeric column. One pass, row by row.
  struct Kinds {
    bool number = false, date = false, text = false, boolean = false;
  };
  std::vector<Kinds> kinds(width);
  for (size_t r = 1; r < sheet.rows.size(); ++r) {
    const Row& row = sheet.rows[r];
    for (size_t c = 0; c < width && c < row.size(); ++c) {
      switch (row[c].kind) {
        case ColumnData::Number: kinds[c].number = true; break;
        case ColumnData::Date: kinds[c].date = true; break;
        case ColumnData::Boolean: kinds[c].boolean = true; break;
        case ColumnData::Text: kinds[c].text = true; break;
        default: break;
      }
    }
  }
  for (size_t c = 0; c < width; ++c) {
    const auto [number, date, text, boolean] = kinds[c];
    int type = adVarWChar;
    if (!text) {
      // A time stamp, as the Excel driver types a date column: the workbench tells date
      // fields by these types.
      if (date && !number && !boolean) type = adDBTimeStamp;
      else if (boolean && !number && !date) type = adBoolean;
      else if (number || date || boolean) type = adDouble;
    }
    const Cell name = c < header.size() ? header[c] : Cell();
    QString columnName = name.kind == ColumnData::Text ? QString::fromUtf8(name.text.data(), static_cast<qsizetype>(name.text.size())).trimmed()
                         : name.kind == ColumnData::Number ? QString::number(name.number)
                                                            : QString();
    if (columnName.isEmpty()) columnName = QStringLiteral("F%1").arg(c + 1);
    table->columns.push_back({columnName, type});
  }
  auto rows = std::make_shared<std::vector<Row>>(std::move(sheet.rows));
  table->load = [rows, width](std::vector<ColumnData>& data, QString*) {
    for (size_t r = 1; r < rows->size(); ++r) {
      const Row& row = (*rows)[r];
      for (size_t c = 0; c < width && c < data.size(); ++c) {
        ColumnData& column = data[c];
        const Cell cell = c < row.size() ? row[c] : Cell();
        switch (cell.kind) {
          case ColumnData::Number: column.pushNumber(cell.number); break;
          case ColumnData::Date: column.pushDate(cell.number); break;
          case ColumnData::Boolean: column.pushBool(cell.number != 0); break;
          case ColumnData::Text: column.pushText(cell.text); break;
          default: column.pushNull(); break;
        }
      }
    }
    rows->clear();
    rows->shrink_to_fit();
    return true;
  };
  // A sheet the store cannot hold stays listed, and choosing it says why.
  QString ignored;
  store.addTable(std::move(table), &ignored);
}

// ---- .xls ---------------------------------------------------------------------------

// FreeXL runs in the reader program (ReaderProcess.h); each cell comes as FreeXL typed it.
void setXlsCell(Cell& cell, int type, sqlite3_stmt* row, int valueColumn) {
  if (type == FREEXL_CELL_INT || type == FREEXL_CELL_DOUBLE) {
    if (sqlite3_column_type(row, valueColumn) == SQLITE_NULL) return;
    cell.kind = ColumnData::Number;
    cell.number = sqlite3_column_double(row, valueColumn);
    return;
  }
  const auto* bytes = static_cast<const char*>(sqlite3_column_blob(row, valueColumn));
  const std::string_view text(bytes ? bytes : "", bytes ? static_cast<size_t>(sqlite3_column_bytes(row, valueColumn)) : 0);
  switch (type) {
    case FREEXL_CELL_TEXT:
    case FREEXL_CELL_SST_TEXT:
      if (!text.empty()) {
        cell.kind = ColumnData::Text;
        cell.text = text;
      }
      break;
    case FREEXL_CELL_DATE:
    case FREEXL_CELL_DATETIME: {
      double day = 0;
      if (parseIsoDateTime(text.data(), text.size(), &day)) {
        cell.kind = ColumnData::Date;
        cell.number = day;
      }
      break;
    }
    case FREEXL_CELL_TIME: {
      int h = 0, m = 0, sec = 0;
      const std::string terminated(text);
      if (std::sscanf(terminated.c_str(), "%d:%d:%d", &h, &m, &sec) >= 2) {
        cell.kind = ColumnData::Date;
        cell.number = (h * 3600 + m * 60 + sec) / 86400.0;
      }
      break;
    }
    default:
      break;
  }
}

// What a number format shows: a plain number, a date (perhaps with its time), or a time of
// day alone. A time alone has no date part, so a workbook counting from 1904 does not shift
// it: 0.5 is noon whichever day the workbook counts from.
enum class FormatKind { Number, Date, Time };

FormatKind formatKind(const std::string& code) {
  bool date = false, time = false;
  char previous = 0;  // the last date or time letter outside quotes: h after it makes m minutes
  const auto lower = [](char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); };
  for (size_t i = 0; i < code.size(); ++i) {
    const char c = code[i];
    if (c == '"') {
      const size_t close = code.find('"', i + 1);
      if (close == std::string::npos) break;
      i = close;
      continue;
    }
    if (c == '\\') {
      ++i;
      continue;
    }
    if (c == ';') break;  // the first section decides
    if (c == '[') {
      const size_t close = code.find(']', i + 1);
      if (close == std::string::npos) break;
      // [h], [mm], [ss]: elapsed time; colours, locales and conditions say nothing.
      const std::string inside = code.substr(i + 1, close - i - 1);
      if (!inside.empty() && std::all_of(inside.begin(), inside.end(), [&](char k) { return lower(k) == lower(inside[0]); }) &&
          std::strchr("hms", lower(inside[0]))) {
        time = true;
        previous = lower(inside[0]);
      }
      i = close;
      continue;
    }
    const char l = lower(c);
    if (l == 'a' && (code.compare(i, 5, "AM/PM") == 0 || code.compare(i, 5, "am/pm") == 0)) {
      time = true;
      i += 4;
      continue;
    }
    if (l == 'a' && (code.compare(i, 3, "A/P") == 0 || code.compare(i, 3, "a/p") == 0)) {
      time = true;
      i += 2;
      continue;
    }
    if (l == 'd' || l == 'y') {
      date = true;
    } else if (l == 'h' || l == 's') {
      time = true;
    } else if (l == 'm') {
      // Minutes right after hours or before seconds, otherwise the month.
      size_t next = i;
      while (next < code.size() && lower(code[next]) == 'm') ++next;
      size_t ahead = next;
      while (ahead < code.size() && !std::strchr("dyhs", lower(code[ahead])) && code[ahead] != ';') ++ahead;
      const bool minutes = previous == 'h' || (ahead < code.size() && lower(code[ahead]) == 's');
      (minutes ? time : date) = true;
      i = next - 1;
    } else {
      continue;
    }
    previous = l;
  }
  return date ? FormatKind::Date : time ? FormatKind::Time : FormatKind::Number;
}

// The built-in formats: 14 to 17 and 22 dates, 18 to 21 and 45 to 47 times; the East Asian
// ones dates, but for their two times of day (32, 33).
FormatKind builtInFormatKind(int id) {
  if ((id >= 18 && id <= 21) || (id >= 45 && id <= 47) || id == 32 || id == 33) return FormatKind::Time;
  if ((id >= 14 && id <= 17) || id == 22 || (id >= 27 && id <= 36) || (id >= 50 && id <= 58)) return FormatKind::Date;
  return FormatKind::Number;
}

// A number cell of that format as the record reader takes it: a day number counted from
// 1899 as ever, a time of day alone unshifted.
void setStyledNumber(Cell& cell, double x, FormatKind kind, bool date1904) {
  cell.kind = kind == FormatKind::Number ? ColumnData::Number : ColumnData::Date;
  cell.number = kind == FormatKind::Date && date1904 ? x + 1462 : x;
}

// The values the workbook stores for its number, formula and Boolean cells, over FreeXL's:
// FreeXL gives a number as its display format shows it (a time of day without its date, a
// date without its time) and a formula not at all. A number is the number the cell holds,
// a date keeps its time, counted from 1900 as the .xlsx reader counts, and a Boolean is
// -1/0 as there.
bool readStoredXlsValues(const ReaderOutput& output, std::vector<Sheet>& sheets, QString* error) {
  constexpr sqlite3_int64 kMaxRows = 65536;
  bool date1904 = false;
  if (!readerRows(output, "SELECT date1904 FROM book", [&](sqlite3_stmt* row) { date1904 = sqlite3_column_int(row, 0) == 1; },
                  error))
    return false;
  std::vector<FormatKind> styleKind;
  if (!readerRows(output, "SELECT xf, format, code FROM formats ORDER BY xf", [&](sqlite3_stmt* row) {
        const sqlite3_int64 xf = sqlite3_column_int64(row, 0);
        if (xf < 0 || xf > 0xFFFF) return;
        const auto* code = static_cast<const char*>(sqlite3_column_blob(row, 2));
        const FormatKind kind = code ? formatKind(std::string(code, static_cast<size_t>(sqlite3_column_bytes(row, 2))))
                                     : builtInFormatKind(sqlite3_column_int(row, 1));
        if (static_cast<size_t>(xf) >= styleKind.size()) styleKind.resize(static_cast<size_t>(xf) + 1);
        styleKind[static_cast<size_t>(xf)] = kind;
      }, error))
    return false;
  QHash<QString, size_t> byName;
  for (size_t s = 0; s < sheets.size(); ++s) byName.insert(sheets[s].name, s);
  return readerRows(output, "SELECT sheet, row, col, kind, number, text, xf FROM stored", [&](sqlite3_stmt* row) {
    const auto* name = static_cast<const char*>(sqlite3_column_blob(row, 0));
    const auto found = byName.constFind(QString::fromUtf8(name, name ? sqlite3_column_bytes(row, 0) : 0));
    if (found == byName.constEnd()) return;
    const sqlite3_int64 r = sqlite3_column_int64(row, 1), c = sqlite3_column_int64(row, 2);
    if (r < 0 || r >= kMaxRows || c < 0 || c > 255) return;
    std::vector<Row>& rows = sheets[*found].rows;
    if (static_cast<size_t>(r) >= rows.size()) rows.resize(static_cast<size_t>(r) + 1);
    Row& cells = rows[static_cast<size_t>(r)];
    if (static_cast<size_t>(c) >= cells.size()) cells.resize(static_cast<size_t>(c) + 1);
    Cell& cell = cells[static_cast<size_t>(c)];
    cell = Cell();
    const double x = sqlite3_column_double(row, 4);
    const sqlite3_int64 xf = sqlite3_column_int64(row, 6);
    switch (sqlite3_column_int(row, 3)) {
      case 1:
        setStyledNumber(cell, x, xf >= 0 && static_cast<size_t>(xf) < styleKind.size() ? styleKind[static_cast<size_t>(xf)]
                                                                                         : FormatKind::Number,
                        date1904);
        break;
      case 2: {
        const auto* text = static_cast<const char*>(sqlite3_column_blob(row, 5));
        if (text && sqlite3_column_bytes(row, 5) > 0) {
          cell.kind = ColumnData::Text;
          cell.text.assign(text, static_cast<size_t>(sqlite3_column_bytes(row, 5)));
        }
        break;
      }
      case 3:
        cell.kind = ColumnData::Boolean;
        cell.number = x != 0 ? -1 : 0;
        break;
      default:
        break;  // an error result reads as NULL, as in .xlsx
    }
  }, error);
}

bool readXls(const QString& path, std::vector<Sheet>& sheets, QString* error) {
  const std::shared_ptr<const ReaderOutput> output = runFileReader(QStringLiteral("xls"), path, error);
  if (!output) return false;
  // Sizes as an Excel 97 sheet can have them: the result file is trusted no further.
  constexpr sqlite3_int64 kMaxRows = 65536, kMaxColumns = 256;
  bool ok = readerRows(*output, "SELECT name, rows FROM tables ORDER BY id", [&](sqlite3_stmt* row) {
    Sheet sheet;
    const auto* name = static_cast<const char*>(sqlite3_column_blob(row, 0));
    sheet.name = QString::fromUtf8(name, name ? sqlite3_column_bytes(row, 0) : 0);
    sheet.rows.resize(static_cast<size_t>(std::clamp<sqlite3_int64>(sqlite3_column_int64(row, 1), 0, kMaxRows)));
    sheets.push_back(std::move(sheet));
  }, error);
  if (!ok) return false;
  ok = readerRows(*output, "SELECT table_id, row, col, type, value FROM cells", [&](sqlite3_stmt* row) {
    const sqlite3_int64 s = sqlite3_column_int64(row, 0), r = sqlite3_column_int64(row, 1), c = sqlite3_column_int64(row, 2);
    if (s < 0 || static_cast<size_t>(s) >= sheets.size() || r < 0 || c < 0 || c >= kMaxColumns) return;
    std::vector<Row>& rows = sheets[static_cast<size_t>(s)].rows;
    if (static_cast<size_t>(r) >= rows.size()) return;
    // Rows grow to their last cell: a blank tail reads as NULL all the same.
    Row& cells = rows[static_cast<size_t>(r)];
    if (static_cast<size_t>(c) >= cells.size()) cells.resize(static_cast<size_t>(c) + 1);
    setXlsCell(cells[static_cast<size_t>(c)], sqlite3_column_int(row, 3), row, 4);
  }, error);
  if (!ok) return false;
  return readStoredXlsValues(*output, sheets, error);
}

// ---- .xlsx --------------------------------------------------------------------------

// What a part may hold: the zip directory's sizes are the file's own word, so a few bytes
// could claim gigabytes. Deflate expands data at most about a thousand times, so no part is
// larger than the whole archive at that ratio; beyond the fixed ceiling no sheet would fit
// in memory once read anyway.
constexpr zip_uint64_t kExpansionRatio = 1100;
constexpr zip_uint64_t kPartCeiling = zip_uint64_t(1) << 30;

struct Archive {
  zip_t* zip = nullptr;
  zip_uint64_t size = 0;  // of the file
  zip_uint64_t partLimit = 0;
  QString damage;  // what is wrong with the archive, once a part was found damaged
};

// One part's bytes. False when the part is absent or damaged (archive.damage says how).
bool readEntry(Archive& archive, const std::string& name, std::string* out) {
  out->clear();
  if (!archive.damage.isEmpty()) return false;
  zip_stat_t stat;
  zip_stat_init(&stat);
  if (zip_stat(archive.zip, name.c_str(), 0, &stat) != 0) return false;
  const QString part = QString::fromStdString(name);
  if (!(stat.valid & ZIP_STAT_SIZE) || !(stat.valid & ZIP_STAT_INDEX)) {
    archive.damage = QStringLiteral("its part '%1' has no size").arg(part);
    return false;
  }
  if (stat.size > archive.partLimit) {
    const bool beyondFile = stat.size > archive.size * kExpansionRatio;
    archive.damage = (beyondFile ? QStringLiteral("its part '%1' claims %2 bytes, more than a file of %3 bytes can hold")
                                 : QStringLiteral("its part '%1' claims %2 bytes, more than the %3 bytes a part may hold"))
                         .arg(part)
                         .arg(stat.size)
                         .arg(beyondFile ? archive.size : kPartCeiling);
    return false;
  }
  zip_file_t* file = zip_fopen_index(archive.zip, stat.index, 0);
  if (!file) {
    archive.damage = QStringLiteral("its part '%1' cannot be opened (%2)").arg(part, QString::fromUtf8(zip_strerror(archive.zip)));
    return false;
  }
  out->resize(stat.size);
  zip_uint64_t total = 0;
  zip_int64_t read = 0;
  while (total < stat.size && (read = zip_fread(file, out->data() + total, stat.size - total)) > 0) total += read;
  // A part longer than its directory entry says is as damaged as a shorter one; reading
  // on to the end is also what has the checksum compared.
  char beyond = 0;
  if (read >= 0 && total == stat.size) read = zip_fread(file, &beyond, 1);
  const bool longer = read > 0;
  const QString readError = read < 0 ? QString::fromUtf8(zip_file_strerror(file)) : QString();
  zip_fclose(file);
  if (!readError.isEmpty()) archive.damage = QStringLiteral("its part '%1' cannot be read (%2)").arg(part, readError);
  else if (longer) archive.damage = QStringLiteral("its part '%1' holds more than the %2 bytes it claims").arg(part).arg(stat.size);
  else if (total != stat.size)
    archive.damage = QStringLiteral("its part '%1' claims %2 bytes but holds %3").arg(part).arg(stat.size).arg(total);
  if (archive.damage.isEmpty()) return true;
  out->clear();
  return false;
}

// Text of an <si> or <is>: its <t>, or the <t> of each run; phonetic runs are left out.
std::string itemText(const pugi::xml_node& item) {
  std::string text;
  for (pugi::xml_node child : item.children()) {
    const std::string_view name = child.name();
    if (name == "t") text += child.text().get();
    else if (name == "r") text += child.child("t").text().get();
  }
  return text;
}

constexpr int kSheetRows = 1048576, kSheetColumns = 16384;

// Past the last column the letters stop counting, so a long reference cannot overflow.
int columnIndex(const char* reference) {
  int index = 0;
  for (const char* p = reference; *p >= 'A' && *p <= 'Z' && index <= kSheetColumns; ++p) index = index * 26 + (*p - 'A' + 1);
  return index - 1;
}

bool readXlsx(const QString& path, std::vector<Sheet>& sheets, QString* error) {
  int zipError = 0;
  Archive archive;
  archive.zip = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &zipError);
  if (!archive.zip) {
    if (error) *error = QStringLiteral("External table is not in the expected format: '%1' is no workbook.").arg(path);
    return false;
  }
  archive.size = static_cast<zip_uint64_t>(std::max<qint64>(0, QFileInfo(path).size()));
  archive.partLimit = std::min(archive.size * kExpansionRatio, kPartCeiling);
  const auto damaged = [&] {
    zip_close(archive.zip);
    if (error) *error = QStringLiteral("'%1' is damaged: %2.").arg(QDir::toNativeSeparators(path), archive.damage);
    return false;
  };
  std::string workbookXml, relsXml, stringsXml, stylesXml;
  if (!readEntry(archive, "xl/workbook.xml", &workbookXml)) {
    if (!archive.damage.isEmpty()) return damaged();
    zip_close(archive.zip);
    if (error) *error = QStringLiteral("External table is not in the expected format: '%1' has no workbook part.").arg(path);
    return false;
  }
  readEntry(archive, "xl/_rels/workbook.xml.rels", &relsXml);
  readEntry(archive, "xl/sharedStrings.xml", &stringsXml);
  readEntry(archive, "xl/styles.xml", &stylesXml);
  if (!archive.damage.isEmpty()) return damaged();

  pugi::xml_document workbook, rels, strings, styles;
  workbook.load_buffer(workbookXml.data(), workbookXml.size());
  rels.load_buffer(relsXml.data(), relsXml.size());
  strings.load_buffer(stringsXml.data(), stringsXml.size());
  styles.load_buffer(stylesXml.data(), stylesXml.size());

  std::vector<std::string> shared;
  for (pugi::xml_node si : strings.child("sst").children("si")) shared.push_back(itemText(si));

  QHash<int, FormatKind> customKind;
  for (pugi::xml_node format : styles.child("styleSheet").child("numFmts").children("numFmt"))
    customKind.insert(format.attribute("numFmtId").as_int(), formatKind(format.attribute("formatCode").as_string()));
  std::vector<FormatKind> styleKind;
  for (pugi::xml_node xf : styles.child("styleSheet").child("cellXfs").children("xf")) {
    const int id = xf.attribute("numFmtId").as_int();
    styleKind.push_back(customKind.contains(id) ? customKind.value(id) : builtInFormatKind(id));
  }
  const bool date1904 = workbook.child("workbook").child("workbookPr").attribute("date1904").as_bool();

  QHash<QString, std::string> targets;
  for (pugi::xml_node relation : rels.child("Relationships").children("Relationship")) {
    std::string target = relation.attribute("Target").as_string();
    if (!target.empty() && target.front() == '/') target.erase(0, 1);
    else target = "xl/" + target;
    targets.insert(QString::fromUtf8(relation.attribute("Id").as_string()), target);
  }

  for (pugi::xml_node entry : workbook.child("workbook").child("sheets").children("sheet")) {
    Sheet sheet;
    sheet.name = QString::fromUtf8(entry.attribute("name").as_string());
    const std::string target = targets.value(QString::fromUtf8(entry.attribute("r:id").as_string()));
    std::string sheetXml;
    if (target.empty() || !readEntry(archive, target, &sheetXml)) {
      if (!archive.damage.isEmpty()) return damaged();
      continue;
    }
    pugi::xml_document document;
    if (!document.load_buffer(sheetXml.data(), sheetXml.size())) continue;
    int nextRow = 0;
    int firstRow = -1;
    for (pugi::xml_node rowNode : document.child("worksheet").child("sheetData").children("row")) {
      const long long r = rowNode.attribute("r") ? rowNode.attribute("r").as_llong() : nextRow + 1LL;
      // A row number no sheet has would size the table by the file's word alone.
      if (r < 1 || r > kSheetRows) continue;
      const int rowNumber = static_cast<int>(r - 1);
      nextRow = rowNumber + 1;
      // Rows count from the sheet's first used row: that one holds the names.
      if (firstRow < 0) firstRow = rowNumber;
      const int index = rowNumber - firstRow;
      if (index < 0) continue;
      if (static_cast<size_t>(index) >= sheet.rows.size()) sheet.rows.resize(index + 1);
      Row& row = sheet.rows[index];
      int nextColumn = 0;
      for (pugi::xml_node c : rowNode.children("c")) {
        const int column = c.attribute("r") ? columnIndex(c.attribute("r").as_string()) : nextColumn;
        nextColumn = column + 1;
        if (column < 0 || column >= kSheetColumns) continue;
        if (static_cast<size_t>(column) >= row.size()) row.resize(column + 1);
        Cell& cell = row[column];
        const std::string_view type = c.attribute("t").as_string();
        const char* v = c.child("v").text().get();
        if (type == "s") {
          const int k = c.child("v").text().as_int(-1);
          if (k >= 0 && static_cast<size_t>(k) < shared.size() && !shared[k].empty()) {
            cell.kind = ColumnData::Text;
            cell.text = shared[k];
          }
        } else if (type == "inlineStr" || type == "str") {
          std::string text = type == "str" ? std::string(v) : itemText(c.child("is"));
          if (!text.empty()) {
            cell.kind = ColumnData::Text;
            cell.text = std::move(text);
          }
        } else if (type == "b") {
          cell.kind = ColumnData::Boolean;
          cell.number = std::string_view(v) == "1" ? -1 : 0;
        } else if (type == "d") {
          double day = 0;
          if (parseIsoDateTime(v, std::strlen(v), &day)) {
            cell.kind = ColumnData::Date;
            cell.number = day;
          }
        } else if (type == "e") {
          // error cells read as NULL
        } else if (*v) {
          double x = 0;
          // The blanks XML allows around a number (" 41" is written by real writers).
          const auto blank = [](char b) { return b == ' ' || b == '\t' || b == '\n' || b == '\r'; };
          const char* end = v + std::strlen(v);
          while (v < end && blank(*v)) ++v;
          while (end > v && blank(end[-1])) --end;
          const auto [stop, ec] = std::from_chars(v, end, x);
          if (v < end && ec == std::errc() && stop == end) {
            const int style = c.attribute("s").as_int(0);
            setStyledNumber(cell, x, style >= 0 && static_cast<size_t>(style) < styleKind.size() ? styleKind[style]
                                                                                                 : FormatKind::Number,
                            date1904);
          }
        }
      }
    }
    sheets.push_back(std::move(sheet));
  }
  zip_close(archive.zip);
  return true;
}

}  // namespace

bool openXlsSource(const QString& path, FileStore& store, QString* error) {
  if (!checkFile(path, error)) return false;
  std::vector<Sheet> sheets;
  if (!readXls(path, sheets, error)) return false;
  for (Sheet& sheet : sheets) addSheet(std::move(sheet), store);
  return true;
}

bool openXlsxSource(const QString& path, FileStore& store, QString* error) {
  if (!checkFile(path, error)) return false;
  std::vector<Sheet> sheets;
  if (!readXlsx(path, sheets, error)) return false;
  for (Sheet& sheet : sheets) addSheet(std::move(sheet), store);
  return true;
}

}  // namespace ado

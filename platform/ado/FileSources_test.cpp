// Every file kind read back through a connection with the workbench's SQL: tables, column
// types, and known values with NULLs, dates and text where a number was expected.
#include "platform/ado/Connection.h"
#include "platform/testing/Engines.h"
#include "platform/testing/Responders.h"
#include "platform/testing/QStringPrinter.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <readstat.h>
#include <zip.h>
#include <shapefil.h>
#include <xlsxwriter.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <string>

using namespace ado;


namespace {

struct Column { QString name; int type; };

std::vector<Column> columnsOf(Connection& connection, const QString& table) {
  std::vector<Column> out;
  Recordset rs = connection.openSchema(adSchemaColumns, {"", "", table});
  for (; !rs.eof(); rs.moveNext())
    out.push_back({rs.field("Column_Name").toString(), static_cast<int>(rs.field("data_type").toDouble())});
  return out;
}

QStringList tablesOf(Connection& connection) {
  QStringList out;
  Recordset rs = connection.openSchema(adSchemaTables);
  for (; !rs.eof(); rs.moveNext()) out << rs.field("Table_Name").toString();
  return out;
}

// Each value as the record reader would see it: n:<number>, d:<day number>, t:<text>, NULL.
QStringList rowsOf(Connection& connection, const QString& sql) {
  QStringList out;
  Recordset rs = connection.execute(sql);
  EXPECT_TRUE(rs.isOpen()) << sql.toStdString() << ": " << connection.errorText().toStdString();
  for (; !rs.eof(); rs.moveNext()) {
    QStringList row;
    for (int i = 0; i < rs.fieldCount(); ++i) {
      const Field f = rs.field(i);
      row << (f.isNull() ? QString("NULL")
              : f.isDate() ? "d:" + QString::number(f.toDouble())
              : f.isNumber() ? "n:" + QString::number(f.toDouble())
                             : "t:" + f.toString());
    }
    out << row.join(",");
  }
  return out;
}

bool sameColumns(const std::vector<Column>& a, const std::vector<Column>& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (a[i].name != b[i].name || a[i].type != b[i].type) return false;
  return true;
}

std::string describe(const std::vector<Column>& columns) {
  std::string s;
  for (const Column& c : columns) s += c.name.toStdString() + ":" + std::to_string(c.type) + " ";
  return s;
}

// ---- fixture writers, with each format's own writer ---------------------------------

void writeDbf(const QString& path) {
  DBFHandle h = DBFCreate(QFile::encodeName(path).constData());
  ASSERT_NE(h, nullptr);
  DBFAddField(h, "ID", FTInteger, 5, 0);
  DBFAddField(h, "SCORE", FTDouble, 10, 2);
  DBFAddField(h, "NAME", FTString, 12, 0);
  DBFAddField(h, "OK", FTLogical, 1, 0);
  DBFAddField(h, "BORN", FTDate, 8, 0);
  const struct { int id; double score; const char* name; char ok; const char* born; } rows[] = {
      {1, 2.5, "alpha", 'T', "19700101"}, {2, -1, "beta", 'F', nullptr}, {3, 0, nullptr, 'T', "20200131"}};
  for (int r = 0; r < 3; ++r) {
    DBFWriteIntegerAttribute(h, r, 0, rows[r].id);
    if (r == 1) DBFWriteNULLAttribute(h, r, 1);
    else DBFWriteDoubleAttribute(h, r, 1, rows[r].score);
    if (rows[r].name) DBFWriteStringAttribute(h, r, 2, rows[r].name);
    else DBFWriteNULLAttribute(h, r, 2);
    DBFWriteLogicalAttribute(h, r, 3, rows[r].ok);
    if (rows[r].born) DBFWriteAttributeDirectly(h, r, 4, const_cast<char*>(rows[r].born));
    else DBFWriteNULLAttribute(h, r, 4);
  }
  DBFClose(h);
}

ssize_t writeBytes(const void* data, size_t length, void* context) {
  return static_cast<ssize_t>(std::fwrite(data, 1, length, static_cast<FILE*>(context)));
}

void writeSav(const QString& path) {
  FILE* file = std::fopen(QFile::encodeName(path).constData(), "wb");
  ASSERT_NE(file, nullptr);
  readstat_writer_t* writer = readstat_writer_init();
  readstat_set_data_writer(writer, writeBytes);
  readstat_variable_t* id = readstat_add_variable(writer, "id", READSTAT_TYPE_DOUBLE, 0);
  readstat_variable_set_format(id, "F8.0");
  readstat_variable_t* income = readstat_add_variable(writer, "income", READSTAT_TYPE_DOUBLE, 0);
  readstat_variable_add_missing_double_value(income, -9);  // user-defined missing
  readstat_variable_t* born = readstat_add_variable(writer, "born", READSTAT_TYPE_DOUBLE, 0);
  readstat_variable_set_format(born, "DATE11");
  readstat_variable_t* city = readstat_add_variable(writer, "city", READSTAT_TYPE_STRING, 8);
  ASSERT_EQ(readstat_begin_writing_sav(writer, file, 3), READSTAT_OK);
  const double spssDay = 86400.0;
  const double epoch1970 = 141428 * spssDay;  // 1970-01-01 in seconds since 1582-10-14
  const struct { double id, income; bool missingIncome; double born; const char* city; } rows[] = {
      {1, 1000, false, epoch1970, "Oslo"}, {2, -9, false, epoch1970 + spssDay, ""}, {3, 0, true, -1, "Rome"}};
  for (const auto& row : rows) {
    readstat_begin_row(writer);
    readstat_insert_double_value(writer, id, row.id);
    if (row.missingIncome) readstat_insert_missing_value(writer, income);
    else readstat_insert_double_value(writer, income, row.income);
    if (row.born < 0) readstat_insert_missing_value(writer, born);
    else readstat_insert_double_value(writer, born, row.born);
    readstat_insert_string_value(writer, city, row.city);
    readstat_end_row(writer);
  }
  readstat_end_writing(writer);
  readstat_writer_free(writer);
  std::fclose(file);
}

void writeXlsx(const QString& path) {
  lxw_workbook* workbook = workbook_new(QFile::encodeName(path).constData());
  ASSERT_NE(workbook, nullptr);
  lxw_worksheet* sheet = workbook_add_worksheet(workbook, "Data");
  lxw_format* dateFormat = workbook_add_format(workbook);
  format_set_num_format(dateFormat, "yyyy-mm-dd hh:mm");
  const char* header[] = {"id", "score", "name", "born", "flag"};
  for (int c = 0; c < 5; ++c) worksheet_write_string(sheet, 0, c, header[c], nullptr);
  lxw_datetime when = {1970, 1, 1, 12, 0, 0};
  worksheet_write_number(sheet, 1, 0, 1, nullptr);
  worksheet_write_number(sheet, 1, 1, 2.5, nullptr);
  worksheet_write_string(sheet, 1, 2, "alpha", nullptr);
  worksheet_write_datetime(sheet, 1, 3, &when, dateFormat);
  worksheet_write_boolean(sheet, 1, 4, 1, nullptr);
  worksheet_write_number(sheet, 2, 0, 2, nullptr);  // row 2: blanks
  worksheet_write_boolean(sheet, 2, 4, 0, nullptr);
  worksheet_write_number(sheet, 3, 0, 3, nullptr);
  worksheet_write_number(sheet, 3, 1, -4, nullptr);
  worksheet_write_string(sheet, 3, 2, "gamma, \"q\"", nullptr);
  worksheet_write_number(sheet, 4, 0, 4, nullptr);
  for (int r = 5; r < 12; ++r) worksheet_write_number(sheet, r, 0, r, nullptr);
  worksheet_write_string(sheet, 12, 1, "oops", nullptr);  // a text in the twelfth record
  worksheet_write_number(sheet, 12, 0, 12, nullptr);
  lxw_worksheet* other = workbook_add_worksheet(workbook, "Second Sheet");
  worksheet_write_string(other, 0, 0, "x", nullptr);
  worksheet_write_number(other, 1, 0, 10, nullptr);
  ASSERT_EQ(workbook_close(workbook), LXW_NO_ERROR);
}

QString folderConnection(const QString& driverPiece, const QString& folder) {
  return "Provider=MSDASQL.1; Driver={" + driverPiece + "};DriverID=277;MaxBufferSize=2048;PageTimeout=5;DefaultDir=" +
         folder + "/;DataSource=x;Extensions=dbf;";
}

class FileSourcesTest : public ::testing::Test {
 protected:
  QTemporaryDir dir;
};

TEST_F(FileSourcesTest, DbaseFilesAreTablesOfTheirFolder) {
  writeDbf(dir.filePath("people.dbf"));
  Connection connection;
  ASSERT_TRUE(connection.open(folderConnection("Microsoft dBASE Driver (*.dbf)", dir.path())))
      << connection.errorText().toStdString();
  EXPECT_EQ(tablesOf(connection), QStringList({"people"}));
  const std::vector<Column> expected = {{"ID", adInteger}, {"SCORE", adDouble}, {"NAME", adVarChar},
                                        {"OK", adBoolean}, {"BORN", adDBDate}};
  EXPECT_TRUE(sameColumns(columnsOf(connection, "people"), expected)) << describe(columnsOf(connection, "people"));
  const QStringList expectedRows = {"n:1,n:2.5,t:alpha,n:-1,d:25569", "n:2,NULL,t:beta,n:0,NULL",
                                    "n:3,n:0,NULL,n:-1,d:43861"};
  EXPECT_EQ(rowsOf(connection, "SELECT [ID], [SCORE], [NAME], [OK], [BORN] FROM [people]"), expectedRows);
  // The file name with its extension names the same table.
  EXPECT_EQ(rowsOf(connection, "SELECT COUNT(*) AS CCOUNT FROM [people.dbf]"), QStringList({"n:3"}));
}

// A dBASE table of three records with a memo field, as shapelib writes it (the block
// numbers as ten digits); its memo file is written byte by byte below, as no tool here
// writes one.
void writeMemoTable(const QString& path, const char* blocks[3]) {
  DBFHandle h = DBFCreate(QFile::encodeName(path).constData());
  ASSERT_NE(h, nullptr);
  DBFAddField(h, "ID", FTInteger, 5, 0);
  DBFAddNativeFieldType(h, "NOTE", 'M', 10, 0);
  for (int r = 0; r < 3; ++r) {
    DBFWriteIntegerAttribute(h, r, 0, r + 1);
    DBFWriteAttributeDirectly(h, r, 1, const_cast<char*>(blocks[r]));
  }
  DBFClose(h);
}

void writeBytesTo(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(bytes);
}

QByteArray bytesOf(std::initializer_list<char> bytes) { return QByteArray(bytes.begin(), static_cast<qsizetype>(bytes.size())); }
QByteArray bigEndian32(quint32 x) { return bytesOf({char(x >> 24), char(x >> 16), char(x >> 8), char(x)}); }
QByteArray littleEndian32(quint32 x) { return bytesOf({char(x), char(x >> 8), char(x >> 16), char(x >> 24)}); }

TEST_F(FileSourcesTest, DbaseMemoFieldsReadTheirTextFromTheMemoFile) {
  const char* blocks[3] = {"         1", "         2", "          "};
  const QByteArray first = "first note", second = "a longer second\r\nnote";
  // dBASE III: 512-byte blocks from block 1, each text ended by 0x1A 0x1A.
  QByteArray dbt3 = littleEndian32(3) + QByteArray(12, '\0') + QByteArray(1, '\x03');
  dbt3 = dbt3.leftJustified(512, '\0');
  dbt3 += (first + "\x1A\x1A").leftJustified(512, '\0') + (second + "\x1A\x1A").leftJustified(512, '\0');
  // dBASE IV: the block size at byte 20; each block FF FF 08 00 and the length with those 8.
  QByteArray dbt4 = littleEndian32(3).leftJustified(20, '\0') + bytesOf({char(64), 0});
  dbt4 = dbt4.leftJustified(64, '\0');
  dbt4 += (QByteArray("\xFF\xFF\x08\x00", 4) + littleEndian32(8 + first.size()) + first).leftJustified(64, '\0');
  dbt4 += (QByteArray("\xFF\xFF\x08\x00", 4) + littleEndian32(8 + second.size()) + second).leftJustified(64, '\0');
  // FoxPro: the block size (big-endian) at byte 6; each block a type 1 and a length.
  QByteArray fpt = bigEndian32(3) + QByteArray(2, '\0') + bytesOf({0, char(64)});
  fpt = fpt.leftJustified(64, '\0');
  fpt += (bigEndian32(1) + bigEndian32(first.size()) + first).leftJustified(64, '\0');
  fpt += (bigEndian32(1) + bigEndian32(second.size()) + second).leftJustified(64, '\0');
  struct Case { const char* name; const char* memoName; QByteArray memo; };
  for (const Case& c : {Case{"three", "three.dbt", dbt3}, Case{"four", "FOUR.DBT", dbt4}, Case{"fox", "fox.fpt", fpt}})
  {
    writeMemoTable(dir.filePath(QString(c.name) + ".dbf"), blocks);
    writeBytesTo(dir.filePath(c.memoName), c.memo);
  }
  writeMemoTable(dir.filePath("lost.dbf"), blocks);
  Connection connection;
  ASSERT_TRUE(connection.open(folderConnection("Microsoft dBASE Driver (*.dbf)", dir.path())))
      << connection.errorText().toStdString();
  for (const char* table : {"three", "four", "fox"}) {
    EXPECT_TRUE(sameColumns(columnsOf(connection, table), {{"ID", adInteger}, {"NOTE", adLongVarChar}})) << table;
    EXPECT_EQ(rowsOf(connection, QString("SELECT [ID], [NOTE] FROM [%1]").arg(table)),
              QStringList({"n:1,t:" + QString(first), "n:2,t:" + QString(second), "n:3,NULL"}))
        << table;
  }
  // Without its memo file the table says so rather than read block numbers as text.
  Recordset rs = connection.execute("SELECT [ID], [NOTE] FROM [lost]");
  EXPECT_FALSE(rs.isOpen());
  EXPECT_EQ(connection.errorText(), "'" + QDir::toNativeSeparators(dir.filePath("lost.dbf")) +
                                        "' keeps the text of its memo field NOTE in a memo file ('lost.dbt' or "
                                        "'lost.fpt'), which cannot be read beside it.");
}

TEST_F(FileSourcesTest, SpssMissingValuesAreNull) {
  writeSav(dir.filePath("survey.sav"));
  Connection connection;
  ASSERT_TRUE(connection.open("Provider=MSDASQL.1;Persist Security Info=False;Extended Properties=\"DRIVER={SPSS 32-BIT "
                              "Data Driver (*.sav)};DBQ=" + dir.path() + "/;SERVER=NotTheServer\""))
      << connection.errorText().toStdString();
  EXPECT_EQ(tablesOf(connection), QStringList({"survey"}));
  const std::vector<Column> expected = {{"id", adDouble}, {"income", adDouble}, {"born", adDBDate}, {"city", adVarChar}};
  EXPECT_TRUE(sameColumns(columnsOf(connection, "survey"), expected)) << describe(columnsOf(connection, "survey"));
  const QStringList expectedRows = {"n:1,n:1000,d:25569,t:Oslo", "n:2,NULL,d:25570,NULL", "n:3,NULL,NULL,t:Rome"};
  EXPECT_EQ(rowsOf(connection, "SELECT [id], [income], [born], [city] FROM [survey]"), expectedRows);
}

TEST_F(FileSourcesTest, XlsxSheetsKeepCellTypes) {
  writeXlsx(dir.filePath("book.xlsx"));
  Connection connection;
  ASSERT_TRUE(connection.open("Driver={Microsoft Excel Driver (*.xls, *.xlsx, *.xlsm, *.xlsb)};DBQ=" + dir.filePath("book.xlsx")))
      << connection.errorText().toStdString();
  EXPECT_EQ(tablesOf(connection), QStringList({"Data$", "Second Sheet$"}));
  // A date column is a time stamp, as the Excel driver types it: the workbench tells date
  // fields by that type, not by adDate. The text in the twelfth record makes score a text
  // column: every row decides.
  const std::vector<Column> expected = {{"id", adDouble}, {"score", adVarWChar}, {"name", adVarWChar},
                                        {"born", adDBTimeStamp}, {"flag", adBoolean}};
  EXPECT_TRUE(sameColumns(columnsOf(connection, "Data$"), expected)) << describe(columnsOf(connection, "Data$"));
  const QStringList rows = rowsOf(connection, "SELECT [id], [score], [name], [born], [flag] FROM [Data$]");
  ASSERT_EQ(rows.size(), 12);
  EXPECT_EQ(rows[0], "n:1,n:2.5,t:alpha,d:25569.5,n:-1");
  EXPECT_EQ(rows[1], "n:2,NULL,NULL,NULL,n:0");
  EXPECT_EQ(rows[2], "n:3,n:-4,t:gamma, \"q\",NULL,NULL");
  EXPECT_EQ(rows[11], "n:12,t:oops,NULL,NULL,NULL");
  EXPECT_EQ(rowsOf(connection, "SELECT SUM([x]) FROM [Second Sheet$]"), QStringList({"n:10"}));
}

TEST_F(FileSourcesTest, XlsSheetsThroughFreeXl) {
  Connection connection;
  const QString path = QDir::current().filePath("testdata/sample.xls");
  ASSERT_TRUE(QFile::exists(path));
  ASSERT_TRUE(connection.open("Driver={Microsoft Excel Driver (*.xls)};DriverId=790;Dbq=" + path + ";DefaultDir=c:"))
      << connection.errorText().toStdString();
  EXPECT_EQ(tablesOf(connection), QStringList({"Data$", "Second Sheet$"}));
  const std::vector<Column> expected = {{"id", adDouble}, {"score", adVarWChar}, {"name", adVarWChar}, {"born", adDBTimeStamp}};
  EXPECT_TRUE(sameColumns(columnsOf(connection, "Data$"), expected)) << describe(columnsOf(connection, "Data$"));
  const QStringList expectedRows = {"n:1,n:2.5,t:alpha,d:25569", "n:2,NULL,t:beta,d:43861", "n:3,n:4,NULL,NULL",
                                    "n:4,t:n/a,t:delta,d:36925"};
  EXPECT_EQ(rowsOf(connection, "SELECT [id], [score], [name], [born] FROM [Data$]"), expectedRows);
}

TEST_F(FileSourcesTest, BinaryWorkbooksAreRefusedClearly) {
  QFile file(dir.filePath("b.xlsb"));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.close();
  Connection connection;
  EXPECT_FALSE(connection.open("Driver={Microsoft Excel Driver (*.xls, *.xlsx, *.xlsm, *.xlsb)};DBQ=" + dir.filePath("b.xlsb")));
  EXPECT_TRUE(connection.errorText().contains(".xlsb")) << connection.errorText().toStdString();
  EXPECT_FALSE(connection.open("Driver={Microsoft Excel Driver (*.xls, *.xlsx, *.xlsm, *.xlsb)};DBQ=" + dir.filePath("none.xlsx")));
  EXPECT_TRUE(connection.errorText().contains("none.xlsx"));
}


// ---- what a file holds, read as its author meant it --------------------------------

QString excelDriver(const QString& path) { return "Driver={Microsoft Excel Driver (*.xls, *.xlsx, *.xlsm, *.xlsb)};DBQ=" + path; }

// The part of an archive replaced by other bytes (a workbook as some writers write it).
void replacePart(const QString& archive, const char* part, const QByteArray& bytes) {
  int error = 0;
  zip_t* zip = zip_open(QFile::encodeName(archive).constData(), 0, &error);
  ASSERT_NE(zip, nullptr);
  auto* copy = static_cast<char*>(std::malloc(static_cast<size_t>(bytes.size())));
  std::memcpy(copy, bytes.constData(), static_cast<size_t>(bytes.size()));
  zip_source_t* source = zip_source_buffer(zip, copy, static_cast<zip_uint64_t>(bytes.size()), 1);
  ASSERT_GE(zip_file_add(zip, part, source, ZIP_FL_OVERWRITE), 0);
  ASSERT_EQ(zip_close(zip), 0);
}

QByteArray partOf(const QString& archive, const char* part) {
  int error = 0;
  zip_t* zip = zip_open(QFile::encodeName(archive).constData(), ZIP_RDONLY, &error);
  if (!zip) return QByteArray();
  zip_stat_t stat;
  QByteArray bytes;
  if (zip_stat(zip, part, 0, &stat) == 0) {
    bytes.resize(static_cast<qsizetype>(stat.size));
    zip_file_t* file = zip_fopen(zip, part, 0);
    zip_fread(file, bytes.data(), stat.size);
    zip_fclose(file);
  }
  zip_close(zip);
  return bytes;
}

// Values with every digit they hold, as the record reader takes them.
QStringList exactRowsOf(Connection& connection, const QString& sql) {
  QStringList out;
  Recordset rs = connection.execute(sql);
  EXPECT_TRUE(rs.isOpen()) << sql.toStdString() << ": " << connection.errorText().toStdString();
  for (; rs.isOpen() && !rs.eof(); rs.moveNext()) {
    QStringList row;
    for (int i = 0; i < rs.fieldCount(); ++i) {
      const Field f = rs.field(i);
      row << (f.isNull() ? QString("NULL")
              : f.isDate() ? "d:" + QString::number(f.toDouble(), 'g', 15)
              : f.isNumber() ? "n:" + QString::number(f.toDouble(), 'g', 15)
                             : "t:" + f.toString());
    }
    out << row.join(",");
  }
  return out;
}

QString xlsDriver(const QString& path) {
  return "Driver={Microsoft Excel Driver (*.xls)};DriverId=790;Dbq=" + path + ";DefaultDir=c:";
}

// formulas.xls (LibreOffice) and formulas95.xls, the same saved as Excel 95 by Gnumeric
// (testdata/make_stored_values_xls.sh): each cell reads as the value the workbook stores,
// whatever its display format, with formula results (number, text, Boolean) and Booleans as
// -1/0 as the .xlsx reader gives them. Expected values are those the fixture script writes
// (a number shown as "h:mm" and as "m/d" keeps its date and time).
TEST_F(FileSourcesTest, XlsCellsReadTheValuesTheWorkbookStores) {
  for (const char* name : {"testdata/formulas.xls", "testdata/formulas95.xls"}) {
    const QString formulas = QDir::current().filePath(name);
    ASSERT_TRUE(QFile::exists(formulas)) << name;
    Connection connection;
    ASSERT_TRUE(connection.open(xlsDriver(formulas))) << connection.errorText().toStdString();
    const std::vector<Column> expected = {{"id", adDouble},    {"twice", adDouble},       {"label", adVarWChar},
                                          {"big", adBoolean},  {"flag", adBoolean},       {"time", adDBTimeStamp},
                                          {"day", adDBTimeStamp}};
    EXPECT_TRUE(sameColumns(columnsOf(connection, "Data$"), expected)) << name << ": " << describe(columnsOf(connection, "Data$"));
    EXPECT_EQ(exactRowsOf(connection, "SELECT [id], [twice], [label], [big], [flag], [time], [day] FROM [Data$]"),
              QStringList({"n:1,n:2,t:n1,n:0,n:-1,d:23452.0417,d:23452.0417",
                           "n:2,n:4,t:n2,n:-1,n:0,d:23453.0417,d:23453.0417",
                           "n:3,n:6,t:n3,n:-1,n:0,d:23454.0417,d:23454.0417"}))
        << name;
  }
}

// dates1904.xls and dates1904.xlsx (LibreOffice, testdata/make_stored_values_xls.sh): a
// workbook counting from 1904 holds 0.0847 shown as "h:mm" and 1.5 shown as "m/d". The date
// is 2 January 1904 12:00, day 1463.5 of the 1900 count (1904-01-01 is day 1462); the time
// of day has no date part to shift and reads 0.0847 (02:01:58), as the same time does in a
// workbook counting from 1900.
TEST_F(FileSourcesTest, A1904WorkbookShiftsItsDatesAndNotItsTimesOfDay) {
  for (const char* name : {"testdata/dates1904.xls", "testdata/dates1904.xlsx"}) {
    const QString dates = QDir::current().filePath(name);
    ASSERT_TRUE(QFile::exists(dates)) << name;
    Connection connection;
    ASSERT_TRUE(connection.open(excelDriver(dates))) << connection.errorText().toStdString();
    EXPECT_EQ(exactRowsOf(connection, "SELECT [when], [n] FROM [Data$]"), QStringList({"d:0.0847,n:1", "d:1463.5,n:2"}))
        << name;
  }
}

// layout.xls and layout.xlsx (LibreOffice, testdata/make_layout_books.sh). Sheet "Header":
// a title in C2 over a table in C5:D7, so the first used row has text in its first column
// only; the second column is a field all the same, named by its position.
TEST_F(FileSourcesTest, AColumnWithoutHeaderTextIsAFieldNamedByItsPosition) {
  for (const char* name : {"testdata/layout.xls", "testdata/layout.xlsx"}) {
    const QString path = QDir::current().filePath(name);
    ASSERT_TRUE(QFile::exists(path)) << name;
    Connection connection;
    ASSERT_TRUE(connection.open(excelDriver(path))) << connection.errorText().toStdString();
    EXPECT_TRUE(sameColumns(columnsOf(connection, "Header$"), {{"Scores", adVarWChar}, {"F2", adVarWChar}}))
        << name << ": " << describe(columnsOf(connection, "Header$"));
    EXPECT_EQ(rowsOf(connection, "SELECT [Scores], [F2] FROM [Header$]"),
              QStringList({"NULL,NULL", "NULL,NULL", "t:Col1,t:Col2", "n:1,n:10", "n:2,n:20"}))
        << name;
  }
}

// Sheet "Tail" of the same workbooks: values in rows 1 to 5 with row 4 empty, then cells
// formatted without values down to row 40 (the .xlsx declares A1:B40). The rows after the
// last value are no records; the empty row between values is one.
TEST_F(FileSourcesTest, RowsAfterTheLastValueAreNoRecords) {
  for (const char* name : {"testdata/layout.xls", "testdata/layout.xlsx"}) {
    const QString path = QDir::current().filePath(name);
    ASSERT_TRUE(QFile::exists(path)) << name;
    Connection connection;
    ASSERT_TRUE(connection.open(excelDriver(path))) << connection.errorText().toStdString();
    EXPECT_EQ(rowsOf(connection, "SELECT [x], [y] FROM [Tail$]"), QStringList({"n:1,n:2", "n:3,n:4", "NULL,NULL", "n:5,n:6"}))
        << name;
  }
}

TEST_F(FileSourcesTest, XlsxNumbersWithBlanksAroundThemAreNumbers) {
  const QString path = dir.filePath("blanks.xlsx");
  lxw_workbook* workbook = workbook_new(QFile::encodeName(path).constData());
  lxw_worksheet* sheet = workbook_add_worksheet(workbook, "Data");
  worksheet_write_string(sheet, 0, 0, "x", nullptr);
  worksheet_write_number(sheet, 1, 0, 41, nullptr);
  worksheet_write_number(sheet, 2, 0, 42.5, nullptr);
  worksheet_write_number(sheet, 3, 0, 43, nullptr);
  ASSERT_EQ(workbook_close(workbook), LXW_NO_ERROR);
  // White space XML allows around a value, as real writers put it.
  QByteArray xml = partOf(path, "xl/worksheets/sheet1.xml");
  ASSERT_TRUE(xml.contains("<v>41</v>")) << xml.toStdString();
  xml.replace("<v>41</v>", "<v> 41</v>").replace("<v>42.5</v>", "<v>\n42.5 </v>");
  replacePart(path, "xl/worksheets/sheet1.xml", xml);
  Connection connection;
  ASSERT_TRUE(connection.open(excelDriver(path))) << connection.errorText().toStdString();
  EXPECT_TRUE(sameColumns(columnsOf(connection, "Data$"), {{"x", adDouble}})) << describe(columnsOf(connection, "Data$"));
  EXPECT_EQ(rowsOf(connection, "SELECT [x] FROM [Data$]"), QStringList({"n:41", "n:42.5", "n:43"}));
}

// offset.xls (LibreOffice, testdata/make_offset_xls.sh) and its .xlsx twin hold their data in
// B3:D6: both read with the first used row as names and the first used column first.
TEST_F(FileSourcesTest, SheetsStartAtTheirFirstUsedRowAndColumn) {
  const QString xlsx = dir.filePath("offset.xlsx");
  lxw_workbook* workbook = workbook_new(QFile::encodeName(xlsx).constData());
  lxw_worksheet* sheet = workbook_add_worksheet(workbook, "Data");
  const char* names[] = {"id", "x", "y"};
  for (int c = 0; c < 3; ++c) worksheet_write_string(sheet, 2, c + 1, names[c], nullptr);
  for (int r = 0; r < 3; ++r) {
    worksheet_write_number(sheet, 3 + r, 1, r + 1, nullptr);
    worksheet_write_number(sheet, 3 + r, 2, r + 2.5, nullptr);
    worksheet_write_number(sheet, 3 + r, 3, 10 * (r + 1), nullptr);
  }
  ASSERT_EQ(workbook_close(workbook), LXW_NO_ERROR);
  const QString xls = QDir::current().filePath("testdata/offset.xls");
  ASSERT_TRUE(QFile::exists(xls));
  for (const QString& connectionString :
       {excelDriver(xlsx), "Driver={Microsoft Excel Driver (*.xls)};DriverId=790;Dbq=" + xls + ";DefaultDir=c:"}) {
    Connection connection;
    ASSERT_TRUE(connection.open(connectionString)) << connection.errorText().toStdString();
    EXPECT_TRUE(sameColumns(columnsOf(connection, "Data$"), {{"id", adDouble}, {"x", adDouble}, {"y", adDouble}}))
        << connectionString.toStdString() << ": " << describe(columnsOf(connection, "Data$"));
    EXPECT_EQ(rowsOf(connection, "SELECT [id], [x], [y] FROM [Data$]"),
              QStringList({"n:1,n:2.5,n:10", "n:2,n:3.5,n:20", "n:3,n:4.5,n:30"}))
        << connectionString.toStdString();
  }
}

// A column is typed from all its rows: numbers below empty or yes/no cells are a numeric
// column, and a text anywhere makes the column text.
TEST_F(FileSourcesTest, SheetColumnsAreTypedFromAllTheirRows) {
  const QString xlsx = dir.filePath("late.xlsx");
  lxw_workbook* workbook = workbook_new(QFile::encodeName(xlsx).constData());
  lxw_worksheet* sheet = workbook_add_worksheet(workbook, "Data");
  const char* names[] = {"id", "late", "flags", "texty"};
  for (int c = 0; c < 4; ++c) worksheet_write_string(sheet, 0, c, names[c], nullptr);
  for (int r = 1; r <= 12; ++r) {
    worksheet_write_number(sheet, r, 0, r, nullptr);
    if (r > 9) worksheet_write_number(sheet, r, 1, 10 * r, nullptr);  // empty in the first nine rows
    if (r <= 9) worksheet_write_boolean(sheet, r, 2, r % 2, nullptr);
    else worksheet_write_number(sheet, r, 2, 0.5 * r, nullptr);
    if (r == 12) worksheet_write_string(sheet, r, 3, "n/a", nullptr);  // a text after numbers
    else worksheet_write_number(sheet, r, 3, r, nullptr);
  }
  ASSERT_EQ(workbook_close(workbook), LXW_NO_ERROR);
  Connection connection;
  ASSERT_TRUE(connection.open(excelDriver(xlsx))) << connection.errorText().toStdString();
  EXPECT_TRUE(sameColumns(columnsOf(connection, "Data$"),
                          {{"id", adDouble}, {"late", adDouble}, {"flags", adDouble}, {"texty", adVarWChar}}))
      << describe(columnsOf(connection, "Data$"));
  EXPECT_EQ(rowsOf(connection, "SELECT SUM([late]), COUNT([late]), SUM([flags]) FROM [Data$]"),
            QStringList({"n:330,n:3,n:11.5"}));  // 100 + 110 + 120; five ticked cells of -1, then 5 + 5.5 + 6
}

// namesdemo.xls of python3-xlrd, Sheet3: under the month headings, Apr holds its first
// number in the ninth row and yes/no cells further down, May numbers only from the ninth row.
// Cell values as xlrd 1.2.0 reads them (open_workbook(...).sheet_by_name("Sheet3")); a yes/no
// cell reads as the driver's -1 or 0.
TEST_F(FileSourcesTest, AWorkbookColumnWhoseFirstRowsAreEmptyIsNumeric) {
  QString path;
  for (const char* candidate : {"/usr/share/doc/python3-xlrd/examples/namesdemo.xls",
                                "/usr/lib/python3/dist-packages/xlrd/examples/namesdemo.xls"})
    if (QFile::exists(QString::fromLatin1(candidate))) path = QString::fromLatin1(candidate);
  KOR_NEED_ENGINE(!path.isEmpty(), "python3-xlrd (its examples/namesdemo.xls)");
  const QString copy = dir.filePath("namesdemo.xls");
  ASSERT_TRUE(QFile::copy(path, copy));
  Connection connection;
  ASSERT_TRUE(connection.open(xlsDriver(copy))) << connection.errorText().toStdString();
  int apr = 0, may = 0;
  for (const Column& c : columnsOf(connection, "Sheet3$")) {
    if (c.name == "Apr") apr = c.type;
    if (c.name == "May") may = c.type;
  }
  EXPECT_EQ(apr, adDouble) << describe(columnsOf(connection, "Sheet3$"));
  EXPECT_EQ(may, adDouble) << describe(columnsOf(connection, "Sheet3$"));
  EXPECT_EQ(rowsOf(connection, "SELECT [Apr] FROM [Sheet3$] WHERE [Apr] IS NOT NULL"),
            QStringList({"n:256", "n:4096", "n:-1", "n:0", "n:0", "n:-1", "n:256"}));
  EXPECT_EQ(rowsOf(connection, "SELECT [May] FROM [Sheet3$] WHERE [May] IS NOT NULL"), QStringList({"n:512", "n:8192"}));
}

TEST_F(FileSourcesTest, ASheetWiderThanTheStoreIsNamedWithTheReasonAndTheOthersRead) {
  const QString path = dir.filePath("wide.xlsx");
  lxw_workbook* workbook = workbook_new(QFile::encodeName(path).constData());
  lxw_worksheet* wide = workbook_add_worksheet(workbook, "Wide");
  for (int c = 0; c < 2100; ++c) {
    // QByteArray, not a std::string sum: GCC 12 misreads that copy as an overflow.
    worksheet_write_string(wide, 0, static_cast<lxw_col_t>(c), ("c" + QByteArray::number(c)).constData(), nullptr);
    worksheet_write_number(wide, 1, static_cast<lxw_col_t>(c), c, nullptr);
  }
  lxw_worksheet* narrow = workbook_add_worksheet(workbook, "Narrow");
  worksheet_write_string(narrow, 0, 0, "x", nullptr);
  worksheet_write_number(narrow, 1, 0, 7, nullptr);
  ASSERT_EQ(workbook_close(workbook), LXW_NO_ERROR);
  Connection connection;
  ASSERT_TRUE(connection.open(excelDriver(path))) << connection.errorText().toStdString();
  EXPECT_EQ(tablesOf(connection), QStringList({"Wide$", "Narrow$"}));
  EXPECT_EQ(rowsOf(connection, "SELECT [x] FROM [Narrow$]"), QStringList({"n:7"}));
  Recordset columns = connection.openSchema(adSchemaColumns, {"", "", "Wide$"});
  EXPECT_FALSE(columns.isOpen());
  EXPECT_EQ(connection.errorText(),
            "Table 'Wide$' cannot be opened: it has 2100 columns, and at most 2000 columns of a table can be read.");
  Recordset rows = connection.execute("SELECT [c1] FROM [Wide$]");
  EXPECT_FALSE(rows.isOpen());
  EXPECT_TRUE(connection.errorText().startsWith("Table 'Wide$' cannot be opened")) << connection.errorText().toStdString();
}

// Two columns of one name (or of names that differ in the case of ASCII letters only, as
// SQLite compares them), and names that differ in a non-ASCII letter's case.
TEST_F(FileSourcesTest, RepeatedColumnNamesEachReadTheirOwnValues) {
  QFile file(dir.filePath("twice.csv"));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("x,y,x,Y,\xC3\xA1,\xC3\x81,x_2\n1,2,3,4,5,6,7\n11,12,13,14,15,16,17\n");
  file.close();
  Connection connection;
  ASSERT_TRUE(connection.open("Provider=MSDASQL.1;Extended Properties=\"DefaultDir=" + dir.path() +
                              "/;Driver={Microsoft Text Driver (*.txt; *.csv)};DriverId=27;Extensions=csv;FIL=text;"
                              "MaxScanRows=25;\""))
      << connection.errorText().toStdString();
  Recordset columns = connection.openSchema(adSchemaColumns, {"", "", "twice.csv"});
  QStringList names, originals;
  for (; columns.isOpen() && !columns.eof(); columns.moveNext()) {
    names << columns.field("Column_Name").toString();
    originals << (columns.field("DESCRIPTION").isNull() ? QString() : columns.field("DESCRIPTION").toString());
  }
  EXPECT_EQ(names, QStringList({"x", "y", "x_3", "Y_2", "\u00e1", "\u00c1", "x_2"}));
  EXPECT_EQ(originals, QStringList({"", "", "x", "Y", "", "", ""}));
  QStringList asked;
  for (const QString& name : names) asked << "[" + name + "]";
  EXPECT_EQ(rowsOf(connection, "SELECT " + asked.join(", ") + " FROM [twice.csv]"),
            QStringList({"n:1,n:2,n:3,n:4,n:5,n:6,n:7", "n:11,n:12,n:13,n:14,n:15,n:16,n:17"}));
}

TEST(AccessSources, ReadEveryTableWithItsColumnTypes) {
  const QString folder = sharedTestDataFolder();
  const QString mdb = folder + "/access/nwind.mdb";
  if (folder.isEmpty() || !QFile::exists(mdb)) GTEST_SKIP() << "shared Access fixtures absent";
  Connection connection;
  ASSERT_TRUE(connection.open("Provider=Microsoft.Jet.OLEDB.4.0; Data Source=" + mdb)) << connection.errorText().toStdString();
  EXPECT_EQ(connection.provider(), "Microsoft.Jet.OLEDB.4.0");
  QStringList tables = tablesOf(connection);
  tables.sort();
  EXPECT_EQ(tables, QStringList({"Categories", "Customers", "Employees", "Order Details", "Orders", "Products",
                                 "Shippers", "Suppliers"}));
  const std::vector<Column> products = columnsOf(connection, "Products");
  ASSERT_GE(products.size(), 10u);
  EXPECT_EQ(products[0].name, "ProductID");
  EXPECT_EQ(products[0].type, adInteger);
  EXPECT_EQ(products[1].type, adWChar);
  EXPECT_EQ(products[5].type, adCurrency);
  EXPECT_EQ(products[6].type, adSmallInt);
  EXPECT_EQ(products[9].name, "Discontinued");
  EXPECT_EQ(products[9].type, adBoolean);
  EXPECT_EQ(rowsOf(connection, "SELECT [ProductName], [UnitPrice], [Discontinued] FROM [Products] WHERE [ProductID] = 1"),
            QStringList({"t:Chai,n:18,n:0"}));
  EXPECT_EQ(rowsOf(connection, "SELECT COUNT(*) AS CCOUNT FROM [Products]"), QStringList({"n:77"}));
  EXPECT_EQ(rowsOf(connection, "SELECT COUNT(*) FROM [Products] WHERE [Discontinued] = -1"), QStringList({"n:8"}));
  // 16 November 1994, a date column of a table whose name needs brackets.
  EXPECT_EQ(rowsOf(connection, "SELECT [OrderDate] FROM [Orders] WHERE [OrderID] = 10330"), QStringList({"d:34654"}));
  EXPECT_EQ(rowsOf(connection, "SELECT COUNT(*) FROM [Order Details]").size(), 1);

  const QString accdb = folder + "/access/ASampleDatabase.accdb";
  Connection second;
  ASSERT_TRUE(second.open("Driver={Microsoft Access Driver (*.mdb, *.accdb)};DBQ=" + accdb)) << second.errorText().toStdString();
  EXPECT_EQ(tablesOf(second), QStringList({"Asset Items"}));
  const std::vector<Column> assets = columnsOf(second, "Asset Items");
  ASSERT_GE(assets.size(), 9u);
  EXPECT_EQ(assets[7].name, "Acquired");
  EXPECT_EQ(assets[7].type, adDate);
  EXPECT_EQ(assets[8].type, adCurrency);
  // 2 September 1997.
  EXPECT_EQ(rowsOf(second, "SELECT [Acquired], [Cost] FROM [Asset Items] WHERE [Asset No] = '30050'"),
            QStringList({"d:35675,n:1995.5"}));
}

}  // namespace

// Files that say of themselves what cannot be true: each read ends in a message naming the
// file and what is wrong, never in a read driven by the file's own word (a loop over
// records that are not there, a gigabyte buffer for a part of a few bytes).
#include "platform/ado/AdoTypes.h"
#include "platform/ado/Connection.h"
#include "platform/testing/QStringPrinter.h"
#include "platform/testing/Responders.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <readstat.h>
#include <shapefil.h>
#include <zip.h>

#include <cmath>
#include <cstdio>
#include <limits>

using namespace ado;

// Named, so that its helpers stay apart from those of the folder's other tests in a
// unity build.
namespace damaged {

QByteArray readBytes(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeBytes(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(bytes);
}

// A hostile file copied into the folder; "" (and the test skipped) without the fixtures.
QString copyHostile(const QTemporaryDir& dir, const QString& name) {
  const QString folder = sharedTestDataFolder();
  if (folder.isEmpty()) return QString();
  const QString target = dir.filePath(name);
  QFile::remove(target);
  if (!QFile::copy(folder + "/hostile/" + name, target)) return QString();
  QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner);
  return target;
}

QString dbaseConnection(const QString& folder) {
  return "Provider=MSDASQL.1; Driver={Microsoft dBASE Driver (*.dbf)};DriverID=277;DefaultDir=" + folder + "/;Extensions=dbf;";
}
QString spssConnection(const QString& folder) {
  return "Provider=MSDASQL.1;Extended Properties=\"DRIVER={SPSS 32-BIT Data Driver (*.sav)};DBQ=" + folder + "/\"";
}
QString excelConnection(const QString& path) {
  return "Driver={Microsoft Excel Driver (*.xls, *.xlsx, *.xlsm, *.xlsb)};DBQ=" + path;
}

// Each value of the statement's rows: NULL, or the field's text.
QStringList rowsOf(Connection& connection, const QString& sql) {
  QStringList out;
  Recordset rs = connection.execute(sql);
  EXPECT_TRUE(rs.isOpen()) << sql.toStdString() << ": " << connection.errorText().toStdString();
  for (; rs.isOpen() && !rs.eof(); rs.moveNext()) {
    QStringList row;
    for (int i = 0; i < rs.fieldCount(); ++i) row << (rs.field(i).isNull() ? QString("NULL") : rs.field(i).toString());
    out << row.join(",");
  }
  return out;
}

// The error of a statement that must fail.
QString failureOf(Connection& connection, const QString& sql) {
  Recordset rs = connection.execute(sql);
  EXPECT_FALSE(rs.isOpen()) << sql.toStdString();
  return connection.errorText();
}

// A dBASE file of three records (ID N(5), NAME C(10)) as shapelib writes it, followed by
// the end-of-file mark.
void writeDbf(const QString& path) {
  DBFHandle h = DBFCreate(QFile::encodeName(path).constData());
  ASSERT_NE(h, nullptr);
  DBFAddField(h, "ID", FTInteger, 5, 0);
  DBFAddField(h, "NAME", FTString, 10, 0);
  for (int r = 0; r < 3; ++r) {
    DBFWriteIntegerAttribute(h, r, 0, r + 1);
    DBFWriteStringAttribute(h, r, 1, "row");
  }
  DBFClose(h);
}

class DamagedFiles : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(dir.isValid()); }
  QTemporaryDir dir;
};

TEST_F(DamagedFiles, ADbaseHeaderClaimingMoreRecordsThanTheFileHoldsIsRefused) {
  const QString path = copyHostile(dir, "dbf-hang.dbf");
  if (path.isEmpty()) GTEST_SKIP() << "shared hostile fixtures absent";
  Connection connection;
  ASSERT_TRUE(connection.open(dbaseConnection(dir.path()))) << connection.errorText().toStdString();
  const QString error = failureOf(connection, "SELECT * FROM [dbf-hang]");
  EXPECT_TRUE(error.contains("'" + QDir::toNativeSeparators(path) + "' is damaged: its header claims ")) << error.toStdString();
  EXPECT_TRUE(error.contains("but the file holds 15 bytes of records.")) << error.toStdString();
}

TEST_F(DamagedFiles, ADbaseFileCutShortIsRefusedAndAWholeOneReads) {
  const QString path = dir.filePath("people.dbf");
  writeDbf(path);
  const QByteArray whole = readBytes(path);
  // 32-byte header, two field descriptors of 32 bytes, the terminator: 97 bytes; records
  // of 16 bytes (the deletion mark and the two fields).
  ASSERT_EQ(whole.size(), 97 + 3 * 16 + 1);
  struct Case { int keep; const char* expected; };
  for (const Case& c : {Case{97 + 3 * 16, nullptr}, {97 + 3 * 16 + 1, nullptr},
                        {97 + 2 * 16 + 15, "claims 3 records of 16 bytes but the file holds 47 bytes of records."},
                        {97, "claims 3 records of 16 bytes but the file holds 0 bytes of records."}}) {
    writeBytes(path, whole.left(c.keep));
    Connection connection;
    ASSERT_TRUE(connection.open(dbaseConnection(dir.path()))) << connection.errorText().toStdString();
    if (!c.expected) {
      EXPECT_EQ(rowsOf(connection, "SELECT [ID], [NAME] FROM [people]"), QStringList({"1,row", "2,row", "3,row"})) << c.keep;
      continue;
    }
    const QString error = failureOf(connection, "SELECT [ID] FROM [people]");
    EXPECT_TRUE(error.startsWith("'" + QDir::toNativeSeparators(path) + "' is damaged: its header ")) << error.toStdString();
    EXPECT_TRUE(error.contains(c.expected)) << c.keep << ": " << error.toStdString();
  }
}

TEST_F(DamagedFiles, AnSpssDateNoCalendarHoldsRefusesTheTableNamingFileAndCase) {
  const QString path = copyHostile(dir, "sav-overflow.sav");
  if (path.isEmpty()) GTEST_SKIP() << "shared hostile fixtures absent";
  Connection connection;
  ASSERT_TRUE(connection.open(spssConnection(dir.path()))) << connection.errorText().toStdString();
  Recordset rs = connection.execute("SELECT [born] FROM [sav-overflow]");
  EXPECT_FALSE(rs.isOpen());
  const QString error = connection.errorText();
  EXPECT_TRUE(error.startsWith("'" + QDir::toNativeSeparators(path) + "' is damaged: the date ")) << error.toStdString();
  EXPECT_TRUE(error.contains("of variable 'born' in case ")) << error.toStdString();
  EXPECT_TRUE(error.endsWith("lies outside the years 100 to 9999.")) << error.toStdString();
}

TEST(DayNumbers, TheClassicRangeAndNoUndefinedConversion) {
  const double inf = std::numeric_limits<double>::infinity(), nan = std::numeric_limits<double>::quiet_NaN();
  struct Case { double day; bool inRange; bool converts; };
  // 100-01-01 is day -657434 and 9999-12-31 day 2958465 (the classic Variant limits).
  for (const Case& c : {Case{0, true, true}, {-657434, true, true}, {-657434.5, false, true}, {2958465.99, true, true},
                        {2958466, false, true}, {1e300, false, false}, {-1e300, false, false}, {9.3e18, false, false},
                        {inf, false, false}, {-inf, false, false}, {nan, false, false}}) {
    EXPECT_EQ(isDayNumberInRange(c.day), c.inRange) << c.day;
    EXPECT_EQ(dateTimeFromDayNumber(c.day).isValid(), c.converts) << c.day;
  }
  EXPECT_EQ(dateTimeFromDayNumber(2958465.5), QDateTime(QDate(9999, 12, 31), QTime(12, 0)));
  EXPECT_EQ(dateTimeFromDayNumber(-657434), QDateTime(QDate(100, 1, 1), QTime(0, 0)));
}

// ---- workbooks -----------------------------------------------------------------------

struct Part { const char* name; std::string text; };

// A zip of the parts, by default each stored as it is, so that a test can find and change
// its sizes in the directory.
void writeZip(const QString& path, const std::vector<Part>& parts, zip_int32_t method = ZIP_CM_STORE) {
  int code = 0;
  zip_t* archive = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
  ASSERT_NE(archive, nullptr);
  for (const Part& part : parts) {
    zip_source_t* source = zip_source_buffer(archive, part.text.data(), part.text.size(), 0);
    const zip_int64_t index = zip_file_add(archive, part.name, source, ZIP_FL_OVERWRITE);
    ASSERT_GE(index, 0);
    zip_set_file_compression(archive, static_cast<zip_uint64_t>(index), method, 9);
  }
  ASSERT_EQ(zip_close(archive), 0);
}

std::vector<Part> workbookParts(const std::string& sheetData) {
  return {{"xl/workbook.xml",
           "<workbook xmlns:r=\"r\"><sheets><sheet name=\"Data\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>"},
          {"xl/_rels/workbook.xml.rels",
           "<Relationships><Relationship Id=\"rId1\" Target=\"worksheets/sheet1.xml\"/></Relationships>"},
          {"xl/worksheets/sheet1.xml", "<worksheet><sheetData>" + sheetData + "</sheetData></worksheet>"}};
}

// Sets the uncompressed size the central directory gives the named part.
void claimSize(const QString& path, const QByteArray& name, quint32 size) {
  QByteArray bytes = readBytes(path);
  const QByteArray signature("PK\x01\x02", 4);
  qsizetype at = bytes.indexOf(signature);
  for (; at >= 0; at = bytes.indexOf(signature, at + 4)) {
    const int nameLength = static_cast<uchar>(bytes[at + 28]) | static_cast<uchar>(bytes[at + 29]) << 8;
    if (bytes.mid(at + 46, nameLength) == name) break;
  }
  ASSERT_GE(at, 0) << name.constData();
  for (int i = 0; i < 4; ++i) bytes[at + 24 + i] = static_cast<char>((size >> (8 * i)) & 0xFF);
  writeBytes(path, bytes);
}

TEST_F(DamagedFiles, TheFuzzedWorkbooksAreRefusedNamingTheDamagedPart) {
  struct Case { const char* file; const char* expected; };
  // The first also fails its checksum in the workbook part: it stops there, before the
  // sheet that claims four gigabytes.
  for (const Case& c : {Case{"xlsx-oom.xlsx", "its part 'xl/workbook.xml' cannot be read (CRC error)."},
                        {"xlsx-timeout.xlsx", "its part 'xl/_rels/workbook.xml.rels' claims 1329873222 bytes, more than a file of 5895 bytes can hold."}}) {
    const QString path = copyHostile(dir, c.file);
    if (path.isEmpty()) GTEST_SKIP() << "shared hostile fixtures absent";
    Connection connection;
    EXPECT_FALSE(connection.open(excelConnection(path))) << c.file;
    EXPECT_EQ(connection.errorText(), "'" + QDir::toNativeSeparators(path) + "' is damaged: " + c.expected) << c.file;
  }
}

TEST_F(DamagedFiles, AWorkbookPartOfAnotherSizeThanClaimedIsRefused) {
  const std::string sheet = "<row r=\"1\"><c t=\"inlineStr\"><is><t>x</t></is></c></row><row r=\"2\"><c><v>7</v></c></row>";
  const std::string sheetXml = workbookParts(sheet)[2].text;
  const QString path = dir.filePath("book.xlsx");
  struct Case { qint64 claim; QString expected; };
  const qint64 real = static_cast<qint64>(sheetXml.size());
  for (const Case& c : {Case{real, QString()},
                        {real + 10, QString("cannot be read (Zip archive inconsistent).")},
                        {real - 10, QString("holds more than the %1 bytes it claims.").arg(real - 10)},
                        {4000000000LL, QString("claims 4000000000 bytes, more than a file of ")}}) {
    writeZip(path, workbookParts(sheet));
    claimSize(path, "xl/worksheets/sheet1.xml", static_cast<quint32>(c.claim));
    Connection connection;
    const bool opened = connection.open(excelConnection(path));
    if (c.expected.isEmpty()) {
      ASSERT_TRUE(opened) << connection.errorText().toStdString();
      EXPECT_EQ(rowsOf(connection, "SELECT [x] FROM [Data$]"), QStringList({"7"}));
      continue;
    }
    EXPECT_FALSE(opened) << c.claim;
    const QString error = connection.errorText();
    EXPECT_TRUE(error.startsWith("'" + QDir::toNativeSeparators(path) + "' is damaged: its part 'xl/worksheets/sheet1.xml' "))
        << error.toStdString();
    EXPECT_TRUE(error.contains(c.expected)) << c.claim << ": " << error.toStdString();
  }
}

TEST_F(DamagedFiles, RowNumbersNoSheetHasAreLeftOut) {
  const QString path = dir.filePath("rows.xlsx");
  writeZip(path, workbookParts("<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>x</t></is></c></row>"
                               "<row r=\"2\"><c r=\"A2\"><v>1</v></c></row>"
                               "<row r=\"2000000000\"><c r=\"A2000000000\"><v>2</v></c></row>"
                               "<row r=\"-9223372036854775808\"><c><v>3</v></c></row>"
                               "<row r=\"3\"><c r=\"AAAAAAAAAAAAAAAAA3\"><v>4</v></c><c r=\"A3\"><v>5</v></c></row>"));
  Connection connection;
  ASSERT_TRUE(connection.open(excelConnection(path))) << connection.errorText().toStdString();
  EXPECT_EQ(rowsOf(connection, "SELECT [x] FROM [Data$]"), QStringList({"1", "5"}));
}

TEST_F(DamagedFiles, AWorkbookOfTheHighestCompressionStillLoads) {
  // 40,000 rows of the same cells without references: deflate shrinks the sheet more than
  // 300 times (its limit is about 1000), where real workbooks reach ten or twenty.
  std::string rows = "<row><c t=\"inlineStr\"><is><t>a</t></is></c><c t=\"inlineStr\"><is><t>b</t></is></c></row>";
  for (int r = 0; r < 40000; ++r) rows += "<row><c><v>1</v></c><c><v>2</v></c></row>";
  const QString path = dir.filePath("large.xlsx");
  writeZip(path, workbookParts(rows), ZIP_CM_DEFLATE);
  const qint64 sheetSize = static_cast<qint64>(workbookParts(rows)[2].text.size());
  EXPECT_GT(sheetSize, 300 * QFile(path).size()) << "the sheet compresses less than this test is about";
  Connection connection;
  ASSERT_TRUE(connection.open(excelConnection(path))) << connection.errorText().toStdString();
  EXPECT_EQ(rowsOf(connection, "SELECT COUNT(*), SUM([b]) FROM [Data$]"), QStringList({"40000,80000"}));
}


// unlisted95.xls (testdata/make_stored_values_xls.sh): an Excel 95 workbook FreeXL opens but
// lists no sheet of. It is refused with the reason, not read as a workbook without tables.
TEST_F(DamagedFiles, AWorkbookWhoseSheetsCannotBeListedIsRefused) {
  const QString path = QDir::current().filePath("testdata/unlisted95.xls");
  ASSERT_TRUE(QFile::exists(path));
  Connection connection;
  EXPECT_FALSE(connection.open("Driver={Microsoft Excel Driver (*.xls)};DriverId=790;Dbq=" + path + ";DefaultDir=c:"));
  EXPECT_EQ(connection.errorText(),
            "The file '" + path + "' could not be read: its list of sheets cannot be read: it is damaged.");
}

// ---- files of another kind or cut short, in a folder source -------------------------

ssize_t writeToFile(const void* data, size_t length, void* context) {
  return static_cast<ssize_t>(std::fwrite(data, 1, length, static_cast<FILE*>(context)));
}

// An SPSS file of 50 cases of two numbers, as ReadStat writes it.
void writeSav(const QString& path) {
  FILE* file = std::fopen(QFile::encodeName(path).constData(), "wb");
  ASSERT_NE(file, nullptr);
  readstat_writer_t* writer = readstat_writer_init();
  readstat_set_data_writer(writer, writeToFile);
  readstat_variable_t* x = readstat_add_variable(writer, "x", READSTAT_TYPE_DOUBLE, 0);
  readstat_variable_t* y = readstat_add_variable(writer, "y", READSTAT_TYPE_DOUBLE, 0);
  ASSERT_EQ(readstat_begin_writing_sav(writer, file, 50), READSTAT_OK);
  for (int r = 0; r < 50; ++r) {
    readstat_begin_row(writer);
    readstat_insert_double_value(writer, x, r);
    readstat_insert_double_value(writer, y, 2 * r);
    readstat_end_row(writer);
  }
  readstat_end_writing(writer);
  readstat_writer_free(writer);
  std::fclose(file);
}

// A file the reader refuses is listed all the same, and asking for its columns or rows gives
// the reader's reason with the file's name; the folder's good files read as ever.
TEST_F(DamagedFiles, FilesOfAnotherKindOrCutShortAreListedAndSayWhatIsWrong) {
  const QByteArray csv = "id,x\n1,2\n3,4\n";
  writeBytes(dir.filePath("renamed.sav"), csv);
  writeSav(dir.filePath("good.sav"));
  writeBytes(dir.filePath("cut.sav"), readBytes(dir.filePath("good.sav")).left(300));
  writeBytes(dir.filePath("renamed.dbf"), csv);
  writeDbf(dir.filePath("good.dbf"));
  struct Case { QString connection, table, file, reason; };
  const Case cases[] = {
      {spssConnection(dir.path()), "renamed", "renamed.sav", "' is not an SPSS data file: it does not begin as one."},
      {spssConnection(dir.path()), "cut", "cut.sav", "' is damaged or cut short: "},
      {dbaseConnection(dir.path()), "renamed", "renamed.dbf", "' is not a dBASE file: its header cannot be read."},
  };
  for (const Case& c : cases) {
    Connection connection;
    ASSERT_TRUE(connection.open(c.connection)) << connection.errorText().toStdString();
    QStringList tables;
    for (Recordset rs = connection.openSchema(adSchemaTables); !rs.eof(); rs.moveNext())
      tables << rs.field("TABLE_NAME").toString();
    EXPECT_EQ(tables, c.file.endsWith("sav") ? QStringList({"cut", "good", "renamed"}) : QStringList({"good", "renamed"}))
        << c.file.toStdString();
    EXPECT_FALSE(connection.openSchema(adSchemaColumns, {"", "", c.table}).isOpen()) << c.file.toStdString();
    const QString named = "'" + QDir::toNativeSeparators(dir.filePath(c.file)) + c.reason;
    EXPECT_TRUE(connection.errorText().startsWith(named)) << connection.errorText().toStdString();
    EXPECT_TRUE(failureOf(connection, "SELECT COUNT(*) FROM [" + c.table + "]").startsWith(named)) << c.file.toStdString();
    EXPECT_EQ(rowsOf(connection, "SELECT COUNT(*) FROM [good]"), QStringList({c.file.endsWith("sav") ? "50" : "3"}));
  }
}

}  // namespace damaged

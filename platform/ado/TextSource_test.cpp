#include "platform/ParallelWork.h"
#include "platform/ado/Connection.h"
#include "platform/ado/SqlText.h"
#include "platform/ado/TextSource.h"
#include "platform/testing/QStringPrinter.h"
#include "numeric/VectorSets.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include <sched.h>
#include <unistd.h>

using namespace ado;

// Readable failures.

namespace {

void writeFile(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(bytes);
}

// The connection string the workbench builds for a text folder.
QString textConnection(const QString& folder, const QString& extension, int scanRows = 25) {
  return QStringLiteral("Provider=MSDASQL.1;Persist Security Info=False;;Extended Properties=\"DefaultDir=%1/;"
                        "Driver={Microsoft Text Driver (*.txt; *.csv)};DriverId=27;Extensions=%2;FIL=text;"
                        "MaxBufferSize=2048;MaxScanRows=%3;PageTimeout=5;SafeTransactions=0;Threads=3;UID=admin;"
                        "UserCommitSync=Yes;\"")
      .arg(folder, extension).arg(scanRows);
}

struct Rows {
  QStringList names;
  std::vector<QStringList> values;  // toString() of each field, "<null>" for NULL
};

Rows readAll(Connection& connection, const QString& sql) {
  Rows rows;
  Recordset rs = connection.execute(sql);
  EXPECT_TRUE(rs.isOpen()) << sql.toStdString() << ": " << connection.errorText().toStdString();
  if (!rs.isOpen()) return rows;
  for (int i = 0; i < rs.fieldCount(); ++i) rows.names << rs.field(i).name();
  while (!rs.eof()) {
    QStringList row;
    for (int i = 0; i < rs.fieldCount(); ++i)
      row << (rs.field(i).isNull() ? QStringLiteral("<null>") : rs.field(i).toString());
    rows.values.push_back(row);
    EXPECT_TRUE(rs.moveNext()) << rs.errorText().toStdString();
  }
  return rows;
}

class TextSourceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    // A byte-order mark, quoted fields with separators, doubled quotes and a line break,
    // blank cells, an empty line, CR LF line ends and a last line without one.
    writeFile(dir.filePath("people.csv"),
              "\xEF\xBB\xBF" "id,name,score,born,\"odd]name\"\r\n"
              "1,\"Smith, John\",2.5,1970-01-01,7\r\n"
              "2,\"Say \"\"hi\"\"\nthere\",,1899-12-31,8\r\n"
              "\r\n"
              "3,Plain,4,,9\r\n"
              "4,  Padded  ,-1e2,2020-01-31 12:00:00,10");
    writeFile(dir.filePath("other.CSV"), "a,b\n1,2\n");
    writeFile(dir.filePath("notes.txt"), "not,a,table\n");
  }
  QTemporaryDir dir;
};

TEST(DelimitedParser, SplitsRecordsAsRfc4180Says) {
  struct Case { const char* text; std::vector<std::vector<std::string>> expected; };
  const Case cases[] = {
      {"a,b\r\nc,d", {{"a", "b"}, {"c", "d"}}},
      {"\"x,y\",z\n", {{"x,y", "z"}}},
      {"\"he said \"\"no\"\"\",1", {{"he said \"no\"", "1"}}},
      {"\"two\nlines\",2\n3,4", {{"two\nlines", "2"}, {"3", "4"}}},
      {"a,,c\n\n\nd,e,", {{"a", "", "c"}, {"d", "e", ""}}},
      {"\xEF\xBB\xBFh1,h2\n", {{"h1", "h2"}}},
      {"\"\",\"\"\"\"", {{"", "\""}}},
      {"\"open,quote", {{"open,quote"}}},
  };
  for (const Case& c : cases) EXPECT_EQ(parseDelimited(c.text, ','), c.expected) << c.text;
}

TEST_F(TextSourceTest, ListsEveryFileOfTheExtensionAsATable) {
  Connection connection;
  ASSERT_TRUE(connection.open(textConnection(dir.path(), "csv"))) << connection.errorText().toStdString();
  EXPECT_EQ(connection.provider(), "MSDASQL.1");
  Recordset tables = connection.openSchema(adSchemaTables);
  QStringList names;
  for (; !tables.eof(); tables.moveNext()) {
    names << tables.field("Table_Name").toString();
    EXPECT_EQ(tables.field("TABLE_TYPE").toString(), "TABLE");
    EXPECT_TRUE(tables.field("Table_Schema").isNull());
  }
  EXPECT_EQ(names, QStringList({"other.CSV", "people.csv"}));
}

TEST_F(TextSourceTest, ColumnsCarryTypesGuessedFromTheScannedRows) {
  Connection connection;
  ASSERT_TRUE(connection.open(textConnection(dir.path(), "csv")));
  Recordset columns = connection.openSchema(adSchemaColumns, {"", "", "people.csv"});
  QStringList names;
  std::vector<int> types, positions;
  for (; !columns.eof(); columns.moveNext()) {
    names << columns.field("Column_Name").toString();
    types.push_back(static_cast<int>(columns.field("data_type").toDouble()));
    positions.push_back(static_cast<int>(columns.field("ORDINAL_POSITION").toDouble()));
  }
  EXPECT_EQ(names, QStringList({"id", "name", "score", "born", "odd]name"}));
  EXPECT_EQ(types, std::vector<int>({adInteger, adVarWChar, adDouble, adDBTimeStamp, adInteger}));
  EXPECT_EQ(positions, std::vector<int>({1, 2, 3, 4, 5}));
  // A schema restriction matches nothing on a file source, so "people.csv" split at its
  // dot finds no columns and the caller retries with the whole name.
  EXPECT_TRUE(connection.openSchema(adSchemaColumns, {"", "people", "csv"}).eof());
}

TEST_F(TextSourceTest, AnEmptyFileShowsTheSameColumnsInTheListAndInSelectStar) {
  writeFile(dir.filePath("empty.csv"), "");
  writeFile(dir.filePath("blank.csv"), "\r\n\r\n");
  Connection connection;
  ASSERT_TRUE(connection.open(textConnection(dir.path(), "csv")));
  for (const char* table : {"empty.csv", "blank.csv"}) {
    QStringList listed;
    for (Recordset columns = connection.openSchema(adSchemaColumns, {"", "", table}); !columns.eof(); columns.moveNext())
      listed << columns.field("Column_Name").toString();
    const Rows all = readAll(connection, QStringLiteral("SELECT * FROM [%1]").arg(table));
    EXPECT_EQ(listed, all.names) << table;
    EXPECT_TRUE(listed.isEmpty()) << table;
    EXPECT_TRUE(all.values.empty()) << table;
  }
}

TEST_F(TextSourceTest, ReadsValuesNullsDatesAndQuotedText) {
  Connection connection;
  ASSERT_TRUE(connection.open(textConnection(dir.path(), "csv")));
  const Rows rows = readAll(connection, "SELECT [id], [name], [score], [born], [odd]]name] FROM [people.csv]");
  EXPECT_EQ(rows.names, QStringList({"id", "name", "score", "born", "odd]name"}));
  ASSERT_EQ(rows.values.size(), 4u);
  EXPECT_EQ(rows.values[0], QStringList({"1", "Smith, John", "2.5", "1970-01-01", "7"}));
  EXPECT_EQ(rows.values[1], QStringList({"2", "Say \"hi\"\nthere", "<null>", "1899-12-31", "8"}));
  EXPECT_EQ(rows.values[2], QStringList({"3", "Plain", "4", "<null>", "9"}));
  EXPECT_EQ(rows.values[3], QStringList({"4", "  Padded  ", "-100", "2020-01-31 12:00:00", "10"}));

  Recordset rs = connection.execute("SELECT [born] FROM [people.csv] ORDER BY [id]");
  ASSERT_TRUE(rs.isOpen());
  EXPECT_TRUE(rs.field(0).isDate());
  EXPECT_EQ(rs.field(0).type(), adDBTimeStamp);
  EXPECT_DOUBLE_EQ(rs.field(0).toDouble(), 25569.0);  // 1970-01-01
  rs.moveNext();
  EXPECT_DOUBLE_EQ(rs.field(0).toDouble(), 1.0);      // 1899-12-31
  rs.moveNext();
  rs.moveNext();
  EXPECT_DOUBLE_EQ(rs.field(0).toDouble(), 43861.5);  // 2020-01-31 noon
}

TEST_F(TextSourceTest, TextAfterTheScannedRowsStaysTextInANumericColumn) {
  writeFile(dir.filePath("late.csv"), "x,y\n1,a\n2,b\noops,c\n4,d\n");
  Connection connection;
  ASSERT_TRUE(connection.open(textConnection(dir.path(), "csv", 2)));
  Recordset rs = connection.execute("SELECT [x] FROM [late.csv]");
  ASSERT_TRUE(rs.isOpen()) << connection.errorText().toStdString();
  EXPECT_EQ(rs.field("X").type(), adInteger);
  QStringList kinds;
  for (; !rs.eof(); rs.moveNext()) {
    kinds << (rs.field(0).isNumber() ? "number" : rs.field(0).isText() ? "text" : "other");
  }
  EXPECT_EQ(kinds, QStringList({"number", "number", "text", "number"}));
}

TEST_F(TextSourceTest, AQuoteThatIsNeverClosedRefusesTheFileNamingItsLine) {
  // Read on, the open quote would swallow the records after it and turn x to text.
  struct Case { const char* name; const char* text; int line; };
  const Case cases[] = {
      {"open3.csv", "x,Out\n1,0\n\"2,1\n3,0\n4,1\n", 3},
      {"open2.csv", "x,Out\r\n\"1,0\r\n2,1\r\n", 2},
      {"openlast.csv", "x,Out\n1,0\n2,1\n3,\"0", 4},
      {"opencr.csv", "x,Out\r1,0\r2,\"1\r3,0\r", 3},
      {"openafterlines.csv", "x,Out\n\"two\nlines\",0\n2,\"1\n", 4},
  };
  for (const Case& c : cases) writeFile(dir.filePath(c.name), c.text);
  // Quotes that close, across lines too, read as before.
  writeFile(dir.filePath("closed.csv"), "x,Out\n\"1\",0\n\"2\n\",1\n3,\"say \"\"hi\"\"\"\n");
  Connection connection;
  ASSERT_TRUE(connection.open(textConnection(dir.path(), "csv")));
  for (const Case& c : cases) {
    Recordset rs = connection.execute(QStringLiteral("SELECT [x], [Out] FROM [%1]").arg(c.name));
    EXPECT_FALSE(rs.isOpen()) << c.name;
    const QString expected = QStringLiteral("'%1': the quote opened on line %2 is never closed.")
                                 .arg(QDir::toNativeSeparators(dir.filePath(c.name)))
                                 .arg(c.line);
    EXPECT_TRUE(connection.errorText().contains(expected)) << c.name << ": " << connection.errorText().toStdString();
  }
  const Rows rows = readAll(connection, "SELECT [x], [Out] FROM [closed.csv]");
  ASSERT_EQ(rows.values.size(), 3u);
  EXPECT_EQ(rows.values[1], QStringList({"2\n", "1"}));
  EXPECT_EQ(rows.values[2], QStringList({"3", "say \"hi\""}));
}

TEST_F(TextSourceTest, RunsTheWorkbenchSql) {
  Connection connection;
  ASSERT_TRUE(connection.open(textConnection(dir.path(), "csv")));
  struct Case { const char* sql; QStringList firstRow; size_t rows; };
  const Case cases[] = {
      {"SELECT COUNT(*) AS CCOUNT FROM [people.csv] ", {"4"}, 1},
      {"SELECT COUNT(*) AS CCOUNT FROM [people.csv]  WHERE NOT ([score] >= 3 OR [born] IS NULL )", {"2"}, 1},
      {"SELECT MAX([score]) AS MX, MIN([score]) AS MN FROM [people.csv]", {"4", "-100"}, 1},
      {"SELECT [id], iif( ([id] > 2), 0 , 1 ) AS [Omit]  FROM [people.csv] ORDER BY [id] DESC ", {"4", "0"}, 4},
      {"SELECT [id], CASE WHEN ([id] = 1) THEN 0 ELSE 1 END AS [Omit]  FROM [people.csv]", {"1", "0"}, 4},
      {"SELECT DISTINCT [odd]]name] > 8 AS big FROM [people.csv] ORDER BY 1", {"0"}, 2},
      {"SELECT cast([score] as float) / 2 AS half FROM [people.csv]", {"1.25"}, 4},
      {"SELECT \"id\" FROM \"people.csv\" WHERE \"name\" = 'Plain'", {"3"}, 1},
      {"SELECT `id` FROM `people.csv` WHERE [name] LIKE 'smith%'", {"1"}, 1},
      {"SELECT [id] FROM [people.csv] WHERE [name] = 'it''s ]] not a [name]'", {}, 0},
  };
  for (const Case& c : cases) {
    const Rows rows = readAll(connection, c.sql);
    ASSERT_EQ(rows.values.size(), c.rows) << c.sql;
    if (c.rows) {
      EXPECT_EQ(rows.values[0], c.firstRow) << c.sql;
    }
  }
  // TOP is not this dialect: it fails, as the retry rules expect of some engines.
  EXPECT_FALSE(connection.execute("SELECT TOP 1 [id] FROM [people.csv]").isOpen());
  EXPECT_FALSE(connection.errorText().isEmpty());
}

TEST_F(TextSourceTest, RefusesStatementsThatChangeOrChainAnything) {
  Connection connection;
  ASSERT_TRUE(connection.open(textConnection(dir.path(), "csv")));
  for (const char* sql : {"SELECT [id] FROM [people.csv]; DROP TABLE [people.csv]",
                          "DROP TABLE [people.csv]", "CREATE TABLE t(x)",
                          "ATTACH DATABASE '/tmp/x.db' AS x"}) {
    EXPECT_FALSE(connection.execute(sql).isOpen()) << sql;
  }
  EXPECT_EQ(readAll(connection, "SELECT COUNT(*) FROM [people.csv]").values.at(0).at(0), "4");
}

TEST_F(TextSourceTest, MoveFirstWalksAgainAndFieldsAreFoundInAnyCase) {
  Connection connection;
  ASSERT_TRUE(connection.open(textConnection(dir.path(), "csv")));
  Recordset rs = connection.execute("SELECT [a], [b] FROM [OTHER.csv]");
  ASSERT_TRUE(rs.isOpen()) << connection.errorText().toStdString();
  EXPECT_EQ(rs.field("B").toDouble(), 2);
  rs.moveNext();
  EXPECT_TRUE(rs.eof());
  EXPECT_FALSE(rs.moveNext());
  ASSERT_TRUE(rs.moveFirst());
  EXPECT_FALSE(rs.eof());
  EXPECT_EQ(rs.field("a").toDouble(), 1);
  EXPECT_EQ(rs.fieldIndex("missing"), -1);
  EXPECT_TRUE(rs.field("missing").isNull());
}

TEST_F(TextSourceTest, SchemaIniDescribesItsOwnFileOnly) {
  writeFile(dir.filePath("data.tab"), "1\tx y\t2.5\n2\t\t3\n");
  writeFile(dir.filePath("head.tab"), "p\tq\n1\t2\n");
  writeFile(dir.filePath("Schema.ini"),
            "[other.tab]\r\nFormat=CSVDelimited\r\n"
            "[data.tab]\r\nFormat=TabDelimited\r\nColNameHeader=False\r\nMaxScanRows=25\r\n");
  Connection connection;
  ASSERT_TRUE(connection.open(textConnection(dir.path(), "tab")));
  const Rows rows = readAll(connection, "SELECT * FROM [data.tab]");
  EXPECT_EQ(rows.names, QStringList({"F1", "F2", "F3"}));
  ASSERT_EQ(rows.values.size(), 2u);
  EXPECT_EQ(rows.values[0], QStringList({"1", "x y", "2.5"}));
  EXPECT_EQ(rows.values[1], QStringList({"2", "<null>", "3"}));
  // A tab file without a section of its own still reads as tab-delimited with a header.
  EXPECT_EQ(readAll(connection, "SELECT [q] FROM [head.tab]").values.at(0), QStringList({"2"}));
}

TEST_F(TextSourceTest, SingleByteTextIsReadAsLatin1) {
  writeFile(dir.filePath("latin.csv"), "city\nM\xFCnchen\n");
  Connection connection;
  ASSERT_TRUE(connection.open(textConnection(dir.path(), "csv")));
  EXPECT_EQ(readAll(connection, "SELECT [city] FROM [latin.csv]").values.at(0).at(0), QString::fromUtf8("München"));
}

TEST_F(TextSourceTest, AFolderIsListedWithoutReadingItsFiles) {
  // Listed by name: a file is read when it is first used, so what it holds then is what
  // its table shows; a device named like a data file is named as such when used and
  // hides no other table.
  writeFile(dir.filePath("later.csv"), "a,b\n1,2\n");
  ASSERT_EQ(::symlink("/dev/zero", QFile::encodeName(dir.filePath("zero.csv")).constData()), 0);
  Connection connection;
  ASSERT_TRUE(connection.open(textConnection(dir.path(), "csv"))) << connection.errorText().toStdString();
  writeFile(dir.filePath("later.csv"), "p,q,r\n1,2,3\n");
  QStringList tables;
  for (Recordset rs = connection.openSchema(adSchemaTables); !rs.eof(); rs.moveNext())
    tables << rs.field("Table_Name").toString();
  EXPECT_TRUE(tables.contains("later.csv")) << tables.join(' ').toStdString();
  EXPECT_TRUE(tables.contains("people.csv"));
  Recordset columns = connection.openSchema(adSchemaColumns, {"", "", "later.csv"});
  QStringList names;
  for (; columns.isOpen() && !columns.eof(); columns.moveNext()) names << columns.field("Column_Name").toString();
  EXPECT_EQ(names, QStringList({"p", "q", "r"}));
  EXPECT_EQ(readAll(connection, "SELECT [r] FROM [later.csv]").values, std::vector<QStringList>({{"3"}}));
  if (tables.contains("zero.csv")) {
    EXPECT_FALSE(connection.openSchema(adSchemaColumns, {"", "", "zero.csv"}).isOpen());
    EXPECT_EQ(connection.errorText(), QStringLiteral("'%1' is not a regular file.")
                                          .arg(QDir::toNativeSeparators(dir.filePath("zero.csv"))));
  }
  EXPECT_EQ(readAll(connection, "SELECT [a] FROM [other.CSV]").values, std::vector<QStringList>({{"1"}}));
}

TEST_F(TextSourceTest, AFirstLineThatDoesNotEndIsRefusedWithoutReadingTheWholeFile) {
  // 65 MB without a line end: the columns of every table (the window's listing) leave it
  // out, and asking for its own columns says why.
  writeFile(dir.filePath("oneline.csv"), QByteArray(65 << 20, 'x'));
  Connection connection;
  ASSERT_TRUE(connection.open(textConnection(dir.path(), "csv")));
  QStringList tables;
  for (Recordset rs = connection.openSchema(adSchemaColumns); rs.isOpen() && !rs.eof(); rs.moveNext())
    if (!tables.contains(rs.field("Table_Name").toString())) tables << rs.field("Table_Name").toString();
  EXPECT_EQ(tables, QStringList({"other.CSV", "people.csv"}));
  EXPECT_FALSE(connection.openSchema(adSchemaColumns, {"", "", "oneline.csv"}).isOpen());
  EXPECT_EQ(connection.errorText(), QStringLiteral("'%1': its first line does not end within its first 64 MB, so it is not "
                                                   "read as a table.")
                                        .arg(QDir::toNativeSeparators(dir.filePath("oneline.csv"))));
}

TEST_F(TextSourceTest, NaIsAMissingValueOfANumericColumn) {
  // Published tables write NA for a missing value: the column is numeric, NA is NULL.
  writeFile(dir.filePath("air.csv"), "Ozone,Wind,Month,Note\nNA,7.4,5,NA\n36,NA,5,calm\n12,12.6,NA,x\n");
  Connection connection;
  ASSERT_TRUE(connection.open(textConnection(dir.path(), "csv")));
  std::vector<int> types;
  for (Recordset rs = connection.openSchema(adSchemaColumns, {"", "", "air.csv"}); !rs.eof(); rs.moveNext())
    types.push_back(static_cast<int>(rs.field("data_type").toDouble()));
  EXPECT_EQ(types, std::vector<int>({adInteger, adDouble, adInteger, adVarWChar}));
  EXPECT_EQ(readAll(connection, "SELECT [Ozone], [Wind], [Month], [Note] FROM [air.csv]").values,
            std::vector<QStringList>({{"<null>", "7.4", "5", "<null>"}, {"36", "<null>", "5", "calm"},
                                      {"12", "12.6", "<null>", "x"}}));
}

TEST_F(TextSourceTest, AnUnquotedNaIsMissingInATextColumnAndAQuotedOneIsText) {
  // As R 4.2.2 writes it: write.csv(data.frame(age = c(31, NA, 45, 27, NA),
  //   race = c("white", NA, "black", "NA", NA), score = c(1.5, 2.25, NA, 4, 5)), row.names = FALSE)
  writeFile(dir.filePath("r.csv"),
            "\"age\",\"race\",\"score\"\n31,\"white\",1.5\nNA,NA,2.25\n45,\"black\",NA\n27,\"NA\",4\nNA,NA,5\n");
  // Read in one piece or in blocks alike: the same file of many records.
  QByteArray big = "age,race\n";
  for (int r = 0; r < 1000003; ++r) big += r % 3 == 0 ? "1,NA\n" : r % 3 == 1 ? "2,\"NA\"\n" : "3,x\n";
  writeFile(dir.filePath("big.csv"), big);
  Connection connection;
  ASSERT_TRUE(connection.open(textConnection(dir.path(), "csv")));
  std::vector<int> types;
  for (Recordset rs = connection.openSchema(adSchemaColumns, {"", "", "r.csv"}); !rs.eof(); rs.moveNext())
    types.push_back(static_cast<int>(rs.field("data_type").toDouble()));
  EXPECT_EQ(types, std::vector<int>({adInteger, adVarWChar, adDouble}));
  EXPECT_EQ(readAll(connection, "SELECT [race] FROM [r.csv]").values,
            std::vector<QStringList>({{"white"}, {"<null>"}, {"black"}, {"NA"}, {"<null>"}}));
  // What the missing counts and the category lists are made of.
  EXPECT_EQ(readAll(connection, "SELECT COUNT(*), COUNT([race]), COUNT([age]) FROM [r.csv]").values,
            std::vector<QStringList>({{"5", "3", "3"}}));
  EXPECT_EQ(readAll(connection, "SELECT [race], COUNT(*) FROM [r.csv] WHERE [race] IS NOT NULL GROUP BY [race] "
                                "ORDER BY [race]")
                .values,
            std::vector<QStringList>({{"NA", "1"}, {"black", "1"}, {"white", "1"}}));
  // Read in blocks as in one piece.
  EXPECT_EQ(readAll(connection, "SELECT COUNT([race]) FROM [big.csv]").values, std::vector<QStringList>({{"666668"}}));
}

// A file wider than the store can hold is listed among the tables the columns rowset names
// (text folders are listed so), and asking for its columns or its rows gives the reason.
TEST_F(TextSourceTest, TablesThatCannotBeOpenedAreListedAndSayWhyWhenUsed) {
  for (const int columns : {2001, 3000}) {
    QByteArray header, record;
    for (int c = 0; c < columns; ++c) {
      header += (c ? ",c" : "c") + QByteArray::number(c);
      record += (c ? "," : "") + QByteArray::number(c);
    }
    writeFile(dir.filePath(QStringLiteral("wide%1.csv").arg(columns)), header + "\n" + record + "\n");
  }
  Connection connection;
  ASSERT_TRUE(connection.open(textConnection(dir.path(), "csv")));
  QStringList listed;
  for (Recordset rs = connection.openSchema(adSchemaColumns); !rs.eof(); rs.moveNext())
    if (const QString name = rs.field("Table_Name").toString(); !listed.contains(name)) listed << name;
  EXPECT_EQ(listed, QStringList({"other.CSV", "people.csv", "wide2001.csv", "wide3000.csv"}));
  for (const int columns : {2001, 3000}) {
    const QString name = QStringLiteral("wide%1.csv").arg(columns);
    const QString reason = QStringLiteral("Table '%1' cannot be opened: it has %2 columns, and at most 2000 columns of a "
                                          "table can be read.")
                               .arg(name)
                               .arg(columns);
    EXPECT_FALSE(connection.openSchema(adSchemaColumns, {"", "", name}).isOpen());
    EXPECT_EQ(connection.errorText(), reason);
    EXPECT_FALSE(connection.execute(QStringLiteral("SELECT [c1] FROM [%1]").arg(name)).isOpen());
    EXPECT_EQ(connection.errorText(), reason);
  }
  EXPECT_EQ(readAll(connection, "SELECT [b] FROM [other.CSV]").values, std::vector<QStringList>({{"2"}}));
}

TEST_F(TextSourceTest, RecordsLongerThanTheFirstLineAreNamedWhenTheTableIsOpened) {
  struct Case { const char* name; const char* text; int line, fields, names; };
  const Case cases[] = {
      {"long2.csv", "a,b,c,d\n1,2,3,4,5,6\n", 2, 6, 4},
      {"long4.csv", "a,b\r\n1,2\r\n\r\n3,4,5\r\n", 4, 3, 2},
      {"longquoted.csv", "a,b\n\"x\ny\",2\n1,2,3\n", 4, 3, 2},
  };
  for (const Case& c : cases) writeFile(dir.filePath(c.name), c.text);
  writeFile(dir.filePath("short.csv"), "a,b,c\n1,2\n3,4,5\n");
  Connection connection;
  ASSERT_TRUE(connection.open(textConnection(dir.path(), "csv")));
  for (const Case& c : cases) {
    EXPECT_FALSE(connection.openSchema(adSchemaColumns, {"", "", c.name}).isOpen()) << c.name;
    EXPECT_EQ(connection.errorText(), QStringLiteral("'%1': line %2 has %3 fields, but the first line names only %4.")
                                          .arg(QDir::toNativeSeparators(dir.filePath(c.name)))
                                          .arg(c.line)
                                          .arg(c.fields)
                                          .arg(c.names))
        << c.name;
    EXPECT_FALSE(connection.execute(QStringLiteral("SELECT [a] FROM [%1]").arg(c.name)).isOpen()) << c.name;
  }
  // Shorter records read with NULLs, as before.
  EXPECT_EQ(readAll(connection, "SELECT [c] FROM [short.csv]").values, std::vector<QStringList>({{"<null>"}, {"5"}}));
}

// A record longer than the first line is refused wherever it stands when the table is read,
// named by its line in the file (quoted line breaks counted) and its field count, the same
// whether the file is read in one piece (one processor) or in blocks (several); nothing of
// it is offered. Declared columns take what they name, as before.
TEST(TextSourceLongRecords, ARecordLongerThanTheFirstLineRefusesTheReadNamingItsLine) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  // A header of four fields, then `records` records; the first record at or after each line
  // of `longAt` has `fields` fields. Every seventh record quotes a line break.
  struct Case { const char* name; int records; std::vector<int> longAt; size_t fields; bool quotedBreaks; };
  const Case cases[] = {
      {"line2.csv", 5, {2}, 6, false},
      {"line40.csv", 60, {40}, 31, false},
      {"afterbreak.csv", 60, {45}, 5, true},
      {"deep.csv", 300000, {250000}, 31, false},
      {"deepafterbreaks.csv", 300000, {260000}, 5, true},
      {"twoblocks.csv", 600000, {200000, 550000}, 7, true},
  };
  struct Built { QByteArray bytes; int line = 0; };
  auto build = [](const Case& c) {
    Built built{"a,b,c,d\n"};
    int line = 2;
    size_t next = 0;  // of longAt
    for (int r = 0; r < c.records; ++r) {
      QByteArray record = QByteArray::number(r) + "," + QByteArray::number(r * 0.5) + ",";
      record += c.quotedBreaks && r % 7 == 3 ? "\"two\nlines\"" : "x";
      record += ",9";
      if (next < c.longAt.size() && line >= c.longAt[next]) {
        ++next;
        if (!built.line) built.line = line;
        for (size_t f = 4; f < c.fields; ++f) record += ",1";
      }
      line += 1 + static_cast<int>(record.count('\n'));
      built.bytes += record + "\n";
    }
    return built;
  };
  std::vector<int> lines;
  for (const Case& c : cases) {
    const Built built = build(c);
    ASSERT_GT(built.line, 0) << c.name;
    lines.push_back(built.line);
    writeFile(dir.filePath(c.name), built.bytes);
  }
  // Large enough to be read in blocks where two processors are allowed.
  EXPECT_GE(QFileInfo(dir.filePath("deep.csv")).size(), 5 << 20);
  writeFile(dir.filePath("declared.csv"), "a,b\n1,2\n3,4,5\n");
  writeFile(dir.filePath("Schema.ini"), "[declared.csv]\r\nColNameHeader=True\r\nCol1=a Long\r\nCol2=b Long\r\n");

  cpu_set_t saved;
  CPU_ZERO(&saved);
  ASSERT_EQ(sched_getaffinity(0, sizeof saved, &saved), 0);
  cpu_set_t one;
  CPU_ZERO(&one);
  for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
    if (CPU_ISSET(cpu, &saved)) {
      CPU_SET(cpu, &one);
      break;
    }
  for (const cpu_set_t* allowed : {&one, &saved}) {
    ASSERT_EQ(sched_setaffinity(0, sizeof *allowed, allowed), 0);
    SCOPED_TRACE(CPU_COUNT(allowed));
    Connection connection;
    ASSERT_TRUE(connection.open(textConnection(dir.path(), "csv")));
    for (size_t i = 0; i < std::size(cases); ++i) {
      const Case& c = cases[i];
      const QString expected = QStringLiteral("'%1': line %2 has %3 fields, but the first line names only 4.")
                                   .arg(QDir::toNativeSeparators(dir.filePath(c.name)))
                                   .arg(lines[i])
                                   .arg(c.fields);
      // Asked twice: a refused read leaves no short table behind to be offered the second time.
      for (int attempt = 0; attempt < 2; ++attempt) {
        EXPECT_FALSE(connection.execute(QStringLiteral("SELECT [a], [d] FROM [%1]").arg(c.name)).isOpen()) << c.name;
        EXPECT_TRUE(connection.errorText().contains(expected)) << c.name << ": " << connection.errorText().toStdString();
      }
    }
    EXPECT_EQ(readAll(connection, "SELECT [a], [b] FROM [declared.csv]").values,
              std::vector<QStringList>({{"1", "2"}, {"3", "4"}}));
  }
  ASSERT_EQ(sched_setaffinity(0, sizeof saved, &saved), 0);
}

TEST(TextSourceOpen, AMissingFolderFailsWithItsName) {
  Connection connection;
  EXPECT_FALSE(connection.open(textConnection("/no/such/folder", "csv")));
  EXPECT_TRUE(connection.errorText().contains("/no/such/folder/"));
  EXPECT_FALSE(connection.isOpen());
  EXPECT_FALSE(connection.execute("SELECT 1").isOpen());
}

TEST(SqlDialect, BracketsBecomeDoubleQuotesOutsideLiterals) {
  struct Case { const char* in; const char* out; };
  const Case cases[] = {
      {"SELECT [a b] FROM [t]", "SELECT \"a b\" FROM \"t\""},
      {"[x]]y]", "\"x]y\""},
      {"[say \"hi\"]", "\"say \"\"hi\"\"\""},
      {"WHERE [s] = '[not a name]'", "WHERE \"s\" = '[not a name]'"},
      {"WHERE [d] > #2020-01-31#", "WHERE \"d\" > 43861"},
      {"WHERE [d] > #1/31/2020#", "WHERE \"d\" > 43861"},
      {"\"keep [this]\"", "\"keep [this]\""},
  };
  for (const Case& c : cases) EXPECT_EQ(sqliteDialect(c.in), c.out) << c.in;
  EXPECT_EQ(bracketQuoted("a]b"), "[a]]b]");
  EXPECT_EQ(doubleQuoted("a\"b"), "\"a\"\"b\"");
}

}  // namespace

// Files large enough to be read in blocks on several threads must read exactly as a
// small one does: quoted line breaks, doubled quotes and separators inside quotes near
// every block edge, empty cells, blank lines, CR LF and LF ends mixed, and a stray quote
// inside a plain field (which leaves a quote count blind to where quotes really are).
TEST(TextSourceBlocks, ALargeFileReadsRecordForRecordAsWritten) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  struct Expected {
    double x;  // NaN: empty cell
    QString text;
  };
  const QStringList texts = {"plain", "Smith, John", "say \"hi\"", "two\nlines", "a\r\nb,\"c\"", "", "ab\"c"};
  auto build = [&](bool strayQuote, std::vector<Expected>& expected) {
    QByteArray bytes = "x,t,n\n";
    expected.clear();
    for (int r = 0; bytes.size() < (10 << 20); ++r) {
      const int kind = r % 7;
      const bool empty = r % 11 == 0;
      const double x = r * 0.25 - 1000.0;
      bytes += empty ? QByteArray() : QByteArray::number(x, 'g', 17);
      QString text = texts[kind];
      if (kind == 6 && !strayQuote) text = "abc";
      if (kind == 5) bytes += ",";  // an empty cell: NULL
      else if (kind == 0 || kind == 6) bytes += "," + text.toUtf8();  // a plain field, quote and all
      else {
        QByteArray quoted = text.toUtf8();
        quoted.replace("\"", "\"\"");
        bytes += ",\"" + quoted + "\"";
      }
      bytes += "," + QByteArray::number(r);
      bytes += r % 3 == 0 ? "\r\n" : "\n";
      if (r % 1000 == 999) bytes += "\n";  // a blank line holds no record
      expected.push_back({empty ? std::nan("") : x, kind == 5 ? QString() : text});
    }
    return bytes;
  };
  // Every register width the first pass and the reading may take: the same records.
  korvec::WidthSwitch& widths = textReadingWidths();
  struct Run { bool stray; int width; };
  for (const Run run : {Run{false, 512}, Run{false, 256}, Run{false, 128}, Run{true, 256}}) {
    const bool stray = run.stray;
    SCOPED_TRACE(stray);
    SCOPED_TRACE(run.width);
    widths.allowWide(run.width >= 256);
    widths.allowWidest(run.width >= 512);
    std::vector<Expected> expected;
    writeFile(dir.filePath("big.csv"), build(stray, expected));
    Connection connection;
    ASSERT_TRUE(connection.open(textConnection(dir.path(), "csv")));
    Recordset rs = connection.execute("SELECT [x], [t], [n] FROM [big.csv]");
    ASSERT_TRUE(rs.isOpen()) << connection.errorText().toStdString();
    size_t row = 0, wrong = 0;
    for (; !rs.eof() && wrong < 5; rs.moveNext(), ++row) {
      if (row >= expected.size()) break;
      const Expected& e = expected[row];
      const bool xRight = std::isnan(e.x) ? rs.field(0).isNull() : rs.field(0).toDouble() == e.x;
      const bool tRight = e.text.isEmpty() ? rs.field(1).isNull() : rs.field(1).toString() == e.text;
      const bool nRight = rs.field(2).toDouble() == static_cast<double>(row);
      if (!xRight || !tRight || !nRight) {
        ++wrong;
        ADD_FAILURE() << "row " << row << ": " << rs.field(0).toString().toStdString() << " | "
                      << rs.field(1).toString().toStdString() << " | " << rs.field(2).toString().toStdString();
      }
    }
    EXPECT_EQ(row, expected.size());
    EXPECT_TRUE(rs.eof());
  }
  widths.allowWide(true);
  widths.allowWidest(true);
}

// The block count follows the processors this process may run on, not the machine's: under
// taskset to one processor a large file is read in one piece, to two in two blocks.
TEST(TextSourceBlocks, BlockCountFollowsTheAllowedProcessors) {
  cpu_set_t saved;
  CPU_ZERO(&saved);
  ASSERT_EQ(sched_getaffinity(0, sizeof saved, &saved), 0);
  const int allowed = CPU_COUNT(&saved);
  EXPECT_EQ(allowedProcessors(), allowed);
  constexpr size_t kLarge = 64 << 20;
  EXPECT_EQ(textBlockCount(kLarge), static_cast<size_t>(std::min(allowed, 4)));
  EXPECT_EQ(textBlockCount(1000), 1u);
  std::vector<int> mine;
  for (int cpu = 0; cpu < CPU_SETSIZE && mine.size() < 2; ++cpu)
    if (CPU_ISSET(cpu, &saved)) mine.push_back(cpu);
  cpu_set_t narrowed;
  CPU_ZERO(&narrowed);
  CPU_SET(mine[0], &narrowed);
  ASSERT_EQ(sched_setaffinity(0, sizeof narrowed, &narrowed), 0);
  EXPECT_EQ(allowedProcessors(), 1);
  EXPECT_EQ(textBlockCount(kLarge), 1u);
  if (mine.size() == 2) {
    CPU_SET(mine[1], &narrowed);
    ASSERT_EQ(sched_setaffinity(0, sizeof narrowed, &narrowed), 0);
    EXPECT_EQ(allowedProcessors(), 2);
    EXPECT_EQ(textBlockCount(kLarge), 2u);
  }
  ASSERT_EQ(sched_setaffinity(0, sizeof saved, &saved), 0);
  EXPECT_EQ(textBlockCount(kLarge), static_cast<size_t>(std::min(allowed, 4)));
}

// A quote left open deep in a large file is still found, and named by its line.
TEST(TextSourceBlocks, AQuoteNeverClosedDeepInALargeFileRefusesIt) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  QByteArray bytes = "x,t\n";
  int line = 1;
  for (int r = 0; bytes.size() < (9 << 20); ++r, ++line) bytes += QByteArray::number(r) + ",\"text\"\n";
  const int openLine = line + 1;
  bytes += "7,\"opened\n";
  for (int r = 0; r < 100000; ++r) bytes += QByteArray::number(r) + ",plain\n";
  writeFile(dir.filePath("open.csv"), bytes);
  Connection connection;
  ASSERT_TRUE(connection.open(textConnection(dir.path(), "csv")));
  Recordset rs = connection.execute("SELECT [x], [t] FROM [open.csv]");
  EXPECT_FALSE(rs.isOpen());
  const QString expected = QStringLiteral("'%1': the quote opened on line %2 is never closed.")
                               .arg(QDir::toNativeSeparators(dir.filePath("open.csv")))
                               .arg(openLine);
  EXPECT_TRUE(connection.errorText().contains(expected)) << connection.errorText().toStdString();
}

// Blocks without a single quote are counted without parsing their fields: the counts must
// still come out as the parser's, with blank lines, lone CR, CR LF and LF ends, records of
// empty cells and a last record without a line end; and the same when only the second
// half of the file has quotes, so that quoted and plain blocks meet.
TEST(TextSourceBlocks, PlainBlocksCountTheRecordsTheParserFinds) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  for (const bool quotesLater : {false, true}) {
    SCOPED_TRACE(quotesLater);
    QByteArray bytes = "x,n\n";
    std::vector<double> expected;  // NaN: empty cell
    for (int r = 0; bytes.size() < (12 << 20); ++r) {
      const bool empty = r % 13 == 0;
      const double x = r * 0.5 - 7.0;
      const bool quoted = quotesLater && bytes.size() > (6 << 20) && r % 5 == 0;
      QByteArray cell = empty ? QByteArray() : QByteArray::number(x, 'g', 17);
      if (quoted && !empty) cell = "\"" + cell + "\"";
      bytes += cell + "," + QByteArray::number(r);
      expected.push_back(empty ? std::nan("") : x);
      bytes += r % 500 == 499 ? "\r" : r % 3 == 0 ? "\r\n" : "\n";
      if (r % 777 == 776) bytes += "\r\n\n\r";  // blank lines hold no record
    }
    bytes += "1.5,";
    bytes += QByteArray::number(static_cast<qlonglong>(expected.size()));
    expected.push_back(1.5);
    writeFile(dir.filePath("plain.csv"), bytes);
    Connection connection;
    ASSERT_TRUE(connection.open(textConnection(dir.path(), "csv")));
    Recordset rs = connection.execute("SELECT [x], [n] FROM [plain.csv]");
    ASSERT_TRUE(rs.isOpen()) << connection.errorText().toStdString();
    size_t row = 0, wrong = 0;
    for (; !rs.eof() && row < expected.size() && wrong < 5; rs.moveNext(), ++row) {
      const bool xRight = std::isnan(expected[row]) ? rs.field(0).isNull() : rs.field(0).toDouble() == expected[row];
      if (!xRight || rs.field(1).toDouble() != static_cast<double>(row)) {
        ++wrong;
        ADD_FAILURE() << "row " << row << ": " << rs.field(0).toString().toStdString() << " | "
                      << rs.field(1).toString().toStdString();
      }
    }
    EXPECT_EQ(row, expected.size());
    EXPECT_TRUE(rs.eof());
  }
}

// Blocks with quotes are counted without keeping their fields: the counts, and the texts
// placed straight into their rows, must come out as one pass of the parser has them, with
// text after a closing quote (quotes in it too), quoted empty cells, a quote inside a plain field, lone CR
// ends, quoted line ends of every kind and a text column whose last rows are empty.
TEST(TextSourceBlocks, QuotedBlocksReadAsTheParserReadsThem) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const char* cells[] = {"\"a\"fter", "\"\"", "pl\"ain", "\"x\r\ny\"", "\"cr\ronly\"", "\"q\"\"\"", "", "\"lf\n\"",
                         "\"sep,\"\"x\"\"\"", "wo\"rd", "\"q\"r\"s\""};
  QByteArray bytes = "n,t,x\n";
  int r = 0;
  for (; bytes.size() < (9 << 20); ++r) {
    bytes += QByteArray::number(r) + "," + cells[r % std::size(cells)] + "," + QByteArray::number(r * 0.5);
    bytes += r % 7 == 0 ? "\r" : r % 3 == 0 ? "\r\n" : "\n";
  }
  for (int k = 0; k < 300; ++k, ++r) bytes += QByteArray::number(r) + ",,1\n";  // the text column ends empty
  writeFile(dir.filePath("quoted.csv"), bytes);
  const auto reference = parseDelimited(std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())), ',');
  ASSERT_EQ(reference.size(), static_cast<size_t>(r) + 1);
  Connection connection;
  ASSERT_TRUE(connection.open(textConnection(dir.path(), "csv")));
  Recordset rs = connection.execute("SELECT [n], [t], [x] FROM [quoted.csv]");
  ASSERT_TRUE(rs.isOpen()) << connection.errorText().toStdString();
  size_t row = 0, wrong = 0;
  for (; !rs.eof() && row + 1 < reference.size() && wrong < 5; rs.moveNext(), ++row) {
    const std::vector<std::string>& want = reference[row + 1];
    const QString text = QString::fromStdString(want[1]).trimmed();
    const bool nRight = rs.field(0).toDouble() == static_cast<double>(row);
    const bool tRight = text.isEmpty() ? rs.field(1).isNull() : rs.field(1).toString() == QString::fromStdString(want[1]);
    const bool xRight = rs.field(2).toDouble() == std::stod(want[2]);
    if (!nRight || !tRight || !xRight) {
      ++wrong;
      ADD_FAILURE() << "row " << row << ": " << rs.field(0).toString().toStdString() << " | "
                    << rs.field(1).toString().toStdString() << " | " << rs.field(2).toString().toStdString();
    }
  }
  EXPECT_EQ(row + 1, reference.size());
  EXPECT_TRUE(rs.eof());
}

namespace {

// What the text driver makes of one field of a numeric column (its quotes undone): NULL when
// blank, else the number from_chars reads from the whole of it (blanks trimmed, one "+"
// dropped, a digit or "." first after any "-"), else the field as text.
struct Reading {
  enum Kind { Null, Number, Text } kind;
  double x = 0;
  std::string text;
};

Reading driverReading(const std::string& raw) {
  std::string_view s(raw);
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  if (s.empty() || s == "NA") return {Reading::Null, 0, {}};
  if (s.front() == '+') s.remove_prefix(1);
  const char first = !s.empty() && s.front() == '-' && s.size() > 1 ? s[1] : s.empty() ? 'x' : s.front();
  double x = 0;
  if ((first >= '0' && first <= '9') || first == '.') {
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), x);
    if (ec == std::errc() && end == s.data() + s.size()) return {Reading::Number, x, {}};
  }
  return {Reading::Text, 0, raw};
}

// Spellings a numeric column meets: plain decimals of every length (exact and not), signs,
// leading zeros, exponents, blanks, quotes, things that only start like a number, and
// numbers past what a double holds.
std::string oddNumber(std::mt19937_64& random) {
  static const char* fixed[] = {"-0", "-0.0", "0.000", ".5", "-.5", "5.", "-", "+", "--1", "1-", "1.2.3", "0x1A",
                                "inf", "-inf", "nan", "1e5", "2E-5", "-1.5e+3", "1e400", "1e-400", " 12.5 ",
                                "\t-3\t", "12 5", "abc", "007.50", "+7", "+-7", "9007199254740992",
                                "9007199254740993", "-9007199254740993.5", "18446744073709551616",
                                "12345678901234567890123", "0.1234567890123456789", "1234567890123456789",
                                "12345678901234567890", "99999999999999999999.9", "NA", "", " ", "NA5", "-NA",
                                "1234567890123456", "12345678901234567", "123.4567890123456789",
                                "1.23456789012345678", "0.0000000000000001", "9007199254740993.0"};
  const auto pick = [&](uint64_t n) { return static_cast<size_t>(random() % n); };
  if (pick(4) == 0) return fixed[pick(std::size(fixed))];
  std::string digits;
  const size_t whole = 1 + pick(20), fraction = pick(3) == 0 ? 0 : 1 + pick(20);
  // Appended in order, never inserted: GCC 12 misreads an insert's copy as an overflow.
  for (size_t k = 0; k < whole + fraction; ++k) {
    if (k == whole) digits += '.';
    digits += static_cast<char>('0' + pick(10));
  }
  const std::string sign = pick(2) ? "-" : "";
  return sign + digits;
}

}  // namespace

// Every value of numeric columns comes out bit for bit as from_chars reads its field, read in
// blocks (a large file) or in one piece (a small one), where numbers are read as their fields
// are found and where quotes send a field the long way.
// A text column the statement does not ask for, quoted or not, is passed over as the parser
// reads it; on 512-bit registers, 256-bit ones and the narrow ones, with the text's quotes
// as writers put them (opening after a separator, closing before one, doubled inside; a
// quoted field may hold separators and line ends) and with quotes out of that rule too
// (text after a closing quote, a quote inside a plain field), which the first pass leaves to
// the parser's way of counting.
TEST(TextSourceBlocks, EveryNumberReadsAsFromCharsReadsItsField) {
  korvec::WidthSwitch& widths = textReadingWidths();
  struct Run { int width; int records; bool strange; };
  const Run runs[] = {{512, 200000, false}, {256, 200000, false}, {128, 200000, false},
                      {512, 200000, true},  {128, 200000, true},  {256, 3000, true}};
  for (const Run run : runs) {
    const int records = run.records;
    SCOPED_TRACE(records);
    SCOPED_TRACE(run.width);
    SCOPED_TRACE(run.strange ? "quotes out of the rule" : "quotes as writers put them");
    widths.allowWide(run.width >= 256);
    widths.allowWidest(run.width >= 512);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    std::mt19937_64 random(records + run.strange);
    static const char* commonNotes[] = {"x", "\"a, b\"", "\"say \"\"hi\"\"\"", "", "\"\"", "NA",
                                        "\"two\nlines, \"\"and\"\"\r\nthree\"", "\"\"\"\"\"\"", "\"\n\""};
    static const char* strangeNotes[] = {"x", "\"a, b\"", "\"say \"\"hi\"\"\"", "\"closed\"after", "", "\"\"",
                                         "NA", "in\"side"};
    const auto pickNote = [&](int r) -> const char* {
      if (r < 30) return "x";
      return run.strange ? strangeNotes[random() % std::size(strangeNotes)]
                         : commonNotes[random() % std::size(commonNotes)];
    };
    QByteArray bytes = "a,b,n,t\n";
    std::vector<std::string> cells;  // a and b of each record, quotes undone
    for (int r = 0; r < records; ++r) {
      // The scanned records make both columns Double.
      std::string a = r < 30 ? std::to_string(r) + ".5" : oddNumber(random);
      std::string b = r < 30 ? "-1.25" : oddNumber(random);
      const bool quoted = r >= 30 && random() % 10 == 0;
      const char* note = pickNote(r);
      bytes += QByteArray::fromStdString(quoted ? "\"" + a + "\"" : a) + "," + QByteArray::fromStdString(b) + "," +
               QByteArray::number(r) + "," + note + (r % 5 == 0 ? "\r\n" : "\n");
      cells.push_back(a);
      cells.push_back(b);
    }
    writeFile(dir.filePath("numbers.csv"), bytes);
    Connection connection;
    ASSERT_TRUE(connection.open(textConnection(dir.path(), "csv")));
    Recordset rs = connection.execute("SELECT [a], [b], [n] FROM [numbers.csv]");
    ASSERT_TRUE(rs.isOpen()) << connection.errorText().toStdString();
    size_t row = 0, wrong = 0, numbers = 0;
    for (; !rs.eof() && row < static_cast<size_t>(records) && wrong < 10; rs.moveNext(), ++row) {
      ASSERT_EQ(rs.field(2).toDouble(), static_cast<double>(row));
      for (int c = 0; c < 2; ++c) {
        const std::string& raw = cells[2 * row + static_cast<size_t>(c)];
        const Reading want = driverReading(raw);
        const Field field = rs.field(c);
        bool right = false;
        if (want.kind == Reading::Null) right = field.isNull();
        else if (want.kind == Reading::Text) right = field.isText() && field.toString().toStdString() == want.text;
        else {
          const double got = field.toDouble();
          right = field.isNumber() && std::memcmp(&got, &want.x, sizeof got) == 0;
          ++numbers;
        }
        if (!right) {
          ++wrong;
          ADD_FAILURE() << "row " << row << " column " << c << ": '" << raw << "' read as '"
                        << field.toString().toStdString() << "'";
        }
      }
    }
    EXPECT_EQ(row, static_cast<size_t>(records));
    EXPECT_GT(numbers, static_cast<size_t>(records));  // most cells are numbers
  }
  widths.allowWide(true);
  widths.allowWidest(true);
}

// The reader's own reading of decimals gives the double from_chars gives, bit for bit, or
// leaves the text to from_chars: on cases that are hard to round (ties, the edges of 2^53,
// powers of ten past 10^22, too many digits, odd exponents) and on shortest round-trip texts
// of random doubles, as pandas and R write them; and it takes every such text of numbers of
// the sizes files hold.
TEST(TextSourceNumbers, DecimalsReadAsFromCharsReadsThem) {
  const auto fromChars = [](std::string_view s, double* x) {
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), *x);
    return ec == std::errc() && end == s.data() + s.size();
  };
  const auto bits = [](double x) {
    uint64_t b;
    std::memcpy(&b, &x, sizeof b);
    return b;
  };
  // taken: the reader's own reading must read it (of at most 19 significant digits with a
  // power of ten in its reach).
  struct Case { const char* text; bool taken; };
  const Case cases[] = {
      {"0.1", true}, {"0.3", true}, {"0.30000000000000004", true}, {"-0", true}, {"-0.000", true}, {"0e10", true},
      {"9007199254740992", true}, {"9007199254740993", true},   // 2^53 + 1: the tie goes to the even 2^53
      {"9007199254740995", true}, {"18014398509481986", true},  // ties at 2^54, to even
      {"4503599627370496.5", true}, {"4503599627370497.5", true},
      {"1e23", true}, {"8.5e22", true}, {"1e-27", true}, {"1e55", true}, {"9.999999999999999e54", true},
      {"1E+5", true}, {"2.5e-05", true}, {"-1.5e+3", true}, {"7.3177701707893310e+15", true},
      {"1234567890123456789", true}, {"9999999999999999999", true}, {"0.000000001234567890123456789", true},
      {"1.7976931348623157", true}, {"2.2250738585072014", true}, {"-0.13826430117118466", true},
      {"0.4967141530112327", true}, {"123456789012345.67", true}, {"1.0000000000000002", true},
      {"0.99999999999999989", true}, {"3.0517578125e-05", true}, {"5e-324", false}, {"1e-28", false},
      {"1e56", false}, {"1.7976931348623157e308", false}, {"2.2250738585072011e-308", false},
      {"12345678901234567890", false}, {"1.0000000000000002220446049250313", false}, {"1e400", false},
      {"1.5e-0005", true}, {"1.5e-00005", false}, {"1e", false}, {"1e+", false}, {".5", false}, {"5.", false}, {"1.2.3", false},
      {"0x1A", false}, {"inf", false}, {"nan", false}, {"--1", false}, {"", false}, {"-", false},
      // 16 digits either side of the point, one more, and 19 in all: the edges of the
      // 256-bit reading, and numbers past 2^53 in 16 and 17 digits.
      {"1234567890123456", true}, {"12345678901234567", true}, {"-9007199254740993.0", true},
      {"1234567890123456.7", true}, {"123.4567890123456789", true}, {"1.23456789012345678", true},
      {"0.0000000000000001", true}, {"-0.0000000000000000", true}, {"999999999999999.9", true},
      {"99999999999999.99", true}, {"900719925474099.35", true}, {"123456789012345.6789", true},
      {"1234567890123456.7891", false}, {"0.12345678901234567", true}, {"12.5.3", false}, {"12.5e", false},
      {"12.5E2", true}, {"7.", false}, {"-.", false}};
  korvec::WidthSwitch& widths = textReadingWidths();
  for (const bool wide : {true, false}) {
    SCOPED_TRACE(wide ? "wide" : "narrow");
    widths.allowWide(wide);
    for (const Case& c : cases) {
      double fast = 0, reference = 0;
      const bool took = fastDecimal(c.text, &fast);
      EXPECT_EQ(took, c.taken) << c.text;
      if (took) {
        ASSERT_TRUE(fromChars(c.text, &reference)) << c.text;
        EXPECT_EQ(bits(fast), bits(reference)) << c.text;
      }
    }
    std::mt19937_64 random(20261217);
    std::normal_distribution<double> normal;
    // Sizes files hold: 1e-9 to 1e14 (a power of ten the table reaches with 17 digits).
    std::uniform_real_distribution<double> uniform(-1000, 1000), magnitude(-9, 14);
    size_t wrong = 0, ordinary = 0, takenOrdinary = 0;
    char text[400];  // room for the fixed form of the largest double
    for (int n = 0; n < 600000 && wrong < 10; ++n) {
      double x;
      switch (n % 4) {
        case 0: x = uniform(random); break;
        case 1: x = normal(random); break;
        case 2: x = std::copysign(std::pow(10.0, magnitude(random)), normal(random)); break;
        default: {  // any finite double
          const uint64_t b = random();
          std::memcpy(&x, &b, sizeof x);
          if (!std::isfinite(x)) continue;
        }
      }
      // Shortest round trip as pandas (repr) and R write it, fixed or with an exponent, and
      // R's 15 significant digits.
      for (int form = 0; form < 4; ++form) {
        const auto printed = form == 0   ? std::to_chars(text, text + sizeof text, x)
                             : form == 1 ? std::to_chars(text, text + sizeof text, x, std::chars_format::scientific)
                             : form == 2 ? std::to_chars(text, text + sizeof text, x, std::chars_format::fixed)
                                         : std::to_chars(text, text + sizeof text, x, std::chars_format::general, 15);
        ASSERT_EQ(printed.ec, std::errc());
        const std::string_view s(text, static_cast<size_t>(printed.ptr - text));
        double fast = 0, reference = 0;
        ASSERT_TRUE(fromChars(s, &reference)) << s;
        const bool took = fastDecimal(s, &fast);
        if (took && bits(fast) != bits(reference)) {
          ++wrong;
          ADD_FAILURE() << s << " read as " << fast;
        }
        if (n % 4 != 3 && form != 2) {
          ++ordinary;
          takenOrdinary += took;
        }
      }
    }
    EXPECT_EQ(wrong, 0u);
    EXPECT_EQ(takenOrdinary, ordinary);
  }
  widths.allowWide(true);
}

namespace {

// Every row of a statement on the store, each value as text ("<null>" for NULL).
std::vector<QStringList> storeRows(FileStore& store, const QString& sql, QString* error = nullptr) {
  std::vector<QStringList> rows;
  QString failure;
  std::unique_ptr<Cursor> cursor = store.query(sql, &failure);
  if (error) *error = failure;
  if (!cursor) return rows;
  for (; !cursor->atEnd(); cursor->next(&failure)) {
    QStringList row;
    for (int c = 0; c < cursor->columnCount(); ++c) {
      const Value& v = cursor->value(c);
      row << (v.kind == Value::Null ? QStringLiteral("<null>")
              : v.kind == Value::Text ? v.text
                                      : QString::number(v.number, 'g', 17));
    }
    rows.push_back(row);
  }
  return rows;
}

}  // namespace

// A text file's text columns are read when a statement first uses them, not with its
// numbers, so that a load of numbers keeps no copy of a text column it does not select;
// every way of asking (a plain column list, ranges, counts, any other statement) then gets
// what a read of the whole file gives, in one piece and in blocks. A file that changed
// between the two reads is refused, naming the change.
TEST(TextSourceColumns, TextColumnsAreReadWhenAStatementFirstUsesThem) {
  for (const int records : {6, 600000}) {
    SCOPED_TRACE(records);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QByteArray bytes = "x,note,y\n";
    for (int r = 0; r < records; ++r)
      bytes += QByteArray::number(r) + (r % 3 == 0 ? ",\"a, " : ",b") + QByteArray::number(r % 4) +
               (r % 3 == 0 ? "\"," : ",") + QByteArray::number(r * 0.5) + "\n";
    const QString path = dir.filePath("t.csv");
    writeFile(path, bytes);
    FileStore store(QStringLiteral("MSDASQL"));
    QString error;
    ASSERT_TRUE(addTextTable(path, "t.csv", TextFormat(), store, &error)) << error.toStdString();
    const FileTable& table = *store.tables().front();
    const auto rows = storeRows(store, "SELECT [x], [y] FROM [t.csv]", &error);
    ASSERT_EQ(rows.size(), static_cast<size_t>(records)) << error.toStdString();
    EXPECT_EQ(rows.back(), QStringList({QString::number(records - 1), QString::number((records - 1) * 0.5)}));
    ASSERT_EQ(table.present.size(), 3u);
    EXPECT_TRUE(table.present[0] && table.present[2] && !table.present[1]);
    EXPECT_EQ(table.data[1].size(), 0u);
    EXPECT_TRUE(table.data[1].text.empty());
    // Ranges, counts and SQLite's own reading of the text column.
    EXPECT_EQ(storeRows(store, "SELECT MAX([note]) AS [m], MIN([note]) AS [n] FROM [t.csv]"),
              std::vector<QStringList>({{records == 6 ? "b2" : "b3", "a, 0"}}));
    EXPECT_EQ(storeRows(store, "SELECT COUNT([note]) FROM [t.csv]"),
              std::vector<QStringList>({{QString::number(records)}}));
    EXPECT_EQ(storeRows(store, "SELECT [note], COUNT(*) FROM [t.csv] WHERE [x] < 6 GROUP BY [note] ORDER BY [note]"),
              std::vector<QStringList>({{"a, 0", "1"}, {"a, 3", "1"}, {"b0", "1"}, {"b1", "2"}, {"b2", "1"}}));
    EXPECT_TRUE(table.present[1]);
  }
  QTemporaryDir dir;
  const QString path = dir.filePath("grows.csv");
  writeFile(path, "x,note\n1,a\n2,b\n3,c\n");
  FileStore store(QStringLiteral("MSDASQL"));
  QString error;
  ASSERT_TRUE(addTextTable(path, "grows.csv", TextFormat(), store, &error));
  EXPECT_EQ(storeRows(store, "SELECT [x] FROM [grows.csv]").size(), 3u);
  // Grown, or changed in place with as many records (the same size, a later time).
  writeFile(path, "x,note\n1,a\n2,b\n3,c\n4,d\n");
  const QString changed = QStringLiteral("'%1' has changed since it was first read: open the data source again to read it.")
                              .arg(QDir::toNativeSeparators(path));
  EXPECT_TRUE(storeRows(store, "SELECT DISTINCT [note] FROM [grows.csv]", &error).empty());
  EXPECT_EQ(error, changed);
  const QString samePath = dir.filePath("same.csv");
  writeFile(samePath, "x,note\n1,a\n2,b\n");
  ASSERT_TRUE(addTextTable(samePath, "same.csv", TextFormat(), store, &error));
  EXPECT_EQ(storeRows(store, "SELECT [x] FROM [same.csv]").size(), 2u);
  writeFile(samePath, "x,note\n1,z\n2,y\n");
  QFile file(samePath);
  ASSERT_TRUE(file.open(QIODevice::ReadWrite));
  ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTime().addSecs(60), QFileDevice::FileModificationTime));
  file.close();
  EXPECT_TRUE(storeRows(store, "SELECT [note] FROM [same.csv]", &error).empty());
  EXPECT_EQ(error, QStringLiteral("'%1' has changed since it was first read: open the data source again to read it.")
                       .arg(QDir::toNativeSeparators(samePath)));
}

#include "platform/ado/AdoTypes.h"
#include "platform/ado/FileStore.h"
#include "platform/testing/QStringPrinter.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace ado;

namespace {

// One column of a store table, filled row by row.
struct Cell {
  ColumnData::Kind kind;
  double number = 0;
  const char* text = "";
};

Cell null() { return {ColumnData::Null}; }
Cell num(double x) { return {ColumnData::Number, x}; }
Cell date(double day) { return {ColumnData::Date, day}; }
Cell boolean(bool b) { return {ColumnData::Boolean, b ? -1.0 : 0.0}; }
Cell text(const char* t) { return {ColumnData::Text, 0, t}; }

struct ColumnCase {
  const char* what;
  int type;
  std::vector<Cell> cells;
};

// Columns that mix every kind of value a file source holds, in the orders that decide
// SQLite's max() and min(): NULLs, integers against reals, numbers against text, ties.
const std::vector<ColumnCase>& columnCases() {
  static const std::vector<ColumnCase> cases = {
      {"reals with NULLs", adDouble, {null(), num(2.5), num(-1e300), null(), num(7.25), num(7.25)}},
      {"whole numbers of an integer column", adInteger, {num(3), num(-4), num(12), null()}},
      {"integer column with a fraction", adInteger, {num(3), num(3.5), num(-2)}},
      {"only NULLs", adDouble, {null(), null()}},
      {"numbers below text", adVarWChar, {num(1e9), text("abc"), text("Abd"), text(""), num(-5)}},
      {"text by bytes, shorter first", adVarWChar, {text("b"), text("ba"), text("\xc3\xa9t\xc3\xa9"), text("B")}},
      {"booleans", adBoolean, {boolean(false), boolean(true), null()}},
      {"dates as day numbers", adDate, {date(45000.5), date(1.25), null()}},
      {"boolean tie with a real", adDouble, {boolean(true), num(-1.0), num(0.0), boolean(false)}},
      {"a NaN reads as NULL", adDouble, {num(std::numeric_limits<double>::quiet_NaN()), num(1)}},
      {"infinities", adDouble, {num(-INFINITY), num(4), num(INFINITY)}},
      {"a NaN after numbers, then text and numbers again", adVarWChar,
       {num(2), num(std::numeric_limits<double>::quiet_NaN()), num(-7), text("z"), num(9), num(-8)}},
  };
  return cases;
}

std::unique_ptr<FileTable> tableOf(const QString& name, const std::vector<ColumnCase>& cases) {
  auto table = std::make_unique<FileTable>();
  table->name = name;
  for (size_t c = 0; c < cases.size(); ++c)
    table->columns.push_back({c == 1 ? QStringLiteral("x") : QStringLiteral("col]%1").arg(c), cases[c].type});
  table->columns.push_back({QStringLiteral("x"), adDouble});  // a repeated name SQLite knows as x_2
  table->load = [cases](std::vector<ColumnData>& data, QString*) {
    for (size_t c = 0; c < cases.size(); ++c)
      for (const Cell& cell : cases[c].cells) switch (cell.kind) {
          case ColumnData::Null: data[c].pushNull(); break;
          case ColumnData::Number: data[c].pushNumber(cell.number); break;
          case ColumnData::Date: data[c].pushDate(cell.number); break;
          case ColumnData::Boolean: data[c].pushBool(cell.number != 0); break;
          case ColumnData::Text: data[c].pushText(cell.text); break;
        }
    data.back().pushNumber(42);
    return true;
  };
  return table;
}

struct Result {
  std::vector<QString> names;
  std::vector<int> types;
  std::vector<Value> values;
};

Result run(FileStore& store, const QString& sql) {
  QString error;
  std::unique_ptr<Cursor> cursor = store.query(sql, &error);
  EXPECT_TRUE(cursor) << qPrintable(sql) << ": " << qPrintable(error);
  Result r;
  if (!cursor) return r;
  EXPECT_FALSE(cursor->atEnd());
  for (int c = 0; c < cursor->columnCount(); ++c) {
    r.names.push_back(cursor->columnName(c));
    r.types.push_back(cursor->columnType(c));
    r.values.push_back(cursor->value(c));
  }
  return r;
}

void expectSame(const Result& fast, const Result& sqlite, const char* what) {
  ASSERT_EQ(fast.names.size(), sqlite.names.size()) << what;
  for (size_t c = 0; c < fast.names.size(); ++c) {
    EXPECT_EQ(fast.names[c], sqlite.names[c]) << what;
    EXPECT_EQ(fast.types[c], sqlite.types[c]) << what << " column " << c;
    EXPECT_EQ(fast.values[c].kind, sqlite.values[c].kind) << what << " column " << c;
    EXPECT_EQ(fast.values[c].text, sqlite.values[c].text) << what << " column " << c;
    if (!std::isnan(sqlite.values[c].number)) {
      EXPECT_EQ(fast.values[c].number, sqlite.values[c].number) << what;
    }
  }
}

QString bracket(const QString& name) {
  QString quoted = name;
  quoted.replace(QLatin1Char(']'), QStringLiteral("]]"));
  return QLatin1Char('[') + quoted + QLatin1Char(']');
}

}  // namespace

// The range queries of a load are answered from the columns in memory; a WHERE clause
// sends the same aggregates through SQLite, which is the reference for every value and type.
TEST(FileStoreExtremes, MaxAndMinAgreeWithSqliteOnEveryKindOfColumn) {
  FileStore store(QStringLiteral("test"));
  QString error;
  ASSERT_TRUE(store.addTable(tableOf(QStringLiteral("data.csv"), columnCases()), &error)) << qPrintable(error);
  const auto& cases = columnCases();
  for (size_t c = 0; c < cases.size(); ++c) {
    const QString name = bracket(c == 1 ? QStringLiteral("x") : QStringLiteral("col]%1").arg(c));
    const QString select = QStringLiteral("SELECT  Max(%1) AS [MAXX], Min(%1) AS [MINN] FROM [data.csv]").arg(name);
    bool handled = false;
    std::unique_ptr<Cursor> direct = store.columnExtremes(select, &error, &handled);
    EXPECT_TRUE(handled && direct) << cases[c].what;
    expectSame(run(store, select), run(store, select + " WHERE 1 = 1"), cases[c].what);
  }
}

// Counts, sums and averages of whole columns are worked from the columns in memory; the
// same statement with a WHERE clause goes through SQLite, the reference for every name,
// type and value: integer sums as integers, a real anywhere making the sum the running sum
// of doubles in row order, NULLs and NaNs skipped, text left to SQLite.
TEST(FileStoreAggregates, CountSumAndAverageAgreeWithSqliteOnEveryKindOfColumn) {
  std::vector<ColumnCase> cases = columnCases();
  cases.push_back({"sums whose order shows", adDouble, {num(0.1), num(1e16), num(0.2), num(-1e16), num(0.3), null()}});
  cases.push_back({"large integers near the edge", adInteger, {num(4e18), num(4e18), num(-3e18)}});
  cases.push_back({"negative zero", adInteger, {num(-0.0), num(-0.0)}});
  FileStore store(QStringLiteral("test"));
  QString error;
  ASSERT_TRUE(store.addTable(tableOf(QStringLiteral("data.csv"), cases), &error)) << qPrintable(error);
  for (size_t c = 0; c < cases.size(); ++c) {
    const QString name = bracket(c == 1 ? QStringLiteral("x") : QStringLiteral("col]%1").arg(c));
    for (const QString& select :
         {QStringLiteral("SELECT COUNT(*), SUM(%1), AVG(%1), COUNT(%1) FROM [data.csv]").arg(name),
          QStringLiteral("select count(*) as [n], sum( %1 ) AS [s] from [DATA.csv];").arg(name)}) {
      SCOPED_TRACE(qPrintable(select));
      expectSame(run(store, select), run(store, QString(select).replace(";", "") + " WHERE 1 = 1"), cases[c].what);
    }
  }
  // Several columns at once, the repeated name by its unique form.
  const QString several = "SELECT Count(*), Sum([x]), Sum([x_2]), Avg([col]]0]), Count([col]]3]) FROM [data.csv]";
  expectSame(run(store, several), run(store, several + " WHERE 1 = 1"), "several columns");
}

// An integer sum that leaves 64 bits is SQLite's error, as it was; the sum of a column with
// no values is NULL (the table's one row is the helper's repeated column's).
TEST(FileStoreAggregates, OverflowAndColumnsWithoutValuesAreAsSqliteHasThem) {
  FileStore store(QStringLiteral("test"));
  QString error;
  ASSERT_TRUE(store.addTable(tableOf(QStringLiteral("big.csv"), {{"overflow", adInteger, {num(9e18), num(9e18)}}}),
                             &error));
  EXPECT_FALSE(store.query("SELECT SUM([col]]0]) FROM [big.csv]", &error));
  EXPECT_TRUE(error.contains("integer overflow")) << qPrintable(error);
  expectSame(run(store, "SELECT AVG([col]]0]), COUNT(*) FROM [big.csv]"),
             run(store, "SELECT AVG([col]]0]), COUNT(*) FROM [big.csv] WHERE 1 = 1"), "average past 64 bits");
  ASSERT_TRUE(store.addTable(tableOf(QStringLiteral("empty.csv"), {{"no values", adDouble, {}}}), &error));
  const Result empty = run(store, "SELECT COUNT(*), SUM([col]]0]), COUNT([col]]0]) FROM [empty.csv]");
  expectSame(empty, run(store, "SELECT COUNT(*), SUM([col]]0]), COUNT([col]]0]) FROM [empty.csv] WHERE 1 = 1"),
             "no values");
  ASSERT_EQ(empty.values.size(), 3u);
  EXPECT_EQ(empty.values[0].number, 1);
  EXPECT_EQ(empty.values[1].kind, Value::Null);
  EXPECT_EQ(empty.values[2].number, 0);
}

TEST(FileStoreExtremes, NamesAreFoundAsSqliteFindsThem) {
  FileStore store(QStringLiteral("test"));
  QString error;
  ASSERT_TRUE(store.addTable(tableOf(QStringLiteral("Data.csv"), columnCases()), &error));
  // Letter case of table and column ignored, the repeated name by its unique form, several
  // terms in one statement.
  const QString select = "select max([X]) as [a], MIN([x_2]) AS [b], Max([COL]]0]) AS [c] from [data.CSV];";
  bool handled = false;
  store.columnExtremes(select, &error, &handled);
  EXPECT_TRUE(handled);
  expectSame(run(store, select), run(store, QString(select).replace(";", " WHERE 1 = 1")), "several terms");
}

TEST(FileStoreExtremes, OtherStatementsGoToSqlite) {
  FileStore store(QStringLiteral("test"));
  QString error;
  ASSERT_TRUE(store.addTable(tableOf(QStringLiteral("data.csv"), columnCases()), &error));
  ASSERT_TRUE(store.addAlias(QStringLiteral("data"), QStringLiteral("data.csv"), &error));
  for (const char* sql : {"SELECT Max([x]) AS [m] FROM [data.csv] WHERE [x] > 3", "SELECT Max([x]) FROM [data.csv]",
                          "SELECT Max([x]) AS [m], Count(*) AS [n] FROM [data.csv]", "SELECT Max([x]) AS [m] FROM [data]",
                          "SELECT Max([nosuch]) AS [m] FROM [data.csv]", "SELECT Max([x]+1) AS [m] FROM [data.csv]"}) {
    bool handled = true;
    EXPECT_FALSE(store.columnExtremes(sql, &error, &handled)) << sql;
    EXPECT_FALSE(handled) << sql;
  }
  // An unknown column still fails as SQLite says.
  EXPECT_FALSE(store.query("SELECT Max([nosuch]) AS [m] FROM [data.csv]", &error));
  EXPECT_TRUE(error.contains("nosuch")) << qPrintable(error);
}

TEST(FileStoreExtremes, AFileThatCannotBeReadReportsItsError) {
  FileStore store(QStringLiteral("test"));
  auto table = std::make_unique<FileTable>();
  table->name = QStringLiteral("bad.csv");
  table->columns.push_back({QStringLiteral("x"), adDouble});
  table->load = [](std::vector<ColumnData>&, QString* error) {
    *error = QStringLiteral("Line 3 of bad.csv has an unclosed quote.");
    return false;
  };
  QString error;
  ASSERT_TRUE(store.addTable(std::move(table), &error));
  EXPECT_FALSE(store.query("SELECT Max([x]) AS [MAXX], Min([x]) AS [MINN] FROM [bad.csv]", &error));
  EXPECT_EQ(error, "Line 3 of bad.csv has an unclosed quote.");
}

namespace {

// Every row of a cursor: names, types, then each value's kind, number and text.
struct Walk {
  std::vector<QString> names;
  std::vector<int> types;
  std::vector<std::vector<Value>> rows;
};

Walk walk(FileStore& store, const QString& sql) {
  QString error;
  std::unique_ptr<Cursor> cursor = store.query(sql, &error);
  EXPECT_TRUE(cursor) << qPrintable(sql) << ": " << qPrintable(error);
  Walk w;
  if (!cursor) return w;
  for (int c = 0; c < cursor->columnCount(); ++c) {
    w.names.push_back(cursor->columnName(c));
    w.types.push_back(cursor->columnType(c));
  }
  for (int pass = 0; pass < 2; ++pass) {  // the second walk after a rewind must repeat the first
    std::vector<std::vector<Value>> rows;
    for (; !cursor->atEnd(); cursor->next(&error)) {
      rows.emplace_back();
      for (int c = 0; c < cursor->columnCount(); ++c) rows.back().push_back(cursor->value(c));
    }
    if (pass == 0) w.rows = rows;
    else EXPECT_EQ(rows.size(), w.rows.size()) << qPrintable(sql);
    cursor->rewind(&error);
  }
  return w;
}

void expectSameWalk(const Walk& fast, const Walk& sqlite, const QString& what) {
  EXPECT_EQ(fast.names, sqlite.names) << qPrintable(what);
  EXPECT_EQ(fast.types, sqlite.types) << qPrintable(what);
  ASSERT_EQ(fast.rows.size(), sqlite.rows.size()) << qPrintable(what);
  for (size_t r = 0; r < fast.rows.size(); ++r)
    for (size_t c = 0; c < fast.rows[r].size(); ++c) {
      const Value &a = fast.rows[r][c], &b = sqlite.rows[r][c];
      EXPECT_EQ(a.kind, b.kind) << qPrintable(what) << " row " << r << " column " << c;
      if (a.kind == Value::Text) {
        EXPECT_EQ(a.text, b.text) << qPrintable(what) << " row " << r;
      } else if (a.kind != Value::Null) {
        EXPECT_EQ(a.number, b.number) << qPrintable(what) << " row " << r;
        EXPECT_EQ(std::signbit(a.number), std::signbit(b.number)) << qPrintable(what) << " row " << r;
      }
    }
}

// The column list that names every column of a table of those cases in order: the second
// is "x", and the repeated "x" comes last as "x_2".
QString everyColumnOf(const std::vector<ColumnCase>& cases) {
  QStringList all;
  for (size_t c = 0; c < cases.size(); ++c) all << bracket(c == 1 ? QStringLiteral("x") : QStringLiteral("col]%1").arg(c));
  all << "[x_2]";
  return all.join(", ");
}

}  // namespace

// The load's plain column lists are read from the columns in memory; a WHERE clause sends
// the same list through SQLite, the reference for every name, type and value (a -0 of an
// integer column comes back as 0, a NaN as NULL, a Boolean in a real column as a number).
TEST(FileStoreColumns, PlainColumnListsReadAsSqliteReadsThem) {
  std::vector<ColumnCase> cases = columnCases();
  cases.push_back({"minus zero", adInteger, {num(-0.0), num(-0.0)}});
  cases.push_back({"real minus zero", adDouble, {num(-0.0)}});
  cases.push_back({"UTF-8 text and a separator", adVarWChar, {text("\xc3\xa9t\xc3\xa9"), text("a,b"), null()}});
  FileStore store(QStringLiteral("test"));
  QString error;
  ASSERT_TRUE(store.addTable(tableOf(QStringLiteral("Data.csv"), cases), &error)) << qPrintable(error);
  const QStringList selects = {
      "SELECT " + everyColumnOf(cases) + " FROM [Data.csv]",
      // Letter case of names, a column twice, a trailing semicolon, line breaks.
      "select [X], [COL]]0], [x],[col]]2] from [data.CSV] ;",
      "SELECT\n[col]]4]\n,\n[col]]6]\nFROM\n[Data.csv]",
  };
  for (const QString& select : selects) {
    const QString viaSqlite = QString(select).replace(QRegularExpression(R"(\s*;\s*$)"), "") + " WHERE 1 = 1";
    expectSameWalk(walk(store, select), walk(store, viaSqlite), select);
  }
  // What is not a plain list, or names what the table lacks, still goes to SQLite.
  EXPECT_FALSE(store.query("SELECT [nosuch] FROM [Data.csv]", &error));
  EXPECT_TRUE(error.contains("nosuch")) << qPrintable(error);
  EXPECT_FALSE(store.query("SELECT [x] FROM [Data.csv]; DELETE FROM [Data.csv]", &error));
}

// A table that cannot be read fails the plain list with the reader's own message.
TEST(FileStoreColumns, AFileThatCannotBeReadReportsItsError) {
  FileStore store(QStringLiteral("test"));
  auto table = std::make_unique<FileTable>();
  table->name = QStringLiteral("bad.csv");
  table->columns.push_back({QStringLiteral("x"), adDouble});
  table->load = [](std::vector<ColumnData>&, QString* error) {
    *error = QStringLiteral("Line 3 of bad.csv has an unclosed quote.");
    return false;
  };
  QString error;
  ASSERT_TRUE(store.addTable(std::move(table), &error));
  EXPECT_FALSE(store.query("SELECT [x] FROM [bad.csv]", &error));
  EXPECT_EQ(error, "Line 3 of bad.csv has an unclosed quote.");
}

// The load reads a plain column list a run of rows at a time: every run, from any row the
// cursor stands on, must give what value() gives row by row there (SQLite through a WHERE
// clause the reference), and only such cursors offer runs.
TEST(FileStoreColumns, ColumnRunsGiveWhatTheRowWalkGives) {
  std::vector<ColumnCase> cases = columnCases();
  cases.push_back({"minus zero", adInteger, {num(-0.0), num(-0.0)}});
  FileStore store(QStringLiteral("test"));
  QString error;
  ASSERT_TRUE(store.addTable(tableOf(QStringLiteral("Data.csv"), cases), &error)) << qPrintable(error);
  const QString select = "SELECT " + everyColumnOf(cases) + " FROM [Data.csv]";
  const Walk reference = walk(store, select + " WHERE 1 = 1");
  ASSERT_EQ(reference.rows.size(), 6u);  // the longest column; the others padded with NULLs

  std::unique_ptr<Cursor> statement = store.query(select + " WHERE 1 = 1", &error);
  ASSERT_TRUE(statement);
  EXPECT_FALSE(statement->readsColumns());
  EXPECT_EQ(Recordset(std::move(statement)).columnAccess(), nullptr);

  struct Run { size_t at, first, count; };
  for (const Run run : {Run{0, 0, 6}, Run{0, 2, 3}, Run{1, 0, 5}, Run{4, 1, 1}, Run{3, 0, 3}, Run{2, 4, 0}}) {
    std::unique_ptr<Cursor> cursor = store.query(select, &error);
    ASSERT_TRUE(cursor && cursor->readsColumns()) << qPrintable(error);
    for (size_t k = 0; k < run.at; ++k) cursor->next(&error);
    EXPECT_EQ(cursor->rowsAhead(), 6 - run.at);
    for (int c = 0; c < cursor->columnCount(); ++c) {
      std::vector<Value::Kind> kinds(run.count);
      std::vector<double> numbers(run.count, 123.0);
      cursor->columnRun(c, run.first, run.count, kinds.data(), numbers.data());
      for (size_t k = 0; k < run.count; ++k) {
        const Value& want = reference.rows[run.at + run.first + k][c];
        const std::string where = "run at " + std::to_string(run.at) + "+" + std::to_string(run.first) + ", row " +
                                  std::to_string(k) + ", column " + std::to_string(c);
        ASSERT_EQ(kinds[k], want.kind) << where;
        if (want.kind == Value::Text) {
          EXPECT_EQ(cursor->columnText(c, run.first + k), want.text) << where;
        } else if (want.kind != Value::Null) {
          EXPECT_EQ(numbers[k], want.number) << where;
          EXPECT_EQ(std::signbit(numbers[k]), std::signbit(want.number)) << where;
        }
      }
    }
  }
}

// The table list's scan of a schema rowset: system objects left out, the cap on one
// pass, the warning only when tables were left out, Oracle's own tables first.
#include "data/TableList.h"

#include "platform/ado/AdoTypes.h"
#include "platform/ado/Recordset.h"
#include "platform/testing/QStringPrinter.h"

#include <gtest/gtest.h>
#include <memory>

using ado::Value;


namespace {

// One table of the rowset under test; the type can be left out for an ordinary table.
struct Row {
  QString schema;  // "" gives a null schema
  QString table;
  QString type = QStringLiteral("TABLE");
};

ado::Recordset tablesRowset(const std::vector<Row>& rows) {
  std::vector<ado::MemoryCursor::Column> columns = {
      {"TABLE_SCHEMA", ado::adVarWChar}, {"TABLE_NAME", ado::adVarWChar}, {"TABLE_TYPE", ado::adVarWChar}};
  std::vector<std::vector<Value>> values;
  // A null schema is not text, so a rowset whose first row has one yields names without a prefix.
  for (const Row& r : rows)
    values.push_back({r.schema.isEmpty() ? Value::null() : Value::fromText(r.schema), Value::fromText(r.table),
                      Value::fromText(r.type)});
  return ado::Recordset(std::make_unique<ado::MemoryCursor>(columns, values));
}

std::vector<Row> plainTables(int count, const QString& schema = QString()) {
  std::vector<Row> rows;
  // The names t1, t2 and so on are distinct and match no system prefix, so every row counts as one
  // new table.
  for (int i = 1; i <= count; ++i) rows.push_back({schema, QStringLiteral("t%1").arg(i)});
  return rows;
}

TEST(TableList, SystemObjectsAreLeftOut) {
  struct Case { const char* name; bool system; };
  // Only the start of the text is tested, so "dbo.sysobjects" passes. The spellings of MSys show
  // that this prefix alone depends on letter case.
  for (auto [name, system] : {Case{"MSysObjects", true}, {"msysobjects", false}, {"MSYSx", false}, {"Sys_t", true},
                              {"sysdiagrams", true}, {"SASHELP.CLASS", true}, {"maps.world", true},
                              {"SASUSER.x", true}, {"sasbatch.y", true}, {"sasadmin.z", true},
                              {"dtproperties", true}, {"customers", false}, {"dbo.sysobjects", false}})
    EXPECT_EQ(isSystemTableName(name), system) << name;
}

TEST(TableList, SystemViewsAndFilteredNamesAreNotListed) {
  // Orders and the plain view stay. MSysACEs and syslog fall to their names, v1 to its type, which
  // is compared without regard to letter case.
  ado::Recordset rs = tablesRowset({{"", "MSysACEs"}, {"", "Orders"}, {"", "v1", "SYSTEM VIEW"}, {"", "syslog"},
                                    {"", "Customers", "VIEW"}});
  const TableScanResult r = scanTableRows(rs, {});
  EXPECT_EQ(r.names, QStringList({"Orders", "Customers"}));
  EXPECT_FALSE(r.tablesLeftOut);
}

TEST(TableList, ASchemaOnTheFirstRowPrefixesEveryName) {
  // The first row has a schema, so all names get a prefix; the null schema of "loose" adds an
  // empty one and leaves just the dot.
  ado::Recordset rs = tablesRowset({{"dbo", "Sales"}, {"", "loose"}, {"sys", "objects"}, {"dbo", "sysjobs"}});
  const TableScanResult r = scanTableRows(rs, {});
  // The filters test the prefixed text: dbo.sysjobs stays, sys.objects goes.
  EXPECT_EQ(r.names, QStringList({"dbo.Sales", ".loose", "dbo.sysjobs"}));
}

TEST(TableList, TheCapIsTheSettingAndTheWarningOnlyWhenTablesWereLeftOut) {
  struct Case { int tables; int cap; int listed; bool leftOut; };
  // The warning needs a row beyond the cap: 100 tables under a cap of 100 give none, 101 do. With
  // a cap of 0 the very first table is already too many.
  for (auto [tables, cap, listed, leftOut] :
       {Case{150, 100, 100, true}, {101, 100, 100, true}, {100, 100, 100, false}, {99, 100, 99, false}, {3, 0, 0, true}}) {
    ado::Recordset rs = tablesRowset(plainTables(tables));
    TableScanOptions options;
    options.ListSize = cap;
    const TableScanResult r = scanTableRows(rs, options);
    EXPECT_EQ(r.names.size(), listed) << tables << " tables, cap " << cap;
    EXPECT_EQ(r.tablesLeftOut, leftOut) << tables << " tables, cap " << cap;
  }
}

TEST(TableList, AColumnsRowsetListsAFileOnceAndEachColumnCounts) {
  std::vector<std::vector<Value>> rows;
  for (const char* file : {"a.csv", "b.csv"})
    for (int c = 0; c < 20; ++c)
      rows.push_back({Value::null(), Value::fromText(file), Value::fromText(QStringLiteral("c%1").arg(c))});
  // Takes rows by reference, so a call after they are cut down sees the shorter list. A scan uses
  // up its cursor, hence a new recordset for each case. There is no TABLE_TYPE column, which
  // switches the system view test off.
  auto make = [&] {
    return ado::Recordset(std::make_unique<ado::MemoryCursor>(
        std::vector<ado::MemoryCursor::Column>{
            {"TABLE_SCHEMA", ado::adVarWChar}, {"TABLE_NAME", ado::adVarWChar}, {"COLUMN_NAME", ado::adVarWChar}},
        rows));
  };
  struct Case { int cap; QStringList names; bool leftOut; };
  // Rows 1 to 20 belong to a.csv, 21 to 40 to b.csv. A cap of 30 lists b.csv at row 21 and passes
  // over its rows after 30 as already listed. A cap of 10 passes over rows 11 to 20 and stops at
  // row 21, the first of a new table.
  for (const Case& c : {Case{100, {"a.csv", "b.csv"}, false},
                        Case{20, {"a.csv"}, true},     // b.csv never got in
                        Case{30, {"a.csv", "b.csv"}, false},
                        Case{10, {"a.csv"}, true}}) {
    ado::Recordset rs = make();
    TableScanOptions options;
    options.ListSize = c.cap;
    const TableScanResult r = scanTableRows(rs, options);
    EXPECT_EQ(r.names, c.names) << c.cap;
    EXPECT_EQ(r.tablesLeftOut, c.leftOut) << c.cap;
  }
  // A single file whose columns exceed the cap is still wholly listed: nothing left out.
  rows.resize(20);
  // Only the twenty rows of a.csv remain. Five are counted, and the other fifteen name a table
  // already listed.
  ado::Recordset rs = make();
  TableScanOptions options;
  options.ListSize = 5;
  const TableScanResult r = scanTableRows(rs, options);
  EXPECT_EQ(r.names, QStringList({"a.csv"}));
  EXPECT_FALSE(r.tablesLeftOut);
}

TEST(TableList, OracleListsTheUsersOwnTablesFirst) {
  std::vector<Row> rows = {{"HR", "emp"}, {"SCOTT", "a"}, {"HR", "dept"}, {"scott", "b"}, {"OE", "orders"},
                           {"SCOTT", "c"}, {"OE", "items"}, {"PM", "p"}};
  TableScanOptions options;
  options.IsOracle = true;
  // The login and the schemas are compared in lower case, so both "SCOTT" and "scott" match, while
  // the listed names keep the spelling of the rowset.
  options.LoginUserId = "Scott";
  ado::Recordset rs = tablesRowset(rows);
  // Within each pass the rowset order is kept: first a, b and c of the login, then the five tables
  // of the others.
  EXPECT_EQ(scanTableRows(rs, options).names,
            QStringList({"SCOTT.a", "scott.b", "SCOTT.c", "HR.emp", "HR.dept", "OE.orders", "OE.items", "PM.p"}));
  // Without a login every table comes in the second pass, in rowset order.
  options.LoginUserId.clear();
  // The scan above has left its cursor in use, so the second one gets a fresh rowset.
  ado::Recordset again = tablesRowset(rows);
  // No schema here equals an empty login, so the first pass takes nothing.
  EXPECT_EQ(scanTableRows(again, options).names.first(), "HR.emp");
}

TEST(TableList, FileNamesAndTheFileTablesEntry) {
  EXPECT_EQ(FileNameOfPath("/data/demo/credit.csv"), "credit.csv");
  EXPECT_EQ(FileNameOfPath("C:\\data\\x.mdb"), "x.mdb");
  // A bare name has no separator to cut at, so the placeholder comes back instead of the name.
  EXPECT_EQ(FileNameOfPath("credit.csv"), "???");
  // Letter case is ignored, and the result is the entry's index counted from 0.
  EXPECT_EQ(fileTableIndex({"other.csv", "Credit.CSV"}, "credit.csv"), 1);
  EXPECT_EQ(fileTableIndex({"people", "shops"}, "shops.dbf"), 1);  // listed without its extension
  EXPECT_EQ(fileTableIndex({"people"}, "shops.dbf"), -1);
}

}  // namespace

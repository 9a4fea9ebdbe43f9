// The fields of the chosen table from its columns rowset.
#include "data/TableFields.h"

#include "data/Connect.h"
#include "platform/ado/AdoTypes.h"
#include "platform/ado/Recordset.h"
#include "platform/testing/QStringPrinter.h"

#include <gtest/gtest.h>
#include <memory>

using ado::Value;


namespace {

// One column of the table under test, which becomes one row of the rowset.
struct Column {
  QString name;
  int type;
  int ordinal;  // 0: no ordinal column in the rowset
};

// Builds the rowset in memory. The heads are upper case while readTableFields asks for
// "Column_Name" and "data_type", so these tests also rely on a field lookup that ignores letter
// case.
ado::Recordset columnsRowset(const std::vector<Column>& columns) {
  // The first column decides for the whole rowset, so a test gives a position to every column or
  // to none.
  const bool ordinal = !columns.empty() && columns[0].ordinal > 0;
  std::vector<ado::MemoryCursor::Column> heads = {{"COLUMN_NAME", ado::adVarWChar}, {"DATA_TYPE", ado::adSmallInt}};
  if (ordinal) heads.push_back({"ORDINAL_POSITION", ado::adInteger});
  std::vector<std::vector<Value>> rows;
  for (const Column& c : columns) {
    std::vector<Value> row = {Value::fromText(c.name), Value::fromNumber(c.type)};
    if (ordinal) row.push_back(Value::fromNumber(c.ordinal));
    rows.push_back(row);
  }
  return ado::Recordset(std::make_unique<ado::MemoryCursor>(heads, rows));
}

// The connection state is shared by all tests and the SAS test sets a flag in it, so it is reset
// on both sides of each test.
class TableFieldsTest : public ::testing::Test {
 protected:
  void SetUp() override { resetConnectionState(); }
  void TearDown() override { resetConnectionState(); }
};

TEST_F(TableFieldsTest, SplitsByTypeAndRecordsTheDateColumns) {
  ado::Recordset rs = columnsRowset({{"A", ado::adDouble, 1}, {"B", ado::adVarWChar, 2}, {"C", ado::adDBTimeStamp, 3},
                                     {"D", ado::adInteger, 4}, {"E", ado::adDate, 5}});
  const TableFields f = readTableFields(rs, {});
  // The timestamp column C stands in the numeric list as well as in the date list: being a date
  // adds a column to the date list but does not take it out of its kind.
  EXPECT_EQ(f.numeric, QStringList({"A", "C", "D", "E"}));
  EXPECT_EQ(f.text, QStringList({"B"}));
  EXPECT_EQ(f.dateFieldList, "<C>");  // type 7 is a number, not a date
  EXPECT_FALSE(f.hasDuplicateColumns);
}

TEST_F(TableFieldsTest, FollowsTheOrdinalPositionsOrTheRowsetOrderWithoutThem) {
  ado::Recordset shuffled = columnsRowset({{"D", ado::adDouble, 4}, {"B", ado::adVarWChar, 2}, {"A", ado::adDouble, 1},
                                           {"X", ado::adVarWChar, 3}, {"C", ado::adDouble, 3}});
  const TableFields f = readTableFields(shuffled, {});
  // D, A and C carry positions 4, 1 and 3, so the sort turns the rowset order around.
  EXPECT_EQ(f.numeric, QStringList({"A", "C", "D"}));
  EXPECT_EQ(f.text, QStringList({"B", "X"}));
  ado::Recordset plain = columnsRowset({{"D", ado::adDouble, 0}, {"A", ado::adDouble, 0}});
  // Without positions D and A get 1 and 2, their places in the list, and the sort leaves them as
  // they came.
  EXPECT_EQ(readTableFields(plain, {}).numeric, QStringList({"D", "A"}));
}

TEST_F(TableFieldsTest, SasDatesThroughADataSourceNameAreText) {
  connectionState().IsSASSource = true;
  ado::Recordset rs = columnsRowset({{"when", ado::adDBDate, 1}, {"x", ado::adDouble, 2}});
  TableFieldOptions options;
  // readTableFields uses this option only for repeated tables. The kind of a column comes from the
  // type helpers, which are not handed the options, hence the separate flag in the connection
  // state.
  options.IsSASSource = true;
  const TableFields f = readTableFields(rs, options);
  EXPECT_EQ(f.numeric, QStringList({"x"}));
  EXPECT_EQ(f.text, QStringList({"when"}));
}

TEST_F(TableFieldsTest, EqualNamesAreRefusedPerPairOnOrdinarySources) {
  // The lower-case "x" equals none of the others. The columns named X are the first, third and
  // fourth, which pair up as 1-3, 1-4 and 3-4.
  ado::Recordset rs = columnsRowset({{"X", ado::adDouble, 1}, {"x", ado::adDouble, 2}, {"X", ado::adDouble, 3},
                                     {"X", ado::adVarWChar, 4}});
  const TableFields f = readTableFields(rs, {});
  EXPECT_TRUE(f.hasDuplicateColumns);
  EXPECT_EQ(f.duplicatePairs, QStringList({"X", "X", "X"}));  // three columns named X: three pairs
  // X, x and X are numeric; the fourth column is text and goes to the other list.
  EXPECT_EQ(f.numeric.size(), 3);  // listed all the same; the window disables the lists
  ado::Recordset cased = columnsRowset({{"Name", ado::adDouble, 1}, {"NAME", ado::adDouble, 2}});
  EXPECT_FALSE(readTableFields(cased, {}).hasDuplicateColumns);
  EXPECT_EQ(duplicateColumnMessage("X", "/d/a.csv"),
            "There are two columns named 'X' in /d/a.csv.\nThis is not allowed! Please rename one of the columns.");
}

TEST_F(TableFieldsTest, ATableInTwoSchemasOfATeradataSourceIsListedOnce) {
  std::vector<Column> copy = {{"n1", ado::adDouble, 1}, {"n2", ado::adDouble, 2}, {"t1", ado::adVarWChar, 3},
                              {"n3", ado::adDouble, 4}, {"t2", ado::adVarWChar, 5}, {"n4", ado::adInteger, 6}};
  std::vector<Column> both = copy;
  // Twelve rows count as 8 numeric and 4 text columns. "n1" occurs twice, so the counts are halved
  // to 4 and 2, and the second walk stops after the first six rows.
  both.insert(both.end(), copy.begin(), copy.end());
  ado::Recordset rs = columnsRowset(both);
  TableFieldOptions options;
  options.IsTeradata = true;
  const TableFields f = readTableFields(rs, options);
  EXPECT_EQ(f.numeric, QStringList({"n1", "n2", "n3", "n4"}));
  EXPECT_EQ(f.text, QStringList({"t1", "t2"}));
  EXPECT_FALSE(f.hasDuplicateColumns);
  // On such a source equal names are never recorded as pairs, so there is nothing to refuse.
  EXPECT_TRUE(f.duplicatePairs.isEmpty());
}

TEST_F(TableFieldsTest, OnlyTextColumnsGiveNoNumericFields) {
  ado::Recordset rs = columnsRowset({{"a", ado::adVarWChar, 1}, {"b", ado::adVarWChar, 2}});
  const TableFields f = readTableFields(rs, {});
  EXPECT_EQ(f.numericCount, 0);
  EXPECT_TRUE(f.numeric.isEmpty());
  // The reader returns before its second walk, although it has counted two text columns.
  EXPECT_TRUE(f.text.isEmpty());  // not listed either
}

TEST_F(TableFieldsTest, RestrictionsOfTheChosenName) {
  struct Case { const char* chosen; const char* schema; const char* table; };
  // Naming Case in the first entry fixes the element type of the list, so the others can be bare
  // braces. The last entry shows that a file name is split at its dot like any qualified name.
  for (auto [chosen, schema, table] : {Case{"Sales", "", "Sales"}, {"dbo.Sales", "dbo", "Sales"},
                                       {"cat.dbo.Sales", "dbo", "Sales"}, {"credit.csv", "credit", "csv"}}) {
    QString s, t;
    tableRestrictions(chosen, s, t);
    EXPECT_EQ(s, schema) << chosen;
    EXPECT_EQ(t, table) << chosen;
  }
}

}  // namespace

#pragma once
// The fields of the chosen table, read from the columns rowset: numeric fields (inputs and
// output) and the others (markers), each in column order, the date columns, and the
// check that no two columns share a name.
#include <QList>
#include <QString>
#include <QStringList>

namespace ado {
class Recordset;
}

struct TableFieldOptions {
  bool IsSASSource = false;
  bool IsTeradata = false;
  bool IsOracle = false;
};

struct TableFields {
  QStringList numeric;         // TableColumns, in ordinal order
  QList<int> numericOrder;     // their column positions
  QStringList text;            // TextColumns
  QList<int> textOrder;
  QString dateFieldList;       // "<a><b>"
  int numericCount = 0;
  int textCount = 0;
  // Names that two columns share, once per equal pair (an ordinary source refuses them).
  QStringList duplicatePairs;
  bool hasDuplicateColumns = false;
  // Columns a file source listed under a name of their own because the file's name for them
  // is shared (letter case aside) with another column: "stored\toriginal", in column order.
  QStringList renamed;
};

// Reads every row of an open columns rowset (it is walked more than once). On SAS,
// Teradata and Oracle sources equal names mean the same table in several schemas: the
// first copy is used and nothing is refused.
TableFields readTableFields(ado::Recordset& columns, const TableFieldOptions& options);

// "There are two columns named ..." for one equal pair.
QString duplicateColumnMessage(const QString& name, const QString& dataSource);
// One message for every renamed column of the table; "" when there is none.
QString renamedColumnsMessage(const QStringList& renamed, const QString& dataSource);

// Split of a chosen table name into the schema and table restrictions of the first
// column query: the last two dot-separated parts, or no schema.
void tableRestrictions(const QString& chosenTable, QString& schema, QString& table);

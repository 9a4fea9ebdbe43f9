/*
 * Walks a columns rowset twice to sort a table's columns into numeric and text fields. The first
 * walk counts both kinds and collects the names, which are then compared in pairs; the second
 * fills the lists up to those counts, and a sort by column position ends the work. The counts are
 * therefore also the means by which several copies of a table are cut down to one. The remaining
 * functions word the messages about shared names and split a chosen table name.
 */
#include "data/TableFields.h"

#include "data/DataHelpers.h"
#include "platform/ado/Recordset.h"

#include <cmath>

namespace {
int columnType(ado::Recordset& rows) { return static_cast<int>(rows.field(QStringLiteral("data_type")).toDouble()); }

// Pairwise exchange by column position, the lists kept in step.
void sortByOrder(QStringList& names, QList<int>& order) {
  // Equal positions are not swapped with each other, but they can change places when a lower one
  // moves past: in 2, 2, 1 the first 2 ends up last.
  for (int i = 0; i < names.size(); ++i)
    for (int j = i + 1; j < names.size(); ++j)
      if (order[j] < order[i]) {
        std::swap(order[i], order[j]);
        names.swapItemsAt(i, j);
      }
}
}  // namespace

TableFields readTableFields(ado::Recordset& rows, const TableFieldOptions& options) {
  TableFields f;
  rows.moveFirst();
  QStringList names;
  for (; !rows.eof(); rows.moveNext()) {
    if (IsNumericType(columnType(rows))) ++f.numericCount;
    else ++f.textCount;
    names << rows.field(QStringLiteral("Column_Name")).toString();
    if (rows.hasField(QStringLiteral("DESCRIPTION")) && rows.field(QStringLiteral("DESCRIPTION")).isText())
      f.renamed << names.back() + QLatin1Char('\t') + rows.field(QStringLiteral("DESCRIPTION")).toString();
  }
  // Without a numeric field both lists stay empty and names are not compared; the counts and the
  // renamed columns are already filled in.
  if (f.numericCount == 0) return f;

  const bool repeatedTables = options.IsSASSource || options.IsTeradata || options.IsOracle;
  for (int i = 0; i < names.size(); ++i)
    for (int j = i + 1; j < names.size(); ++j)
      if (names[i] == names[j]) {
        // The comparison respects letter case, so "Name" and "NAME" are different columns here.
        f.hasDuplicateColumns = true;
        if (!repeatedTables) f.duplicatePairs << names[i];
      }
  if (f.hasDuplicateColumns && repeatedTables) {
    // The first name's occurrences tell how many copies there are. With 8 numeric and 4 text
    // columns and the first name found twice, the counts become 4 and 2.
    int copies = 1;
    for (int j = 1; j < names.size(); ++j)
      if (names[j] == names[0]) ++copies;
    f.numericCount = static_cast<int>(std::nearbyint(static_cast<double>(f.numericCount) / copies));
    f.textCount = static_cast<int>(std::nearbyint(static_cast<double>(f.textCount) / copies));
    f.hasDuplicateColumns = false;
  }

  const bool hasOrdinal = rows.hasField(QStringLiteral("ORDINAL_POSITION"));
  rows.moveFirst();
  for (; !rows.eof(); rows.moveNext()) {
    // Both kinds are complete, so the rows that follow can only be further copies.
    if (f.numeric.size() >= f.numericCount && f.text.size() >= f.textCount) break;
    const int type = columnType(rows);
    const QString name = rows.field(QStringLiteral("Column_Name")).toString();
    if (IsDateType(type)) f.dateFieldList += QLatin1Char('<') + name + QLatin1Char('>');
    bool ok = false;
    // ok stays false when there is no ordinal column or its value is not a number; the position is
    // then the field's place in its own list, counted from 1, which keeps the rowset order.
    int position = hasOrdinal ? static_cast<int>(rows.field(QStringLiteral("ORDINAL_POSITION")).toDouble(&ok)) : 0;
    if (IsNumericType(type)) {
      // This kind is full while the other still has room, so the walk goes on without this row.
      if (f.numeric.size() >= f.numericCount) continue;
      f.numeric << name;
      f.numericOrder << (ok ? position : static_cast<int>(f.numeric.size()));
    } else {
      if (f.text.size() >= f.textCount) continue;
      f.text << name;
      f.textOrder << (ok ? position : static_cast<int>(f.text.size()));
    }
  }
  sortByOrder(f.numeric, f.numericOrder);
  sortByOrder(f.text, f.textOrder);
  return f;
}

QString duplicateColumnMessage(const QString& name, const QString& dataSource) {
  return QStringLiteral("There are two columns named '") + name + QStringLiteral("' in ") + dataSource +
         QStringLiteral(".\nThis is not allowed! Please rename one of the columns.");
}

QString renamedColumnsMessage(const QStringList& renamed, const QString& dataSource) {
  if (renamed.isEmpty()) return QString();
  QString text = QStringLiteral("Some columns of ") + dataSource +
                 QStringLiteral(" share a name with another column (letter case aside).\nEach is listed, and loaded, "
                                "under a name of its own:");
  for (const QString& pair : renamed) {
    const QStringList parts = pair.split(QLatin1Char('\t'));
    text += QStringLiteral("\n") + parts.value(0) + QStringLiteral(" for the column named '") + parts.value(1) +
            QLatin1Char('\'');
  }
  return text;
}

void tableRestrictions(const QString& chosenTable, QString& schema, QString& table) {
  if (!chosenTable.contains(QLatin1Char('.'))) {
    schema.clear();
    table = chosenTable;
    return;
  }
  const QStringList parts = chosenTable.split(QLatin1Char('.'));
  table = parts.last();
  // "cat.dbo.Sales" gives schema "dbo" and table "Sales"; the catalogue part is dropped.
  schema = parts.size() >= 2 ? parts[parts.size() - 2] : QString();
}

#pragma once
// The table list of the field-selection window: the names a scan of the connection's
// schema offers, with system objects left out, a cap on the rows one pass takes and, on
// Oracle, the user's own tables first.
#include <QString>
#include <QStringList>
#include <cstdint>

namespace ado {
class Recordset;
}

struct TableScanOptions {
  bool IsSASSource = false;
  bool IsTeradata = false;
  bool IsOracle = false;
  QString LoginUserId;      // Oracle: whose tables come first
  int32_t ListSize = 100;   // the most rows one pass keeps (setting DatabaseListSize)
};

struct TableScanResult {
  QStringList names;        // in collection order, each once
  bool tablesLeftOut = false;
};

// System tables and catalogues of the sources the workbench reaches.
bool isSystemTableName(const QString& name);

// One scan over a tables or columns rowset. A columns rowset names a table once per
// column: each row counts against the cap, but the warning is due only when a table
// that was not listed came after it.
TableScanResult scanTableRows(ado::Recordset& rows, const TableScanOptions& options);

// The text after the last folder separator; "???" without one.
QString FileNameOfPath(const QString& path);

// The warning when the cap left tables out.
QString tablesLeftOutMessage();

// The entry of a file source's own table: the file name as listed, or listed without
// its extension; -1 when none matches.
int fileTableIndex(const QStringList& entries, const QString& fileName);

/*
 * Filters a schema rowset into a list of distinct table names. One walk, or two on Oracle, builds
 * each row's name, drops system objects and counts the remaining rows against a cap that starts
 * afresh with each walk, while one set of seen names serves both. The smaller functions take the
 * file name from a path, word the warning and find a file's own entry in the finished list.
 */
#include "data/TableList.h"

#include "platform/ado/Recordset.h"

#include <QSet>

bool isSystemTableName(const QString& name) {
  // This prefix is matched with its letter case, the ones below without: "msysobjects" is kept,
  // "Sys_t" is not.
  if (name.startsWith(QLatin1String("MSys"))) return true;
  const QString lower = name.toLower();
  for (const char* prefix : {"sashelp", "maps.", "sasadmin.", "sasbatch.", "sasuser.", "sys", "dtproperties"})
    if (lower.startsWith(QLatin1String(prefix))) return true;
  return false;
}

TableScanResult scanTableRows(ado::Recordset& rows, const TableScanOptions& options) {
  TableScanResult result;
  const bool hasTableType = rows.hasField(QStringLiteral("TABLE_TYPE"));
  bool hasSchema = false;
  // Only the current row is asked, before any walk: a null schema there leaves every name without
  // a prefix unless the source type calls for one.
  if (!rows.eof() && rows.hasField(QStringLiteral("Table_Schema")))
    hasSchema = rows.field(QStringLiteral("Table_Schema")).isText();
  const bool prefixSchema = options.IsSASSource || options.IsTeradata || options.IsOracle || hasSchema;
  const QString login = options.LoginUserId.toLower();
  const int passes = options.IsOracle ? 2 : 1;
  const int32_t cap = options.ListSize < 0 ? 0 : options.ListSize;

  QSet<QString> seen;
  auto rowName = [&](QString& name) -> bool {
    name = rows.field(QStringLiteral("Table_Name")).toString();
    if (prefixSchema) name = rows.field(QStringLiteral("Table_Schema")).toString() + QLatin1Char('.') + name;
    // The test sees the prefixed name, so "sys.objects" is dropped.
    if (isSystemTableName(name)) return false;
    if (hasTableType &&
        rows.field(QStringLiteral("TABLE_TYPE")).toString().toLower() == QLatin1String("system view"))
      return false;
    return true;
  };
  for (int pass = 1; pass <= passes; ++pass) {
    if (pass > 1) rows.moveFirst();
    int32_t taken = 0;
    for (; !rows.eof(); rows.moveNext()) {
      QString name;
      if (!rowName(name)) continue;
      if (options.IsOracle) {
        const bool own = rows.field(QStringLiteral("Table_Schema")).toString().toLower() == login;
        // Pass 1 keeps the login's own tables, pass 2 the rest. Skipped rows do not use up the
        // cap, so with a cap of 100 the two passes can list 200 names.
        if (own != (pass == 1)) continue;
      }
      if (taken >= cap) {
        // A further column row of a table already listed leaves nothing out.
        if (seen.contains(name)) continue;
        // Only this pass ends here; after a full first pass on Oracle the second still runs.
        result.tablesLeftOut = true;
        break;
      }
      ++taken;
      if (!seen.contains(name)) {
        seen.insert(name);
        result.names << name;
      }
    }
  }
  return result;
}

QString FileNameOfPath(const QString& path) {
  const qsizetype slash = std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
  if (slash < 0) return QStringLiteral("???");
  return path.mid(slash + 1);
}

QString tablesLeftOutMessage() {
  return QStringLiteral(
      "Not all the available tables were listed.\n\nSee the database tab in options menu\n\nor use tools>>database "
      "favourites");
}

int fileTableIndex(const QStringList& entries, const QString& fileName) {
  const QString caption = fileName.toLower();
  const QString ext = fileName.right(3).toLower();
  for (int i = 0; i < entries.size(); ++i) {
    const QString e = entries[i].toLower();
    // For "shops.dbf" the entry "shops" is completed to "shops.dbf" before it is compared.
    if (e == caption || e + QLatin1Char('.') + ext == caption) return i;
  }
  return -1;
}

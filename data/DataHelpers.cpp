/*
 * Takes file paths apart, finds the file a relative data source means, counts a table's records
 * and sorts column types into numbers and dates. The record count, the numeric test for type 133
 * and the schema stripping read the shared connection state, so their answers follow the source in
 * use at the time of the call.
 */
#include "data/DataHelpers.h"

#include "data/Connect.h"
#include "platform/MsgBox.h"
#include "platform/ado/SqlText.h"

#include <QDir>
#include <QFileInfo>

// Off Windows, QFileInfo takes a backslash as an ordinary character, so "C:\x\a.csv" would count
// as one long file name without this.
static QString slashed(const QString& path) { return QString(path).replace(QLatin1Char('\\'), QLatin1Char('/')); }

QString GetFileBaseName(const QString& path) { return QFileInfo(slashed(path)).completeBaseName(); }

QString GetFileNameOnly(const QString& path) { return QFileInfo(slashed(path)).fileName(); }

QString GetFolderWithSlash(const QString& path) {
  // A separator that is absent gives -1, so the larger index is the last separator of either kind:
  // in "C:\x/a.csv" 4 beats 2, and the result is "C:\x/".
  const int last = std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
  if (last < 0) return QStringLiteral("???");
  return path.left(last + 1);
}

bool DoesFileExist(const QString& path) { return !path.isEmpty() && QFileInfo(slashed(path)).isFile(); }

QString resolvedDataSource(const QString& source, const QString& namingFile) {
  const QString path = slashed(source);
  // Returns the source as it was given, backslashes included, and not the slashed copy.
  if (path.isEmpty() || !QFileInfo(path).isRelative()) return source;
  // A connection string is no path.
  if (path.contains(QLatin1Char(';')) || path.contains(QLatin1Char('='))) return source;
  const QString beside = QDir::cleanPath(QFileInfo(namingFile).absoluteDir().filePath(path));
  // The file beside the naming file wins. The working folder counts only when it alone has the
  // file; with neither present, the path beside is returned.
  if (QFileInfo(beside).isFile() || !QFileInfo(path).isFile()) return beside;
  return QFileInfo(path).absoluteFilePath();
}

int32_t CountTableRows(const QString& table, const QString& clause) {
  if (table.trimmed().isEmpty()) return 0;
  ConnectionState& state = connectionState();
  const ado::SqlQuoter quoter = sqlQuoter();
  const QString count = QStringLiteral("SELECT COUNT(*) AS ") + quoter.name(QStringLiteral("CCOUNT")) + QStringLiteral(" FROM ");
  QStringList forms;
  forms << count + quoter.name(table) + QLatin1Char(' ') + clause;
  // A dot may belong to the name itself, as in "credit.csv", so the whole name is tried first and
  // the split form only after it has failed.
  if (table.contains(QLatin1Char('.'))) forms << count + quoter.parts(table) + QLatin1Char(' ') + clause;
  QString lastQuery, lastError, firstError;
  for (const QString& form : forms) {
    lastQuery = form;
    // Without a connection each form ends here and firstError stays empty, so the message carries
    // this text once.
    if (!state.DataConnection) {
      lastError = QStringLiteral("Operation is not allowed when the object is closed.");
      continue;
    }
    ado::Recordset rs = state.DataConnection->execute(lastQuery);
    if (!rs.isOpen()) {
      lastError = state.DataConnection->errorText();
      if (firstError.isEmpty()) firstError = lastError;
      continue;
    }
    if (rs.eof() || !rs.hasField(QStringLiteral("CCOUNT"))) {
      lastError = QStringLiteral("The count returned no value.");
      continue;
    }
    return static_cast<int32_t>(rs.field(QStringLiteral("CCOUNT")).toDouble());
  }
  // The schema form can only fail on the name; the first one's error (a file that cannot
  // be read, say) is the one that tells what is wrong.
  QString message = lastQuery + QStringLiteral("\n") + lastError;
  // Adds the first form's error only when it says something the last one did not.
  if (!firstError.isEmpty() && firstError != lastError) message += QStringLiteral("\n") + firstError;
  MsgBox(message);
  return -1;
}

// Types 134 and 135 pass both this test and IsDateType, as does 133 off SAS, so a caller that must
// tell dates from numbers has to ask IsDateType too.
bool IsNumericType(int type) {
  switch (type) {
    case 2: case 3: case 4: case 5: case 6: case 7: case 11: case 14: case 16: case 17: case 18: case 19:
    case 20: case 21: case 64: case 131: case 134: case 135: case 139:
      return true;
    case 133:
      return !connectionState().IsSASSource;
    default:
      return false;
  }
}

bool IsDateType(int type) { return type == 133 || type == 134 || type == 135; }

QString StripSchemaName(const QString& tableName) {
  const ConnectionState& state = connectionState();
  if (!(state.IsSASSource || state.IsTeradata || state.IsOracle)) return tableName;
  // The last dot counts, so "a.b.t" gives "t".
  const int dot = tableName.lastIndexOf(QLatin1Char('.'));
  return dot < 0 ? tableName : tableName.mid(dot + 1);
}

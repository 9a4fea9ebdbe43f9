/*
 * Answers with the version a test has set, even an empty one, and otherwise with a fixed version
 * if Qt's SQLite driver is available.
 */
#include "platform/DataAccessVersion.h"

#include <QSqlDatabase>

namespace {
std::optional<QString>& versionOverride() {
  static std::optional<QString> version;
  return version;
}
}  // namespace

QString dataAccessVersion() {
  if (versionOverride()) return *versionOverride();
  return QSqlDatabase::isDriverAvailable(QStringLiteral("QSQLITE")) ? QStringLiteral("2.8") : QString();
}

void setDataAccessVersion(std::optional<QString> version) { versionOverride() = std::move(version); }

/*
 * Finds a path's parent folder and strips quotes; backslashes become slashes first, as Qt outside
 * Windows takes them for ordinary characters.
 */
#include "platform/PathText.h"

#include <QFileInfo>

QString GetParentFolder(const QString& path) {
  if (path.isEmpty()) return QString();
  const QString absolute = QFileInfo(QString(path).replace(QLatin1Char('\\'), QLatin1Char('/'))).absoluteFilePath();
  return QFileInfo(absolute).path();
}

QString StripQuotes(QString text, QChar extra) {
  if (!extra.isNull()) text.remove(extra);
  text.remove(QLatin1Char('"'));
  return text;
}

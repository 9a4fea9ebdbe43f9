#pragma once
// A data link (.udl, UTF-16 as Windows writes them) to the throw-away PostgreSQL server of
// scripts/with-services (KOR_PG_*), through psqlODBC, with any further items of the driver.
#include <QFile>
#include <QString>

inline bool writePostgresLink(const QString& path, const QString& moreItems = QString()) {
  const QString text = "[oledb]\r\n; Everything after this line is an OLE DB initstring\r\n"
                       "Provider=MSDASQL.1;Persist Security Info=False;User ID=" + qEnvironmentVariable("KOR_PG_USER") +
                       ";Extended Properties=\"Driver={PostgreSQL Unicode};Server=" + qEnvironmentVariable("KOR_PG_HOST") +
                       ";Port=" + qEnvironmentVariable("KOR_PG_PORT") + ";Database=" +
                       qEnvironmentVariable("KOR_PG_DATABASE") + ";" + moreItems + "\"\r\n";
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly)) return false;
  file.write("\xFF\xFE", 2);
  file.write(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
  return file.error() == QFile::NoError;
}

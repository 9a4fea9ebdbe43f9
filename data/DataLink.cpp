/*
 * Builds OLE DB connection strings that reach a database through ODBC, and writes a connection
 * string to a data link file. One string is nested in another: the driver's own settings form an
 * ODBC string, which then becomes the quoted Extended Properties value of the outer one. Nothing
 * is kept between calls.
 */
#include "data/DataLink.h"

#include "platform/ado/ConnectionString.h"
#include "platform/SaveFile.h"


bool writeUdlFile(const QString& path, const QString& connectionString, QString* error) {
  const QString text = QStringLiteral("[oledb]\r\n; Everything after this line is an OLE DB initstring\r\n") +
                       connectionString + QStringLiteral("\r\n");
  // The byte-order mark is written low byte first, and the loop below must keep to the same order.
  // Splitting each unit by shifts does so on any machine: "A", 0x0041, becomes 41 00.
  QByteArray bytes("\xFF\xFE", 2);
  const std::u16string utf16 = text.toStdU16String();
  for (char16_t c : utf16) {
    bytes.append(static_cast<char>(c & 0xFF));
    bytes.append(static_cast<char>((c >> 8) & 0xFF));
  }
  return saveWholeFile(path, bytes, error);
}

QString AddLineBreaks(const QString& text, const QString& separator) {
  // Replacing an empty string would match between all characters and scatter line breaks through
  // the text.
  if (separator.isEmpty()) return text;
  QString out = text;
  return out.replace(separator, separator + QStringLiteral("\r\n"));
}

QString dataLinkExplanation() {
  return QStringLiteral(
             "A 'Universal Data Link' is a set of instructions that tells the program how to connect to certain data "
             "sources such as SAS, SPSS and SQL Server.") +
         QStringLiteral("\r\n") + QStringLiteral("Theses instructions are stored in a text file with the extension '.udl'.") +
         QStringLiteral("\r\n") +
         QStringLiteral(
             "This form will assist you in creating this data link file. Once created, just select this '.udl' file as "
             "the data source in order to load data from the specified data source it refers to.") +
         QStringLiteral("\r\n") +
         QStringLiteral(
             "An existing ODBC link can be converted to a UDL by selecting the 'Microsoft OLE DB Provider for ODBC "
             "Drivers' and selecting 'Use Connection String' > 'Build' under the 'Connection' tab.");
}

QStringList dataLinkDrivers() {
  return {QStringLiteral("PostgreSQL Unicode"), QStringLiteral("SQL Server"), QStringLiteral("MariaDB"),
          QStringLiteral("SQLite3 ODBC Driver")};
}

QString buildDataLinkString(const DataLinkFields& f) {
  ado::Attributes odbc;
  // A data source name takes precedence: driver, server, port and database are then left out of
  // the string, even when filled in.
  if (!f.dsn.trimmed().isEmpty()) {
    odbc.append({QStringLiteral("DSN"), f.dsn.trimmed()});
  } else {
    odbc.append({QStringLiteral("Driver"), f.driver.trimmed()});
    // Found anywhere in the name and in any case, so "SQLite3 ODBC Driver" matches. Such a driver
    // opens a file, hence no server or port.
    if (f.driver.contains(QLatin1String("sqlite"), Qt::CaseInsensitive)) {
      odbc.append({QStringLiteral("Database"), f.database.trimmed()});
    } else {
      odbc.append({QStringLiteral("Server"), f.server.trimmed()});
      if (!f.port.trimmed().isEmpty()) odbc.append({QStringLiteral("Port"), f.port.trimmed()});
      if (!f.database.trimmed().isEmpty()) odbc.append({QStringLiteral("Database"), f.database.trimmed()});
    }
  }
  QString text = QStringLiteral("Provider=MSDASQL.1;Persist Security Info=") +
                 (f.savePassword ? QStringLiteral("True") : QStringLiteral("False"));
  if (!f.userId.isEmpty()) text += QStringLiteral(";User ID=") + ado::oleDbValue(f.userId);
  // The password enters the string only when the user chose to save it, in step with the Persist
  // Security Info flag above.
  if (f.savePassword && !f.password.isEmpty()) text += QStringLiteral(";Password=") + ado::oleDbValue(f.password);
  QString extended = ado::odbcString(odbc) + QLatin1Char(';');
  // Inside a double-quoted value a quote is written twice. This has to come before the outer
  // quotes are added, or those would be doubled too and no longer enclose the value.
  extended.replace(QLatin1Char('"'), QStringLiteral("\"\""));
  text += QStringLiteral(";Extended Properties=\"") + extended + QLatin1Char('"');
  return text;
}

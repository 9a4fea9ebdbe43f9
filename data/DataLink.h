#pragma once
// Universal Data Link files: three lines of UTF-16 text (little-endian, byte-order mark,
// CR LF) ending with the connection string; and the connection strings our own data-link
// dialog builds for the server databases reached through ODBC.
#include <QString>
#include <QStringList>

// Writes the file through a temporary file renamed over path; false with *error.
bool writeUdlFile(const QString& path, const QString& connectionString, QString* error);

// The text with CR LF after every occurrence of separator.
QString AddLineBreaks(const QString& text, const QString& separator);

// The explanation shown by the data-link window.
QString dataLinkExplanation();

// What the data-link dialog asks for.
struct DataLinkFields {
  QString driver;     // one of dataLinkDrivers(), or any installed ODBC driver's name
  QString dsn;        // a data source name instead of a driver
  QString server;
  QString port;
  QString database;   // the database file for SQLite
  QString userId;
  QString password;
  bool savePassword = false;  // without it the login window asks when the link is opened
};
QStringList dataLinkDrivers();
// An OLE DB string over the ODBC provider, every value quoted so that none adds items.
QString buildDataLinkString(const DataLinkFields& fields);

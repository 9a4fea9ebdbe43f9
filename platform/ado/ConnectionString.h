#pragma once
// Connection strings: the OLE DB form (Provider=...; "quoted" values) that data links and
// the workbench write, the ODBC form ({braced} values), and what a string asks us to open.
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

namespace ado {

using Attributes = QList<QPair<QString, QString>>;

// key=value pairs separated by ";"; values may be "double", 'single' (doubled quotes inside)
// or {braced} ("}}" inside). Keys are trimmed; unquoted values trimmed.
Attributes parseConnectionString(const QString& text);
// Letter case of the key ignored; the first one wins; "" when absent.
QString attribute(const Attributes& attributes, const QString& key);
bool hasAttribute(const Attributes& attributes, const QString& key);

// A value as an OLE DB string may carry it: in double quotes when it holds ; " ' or
// leading or trailing blanks, so that it cannot end its attribute.
QString oleDbValue(const QString& value);
// A value as an ODBC string may carry it: in braces (with "}" doubled) when it holds one
// of []{}(),;?*=!@, starts with a quote, or has leading or trailing blanks.
QString odbcValue(const QString& value);
QString odbcString(const Attributes& attributes);

// The connection string with the value of every password item shown as asterisks.
QString maskPasswords(const QString& text);

// What a connection string asks for.
struct ConnectionTarget {
  enum Kind { Text, Dbase, Spss, Xls, Xlsx, Access, Odbc, Invalid };
  Kind kind = Invalid;
  QString provider;     // as the connection reports it
  QString path;         // file (Xls, Xlsx, Access) or folder (Text, Dbase, Spss)
  QString extension;    // Text: "csv" or "tab"
  int maxScanRows = 25;
  QString odbc;         // Odbc: the string for the driver manager, in the driver's own grammar
  Attributes odbcItems;  // Odbc: the items that string gives the driver, one each
  QString error;        // Invalid: why
  bool refused = false;  // Invalid: the string names what is never passed to a driver
};

// Reads a data link file ("File Name=..."). The driver manager loads the library a
// connection string names, so a string from outside may name only a driver it has
// registered, once: a library path, a second Driver item, a DSN, FILEDSN or SAVEFILE item,
// or such an item inside another item's value is refused, naming the link and the item; so
// is any item that driver may not be given (allowedLinkItems), and a SQLite database file
// that is not there.
ConnectionTarget resolveConnectionString(const QString& text);

// The string the registered driver that `items` names (its Driver item) reads back as those
// items, one each. Each driver reads its string by its own parser, not by the ODBC grammar:
// psqlODBC ends an item at every ";" unless the value opens with "{" and takes braces off a
// password only; FreeTDS ends a braced value at the first "};" and keeps "}}" as it is; the
// MariaDB driver undoubles "}}" but drops blanks at either end of every value; the SQLite
// driver knows no braces. A value a driver cannot be given whole leaves `text` empty and
// names the item (an index into `items`) and why.
struct DriverString {
  QString text;
  int refusedItem = -1;
  QString why;
};
DriverString driverConnectionString(const Attributes& items);

// The items a data link may give the registered driver `driver` (letter case aside): those
// naming the server, port, database, login and encryption, and the read options this program
// sets itself; for a driver it does not know, server, port, database and login only. Every
// other item of a link is refused, naming the link and the item.
QStringList allowedLinkItems(const QString& driver);

// The last line of a Universal Data Link file (UTF-16 with a byte-order mark, or UTF-8);
// empty when it cannot be read.
QString readUdlConnectionString(const QString& path, bool* ok = nullptr);

// The registered driver (one of `registered`, SQLDrivers' names) that an ODBC driver named
// as on Windows ("PostgreSQL Unicode", "SQL Server", "SQLite3 ODBC Driver") stands for: the
// same name, else the registered driver of that database; "" when none is registered.
QString registeredDriverFor(const QString& driverName, const QStringList& registered);

}  // namespace ado

#include "platform/ado/ConnectionString.h"

#include "platform/ado/OdbcSource.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringDecoder>

namespace ado {

Attributes parseConnectionString(const QString& text) {
  Attributes result;
  const int n = static_cast<int>(text.size());
  int i = 0;
  while (i < n) {
    // key
    int keyStart = i;
    while (i < n && text[i] != QLatin1Char('=') && text[i] != QLatin1Char(';')) ++i;
    const QString key = text.mid(keyStart, i - keyStart).trimmed();
    if (i >= n || text[i] == QLatin1Char(';')) {
      ++i;
      if (!key.isEmpty()) result.append({key, QString()});
      continue;
    }
    ++i;  // '='
    while (i < n && text[i] == QLatin1Char(' ')) ++i;
    QString value;
    if (i < n && (text[i] == QLatin1Char('"') || text[i] == QLatin1Char('\'') || text[i] == QLatin1Char('{'))) {
      const QChar open = text[i];
      const QChar close = open == QLatin1Char('{') ? QLatin1Char('}') : open;
      ++i;
      while (i < n) {
        if (text[i] == close) {
          if (i + 1 < n && text[i + 1] == close) {
            value += close;
            i += 2;
            continue;
          }
          ++i;
          break;
        }
        value += text[i++];
      }
      // Anything up to the separator after a closing quote is dropped.
      while (i < n && text[i] != QLatin1Char(';')) ++i;
    } else {
      const int valueStart = i;
      while (i < n && text[i] != QLatin1Char(';')) ++i;
      value = text.mid(valueStart, i - valueStart).trimmed();
    }
    ++i;  // ';'
    if (!key.isEmpty()) result.append({key, value});
  }
  return result;
}

QString attribute(const Attributes& attributes, const QString& key) {
  for (const auto& [k, v] : attributes)
    if (k.compare(key, Qt::CaseInsensitive) == 0) return v;
  return QString();
}

bool hasAttribute(const Attributes& attributes, const QString& key) {
  for (const auto& item : attributes)
    if (item.first.compare(key, Qt::CaseInsensitive) == 0) return true;
  return false;
}

static bool needsQuoting(const QString& value, const QString& specials) {
  if (value.isEmpty()) return false;
  if (value.front().isSpace() || value.back().isSpace()) return true;
  for (QChar c : specials)
    if (value.contains(c)) return true;
  return false;
}

QString oleDbValue(const QString& value) {
  if (!needsQuoting(value, QStringLiteral(";\"'{"))) return value;
  QString quoted = value;
  quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
  return QLatin1Char('"') + quoted + QLatin1Char('"');
}

QString odbcValue(const QString& value) {
  // The characters the ODBC grammar reserves, and an opening quote, which readers of
  // these strings (ours among them) take as the start of a quoted value.
  const bool quoteFirst = !value.isEmpty() && (value.front() == QLatin1Char('"') || value.front() == QLatin1Char('\''));
  if (!quoteFirst && !needsQuoting(value, QStringLiteral("[]{}(),;?*=!@"))) return value;
  QString quoted = value;
  quoted.replace(QLatin1Char('}'), QStringLiteral("}}"));
  return QLatin1Char('{') + quoted + QLatin1Char('}');
}

QString odbcString(const Attributes& attributes) {
  QStringList parts;
  for (const auto& [key, value] : attributes) {
    // The driver's name is always braced, as drivers expect ("{PostgreSQL Unicode}").
    if (key.compare(QLatin1String("driver"), Qt::CaseInsensitive) == 0) {
      QString quoted = value;
      quoted.replace(QLatin1Char('}'), QStringLiteral("}}"));
      parts << key + QStringLiteral("={") + quoted + QLatin1Char('}');
    } else {
      parts << key + QLatin1Char('=') + odbcValue(value);
    }
  }
  return parts.join(QLatin1Char(';'));
}

QString maskPasswords(const QString& text) {
  // Password=..., PWD=... in either quoting, also inside a quoted Extended Properties.
  static const QRegularExpression item(
      QStringLiteral("((?:^|[;\"'{])\\s*(?:password|pwd)\\s*=\\s*)(\"(?:[^\"]|\"\")*\"|'(?:[^']|'')*'|\\{(?:[^}]|\\}\\})*\\}|[^;\"]*)"),
      QRegularExpression::CaseInsensitiveOption);
  QString out;
  int last = 0;
  auto it = item.globalMatch(text);
  while (it.hasNext()) {
    const QRegularExpressionMatch m = it.next();
    out += text.mid(last, m.capturedStart(2) - last);
    const QString value = m.captured(2);
    out += value.isEmpty() ? QString() : QString(value.size(), QLatin1Char('*'));
    last = m.capturedEnd(2);
  }
  out += text.mid(last);
  return out;
}

QString readUdlConnectionString(const QString& path, bool* ok) {
  if (ok) *ok = false;
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return QString();
  const QByteArray bytes = file.readAll();
  QString text;
  if (bytes.startsWith("\xFF\xFE")) {
    text = QStringDecoder(QStringDecoder::Utf16LE)(bytes.mid(2));
  } else if (bytes.startsWith("\xFE\xFF")) {
    text = QStringDecoder(QStringDecoder::Utf16BE)(bytes.mid(2));
  } else if (bytes.size() >= 2 && bytes[1] == '\0') {
    text = QStringDecoder(QStringDecoder::Utf16LE)(bytes);
  } else {
    text = QString::fromUtf8(bytes.startsWith("\xEF\xBB\xBF") ? bytes.mid(3) : bytes);
  }
  QStringList lines = text.split(QRegularExpression(QStringLiteral("\r\n|\n|\r")));
  while (!lines.isEmpty() && lines.back().isEmpty()) lines.removeLast();
  if (ok) *ok = true;
  return lines.isEmpty() ? QString() : lines.back();
}

QString registeredDriverFor(const QString& driverName, const QStringList& registered) {
  const QString name = driverName.trimmed();
  for (const QString& r : registered)
    if (r.compare(name, Qt::CaseInsensitive) == 0) return r;
  // The Windows names of the databases' drivers, as data links written there carry them.
  const QString lower = name.toLower();
  QStringList families;
  if (lower.contains(QLatin1String("postgres")) || lower == QLatin1String("psqlodbc"))
    families = lower.contains(QLatin1String("ansi")) ? QStringList{QStringLiteral("postgresql ansi")}
                                                     : QStringList{QStringLiteral("postgresql unicode"), QStringLiteral("postgresql")};
  else if (lower.contains(QLatin1String("sqlite3")))
    families = {QStringLiteral("sqlite3")};
  else if (lower.contains(QLatin1String("sqlite")))
    families = {QStringLiteral("sqlite")};
  else if (lower.contains(QLatin1String("sql server")) || lower.contains(QLatin1String("freetds")) ||
           lower.contains(QLatin1String("native client")))
    families = {QStringLiteral("freetds")};
  else if (lower.contains(QLatin1String("mariadb")) || lower.contains(QLatin1String("mysql")))
    families = {QStringLiteral("mariadb"), QStringLiteral("mysql")};
  for (const QString& family : families)
    for (const QString& r : registered)
      if (r.toLower().startsWith(family)) return r;
  return QString();
}

// ---- what to open -------------------------------------------------------------------

static QString localPath(QString path) {
  path = path.trimmed();
  if (!path.isEmpty() && !QFileInfo::exists(path) && path.contains(QLatin1Char('\\'))) {
    const QString slashed = QString(path).replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (QFileInfo::exists(slashed)) return slashed;
  }
  return path;
}

static ConnectionTarget fileTarget(const QString& path, const QString& provider) {
  ConnectionTarget target;
  target.provider = provider;
  target.path = localPath(path);
  const QString lower = target.path.toLower();
  if (lower.endsWith(QLatin1String(".xls"))) target.kind = ConnectionTarget::Xls;
  else if (lower.endsWith(QLatin1String(".xlsx")) || lower.endsWith(QLatin1String(".xlsm"))) target.kind = ConnectionTarget::Xlsx;
  else if (lower.endsWith(QLatin1String(".xlsb"))) {
    target.error = QStringLiteral("Binary workbooks (.xlsb) cannot be read. Save the workbook as .xlsx and open that.");
  } else if (lower.endsWith(QLatin1String(".mdb")) || lower.endsWith(QLatin1String(".accdb"))) {
    target.kind = ConnectionTarget::Access;
  } else {
    target.error = QStringLiteral("Unrecognized database format '%1'.").arg(path);
  }
  return target;
}

namespace {

// What the string is, for messages: "The data link 'x.udl'" or "The connection string".
QString described(const QString& link) {
  return link.isEmpty() ? QStringLiteral("The connection string")
                        : QStringLiteral("The data link '%1'").arg(QFileInfo(link).fileName());
}

QString refusal(const QString& link, const QString& key, const QString& value, const QString& why) {
  const QString k = key.trimmed().toLower();
  const bool secret = k == QLatin1String("password") || k == QLatin1String("pwd");
  return described(link) + QStringLiteral(" cannot be opened: its item '") + key + QLatin1Char('=') +
         (secret ? QString(value.size(), QLatin1Char('*')) : value) + QStringLiteral("' ") + why;
}

bool isDriverManagerKey(const QString& key) {
  const QString k = key.trimmed().toLower();
  return k == QLatin1String("dsn") || k == QLatin1String("filedsn") || k == QLatin1String("savefile");
}

// The first item that would make the driver manager load or write something other than
// the one registered driver the string names; "" when there is none. Items inside
// Extended Properties are the driver's own: they are checked as items too.
QString refusedItem(const Attributes& attributes, const QString& link, int* drivers) {
  static const QRegularExpression hidden(QStringLiteral("(^|[;{}\\s])(driver|dsn|filedsn|savefile)\\s*="),
                                         QRegularExpression::CaseInsensitiveOption);
  for (const auto& [key, value] : attributes) {
    const QString k = key.trimmed().toLower();
    if (isDriverManagerKey(k))
      return refusal(link, key, value, QStringLiteral("is not allowed: name the driver with a Driver item instead."));
    if (k == QLatin1String("driver") && ++*drivers > 1)
      return refusal(link, key, value, QStringLiteral("is a second Driver item: a connection names one driver."));
    if (k == QLatin1String("extended properties")) {
      const QString inner = refusedItem(parseConnectionString(value), link, drivers);
      if (!inner.isEmpty()) return inner;
      continue;
    }
    if (hidden.match(value).hasMatch())
      return refusal(link, key, value, QStringLiteral("holds a Driver, DSN, FILEDSN or SAVEFILE item of its own."));
  }
  return QString();
}

// What a link may pass to its driver. Drivers have items of their own that load code, run
// SQL at connect or write files (psqlODBC's ConnSettings, Debug, CommLog, Logdir, pqopt; the
// SQLite driver's LoadExt), so a link passes only what names the server, port, database,
// login and encryption, and the read options this program sets itself.
enum class DriverFamily { Postgres, Sqlite, FreeTds, MariaDb, Other };

DriverFamily driverFamilyOf(const QString& registeredDriver) {
  const QString d = registeredDriver.toLower();
  if (d.contains(QLatin1String("postgres"))) return DriverFamily::Postgres;
  if (d.contains(QLatin1String("sqlite"))) return DriverFamily::Sqlite;
  if (d.contains(QLatin1String("freetds")) || d.contains(QLatin1String("tds"))) return DriverFamily::FreeTds;
  if (d.contains(QLatin1String("mariadb")) || d.contains(QLatin1String("mysql"))) return DriverFamily::MariaDb;
  return DriverFamily::Other;
}

// The items of each family as the driver spells them (compared without letter case).
const QStringList& allowedItems(DriverFamily family) {
  static const QStringList postgres = {"Driver", "Server", "Servername", "Port", "Database", "UID", "Username", "PWD",
                                       "Password", "SSLmode", "BoolsAsChar", "UseDeclareFetch", "Fetch"};
  static const QStringList sqlite = {"Driver", "Database", "StepAPI"};
  static const QStringList freeTds = {"Driver", "Server", "Port", "Database", "UID", "PWD", "Encryption"};
  static const QStringList mariaDb = {"Driver", "Server", "Port", "Database", "UID", "User", "PWD", "Password",
                                      "SSLmode", "SSLverify", "ForceTLS"};
  static const QStringList other = {"Driver", "Server", "Port", "Database", "UID", "PWD"};
  switch (family) {
    case DriverFamily::Postgres: return postgres;
    case DriverFamily::Sqlite: return sqlite;
    case DriverFamily::FreeTds: return freeTds;
    case DriverFamily::MariaDb: return mariaDb;
    case DriverFamily::Other: break;
  }
  return other;
}

// The first item the driver may not be given; "" when there is none.
QString itemNotAllowed(const Attributes& odbc, DriverFamily family, const QString& link) {
  const QStringList& allowed = allowedItems(family);
  for (const auto& [key, value] : odbc) {
    if (!allowed.contains(key.trimmed(), Qt::CaseInsensitive))
      return refusal(link, key, value,
                     QStringLiteral("is not allowed: a data link gives this driver only ") + allowed.mid(1).join(QStringLiteral(", ")) +
                         QLatin1Char('.'));
  }
  return QString();
}

// The SQLite driver makes an empty database where none is: a link must name one that is there.
QString missingDatabaseFile(const Attributes& odbc, const QString& link) {
  // The path as the driver reads it, blanks and all.
  const QString path = attribute(odbc, QStringLiteral("Database"));
  if (!path.trimmed().isEmpty() && QFileInfo(path).isFile()) return QString();
  return described(link) + (path.trimmed().isEmpty() ? QStringLiteral(" cannot be opened: it names no database file.")
                                           : QStringLiteral(" cannot be opened: its database file '") + path +
                                                 QStringLiteral("' does not exist."));
}

// ---- each driver's own grammar ------------------------------------------------------------

// A value as the driver reads it: `text`, or none (`why` says why not).
struct Written {
  QString text;
  QString why;
};

bool blankAtAnEnd(const QString& value) { return !value.isEmpty() && (value.front().isSpace() || value.back().isSpace()); }

QString doubledClosingBraces(QString value) { return value.replace(QLatin1Char('}'), QStringLiteral("}}")); }

QString endsTheItem() { return QStringLiteral("holds a \";\", which this driver would read as the end of the item."); }

// psqlODBC splits the string at every ";" and takes a key as it stands up to its "=". A value
// that opens with "{" runs to a "}" that is not doubled, which must end it; the driver keeps
// those braces, except on a password, which it unbraces ("}}" read as "}") when it is braced
// and otherwise decodes ("+" read as a blank, "%xx" as a byte). So a password is always
// braced, and any other value goes as it stands, which it can when it holds no ";" or is
// itself a braced value the driver reads to its end.
bool readsToItsClosingBrace(const QString& value) {
  const qsizetype n = value.size();
  for (qsizetype i = 1; i < n; ++i) {
    if (value[i] != QLatin1Char('}')) continue;
    if (i + 1 < n && value[i + 1] == QLatin1Char('}')) {
      ++i;
      continue;
    }
    return i == n - 1;
  }
  return false;
}

Written postgresValue(const QString& key, const QString& value) {
  const QString k = key.toLower();
  if (k == QLatin1String("pwd") || k == QLatin1String("password"))
    return {QLatin1Char('{') + doubledClosingBraces(value) + QLatin1Char('}'), {}};
  if (value.startsWith(QLatin1Char('{')) ? readsToItsClosingBrace(value) : !value.contains(QLatin1Char(';'))) return {value, {}};
  return {{}, QStringLiteral("holds a \";\" or opens with a \"{\", which psqlODBC would read as the end of the item or as "
                             "a braced value of its own.")};
}

// FreeTDS skips blanks before a key; a value that opens with "{" runs to the first "}" that a
// ";" follows, taken as it stands ("}}" stays "}}"); any other value runs to the next ";".
Written freeTdsValue(const QString& value) {
  if (!value.contains(QLatin1Char(';')) && !value.startsWith(QLatin1Char('{'))) return {value, {}};
  if (value.contains(QLatin1String("};")))
    return {{}, QStringLiteral("holds \"};\", which FreeTDS would read as the end of the item.")};
  return {QLatin1Char('{') + value + QLatin1Char('}'), {}};
}

// The MariaDB driver reads a value of a key it knows up to the next ";", or braced up to a
// "}" that is not doubled ("}}" read as "}"), and then drops the blanks at either end of it.
// The value of a key it does not know runs to the next ";", braces or not.
Written mariaDbValue(const QString& key, const QString& value) {
  if (blankAtAnEnd(value)) return {{}, QStringLiteral("has blanks at its start or end, which the MariaDB driver would drop.")};
  static const QStringList known = {"server", "port", "database", "db", "uid", "user", "pwd", "password", "sslverify",
                                    "forcetls"};
  // The client library under the driver reads a server name holding a ";" as a string of its
  // own options (a plugin folder and the plugin to log in with, a trace file, a command to run)
  // and one holding "://" as the name of a connection plugin to load.
  if (key.toLower() == QLatin1String("server") && (value.contains(QLatin1Char(';')) || value.contains(QLatin1String("://"))))
    return {{}, QStringLiteral("holds a \";\" or \"://\", which the MariaDB client library would read as options of its own "
                               "or as a plugin to load.")};
  if (!known.contains(key.toLower())) {
    if (value.contains(QLatin1Char(';'))) return {{}, endsTheItem()};
    return {value, {}};
  }
  if (!value.contains(QLatin1Char(';')) && !value.startsWith(QLatin1Char('{'))) return {value, {}};
  return {QLatin1Char('{') + doubledClosingBraces(value) + QLatin1Char('}'), {}};
}

// The SQLite driver reads a value up to the next ";", braces and all.
Written sqliteValue(const QString& value) {
  if (value.contains(QLatin1Char(';'))) return {{}, endsTheItem()};
  return {value, {}};
}

// A driver this program does not know may read any of these its own way.
Written otherValue(const QString& value) {
  for (QChar c : QStringLiteral(";{}=\"'"))
    if (value.contains(c))
      return {{}, QStringLiteral("holds one of ; { } = \" ' which a driver this program does not know could read otherwise.")};
  if (blankAtAnEnd(value))
    return {{}, QStringLiteral("has blanks at its start or end, which a driver this program does not know could drop.")};
  return {value, {}};
}

}  // namespace

QStringList allowedLinkItems(const QString& driver) { return allowedItems(driverFamilyOf(driver)); }

DriverString driverConnectionString(const Attributes& items) {
  const DriverFamily family = driverFamilyOf(attribute(items, QStringLiteral("Driver")));
  DriverString result;
  QString text;
  for (int i = 0; i < items.size(); ++i) {
    const QString key = items[i].first.trimmed();
    const QString& value = items[i].second;
    Written written;
    if (key.compare(QLatin1String("driver"), Qt::CaseInsensitive) == 0) {
      // The driver manager and the drivers read the driver's name braced.
      written.text = QLatin1Char('{') + doubledClosingBraces(value) + QLatin1Char('}');
    } else {
      switch (family) {
        case DriverFamily::Postgres: written = postgresValue(key, value); break;
        case DriverFamily::FreeTds: written = freeTdsValue(value); break;
        case DriverFamily::MariaDb: written = mariaDbValue(key, value); break;
        case DriverFamily::Sqlite: written = sqliteValue(value); break;
        case DriverFamily::Other: written = otherValue(value); break;
      }
    }
    if (!written.why.isEmpty()) {
      result.refusedItem = i;
      result.why = written.why;
      return result;
    }
    // Every item ends with ";": FreeTDS reads a braced value that ends the string one
    // character too far.
    text += key + QLatin1Char('=') + written.text + QLatin1Char(';');
  }
  result.text = text;
  return result;
}

static ConnectionTarget odbcTarget(Attributes odbc, const QString& provider, const QString& link) {
  ConnectionTarget target;
  target.provider = provider;
  auto refuse = [&](const QString& why) {
    target.error = why;
    target.refused = true;
    return target;
  };
  int drivers = 0;
  if (const QString why = refusedItem(odbc, link, &drivers); !why.isEmpty()) return refuse(why);
  if (!hasAttribute(odbc, QStringLiteral("driver"))) {
    target.error = QStringLiteral("[unixODBC][Driver Manager]Data source name not found and no default driver specified");
    return target;
  }
  QString registeredDriver;
  for (auto& [key, value] : odbc) {
    if (key.compare(QLatin1String("driver"), Qt::CaseInsensitive) != 0) continue;
    const QString name = value.trimmed();
    if (name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')) ||
        name.endsWith(QLatin1String(".so"), Qt::CaseInsensitive) || name.contains(QLatin1String(".so."), Qt::CaseInsensitive) ||
        name.endsWith(QLatin1String(".dll"), Qt::CaseInsensitive))
      return refuse(refusal(link, key, value,
                            QStringLiteral("names a library file; name a driver the ODBC driver manager has registered.")));
    const QStringList registered = registeredOdbcDrivers();
    const QString driver = registeredDriverFor(name, registered);
    if (driver.isEmpty())
      return refuse(refusal(link, key, value,
                            QStringLiteral("names a driver the ODBC driver manager has not registered (registered: ") +
                                (registered.isEmpty() ? QStringLiteral("none") : registered.join(QStringLiteral(", "))) +
                                QStringLiteral(").")));
    value = driver;
    registeredDriver = driver;
  }
  const DriverFamily family = driverFamilyOf(registeredDriver);
  if (const QString why = itemNotAllowed(odbc, family, link); !why.isEmpty()) return refuse(why);
  // An item given twice: the first is the one read here (attribute()), and the only one the
  // driver, which may read the other, is given.
  Attributes once;
  for (const auto& [key, value] : odbc)
    if (!hasAttribute(once, key.trimmed())) once.append({key.trimmed(), value});
  const DriverString written = driverConnectionString(once);
  if (written.refusedItem >= 0)
    return refuse(refusal(link, once[written.refusedItem].first, once[written.refusedItem].second, written.why));
  if (family == DriverFamily::Sqlite)
    if (const QString why = missingDatabaseFile(once, link); !why.isEmpty()) return refuse(why);
  target.kind = ConnectionTarget::Odbc;
  target.odbc = written.text;
  target.odbcItems = once;
  return target;
}

static void moveLogin(const Attributes& oleDb, Attributes& odbc) {
  const QString user = attribute(oleDb, QStringLiteral("User ID"));
  const QString password = attribute(oleDb, QStringLiteral("Password"));
  if (!user.isEmpty() && !hasAttribute(odbc, QStringLiteral("UID"))) odbc.append({QStringLiteral("UID"), user});
  if (hasAttribute(oleDb, QStringLiteral("Password")) && !hasAttribute(odbc, QStringLiteral("PWD")))
    odbc.append({QStringLiteral("PWD"), password});
}

ConnectionTarget resolveConnectionString(const QString& text) {
  Attributes attributes = parseConnectionString(text);
  QString link;
  {
    // The string as written, before any merging could hide a second item.
    int drivers = 0;
    ConnectionTarget refused;
    refused.refused = true;
    refused.error = refusedItem(attributes, link, &drivers);
    if (!refused.error.isEmpty()) return refused;
  }
  if (hasAttribute(attributes, QStringLiteral("File Name"))) {
    const QString udl = localPath(attribute(attributes, QStringLiteral("File Name")));
    link = udl;
    bool ok = false;
    const QString inner = readUdlConnectionString(udl, &ok);
    if (!ok) {
      ConnectionTarget target;
      target.error = QStringLiteral("File name '%1' is invalid or the data link file cannot be read.").arg(udl);
      return target;
    }
    Attributes merged = parseConnectionString(inner);
    int drivers = 0;
    ConnectionTarget refused;
    refused.refused = true;
    refused.error = refusedItem(merged, link, &drivers);
    if (!refused.error.isEmpty()) return refused;
    // Items beside "File Name" add to the link's own.
    for (const auto& item : attributes)
      if (item.first.compare(QLatin1String("File Name"), Qt::CaseInsensitive) != 0) {
        bool replaced = false;
        for (auto& existing : merged)
          if (existing.first.compare(item.first, Qt::CaseInsensitive) == 0) {
            existing.second = item.second;
            replaced = true;
          }
        if (!replaced) merged.append(item);
      }
    attributes = merged;
  }

  const QString providerText = attribute(attributes, QStringLiteral("Provider"));
  const QString provider = providerText.isEmpty() ? QStringLiteral("MSDASQL.1") : providerText;
  const QString p = provider.toLower();
  if (p.startsWith(QLatin1String("microsoft.jet.oledb")) || p.startsWith(QLatin1String("microsoft.ace.oledb")))
    return fileTarget(attribute(attributes, QStringLiteral("Data Source")), provider);

  if (p.startsWith(QLatin1String("msdasql"))) {
    // The driver's own items: inside Extended Properties, or beside the provider.
    Attributes odbc = parseConnectionString(attribute(attributes, QStringLiteral("Extended Properties")));
    for (const auto& item : attributes) {
      const QString key = item.first.toLower();
      if (key == QLatin1String("provider") || key == QLatin1String("extended properties") ||
          key == QLatin1String("persist security info") || key == QLatin1String("user id") ||
          key == QLatin1String("password") || key == QLatin1String("data source") ||
          key == QLatin1String("initial catalog"))
        continue;
      if (!hasAttribute(odbc, item.first)) odbc.append(item);
    }
    // A data source name would let the driver manager's configuration choose the library.
    const QString dataSource = attribute(attributes, QStringLiteral("Data Source"));
    if (!dataSource.isEmpty() && !hasAttribute(odbc, QStringLiteral("Driver"))) {
      ConnectionTarget refused;
      refused.refused = true;
      refused.provider = provider;
      refused.error = refusal(link, QStringLiteral("Data Source"), dataSource,
                              QStringLiteral("names an ODBC data source: name the driver with a Driver item instead."));
      return refused;
    }
    const QString catalog = attribute(attributes, QStringLiteral("Initial Catalog"));
    if (!catalog.isEmpty() && !hasAttribute(odbc, QStringLiteral("Database")))
      odbc.append({QStringLiteral("Database"), catalog});
    moveLogin(attributes, odbc);

    const QString driver = attribute(odbc, QStringLiteral("Driver")).toLower();
    ConnectionTarget target;
    target.provider = provider;
    if (driver.contains(QLatin1String("text driver"))) {
      target.kind = ConnectionTarget::Text;
      target.path = localPath(attribute(odbc, QStringLiteral("DefaultDir")));
      const QString extensions = attribute(odbc, QStringLiteral("Extensions")).toLower();
      target.extension = extensions.contains(QLatin1String("tab")) && !extensions.contains(QLatin1String("csv"))
                             ? QStringLiteral("tab") : QStringLiteral("csv");
      bool ok = false;
      const int rows = attribute(odbc, QStringLiteral("MaxScanRows")).toInt(&ok);
      if (ok && rows >= 0) target.maxScanRows = rows;
      return target;
    }
    if (driver.contains(QLatin1String("dbase driver"))) {
      target.kind = ConnectionTarget::Dbase;
      target.path = localPath(attribute(odbc, QStringLiteral("DefaultDir")));
      return target;
    }
    if (driver.contains(QLatin1String("spss"))) {
      target.kind = ConnectionTarget::Spss;
      target.path = localPath(attribute(odbc, QStringLiteral("DBQ")));
      return target;
    }
    if (driver.contains(QLatin1String("excel driver")) || driver.contains(QLatin1String("access driver")))
      return fileTarget(attribute(odbc, QStringLiteral("DBQ")), provider);
    if (driver.contains(QLatin1String("paradox"))) {
      target.error = QStringLiteral("Paradox tables cannot be read.");
      return target;
    }
    return odbcTarget(odbc, provider, link);
  }

  // OLE DB providers of server databases, reached through their ODBC drivers.
  const QString server = attribute(attributes, QStringLiteral("Data Source"));
  QString database = attribute(attributes, QStringLiteral("Initial Catalog"));
  if (database.isEmpty()) database = attribute(attributes, QStringLiteral("Location"));
  Attributes odbc;
  auto addServer = [&](const QString& defaultDriver, QChar portSeparator) {
    odbc.append({QStringLiteral("Driver"), defaultDriver});
    QString host = server;
    QString port;
    const int at = server.lastIndexOf(portSeparator);
    if (at > 0) {
      host = server.left(at);
      port = server.mid(at + 1);
    }
    odbc.append({QStringLiteral("Server"), host});
    if (!port.isEmpty()) odbc.append({QStringLiteral("Port"), port});
    if (!database.isEmpty()) odbc.append({QStringLiteral("Database"), database});
    moveLogin(attributes, odbc);
  };
  if (p.startsWith(QLatin1String("sqloledb")) || p.startsWith(QLatin1String("sqlncli")) ||
      p.startsWith(QLatin1String("msoledbsql"))) {
    addServer(QStringLiteral("FreeTDS"), QLatin1Char(','));
    return odbcTarget(odbc, provider, link);
  }
  if (p.contains(QLatin1String("postgres")) || p.startsWith(QLatin1String("pgnp"))) {
    addServer(QStringLiteral("PostgreSQL Unicode"), QLatin1Char(':'));
    return odbcTarget(odbc, provider, link);
  }
  if (p.contains(QLatin1String("mysql")) || p.contains(QLatin1String("mariadb"))) {
    addServer(QStringLiteral("MariaDB"), QLatin1Char(':'));
    return odbcTarget(odbc, provider, link);
  }
  ConnectionTarget target;
  target.provider = provider;
  target.error = QStringLiteral("Provider cannot be found. It may not be properly installed.");
  return target;
}

}  // namespace ado

/*
 * Keeps lists of favourite table names, one per kind of source, in memory and in text files, and
 * works out from a connection string whether a data link leads to SAS. Reading goes from the path
 * lookup through the line splitter and an optional question to the user into the shared list;
 * writing takes that list back to disk. The text an editor hands in is checked separately, without
 * touching the list. SAS detection reads the data link file down to one line, cuts it into key and
 * value pairs and judges the provider, driver and data source name.
 */
#include "data/Favourites.h"

#include "platform/MsgBox.h"
#include "platform/ProgramFolder.h"
#include "platform/SaveFile.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringDecoder>
#include <map>

namespace {

// The lists live for the whole run and are built on first use. References to an entry stay good
// while other kinds are added, but not after the map is cleared.
std::map<int, QStringList>& lists() {
  static std::map<int, QStringList> all;
  return all;
}

// The SAS question asks whether to scan, the others ask whether to use the list, so Yes means
// opposite things. ReadFavourites depends on this wording when it picks the answer that means
// scan.
QString scanQuestion(int kind) {
  switch (kind) {
    case FavouritesSAS:
      return QStringLiteral(
          "Do you want to automatically refresh the SAS file list?\n"
          "Answer NO if you have no new SAS data files since the last time Korvalen was used.\n"
          "Alternatively, manually edit the file list by using the option under the 'tools' menu");
    case FavouritesTeradata:
      return QStringLiteral("Do you want to use your Teradata favourites list?(Yes)\nor\nScan for all available tables? (No)");
    case FavouritesOracle:
      return QStringLiteral("Do you want to use your Oracle favourites list? (Yes)\nor\nScan for all available tables? (No)");
    default:
      return QStringLiteral("Do you want to use your Database favourites list? (Yes)\nor\nScan for all available tables? (No)");
  }
}

// Lines as the platform's line reader gives them: CR LF, LF or CR end a line; a final
// line end does not start another line.
QStringList splitLines(const QString& text) {
  QStringList lines;
  QString current;
  // True while the current line has characters but no line end yet. It lets "a\nb" give two lines
  // and "a\n" just one, while "a\n\n" still gives "a" and a blank line.
  bool open = false;
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text[i];
    if (c == u'\r' || c == u'\n') {
      lines << current;
      current.clear();
      open = false;
      // Steps over the LF of a CR LF pair, which would otherwise add a blank line after each such
      // line.
      if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ++i;
    } else {
      current += c;
      open = true;
    }
  }
  if (open) lines << current;
  return lines;
}

// Key=value pairs of a connection string, keys lower-cased; values may be quoted or braced.
std::map<QString, QString> connectionPairs(const QString& text) {
  std::map<QString, QString> pairs;
  qsizetype i = 0;
  while (i < text.size()) {
    const qsizetype eq = text.indexOf(u'=', i);
    if (eq < 0) break;
    const QString key = text.mid(i, eq - i).trimmed().toLower();
    qsizetype j = eq + 1;
    while (j < text.size() && text[j] == u' ') ++j;
    QString value;
    if (j < text.size() && (text[j] == u'"' || text[j] == u'\'' || text[j] == u'{')) {
      const QChar close = text[j] == u'{' ? u'}' : text[j];
      const qsizetype end = text.indexOf(close, j + 1);
      value = text.mid(j + 1, (end < 0 ? text.size() : end) - j - 1);
      // The search for the next semicolon starts after the closing mark, so a semicolon inside
      // quotes or braces does not split the value. Without a closing mark the value runs to the
      // end of the text.
      j = end < 0 ? text.size() : end + 1;
      const qsizetype semi = text.indexOf(u';', j);
      i = semi < 0 ? text.size() : semi + 1;
    } else {
      const qsizetype semi = text.indexOf(u';', j);
      value = text.mid(j, (semi < 0 ? text.size() : semi) - j).trimmed();
      i = semi < 0 ? text.size() : semi + 1;
    }
    // When a key occurs twice, the later value wins.
    if (!key.isEmpty()) pairs[key] = value;
  }
  return pairs;
}

// Compares whole words, and the word must be given in lower case: "SAS ODBC Driver" splits into
// sas, odbc and driver and matches "sas", while "kansas_sales" splits into kansas and sales and
// does not.
bool hasWord(const QString& text, const QString& word) {
  static const QRegularExpression separators(QStringLiteral("[^a-z0-9]+"));
  return text.toLower().split(separators, Qt::SkipEmptyParts).contains(word);
}

}  // namespace

QString favouritesFileName(int kind) {
  switch (kind) {
    case FavouritesSAS: return QStringLiteral("SASTables.txt");
    case FavouritesTeradata: return QStringLiteral("TeradataTables.txt");
    case FavouritesOracle: return QStringLiteral("OracleTables.txt");
    case FavouritesUDL: return QStringLiteral("UDLTables.txt");
    default: return QString();
  }
}

QString favouritesWritePath(int kind) {
  const QString name = favouritesFileName(kind);
  return name.isEmpty() ? QString() : runtimeFilePath(name);
}

QString favouritesReadPath(int kind) {
  const QString name = favouritesFileName(kind);
  if (name.isEmpty()) return QString();
  const QString written = runtimeFilePath(name);
  // A list saved by the user goes before the one shipped with the program, even where both exist.
  if (QFileInfo::exists(written)) return written;
  return programFolder() + QLatin1Char('/') + name;
}

// Asking for a kind not seen before creates its empty list. Do not hold the reference across
// resetFavourites, which destroys the lists.
QStringList& FavouriteTables(int kind) { return lists()[kind]; }

bool& SASListLoaded() {
  static bool loaded = false;
  return loaded;
}

void resetFavourites() {
  lists().clear();
  SASListLoaded() = false;
}

bool ReadFavourites(int kind, bool ask) {
  const QString path = favouritesReadPath(kind);
  if (path.isEmpty()) return true;
  QFile file(path);
  if (!file.exists() || !file.open(QIODevice::ReadOnly)) return true;
  const QByteArray bytes = file.readAll();
  if (file.error() != QFileDevice::NoError) return true;
  file.close();
  // Single-byte text: each byte is one character.
  const QStringList lines = splitLines(QString::fromLatin1(bytes));
  // A blank file is sorted out before the question, so the user is not asked about a list with
  // nothing in it.
  bool anyText = false;
  for (const QString& line : lines)
    if (!line.trimmed().isEmpty()) anyText = true;
  if (!anyText) return true;
  if (ask) {
    const int answer = MsgBox(scanQuestion(kind), vbQuestion | vbYesNo);
    const int scanAnswer = kind == FavouritesSAS ? vbYes : vbNo;
    if (answer == scanAnswer) return true;
  }
  // Reached only when the list is to be used; on the paths that return true, whatever the list
  // held before stays in place.
  FavouriteTables(kind) = lines;
  return false;
}

bool WriteFavouritesFile(int kind) {
  const QString path = favouritesWritePath(kind);
  if (path.isEmpty()) return false;
  QByteArray bytes;
  for (const QString& entry : FavouriteTables(kind)) {
    // The same single-byte encoding that ReadFavourites decodes.
    bytes += entry.toLatin1();
    bytes += "\r\n";
  }
  return saveWholeFile(path, bytes);
}

FavouritesCheck checkFavouritesText(const QString& text) {
  FavouritesCheck check;
  for (const QString& raw : splitLines(text)) {
    const QString piece = raw.trimmed();
    if (piece.isEmpty()) continue;
    // The split into two parts rules out a second dot: "a.b.c" gives three parts and is refused.
    const bool ok = !piece.startsWith(u'.') && !piece.endsWith(u'.') && piece.indexOf(u'.') >= 1 &&
                    !piece.contains(u' ') && !piece.contains(u'\t') && piece.split(u'.').size() == 2;
    (ok ? check.valid : check.invalid) << piece;
  }
  // One refused piece decides the outcome, even when other pieces are valid; NoNames is left for
  // text with nothing but blank lines.
  if (!check.invalid.isEmpty())
    check.outcome = FavouritesCheck::InvalidNames;
  else if (check.valid.isEmpty())
    check.outcome = FavouritesCheck::NoNames;
  else
    check.outcome = FavouritesCheck::Ok;
  return check;
}

QString favouritesCheckMessage(const FavouritesCheck& check, int kind) {
  switch (check.outcome) {
    case FavouritesCheck::InvalidNames:
      return QStringLiteral("Invalid file names were entered. They must be of the form\n\n\t") +
             (kind == FavouritesSAS ? QStringLiteral("LibraryName.MemberName") : QStringLiteral("SchemaName.TableName"));
    case FavouritesCheck::NoNames:
      return QStringLiteral("No valid file names entered!");
    default:
      return QString();
  }
}

SasDetection detectSasFromConnectionString(const QString& connectionString) {
  SasDetection found;
  const auto pairs = connectionPairs(connectionString);
  auto value = [&](const char* key) {
    const auto it = pairs.find(QString::fromLatin1(key));
    return it == pairs.end() ? QString() : it->second;
  };
  const QString provider = value("provider").toLower();
  const QString driver = value("driver");
  const QString dsn = value("dsn");
  // Tested first, so a PostgreSQL link is not taken for SAS, whatever its data source is called.
  if (provider.contains(QStringLiteral("postgres")) || driver.toLower().contains(QStringLiteral("postgres")))
    return found;
  // The SAS providers are named "SAS.<kind>Provider[.n]".
  if (provider == QStringLiteral("sas") || provider.startsWith(QStringLiteral("sas."))) {
    found.isSASProvider = true;
    return found;
  }
  // A SAS driver counts only together with a data source name; without one neither flag is set.
  if (!dsn.isEmpty() && (hasWord(driver, QStringLiteral("sas")) || hasWord(dsn, QStringLiteral("sas"))))
    found.isSASSource = true;
  return found;
}

SasDetection DetectSASProvider(const QString& udlPath) {
  QFile file(udlPath);
  if (!file.exists() || !file.open(QIODevice::ReadOnly)) return {};
  const QByteArray bytes = file.readAll();
  QString text;
  if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")) {
    auto decoder = QStringDecoder(bytes.startsWith("\xFF\xFE") ? QStringDecoder::Utf16LE : QStringDecoder::Utf16BE);
    text = decoder(bytes.mid(2));
  } else if (bytes.size() >= 2 && bytes[1] == '\0') {
    // No byte order mark, but a zero second byte: that is how UTF-16 little-endian text looks when
    // it starts with an ASCII character such as "[".
    text = QStringDecoder(QStringDecoder::Utf16LE)(bytes);
  } else {
    text = QString::fromLatin1(bytes);
  }
  // Section headers and ";" comments are passed over, and each later line that qualifies replaces
  // the earlier one.
  QString last;
  for (const QString& line : splitLines(text))
    if (!line.trimmed().isEmpty() && !line.trimmed().startsWith(u'[') && !line.trimmed().startsWith(u';'))
      last = line;
  return detectSasFromConnectionString(last);
}

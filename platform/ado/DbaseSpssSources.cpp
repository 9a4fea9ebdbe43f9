// dBASE files through shapelib and SPSS files through ReadStat: every file of the folder
// is a table named by the file's base name (also reachable with its extension).
#include "platform/ado/AdoTypes.h"
#include "platform/ado/FileSources.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <readstat.h>
#include <shapefil.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace ado {

QStringList filesWithExtension(const QString& folder, const QString& extension) {
  QStringList out;
  const QDir dir(folder);
  for (const QString& name : dir.entryList(QDir::Files, QDir::Name))
    if (name.endsWith(QLatin1Char('.') + extension, Qt::CaseInsensitive)) out << dir.filePath(name);
  return out;
}

bool checkFolder(const QString& folder, QString* error) {
  if (!folder.isEmpty() && QFileInfo(folder).isDir()) return true;
  if (error)
    *error = QStringLiteral("'%1' is not a valid path. Make sure that the path name is spelled correctly and that "
                            "you are connected to the server on which the file resides.").arg(folder);
  return false;
}

bool checkFile(const QString& path, QString* error) {
  if (QFileInfo(path).isFile()) return true;
  if (error) *error = QStringLiteral("Could not find file '%1'.").arg(path);
  return false;
}

static bool addWithAlias(std::unique_ptr<FileTable> table, const QString& fileName, FileStore& store) {
  const QString name = table->name;
  QString ignored;
  if (!store.addTable(std::move(table), &ignored)) return false;
  store.addAlias(fileName, name, &ignored);
  return true;
}

// ---- dBASE --------------------------------------------------------------------------

static int dbaseType(char native, int width, int decimals) {
  switch (native) {
    case 'N': return decimals > 0 || width > 9 ? adDouble : adInteger;
    case 'F': case 'O': return adDouble;
    case 'I': return adInteger;
    case 'L': return adBoolean;
    case 'D': return adDBDate;
    case 'M': return adLongVarChar;
    default: return adVarChar;
  }
}

// What is wrong with an opened dBASE header, or empty text. The header's counts decide how
// long the reader loops and how much it reserves: a damaged header would have it read
// hundreds of thousands of records from a few bytes.
static QString dbaseHeaderDamage(DBFHandle handle, const QString& path) {
  const qint64 fileSize = QFileInfo(path).size();
  const qint64 headerLength = handle->nHeaderLength, recordLength = handle->nRecordLength;
  const qint64 claimed = handle->nRecords;
  const qint64 room = std::max<qint64>(0, fileSize - headerLength);
  if (claimed < 0 || recordLength <= 0 || headerLength > fileSize || claimed * recordLength > room)
    return QStringLiteral("'%1' is damaged: its header claims %2 records of %3 bytes but the file holds %4 bytes of records.")
        .arg(QDir::toNativeSeparators(path)).arg(claimed).arg(recordLength).arg(room);
  return QString();
}

static QString notDbase(const QString& path) {
  return QStringLiteral("'%1' is not a dBASE file: its header cannot be read.").arg(QDir::toNativeSeparators(path));
}

// The memo file beside a dBASE table: FoxPro's .fpt or dBASE's .dbt, in either letter case.
static QString memoFileOf(const QString& path) {
  const QFileInfo info(path);
  const QDir dir = info.dir();
  for (const char* extension : {"fpt", "dbt"})
    for (const QString& name : dir.entryList(QDir::Files))
      if (QFileInfo(name).completeBaseName().compare(info.completeBaseName(), Qt::CaseInsensitive) == 0 &&
          QFileInfo(name).suffix().compare(QLatin1String(extension), Qt::CaseInsensitive) == 0)
        return dir.filePath(name);
  return QString();
}

// The memo texts of a table, read from its memo file's blocks: dBASE III (512-byte blocks,
// the text ended by 0x1A), dBASE IV (blocks that begin FF FF 08 00 and a length) and
// FoxPro (the block size in the header; each block a type and a length, big-endian).
class MemoFile {
 public:
  bool open(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return false;
    bytes_ = file.readAll();
    fox_ = QFileInfo(path).suffix().compare(QLatin1String("fpt"), Qt::CaseInsensitive) == 0;
    const auto byte = [&](int at) { return at < bytes_.size() ? static_cast<unsigned>(static_cast<uchar>(bytes_[at])) : 0u; };
    blockSize_ = fox_ ? (byte(6) << 8 | byte(7)) : (byte(20) | byte(21) << 8);
    if (!fox_ && (blockSize_ == 0 || byte(16) != 0)) blockSize_ = 512;  // dBASE III keeps no size there
    if (blockSize_ == 0) blockSize_ = 512;
    return true;
  }
  // The text of the memo at this block; empty when there is none there.
  std::string_view text(quint64 block) const {
    const quint64 at = block * blockSize_;
    const auto size = static_cast<quint64>(bytes_.size());
    if (block == 0 || at >= size) return {};
    const char* p = bytes_.constData() + at;
    const quint64 room = size - at;
    const auto u32 = [](const char* q, bool big) {
      const auto* b = reinterpret_cast<const uchar*>(q);
      return big ? quint64(b[0]) << 24 | b[1] << 16 | b[2] << 8 | b[3] : quint64(b[3]) << 24 | b[2] << 16 | b[1] << 8 | b[0];
    };
    if (fox_) {
      if (room < 8) return {};
      return {p + 8, static_cast<size_t>(std::min(u32(p + 4, true), room - 8))};
    }
    if (room >= 8 && static_cast<uchar>(p[0]) == 0xFF && static_cast<uchar>(p[1]) == 0xFF && p[2] == 8 && p[3] == 0) {
      const quint64 length = u32(p + 4, false);
      return {p + 8, static_cast<size_t>(std::min(length < 8 ? 0 : length - 8, room - 8))};
    }
    const void* stop = std::memchr(p, 0x1A, static_cast<size_t>(room));
    return {p, stop ? static_cast<size_t>(static_cast<const char*>(stop) - p) : static_cast<size_t>(room)};
  }

 private:
  QByteArray bytes_;
  bool fox_ = false;
  quint64 blockSize_ = 512;
};

static bool loadDbase(const QString& path, std::vector<ColumnData>& data, QString* error) {
  DBFHandle handle = DBFOpen(QFile::encodeName(path).constData(), "rb");
  if (!handle) {
    if (error) *error = notDbase(path);
    return false;
  }
  if (const QString damage = dbaseHeaderDamage(handle, path); !damage.isEmpty()) {
    DBFClose(handle);
    if (error) *error = damage;
    return false;
  }
  const int fields = std::min<int>(DBFGetFieldCount(handle), static_cast<int>(data.size()));
  const int records = DBFGetRecordCount(handle);
  std::vector<char> natives(fields);
  for (int f = 0; f < fields; ++f) natives[f] = DBFGetNativeFieldType(handle, f);
  // A memo field holds the number of its text's block in the memo file beside the table.
  MemoFile memos;
  if (std::find(natives.begin(), natives.end(), 'M') != natives.end()) {
    const QString memoPath = memoFileOf(path);
    if (memoPath.isEmpty() || !memos.open(memoPath)) {
      QStringList names;
      for (int f = 0; f < fields; ++f)
        if (natives[f] == 'M') {
          char name[XBASE_FLDNAME_LEN_READ + 1] = {0};
          DBFGetFieldInfo(handle, f, name, nullptr, nullptr);
          names << textFromBytes(name);
        }
      DBFClose(handle);
      const QFileInfo info(path);
      if (error)
        *error = QStringLiteral("'%1' keeps the text of its memo field %2 in a memo file ('%3.dbt' or '%3.fpt'), "
                                "which cannot be read beside it.")
                     .arg(QDir::toNativeSeparators(path), names.join(QStringLiteral(", ")), info.completeBaseName());
      return false;
    }
  }
  for (ColumnData& column : data) column.reserve(records);
  for (int r = 0; r < records; ++r) {
    if (DBFIsRecordDeleted(handle, r)) continue;
    for (int f = 0; f < fields; ++f) {
      ColumnData& column = data[f];
      if (natives[f] != 'M' && DBFIsAttributeNULL(handle, r, f)) {
        column.pushNull();
        continue;
      }
      const char* text = DBFReadStringAttribute(handle, r, f);
      std::string_view raw = text ? std::string_view(text) : std::string_view();
      switch (natives[f]) {
        case 'N': case 'F': case 'O': case 'I':
          column.pushNumber(DBFReadDoubleAttribute(handle, r, f));
          break;
        case 'L': {
          const char c = raw.empty() ? '?' : raw.front();
          if (c == 'T' || c == 't' || c == 'Y' || c == 'y') column.pushBool(true);
          else if (c == 'F' || c == 'f' || c == 'N' || c == 'n') column.pushBool(false);
          else column.pushNull();
          break;
        }
        case 'M': {
          // Ten digits, or (Visual FoxPro) four bytes of a little-endian number.
          quint64 block = 0;
          int width = 0;
          DBFGetFieldInfo(handle, f, nullptr, &width, nullptr);
          if (width == 4) {
            const auto* tuple = reinterpret_cast<const uchar*>(DBFReadTuple(handle, r));
            const uchar* b = tuple ? tuple + handle->panFieldOffset[f] : nullptr;
            if (b) block = quint64(b[0]) | b[1] << 8 | b[2] << 16 | quint64(b[3]) << 24;
          } else {
            block = QString::fromLatin1(raw.data(), static_cast<qsizetype>(raw.size())).trimmed().toULongLong();
          }
          std::string_view memo = memos.text(block);
          while (!memo.empty() && (memo.back() == '\0' || memo.back() == ' ')) memo.remove_suffix(1);
          if (memo.empty()) column.pushNull();
          else pushTextBytes(column, memo);
          break;
        }
        case 'D': {
          const QString digits = QString::fromLatin1(raw.data(), static_cast<qsizetype>(raw.size())).trimmed();
          const int y = digits.left(4).toInt(), m = digits.mid(4, 2).toInt(), d = digits.mid(6, 2).toInt();
          if (digits.size() == 8 && QDate::isValid(y, m, d)) column.pushDate(dayNumberFromDate(y, m, d));
          else column.pushNull();
          break;
        }
        default: {
          while (!raw.empty() && raw.back() == ' ') raw.remove_suffix(1);  // fixed-width padding
          if (raw.empty()) column.pushNull();
          else pushTextBytes(column, raw);
        }
      }
    }
  }
  DBFClose(handle);
  return true;
}

bool openDbaseSource(const QString& folder, FileStore& store, QString* error) {
  if (!checkFolder(folder, error)) return false;
  for (const QString& path : filesWithExtension(folder, QStringLiteral("dbf"))) {
    DBFHandle handle = DBFOpen(QFile::encodeName(path).constData(), "rb");
    // A file that is no dBASE table stays listed, so that choosing it says what is wrong
    // (a header that claims more records than the file holds is refused when it is read).
    if (!handle) {
      QString ignored;
      store.addRefusedTable(QFileInfo(path).completeBaseName(), notDbase(path), &ignored);
      continue;
    }
    auto table = std::make_unique<FileTable>();
    table->name = QFileInfo(path).completeBaseName();
    for (int f = 0; f < DBFGetFieldCount(handle); ++f) {
      char name[XBASE_FLDNAME_LEN_READ + 1] = {0};
      int width = 0, decimals = 0;
      DBFGetFieldInfo(handle, f, name, &width, &decimals);
      table->columns.push_back({textFromBytes(name), dbaseType(DBFGetNativeFieldType(handle, f), width, decimals)});
    }
    DBFClose(handle);
    table->load = [path](std::vector<ColumnData>& data, QString* loadError) { return loadDbase(path, data, loadError); };
    addWithAlias(std::move(table), QFileInfo(path).fileName(), store);
  }
  return true;
}

// ---- SPSS ---------------------------------------------------------------------------

namespace {

struct SpssRead {
  std::vector<ColumnDef> columns;
  std::vector<bool> isDate;
  std::vector<ColumnData>* data = nullptr;  // null: declaration only
  QString damage;                            // why the values were refused
};

bool spssDateFormat(const char* format, int* type) {
  const QString f = QString::fromLatin1(format ? format : "").toUpper();
  if (f.startsWith(QLatin1String("DATETIME")) || f.startsWith(QLatin1String("YMDHMS"))) {
    *type = adDBTimeStamp;
    return true;
  }
  for (const char* prefix : {"DATE", "ADATE", "EDATE", "SDATE", "JDATE"})
    if (f.startsWith(QLatin1String(prefix))) {
      *type = adDBDate;
      return true;
    }
  return false;
}

int spssVariable(int index, readstat_variable_t* variable, const char*, void* context) {
  auto* read = static_cast<SpssRead*>(context);
  int type = readstat_variable_get_type_class(variable) == READSTAT_TYPE_CLASS_STRING ? adVarChar : adDouble;
  const bool date = type == adDouble && spssDateFormat(readstat_variable_get_format(variable), &type);
  if (static_cast<size_t>(index) >= read->columns.size()) {
    read->columns.resize(index + 1);
    read->isDate.resize(index + 1);
  }
  read->columns[index] = {QString::fromUtf8(readstat_variable_get_name(variable)), type};
  read->isDate[index] = date;
  return READSTAT_HANDLER_OK;
}

int spssValue(int row, readstat_variable_t* variable, readstat_value_t value, void* context) {
  auto* read = static_cast<SpssRead*>(context);
  if (!read->data) return READSTAT_HANDLER_ABORT;  // the declaration needs no values
  const int index = readstat_variable_get_index(variable);
  if (index < 0 || static_cast<size_t>(index) >= read->data->size()) return READSTAT_HANDLER_OK;
  ColumnData& column = (*read->data)[index];
  // System-missing and user-defined missing values are both NULL.
  if (readstat_value_is_missing(value, variable)) {
    column.pushNull();
  } else if (readstat_value_type_class(value) == READSTAT_TYPE_CLASS_STRING) {
    const char* text = readstat_string_value(value);
    std::string_view bytes = text ? std::string_view(text) : std::string_view();
    while (!bytes.empty() && bytes.back() == ' ') bytes.remove_suffix(1);
    if (bytes.empty()) column.pushNull();
    else pushTextBytes(column, bytes);
  } else {
    const double x = readstat_double_value(value);
    if (static_cast<size_t>(index) < read->isDate.size() && read->isDate[index]) {
      // Seconds since 14 October 1582. A date no calendar holds means a damaged file: the
      // table is refused rather than loaded with a value silently dropped.
      const double day = x / 86400.0 + dayNumberFromDate(1582, 10, 14);
      if (!isDayNumberInRange(day)) {
        read->damage = QStringLiteral("the date %1 of variable '%2' in case %3 lies outside the years 100 to 9999")
                           .arg(x, 0, 'g', 17)
                           .arg(QString::fromUtf8(readstat_variable_get_name(variable)))
                           .arg(row + 1);
        return READSTAT_HANDLER_ABORT;
      }
      column.pushDate(day);
    } else {
      column.pushNumber(x);
    }
  }
  return READSTAT_HANDLER_OK;
}

bool parseSpss(const QString& path, SpssRead& read, QString* error) {
  readstat_parser_t* parser = readstat_parser_init();
  readstat_set_variable_handler(parser, spssVariable);
  readstat_set_value_handler(parser, spssValue);
  const readstat_error_t status = readstat_parse_sav(parser, QFile::encodeName(path).constData(), &read);
  readstat_parser_free(parser);
  if (status == READSTAT_OK || (status == READSTAT_ERROR_USER_ABORT && !read.data)) return true;
  if (!read.damage.isEmpty()) {
    if (error) *error = QStringLiteral("'%1' is damaged: %2.").arg(QDir::toNativeSeparators(path), read.damage);
    return false;
  }
  const QString shown = QDir::toNativeSeparators(path), reason = QString::fromUtf8(readstat_error_message(status));
  // Another kind of file (a table renamed .sav) is told apart from a damaged one by the
  // mark every SPSS data file begins with.
  QFile file(path);
  const QByteArray mark = file.open(QIODevice::ReadOnly) ? file.read(4) : QByteArray();
  if (status != READSTAT_ERROR_OPEN && mark != "$FL2" && mark != "$FL3") {
    if (error) *error = QStringLiteral("'%1' is not an SPSS data file: it does not begin as one.").arg(shown);
    return false;
  }
  if (error)
    *error = status == READSTAT_ERROR_PARSE ? QStringLiteral("'%1' is not an SPSS data file: %2").arg(shown, reason)
             : status == READSTAT_ERROR_OPEN ? QStringLiteral("Could not open '%1': %2").arg(shown, reason)
                                             : QStringLiteral("'%1' is damaged or cut short: %2").arg(shown, reason);
  return false;
}

}  // namespace

bool openSpssSource(const QString& folder, FileStore& store, QString* error) {
  if (!checkFolder(folder, error)) return false;
  for (const QString& path : filesWithExtension(folder, QStringLiteral("sav"))) {
    SpssRead read;
    // A file the reader refuses stays listed, so that choosing it gives the reader's reason.
    if (QString reason; !parseSpss(path, read, &reason)) {
      QString ignored;
      store.addRefusedTable(QFileInfo(path).completeBaseName(), reason, &ignored);
      continue;
    }
    auto table = std::make_unique<FileTable>();
    table->name = QFileInfo(path).completeBaseName();
    table->columns = read.columns;
    table->load = [path](std::vector<ColumnData>& data, QString* loadError) {
      SpssRead full;
      full.data = &data;
      return parseSpss(path, full, loadError);
    };
    addWithAlias(std::move(table), QFileInfo(path).fileName(), store);
  }
  return true;
}

}  // namespace ado

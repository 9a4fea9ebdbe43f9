// Access databases (.mdb, .accdb) through mdbtools: every user table with its column types,
// its rows read on first use.
#include "platform/ado/AdoTypes.h"
#include "platform/ado/FileSources.h"

#include <QFile>

#include <mdbtools.h>

#include <charconv>
#include <cstring>

namespace ado {

namespace {

int accessType(int columnType) {
  switch (columnType) {
    case MDB_BOOL: return adBoolean;
    case MDB_BYTE: return adUnsignedTinyInt;
    case MDB_INT: return adSmallInt;
    case MDB_LONGINT: return adInteger;
    case MDB_MONEY: return adCurrency;
    case MDB_FLOAT: return adSingle;
    case MDB_DOUBLE: return adDouble;
    case MDB_DATETIME: return adDate;
    case MDB_NUMERIC: return adNumeric;
    case MDB_REPID: return adGUID;
    case MDB_TEXT: return adWChar;
    case MDB_MEMO: return adLongVarWChar;
    case MDB_BINARY: case MDB_OLE: return adLongVarBinary;
    default: return adWChar;
  }
}

struct MdbFile {
  MdbHandle* handle = nullptr;
  explicit MdbFile(const QString& path) {
    handle = mdb_open(QFile::encodeName(path).constData(), MDB_NOFLAGS);
    if (handle) mdb_set_date_fmt(handle, "%Y-%m-%d %H:%M:%S");
  }
  ~MdbFile() {
    if (handle) mdb_close(handle);
  }
};

bool loadAccessTable(const QString& path, const QString& tableName, std::vector<ColumnData>& data, QString* error) {
  MdbFile file(path);
  if (!file.handle || !mdb_read_catalog(file.handle, MDB_TABLE)) {
    if (error) *error = QStringLiteral("Could not read the database '%1'.").arg(path);
    return false;
  }
  QByteArray name = tableName.toUtf8();
  MdbTableDef* table = mdb_read_table_by_name(file.handle, name.data(), MDB_TABLE);
  if (!table) {
    if (error) *error = QStringLiteral("The table '%1' could not be read.").arg(tableName);
    return false;
  }
  mdb_read_columns(table);
  const unsigned int columns = std::min<unsigned int>(table->num_cols, static_cast<unsigned int>(data.size()));
  std::vector<std::vector<char>> bound(columns, std::vector<char>(MDB_BIND_SIZE + 1));
  std::vector<int> lengths(columns);
  std::vector<int> types(columns);
  for (unsigned int c = 0; c < columns; ++c) {
    auto* column = static_cast<MdbColumn*>(g_ptr_array_index(table->columns, c));
    types[c] = column->col_type;
    if (column->col_type == MDB_OLE || column->col_type == MDB_BINARY) continue;
    mdb_bind_column(table, static_cast<int>(c + 1), bound[c].data(), &lengths[c]);
  }
  mdb_rewind_table(table);
  while (mdb_fetch_row(table)) {
    for (unsigned int c = 0; c < columns; ++c) {
      ColumnData& column = data[c];
      const int length = std::min(lengths[c], static_cast<int>(MDB_BIND_SIZE));
      const std::string_view text(bound[c].data(), length > 0 ? static_cast<size_t>(length) : 0);
      lengths[c] = 0;
      if (types[c] == MDB_BOOL) {
        // A Yes/No field is never NULL: its bit is the value.
        column.pushBool(!text.empty() && text != "0");
        continue;
      }
      if (text.empty() || types[c] == MDB_OLE || types[c] == MDB_BINARY) {
        column.pushNull();
        continue;
      }
      double x = 0;
      switch (types[c]) {
        case MDB_BYTE: case MDB_INT: case MDB_LONGINT: case MDB_MONEY: case MDB_FLOAT: case MDB_DOUBLE:
        case MDB_NUMERIC:
          if (std::from_chars(text.data(), text.data() + text.size(), x).ec == std::errc()) column.pushNumber(x);
          else pushTextBytes(column, text);
          break;
        case MDB_DATETIME:
          if (parseIsoDateTime(text.data(), text.size(), &x)) column.pushDate(x);
          else pushTextBytes(column, text);
          break;
        default:
          pushTextBytes(column, text);
      }
    }
  }
  mdb_free_tabledef(table);
  return true;
}

}  // namespace

bool openAccessSource(const QString& path, FileStore& store, QString* error) {
  if (!checkFile(path, error)) return false;
  MdbFile file(path);
  if (!file.handle || !mdb_read_catalog(file.handle, MDB_TABLE)) {
    if (error) *error = QStringLiteral("Unrecognized database format '%1'.").arg(path);
    return false;
  }
  for (unsigned int i = 0; i < file.handle->num_catalog; ++i) {
    auto* entry = static_cast<MdbCatalogEntry*>(g_ptr_array_index(file.handle->catalog, i));
    if (entry->object_type != MDB_TABLE || mdb_is_system_table(entry)) continue;
    MdbTableDef* definition = mdb_read_table(entry);
    if (!definition) continue;
    mdb_read_columns(definition);
    auto table = std::make_unique<FileTable>();
    table->name = QString::fromUtf8(entry->object_name);
    for (unsigned int c = 0; c < definition->num_cols; ++c) {
      auto* column = static_cast<MdbColumn*>(g_ptr_array_index(definition->columns, c));
      table->columns.push_back({QString::fromUtf8(column->name), accessType(column->col_type)});
    }
    mdb_free_tabledef(definition);
    const QString name = table->name;
    table->load = [path, name](std::vector<ColumnData>& data, QString* loadError) {
      return loadAccessTable(path, name, data, loadError);
    };
    QString ignored;
    store.addTable(std::move(table), &ignored);
  }
  return true;
}

}  // namespace ado

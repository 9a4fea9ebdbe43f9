#include "platform/ado/FileStore.h"

#include "platform/ado/AdoTypes.h"
#include "platform/ado/SqlText.h"

#include <sqlite3.h>

#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <set>

namespace ado {

void ColumnData::pushText(std::string_view utf8) {
  const size_t row = kind.size();
  if (text.size() < row) text.resize(row);
  text.emplace_back(utf8);
  number.push_back(0);
  kind.push_back(Text);
}

bool isValidUtf8(std::string_view s) {
  const auto* p = reinterpret_cast<const unsigned char*>(s.data());
  const auto* end = p + s.size();
  while (p < end) {
    if (*p < 0x80) {
      ++p;
      continue;
    }
    const int extra = (*p & 0xE0) == 0xC0 ? 1 : (*p & 0xF0) == 0xE0 ? 2 : (*p & 0xF8) == 0xF0 ? 3 : -1;
    if (extra < 0 || end - p <= extra) return false;
    for (int k = 1; k <= extra; ++k)
      if ((p[k] & 0xC0) != 0x80) return false;
    p += extra + 1;
  }
  return true;
}

void pushTextBytes(ColumnData& column, std::string_view bytes) {
  if (isValidUtf8(bytes)) column.pushText(bytes);
  else column.pushText(QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size())).toUtf8().toStdString());
}

QString textFromBytes(std::string_view bytes) {
  if (isValidUtf8(bytes)) return QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
  return QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

QString sqliteQuoted(const QString& name) {
  QString quoted = name;
  quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
  return QLatin1Char('"') + quoted + QLatin1Char('"');
}

std::vector<MemoryCursor::Column> tablesRowsetColumns() {
  return {{QStringLiteral("TABLE_CATALOG"), adVarWChar}, {QStringLiteral("TABLE_SCHEMA"), adVarWChar},
          {QStringLiteral("TABLE_NAME"), adVarWChar},    {QStringLiteral("TABLE_TYPE"), adVarWChar},
          {QStringLiteral("DESCRIPTION"), adVarWChar}};
}

std::vector<MemoryCursor::Column> columnsRowsetColumns() {
  return {{QStringLiteral("TABLE_CATALOG"), adVarWChar}, {QStringLiteral("TABLE_SCHEMA"), adVarWChar},
          {QStringLiteral("TABLE_NAME"), adVarWChar},    {QStringLiteral("COLUMN_NAME"), adVarWChar},
          {QStringLiteral("ORDINAL_POSITION"), adInteger}, {QStringLiteral("IS_NULLABLE"), adBoolean},
          {QStringLiteral("DATA_TYPE"), adSmallInt},     {QStringLiteral("DESCRIPTION"), adVarWChar}};
}

// ---- the virtual-table module -------------------------------------------------------

namespace {

// SQLite folds the letter case of names in ASCII only.
bool sameSqlName(const QString& a, const QString& b) {
  if (a.size() != b.size()) return false;
  for (qsizetype i = 0; i < a.size(); ++i) {
    const char16_t x = a[i].unicode(), y = b[i].unicode();
    if (x == y) continue;
    const auto lower = [](char16_t c) { return c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c; };
    if (lower(x) != lower(y)) return false;
  }
  return true;
}

// The statement holds the name as a whole name (not inside another: "a.csv" is not
// named by a statement on "data.csv").
bool namesTable(const QString& sql, const QString& name) {
  const auto partOfName = [](QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('.'); };
  for (qsizetype at = sql.indexOf(name, 0, Qt::CaseInsensitive); at >= 0;
       at = sql.indexOf(name, at + 1, Qt::CaseInsensitive)) {
    const qsizetype end = at + name.size();
    if ((at == 0 || !partOfName(sql[at - 1])) && (end >= sql.size() || !partOfName(sql[end]))) return true;
  }
  return false;
}

struct TableVtab {
  sqlite3_vtab base;
  FileStore* store;
  FileTable* table;
};

struct TableCursor {
  sqlite3_vtab_cursor base;
  FileTable* table;
  size_t row;
};

const char* affinityOf(int type) {
  if (isTextType(type) || type == adGUID) return "TEXT";
  if (type == adBoolean || isIntegerType(type)) return "INTEGER";
  return "REAL";
}

int vtabConnect(sqlite3* db, void* aux, int argc, const char* const* argv, sqlite3_vtab** out,
                char** errorMessage) {
  auto* store = static_cast<FileStore*>(aux);
  if (argc < 4) return SQLITE_ERROR;
  const size_t index = std::strtoul(argv[3], nullptr, 10);
  if (index >= store->tables().size()) return SQLITE_ERROR;
  FileTable* table = store->tables()[index].get();
  // Under the names the store gave the columns (unique as SQLite compares names).
  QString declaration = QStringLiteral("CREATE TABLE x(");
  for (size_t c = 0; c < table->columns.size(); ++c) {
    const QString& unique = table->sqlNames[c];
    if (c) declaration += QLatin1Char(',');
    declaration += sqliteQuoted(unique) + QLatin1Char(' ') + QLatin1String(affinityOf(table->columns[c].type)) +
                   QStringLiteral(" ADO%1").arg(table->columns[c].type);
  }
  // SQLite wants a column in every table; for a file without any (an empty text file) it
  // is hidden, as the schema rowset does not show it.
  if (table->columns.empty()) declaration += QStringLiteral("\"F1\" TEXT HIDDEN");
  declaration += QLatin1Char(')');
  const int rc = sqlite3_declare_vtab(db, declaration.toUtf8().constData());
  if (rc != SQLITE_OK) {
    *errorMessage = sqlite3_mprintf("%s", sqlite3_errmsg(db));
    return rc;
  }
  auto* vtab = static_cast<TableVtab*>(sqlite3_malloc(sizeof(TableVtab)));
  if (!vtab) return SQLITE_NOMEM;
  std::memset(vtab, 0, sizeof(TableVtab));
  vtab->store = store;
  vtab->table = table;
  *out = &vtab->base;
  return SQLITE_OK;
}

int vtabBestIndex(sqlite3_vtab* base, sqlite3_index_info* info) {
  auto* vtab = reinterpret_cast<TableVtab*>(base);
  info->estimatedCost = 1000000.0 + static_cast<double>(vtab->table->rowCount());
  info->estimatedRows = static_cast<sqlite3_int64>(vtab->table->loaded ? vtab->table->rowCount() : 1000000);
  // The columns the statement uses, for the filter to read (the top bit stands for every
  // column from the 64th on).
  info->idxStr = sqlite3_mprintf("%llx", static_cast<unsigned long long>(info->colUsed));
  info->needToFreeIdxStr = 1;
  return SQLITE_OK;
}

int vtabDisconnect(sqlite3_vtab* base) {
  sqlite3_free(base);
  return SQLITE_OK;
}

int vtabOpen(sqlite3_vtab* base, sqlite3_vtab_cursor** out) {
  auto* cursor = static_cast<TableCursor*>(sqlite3_malloc(sizeof(TableCursor)));
  if (!cursor) return SQLITE_NOMEM;
  std::memset(cursor, 0, sizeof(TableCursor));
  cursor->table = reinterpret_cast<TableVtab*>(base)->table;
  *out = &cursor->base;
  return SQLITE_OK;
}

int vtabClose(sqlite3_vtab_cursor* cursor) {
  sqlite3_free(cursor);
  return SQLITE_OK;
}

int vtabFilter(sqlite3_vtab_cursor* base, int, const char* used, int, sqlite3_value**) {
  auto* cursor = reinterpret_cast<TableCursor*>(base);
  auto* vtab = reinterpret_cast<TableVtab*>(base->pVtab);
  const uint64_t mask = used ? std::strtoull(used, nullptr, 16) : ~uint64_t{0};
  std::vector<size_t> columns;
  for (size_t c = 0; c < cursor->table->columns.size(); ++c)
    if (mask >> std::min<size_t>(c, 63) & 1) columns.push_back(c);
  QString error;
  if (!vtab->store->ensureColumns(*cursor->table, columns, &error)) {
    sqlite3_free(vtab->base.zErrMsg);
    vtab->base.zErrMsg = sqlite3_mprintf("%s", error.toUtf8().constData());
    return SQLITE_ERROR;
  }
  cursor->row = 0;
  return SQLITE_OK;
}

int vtabNext(sqlite3_vtab_cursor* base) {
  ++reinterpret_cast<TableCursor*>(base)->row;
  return SQLITE_OK;
}

int vtabEof(sqlite3_vtab_cursor* base) {
  auto* cursor = reinterpret_cast<TableCursor*>(base);
  return cursor->row >= cursor->table->rowCount();
}

// A number of an integer column that is whole goes to SQLite as an INTEGER, else as a REAL.
bool wholeInt64(double x) { return std::fabs(x) < 9.2e18 && x == static_cast<double>(static_cast<sqlite3_int64>(x)); }

bool servedAsInteger(const FileTable& table, size_t column, double x) {
  return isIntegerType(table.columns[column].type) && wholeInt64(x);
}

int vtabColumn(sqlite3_vtab_cursor* base, sqlite3_context* context, int column) {
  auto* cursor = reinterpret_cast<TableCursor*>(base);
  const FileTable& table = *cursor->table;
  if (column < 0 || static_cast<size_t>(column) >= table.data.size()) {
    sqlite3_result_null(context);
    return SQLITE_OK;
  }
  const ColumnData& data = table.data[column];
  const size_t row = cursor->row;
  if (row >= data.size()) {  // a short column (or, never asked for, one not read)
    sqlite3_result_null(context);
    return SQLITE_OK;
  }
  switch (data.kind[row]) {
    case ColumnData::Null:
      sqlite3_result_null(context);
      break;
    case ColumnData::Number: {
      const double x = data.number[row];
      if (servedAsInteger(table, static_cast<size_t>(column), x))
        sqlite3_result_int64(context, static_cast<sqlite3_int64>(x));
      else
        sqlite3_result_double(context, x);
      break;
    }
    case ColumnData::Boolean:
      sqlite3_result_int(context, data.number[row] != 0 ? -1 : 0);
      break;
    case ColumnData::Date:
      sqlite3_result_double(context, data.number[row]);
      break;
    case ColumnData::Text: {
      const std::string_view text = data.textAt(row);
      sqlite3_result_text(context, text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
      break;
    }
  }
  return SQLITE_OK;
}

int vtabRowid(sqlite3_vtab_cursor* base, sqlite3_int64* rowid) {
  *rowid = static_cast<sqlite3_int64>(reinterpret_cast<TableCursor*>(base)->row + 1);
  return SQLITE_OK;
}

sqlite3_module makeModule() {
  sqlite3_module module;
  std::memset(&module, 0, sizeof(module));
  module.iVersion = 0;
  module.xCreate = vtabConnect;
  module.xConnect = vtabConnect;
  module.xBestIndex = vtabBestIndex;
  module.xDisconnect = vtabDisconnect;
  module.xDestroy = vtabDisconnect;
  module.xOpen = vtabOpen;
  module.xClose = vtabClose;
  module.xFilter = vtabFilter;
  module.xNext = vtabNext;
  module.xEof = vtabEof;
  module.xColumn = vtabColumn;
  module.xRowid = vtabRowid;
  return module;
}

const sqlite3_module kModule = makeModule();

// ---- cursor over a statement ----------------------------------------------------------

int declaredAdoType(const char* declared) {
  if (!declared) return -1;
  const char* tag = std::strstr(declared, "ADO");
  if (!tag) return -1;
  return std::atoi(tag + 3);
}

class StatementCursor : public Cursor {
 public:
  StatementCursor(sqlite3* db, sqlite3_stmt* statement) : db_(db), statement_(statement) {
    const int count = sqlite3_column_count(statement_);
    names_.reserve(count);
    declared_.reserve(count);
    for (int c = 0; c < count; ++c) {
      names_.push_back(QString::fromUtf8(sqlite3_column_name(statement_, c)));
      declared_.push_back(declaredAdoType(sqlite3_column_decltype(statement_, c)));
    }
    types_ = declared_;
    row_.resize(count);
  }
  ~StatementCursor() override { sqlite3_finalize(statement_); }

  // Steps onto the first row; the types of computed columns come from it.
  bool start(QString* error) {
    if (!step(error)) return false;
    for (size_t c = 0; c < types_.size(); ++c) {
      if (types_[c] >= 0) continue;
      switch (atEnd_ ? SQLITE_NULL : sqlite3_column_type(statement_, static_cast<int>(c))) {
        case SQLITE_INTEGER: types_[c] = adInteger; break;
        case SQLITE_FLOAT: types_[c] = adDouble; break;
        case SQLITE_NULL: types_[c] = adDouble; break;
        default: types_[c] = adVarWChar; break;
      }
    }
    return true;
  }

  int columnCount() const override { return static_cast<int>(names_.size()); }
  QString columnName(int column) const override { return names_[column]; }
  int columnType(int column) const override { return types_[column]; }
  bool atEnd() const override { return atEnd_; }
  bool next(QString* error) override { return step(error); }
  bool rewind(QString* error) override {
    sqlite3_reset(statement_);
    atEnd_ = false;
    return step(error);
  }
  const Value& value(int column) const override { return row_[column]; }

 private:
  bool step(QString* error) {
    const int rc = sqlite3_step(statement_);
    if (rc == SQLITE_DONE) {
      atEnd_ = true;
      return true;
    }
    if (rc != SQLITE_ROW) {
      atEnd_ = true;
      if (error) *error = QString::fromUtf8(sqlite3_errmsg(db_));
      return false;
    }
    for (int c = 0; c < static_cast<int>(row_.size()); ++c) {
      Value& v = row_[c];
      const int declared = declared_[c];
      switch (sqlite3_column_type(statement_, c)) {
        case SQLITE_NULL:
          v.kind = Value::Null;
          break;
        case SQLITE_INTEGER:
        case SQLITE_FLOAT:
          v.number = sqlite3_column_double(statement_, c);
          v.kind = declared == adBoolean ? Value::Boolean
                   : isDateTimeType(declared) ? Value::Date
                                              : Value::Number;
          break;
        default: {
          const char* text = reinterpret_cast<const char*>(sqlite3_column_text(statement_, c));
          v.text = QString::fromUtf8(text, sqlite3_column_bytes(statement_, c));
          v.kind = Value::Text;
          break;
        }
      }
    }
    return true;
  }

  sqlite3* db_;
  sqlite3_stmt* statement_;
  std::vector<QString> names_;
  std::vector<int> declared_;
  std::vector<int> types_;
  std::vector<Value> row_;
  bool atEnd_ = false;
};

// The rows of a plain column list (SELECT [a], [b] FROM [table]) read from the columns in
// memory instead of stepping SQLite through the virtual table: each value as
// StatementCursor would take it from SQLite (whole numbers of integer columns through a
// 64-bit integer, a NaN as NULL, the kind from the declared type), names and declared
// types from the statement SQLite prepared.
class ColumnsCursor : public Cursor {
 public:
  ColumnsCursor(sqlite3_stmt* statement, const FileTable& table, std::vector<size_t> columns)
      : table_(table), columns_(std::move(columns)), rows_(table.rowCount()) {
    const int count = sqlite3_column_count(statement);
    for (int c = 0; c < count; ++c) {
      names_.push_back(QString::fromUtf8(sqlite3_column_name(statement, c)));
      declared_.push_back(declaredAdoType(sqlite3_column_decltype(statement, c)));
    }
    row_.resize(static_cast<size_t>(count));
    // Each column's reading, looked up once rather than for every cell of every row.
    for (size_t c = 0; c < columns_.size(); ++c) {
      integer_.push_back(isIntegerType(table_.columns[columns_[c]].type));
      numeric_.push_back(numericKind(c));
      data_.push_back(&table_.data[columns_[c]]);
      const ColumnData& data = *data_.back();
      sources_.push_back({data.number.data(), data.kind.data(), data.size(), integer_.back() != 0, numeric_.back()});
    }
    fill();
  }

  int columnCount() const override { return static_cast<int>(names_.size()); }
  QString columnName(int column) const override { return names_[column]; }
  int columnType(int column) const override { return declared_[column] >= 0 ? declared_[column] : adDouble; }
  bool atEnd() const override { return at_ >= rows_; }
  bool next(QString*) override {
    if (at_ < rows_) ++at_;
    fill();
    return true;
  }
  bool rewind(QString*) override {
    at_ = 0;
    fill();
    return true;
  }
  const Value& value(int column) const override { return row_[column]; }

  bool readsColumns() const override { return true; }
  size_t rowsAhead() const override { return rows_ - at_; }
  void columnRun(int c, size_t first, size_t count, Value::Kind* kinds, double* numbers) const override {
    const size_t column = columns_[c];
    const ColumnData& data = table_.data[column];
    const bool integer = isIntegerType(table_.columns[column].type);
    const Value::Kind numeric = numericKind(c);
    const size_t start = at_ + first;
    for (size_t k = 0; k < count; ++k) kinds[k] = cell(data, integer, numeric, start + k, &numbers[k]);
  }
  QString columnText(int c, size_t row) const override {
    const std::string_view text = table_.data[columns_[c]].textAt(at_ + row);
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
  }

 private:
  Value::Kind numericKind(size_t c) const {
    const int declared = declared_[c];
    return declared == adBoolean ? Value::Boolean : isDateTimeType(declared) ? Value::Date : Value::Number;
  }

  // One value as StatementCursor would take it from SQLite; *number is left alone for NULL
  // and text.
  static Value::Kind cell(const ColumnData& data, bool integer, Value::Kind numeric, size_t row, double* number) {
    const uint8_t kind = row < data.size() ? data.kind[row] : uint8_t{ColumnData::Null};
    double x = 0;
    switch (kind) {
      case ColumnData::Null:
        return Value::Null;
      case ColumnData::Text:
        return Value::Text;
      case ColumnData::Number:
        x = data.number[row];
        // Whole numbers of integer columns go through a 64-bit integer (a -0 comes back 0).
        if (integer && wholeInt64(x)) x = static_cast<double>(static_cast<sqlite3_int64>(x));
        break;
      case ColumnData::Boolean:
        x = data.number[row] != 0 ? -1 : 0;
        break;
      default:  // a date
        x = data.number[row];
        break;
    }
    if (std::isnan(x)) return Value::Null;  // SQLite takes a NaN result as NULL
    *number = x;
    return numeric;
  }

  // The current row's values; at the end the last row's stay, as a statement's do.
  void fill() {
    if (at_ >= rows_) {
      showRow(nullptr, 0);
      return;
    }
    // In locals: a store of a value's kind (a byte) may alias any member, which would be
    // loaded again for every column.
    const size_t at = at_, count = columns_.size();
    Value* const row = row_.data();
    const Source* const sources = sources_.data();
    for (size_t c = 0; c < count; ++c) {
      const Source& source = sources[c];
      Value& v = row[c];
      // A number or NULL of a column that is not of integers, the most common cells: as
      // cell() takes them, without a branch on which.
      if (!source.integer && at < source.size) {
        const uint8_t kind = source.kind[at];
        if (kind <= ColumnData::Number) {
          const double x = source.number[at];
          const bool number = kind == ColumnData::Number && !std::isnan(x);
          v.kind = number ? source.numeric : Value::Null;
          v.number = number ? x : v.number;
          continue;
        }
      }
      const ColumnData& data = *data_[c];
      v.kind = cell(data, integer_[c], numeric_[c], at_, &v.number);
      if (v.kind == Value::Text) {
        const std::string_view text = data.textAt(at_);
        v.text = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
      }
    }
    showRow(row_.data(), static_cast<int>(row_.size()));
  }

  const FileTable& table_;
  std::vector<size_t> columns_;
  size_t rows_;
  size_t at_ = 0;
  std::vector<QString> names_;
  std::vector<int> declared_;
  std::vector<char> integer_;
  std::vector<Value::Kind> numeric_;
  std::vector<const ColumnData*> data_;  // of each of columns_
  // Of each of columns_, for fill(): a column once read stays as it is while the table lives.
  struct Source {
    const double* number;
    const uint8_t* kind;
    size_t size;
    bool integer;
    Value::Kind numeric;
  };
  std::vector<Source> sources_;
  std::vector<Value> row_;
};

int readOnlyAuthorizer(void*, int action, const char*, const char*, const char*, const char*) {
  switch (action) {
    case SQLITE_SELECT: case SQLITE_READ: case SQLITE_FUNCTION: case SQLITE_RECURSIVE:
      return SQLITE_OK;
    default:
      return SQLITE_DENY;
  }
}

bool matches(const QString& restriction, const QString& value) {
  return restriction.isEmpty() || restriction.compare(value, Qt::CaseInsensitive) == 0;
}

}  // namespace

// ---- the store --------------------------------------------------------------------------

FileStore::FileStore(QString provider) : provider_(std::move(provider)) {
  if (sqlite3_open_v2(":memory:", &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                      nullptr) != SQLITE_OK) {
    sqlite3_close(db_);
    db_ = nullptr;
    return;
  }
  // A double-quoted name that matches no column must fail, not become a text literal:
  // a misspelt field would otherwise load as its own name in every record.
  sqlite3_db_config(db_, SQLITE_DBCONFIG_DQS_DML, 0, nullptr);
  sqlite3_db_config(db_, SQLITE_DBCONFIG_DQS_DDL, 0, nullptr);
  sqlite3_create_module(db_, "korvalen_table", &kModule, this);
}

FileStore::~FileStore() {
  if (db_) sqlite3_close(db_);
}

bool FileStore::ready(QString* error) const {
  if (!db_ && error) *error = QStringLiteral("The embedded database could not be created.");
  return db_ != nullptr;
}

bool FileStore::addTable(std::unique_ptr<FileTable> table, QString* error) {
  if (!ready(error)) return false;
  for (const auto& t : tables_)
    if (sameSqlName(t->name, table->name)) {
      if (error) *error = QStringLiteral("Table '%1': there is already a table named %1").arg(table->name);
      return false;
    }
  tables_.push_back(std::move(table));
  FileTable& added = *tables_.back();
  if (added.declare) return true;
  QString declareError;
  if (!ensureDeclared(added, &declareError) && added.failure.isEmpty()) {
    // SQLite refused the name itself.
    if (error) *error = declareError;
    tables_.pop_back();
    return false;
  }
  return true;
}

bool FileStore::addRefusedTable(const QString& name, const QString& reason, QString* error) {
  auto table = std::make_unique<FileTable>();
  table->name = name;
  table->declare = [reason](FileTable&, QString* declareError) {
    if (declareError) *declareError = reason;
    return false;
  };
  return addTable(std::move(table), error);
}

int FileStore::columnLimit() const { return db_ ? sqlite3_limit(db_, SQLITE_LIMIT_COLUMN, -1) : 0; }

bool FileStore::ensureDeclared(FileTable& table, QString* error) {
  if (table.declared) return true;
  if (!table.failure.isEmpty()) {
    if (error) *error = table.failure;
    return false;
  }
  if (!ready(error)) return false;
  if (table.declare) {
    QString failure;
    if (!table.declare(table, &failure)) {
      table.failure = failure.isEmpty() ? QStringLiteral("Table '%1' cannot be read.").arg(table.name) : failure;
      if (error) *error = table.failure;
      return false;
    }
  }
  // Past SQLite's limit the table cannot be declared at all; the other tables still can.
  const int limit = columnLimit();
  if (table.columns.size() > static_cast<size_t>(limit)) {
    table.failure = QStringLiteral("Table '%1' cannot be opened: it has %2 columns, and at most %3 columns of a table "
                                   "can be read.")
                        .arg(table.name)
                        .arg(table.columns.size())
                        .arg(limit);
    if (error) *error = table.failure;
    return false;
  }
  // SQLite wants distinct column names, compared with the ASCII letters' case folded and
  // no other: a repeated name gets a suffix, and the schema rowset shows that name so that
  // each column is asked for, and read, as its own.
  table.sqlNames.clear();
  for (size_t c = 0; c < table.columns.size(); ++c) {
    QString name = table.columns[c].name;
    if (name.isEmpty()) name = QStringLiteral("F%1").arg(c + 1);
    const auto taken = [&](const QString& candidate) {
      for (const QString& other : table.sqlNames)
        if (sameSqlName(other, candidate)) return true;
      for (size_t later = c + 1; later < table.columns.size(); ++later)
        if (sameSqlName(table.columns[later].name, candidate)) return candidate != name;
      return false;
    };
    QString unique = name;
    for (int n = 2; taken(unique); ++n) unique = name + QStringLiteral("_%1").arg(n);
    table.sqlNames.push_back(unique);
  }
  size_t index = 0;
  while (index < tables_.size() && tables_[index].get() != &table) ++index;
  const QString sql = QStringLiteral("CREATE VIRTUAL TABLE %1 USING korvalen_table(%2)")
                          .arg(sqliteQuoted(table.name)).arg(index);
  char* message = nullptr;
  if (sqlite3_exec(db_, sql.toUtf8().constData(), nullptr, nullptr, &message) != SQLITE_OK) {
    const QString refused = QStringLiteral("Table '%1': %2").arg(table.name, QString::fromUtf8(message));
    sqlite3_free(message);
    if (table.declare) table.failure = refused;
    if (error) *error = refused;
    return false;
  }
  table.declared = true;
  return true;
}

bool FileStore::addAlias(const QString& alias, const QString& tableName, QString* error) {
  const QString sql = QStringLiteral("CREATE VIEW %1 AS SELECT * FROM %2").arg(sqliteQuoted(alias), sqliteQuoted(tableName));
  char* message = nullptr;
  if (sqlite3_exec(db_, sql.toUtf8().constData(), nullptr, nullptr, &message) != SQLITE_OK) {
    if (error) *error = QString::fromUtf8(message);
    sqlite3_free(message);
    return false;
  }
  return true;
}

bool FileStore::ensureLoaded(FileTable& table, QString* error) {
  if (table.loadSome) {
    std::vector<size_t> every(table.columns.size());
    for (size_t c = 0; c < every.size(); ++c) every[c] = c;
    return ensureColumns(table, every, error);
  }
  if (table.loaded) return true;
  if (!ensureDeclared(table, error)) return false;
  std::vector<ColumnData> data(table.columns.size());
  if (table.load && !table.load(data, error)) return false;
  // Every column as long as the longest: a short record reads as NULLs.
  size_t rows = 0;
  for (const ColumnData& column : data) rows = std::max(rows, column.size());
  data.resize(table.columns.size());
  for (ColumnData& column : data)
    while (column.size() < rows) column.pushNull();
  table.data = std::move(data);
  table.rows = rows;
  table.loaded = true;
  return true;
}

bool FileStore::ensureColumns(FileTable& table, const std::vector<size_t>& columns, QString* error) {
  if (!table.loadSome) return ensureLoaded(table, error);
  if (table.hasColumns(columns)) return true;
  if (!ensureDeclared(table, error)) return false;
  const size_t count = table.columns.size();
  std::vector<char> wanted(count, 0);
  // The first read takes every column but text: the load asks for each field in turn, and
  // numbers cost little beside their text. Text columns wait until a statement uses them.
  if (!table.loaded)
    for (size_t c = 0; c < count; ++c) wanted[c] = !isTextType(table.columns[c].type);
  for (size_t c : columns)
    if (c < count && !(table.loaded && table.present[c])) wanted[c] = 1;
  if (!table.loaded && count > 0 && std::find(wanted.begin(), wanted.end(), 1) == wanted.end())
    wanted[0] = 1;  // a column to count the rows by
  std::vector<ColumnData> data(count);
  if (!table.loadSome(data, wanted, error)) return false;
  size_t rows = 0;
  for (size_t c = 0; c < count; ++c)
    if (wanted[c]) rows = std::max(rows, data[c].size());
  if (table.loaded && rows != table.rows) {
    if (error)
      *error = QStringLiteral("Table '%1' has changed since it was first read: it held %2 records then and %3 now.")
                   .arg(table.name)
                   .arg(table.rows)
                   .arg(rows);
    return false;
  }
  if (!table.loaded) {
    table.data.assign(count, ColumnData());
    table.present.assign(count, 0);
  }
  // Every column read as long as the longest: a short record reads as NULLs.
  for (size_t c = 0; c < count; ++c) {
    if (!wanted[c]) continue;
    while (data[c].size() < rows) data[c].pushNull();
    table.data[c] = std::move(data[c]);
    table.present[c] = 1;
  }
  table.rows = rows;
  table.loaded = true;
  return true;
}

namespace {

QString unbracketed(const QString& inside) {
  QString name = inside;
  name.replace(QStringLiteral("]]"), QStringLiteral("]"));
  return name;
}

// One value as SQLite sees it from the virtual table, for comparing as max() and min() do:
// NULL below numbers (integers and reals compared by value), numbers below text (bytes).
struct SqlItem {
  enum Class { Null, Numeric, Text } cls = Null;
  bool integer = false;
  double number = 0;
  std::string_view text;
};

SqlItem sqlItem(const FileTable& table, size_t column, size_t row) {
  const ColumnData& data = table.data[column];
  SqlItem item;
  if (row >= data.size()) return item;
  switch (data.kind[row]) {
    case ColumnData::Null:
      break;
    case ColumnData::Number:
    case ColumnData::Date:
      item.number = data.number[row];
      if (std::isnan(item.number)) break;  // SQLite takes a NaN result as NULL
      item.cls = SqlItem::Numeric;
      item.integer = data.kind[row] == ColumnData::Number && servedAsInteger(table, column, item.number);
      break;
    case ColumnData::Boolean:
      item.cls = SqlItem::Numeric;
      item.integer = true;
      item.number = data.number[row] != 0 ? -1 : 0;
      break;
    case ColumnData::Text:
      item.cls = SqlItem::Text;
      item.text = data.textAt(row);
      break;
  }
  return item;
}

int compareItems(const SqlItem& a, const SqlItem& b) {
  if (a.cls != b.cls) return a.cls < b.cls ? -1 : 1;
  if (a.cls == SqlItem::Numeric) return a.number < b.number ? -1 : a.number > b.number ? 1 : 0;
  if (a.cls == SqlItem::Text) return a.text.compare(b.text);
  return 0;
}

// The table and its columns when sql is a plain list of bracketed columns of one table of
// the store (no view, no expression, no clause); nullptr otherwise.
const FileTable* plainColumnList(const std::vector<std::unique_ptr<FileTable>>& tables, const QString& sql,
                                 std::vector<size_t>* columns) {
  static const QRegularExpression shape(
      QStringLiteral(R"(^\s*SELECT\s+(\[(?:[^\]]|\]\])+\](?:\s*,\s*\[(?:[^\]]|\]\])+\])*)\s+FROM\s+\[((?:[^\]]|\]\])+)\]\s*;?\s*$)"),
      QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
  static const QRegularExpression item(QStringLiteral(R"(\[((?:[^\]]|\]\])+)\])"));
  const QRegularExpressionMatch whole = shape.match(sql);
  if (!whole.hasMatch()) return nullptr;
  const QString tableName = unbracketed(whole.captured(2));
  const FileTable* table = nullptr;
  for (const auto& t : tables)
    if (sameSqlName(t->name, tableName)) table = t.get();
  if (!table) return nullptr;
  columns->clear();
  QRegularExpressionMatchIterator names = item.globalMatch(whole.captured(1));
  while (names.hasNext()) {
    const QString name = unbracketed(names.next().captured(1));
    size_t column = table->sqlNames.size();
    for (size_t c = 0; c < table->sqlNames.size(); ++c)
      if (sameSqlName(table->sqlNames[c], name)) column = c;
    if (column == table->sqlNames.size()) return nullptr;  // SQLite says what is wrong
    columns->push_back(column);
  }
  return columns->empty() ? nullptr : table;
}

// Whole-column COUNT(*), COUNT, SUM and AVG of one table with no clause, worked from the
// columns in memory as SQLite 3.40 works them over the cells the virtual table serves:
// NULLs (and NaNs) skipped; a sum of integers alone is a 64-bit integer, any real makes it
// the plain running sum of doubles in row order; AVG that sum over the count. False (SQLite
// then runs the statement) for any other shape, a text cell in a summed column, or an
// integer sum that overflows (SQLite's own error is then the one given).
// Each value's type is the one the statement's cursor gives a computed column from its row:
// adInteger for an integer, adDouble for a real or NULL.
bool columnAggregates(const std::vector<std::unique_ptr<FileTable>>& tables, const QString& sql,
                      std::vector<Value>* values, std::vector<int>* types, FileTable** target,
                      std::vector<size_t>* used) {
  static const QRegularExpression shape(
      QStringLiteral(R"(^\s*SELECT\s+(.+?)\s+FROM\s+\[((?:[^\]]|\]\])+)\]\s*;?\s*$)"),
      QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
  static const QRegularExpression term(
      QStringLiteral(R"(\s*(COUNT|SUM|AVG)\s*\(\s*(\*|\[((?:[^\]]|\]\])+)\])\s*\)(?:\s+AS\s+\[(?:[^\]]|\]\])+\])?\s*(,|$))"),
      QRegularExpression::CaseInsensitiveOption);
  const QRegularExpressionMatch whole = shape.match(sql);
  if (!whole.hasMatch()) return false;
  const QString tableName = unbracketed(whole.captured(2));
  FileTable* table = nullptr;
  for (const auto& t : tables)
    if (sameSqlName(t->name, tableName)) table = t.get();
  if (!table) return false;
  enum Op { CountAll, Count, Sum, Avg };
  struct Term { Op op; size_t column; };
  std::vector<Term> terms;
  const QString list = whole.captured(1);
  qsizetype at = 0;
  while (at < list.size()) {
    const QRegularExpressionMatch m =
        term.match(list, at, QRegularExpression::NormalMatch, QRegularExpression::AnchorAtOffsetMatchOption);
    if (!m.hasMatch()) return false;
    const QString op = m.captured(1).toUpper();
    Term t{op == QLatin1String("SUM") ? Sum : op == QLatin1String("AVG") ? Avg : Count, 0};
    if (m.captured(2) == QLatin1String("*")) {
      if (t.op != Count) return false;
      t.op = CountAll;
    } else {
      const QString name = unbracketed(m.captured(3));
      t.column = table->sqlNames.size();
      for (size_t c = 0; c < table->sqlNames.size(); ++c)
        if (sameSqlName(table->sqlNames[c], name)) t.column = c;
      if (t.column == table->sqlNames.size()) return false;
    }
    terms.push_back(t);
    at = m.capturedEnd(0);
    if (m.captured(4).isEmpty()) break;
  }
  if (terms.empty() || at < list.size()) return false;
  *target = table;
  values->clear();
  types->clear();
  used->clear();
  for (const Term& t : terms)
    if (t.op != CountAll) used->push_back(t.column);
  if (!table->hasColumns(*used)) return true;  // the caller reads them and asks again
  const size_t rows = table->rowCount();
  for (const Term& t : terms) {
    if (t.op == CountAll) {
      values->push_back(Value::fromNumber(static_cast<double>(rows)));
      types->push_back(adInteger);
      continue;
    }
    const ColumnData& data = table->data[t.column];
    const size_t filled = std::min(rows, data.size());  // the rows past a short column are NULL
    const bool integerColumn = isIntegerType(table->columns[t.column].type);
    int64_t count = 0, integerSum = 0;
    double sum = 0;
    bool approximate = false, overflow = false;
    for (size_t r = 0; r < filled; ++r) {
      const uint8_t kind = data.kind[r];
      if (kind == ColumnData::Null) continue;
      if (kind == ColumnData::Text) {
        if (t.op != Count) return false;
        ++count;
        continue;
      }
      double x = data.number[r];
      if (kind == ColumnData::Boolean) {
        x = x != 0 ? -1 : 0;
      } else if (std::isnan(x)) {
        continue;  // served as NULL
      }
      ++count;
      if (t.op == Count) continue;
      if (kind == ColumnData::Boolean || (kind == ColumnData::Number && integerColumn && wholeInt64(x))) {
        const int64_t v = static_cast<int64_t>(x);
        sum += static_cast<double>(v);
        if (!approximate && !overflow && __builtin_add_overflow(integerSum, v, &integerSum)) overflow = true;
      } else {
        sum += x;
        approximate = true;
      }
    }
    if (t.op == Count) {
      values->push_back(Value::fromNumber(static_cast<double>(count)));
      types->push_back(adInteger);
    } else if (count == 0) {
      values->push_back(Value::null());
      types->push_back(adDouble);
    } else if (t.op == Sum && overflow) {
      return false;
    } else {
      const bool real = t.op == Avg || approximate;
      const double x = t.op == Avg ? sum / static_cast<double>(count) : approximate ? sum : static_cast<double>(integerSum);
      // A NaN result (infinities of both signs) is NULL, as SQLite takes it.
      values->push_back(real && std::isnan(x) ? Value::null() : Value::fromNumber(x));
      types->push_back(real ? adDouble : adInteger);
    }
  }
  return true;
}

}  // namespace

std::unique_ptr<Cursor> FileStore::columnExtremes(const QString& sql, QString* error, bool* handled) {
  *handled = false;
  static const QRegularExpression shape(
      QStringLiteral(R"(^\s*SELECT\s+(.+?)\s+FROM\s+\[((?:[^\]]|\]\])+)\]\s*;?\s*$)"),
      QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
  static const QRegularExpression term(
      QStringLiteral(R"(\s*(MAX|MIN)\s*\(\s*\[((?:[^\]]|\]\])+)\]\s*\)\s+AS\s+\[((?:[^\]]|\]\])+)\]\s*(,|$))"),
      QRegularExpression::CaseInsensitiveOption);
  const QRegularExpressionMatch whole = shape.match(sql);
  if (!whole.hasMatch()) return nullptr;
  const QString tableName = unbracketed(whole.captured(2));
  FileTable* table = nullptr;
  for (const auto& t : tables_)
    if (sameSqlName(t->name, tableName)) table = t.get();
  if (!table) return nullptr;  // a view or an unknown name: SQLite says what it makes of it

  struct Term { bool max; size_t column; QString alias; };
  std::vector<Term> terms;
  const QString list = whole.captured(1);
  qsizetype at = 0;
  while (at < list.size()) {
    const QRegularExpressionMatch m = term.match(list, at, QRegularExpression::NormalMatch,
                                                 QRegularExpression::AnchorAtOffsetMatchOption);
    if (!m.hasMatch()) return nullptr;
    const QString name = unbracketed(m.captured(2));
    size_t column = table->sqlNames.size();
    for (size_t c = 0; c < table->sqlNames.size(); ++c)
      if (sameSqlName(table->sqlNames[c], name)) column = c;
    if (column == table->sqlNames.size()) return nullptr;
    terms.push_back({m.captured(1).compare(QLatin1String("MAX"), Qt::CaseInsensitive) == 0, column,
                     unbracketed(m.captured(3))});
    at = m.capturedEnd(0);
    if (m.captured(4).isEmpty()) break;
  }
  if (terms.empty() || at < list.size()) return nullptr;

  *handled = true;
  std::vector<size_t> used;
  for (const Term& t : terms) used.push_back(t.column);
  if (!ensureColumns(*table, used, error)) return nullptr;
  std::vector<MemoryCursor::Column> columns;
  std::vector<Value> row;
  const size_t rows = table->rowCount();
  // As SQLite's max() and min(): NULLs skipped, the first of equal values kept. Both of a
  // column in one pass over it.
  std::map<size_t, std::pair<SqlItem, SqlItem>> extremes;
  for (const Term& t : terms) {
    if (extremes.count(t.column)) continue;
    const ColumnData& data = table->data[t.column];
    const size_t filled = std::min(rows, data.size());  // the rows past a short column are NULL
    SqlItem high, low;
    for (size_t r = 0; r < filled; ++r) {
      // A plain number within the extremes found already (a NaN always is) needs no item:
      // nearly every cell of a numeric field.
      if (data.kind[r] == ColumnData::Number && high.cls == SqlItem::Numeric && low.cls == SqlItem::Numeric &&
          !(data.number[r] > high.number) && !(data.number[r] < low.number))
        continue;
      const SqlItem item = sqlItem(*table, t.column, r);
      if (item.cls == SqlItem::Null) continue;
      if (high.cls == SqlItem::Null || compareItems(item, high) > 0) high = item;
      if (low.cls == SqlItem::Null || compareItems(item, low) < 0) low = item;
    }
    extremes[t.column] = {high, low};
  }
  for (const Term& t : terms) {
    const SqlItem best = t.max ? extremes[t.column].first : extremes[t.column].second;
    switch (best.cls) {
      case SqlItem::Null:
        columns.push_back({t.alias, adDouble});
        row.push_back(Value::null());
        break;
      case SqlItem::Numeric:
        columns.push_back({t.alias, best.integer ? adInteger : adDouble});
        row.push_back(Value::fromNumber(best.number));
        break;
      case SqlItem::Text:
        columns.push_back({t.alias, adVarWChar});
        row.push_back(Value::fromText(QString::fromUtf8(best.text.data(), static_cast<qsizetype>(best.text.size()))));
        break;
    }
  }
  return std::make_unique<MemoryCursor>(std::move(columns), std::vector<std::vector<Value>>{std::move(row)});
}

std::unique_ptr<Cursor> FileStore::query(const QString& sql, QString* error) {
  if (!ready(error)) return nullptr;
  // Tables not yet used are made known to SQLite when the statement names them; one that
  // cannot be opened says why rather than "no such table".
  for (const auto& t : tables_)
    if (!t->declared && namesTable(sql, t->name) && !ensureDeclared(*t, error)) return nullptr;
  // A table without columns (an empty text file) has none in SELECT * either, as in the
  // schema rowset; SQLite cannot give a result without columns.
  static const QRegularExpression selectAll(QStringLiteral(R"(^\s*SELECT\s+\*\s+FROM\s+\[((?:[^\]]|\]\])+)\]\s*;?\s*$)"),
                                            QRegularExpression::CaseInsensitiveOption);
  if (const QRegularExpressionMatch all = selectAll.match(sql); all.hasMatch())
    for (const auto& t : tables_)
      if (t->columns.empty() && sameSqlName(t->name, unbracketed(all.captured(1))))
        return std::make_unique<MemoryCursor>(std::vector<MemoryCursor::Column>(), std::vector<std::vector<Value>>());
  // The load asks for each field's range in turn; SQLite would walk the table for each.
  bool handled = false;
  if (std::unique_ptr<Cursor> extremes = columnExtremes(sql, error, &handled); handled) return extremes;
  const QByteArray text = sqliteDialect(sql).toUtf8();
  sqlite3_stmt* statement = nullptr;
  const char* tail = nullptr;
  // Only reading is allowed: no ATTACH (which would create files), PRAGMA or changes.
  sqlite3_set_authorizer(db_, readOnlyAuthorizer, nullptr);
  const int prepared = sqlite3_prepare_v2(db_, text.constData(), static_cast<int>(text.size()), &statement, &tail);
  sqlite3_set_authorizer(db_, nullptr, nullptr);
  if (prepared != SQLITE_OK) {
    if (error) *error = QString::fromUtf8(sqlite3_errmsg(db_));
    sqlite3_finalize(statement);
    return nullptr;
  }
  if (!statement) {
    if (error) *error = QStringLiteral("The statement is empty.");
    return nullptr;
  }
  // One statement only: text after it could do something else than the caller meant.
  if (tail && QByteArray(tail).trimmed().size() > 0 && QByteArray(tail).trimmed() != ";") {
    if (error) *error = QStringLiteral("Characters found after end of SQL statement.");
    sqlite3_finalize(statement);
    return nullptr;
  }
  if (!sqlite3_stmt_readonly(statement)) {
    if (error) *error = QStringLiteral("The data source is read-only.");
    sqlite3_finalize(statement);
    return nullptr;
  }
  // Counts and sums of whole columns (a summary of the file) from the columns themselves,
  // without SQLite stepping through every cell; the names are the statement's.
  {
    std::vector<Value> values;
    std::vector<int> types;
    FileTable* table = nullptr;
    std::vector<size_t> used;
    if (columnAggregates(tables_, sql, &values, &types, &table, &used)) {
      QString loadError;
      bool worked = table->hasColumns(used);
      if (!worked && ensureColumns(*table, used, &loadError))
        worked = columnAggregates(tables_, sql, &values, &types, &table, &used);
      if (worked && values.size() == static_cast<size_t>(sqlite3_column_count(statement))) {
        std::vector<MemoryCursor::Column> columns;
        for (size_t c = 0; c < values.size(); ++c)
          columns.push_back({QString::fromUtf8(sqlite3_column_name(statement, static_cast<int>(c))), types[c]});
        sqlite3_finalize(statement);
        return std::make_unique<MemoryCursor>(std::move(columns), std::vector<std::vector<Value>>{std::move(values)});
      }
    }
  }
  // The load reads every record of a few columns: served from the columns themselves,
  // once they are read (a table that fails to read fails through SQLite, as before).
  std::vector<size_t> columns;
  if (const FileTable* table = plainColumnList(tables_, sql, &columns);
      table && static_cast<size_t>(sqlite3_column_count(statement)) == columns.size()) {
    FileTable& t = const_cast<FileTable&>(*table);
    QString loadError;
    if (t.hasColumns(columns) || ensureColumns(t, columns, &loadError)) {
      auto direct = std::make_unique<ColumnsCursor>(statement, t, std::move(columns));
      sqlite3_finalize(statement);
      return direct;
    }
  }
  auto cursor = std::make_unique<StatementCursor>(db_, statement);
  if (!cursor->start(error)) return nullptr;
  return cursor;
}

std::unique_ptr<Cursor> FileStore::schema(int kind, const QStringList& restrictions, QString* error) {
  const QString catalog = restrictions.value(0), schemaName = restrictions.value(1),
                tableName = restrictions.value(2), fourth = restrictions.value(3);
  std::vector<std::vector<Value>> rows;
  // File sources have neither catalogue nor schema: a restriction on them matches nothing.
  if (!catalog.isEmpty() || !schemaName.isEmpty()) {
  } else if (kind == adSchemaTables) {
    for (const auto& table : tables_) {
      if (!matches(tableName, table->name) || !matches(fourth, table->type)) continue;
      rows.push_back({Value::null(), Value::null(), Value::fromText(table->name), Value::fromText(table->type),
                      Value::null()});
    }
    return std::make_unique<MemoryCursor>(tablesRowsetColumns(), std::move(rows));
  } else if (kind == adSchemaColumns) {
    for (const auto& table : tables_) {
      if (!matches(tableName, table->name)) continue;
      // The columns of a table asked for by name that cannot be read: the reason. Unasked
      // for, a file that is no table shows nothing; one whose columns are known but cannot
      // be opened (too many of them) shows one row without a column, the reason as its
      // description, so that a list of tables made from this rowset (text files are listed
      // so) still holds it.
      if (QString failure; !ensureDeclared(*table, &failure)) {
        if (!tableName.isEmpty()) {
          if (error) *error = failure;
          return nullptr;
        }
        if (fourth.isEmpty() && !table->columns.empty())
          rows.push_back({Value::null(), Value::null(), Value::fromText(table->name), Value::null(), Value::null(),
                          Value::fromBool(true), Value::null(), Value::fromText(failure)});
        continue;
      }
      for (size_t c = 0; c < table->columns.size(); ++c) {
        const ColumnDef& column = table->columns[c];
        const QString& name = table->sqlNames[c];
        if (!matches(fourth, name)) continue;
        // The file's own name, where the store had to give the column another.
        rows.push_back({Value::null(), Value::null(), Value::fromText(table->name), Value::fromText(name),
                        Value::fromNumber(static_cast<double>(c + 1)), Value::fromBool(true),
                        Value::fromNumber(column.type),
                        name == column.name ? Value::null() : Value::fromText(column.name)});
      }
    }
  } else {
    if (error) *error = QStringLiteral("Object or provider is not capable of performing requested operation.");
    return nullptr;
  }
  return std::make_unique<MemoryCursor>(kind == adSchemaTables ? tablesRowsetColumns() : columnsRowsetColumns(),
                                        std::move(rows));
}

}  // namespace ado

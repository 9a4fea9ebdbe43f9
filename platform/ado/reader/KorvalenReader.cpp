// KorvalenReader: reads one Excel 97 workbook (FreeXL) or Access database (mdbtools) into an
// SQLite file. It runs as a process of its own so that a fault of those libraries on a
// malformed file ends this process only, never the workbench (see ReaderProcess.h).
//
//   KorvalenReader xls|access INPUT OUTPUT
//
// Values are written as the library gives them, with the library's own type numbers; the
// workbench turns them into columns. Exit 0 with OUTPUT written; 2 with one line on standard
// output saying why the file was refused; 3 for a wrong argument list.
//
// OUTPUT holds
//   tables(id, name, rows, columns)            every sheet or user table, in file order
//   columns(table_id, position, name, type)    Access: each table's columns, mdbtools types
//   cells(table_id, row, col, type, value)     xls: each non-empty cell, FreeXL cell types
//   rows<id>(c0, c1, ...)                      Access: a table's rows, each value its bytes
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

// glib first: mdbtools.h includes it inside its extern "C" block.
#include <glib.h>

#include <freexl.h>
#include <mdbtools.h>
#include <sqlite3.h>

namespace {

constexpr int kExitRefused = 2;
constexpr int kExitUsage = 3;
// The most an Excel 97 sheet holds; a file claiming more is not trusted for its size.
constexpr unsigned int kMaxSheetRows = 65536;
constexpr unsigned short kMaxSheetColumns = 256;

struct Refused {
  std::string reason;
};

class Output {
 public:
  explicit Output(const char* path) {
    std::remove(path);
    if (sqlite3_open(path, &db_) != SQLITE_OK) throw Refused{"the result file could not be made"};
    exec("PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF; BEGIN;"
         "CREATE TABLE tables(id INTEGER PRIMARY KEY, name BLOB, rows INTEGER, columns INTEGER);"
         "CREATE TABLE columns(table_id INTEGER, position INTEGER, name BLOB, type INTEGER);"
         "CREATE TABLE cells(table_id INTEGER, row INTEGER, col INTEGER, type INTEGER, value);");
  }
  ~Output() {
    sqlite3_close(db_);
  }
  void exec(const std::string& sql) {
    if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK)
      throw Refused{std::string("the result could not be written (") + sqlite3_errmsg(db_) + ")"};
  }
  sqlite3_stmt* prepare(const std::string& sql) {
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &statement, nullptr) != SQLITE_OK)
      throw Refused{std::string("the result could not be written (") + sqlite3_errmsg(db_) + ")"};
    return statement;
  }
  void step(sqlite3_stmt* statement) {
    const int rc = sqlite3_step(statement);
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
    if (rc != SQLITE_DONE) throw Refused{std::string("the result could not be written (") + sqlite3_errmsg(db_) + ")"};
  }
  void commit() { exec("COMMIT;"); }

 private:
  sqlite3* db_ = nullptr;
};

// Finalizes a statement on every way out.
struct Statement {
  sqlite3_stmt* s;
  ~Statement() { sqlite3_finalize(s); }
};

void bindBytes(sqlite3_stmt* statement, int index, const char* bytes, size_t length) {
  if (!bytes) sqlite3_bind_null(statement, index);
  else sqlite3_bind_blob64(statement, index, bytes, length, SQLITE_TRANSIENT);
}

struct XlsHandle {
  const void* h = nullptr;
  ~XlsHandle() {
    if (h) freexl_close(h);
  }
};

struct MdbFile {
  MdbHandle* h = nullptr;
  ~MdbFile() {
    if (h) mdb_close(h);
  }
};

void readXls(const char* path, Output& out) {
  XlsHandle handle;
  const int rc = freexl_open(path, &handle.h);
  if (rc != FREEXL_OK) throw Refused{"FreeXL cannot read it as a workbook (error " + std::to_string(rc) + ")"};
  Statement table{out.prepare("INSERT INTO tables VALUES (?, ?, ?, ?)")};
  Statement cell{out.prepare("INSERT INTO cells VALUES (?, ?, ?, ?, ?)")};
  unsigned int count = 0;
  freexl_get_info(handle.h, FREEXL_BIFF_SHEET_COUNT, &count);
  int id = 0;
  for (unsigned int s = 0; s < count && s <= 0xFFFF; ++s) {
    const char* name = nullptr;
    const auto index = static_cast<unsigned short>(s);
    if (freexl_get_worksheet_name(handle.h, index, &name) != FREEXL_OK ||
        freexl_select_active_worksheet(handle.h, index) != FREEXL_OK)
      continue;
    unsigned int rows = 0;
    unsigned short columns = 0;
    freexl_worksheet_dimensions(handle.h, &rows, &columns);
    rows = std::min(rows, kMaxSheetRows);
    columns = std::min(columns, kMaxSheetColumns);
    sqlite3_bind_int(table.s, 1, id);
    bindBytes(table.s, 2, name ? name : "", name ? std::strlen(name) : 0);
    sqlite3_bind_int64(table.s, 3, rows);
    sqlite3_bind_int(table.s, 4, columns);
    out.step(table.s);
    for (unsigned int r = 0; r < rows; ++r) {
      for (unsigned short c = 0; c < columns; ++c) {
        FreeXL_CellValue value;
        // A cell inside the sheet's own size that cannot be read: the sheet is damaged
        // (such a file also loses FreeXL's memory), and its values cannot be trusted.
        const int cellRc = freexl_get_cell_value(handle.h, r, c, &value);
        if (cellRc != FREEXL_OK)
          throw Refused{"FreeXL cannot read the cell at row " + std::to_string(r + 1) + ", column " +
                        std::to_string(c + 1) + " of the sheet '" + (name ? name : "") + "' (error " +
                        std::to_string(cellRc) + ")"};
        sqlite3_bind_int(cell.s, 1, id);
        sqlite3_bind_int64(cell.s, 2, r);
        sqlite3_bind_int(cell.s, 3, c);
        sqlite3_bind_int(cell.s, 4, value.type);
        switch (value.type) {
          case FREEXL_CELL_INT: sqlite3_bind_int(cell.s, 5, value.value.int_value); break;
          case FREEXL_CELL_DOUBLE: sqlite3_bind_double(cell.s, 5, value.value.double_value); break;
          case FREEXL_CELL_TEXT:
          case FREEXL_CELL_SST_TEXT:
          case FREEXL_CELL_DATE:
          case FREEXL_CELL_DATETIME:
          case FREEXL_CELL_TIME: {
            const char* text = value.value.text_value;
            if (!text || !*text) continue;
            bindBytes(cell.s, 5, text, std::strlen(text));
            break;
          }
          default:
            continue;
        }
        out.step(cell.s);
      }
    }
    ++id;
  }
}

void readAccess(const char* path, Output& out) {
  MdbFile file;
  file.h = mdb_open(path, MDB_NOFLAGS);
  MdbHandle* handle = file.h;
  if (!handle) throw Refused{"it is not an Access database"};
  mdb_set_date_fmt(handle, "%Y-%m-%d %H:%M:%S");
  if (!mdb_read_catalog(handle, MDB_TABLE)) throw Refused{"its table catalog cannot be read"};
  Statement table{out.prepare("INSERT INTO tables VALUES (?, ?, NULL, ?)")};
  Statement column{out.prepare("INSERT INTO columns VALUES (?, ?, ?, ?)")};
  int id = 0;
  for (unsigned int i = 0; i < handle->num_catalog; ++i) {
    auto* entry = static_cast<MdbCatalogEntry*>(g_ptr_array_index(handle->catalog, i));
    if (entry->object_type != MDB_TABLE || mdb_is_system_table(entry)) continue;
    MdbTableDef* definition = mdb_read_table(entry);
    if (!definition) continue;
    mdb_read_columns(definition);
    const unsigned int columns = definition->num_cols;
    sqlite3_bind_int(table.s, 1, id);
    bindBytes(table.s, 2, entry->object_name, std::strlen(entry->object_name));
    sqlite3_bind_int64(table.s, 3, columns);
    out.step(table.s);

    std::vector<std::vector<char>> bound(columns, std::vector<char>(MDB_BIND_SIZE + 1));
    std::vector<int> lengths(columns);
    std::string create = "CREATE TABLE rows" + std::to_string(id) + "(";
    std::string insert = "INSERT INTO rows" + std::to_string(id) + " VALUES (";
    for (unsigned int c = 0; c < columns; ++c) {
      auto* col = static_cast<MdbColumn*>(g_ptr_array_index(definition->columns, c));
      sqlite3_bind_int(column.s, 1, id);
      sqlite3_bind_int64(column.s, 2, c);
      bindBytes(column.s, 3, col->name, std::strlen(col->name));
      sqlite3_bind_int(column.s, 4, col->col_type);
      out.step(column.s);
      create += (c ? ",c" : "c") + std::to_string(c);
      insert += c ? ",?" : "?";
      if (col->col_type == MDB_OLE || col->col_type == MDB_BINARY) continue;
      mdb_bind_column(definition, static_cast<int>(c + 1), bound[c].data(), &lengths[c]);
    }
    if (columns == 0) create += "c0";
    out.exec(create + ");");
    if (columns > 0) {
      Statement row{out.prepare(insert + ")")};
      mdb_rewind_table(definition);
      while (mdb_fetch_row(definition)) {
        for (unsigned int c = 0; c < columns; ++c) {
          const int length = std::min(lengths[c], static_cast<int>(MDB_BIND_SIZE));
          lengths[c] = 0;
          if (length > 0) bindBytes(row.s, static_cast<int>(c + 1), bound[c].data(), static_cast<size_t>(length));
        }
        out.step(row.s);
      }
    }
    mdb_free_tabledef(definition);
    ++id;
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4 || (std::strcmp(argv[1], "xls") != 0 && std::strcmp(argv[1], "access") != 0)) {
    std::fprintf(stderr, "usage: %s xls|access INPUT OUTPUT\n", argv[0]);
    return kExitUsage;
  }
  try {
    Output out(argv[3]);
    if (std::strcmp(argv[1], "xls") == 0) readXls(argv[2], out);
    else readAccess(argv[2], out);
    out.commit();
  } catch (const Refused& refused) {
    std::printf("%s\n", refused.reason.c_str());
    std::fflush(stdout);
    return kExitRefused;
  }
  return 0;
}

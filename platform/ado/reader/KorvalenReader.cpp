// KorvalenReader: reads one Excel 95 or 97 workbook (FreeXL) or Access database (mdbtools) into an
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
//   stored(sheet, row, col, kind, number, text, xf)
//                                              xls (Excel 95 and 97 files): each number, formula
//                                              and Boolean cell as the file stores it
//                                              (kind 1 number, 2 text, 3 Boolean, 4 none),
//                                              which FreeXL gives by the cell's display
//                                              format or, for formulas, not at all
//   formats(xf, format, code)                  xls: each cell format's number format
//   book(date1904)                             xls: 1 when dates count from 1904
//   rows<id>(c0, c1, ...)                      Access: a table's rows, each value its bytes
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

// glib first: mdbtools.h includes it inside its extern "C" block.
#include <glib.h>

#include <freexl.h>
#include <gsf/gsf-infile-msole.h>
#include <gsf/gsf-infile.h>
#include <gsf/gsf-input-stdio.h>
#include <gsf/gsf-utils.h>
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
         "CREATE TABLE cells(table_id INTEGER, row INTEGER, col INTEGER, type INTEGER, value);"
         "CREATE TABLE stored(sheet BLOB, row INTEGER, col INTEGER, kind INTEGER, number REAL, text BLOB, xf INTEGER);"
         "CREATE TABLE formats(xf INTEGER, format INTEGER, code BLOB);"
         "CREATE TABLE book(date1904 INTEGER);");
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

// ---- the values an Excel 97 workbook stores -------------------------------------------

// The workbook stream of the compound file ("Workbook" from Excel 97 on, "Book" before), or
// empty (not a compound file, no stream).
std::string workbookStream(const char* path) {
  std::string bytes;
  gsf_init();
  GError* error = nullptr;
  GsfInput* input = gsf_input_stdio_new(path, &error);
  if (error) g_error_free(error);
  if (!input) return bytes;
  error = nullptr;
  GsfInfile* infile = gsf_infile_msole_new(input, &error);
  if (error) g_error_free(error);
  g_object_unref(input);
  if (!infile) return bytes;
  GsfInput* stream = gsf_infile_child_by_name(infile, "Workbook");
  if (!stream) stream = gsf_infile_child_by_name(infile, "Book");
  if (stream) {
    const gsf_off_t size = gsf_input_size(stream);
    // An Excel 97 workbook stream is far below this; more is not read on the file's word.
    if (size > 0 && size <= (gsf_off_t(1) << 30)) {
      bytes.resize(static_cast<size_t>(size));
      if (!gsf_input_read(stream, static_cast<size_t>(size), reinterpret_cast<guint8*>(bytes.data()))) bytes.clear();
    }
    g_object_unref(stream);
  }
  g_object_unref(infile);
  return bytes;
}

unsigned u16(const unsigned char* p) { return p[0] | (p[1] << 8); }
uint32_t u32(const unsigned char* p) { return u16(p) | (static_cast<uint32_t>(u16(p + 2)) << 16); }
double f64(const unsigned char* p) {
  double x;
  std::memcpy(&x, p, 8);
  return x;
}

// An RK number: a 30-bit integer or the high bits of a double, possibly divided by 100.
double rkValue(uint32_t rk) {
  double x;
  if (rk & 2) {
    x = static_cast<double>(static_cast<int32_t>(rk) >> 2);
  } else {
    const uint64_t bits = static_cast<uint64_t>(rk & 0xFFFFFFFCu) << 32;
    std::memcpy(&x, &bits, 8);
  }
  return (rk & 1) ? x / 100 : x;
}

void appendUtf8(std::string& out, unsigned code) {
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xC0 | (code >> 6));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (code >> 12));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
}

// Characters of a BIFF8 string from p (flags byte first), count given; UTF-8. Surrogate
// pairs are joined; what the record does not hold is left out.
std::string biffChars(const unsigned char* p, const unsigned char* end, unsigned count) {
  std::string out;
  if (p >= end) return out;
  const bool wide = *p & 1;
  const bool rich = *p & 8, phonetic = *p & 4;
  ++p;
  if (rich) p += 2;
  if (phonetic) p += 4;
  for (unsigned i = 0; i < count && p < end; ++i) {
    if (!wide) {
      appendUtf8(out, *p++);
      continue;
    }
    if (end - p < 2) break;
    unsigned code = u16(p);
    p += 2;
    if (code >= 0xD800 && code < 0xDC00 && end - p >= 2 && u16(p) >= 0xDC00 && u16(p) < 0xE000) {
      code = 0x10000 + ((code - 0xD800) << 10) + (u16(p) - 0xDC00);
      p += 2;
      out += static_cast<char>(0xF0 | (code >> 18));
      out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (code & 0x3F));
      continue;
    }
    appendUtf8(out, code);
  }
  return out;
}

// Characters of an Excel 95 string: one byte each in the workbook's code page; UTF-8. A code
// page iconv does not know reads as Windows-1252, the one such workbooks mostly have.
std::string byteChars(const unsigned char* p, const unsigned char* end, unsigned count, unsigned codePage) {
  if (p >= end) return std::string();
  const auto length = static_cast<gssize>(std::min<size_t>(count, static_cast<size_t>(end - p)));
  const auto* bytes = reinterpret_cast<const char*>(p);
  const std::string named = codePage == 367 ? std::string("ASCII")
                            : codePage == 10000 ? std::string("MACINTOSH")
                            : codePage == 0 || codePage == 1200 || codePage >= 32768 ? std::string("CP1252")
                                                                                   : "CP" + std::to_string(codePage);
  for (const std::string& from : {named, std::string("CP1252")}) {
    gsize written = 0;
    gchar* text = g_convert_with_fallback(bytes, length, "UTF-8", from.c_str(), "?", nullptr, &written, nullptr);
    if (!text) continue;
    std::string out(text, written);
    g_free(text);
    return out;
  }
  std::string out;
  for (gssize i = 0; i < length; ++i) appendUtf8(out, p[i]);
  return out;
}

// Reads the stored values of every worksheet of a BIFF8 (Excel 97) or BIFF5 (Excel 95)
// workbook stream into `stored`, `formats` and `book`. Other versions write nothing:
// FreeXL's values stand.
void readStoredValues(const char* path, Output& out) {
  const std::string stream = workbookStream(path);
  const auto* begin = reinterpret_cast<const unsigned char*>(stream.data());
  const auto* end = begin + stream.size();
  if (stream.size() < 8 || u16(begin) != 0x0809 || u16(begin + 2) < 4) return;
  const unsigned version = u16(begin + 4);
  if (version != 0x0600 && version != 0x0500) return;
  // Excel 95 strings are bytes of the code page, without the flags byte of Excel 97's.
  const bool biff5 = version == 0x0500;
  unsigned codePage = 1252;
  const auto chars = [&](const unsigned char* p, const unsigned char* limit, unsigned count) {
    return biff5 ? byteChars(p, limit, count, codePage) : biffChars(p, limit, count);
  };

  struct SheetStart { uint32_t offset; std::string name; };
  std::vector<SheetStart> sheets;
  std::vector<std::pair<unsigned, unsigned>> xfFormats;  // (xf, format)
  std::vector<std::pair<unsigned, std::string>> codes;
  bool date1904 = false;
  // The globals: up to the first EOF record.
  for (const unsigned char* p = begin; end - p >= 4;) {
    const unsigned type = u16(p), length = u16(p + 2);
    const unsigned char* data = p + 4;
    if (static_cast<size_t>(end - data) < length) break;
    p = data + length;
    if (type == 0x000A) break;  // EOF
    if (type == 0x0042 && length >= 2) {  // CODEPAGE: before the names and texts
      codePage = u16(data);
    } else if (type == 0x0085 && length >= 8) {  // BOUNDSHEET: worksheets only
      if (data[5] == 0) sheets.push_back({u32(data), chars(data + 7, data + length, data[6])});
    } else if (type == 0x0022 && length >= 2) {  // DATEMODE
      date1904 = u16(data) == 1;
    } else if (type == 0x041E && biff5 && length >= 3) {  // FORMAT, its length one byte
      codes.emplace_back(u16(data), chars(data + 3, data + length, data[2]));
    } else if (type == 0x041E && !biff5 && length >= 5) {  // FORMAT
      codes.emplace_back(u16(data), biffChars(data + 4, data + length, u16(data + 2)));
    } else if (type == 0x00E0 && length >= 4) {  // XF
      xfFormats.emplace_back(static_cast<unsigned>(xfFormats.size()), u16(data + 2));
    }
  }
  {
    Statement book{out.prepare("INSERT INTO book VALUES (?)")};
    sqlite3_bind_int(book.s, 1, date1904 ? 1 : 0);
    out.step(book.s);
    Statement format{out.prepare("INSERT INTO formats VALUES (?, ?, ?)")};
    for (const auto& [xf, id] : xfFormats) {
      sqlite3_bind_int(format.s, 1, static_cast<int>(xf));
      sqlite3_bind_int(format.s, 2, static_cast<int>(id));
      for (const auto& [codeId, code] : codes)
        if (codeId == id) bindBytes(format.s, 3, code.data(), code.size());
      out.step(format.s);
    }
  }
  Statement cell{out.prepare("INSERT INTO stored VALUES (?, ?, ?, ?, ?, ?, ?)")};
  for (const SheetStart& sheet : sheets) {
    if (sheet.offset >= stream.size()) continue;
    const auto put = [&](unsigned row, unsigned col, int kind, double number, const std::string* text, unsigned xf) {
      if (row >= kMaxSheetRows || col >= kMaxSheetColumns) return;
      bindBytes(cell.s, 1, sheet.name.data(), sheet.name.size());
      sqlite3_bind_int64(cell.s, 2, row);
      sqlite3_bind_int(cell.s, 3, static_cast<int>(col));
      sqlite3_bind_int(cell.s, 4, kind);
      sqlite3_bind_double(cell.s, 5, number);
      if (text) bindBytes(cell.s, 6, text->data(), text->size());
      else sqlite3_bind_null(cell.s, 6);
      sqlite3_bind_int(cell.s, 7, static_cast<int>(xf));
      out.step(cell.s);
    };
    // A formula whose result is text: the STRING record that follows holds it.
    bool pendingText = false;
    unsigned pendingRow = 0, pendingCol = 0, pendingXf = 0;
    int depth = 0;
    for (const unsigned char* p = begin + sheet.offset; end - p >= 4;) {
      const unsigned type = u16(p), length = u16(p + 2);
      const unsigned char* data = p + 4;
      if (static_cast<size_t>(end - data) < length) break;
      p = data + length;
      if (type == 0x0809) {  // BOF: of this sheet, or of an embedded chart
        ++depth;
        continue;
      }
      if (type == 0x000A) {  // EOF
        if (--depth <= 0) break;
        continue;
      }
      if (depth != 1) continue;
      // The formula's STRING follows it, after the shared or array formula it may define.
      if (pendingText && type != 0x0207 && type != 0x04BC && type != 0x0221 && type != 0x0236) pendingText = false;
      switch (type) {
        case 0x0203:  // NUMBER
          if (length >= 14) put(u16(data), u16(data + 2), 1, f64(data + 6), nullptr, u16(data + 4));
          break;
        case 0x027E:  // RK
          if (length >= 10) put(u16(data), u16(data + 2), 1, rkValue(u32(data + 6)), nullptr, u16(data + 4));
          break;
        case 0x00BD:  // MULRK
          if (length >= 6) {
            const unsigned row = u16(data), first = u16(data + 2);
            const unsigned count = (length - 6) / 6;
            for (unsigned k = 0; k < count; ++k)
              put(row, first + k, 1, rkValue(u32(data + 4 + 6 * k + 2)), nullptr, u16(data + 4 + 6 * k));
          }
          break;
        case 0x0205:  // BOOLERR
          if (length >= 8) {
            const bool error = data[7] != 0;
            put(u16(data), u16(data + 2), error ? 4 : 3, error ? 0 : (data[6] ? -1 : 0), nullptr, u16(data + 4));
          }
          break;
        case 0x0006:  // FORMULA: the result the file stores with it
          if (length >= 20) {
            const unsigned row = u16(data), col = u16(data + 2), xf = u16(data + 4);
            const unsigned char* result = data + 6;
            if (u16(result + 6) != 0xFFFF) {
              put(row, col, 1, f64(result), nullptr, xf);
            } else if (result[0] == 0) {
              pendingText = true;
              pendingRow = row;
              pendingCol = col;
              pendingXf = xf;
            } else if (result[0] == 1) {
              put(row, col, 3, result[2] ? -1 : 0, nullptr, xf);
            } else {
              put(row, col, 4, 0, nullptr, xf);  // an error or an empty text
            }
          }
          break;
        case 0x0207:  // STRING
          if (pendingText && length >= (biff5 ? 2u : 3u)) {
            const std::string text = chars(data + 2, data + length, u16(data));
            put(pendingRow, pendingCol, text.empty() ? 4 : 2, 0, &text, pendingXf);
          }
          pendingText = false;
          break;
        default:
          break;
      }
    }
  }
}

// What a FreeXL failure says of the file, in words a user can act on.
std::string xlsFault(int rc) {
  switch (rc) {
    case FREEXL_FILE_NOT_FOUND: return "it cannot be opened";
    case FREEXL_INSUFFICIENT_MEMORY: return "it needs more memory than there is";
    case FREEXL_INVALID_CFBF_HEADER: case FREEXL_CFBF_INVALID_SIGNATURE: case FREEXL_CFBF_INVALID_SECTOR_SIZE:
      return "it is not an Excel 97-2003 workbook";
    case FREEXL_BIFF_INVALID_BOF: case FREEXL_BIFF_WORKBOOK_NOT_FOUND: return "it holds no workbook that can be read";
    case FREEXL_BIFF_INVALID_SST: case FREEXL_BIFF_ILLEGAL_SST_INDEX: return "its list of texts is damaged";
    case FREEXL_INVALID_CHARACTER: case FREEXL_UNSUPPORTED_CHARSET: return "its texts are in a character set that cannot be read";
    default: return "it is damaged";
  }
}

void readXls(const char* path, Output& out) {
  XlsHandle handle;
  const int rc = freexl_open(path, &handle.h);
  if (rc != FREEXL_OK) throw Refused{"it cannot be read as a workbook: " + xlsFault(rc)};
  Statement table{out.prepare("INSERT INTO tables VALUES (?, ?, ?, ?)")};
  Statement cell{out.prepare("INSERT INTO cells VALUES (?, ?, ?, ?, ?)")};
  unsigned int count = 0;
  // FreeXL may open a file and still hold nothing of it: no sheet to list is then no
  // workbook to read, not an empty one.
  const int infoRc = freexl_get_info(handle.h, FREEXL_BIFF_SHEET_COUNT, &count);
  if (infoRc != FREEXL_OK)
    throw Refused{"its list of sheets cannot be read: " + xlsFault(infoRc)};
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
          throw Refused{"the cell at row " + std::to_string(r + 1) + ", column " + std::to_string(c + 1) +
                        " of the sheet '" + (name ? name : "") + "' cannot be read: " + xlsFault(cellRc)};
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
  readStoredValues(path, out);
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

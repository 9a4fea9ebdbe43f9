#include "platform/ado/OdbcSource.h"

#include "platform/ado/AdoTypes.h"
#include "platform/ado/ConnectionString.h"
#include "platform/ado/PostgresCopy.h"

#include <sql.h>
#include <sqlext.h>
#include <sqlucode.h>

#include <malloc.h>

#include <algorithm>
#include <mutex>
#include <vector>

namespace ado {

static_assert(sizeof(SQLWCHAR) == sizeof(char16_t), "the driver manager must use 2-byte wide characters");

int adoTypeOfSqlType(int sqlType) {
  switch (sqlType) {
    case SQL_SMALLINT: return adSmallInt;
    case SQL_INTEGER: return adInteger;
    case SQL_REAL: return adSingle;
    case SQL_FLOAT: case SQL_DOUBLE: return adDouble;
    case SQL_BIT: return adBoolean;
    case SQL_TINYINT: return adTinyInt;
    case SQL_BIGINT: return adBigInt;
    case SQL_NUMERIC: case SQL_DECIMAL: return adNumeric;
    case SQL_TYPE_DATE: case SQL_DATE: return adDBDate;
    case SQL_TYPE_TIME: case SQL_TIME: return adDBTime;
    case SQL_TYPE_TIMESTAMP: case SQL_TIMESTAMP: return adDBTimeStamp;
    case SQL_CHAR: return adChar;
    case SQL_VARCHAR: return adVarChar;
    case SQL_LONGVARCHAR: return adLongVarChar;
    case SQL_WCHAR: return adWChar;
    case SQL_WVARCHAR: return adVarWChar;
    case SQL_WLONGVARCHAR: return adLongVarWChar;
    case SQL_GUID: return adGUID;
    case SQL_BINARY: return adBinary;
    case SQL_VARBINARY: return adVarBinary;
    case SQL_LONGVARBINARY: return adLongVarBinary;
    default: return adVarWChar;
  }
}

namespace {

QString fromWide(const SQLWCHAR* text, qsizetype length = -1) {
  return QString::fromUtf16(reinterpret_cast<const char16_t*>(text), length);
}

std::u16string toWide(const QString& text) { return text.toStdU16String(); }

SQLWCHAR* wide(std::u16string& text) { return reinterpret_cast<SQLWCHAR*>(text.data()); }

QString diagnostics(SQLSMALLINT handleType, SQLHANDLE handle) {
  QStringList messages;
  for (SQLSMALLINT record = 1; record < 10; ++record) {
    SQLWCHAR state[8] = {0};
    SQLWCHAR message[1024] = {0};
    SQLINTEGER native = 0;
    SQLSMALLINT length = 0;
    const SQLRETURN rc = SQLGetDiagRecW(handleType, handle, record, state, &native, message,
                                        static_cast<SQLSMALLINT>(std::size(message)), &length);
    if (!SQL_SUCCEEDED(rc)) break;
    messages << fromWide(message, std::min<qsizetype>(length, std::size(message) - 1));
  }
  return messages.isEmpty() ? QStringLiteral("The ODBC driver reported an error.") : messages.join(QLatin1Char('\n'));
}

// How a column's values come from the driver: as a double, a time or a timestamp (each
// of a fixed size, so they can be bound to arrays a block of rows long), or as text. In a
// block a number may come as its short text (NumberText), parsed here.
enum class OdbcReading { Number, Time, Timestamp, Text, NumberText };

// Room for the text of a double, an integer or a big integer ("-1.2345678901234567e-308").
constexpr SQLLEN kNumberTextWidth = 32;

// Server types whose text is a plain number of bounded length.
bool hasShortNumberText(int sqlType) {
  switch (sqlType) {
    case SQL_DOUBLE: case SQL_FLOAT: case SQL_REAL: case SQL_INTEGER: case SQL_SMALLINT: case SQL_TINYINT:
    case SQL_BIGINT:
      return true;
    default:
      return false;
  }
}

OdbcReading odbcReadingOf(int type) {
  if (type == adBoolean || isIntegerType(type) || type == adSingle || type == adDouble || type == adNumeric ||
      type == adCurrency || type == adDecimal)
    return OdbcReading::Number;
  if (type == adDBTime) return OdbcReading::Time;
  if (isDateTimeType(type)) return OdbcReading::Timestamp;
  return OdbcReading::Text;
}

// The values as the workbench sees them, the same whether read one by one or from a block.
void setOdbcNumber(Value& v, int type, double x, SQLLEN indicator) {
  if (indicator == SQL_NULL_DATA) {
    v.kind = Value::Null;
    return;
  }
  v.kind = type == adBoolean ? Value::Boolean : Value::Number;
  v.number = type == adBoolean ? (x != 0 ? -1 : 0) : x;
}

// A number's text from the driver; one cut short by the buffer (never for these types) must
// not read as a number.
void setOdbcNumberText(Value& v, const char* text, SQLLEN indicator) {
  if (indicator == SQL_NULL_DATA) {
    v.kind = Value::Null;
    return;
  }
  const size_t length = static_cast<size_t>(std::clamp<SQLLEN>(indicator, 0, kNumberTextWidth - 1));
  if (indicator >= 0 && indicator < kNumberTextWidth) {
    setServerNumberText(v, text, length);
    return;
  }
  v.kind = Value::Text;
  v.text = QString::fromLatin1(text, static_cast<qsizetype>(length));
}

void setOdbcTime(Value& v, const SQL_TIME_STRUCT& t, SQLLEN indicator) {
  if (indicator == SQL_NULL_DATA) {
    v.kind = Value::Null;
    return;
  }
  v.kind = Value::Date;
  v.number = (t.hour * 3600 + t.minute * 60 + t.second) / 86400.0;
}

void setOdbcTimestamp(Value& v, const SQL_TIMESTAMP_STRUCT& t, SQLLEN indicator) {
  if (indicator == SQL_NULL_DATA) {
    v.kind = Value::Null;
    return;
  }
  v.kind = Value::Date;
  const double day = dayNumberFromDate(t.year, t.month, t.day);
  const double fraction = (t.hour * 3600 + t.minute * 60 + t.second + t.fraction / 1e9) / 86400.0;
  v.number = day < 0 ? day - fraction : day + fraction;
}

// Rows a server cursor hands over a round trip.
constexpr int kServerFetchRows = 4096;

// Rows a block fetch asks for: about a megabyte of bound values, within 64 and 4096 rows.
SQLULEN odbcBlockRows(size_t columns) {
  constexpr size_t kBytes = size_t{1} << 20;
  const size_t perRow = std::max<size_t>(1, columns) * (sizeof(SQL_TIMESTAMP_STRUCT) + sizeof(SQLLEN));
  return static_cast<SQLULEN>(std::clamp<size_t>(kBytes / perRow, 64, 4096));
}

// The driver's own items that make it read a result as it is fetched instead of holding
// all of it first, unless the link sets them itself. psqlODBC would otherwise keep a whole
// result in memory, as text, before the first row is read (and hand Booleans over as text
// "1"/"0"); through a server cursor it holds one fetch of rows at a time. Its logs stay off
// whatever the driver's registration says (Debian's turns CommLog on, which leaves a file in
// /tmp for every connection). The SQLite driver steps the statement row by row instead of
// reading the whole result at once, and never makes a database file that is not there.
QString streamingConnectionString(Attributes items, bool* numbersAsText) {
  const QString driver = attribute(items, QStringLiteral("Driver"));
  *numbersAsText = driver.contains(QLatin1String("postgres"), Qt::CaseInsensitive);
  const bool fetchGiven = hasAttribute(items, QStringLiteral("UseDeclareFetch"));
  auto add = [&](const char* key, const QString& value) {
    if (!hasAttribute(items, QLatin1String(key))) items.append({QLatin1String(key), value});
  };
  if (driver.contains(QLatin1String("postgres"), Qt::CaseInsensitive)) {
    add("BoolsAsChar", QStringLiteral("0"));
    if (!fetchGiven) {
      add("UseDeclareFetch", QStringLiteral("1"));
      add("Fetch", QString::number(kServerFetchRows));
    }
    add("CommLog", QStringLiteral("0"));
    add("Debug", QStringLiteral("0"));
  } else if (driver.contains(QLatin1String("sqlite"), Qt::CaseInsensitive)) {
    add("StepAPI", QStringLiteral("1"));
    add("NoCreat", QStringLiteral("1"));
  }
  return driverConnectionString(items).text;
}

// psqlODBC counts its connections with logs on and with logs off; when it closes the last
// one it falls back to its registration's CommLog (1 on Debian) before closing the server
// connection, and writes that into /tmp/psqlodbc_<program>_<user><pid>.log. A connection
// that fails after the driver has read its string stays counted, logs off, for as long as
// its handle lives: one, failing on its port before it reaches any network, is kept for the
// life of the program.
void keepPsqlOdbcLogsOff(const QString& driver) {
  static std::once_flag once;
  std::call_once(once, [&] {
    SQLHENV env = SQL_NULL_HENV;
    SQLHDBC dbc = SQL_NULL_HDBC;
    if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env))) return;
    SQLSetEnvAttr(env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
    if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_DBC, env, &dbc))) return;
    std::u16string text = toWide(driverConnectionString({{QStringLiteral("Driver"), driver},
                                                         {QStringLiteral("Server"), QStringLiteral("127.0.0.1")},
                                                         {QStringLiteral("Port"), QStringLiteral("none")},
                                                         {QStringLiteral("CommLog"), QStringLiteral("0")},
                                                         {QStringLiteral("Debug"), QStringLiteral("0")}})
                                     .text);
    SQLSMALLINT outLength = 0;
    SQLDriverConnectW(dbc, nullptr, wide(text), SQL_NTS, nullptr, 0, &outLength, SQL_DRIVER_NOPROMPT);
    // The handles stay: freeing them could unload the driver and its count with it.
  });
}

// Handles are shared between the connection and its open statements.
struct OdbcEnvironment {
  SQLHENV env = SQL_NULL_HENV;
  ~OdbcEnvironment() {
    if (env != SQL_NULL_HENV) SQLFreeHandle(SQL_HANDLE_ENV, env);
  }
};

struct OdbcHandles {
  std::shared_ptr<OdbcEnvironment> environment;
  SQLHDBC dbc = SQL_NULL_HDBC;
  bool connected = false;
  // A result with rows still to come is being read on this connection.
  bool reading = false;
  ~OdbcHandles() {
    if (connected) SQLDisconnect(dbc);
    if (dbc != SQL_NULL_HDBC) SQLFreeHandle(SQL_HANDLE_DBC, dbc);
  }
};

// Connects one more connection of the link; null with *error.
std::shared_ptr<OdbcHandles> connectOdbc(const std::shared_ptr<OdbcEnvironment>& environment, const std::u16string& text,
                                         QString* error) {
  auto handles = std::make_shared<OdbcHandles>();
  handles->environment = environment;
  if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_DBC, environment->env, &handles->dbc))) {
    handles->dbc = SQL_NULL_HDBC;
    if (error) *error = diagnostics(SQL_HANDLE_ENV, environment->env);
    return nullptr;
  }
  SQLSetConnectAttr(handles->dbc, SQL_ATTR_LOGIN_TIMEOUT, reinterpret_cast<SQLPOINTER>(15), 0);
  std::u16string in = text;
  SQLWCHAR out[2048];
  SQLSMALLINT outLength = 0;
  const SQLRETURN rc = SQLDriverConnectW(handles->dbc, nullptr, wide(in), SQL_NTS, out,
                                         static_cast<SQLSMALLINT>(std::size(out)), &outLength, SQL_DRIVER_NOPROMPT);
  if (!SQL_SUCCEEDED(rc)) {
    if (error) *error = diagnostics(SQL_HANDLE_DBC, handles->dbc);
    return nullptr;
  }
  handles->connected = true;
  return handles;
}

// The connections of one data link. A connection serves one result with rows still to
// come at a time; a statement issued meanwhile runs on another connection of the link,
// opened when first needed and kept. A driver that streams a result (a server cursor, a
// result read as it is fetched) is then never disturbed mid-way: psqlODBC's cursor lives in
// a transaction that a failed statement on its connection rolls back, after which the
// driver reports the end of the rows as if the result were complete; other drivers allow
// no second statement while a result is pending.
class OdbcLink {
 public:
  OdbcLink(std::shared_ptr<OdbcEnvironment> environment, std::u16string text, std::shared_ptr<OdbcHandles> first,
           bool numbersAsText, std::unique_ptr<PostgresCopyLink> copy)
      : environment_(std::move(environment)), text_(std::move(text)), numbersAsText_(numbersAsText),
        copy_(std::move(copy)) {
    connections_.push_back(std::move(first));
  }
  // A PostgreSQL link whose results of numbers may come through COPY; null for others.
  PostgresCopyLink* copy() const { return copy_.get(); }
  const std::shared_ptr<OdbcHandles>& first() const { return connections_.front(); }
  // The driver has the server's text of each number and converts it value by value
  // (psqlODBC: with a locale look-up and the C library's strtod each time); parsed here from
  // that same text it gives the same doubles at a fraction of the cost.
  bool numbersAsText() const { return numbersAsText_; }
  std::shared_ptr<OdbcHandles> idle(QString* error) {
    for (const auto& c : connections_)
      if (!c->reading) return c;
    auto added = connectOdbc(environment_, text_, error);
    if (added) connections_.push_back(added);
    return added;
  }

 private:
  std::shared_ptr<OdbcEnvironment> environment_;
  std::u16string text_;
  bool numbersAsText_;
  std::unique_ptr<PostgresCopyLink> copy_;
  std::vector<std::shared_ptr<OdbcHandles>> connections_;
};

// A statement handle on an idle connection of the link; null with *error.
SQLHSTMT allocateStatement(OdbcLink& link, std::shared_ptr<OdbcHandles>* on, QString* error) {
  std::shared_ptr<OdbcHandles> handles = link.idle(error);
  if (!handles) return SQL_NULL_HSTMT;
  SQLHSTMT statement = SQL_NULL_HSTMT;
  if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_STMT, handles->dbc, &statement))) {
    if (error) *error = diagnostics(SQL_HANDLE_DBC, handles->dbc);
    return SQL_NULL_HSTMT;
  }
  *on = std::move(handles);
  return statement;
}

class OdbcStatementCursor : public Cursor {
 public:
  // A query, run by open() on an idle connection of the link.
  OdbcStatementCursor(std::shared_ptr<OdbcLink> link, std::u16string sql) : link_(std::move(link)), sql_(std::move(sql)) {}
  // A catalogue call already made on the statement; it cannot be run again.
  OdbcStatementCursor(std::shared_ptr<OdbcHandles> on, SQLHSTMT statement)
      : handles_(std::move(on)), statement_(statement) {}
  ~OdbcStatementCursor() override { release(); }

  bool open(QString* error) {
    if (link_->copy()) {
      copy_ = link_->copy()->start(QString::fromStdU16String(sql_));
      if (copy_) return true;
    }
    statement_ = allocateStatement(*link_, &handles_, error);
    if (!statement_) return false;
    if (!SQL_SUCCEEDED(SQLExecDirectW(statement_, wide(sql_), SQL_NTS))) {
      if (error) *error = diagnostics(SQL_HANDLE_STMT, statement_);
      release();
      return false;
    }
    return true;
  }

  bool describe(QString* error) {
    if (copy_) {
      if (names_.empty()) {
        for (const CopyColumn& c : copy_->columns()) {
          names_.push_back(c.name);
          sqlTypes_.push_back(c.sqlType);
          types_.push_back(adoTypeOfSqlType(c.sqlType));
        }
        row_.resize(names_.size());
      }
      return fetch(error);
    }
    SQLSMALLINT count = 0;
    if (!SQL_SUCCEEDED(SQLNumResultCols(statement_, &count))) return fail(error);
    if (names_.empty()) {
      for (SQLSMALLINT c = 1; c <= count; ++c) {
        SQLWCHAR name[512] = {0};
        SQLSMALLINT nameLength = 0, type = 0, digits = 0, nullable = 0;
        SQLULEN size = 0;
        SQLDescribeColW(statement_, c, name, static_cast<SQLSMALLINT>(std::size(name)), &nameLength, &type, &size,
                        &digits, &nullable);
        names_.push_back(fromWide(name, std::min<qsizetype>(nameLength, std::size(name) - 1)));
        sqlTypes_.push_back(type);
        types_.push_back(adoTypeOfSqlType(type));
      }
      row_.resize(count);
    }
    handles_->reading = true;
    bindBlock();
    return fetch(error);
  }

  int columnCount() const override { return static_cast<int>(names_.size()); }
  QString columnName(int column) const override { return names_[column]; }
  int columnType(int column) const override { return types_[column]; }
  bool atEnd() const override { return atEnd_; }
  bool next(QString* error) override { return fetch(error); }
  // The query runs again from its start, on whichever connection of the link is idle now.
  bool rewind(QString* error) override {
    release();
    atEnd_ = false;
    fetched_ = at_ = 0;
    if (!link_ || !open(error)) {
      atEnd_ = true;
      if (!link_ && error) *error = QStringLiteral("The rows of a schema rowset cannot be read again.");
      return false;
    }
    return describe(error);
  }
  const Value& value(int column) const override { return row_[column]; }

 private:
  // When every column has a fixed-size reading, the rows come a block at a time into
  // arrays bound to the columns (column-wise), one driver call per block instead of one per
  // value; a driver that offers no block cursor gets a block of one row. Text columns keep
  // the reading one value at a time, in pieces of any length.
  void bindBlock() {
    if (row_.empty()) return;
    for (int type : types_)
      if (odbcReadingOf(type) == OdbcReading::Text) return;
    SQLULEN rows = odbcBlockRows(row_.size());
    SQLSetStmtAttr(statement_, SQL_ATTR_ROW_BIND_TYPE, reinterpret_cast<SQLPOINTER>(SQL_BIND_BY_COLUMN), 0);
    if (SQL_SUCCEEDED(SQLSetStmtAttr(statement_, SQL_ATTR_ROW_ARRAY_SIZE, reinterpret_cast<SQLPOINTER>(rows), 0))) {
      // A driver may take another size than asked (01S02): the one it took counts.
      SQLULEN taken = 0;
      if (SQL_SUCCEEDED(SQLGetStmtAttr(statement_, SQL_ATTR_ROW_ARRAY_SIZE, &taken, 0, nullptr)) && taken >= 1)
        rows = taken;
    } else {
      rows = 1;
    }
    status_.assign(rows, SQL_ROW_NOROW);
    SQLSetStmtAttr(statement_, SQL_ATTR_ROW_STATUS_PTR, status_.data(), 0);
    SQLSetStmtAttr(statement_, SQL_ATTR_ROWS_FETCHED_PTR, &fetched_, 0);
    bound_.resize(row_.size());
    for (size_t c = 0; c < row_.size(); ++c) {
      BoundColumn& b = bound_[c];
      b.reading = odbcReadingOf(types_[c]);
      if (b.reading == OdbcReading::Number && link_ && link_->numbersAsText() && hasShortNumberText(sqlTypes_[c]))
        b.reading = OdbcReading::NumberText;
      b.indicators.assign(rows, 0);
      SQLSMALLINT target = SQL_C_DOUBLE;
      SQLPOINTER data = nullptr;
      SQLLEN width = 0;
      switch (b.reading) {
        case OdbcReading::Number:
          b.numbers.assign(rows, 0.0);
          data = b.numbers.data();
          width = sizeof(double);
          break;
        case OdbcReading::NumberText:
          b.texts.assign(static_cast<size_t>(rows) * kNumberTextWidth, 0);
          target = SQL_C_CHAR;
          data = b.texts.data();
          width = kNumberTextWidth;
          break;
        case OdbcReading::Time:
          b.times.assign(rows, SQL_TIME_STRUCT{});
          target = SQL_C_TYPE_TIME;
          data = b.times.data();
          width = sizeof(SQL_TIME_STRUCT);
          break;
        default:
          b.stamps.assign(rows, SQL_TIMESTAMP_STRUCT{});
          target = SQL_C_TYPE_TIMESTAMP;
          data = b.stamps.data();
          width = sizeof(SQL_TIMESTAMP_STRUCT);
          break;
      }
      if (!SQL_SUCCEEDED(SQLBindCol(statement_, static_cast<SQLUSMALLINT>(c + 1), target, data, width,
                                    b.indicators.data()))) {
        // Back to the one-value reading, with no array left bound.
        SQLFreeStmt(statement_, SQL_UNBIND);
        SQLSetStmtAttr(statement_, SQL_ATTR_ROW_ARRAY_SIZE, reinterpret_cast<SQLPOINTER>(1), 0);
        SQLSetStmtAttr(statement_, SQL_ATTR_ROW_STATUS_PTR, nullptr, 0);
        SQLSetStmtAttr(statement_, SQL_ATTR_ROWS_FETCHED_PTR, nullptr, 0);
        bound_.clear();
        return;
      }
    }
  }

  bool fetch(QString* error) {
    if (copy_) {
      bool end = false;
      if (!copy_->next(row_, &end, error)) {
        release();
        return false;
      }
      if (end) release();
      return true;
    }
    if (statement_ == SQL_NULL_HSTMT) {
      atEnd_ = true;
      return true;
    }
    if (!bound_.empty()) return fetchFromBlock(error);
    const SQLRETURN rc = SQLFetch(statement_);
    if (rc == SQL_NO_DATA) {
      release();
      return true;
    }
    if (!SQL_SUCCEEDED(rc)) return fail(error);
    for (size_t c = 0; c < row_.size(); ++c)
      if (!readColumn(static_cast<SQLUSMALLINT>(c + 1), row_[c], error)) return false;
    return true;
  }

  // The next row of the block, fetching the next block when this one is used up.
  bool fetchFromBlock(QString* error) {
    for (;;) {
      if (at_ + 1 < fetched_) {
        ++at_;
      } else {
        fetched_ = 0;
        const SQLRETURN rc = SQLFetch(statement_);
        if (rc == SQL_NO_DATA || (SQL_SUCCEEDED(rc) && fetched_ == 0)) {
          release();
          return true;
        }
        if (!SQL_SUCCEEDED(rc)) return fail(error);
        at_ = 0;
      }
      const SQLUSMALLINT state = status_[at_];
      if (state == SQL_ROW_NOROW) continue;
      if (state == SQL_ROW_ERROR) return fail(error);
      break;
    }
    for (size_t c = 0; c < row_.size(); ++c) {
      const BoundColumn& b = bound_[c];
      const SQLLEN indicator = b.indicators[at_];
      switch (b.reading) {
        case OdbcReading::Number: setOdbcNumber(row_[c], types_[c], b.numbers[at_], indicator); break;
        case OdbcReading::NumberText:
          setOdbcNumberText(row_[c], b.texts.data() + at_ * kNumberTextWidth, indicator);
          break;
        case OdbcReading::Time: setOdbcTime(row_[c], b.times[at_], indicator); break;
        default: setOdbcTimestamp(row_[c], b.stamps[at_], indicator); break;
      }
    }
    return true;
  }

  bool readColumn(SQLUSMALLINT column, Value& v, QString* error) {
    const int type = types_[column - 1];
    SQLLEN indicator = 0;
    switch (odbcReadingOf(type)) {
      case OdbcReading::Number:
      case OdbcReading::NumberText: {
        double x = 0;
        if (!SQL_SUCCEEDED(SQLGetData(statement_, column, SQL_C_DOUBLE, &x, sizeof(x), &indicator))) return fail(error);
        setOdbcNumber(v, type, x, indicator);
        return true;
      }
      case OdbcReading::Time: {
        SQL_TIME_STRUCT t{};
        if (!SQL_SUCCEEDED(SQLGetData(statement_, column, SQL_C_TYPE_TIME, &t, sizeof(t), &indicator))) return fail(error);
        setOdbcTime(v, t, indicator);
        return true;
      }
      case OdbcReading::Timestamp: {
        SQL_TIMESTAMP_STRUCT t{};
        if (!SQL_SUCCEEDED(SQLGetData(statement_, column, SQL_C_TYPE_TIMESTAMP, &t, sizeof(t), &indicator)))
          return fail(error);
        setOdbcTimestamp(v, t, indicator);
        return true;
      }
      case OdbcReading::Text:
        break;
    }
    // Everything else as text, in pieces when it is long.
    QString text;
    SQLWCHAR buffer[2048];
    for (;;) {
      const SQLRETURN rc = SQLGetData(statement_, column, SQL_C_WCHAR, buffer, sizeof(buffer), &indicator);
      if (rc == SQL_NO_DATA) break;
      if (!SQL_SUCCEEDED(rc)) return fail(error);
      if (indicator == SQL_NULL_DATA) {
        v.kind = Value::Null;
        return true;
      }
      const qsizetype capacity = static_cast<qsizetype>(std::size(buffer)) - 1;
      const qsizetype chars = indicator == SQL_NO_TOTAL || indicator / 2 > capacity ? capacity : indicator / 2;
      text += fromWide(buffer, chars);
      if (rc == SQL_SUCCESS) break;
    }
    v.kind = Value::Text;
    v.text = text;
    return true;
  }

  bool fail(QString* error) {
    if (error) *error = statement_ ? diagnostics(SQL_HANDLE_STMT, statement_) : QString();
    release();
    return false;
  }

  // Past the last row (or on failure) the statement goes, and its connection serves other
  // statements again.
  void release() {
    atEnd_ = true;
    copy_.reset();
    if (statement_ != SQL_NULL_HSTMT) SQLFreeHandle(SQL_HANDLE_STMT, statement_);
    statement_ = SQL_NULL_HSTMT;
    if (handles_) handles_->reading = false;
    handles_.reset();
  }

  std::shared_ptr<OdbcLink> link_;
  std::shared_ptr<OdbcHandles> handles_;
  // The rows through COPY instead of the statement (PostgresCopy.h).
  std::unique_ptr<PostgresCopyRows> copy_;
  SQLHSTMT statement_ = SQL_NULL_HSTMT;
  std::u16string sql_;
  std::vector<QString> names_;
  std::vector<int> sqlTypes_;
  std::vector<int> types_;
  std::vector<Value> row_;
  bool atEnd_ = false;
  // The block of rows bound to arrays (empty: one row at a time through SQLGetData).
  struct BoundColumn {
    OdbcReading reading = OdbcReading::Number;
    std::vector<double> numbers;
    std::vector<SQL_TIME_STRUCT> times;
    std::vector<SQL_TIMESTAMP_STRUCT> stamps;
    std::vector<char> texts;
    std::vector<SQLLEN> indicators;
  };
  std::vector<BoundColumn> bound_;
  std::vector<SQLUSMALLINT> status_;
  SQLULEN fetched_ = 0, at_ = 0;
};

class OdbcBackend : public Backend {
 public:
  OdbcBackend(std::shared_ptr<OdbcLink> link, QString provider) : link_(std::move(link)), provider_(std::move(provider)) {
    const SQLHDBC dbc = link_->first()->dbc;
    SQLWCHAR escape[8] = {0};
    SQLSMALLINT length = 0;
    if (SQL_SUCCEEDED(SQLGetInfoW(dbc, SQL_SEARCH_PATTERN_ESCAPE, escape, sizeof(escape), &length)))
      escape_ = fromWide(escape);
    SQLWCHAR quote[8] = {0};
    length = 0;
    if (SQL_SUCCEEDED(SQLGetInfoW(dbc, SQL_IDENTIFIER_QUOTE_CHAR, quote, sizeof(quote), &length)))
      quoter_ = SqlQuoter::forIdentifierQuote(fromWide(quote));
  }

  QString provider() const override { return provider_; }
  SqlQuoter quoter() const override { return quoter_; }

  std::unique_ptr<Cursor> query(const QString& sql, QString* error) override {
    auto cursor = std::make_unique<OdbcStatementCursor>(link_, toWide(sql));
    if (!cursor->open(error) || !cursor->describe(error)) return nullptr;
    return cursor;
  }

  std::unique_ptr<Cursor> schema(int kind, const QStringList& restrictions, QString* error) override {
    if (kind != adSchemaTables && kind != adSchemaColumns) {
      if (error) *error = QStringLiteral("Object or provider is not capable of performing requested operation.");
      return nullptr;
    }
    std::shared_ptr<OdbcHandles> on;
    SQLHSTMT statement = allocateStatement(*link_, &on, error);
    if (!statement) return nullptr;
    std::u16string catalog = toWide(restrictions.value(0)), schemaName = toWide(pattern(restrictions.value(1))),
                   table = toWide(pattern(restrictions.value(2))),
                   fourth = toWide(kind == adSchemaColumns ? pattern(restrictions.value(3)) : restrictions.value(3));
    auto arg = [](std::u16string& s) { return s.empty() ? nullptr : wide(s); };
    auto len = [](const std::u16string& s) { return static_cast<SQLSMALLINT>(s.empty() ? 0 : SQL_NTS); };
    const SQLRETURN rc =
        kind == adSchemaTables
            ? SQLTablesW(statement, arg(catalog), len(catalog), arg(schemaName), len(schemaName), arg(table), len(table),
                         arg(fourth), len(fourth))
            : SQLColumnsW(statement, arg(catalog), len(catalog), arg(schemaName), len(schemaName), arg(table), len(table),
                          arg(fourth), len(fourth));
    if (!SQL_SUCCEEDED(rc)) {
      if (error) *error = diagnostics(SQL_HANDLE_STMT, statement);
      SQLFreeHandle(SQL_HANDLE_STMT, statement);
      return nullptr;
    }
    OdbcStatementCursor rows(std::move(on), statement);
    if (!rows.describe(error)) return nullptr;
    // The driver's catalogue columns under the names the workbench reads.
    std::vector<std::vector<Value>> out;
    while (!rows.atEnd()) {
      if (kind == adSchemaTables) {
        out.push_back({rows.value(0), rows.value(1), rows.value(2), rows.value(3), rows.value(4)});
      } else {
        Value dataType = rows.value(4);
        if (dataType.kind == Value::Number) dataType.number = adoTypeOfSqlType(static_cast<int>(dataType.number));
        Value nullable = Value::fromBool(rows.value(10).kind == Value::Number && rows.value(10).number != 0);
        const Value ordinal = rows.columnCount() > 16 ? rows.value(16) : Value::null();
        out.push_back({rows.value(0), rows.value(1), rows.value(2), rows.value(3), ordinal, nullable, dataType,
                       Value::null()});
      }
      if (!rows.next(error)) return nullptr;
    }
    return std::make_unique<MemoryCursor>(kind == adSchemaTables ? tablesRowsetColumns() : columnsRowsetColumns(),
                                          std::move(out));
  }

 private:
  // Names are matched as they are: "_" and "%" in a name are no wildcards.
  QString pattern(const QString& name) const {
    if (escape_.isEmpty()) return name;
    QString out;
    for (QChar c : name) {
      if (c == QLatin1Char('_') || c == QLatin1Char('%') || QString(c) == escape_) out += escape_;
      out += c;
    }
    return out;
  }

  std::shared_ptr<OdbcLink> link_;
  QString provider_;
  QString escape_;
  SqlQuoter quoter_ = SqlQuoter::doubleQuotes();
};

}  // namespace

QStringList registeredOdbcDrivers() {
  QStringList names;
  SQLHENV env = SQL_NULL_HENV;
  if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env))) return names;
  SQLSetEnvAttr(env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
  SQLUSMALLINT direction = SQL_FETCH_FIRST;
  for (;;) {
    SQLWCHAR name[512] = {0};
    SQLWCHAR attributes[2048] = {0};
    SQLSMALLINT nameLength = 0, attributesLength = 0;
    const SQLRETURN rc = SQLDriversW(env, direction, name, static_cast<SQLSMALLINT>(std::size(name)), &nameLength,
                                     attributes, static_cast<SQLSMALLINT>(std::size(attributes)), &attributesLength);
    if (!SQL_SUCCEEDED(rc)) break;
    names << fromWide(name, std::min<qsizetype>(nameLength, std::size(name) - 1));
    direction = SQL_FETCH_NEXT;
  }
  SQLFreeHandle(SQL_HANDLE_ENV, env);
  return names;
}

std::unique_ptr<Backend> openOdbcSource(const Attributes& items, const QString& provider, QString* error) {
  // Each fetch of a streamed result allocates its rows afresh (a few megabytes) and frees
  // them; the C library would hand the freed top of the heap back to the system every
  // time, and the next fetch would fault every page of it in again.
  static std::once_flag keepFreedHeap;
  std::call_once(keepFreedHeap, [] { mallopt(M_TRIM_THRESHOLD, 64 << 20); });
  auto environment = std::make_shared<OdbcEnvironment>();
  if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &environment->env))) {
    environment->env = SQL_NULL_HENV;
    if (error) *error = QStringLiteral("The ODBC driver manager could not be started.");
    return nullptr;
  }
  SQLSetEnvAttr(environment->env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
  bool numbersAsText = false;
  const QString written = streamingConnectionString(items, &numbersAsText);
  if (written.isEmpty()) {
    if (error) *error = QStringLiteral("The connection string cannot be written for its driver.");
    return nullptr;
  }
  const std::u16string text = toWide(written);
  if (numbersAsText) keepPsqlOdbcLogsOff(attribute(items, QStringLiteral("Driver")));
  std::shared_ptr<OdbcHandles> first = connectOdbc(environment, text, error);
  if (!first) return nullptr;
  std::unique_ptr<PostgresCopyLink> copy;
  if (numbersAsText)
    if (auto parameters = postgresParametersOf(items))
      copy = std::make_unique<PostgresCopyLink>(std::move(*parameters));
  return std::make_unique<OdbcBackend>(
      std::make_shared<OdbcLink>(environment, text, std::move(first), numbersAsText, std::move(copy)), provider);
}

}  // namespace ado

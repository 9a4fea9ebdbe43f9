#pragma once
// Record sets of the data-access layer: a forward walk over the rows of a query or a
// schema rowset, with fields by position or by name (letter case ignored). Opened static
// and read-only, as the workbench opens them: moveFirst starts the walk again.
#include <QString>
#include <QVariant>
#include <memory>
#include <vector>

namespace ado {

class Connection;

// One value of the current row.
struct Value {
  enum Kind : unsigned char { Null, Number, Text, Date, Boolean };
  Kind kind = Null;
  double number = 0;   // Number; Date as a day number; Boolean as -1 or 0
  QString text;        // Text

  static Value null() { return {}; }
  static Value fromNumber(double x) { Value v; v.kind = Number; v.number = x; return v; }
  static Value fromText(const QString& t) { Value v; v.kind = Text; v.text = t; return v; }
  static Value fromDate(double day) { Value v; v.kind = Date; v.number = day; return v; }
  static Value fromBool(bool b) { Value v; v.kind = Boolean; v.number = b ? -1 : 0; return v; }
};

// What a record set walks over; each kind of source supplies its own.
class Cursor {
 public:
  virtual ~Cursor() = default;
  virtual int columnCount() const = 0;
  virtual QString columnName(int column) const = 0;
  virtual int columnType(int column) const = 0;  // ADO type number
  virtual bool atEnd() const = 0;
  // Steps to the next row; false with *error set when the source fails.
  virtual bool next(QString* error) = 0;
  // Back before the first row and onto it.
  virtual bool rewind(QString* error) = 0;
  virtual const Value& value(int column) const = 0;

  // A cursor over columns held in memory also hands out a run of one column at once: rows
  // counted from the current one, each value as value() gives it on its row (kinds[k], and
  // numbers[k] unless Null or Text; the text through columnText). Safe from several threads
  // at once while the cursor stays where it is.
  virtual bool readsColumns() const { return false; }
  virtual size_t rowsAhead() const { return 0; }
  virtual void columnRun(int, size_t, size_t, Value::Kind*, double*) const {}
  virtual QString columnText(int, size_t) const { return QString(); }
};

// A cursor over rows held in memory (schema rowsets, small results).
class MemoryCursor : public Cursor {
 public:
  struct Column { QString name; int type; };
  MemoryCursor(std::vector<Column> columns, std::vector<std::vector<Value>> rows);
  int columnCount() const override { return static_cast<int>(columns_.size()); }
  QString columnName(int column) const override { return columns_[column].name; }
  int columnType(int column) const override { return columns_[column].type; }
  bool atEnd() const override { return row_ >= rows_.size(); }
  bool next(QString*) override;
  bool rewind(QString*) override { row_ = 0; return true; }
  const Value& value(int column) const override;

 private:
  std::vector<Column> columns_;
  std::vector<std::vector<Value>> rows_;
  size_t row_ = 0;
  Value null_;
};

class Recordset;

// A field of the current row. Valid while its record set is open.
class Field {
 public:
  QString name() const;
  int type() const;                 // ADO type number of the column
  const Value& raw() const;
  bool isNull() const { return raw().kind == Value::Null; }
  bool isNumber() const { return raw().kind == Value::Number || raw().kind == Value::Boolean; }
  bool isDate() const { return raw().kind == Value::Date; }
  bool isText() const { return raw().kind == Value::Text; }
  // Null: invalid QVariant; Number: double; Text: QString; Date: QDateTime; Boolean: bool.
  QVariant value() const;
  // Numbers as they are, dates as day numbers, Booleans as -1/0, text read as a number
  // ("." decimal); ok false for Null and for text that is no number.
  double toDouble(bool* ok = nullptr) const;
  // Numbers in the shortest form that reads back ("3", "0.25"), dates as
  // "yyyy-MM-dd[ hh:mm:ss]", Booleans "True"/"False", Null as "".
  QString toString() const;

 private:
  friend class Recordset;
  Field(const Recordset* owner, int index) : owner_(owner), index_(index) {}
  const Recordset* owner_;
  int index_;
};

class Recordset {
 public:
  Recordset();
  ~Recordset();
  Recordset(Recordset&&) noexcept;
  Recordset& operator=(Recordset&&) noexcept;
  explicit Recordset(std::unique_ptr<Cursor> cursor);

  // Opens the query on the connection; false with errorText() on failure.
  bool open(const QString& sql, Connection& connection);
  void close();
  bool isOpen() const { return cursor_ != nullptr; }
  QString errorText() const { return error_; }

  bool eof() const;
  // false with errorText() when the source fails while stepping.
  bool moveNext();
  bool moveFirst();

  int fieldCount() const;
  Field field(int index) const;
  // Letter case ignored; -1 when absent.
  int fieldIndex(const QString& name) const;
  bool hasField(const QString& name) const { return fieldIndex(name) >= 0; }
  // The named field; an absent name is a programming error reported by an invalid field
  // whose value is Null and whose name is empty.
  Field field(const QString& name) const;
  // The cursor, where it reads whole columns (see Cursor::readsColumns); else nullptr.
  const Cursor* columnAccess() const { return cursor_ && cursor_->readsColumns() ? cursor_.get() : nullptr; }

 private:
  friend class Field;
  std::unique_ptr<Cursor> cursor_;
  QString error_;
};

}  // namespace ado

#pragma once
// The rows a source hands to a record set: values, the cursor each kind of source supplies,
// and the in-memory cursor of schema rowsets and small results. The sources need only this,
// not the record sets and connections built on it.
#include <QString>
#include <cstddef>
#include <vector>

namespace ado {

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

  // The current row's values side by side, where the cursor keeps them so and is on a row
  // (else nullptr): a record set's fields read them without a call for every value.
  const Value* shownRow() const { return shownRow_; }
  int shownWidth() const { return shownWidth_; }

 protected:
  void showRow(const Value* values, int width) {
    shownRow_ = values;
    shownWidth_ = width;
  }

 private:
  const Value* shownRow_ = nullptr;
  int shownWidth_ = 0;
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

}  // namespace ado

#pragma once
// Record sets of the data-access layer: a forward walk over the rows of a query or a
// schema rowset, with fields by position or by name (letter case ignored). Opened static
// and read-only, as the workbench opens them: moveFirst starts the walk again.
#include "platform/ado/Cursor.h"

#include <QString>
#include <QVariant>
#include <memory>
#include <vector>

namespace ado {

class Connection;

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
  const Value& rawFromCursor() const;
  double textOrNullToDouble(const Value& v, bool* ok) const;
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

// Inline for the walk over every value of a large result: the row the cursor shows, where
// it shows one, without a call.
inline const Value& Field::raw() const {
  const Cursor* cursor = owner_ ? owner_->cursor_.get() : nullptr;
  if (cursor && cursor->shownRow() && index_ >= 0 && index_ < cursor->shownWidth()) return cursor->shownRow()[index_];
  return rawFromCursor();
}

inline double Field::toDouble(bool* ok) const {
  const Value& v = raw();
  if (v.kind == Value::Null || v.kind == Value::Text) return textOrNullToDouble(v, ok);
  if (ok) *ok = true;
  return v.number;
}

}  // namespace ado

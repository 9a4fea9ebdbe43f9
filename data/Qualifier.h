#pragma once
// Qualifier conditions as the qualifier window writes them: the condition item
// (field "!!SH!!" operator "!!FH!!" value) and its display text, the condition words
// offered for each kind of field, the queries behind the value list and the limits.
#include "platform/ado/SqlText.h"

#include <QString>
#include <QStringList>

namespace ado {
class Recordset;
}

// The condition words, in the order offered.
QStringList numericConditionWords();  // seven
QStringList textConditionWords();     // "is equal to", "is not equal to", "IS NULL"
// The operator text of a word (" =", " <", " >", ">=", "<=", "<>", "IS NULL"); "" for
// another word.
QString operatorOfWord(const QString& word);
// The word of a stored two-character code ("IS" for IS NULL); "" for another code.
QString wordOfCode(const QString& code);

struct QualifierTexts {
  QString item;     // lstQual(1)
  QString display;  // lstQual(0)
};
// value is the trimmed value; a text value (not for IS NULL) is quoted here, each single
// quote doubled.
QualifierTexts buildQualifier(const QString& field, const QString& op, const QString& value, bool textField);

// The value of a stored item as the user typed it: one pair of enclosing quotes removed
// and doubled quotes undone.
QString storedValueOf(const QString& value);

// A typed number of a numeric condition ("." decimal, optional sign and exponent).
bool isQualifierNumber(const QString& text);
bool qualifierNumber(const QString& text, double& value);

// The shown text of a minimum or maximum: five decimals below 1 in size, else three,
// trailing zeros and a trailing "." removed ("12.5", "7", "0.25").
QString FormatLimitValue(double value);

// The queries of the value list, in the order tried: ordered, plain, third, with the table
// as one name and then, when it holds a ".", as schema and table.
QStringList valueListQueries(const QString& field, const QString& table, bool teradata,
                             const ado::SqlQuoter& quoter = ado::SqlQuoter::brackets());
// The minimum and maximum queries, in the order tried: plain form in both table
// references, then the cast form in both.
QStringList limitQueries(const QString& field, const QString& table,
                         const ado::SqlQuoter& quoter = ado::SqlQuoter::brackets());

// What reading the value list found.
struct ValueListRead {
  enum Outcome { Values, NoRows, AllMissing, OneValue };
  Outcome outcome = NoRows;
  QStringList values;   // at most ten, in the order read, each once
};
// Reads the first column of an open record set: non-null values as text, at most ten
// distinct, stopping after more than 500 repeats in a row.
ValueListRead readValueList(ado::Recordset& rows);

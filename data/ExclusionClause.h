#pragma once
// The record-exclusion condition built from the qualifier items of the data selection.
// An item is field "!!SH!!" comparison "!!FH!!" value. Items may come from a selections
// file or model someone else wrote, so the field is always quoted as a name and a value
// is taken only in one of the forms the qualifier window writes: a number, a quoted text
// literal, a date literal, or nothing after IS NULL. Anything else is refused by name.
#include "data/DataSelection.h"
#include "platform/ado/SqlText.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <stdexcept>

// A stored qualifier that cannot be turned into SQL safely; what() names it.
class InvalidQualifier : public std::runtime_error {
 public:
  explicit InvalidQualifier(const QString& message);
  QString message() const { return message_; }

 private:
  QString message_;
};

// One item read back: the field before the first "!!SH!!", the two-character code after
// it ("IS" for IS NULL) and the value after the first "!!FH!!", exactly as stored.
struct QualifierItem {
  QString field;
  QString code;
  QString value;
};
// False when the item lacks either tag.
bool splitQualifierItem(const QString& item, QualifierItem& out);

// The condition of one item ("[field] op value", the field quoted by `quoter`), or throws
// InvalidQualifier.
QString qualifierCondition(const QString& item, const ado::SqlQuoter& quoter = ado::SqlQuoter::brackets());

// The clause for items 0..lastIndex (lastIndex -1 = none): "" without items,
// " WHERE NOT (a OR b)" with withWhere, " NOT (a OR b)" without. Throws InvalidQualifier.
QString exclusionClause(const QStringList& qualifiers, int32_t lastIndex, bool withWhere,
                        const ado::SqlQuoter& quoter = ado::SqlQuoter::brackets());

// The same over the current data selection (Qualifiers, Qualifiercount), quoted for the
// open data connection.
QString GetExclusionClause(bool withWhere);

// True when every qualifier of the selection can be used; else false with the refusal
// text in *message. Lets a caller refuse before it starts a load.
bool qualifiersUsable(const DataSelection& selection, QString* message);

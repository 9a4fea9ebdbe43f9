/*
 * Turns stored qualifier items into one SQL condition that excludes the records matching any of
 * them. Each item is split at its tags, its comparison looked up in a fixed list, its value
 * matched against the permitted literal forms and its field quoted; the results are joined with OR
 * under a single NOT. An item that fails a step throws InvalidQualifier, which qualifiersUsable()
 * turns into false and a message, while the other functions let it through to their caller.
 */
#include "data/ExclusionClause.h"

#include "data/Connect.h"
#include "platform/ado/SqlText.h"

#include <QRegularExpression>

namespace {
const QString kFieldTag = QStringLiteral("!!SH!!");
const QString kValueTag = QStringLiteral("!!FH!!");

// The operator text of each stored code, as the qualifier window stores them.
QString operatorOf(const QString& code) {
  // Codes are two characters wide, the short ones padded with a leading blank, because
  // splitQualifierItem() cuts out exactly two. An unknown code gives an empty string, which the
  // caller takes as a refusal.
  static const QStringList codes = {QStringLiteral(" ="), QStringLiteral(" <"), QStringLiteral(" >"),
                                    QStringLiteral(">="), QStringLiteral("<="), QStringLiteral("<>")};
  if (code == QLatin1String("IS")) return QStringLiteral("IS NULL");
  if (codes.contains(code)) return code.trimmed();
  return QString();
}

bool isNumberLiteral(const QString& text) {
  // Accepts "5", "-5.", ".5" and "1e3". The anchors at both ends refuse "1 OR 1=1", which merely
  // starts with a number.
  static const QRegularExpression number(QStringLiteral("^[+-]?(\\d+\\.?\\d*|\\.\\d+)([eE][+-]?\\d+)?$"));
  return number.match(text).hasMatch();
}

// One text literal: quotes inside doubled, nothing after the closing quote.
bool isTextLiteral(const QString& text) {
  // 'O''Brien' passes. 'a' OR 'b' does not, since a single quote inside the literal must be
  // followed by a second one.
  static const QRegularExpression literal(QStringLiteral("^'([^']|'')*'$"));
  return literal.match(text).hasMatch();
}

// #2020-01-31#, #1/31/2020#, with an optional time of day.
bool isDateLiteral(const QString& text) {
  // Only the shape is tested; whether such a day exists is left to the database.
  static const QRegularExpression date(QStringLiteral(
      "^#\\d{1,4}[-/]\\d{1,2}[-/]\\d{1,4}([ T]\\d{1,2}:\\d{2}(:\\d{2})?( ?[AaPp][Mm])?)?#$"));
  return date.match(text).hasMatch();
}

// Wording for the refusal messages only; it never becomes part of the SQL.
QString shown(const QualifierItem& item) {
  return item.field + QLatin1Char(' ') + item.code.trimmed() + QLatin1Char(' ') + item.value.trimmed();
}
}  // namespace

// The base class holds the text as UTF-8 for what(), and message_ keeps the QString for display.
InvalidQualifier::InvalidQualifier(const QString& message)
    : std::runtime_error(message.toStdString()), message_(message) {}

bool splitQualifierItem(const QString& item, QualifierItem& out) {
  const int p1 = item.indexOf(kFieldTag);
  if (p1 < 0) return false;
  // Searches after the field tag only. With "Age!!SH!!>=!!FH!!30" this gives the field "Age", the
  // code ">=" and the value "30". Both tags are found before out is touched, so a refused item
  // leaves it as it was.
  const int p2 = item.indexOf(kValueTag, p1 + kFieldTag.size());
  if (p2 < 0) return false;
  out.field = item.left(p1);
  out.code = item.mid(p1 + kFieldTag.size(), 2);
  out.value = item.mid(p2 + kValueTag.size());
  return true;
}

QString qualifierCondition(const QString& text, const ado::SqlQuoter& quoter) {
  QualifierItem item;
  // Must come first: the later messages describe the item from the parts split here.
  if (!splitQualifierItem(text, item))
    throw InvalidQualifier(QStringLiteral("The qualifier '") + text +
                           QStringLiteral("' cannot be used: it is not a stored condition."));
  if (item.field.trimmed().isEmpty())
    throw InvalidQualifier(QStringLiteral("The qualifier '") + shown(item) +
                           QStringLiteral("' cannot be used: it names no field."));
  const QString op = operatorOf(item.code);
  if (op.isEmpty())
    throw InvalidQualifier(QStringLiteral("The qualifier '") + shown(item) +
                           QStringLiteral("' cannot be used: its comparison is not one the qualifier window offers."));
  // Handled before the value check, which would refuse the empty value that belongs to IS NULL.
  if (op == QLatin1String("IS NULL")) {
    if (!item.value.trimmed().isEmpty())
      throw InvalidQualifier(QStringLiteral("The qualifier '") + shown(item) +
                             QStringLiteral("' cannot be used: IS NULL takes no value."));
    return quoter.name(item.field) + QLatin1Char(' ') + op + QLatin1Char(' ');
  }
  const QString value = item.value.trimmed();
  if (!isNumberLiteral(value) && !isTextLiteral(value) && !isDateLiteral(value))
    throw InvalidQualifier(QStringLiteral("The qualifier '") + shown(item) +
                           QStringLiteral("' cannot be used: its value must be a number, a text in single quotes "
                                          "(quotes inside doubled) or a date between # signs."));
  // The value as stored: blanks around it change nothing in the statement.
  return quoter.name(item.field) + QLatin1Char(' ') + op + QLatin1Char(' ') + item.value;
}

QString exclusionClause(const QStringList& qualifiers, int32_t lastIndex, bool withWhere,
                        const ado::SqlQuoter& quoter) {
  if (lastIndex < 0) return QString();
  // A count that promises more items than are held would leave an empty condition.
  if (lastIndex >= qualifiers.size())
    throw InvalidQualifier(QStringLiteral("The selection names ") + QString::number(lastIndex + 1) +
                           QStringLiteral(" qualifiers but holds ") + QString::number(qualifiers.size()) +
                           QStringLiteral(": it cannot be loaded."));
  QStringList conditions;
  // Items beyond lastIndex are ignored, and the first unusable one ends the loop with its
  // exception.
  for (int32_t i = 0; i <= lastIndex; ++i) conditions << qualifierCondition(qualifiers[i], quoter);
  const QString joined = conditions.join(QStringLiteral(" OR "));
  // NOT binds tighter than OR, so without the parentheses it would negate the first condition
  // alone. Two items give, for example, " WHERE NOT ([Age] > 60 OR [Sex] = 'F')".
  return (withWhere ? QStringLiteral(" WHERE NOT (") : QStringLiteral(" NOT (")) + joined + QLatin1Char(')');
}

QString GetExclusionClause(bool withWhere) {
  const DataSelection& s = dataSelection();
  return exclusionClause(s.Qualifiers, s.Qualifiercount, withWhere, sqlQuoter());
}

bool qualifiersUsable(const DataSelection& selection, QString* message) {
  try {
    // Run for its exceptions alone, the clause being dropped. The checks do not depend on the
    // quoter, so the default brackets serve here and the connection is not consulted.
    exclusionClause(selection.Qualifiers, selection.Qualifiercount, true);
    return true;
  } catch (const InvalidQualifier& e) {
    if (message) *message = e.message();
    return false;
  }
}

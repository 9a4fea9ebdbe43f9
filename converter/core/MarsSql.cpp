/*
 * Turns a parsed MARS model into an UPDATE whose SET expression holds the basis functions in full,
 * so no helper columns are needed. SqlBasisFunction translates each definition with its parents
 * still as names; GenerateMarsSql then puts the parents' forms into their children and the
 * finished forms into the equation. Input names are bracketed last, since they enter the
 * expression only with those forms.
 */
#include "converter/core/MarsSql.h"

#include "converter/core/WholeName.h"
#include "platform/LineBreak.h"

namespace {

// The hinge's inner expression: after the last ",", before the first ")".
QString hingeExpression(const QString& definition) {
  // "BF12 = max(0, 9 - X1) * BF3;" gives "9 - X1": the cut at the first ")" also removes the
  // parent, which is added separately.
  QString k = definition.mid(definition.lastIndexOf(QLatin1Char(',')) + 1);
  const qsizetype close = k.indexOf(QLatin1Char(')'));
  if (close >= 0) k = k.left(close);
  return k.trimmed();
}
}  // namespace

QString BracketName(const QString& typed) {
  QString name = typed.trimmed();
  // Typed brackets must come off before the doubling, or "[Customers]" would end up as
  // "[[Customers]]]".
  if (name.endsWith(QLatin1Char(']'))) name.chop(1);
  if (name.startsWith(QLatin1Char('['))) name.remove(0, 1);
  name.replace(QStringLiteral("]"), QStringLiteral("]]"));
  return QLatin1Char('[') + name + QLatin1Char(']');
}

QString SqlStringLiterals(const QString& condition) {
  QString out;
  for (qsizetype i = 0; i < condition.size(); ++i) {
    if (condition[i] != QLatin1Char('"')) {
      out += condition[i];
      continue;
    }
    QString text;
    // i stops on the closing quote and the outer loop steps past it. A text with no closing quote
    // would run to the end and still get its closing apostrophe; tokenize refuses such a text
    // during parsing.
    for (++i; i < condition.size(); ++i) {
      if (condition[i] == QLatin1Char('"')) {
        if (i + 1 < condition.size() && condition[i + 1] == QLatin1Char('"')) {
          text += QLatin1Char('"');
          ++i;
          continue;
        }
        break;
      }
      text += condition[i];
    }
    out += QLatin1Char('\'') + text.replace(QStringLiteral("'"), QStringLiteral("''")) + QLatin1Char('\'');
  }
  return out;
}

QString SqlBasisFunction(const MarsModel& model, const QString& definition, int dialect) {
  const bool server = dialect == MarsSqlServer;
  const bool access = dialect == MarsSqlAccess;
  QString form;
  int inputIndex = -1;
  bool categorical = false;
  if (IsPresentFlag(definition)) {
    const QString input = FlagInput(definition);
    form = server ? QStringLiteral("( CASE WHEN ") + input + QStringLiteral(" IS NOT NULL THEN 1 ELSE 0 END )")
           : access ? QStringLiteral("IIf(IsNull( ") + input + QStringLiteral(" ),0,1)")
                    : QStringLiteral("?DATAPRESENT?");
  } else if (IsAbsentFlag(definition)) {
    const QString input = FlagInput(definition);
    form = server ? QStringLiteral("( CASE WHEN ") + input + QStringLiteral(" IS NULL THEN 1 ELSE 0 END )")
           : access ? QStringLiteral("IIf(IsNull( ") + input + QStringLiteral(" ),1,0)")
                    : QStringLiteral("??DATAABSENT??");
  } else if ((categorical = IsCategoricalBasisFunction(model, definition, inputIndex))) {
    // The condition alone: a parent product is multiplied in once, below.
    const QString condition = SqlStringLiterals(CategoricalCondition(definition));
    form = server ? QStringLiteral("( CASE WHEN ") + condition + QStringLiteral(" THEN 1 ELSE 0 END )")
           : access ? QStringLiteral("IIf(( ") + condition + QStringLiteral(" ),1,0)")
                    : condition;
  } else {
    // A hinge is 0 when its input is missing, as SPSS's MAX gives it, so the flag terms
    // can score a missing value: a NULL comparison falls to the ELSE.
    const QString k = hingeExpression(definition);
    // k is written twice, as condition and as value: for k = X1 - 2.5, an X1 of 4 gives 1.5 and an
    // X1 of 2 gives 0.
    form = server ? QStringLiteral("( CASE WHEN ( ") + k + QStringLiteral(" ) > 0 THEN ( ") + k + QStringLiteral(" ) ELSE 0 END )")
           : access ? QStringLiteral("IIf(( ") + k + QStringLiteral(" ) > 0 , ") + k + QStringLiteral(", 0)")
                    : QStringLiteral("??XX??");
  }
  const qsizetype star = definition.indexOf(QLatin1Char('*'));
  if (star >= 0) {
    QString product = definition.mid(star + 1);
    product.chop(1);
    // The parent is still a name here, such as BF1; GenerateMarsSql replaces it with the parent's
    // form.
    form += QStringLiteral(" * ") + product;
  }
  (void)categorical;
  return form;
}

QString BracketInputNames(const QString& text, const QStringList& inputs) {
  // The search wants a blank on each side of the name, so the blanks written inside the forms, as
  // after "( ", are needed and must stay.
  QString out = text;
  for (const QString& input : inputs)
    out.replace(QLatin1Char(' ') + input + QLatin1Char(' '),
                QStringLiteral(" [") + QString(input).replace(QLatin1Char(']'), QStringLiteral("]]")) + QStringLiteral("] "));
  return out;
}

const QStringList& SqlReservedWords() {
  // The words are in capitals, so a name has to be upper-cased before a case-sensitive lookup.
  static const QStringList words{"CASE", "WHEN", "IS", "NULL", "THEN", "ELSE", "IIF", "SELECT",
                                 "INTO", "NOT", "ADD", "TABLE", "UPDATE", "INSERT", "SET"};
  return words;
}

QString GenerateMarsSql(const MarsModel& model, const MarsSqlOptions& o) {
  const bool server = o.dialect > 0;
  QString s;
  if (o.includeHeader && server) {
    QString header = DescribeMarsModel(model, QStringLiteral("/*"), QString(), QString());
    // The block must end only where it is meant to.
    header.replace(QStringLiteral("*/"), QStringLiteral("* /"));
    s += header + QStringLiteral("*/") + kCrLf + kCrLf;
  }
  if (server) s += QStringLiteral("USE ") + BracketName(o.databaseName) + kCrLf;
  if (server && o.createNewOutputField)
    s += kCrLf + QStringLiteral("ALTER TABLE ") + BracketName(o.tableName) + QStringLiteral(" ADD ") + BracketName(o.fieldName) +
         QStringLiteral(" float") + kCrLf + QStringLiteral("Go") + kCrLf;
  s += kCrLf + QStringLiteral("UPDATE ") + BracketName(o.tableName) + kCrLf + QStringLiteral("SET ") + BracketName(o.fieldName) +
       QStringLiteral(" = ");

  const QStringList& names = model.BasisFunctionNames;
  QStringList forms;
  // These forms still name their parents. With BF3 = ... * BF2 and BF2 = ... * BF1, the inner loop
  // below first brings BF2's form into BF3 and replaces the BF1 that came with it at a later step.
  // Counting j upwards instead would bring BF1 in after its turn.
  for (const QString& d : model.BasisFunctionDefinitions) forms << SqlBasisFunction(model, d, o.dialect);
  // Parents into their children; whole names, so BF1 is never found inside BF12.
  for (qsizetype i = forms.size() - 1; i >= 0; --i)
    for (qsizetype j = names.size() - 1; j >= 0; --j) forms[i] = replaceWholeName(forms[i], names[j], forms[j]);

  // The blank after "=" is kept, hence the two blanks in "SET [Score] =  0.3".
  QString expression = model.Equation.mid(model.Equation.lastIndexOf(QLatin1Char('=')) + 1);
  // Has to happen before the forms go in: a hinge such as "X1 - 2.5" contains " - " itself and
  // would be torn across two lines.
  expression.replace(QStringLiteral(" + "), kCrLf + QStringLiteral(" + "));
  expression.replace(QStringLiteral(" - "), kCrLf + QStringLiteral(" - "));
  for (qsizetype k = names.size() - 1; k >= 0; --k) expression = replaceWholeName(expression, names[k], forms[k]);
  if (o.squareBrackets) expression = BracketInputNames(expression, model.InputNames);
  if (!server) expression += QLatin1Char(';');
  return s + expression;
}

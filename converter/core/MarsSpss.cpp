/*
 * Writes a parsed MARS model as SPSS syntax. The basis functions are computed first, in definition
 * order, because later ones and the equation refer to them by name; the output follows, and the
 * helper variables are dropped last.
 */
#include "converter/core/MarsSpss.h"

#include "converter/core/MarsShared.h"
#include "platform/LineBreak.h"

namespace {

QString splitTerms(QString rightSide) {
  // Only a sign with blanks on both sides starts a new line, so a number such as -0.5 stays whole.
  // Each new line begins with a blank.
  rightSide.replace(QStringLiteral(" + "), kCrLf + QStringLiteral(" + "));
  rightSide.replace(QStringLiteral(" - "), kCrLf + QStringLiteral(" - "));
  return rightSide;
}
}  // namespace

QString SpssFormOfDefinition(const QString& definition) {
  QString form = definition;
  if (IsPresentFlag(definition))
    form = GetBasisFunctionName(definition) + QStringLiteral(" = NOT(MISSING( ") + FlagInput(definition) + QStringLiteral("))");
  else if (IsAbsentFlag(definition))
    form = GetBasisFunctionName(definition) + QStringLiteral(" = MISSING( ") + FlagInput(definition) + QStringLiteral(")");
  form = form.trimmed();
  // Hinges and category lists pass through as written, less the ";", because the caller adds the "
  // ." that ends an SPSS command.
  if (form.endsWith(QLatin1Char(';'))) form.chop(1);
  return form;
}

QString GenerateMarsSpss(const MarsModel& model, const QString& outputName, bool includeHeader) {
  QString output = outputName;
  QString s;
  if (includeHeader) {
    // A category text holding "*/" would end the comment early and run as syntax.
    QString header = DescribeMarsModel(model, QString(), QStringLiteral("/*"), QString());
    header.replace(QStringLiteral("*/"), QStringLiteral("* /"));
    s += header + kCrLf + kCrLf;
  }
  for (const QString& d : model.BasisFunctionDefinitions)
    s += QStringLiteral("COMPUTE ") + SpssFormOfDefinition(d) + QStringLiteral(" .") + kCrLf + QStringLiteral("EXECUTE .") + kCrLf;
  s += QStringLiteral("COMPUTE ") + SpacesToUnderscores(output) + QStringLiteral(" = ") +
       splitTerms(EquationRightSide(model.Equation)) + QStringLiteral(" .") + kCrLf + QStringLiteral("EXECUTE .");
  s += kCrLf + QStringLiteral("MATCH FILES") + kCrLf + QStringLiteral(" /FILE=*") + kCrLf + QStringLiteral(" /DROP= ");
  for (qsizetype k = 0; k < model.BasisFunctionNames.size(); ++k) {
    s += kCrLf + QLatin1Char(' ') + model.BasisFunctionNames[k];
    // The last name carries the period that ends MATCH FILES; a parsed model has at least one
    // name.
    if (k == model.BasisFunctionNames.size() - 1) s += QStringLiteral(" .");
  }
  return s;
}

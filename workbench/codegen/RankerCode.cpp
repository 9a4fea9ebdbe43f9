/*
 * Builds the text of a program that adds a probability column for each included variable. Formats
 * with no generator return a notice at once. For the others a loop gathers one piece per variable
 * from the SAS or SQL piece generator, and the end of the function wraps the pieces in a frame: a
 * DATA step for SAS, a SELECT for SQL. The sub-population filter follows SET in SAS, but closes
 * the text in SQL.
 */
#include "workbench/codegen/RankerCode.h"

#include "workbench/codegen/SasCode.h"
#include "workbench/codegen/SqlCode.h"
#include "workbench/codegen/TransformCode.h"

namespace {
const QString kRankerLine = QStringLiteral("\r\n");
const QString kRankerTab = QStringLiteral("\t");
}  // namespace

QString GenerateRankerProbsCode(const CodeContext& c, int32_t codeFormat) {
  if (codeFormat == kCodeVb2005 || codeFormat == kCodeVb6) return QStringLiteral("VB - under development");
  if (codeFormat == kCodeSpss) return QStringLiteral("SPSS - under development");
  const QString table = QStringLiteral("Korvalen_Transformed");
  // A range test, so it holds only while the SQL formats keep consecutive numbers from Access to
  // MySQL.
  const bool sql = codeFormat >= kCodeSqlAccess && codeFormat <= kCodeMySql;
  QString body;
  bool first = true;
  for (const RankerVariable& v : c.RankerVariables) {
    if (v.Name.trimmed().isEmpty() || !v.Included) continue;
    int16_t scale = 0;
    QString piece;
    if (codeFormat == kCodeSas)
      piece = GenerateMIVprobsSAScode(c.RankerNames, v.Name, v.Values, v.Probs, true, 0, scale, v.Kind);
    else if (sql)
      piece = generateMIVprobsSQLcode(codeFormat, codeFormat == kCodeSqlAccess, c.RankerNames, v.Name, v.Values, v.Probs, true,
                                      0, scale, v.Kind);
    // The select list: a comma between pieces, none after the last one appended.
    if (sql && !first) body += QStringLiteral(",");
    body += kRankerLine + kRankerLine + piece;
    // Cleared only once a piece has been written, so skipped variables, even at the end of the
    // list, leave no stray comma.
    first = false;
  }
  if (codeFormat == kCodeSas)
    return kRankerLine + QStringLiteral(" /* This code transforms each variable into a probability */") + kRankerLine +
           QStringLiteral("DATA ") + table + QStringLiteral(" ;") + kRankerLine + QStringLiteral("SET ") + sasDataSetName(c.View) +
           QStringLiteral(" ;") + GetSubPopFilterCode(c, false, QString(), QString(), true) + body + kRankerLine + kRankerLine +
           QStringLiteral("RUN ;");
  // A format that is neither SAS nor SQL leaves here with just two line breaks per included
  // variable.
  if (!sql) return body;
  const QString L = getLeftBracket(codeFormat), R = getRightBracket(codeFormat);
  const QString view = ado::quotedSqlName(c.View, L, R);
  if (codeFormat == kCodeSqlAccess)
    return kRankerLine + kRankerLine + QStringLiteral("SELECT") + kRankerLine + kRankerTab + QStringLiteral("*,") + body + kRankerLine + kRankerLine +
           QStringLiteral("INTO") + kRankerLine + kRankerTab + table + kRankerLine + QStringLiteral("FROM") + kRankerLine + kRankerTab + view +
           GetSubPopFilterCode(c, true, L, R, false);
  // SQL Server and MySQL share this frame. INTO and its table sit inside a comment, so the
  // statement returns rows and creates no table; the USE line carries a placeholder name.
  return kRankerLine + QStringLiteral(" /* This code transforms each variable into a probability */") + kRankerLine +
         QStringLiteral("USE YOUR_DATABASE_NAME_HERE") + kRankerLine + kRankerLine + kRankerLine + QStringLiteral("SELECT") + kRankerLine + kRankerTab +
         QStringLiteral("*,") + body + kRankerLine + kRankerLine + QStringLiteral("/* INTO") + kRankerLine + kRankerTab + table + QStringLiteral(" */") +
         kRankerLine + QStringLiteral("FROM") + kRankerLine + kRankerTab + view + GetSubPopFilterCode(c, true, L, R, true);
}

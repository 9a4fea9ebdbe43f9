#include "workbench/codegen/CodeFormats.h"

#include "platform/Settings.h"
#include "core/ProgramSettings.h"


QStringList codeFormatNames() {
  return {QStringLiteral("SAS"),         QStringLiteral("SQL (MS Access)"), QStringLiteral("SQL (MS SQL Server)"),
          QStringLiteral("SQL (MySQL)"), QStringLiteral("VB2005"),          QStringLiteral("VB6/VBA"),
          QStringLiteral("SPSS")};
}

OutputPrefixes SetOutputPrefixes(bool minimumFieldNameLength) {
  if (minimumFieldNameLength)
    return {QStringLiteral("P_"), QStringLiteral("P_"), QStringLiteral("Q_"), QStringLiteral("S_"),
            QStringLiteral("M_"), QStringLiteral("B_"), QStringLiteral("V_")};
  return {QStringLiteral("Prob_"), QStringLiteral("Prob_"), QStringLiteral("Prob1_"), QStringLiteral("Score_"),
          QStringLiteral("Model_"), QStringLiteral("Bin_"), QStringLiteral("svm_")};
}

QString getLeftBracket(int32_t codeFormat) {
  if (programSettings().OverwriteBrackets)
    return GetSetting(QStringLiteral("Settings"), QStringLiteral("txtLeftBracket"), QStringLiteral("{"));
  return codeFormat == kCodeMySql ? QStringLiteral("`") : QStringLiteral("[");
}

QString getRightBracket(int32_t codeFormat) {
  if (programSettings().OverwriteBrackets)
    return GetSetting(QStringLiteral("Settings"), QStringLiteral("txtRightBracket"), QStringLiteral("}"));
  return codeFormat == kCodeMySql ? QStringLiteral("`") : QStringLiteral("]");
}

// MySQL reads a date in arithmetic as 20240131 and MariaDB refuses CAST(... AS REAL);
// Access holds dates as day numbers. SQL Server's own date number counts from 1 January
// 1900, two days later, and its REAL has too few digits for the time of day, so whole days
// and seconds are counted apart. Before the origin the time of day counts away from it, as
// in the workbench (1899-12-29 06:00 is -1.25): SIGN(days + 0.5) is 1 from the origin on
// and -1 before it.
QString sqlDayNumber(int32_t codeFormat, const QString& field) {
  if (codeFormat == kCodeSqlAccess) return QStringLiteral("CDbl(") + field + QStringLiteral(")");
  const QString days = codeFormat == kCodeMySql ? QStringLiteral("DATEDIFF(") + field + QStringLiteral(", '1899-12-30')")
                                                : QStringLiteral("DATEDIFF(day, '1899-12-30', ") + field + QStringLiteral(")");
  const QString seconds = codeFormat == kCodeMySql
                              ? QStringLiteral("TIME_TO_SEC(TIME(") + field + QStringLiteral("))")
                              : QStringLiteral("DATEDIFF(second, CAST(") + field + QStringLiteral(" AS DATE), ") + field +
                                    QStringLiteral(")");
  return QStringLiteral("(") + days + QStringLiteral(" + ") + seconds + QStringLiteral(" / 86400.0E0 * SIGN(") + days +
         QStringLiteral(" + 0.5))");
}

#include "workbench/codegen/CodeFormats.h"

#include "platform/Settings.h"
#include "core/ProgramSettings.h"

#include <QComboBox>
#include <QSignalBlocker>

void fillComboCodeFormat(QComboBox& cmbCodeFormat) {
  // Filling is not a choice of the user: no code is written for it.
  const QSignalBlocker quiet(cmbCodeFormat);
  cmbCodeFormat.clear();
  cmbCodeFormat.addItems({QStringLiteral("SAS"), QStringLiteral("SQL (MS Access)"), QStringLiteral("SQL (MS SQL Server)"),
                          QStringLiteral("SQL (MySQL)"), QStringLiteral("VB2005"), QStringLiteral("VB6/VBA"),
                          QStringLiteral("SPSS")});
  cmbCodeFormat.setCurrentIndex(0);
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

QString sqlName(const QString& name, const QString& left, const QString& right) {
  QString inner = name;
  if (!right.isEmpty()) inner.replace(right, right + right);
  return left + inner + right;
}

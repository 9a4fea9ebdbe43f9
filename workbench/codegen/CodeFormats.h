#pragma once
// The code-format list every code writer is indexed by, the output-name prefixes of
// generated code, and the field brackets of the SQL dialects.
#include "platform/ado/SqlText.h"

#include <QString>
#include <QStringList>
#include <cstdint>

class QComboBox;

// Code-format indexes, the items of cmbCodeFormat.
enum CodeFormat : int32_t {
  kCodeSas = 0, kCodeSqlAccess = 1, kCodeSqlServer = 2, kCodeMySql = 3, kCodeVb2005 = 4, kCodeVb6 = 5, kCodeSpss = 6
};

// "SAS" ... "SPSS", in index order.
QStringList codeFormatNames();
// Those names into the list, the first chosen (CodePageWindow.cpp).
void fillComboCodeFormat(QComboBox& cmbCodeFormat);

struct OutputPrefixes {
  QString VarProbPrefix, ProbPrefix, Prob1Prefix, ScorePrefix, ModelPrefix, BinPrefix, SvmPrefix;
};
// The long names, or the short ones while minimum-length names are asked for.
OutputPrefixes SetOutputPrefixes(bool minimumFieldNameLength);

// Brackets around field names in generated SQL; the stored brackets instead while the
// option to overwrite them is on (read afresh each call).
QString getLeftBracket(int32_t codeFormat);
QString getRightBracket(int32_t codeFormat);
// Names go between the brackets through ado::quotedSqlName, a closing bracket inside doubled.
// A date field (its quoted name) as the workbench's day number, days since 30 December
// 1899 with the time of day as the fraction, in the dialect's own SQL.
QString sqlDayNumber(int32_t codeFormat, const QString& field);

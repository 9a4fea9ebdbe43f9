/*
 * Turns the workbench's ranking arrays into display cells, one call per heading or cell, both
 * sharing the same column numbers from 1.
 */
#include "workbench/results/IVRankTable.h"

#include "platform/NumberFormat.h"
#include "workbench/setup/Workbench.h"

QString getIVRankTableHeading(int32_t column) {
  static const char* headings[] = {"Rank", "IV", "Cat", "%mis", "Var", "Keep"};
  if (column < 1 || column > 6) return QStringLiteral("?");
  return QString::fromLatin1(headings[column - 1]);
}

QVariant getIVRankTableVal(int32_t column, int32_t position) {
  const Workbench& b = workbench();
  switch (column) {
    // The rank is the row's own position, so the arrays must already stand in ranking order.
    case 1: return position;
    case 2: return formatFixed(b.IVValue(position), 2);
    case 3: return b.IVCategorical(position) != 0 ? QStringLiteral("True") : QStringLiteral("False");
    case 4: return formatFixed(b.IVMissingPercent(position), 2);
    case 5: return b.IVVarName(position);
    default: return QStringLiteral("?");
  }
}

/*
 * Checks every heading, both out-of-range columns, and one row of cells read from a hand-filled
 * workbench.
 */
#include "workbench/results/IVRankTable.h"

#include "workbench/setup/Workbench.h"

#include <gtest/gtest.h>

TEST(IVRankTable, HeadingsAndCellsOfARow) {
  for (auto [column, text] : {std::pair{1, "Rank"}, {2, "IV"}, {3, "Cat"}, {4, "%mis"}, {5, "Var"}, {6, "Keep"},
                              {0, "?"}, {7, "?"}})
    EXPECT_EQ(getIVRankTableHeading(column), QString::fromLatin1(text)) << column;
  resetWorkbench();
  Workbench& b = workbench();
  // Row 2 is filled rather than row 1, so a cell that ignored its position would show.
  b.IVVarName.redim(1, 2);
  b.IVValue.redim(1, 2);
  b.IVCategorical.redim(1, 2);
  b.IVMissingPercent.redim(1, 2);
  b.IVVarName(2) = QStringLiteral("Income");
  // Two decimals are shown, so 0.0549 is expected as 0.05.
  b.IVValue(2) = 0.0549;
  b.IVCategorical(2) = 1;
  b.IVMissingPercent(2) = 4.13;
  EXPECT_EQ(getIVRankTableVal(1, 2).toInt(), 2);
  EXPECT_EQ(getIVRankTableVal(2, 2).toString(), QStringLiteral("0.05"));
  EXPECT_EQ(getIVRankTableVal(3, 2).toString(), QStringLiteral("True"));
  EXPECT_EQ(getIVRankTableVal(4, 2).toString(), QStringLiteral("4.13"));
  EXPECT_EQ(getIVRankTableVal(5, 2).toString(), QStringLiteral("Income"));
  EXPECT_EQ(getIVRankTableVal(6, 2).toString(), QStringLiteral("?"));
  // The workbench is shared, so the row is cleared before other tests run.
  resetWorkbench();
}

/*
 * Checks the fixed answer of the test exports and the 1-based, column-major indexing of the matrix
 * accessor.
 */
#include "numeric/Frame.h"

#include <gtest/gtest.h>

TEST(LibraryFrame, TestRoutinesAnswer99) {
  EXPECT_EQ(dlltest(), 99);
  EXPECT_EQ(Fdlltest(), 99);
  EXPECT_EQ(Flogdlltest(), 99);
}

TEST(LibraryFrame, ColumnMajorMatrixReadsFieldTwoOfPatternOneAtPositionFour) {
  double matrix[6] = {1, 2, 3, 4, 5, 6};  // 3 patterns, 2 fields
  // Offset (2 - 1) * 3 + (1 - 1) = 3, so the fourth element.
  EXPECT_EQ(korlog::at(matrix, 3, 1, 2), 4.0);
  EXPECT_EQ(&korlog::at(matrix, 3, 1, 2), &matrix[3]);
}

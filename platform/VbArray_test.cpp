#include "platform/VbArray.h"

#include <QString>
#include <gtest/gtest.h>

#include <cstring>

TEST(VbArray, BoundsAreCheckedAndStorageIsColumnMajor) {
  Array2<double> w(1, 2, 3, 4);  // rows 1..2, columns 3..4
  w(1, 3) = 1; w(2, 3) = 2; w(1, 4) = 3; w(2, 4) = 4;
  EXPECT_EQ(w.first()[2], 3.0);  // column 4 starts after the two rows of column 3
  EXPECT_EQ(w.column(4), w.first() + 2);
  EXPECT_THROW(w(0, 3), SubscriptOutOfRange);
  EXPECT_THROW(w(1, 5), SubscriptOutOfRange);
  Array1<int> v(3, 4);
  EXPECT_THROW(v(2), SubscriptOutOfRange);
}

TEST(VbArray, KeptResizeKeepsOverlapAndZeroesNewElements) {
  Array2<double> w(1, 2, 3, 4);
  w(1, 3) = 1; w(2, 4) = 4;
  w.redimPreserve(1, 2, 3, 5);
  EXPECT_EQ(w(1, 3), 1.0);
  EXPECT_EQ(w(2, 4), 4.0);
  EXPECT_EQ(w(1, 5), 0.0);
  EXPECT_TRUE(w.canPreserveStrictly(1, 2, 3));
  EXPECT_FALSE(w.canPreserveStrictly(1, 3, 3));
  Array1<int> v(3, 4);
  v(4) = 7;
  v.redimPreserve(3, 3);
  EXPECT_EQ(v.size(), 1);
  v.redimPreserve(3, 5);
  EXPECT_EQ(v(5), 0);
  v.redim(3, 5);
  EXPECT_EQ(v(3), 0);
}

// A tree grows its node arrays by two at a time to thousands of nodes: the storage must not be
// copied whole each time (that made the build quadratic in its nodes), and every value stays.
TEST(VbArray, GrowingTheLastBoundOneStepAtATimeKeepsValuesAndRarelyMovesThem) {
  Array1<QString> texts(1, 1);
  Array2<int> counts(1, 2, 1, 1);
  texts(1) = QStringLiteral("1");
  counts(1, 1) = 1;
  int textMoves = 0, countMoves = 0;
  for (int n = 2; n <= 4000; ++n) {
    const QString* textsBefore = texts.first();
    const int* countsBefore = counts.first();
    texts.redimPreserve(1, n);
    counts.redimPreserve(1, 2, 1, n);
    textMoves += texts.first() != textsBefore;
    countMoves += counts.first() != countsBefore;
    ASSERT_TRUE(texts(n).isNull());
    ASSERT_EQ(counts(2, n), 0);
    texts(n) = QString::number(n);
    counts(1, n) = n;
    counts(2, n) = -n;
  }
  EXPECT_LT(textMoves, 40);
  EXPECT_LT(countMoves, 40);
  for (int n = 1; n <= 4000; ++n) {
    ASSERT_EQ(texts(n), QString::number(n));
    ASSERT_EQ(counts(1, n), n);
    if (n > 1) {
      ASSERT_EQ(counts(2, n), -n);
    }
  }
  EXPECT_EQ(texts.size(), 4000);
  EXPECT_EQ(counts.cols(), 4000);
  // A large array keeps to storage of its exact size, as before.
  Array1<double> large(1, 3000000);
  large(3000000) = 5;
  large.redimPreserve(1, 3000001);
  EXPECT_EQ(large(3000000), 5.0);
  EXPECT_EQ(large.values().capacity(), size_t{3000001});
}

TEST(VbArray, FreshResizeOfLargeAndSmallArraysReadsZeroAgain) {
  // Large blocks come from the system, small ones from the heap: both start at zero, also
  // when a fresh resize follows writes, and strings start empty.
  for (int64_t rows : {int64_t{3}, int64_t{600000}}) {
    Array2<double> a(1, rows, 1, 2);
    a.fill(7.5);
    a.redim(1, rows, 1, 2);
    EXPECT_EQ(std::count(a.values().begin(), a.values().end(), 0.0), rows * 2) << rows;
    a(rows, 2) = 1.0;
    a.redimPreserve(1, rows, 1, 3);
    EXPECT_EQ(a(rows, 2), 1.0);
    EXPECT_EQ(a(rows, 3), 0.0);
    Array1<int16_t> flags(1, rows);
    EXPECT_EQ(flags(rows), 0);
  }
  Array1<std::string> names(0, 2);
  names(1) = "x";
  names.redim(0, 3);
  EXPECT_EQ(names(1), "");
}

TEST(VbArray, TextArraysStartNullInZeroedStorageAndKeepWhatIsWritten) {
  // The storage relies on an empty QString being all zero bits.
  const QString empty;
  const unsigned char zeros[sizeof(QString)] = {};
  EXPECT_EQ(std::memcmp(&empty, zeros, sizeof(QString)), 0);
  for (int64_t rows : {int64_t{3}, int64_t{600000}}) {
    Array1<QString> text(1, rows);
    EXPECT_TRUE(text(1).isNull()) << rows;
    EXPECT_TRUE(text(rows).isEmpty()) << rows;
    text(rows) = QStringLiteral("ID=%1").arg(rows);
    text(2) += QLatin1String("x");
    const Array1<QString> copy = text;
    text.redimPreserve(1, rows + 1);
    EXPECT_EQ(text(rows), QStringLiteral("ID=%1").arg(rows));
    EXPECT_EQ(text(2), "x");
    EXPECT_TRUE(text(rows + 1).isNull());
    EXPECT_EQ(copy(2), "x");
    text.redim(1, rows);
    EXPECT_TRUE(text(rows).isNull()) << rows;
    Array2<QString> cells(1, rows, 0, 1);
    cells(rows, 1) = QStringLiteral("York");
    EXPECT_TRUE(cells(1, 0).isNull());
    cells.redimPreserve(1, rows, 0, 2);
    EXPECT_EQ(cells(rows, 1), "York");
    EXPECT_TRUE(cells(rows, 2).isNull());
  }
}

TEST(VbArray, ThreeIndicesRunTheFirstFastestAndCheckEveryBound) {
  Array3<double> a(1, 2, 1, 3, 0, 1);  // 2 x 3 x 2
  a(2, 1, 0) = 1.0;
  a(1, 2, 0) = 2.0;
  a(1, 1, 1) = 3.0;
  const double* p = a.first();
  EXPECT_EQ(p[1], 1.0);   // next first index
  EXPECT_EQ(p[2], 2.0);   // next second index: one run of 2
  EXPECT_EQ(p[6], 3.0);   // next third index: 2 x 3
  EXPECT_THROW(a(3, 1, 0), SubscriptOutOfRange);
  EXPECT_THROW(a(1, 4, 0), SubscriptOutOfRange);
  EXPECT_THROW(a(1, 1, 2), SubscriptOutOfRange);
  a.erase();
  EXPECT_TRUE(a.empty());
}

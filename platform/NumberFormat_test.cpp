#include "platform/NumberFormat.h"

#include <QLocale>
#include <gtest/gtest.h>

TEST(NumberFormat, AlwaysPointWhateverTheLocale) {
  QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
  std::setlocale(LC_ALL, "de_DE.UTF-8");
  EXPECT_EQ(formatNumber(1.5), "1.5");
  EXPECT_EQ(formatFixed(1234.5678, 2), "1234.57");
  EXPECT_EQ(formatGeneral(0.000123456, 3), "0.000123");
  std::setlocale(LC_ALL, "C");
  QLocale::setDefault(QLocale::c());
}

TEST(NumberFormat, ShortestTextReadsBackExactly) {
  for (double v : {0.1, 1.0 / 3.0, -2.0, 1e-300, 123456789.125}) {
    bool ok = false;
    EXPECT_EQ(parseNumber(formatNumber(v), &ok), v);
    EXPECT_TRUE(ok);
  }
  bool ok = true;
  parseNumber("12abc", &ok);
  EXPECT_FALSE(ok);
}

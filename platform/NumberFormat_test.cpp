/*
 * Checks the number texts under a German locale, the way back from text to the same double, and a
 * table of code numbers. The tests that change the locale put it back at their end, since it is
 * shared by the whole process.
 */
#include "platform/NumberFormat.h"

#include <QLocale>
#include <gtest/gtest.h>

TEST(NumberFormat, AlwaysPointWhateverTheLocale) {
  QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
  // Qt's default locale and the C library's are separate settings, so both are changed.
  std::setlocale(LC_ALL, "de_DE.UTF-8");
  EXPECT_EQ(formatNumber(1.5), "1.5");
  EXPECT_EQ(formatFixed(1234.5678, 2), "1234.57");
  EXPECT_EQ(formatGeneral(0.000123456, 3), "0.000123");
  std::setlocale(LC_ALL, "C");
  QLocale::setDefault(QLocale::c());
}

TEST(NumberFormat, ShortestTextReadsBackExactly) {
  for (double v : {0.1, 1.0 / 3.0, -2.0, 1e-300, 123456789.125}) {
    // The flag starts at the opposite of the expected answer here and below, so a parse that left
    // it alone would fail.
    bool ok = false;
    EXPECT_EQ(parseNumber(formatNumber(v), &ok), v);
    EXPECT_TRUE(ok);
  }
  bool ok = true;
  parseNumber("12abc", &ok);
  EXPECT_FALSE(ok);
}

// Hand-worked: what a 15-digit general conversion writes, with a capital exponent.
TEST(NumberFormat, CodeNumberTexts) {
  // The sum 0.1 + 0.2 is 0.30000000000000004 as a double; 15 digits round it to "0.3".
  const struct {
    double value;
    const char* text;
  } cases[] = {{0.5, "0.5"},           {-0.25, "-0.25"},         {0, "0"},     {-0.0, "0"},
               {1.5e-7, "1.5E-07"},    {1e15, "1E+15"},          {123456789012345.0, "123456789012345"},
               {0.1 + 0.2, "0.3"},     {0.0001, "0.0001"},       {2.0 / 3.0, "0.666666666666667"},
               {-1234.5, "-1234.5"},   {0.0723675912499722, "0.0723675912499722"}};
  QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
  std::setlocale(LC_ALL, "de_DE.UTF-8");
  for (const auto& c : cases) EXPECT_EQ(formatCodeNumber(c.value), c.text) << c.value;
  std::setlocale(LC_ALL, "C");
  QLocale::setDefault(QLocale::c());
}

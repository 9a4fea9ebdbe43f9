/*
 * Checks the leading-number readers against tables of typed texts, and the separator switch
 * through a full cycle of save, change and restore.
 */
#include "platform/modLocale.h"

#include <QStringList>
#include <gtest/gtest.h>

TEST(LocaleVal, ReadsCommaAsPointAndTheLeadingNumberOnly) {
  struct Case { const char* text; double expected; };
  for (auto [text, expected] : {Case{"3,5", 3.5}, {"2,5.5", 2.5}, {"", 0.0}, {" 12 abc", 12.0}, {"-1,25", -1.25},
                                {"abc", 0.0}, {"1 000", 1000.0}, {"1e3", 1000.0}, {"7e", 7.0}, {".5", 0.5}})
    EXPECT_DOUBLE_EQ(LocaleVal(QString::fromLatin1(text)), expected) << text;
}

TEST(Val, TakesTheLongestLeadingDecimalNumber) {
  struct Case { const char* text; double expected; };
  for (auto [text, expected] : {Case{"2.81.1117.0", 2.81}, {"10.0.19041", 10.0}, {"2.1.", 2.1}, {"3,5", 3.0}})
    EXPECT_DOUBLE_EQ(Val(QString::fromLatin1(text)), expected) << text;
}

// The start values are the reverse of the English ones, so a mix-up of the two separators would
// show.
TEST(NumberSeparators, RestoreGivesBackWhatStartUpSawEvenAfterChanges) {
  resetNumberSeparators();
  SetLocaleString(LOCALE_SDECIMAL, ",");
  SetLocaleString(LOCALE_STHOUSAND, ".");
  SaveNumberSeparators();
  SetEnglishNumberSeparators();
  EXPECT_EQ(GetLocaleString(LOCALE_SDECIMAL), ".");
  EXPECT_EQ(GetLocaleString(LOCALE_STHOUSAND), ",");
  // A restore that only undid the English switch would be caught by this third value.
  SetLocaleString(LOCALE_SDECIMAL, ";");  // changed while the program runs
  RestoreNumberSeparators();
  EXPECT_EQ(GetLocaleString(LOCALE_SDECIMAL), ",");
  EXPECT_EQ(GetLocaleString(LOCALE_STHOUSAND), ".");
  EXPECT_EQ(GetLocaleString(3), "");
  // The separators outlive a test, so they are put back for whichever runs next.
  resetNumberSeparators();
}

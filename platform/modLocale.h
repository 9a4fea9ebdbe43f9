#pragma once
// The number-separator switch and the reading of typed numbers. Linux has no per-user
// locale setting that programs change, so the two separators are program-wide state,
// starting from the user's locale; numbers that leave the program go through
// platform/NumberFormat.h, which writes "." whatever these say.
#include <QString>

inline constexpr int LOCALE_SDECIMAL = 14;
inline constexpr int LOCALE_STHOUSAND = 15;

// The item's value (14 decimal separator, 15 thousands separator); "" for other items.
QString GetLocaleString(int item);
void SetLocaleString(int item, const QString& value);
// A number's text for the user to read: every "." as the current decimal separator.
QString withLocaleDecimal(QString text);

// Kept by SaveNumberSeparators at start-up.
QString SavedThousandsSeparator();
QString SavedDecimalSeparator();
void SaveNumberSeparators();
void SetEnglishNumberSeparators();
void RestoreNumberSeparators();
// Back to the user's locale and nothing saved (tests).
void resetNumberSeparators();

// The longest leading decimal number of the text, blanks skipped, 0 when there is none
// ("2.81.1117.0" gives 2.81, " 12 abc" gives 12, "1 000" gives 1000).
double Val(const QString& text);
// A typed number: every "," read as "." first ("3,5" gives 3.5).
double LocaleVal(const QString& text);

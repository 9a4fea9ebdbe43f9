#pragma once
// The one formatter for numbers that leave the program (generated code, files, exports):
// always "." as decimal separator and no grouping, whatever the user's locale.
#include <QString>

// Shortest text that reads back to the same double ("0.1", "1e-07", "-3").
QString formatNumber(double value);
// Fixed number of decimals ("3.14").
QString formatFixed(double value, int decimals);
// Up to `digits` significant digits, like a general format ("%.*g").
QString formatGeneral(double value, int digits);
// Reads a number written by the formatter; ok false when the text is not a number.
double parseNumber(const QString& text, bool* ok = nullptr);
// The number text of generated code: at most 15 significant digits, no trailing zeros,
// "0" before the point of magnitudes below 1, and the exponent form with a capital E and
// two digits at least ("1.5E-07", "1E+15") where a general format would choose it.
QString formatCodeNumber(double value);
// A range bound in generated code: the code number text, with ".0" for a whole number
// ("3.0", "-12.0", "0.0"); an exponent form such as "1E-05" stays as it is.
QString getRealText(double value);
// Eight decimals, "0.00000000".
QString f8(double value);

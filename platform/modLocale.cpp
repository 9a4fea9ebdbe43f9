/*
 * Keeps one program-wide pair of number separators and reads numbers out of typed text. The pair
 * starts from the system locale; saving copies it aside, the English switch overwrites it, and
 * restoring copies the saved pair back, so a save has to come before a restore. The readers at the
 * end look at neither pair: for them a point is the decimal sign, and LocaleVal turns commas into
 * points first.
 */
#include "platform/modLocale.h"

#include <QLocale>
#include <charconv>
#include <string>

namespace {
struct Separators {
  QString decimal;
  QString thousands;
};

Separators userSeparators() {
  const QLocale locale = QLocale::system();
  return {locale.decimalPoint(), locale.groupSeparator()};
}

// Built on the first call and handed out by reference, so the setters change the one shared copy.
Separators& current() {
  static Separators separators = userSeparators();
  return separators;
}
// Both strings stay empty until SaveNumberSeparators runs.
Separators saved;

bool isBlank(QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\n') || c == QLatin1Char('\r'); }
bool isDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }
}  // namespace

QString withLocaleDecimal(QString text) {
  const QString separator = GetLocaleString(LOCALE_SDECIMAL);
  if (!separator.isEmpty() && separator != QLatin1String(".")) text.replace(QLatin1Char('.'), separator);
  return text;
}

QString GetLocaleString(int item) {
  if (item == LOCALE_SDECIMAL) return current().decimal;
  if (item == LOCALE_STHOUSAND) return current().thousands;
  return QString();
}

void SetLocaleString(int item, const QString& value) {
  if (item == LOCALE_SDECIMAL) current().decimal = value;
  else if (item == LOCALE_STHOUSAND) current().thousands = value;
}

QString SavedThousandsSeparator() { return saved.thousands; }
QString SavedDecimalSeparator() { return saved.decimal; }

void SaveNumberSeparators() {
  saved.thousands = GetLocaleString(LOCALE_STHOUSAND);
  saved.decimal = GetLocaleString(LOCALE_SDECIMAL);
}

void SetEnglishNumberSeparators() {
  SetLocaleString(LOCALE_STHOUSAND, QStringLiteral(","));
  SetLocaleString(LOCALE_SDECIMAL, QStringLiteral("."));
}

// The saved pair is kept, so this can be repeated; values set since the save are lost.
void RestoreNumberSeparators() {
  SetLocaleString(LOCALE_STHOUSAND, saved.thousands);
  SetLocaleString(LOCALE_SDECIMAL, saved.decimal);
}

void resetNumberSeparators() {
  current() = userSeparators();
  saved = Separators();
}

double Val(const QString& text) {
  // Collect sign, digits, one point and an exponent, skipping blanks anywhere, as the
  // classic Val does; from_chars then reads it without regard to the C locale.
  std::string number;
  // The first and last flags record whether a digit was seen before and after the exponent letter.
  bool digits = false, point = false, exponent = false, exponentDigits = false;
  int i = 0;
  auto skipBlanks = [&] { while (i < text.size() && isBlank(text[i])) ++i; };
  skipBlanks();
  if (i < text.size() && (text[i] == QLatin1Char('-') || text[i] == QLatin1Char('+'))) number += static_cast<char>(text[i++].unicode());
  for (; i < text.size(); ++i) {
    const QChar c = text[i];
    if (isBlank(c)) continue;
    if (isDigit(c)) {
      number += static_cast<char>(c.unicode());
      (exponent ? exponentDigits : digits) = true;
    } else if (c == QLatin1Char('.') && !point && !exponent) {
      number += '.';
      point = true;
    } else if ((c == QLatin1Char('e') || c == QLatin1Char('E') || c == QLatin1Char('d') || c == QLatin1Char('D')) && digits && !exponent) {
      exponent = true;
      // A "d" exponent is rewritten because from_chars knows only "e": "1 d - 3" is collected as
      // "1e-3".
      number += 'e';
      int j = i + 1;
      while (j < text.size() && isBlank(text[j])) ++j;
      if (j < text.size() && (text[j] == QLatin1Char('-') || text[j] == QLatin1Char('+'))) {
        number += static_cast<char>(text[j].unicode());
        i = j;
      }
    } else {
      break;
    }
  }
  if (!digits) return 0.0;
  // An exponent without digits is cut off with its sign, so "7e+" reads as 7.
  if (exponent && !exponentDigits) number.erase(number.find('e'));
  const char* begin = number.data();
  if (*begin == '+') ++begin;  // from_chars takes no plus sign
  double value = 0.0;
  // On a number out of range from_chars leaves the value at 0.
  std::from_chars(begin, number.data() + number.size(), value);
  return value;
}

double LocaleVal(const QString& text) {
  QString copy = text;
  copy.replace(QLatin1Char(','), QLatin1Char('.'));
  return Val(copy);
}

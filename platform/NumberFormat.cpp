/*
 * Converts doubles to text and back with std::to_chars and std::from_chars, which ignore the
 * locale. formatCodeNumber rests on formatGeneral, and getRealText reads formatCodeNumber's text
 * to decide whether ".0" must be added.
 */
#include "platform/NumberFormat.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <string>

QString formatNumber(double value) {
  char buffer[64];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return QString::fromLatin1(buffer, static_cast<int>(result.ptr - buffer));
}

// The largest doubles have 309 digits before the point, so 512 characters leave room for some 200
// decimals. A request that does not fit gives the shortest text instead.
QString formatFixed(double value, int decimals) {
  char buffer[512];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
  if (result.ec != std::errc()) return formatNumber(value);
  return QString::fromLatin1(buffer, static_cast<int>(result.ptr - buffer));
}

QString formatGeneral(double value, int digits) {
  char buffer[64];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, digits);
  return QString::fromLatin1(buffer, static_cast<int>(result.ptr - buffer));
}

double parseNumber(const QString& text, bool* ok) {
  const std::string s = text.trimmed().toStdString();
  double value = 0.0;
  const char* begin = s.data();
  if (!s.empty() && *begin == '+') ++begin;
  // from_chars accepts no leading plus, hence the skip above. It stops at the first foreign
  // character, so "12abc" ends early and counts as no number.
  const auto result = std::from_chars(begin, s.data() + s.size(), value);
  const bool good = !s.empty() && result.ec == std::errc() && result.ptr == s.data() + s.size();
  if (ok) *ok = good;
  return good ? value : 0.0;
}

QString formatCodeNumber(double value) {
  if (value == 0 || !std::isfinite(value)) return value == 0 ? QStringLiteral("0") : formatNumber(value);
  return formatGeneral(value, 15).toUpper();  // "e" is the only letter a finite number has
}

QString getRealText(double value) {
  const QString text = formatCodeNumber(value);
  if (text.contains(QLatin1Char('E'))) return text;
  const qsizetype dot = text.lastIndexOf(QLatin1Char('.'));
  if (dot >= 0) {
    for (qsizetype i = dot + 1; i < text.size(); ++i)
      if (text.at(i) != QLatin1Char('0')) return text;
  }
  // The text decides, not the value: 2.9999999999999996 reads "3" at 15 digits and so becomes
  // "3.0".
  return formatFixed(value == 0 ? 0.0 : value, 1);
}

// Minus zero equals 0 and is replaced by plain zero, which keeps "-0.00000000" out.
QString f8(double value) { return formatFixed(value == 0 ? 0.0 : value, 8); }

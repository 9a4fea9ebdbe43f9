/*
 * Reads numbers from text in C notation first, then with the user's decimal separator, and rounds
 * doubles to int.
 */
#include "workbench/setup/NumericText.h"

#include "platform/modLocale.h"

#include <QLocale>
#include <cmath>

namespace {
bool parse(const QString& text, double& value) {
  const QString trimmed = text.trimmed();
  if (trimmed.isEmpty()) return false;
  bool ok = false;
  value = QLocale::c().toDouble(trimmed, &ok);
  if (ok) return true;
  const QString decimal = GetLocaleString(LOCALE_SDECIMAL);
  // A second try could not differ from the first here.
  if (decimal.isEmpty() || decimal == QLatin1String(".")) return false;
  QString dotted = trimmed;
  // With "," as separator, "1,5" becomes "1.5".
  dotted.replace(decimal, QStringLiteral("."));
  value = QLocale::c().toDouble(dotted, &ok);
  return ok;
}
}  // namespace

bool IsNumericText(const QString& text) {
  double value = 0.0;
  return parse(text, value);
}

double NumericTextValue(const QString& text) {
  double value = 0.0;
  return parse(text, value) ? value : 0.0;
}

// Under the default rounding mode 2.5 gives 2 and 3.5 gives 4.
int roundHalfEven(double value) { return static_cast<int>(std::nearbyint(value)); }

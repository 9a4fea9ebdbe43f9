/*
 * Turns the typed calibration fields into numbers and decides whether a scorecard can be scaled
 * with them. One parser stands behind both the test for a number and the reading of it, so the two
 * cannot disagree about a text. The output's largest and smallest values are looked up in the
 * shared pattern set at each call, so the data must be loaded before a good flag is judged against
 * them.
 */
#include "workbench/scorecard/Calibration.h"

#include "data/PatternSet.h"
#include "platform/MsgBox.h"

#include <QLocale>
#include <exception>
#include <functional>
#include <stdexcept>

namespace {
bool parse(const QString& text, double& value) {
  QString dotted = text.trimmed();
  // Leaves before value is written, which is why the callers start it at 0.
  if (dotted.isEmpty()) return false;
  // A comma is a decimal point here, not a grouping mark: "1,234" reads as 1.234, and "1,234.5"
  // turns into "1.234.5" and is refused.
  dotted.replace(QLatin1Char(','), QLatin1Char('.'));
  bool ok = false;
  value = QLocale::c().toDouble(dotted, &ok);
  return ok;
}

double outputRange(bool largest) {
  const PatternSet& p = patternSet();
  const Array1<double>& range = largest ? p.FieldMax : p.FieldMin;
  // BiasIndex is the output's place in the ranges. Without loaded data it may lie outside them, so
  // the bounds are tested before the element is read.
  if (range.empty() || p.BiasIndex < range.lbound() || p.BiasIndex > range.ubound()) return 0.0;
  return range(p.BiasIndex);
}
}  // namespace

bool isTypedNumber(const QString& text) {
  double value = 0.0;
  return parse(text, value);
}

double typedNumber(const QString& text) {
  double value = 0.0;
  return parse(text, value) ? value : 0.0;
}

double outputFieldMax() { return outputRange(true); }
double outputFieldMin() { return outputRange(false); }

bool checkCalibrationValues(const CalibrationFields& f) {
  bool valid = true;
  try {
    const double outMax = outputFieldMax(), outMin = outputFieldMin();
    // The scoring code takes the logarithm of both sampling fractions and of the standard
    // odds, so those must be above 0; 0 points per doubling would divide by 0.
    const std::function<bool()> tests[] = {
        [&] { return isTypedNumber(f.badFraction); },
        [&] { return isTypedNumber(f.goodFraction); },
        [&] { return isTypedNumber(f.korX); },
        [&] { return isTypedNumber(f.korY); },
        [&] { return isTypedNumber(f.korZ); },
        [&] { return typedNumber(f.korY) > 0.0; },
        [&] { return typedNumber(f.korZ) != 0.0; },
        [&] { return typedNumber(f.badFraction) > 0.0; },
        [&] { return typedNumber(f.goodFraction) > 0.0; },
        [&] { return isTypedNumber(f.goodFlag); },
        [&] {
          const double v = typedNumber(f.goodFlag);
          return v == outMax || v == outMin;
        },
    };
    // The tests run in order and stop at the first failure, so several bad fields still give one
    // message.
    for (const auto& test : tests)
      if (!test()) {
        valid = false;
        break;
      }
  } catch (const std::exception&) {
    MsgBox(QStringLiteral("Error in sub checkCalibrationValues"), vbInformation | vbOKOnly);
    return false;
  }
  if (!valid) MsgBox(QStringLiteral("Invalid data for calibration selections."), vbInformation | vbOKOnly);
  return valid;
}

QString getGoodBadCode(const QString& goodFlag) {
  if (!isTypedNumber(goodFlag))
    throw std::invalid_argument("the good target value \"" + goodFlag.toStdString() + "\" is not a number");
  const double v = typedNumber(goodFlag);
  // The largest value is tested first, so "2" wins when both ends of the range are equal.
  if (v == outputFieldMax()) return QStringLiteral("2");
  if (v == outputFieldMin()) return QStringLiteral("1");
  MsgBox(QStringLiteral("Invalid target value in calibration"), vbInformation | vbOKOnly);
  return QStringLiteral("2");
}

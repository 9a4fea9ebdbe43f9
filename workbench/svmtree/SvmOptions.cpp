/*
 * Turns the cell texts and list positions of the option page into three arrays addressed by
 * position, and derives two counts from them. A cell passes through parseTypedNumber, then
 * rounding where a whole number is wanted, then a range check; the value used goes back into the
 * cell as text. Input that fails either step is replaced by a default. svmStepEstimate and
 * svmScoredTrainCount read the arrays by element number, so they depend on the order in which
 * gatherSvmOptionArrays fills them.
 */
#include "workbench/svmtree/SvmOptions.h"

#include "platform/NumberFormat.h"
#include "workbench/setup/NumericText.h"

#include <QLocale>
#include <algorithm>
#include <cmath>
#include <limits>

namespace {
constexpr int16_t kTrue = -1, kFalse = 0;
int16_t flag(bool on) { return on ? kTrue : kFalse; }

// Halves to the even neighbour; false when the number does not fit 32 bits.
bool toWhole(double value, int32_t& whole) {
  // Under the default rounding mode 2.5 gives 2 and 3.5 gives 4. The limits are tested before the
  // cast, because casting a double that int32_t cannot hold is undefined.
  const double r = std::nearbyint(value);
  if (!std::isfinite(r) || r < std::numeric_limits<int32_t>::min() || r > std::numeric_limits<int32_t>::max())
    return false;
  whole = static_cast<int32_t>(r);
  return true;
}

int32_t roundEven(double value) {
  int32_t whole = 0;
  return toWhole(value, whole) ? whole : 0;
}
}  // namespace

bool parseTypedNumber(const QString& text, double& value) {
  if (IsNumericText(text)) {
    value = NumericTextValue(text);
    return true;
  }
  // A user may type either separator whatever the locale says.
  bool ok = false;
  value = QLocale::c().toDouble(QString(text).trimmed().replace(QLatin1Char(','), QLatin1Char('.')), &ok);
  return ok && std::isfinite(value);
}

int32_t readSvmIntegerText(QString& text, int32_t fallback, int32_t minimum, int32_t maximum) {
  int32_t value = fallback;
  double typed = 0;
  // The range applies to the rounded number, so "1.5" passes a minimum of 2. Out-of-range input
  // gets the default, not the nearest limit.
  if (!parseTypedNumber(text, typed) || !toWhole(typed, value)) value = fallback;
  if (value < minimum || value > maximum) value = fallback;
  text = QString::number(value);
  return value;
}

double readSvmDoubleText(QString& text, double fallback, double minimum, double maximum) {
  double value = fallback;
  // A failed conversion has already overwritten value with 0, so the default must be put back.
  if (!parseTypedNumber(text, value)) value = fallback;
  if (value < minimum || value > maximum) value = fallback;
  text = formatNumber(value);
  return value;
}

SvmOptionArrays gatherSvmOptionArrays(SvmPageState& page, int32_t trainCount, int32_t featureCount,
                                      int32_t validCount, bool hasValidation) {
  // Every control first, in the page's order; then the arrays.
  const int32_t tNN = readSvmIntegerText(page.tNN, 2, 1, 3);
  const int32_t nBit = readSvmIntegerText(page.nBit, 12, 2, 15);
  const int32_t degree = readSvmIntegerText(page.polyDegree, 2, 2, 10);
  double ram = 0;
  // Unlike the other cells, an accepted memory text is not rewritten and has no upper limit here.
  if (!parseTypedNumber(page.ramText, ram) || ram < 128) {
    page.ramReset = true;
    page.ramText = QStringLiteral("256");
    ram = 256;
  }
  const int32_t testPercent = readSvmIntegerText(page.testPercent, 30, 10, 90);
  const int32_t bootstrap = readSvmIntegerText(page.bootstrap, 10, 1, 10000);
  const int32_t folds = readSvmIntegerText(page.nFolds, 10, 2, 10);
  // The same cell serves the Rademacher sets, with its own range; it shows that reading
  // only when that estimate is chosen, so a bootstrap count of 1 stays in the cell.
  QString rademacherText = page.bootstrap;
  // Reads a copy of the text already normalised for the bootstrap count: "1" gives 1 above but 10
  // here.
  const int32_t rademacher = readSvmIntegerText(rademacherText, 10, 2, 10000);
  if (page.errEstimate == 9) page.bootstrap = rademacherText;

  auto& cells = page.optModel;
  double cMin = readSvmDoubleText(cells[0], 10, 10, 1e12);
  double cMax = readSvmDoubleText(cells[1], 1e12, 10, 1e12);
  if (cMin >= cMax) {
    // With minimum and maximum equal, any text yields that one value, so this both resets the pair
    // and rewrites its cells. Equal limits are reset too.
    cMin = readSvmDoubleText(cells[0], 10, 10, 10);
    cMax = readSvmDoubleText(cells[1], 1e12, 1e12, 1e12);
  }
  const int32_t cSteps = readSvmIntegerText(cells[2], 6, 2, 100);
  double gMin = readSvmDoubleText(cells[3], 1e-10, 1e-10, 1e10);
  double gMax = readSvmDoubleText(cells[4], 1e10, 1e-10, 1e10);
  if (gMin >= gMax) {
    gMin = readSvmDoubleText(cells[3], 1e-10, 1e-10, 1e-10);
    gMax = readSvmDoubleText(cells[4], 1e10, 1e10, 1e10);
  }
  const int32_t gSteps = readSvmIntegerText(cells[5], 10, 2, 100);
  // The limits are compared after rounding: "4.6" and "5.4" both become 5 and are reset to 2 and
  // 10. The cells show the unrounded values.
  int32_t pMin = roundEven(readSvmDoubleText(cells[6], 2, 2, 10));
  int32_t pMax = roundEven(readSvmDoubleText(cells[7], 10, 2, 10));
  if (pMin >= pMax) {
    pMin = roundEven(readSvmDoubleText(cells[6], 2, 2, 2));
    pMax = roundEven(readSvmDoubleText(cells[7], 10, 10, 10));
  }
  // The repair above leaves pMin below pMax, so pRange is at least 2 and the step range is never
  // empty. Degrees 5 to 7 allow 2 or 3 steps.
  const int32_t pRange = pMax - pMin + 1;
  const int32_t pSteps = readSvmIntegerText(cells[8], pRange, 2, pRange);

  const double gamma = readSvmDoubleText(page.kernelWidth, 1.0, 1e-10, 1e10);
  const double c = readSvmDoubleText(page.alphaUpper, 1000, 10, 1e12);
  const double confidence = readSvmDoubleText(page.confidence, 0.95, 0.5, 0.99);

  SvmOptionArrays o;
  const bool selection = page.performModelSelection;
  o.integers = {flag(hasValidation),
                kTrue,
                flag(page.randomise),
                flag(page.stratified),
                flag(page.aSearch && page.aSearchShown && selection),
                flag(page.gSearch && page.gSearchShown && selection),
                flag(page.pSearch && page.pSearchShown && selection),
                flag(selection)};
  // Positions matter: element 12 selects the error estimate and 19, 20 and 23 hold the grid steps.
  // Element 9 is inverted, 0 when normalisation is ticked. The test count is multiplied as double,
  // since trainCount times the percentage could overflow 32 bits.
  o.longs = {trainCount,
             featureCount,
             validCount,
             page.tnorm,
             tNN,
             nBit,
             page.kernel,
             degree,
             page.alphaNormalisation ? 0 : 1,
             1,
             roundEven(ram * 0.7),
             page.errEstimate,
             roundEven(static_cast<double>(trainCount) * testPercent / 100.0),
             bootstrap,
             folds,
             page.foldType,
             rademacher,
             page.grid,
             cSteps,
             gSteps,
             pMin,
             pMax,
             pSteps,
             page.printout,
             10000000};
  o.doubles = {gamma, c, 1.0, confidence, cMin, cMax, gMin, gMax};
  return o;
}

int32_t svmStepEstimate(const SvmOptionArrays& o, int32_t patternCount) {
  // Grid points multiply over the searches switched on; with none, g stays 1 and still contributes
  // a factor of 2 below.
  int64_t g = 1;
  if (o.integer(5)) g *= o.longOption(19);
  if (o.integer(6)) g *= o.longOption(20);
  if (o.integer(7)) g *= o.longOption(23);
  int64_t r = 0;
  // r is the number of repetitions the chosen estimate adds: one per pattern for 2, one per fold
  // for 4.
  switch (o.longOption(12)) {
    case 1: case 5: case 6: case 8: r = 1; break;
    case 2: r = o.longOption(1); break;
    case 3: r = o.longOption(14); break;
    case 4: r = o.longOption(15); break;
    case 9: r = o.longOption(17); break;
    default: r = 0; break;
  }
  constexpr int64_t kCap = 5000;
  int64_t estimate = kCap;
  // Long double keeps the product exact long enough to see that it passes the cap.
  const long double product = static_cast<long double>(g + 1) * static_cast<long double>(r + 1) *
                              static_cast<long double>(o.longOption(1)) * static_cast<long double>(o.longOption(2));
  if (product < kCap) estimate = static_cast<int64_t>(product);
  // Applied after the cap, so a patternCount of 8000 gives 8000.
  if (estimate < patternCount) estimate = patternCount;
  return static_cast<int32_t>(estimate);
}

int32_t svmScoredTrainCount(const SvmOptionArrays& o) {
  const int32_t n = o.longOption(1);
  if (o.longOption(12) != 4) return n;
  // The clamp keeps the divisor from being zero in arrays not filled from the page. Fewer patterns
  // than folds give 0.
  const int32_t k = std::clamp(o.longOption(15), 2, 10);
  return n - n % k;
}

/*
 * Gets r by dividing the sum of cross deviations by the square root of the two series'
 * squared-deviation sums, each recovered as a sample variance times count - 1. The helpers keep no
 * results, so each one works out its means again. The one state they share is the warning flag:
 * the first constant series sets it, and later ones pass silently until a caller clears it through
 * noVarianceWarned().
 */
#include "summary/StatsModule.h"

#include "platform/MsgBox.h"

#include <cmath>

namespace {
bool warned = false;

double count(const Array1<double>& x) { return static_cast<double>(x.ubound() - x.lbound() + 1); }
}  // namespace

bool& noVarianceWarned() { return warned; }

double SeriesSum(const Array1<double>& x) {
  double sum = 0.0;
  for (int64_t i = x.lbound(); i <= x.ubound(); ++i) sum += x(i);
  return sum;
}

double SeriesMean(const Array1<double>& x) { return SeriesSum(x) / count(x); }

double SeriesVariance(const Array1<double>& x) {
  const double m = SeriesMean(x);
  double s = 0.0;
  for (int64_t i = x.lbound(); i <= x.ubound(); ++i) s += (x(i) - m) * (x(i) - m);
  const double n = count(x);
  // A series of one element has no n - 1 to divide by, so it counts as constant and takes the
  // branch below.
  s = n > 1 ? s / (n - 1) : 0.0;
  if (s == 0.0) {
    if (!warned)
      MsgBox(QStringLiteral("Warning - one or more of the series has no variance.\r\n(which means it is constant)"),
             vbInformation, QStringLiteral("Cannot calculate correlation coefficient"));
    // Keeps the denominator above 0: two constant series of 5 values give d = 4 x 0.0001 = 0.0004
    // and r = 0.
    s = 0.0001;
    warned = true;
  }
  return s;
}

double CrossDeviationSum(const Array1<double>& x, const Array1<double>& y) {
  const double mx = SeriesMean(x);
  const double my = SeriesMean(y);
  double sum = 0.0;
  for (int64_t i = x.lbound(); i <= x.ubound(); ++i) sum += (x(i) - mx) * (y(i) - my);
  return sum;
}

double CorrelationCoefficient(const Array1<double>& x, const Array1<double>& y) {
  const double sxy = CrossDeviationSum(x, y);
  // x's variance first, so a warning caused by either series shows once.
  const double qx = (count(x) - 1) * SeriesVariance(x);
  const double d = std::sqrt((count(y) - 1) * SeriesVariance(y) * qx);
  // One-element series end here, because count - 1 is 0 whatever the variance was replaced with.
  if (d == 0.0) {
    MsgBox(QStringLiteral("division by zero calculating r"));
    return 1.0;
  }
  return sxy / d;
}

double CorrelationSquared(const Array1<double>& x, const Array1<double>& y) {
  const double r = CorrelationCoefficient(x, y);
  return r * r;
}

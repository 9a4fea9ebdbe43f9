/*
 * Computes sums, means, variances and correlation coefficients of number series. The public
 * functions turn their arrays into spans, and for pairs alignedTo picks the part of y under x's
 * indexes, so the helpers work by position alone. A series without variance does not stop a
 * calculation: it gets a small substitute value and one warning, which stays silent afterwards
 * until the shared flag is reset.
 */
#include "data/StatsModule.h"

#include "platform/MsgBox.h"

#include <cmath>
#include <stdexcept>

namespace {
bool warned = false;

using Series = std::span<const double>;

Series whole(const Array1<double>& x) { return Series(x.first(), static_cast<size_t>(x.size())); }

// y at x's indexes; an index x has and y lacks is out of range.
Series alignedTo(const Array1<double>& x, const Array1<double>& y) {
  if (x.empty()) return Series();
  if (y.lbound() > x.lbound() || y.ubound() < x.ubound()) throw SubscriptOutOfRange();
  // With x on 2 to 4 and y on 1 to 5 the offset is 1 and the span holds y(2) to y(4).
  return Series(y.first() + (x.lbound() - y.lbound()), static_cast<size_t>(x.size()));
}

double sum(Series x) {
  double s = 0.0;
  for (double v : x) s += v;
  return s;
}

double mean(Series x) { return x.empty() ? 0.0 : sum(x) / static_cast<double>(x.size()); }

double variance(Series x) {
  const double m = mean(x);
  double s = 0.0;
  for (double v : x) s += (v - m) * (v - m);
  const double n = static_cast<double>(x.size());
  // The divisor is n - 1; with fewer than two elements the result is 0 and takes the substitute
  // below.
  s = n > 1 ? s / (n - 1) : 0.0;
  if (s == 0.0) {
    if (!warned)
      MsgBox(QStringLiteral("Warning - one or more of the series has no variance.\r\n(which means it is constant)"),
             vbInformation, QStringLiteral("Cannot calculate correlation coefficient"));
    // Replaced on every call, whether or not the warning was shown, so that two or more constant
    // values still give a usable divisor.
    s = 0.0001;
    warned = true;
  }
  return s;
}

// y has at least x's length.
double crossDeviations(Series x, Series y) {
  if (x.empty()) return 0.0;
  // Taking more elements than y has would be undefined behaviour, hence the length rule above.
  y = y.first(x.size());
  const double mx = mean(x), my = mean(y);
  double s = 0.0;
  for (size_t i = 0; i < x.size(); ++i) s += (x[i] - mx) * (y[i] - my);
  return s;
}

double correlation(Series x, Series y) {
  const double sxy = crossDeviations(x, y);
  y = y.first(x.size());
  // x's variance first, so a warning caused by either series shows once.
  const double qx = (static_cast<double>(x.size()) - 1) * variance(x);
  // Multiplying by n - 1 turns each variance back into a sum of squares. For 1, 2, 3 and 2, 4, 6
  // these are 2 and 8, so d is 4, sxy is 4 and r is 1.
  const double d = std::sqrt((static_cast<double>(y.size()) - 1) * variance(y) * qx);
  // Fewer than two elements leave no deviations to relate.
  if (d == 0.0 || x.size() < 2 || !std::isfinite(d)) {
    // One element gives d = 0. Empty series need the size test: both factors are -1 times 0.0001,
    // and their product is positive.
    MsgBox(QStringLiteral("division by zero calculating r"));
    return 1.0;
  }
  return sxy / d;
}
}  // namespace

bool& noVarianceWarned() { return warned; }
void resetCorrelationWarnings() { warned = false; }

double SeriesSum(const Array1<double>& x) { return sum(whole(x)); }
double SeriesMean(const Array1<double>& x) { return mean(whole(x)); }
double SeriesVariance(const Array1<double>& x) { return variance(whole(x)); }

double CrossDeviationSum(const Array1<double>& x, const Array1<double>& y) {
  return crossDeviations(whole(x), alignedTo(x, y));
}

double CorrelationCoefficient(const Array1<double>& x, const Array1<double>& y) {
  return correlation(whole(x), alignedTo(x, y));
}

double CorrelationSquared(const Array1<double>& x, const Array1<double>& y) {
  const double r = CorrelationCoefficient(x, y);
  return r * r;
}

double CorrelationSquared(std::span<const double> x, std::span<const double> y) {
  // Pairs go by position here. A longer y is accepted and its tail ignored.
  if (y.size() < x.size()) throw std::invalid_argument("CorrelationSquared: series of different lengths");
  const double r = correlation(x, y);
  return r * r;
}

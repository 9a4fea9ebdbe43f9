/*
 * Computes normal quantiles, two kinds of tail probability and the error rate at which a tail
 * falls to a given level. Both tails add their terms from logarithms of factorials, so large
 * counts do not overflow on the way. invertTail picks one of them and bisects on the rate, relying
 * on the tail not rising as the rate grows. Nothing is kept between calls; the factorial table is
 * rebuilt for each tail evaluation.
 */
#include "svm/BoundStats.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <vector>

namespace korsvm {

double inverseNormal(double p) {
  // Written as a negation so that NaN, which fails both comparisons, also gives 0.
  if (!(p > 0.0 && p < 1.0)) return 0.0;
  // Wichura, algorithm AS 241 (PPND16), Applied Statistics 37 (1988).
  const double q = p - 0.5;
  if (std::fabs(q) <= 0.425) {
    // 0.180625 is 0.425 squared, so r runs from 0 at the edge of the central region to 0.180625 at
    // p = 0.5.
    const double r = 0.180625 - q * q;
    return q *
           (((((((2.5090809287301226727e+3 * r + 3.3430575583588128105e+4) * r +
                 6.7265770927008700853e+4) * r + 4.5921953931549871457e+4) * r +
               1.3731693765509461125e+4) * r + 1.9715909503065514427e+3) * r +
             1.3314166789178437745e+2) * r + 3.3871328727963666080e+0) /
           (((((((5.2264952788528545610e+3 * r + 2.8729085735721942674e+4) * r +
                 3.9307895800092710610e+4) * r + 2.1213794301586595867e+4) * r +
               5.3941960214247511077e+3) * r + 6.8718700749205790830e+2) * r +
             4.2313330701600911252e+1) * r + 1.0);
  }
  // Works on the smaller tail, and the sign is put back at the end. For p = 0.025, r is about
  // 1.92, the first branch applies and the result is negated to about -1.96.
  double r = std::sqrt(-std::log(std::min(p, 1.0 - p)));
  double value;
  if (r <= 5.0) {
    r -= 1.6;
    value = (((((((7.74545014278341407640e-4 * r + 2.27238449892691845833e-2) * r +
                  2.41780725177450611770e-1) * r + 1.27045825245236838258e+0) * r +
                3.64784832476320460504e+0) * r + 5.76949722146069140550e+0) * r +
              4.63033784615654529590e+0) * r + 1.42343711074968357734e+0) /
            (((((((1.05075007164441684324e-9 * r + 5.47593808499534494600e-4) * r +
                  1.51986665636164571966e-2) * r + 1.48103976427480074590e-1) * r +
                6.89767334985100004550e-1) * r + 1.67638483018380384940e+0) * r +
              2.05319162663775882187e+0) * r + 1.0);
  } else {
    r -= 5.0;
    value = (((((((2.01033439929228813265e-7 * r + 2.71155556874348757815e-5) * r +
                  1.24266094738807843860e-3) * r + 2.65321895265761230930e-2) * r +
                2.96560571828504891230e-1) * r + 1.78482653991729133580e+0) * r +
              5.46378491116411436990e+0) * r + 6.65790464350110377720e+0) /
            (((((((2.04426310338993978564e-15 * r + 1.42151175831644588870e-7) * r +
                  1.84631831751005468180e-5) * r + 7.86869131145613259100e-4) * r +
                1.48753612908506148525e-2) * r + 1.36929880922735805310e-1) * r +
              5.99832206555887937690e-1) * r + 1.0);
  }
  return q < 0.0 ? -value : value;
}

namespace {
// ln j! for j = 0..n, by summing ln 2 + ... + ln j.
std::vector<double> logFactorials(int32_t n) {
  std::vector<double> table(static_cast<size_t>(std::max(n, 0)) + 1, 0.0);
  for (int32_t j = 2; j <= n; ++j) table[j] = table[j - 1] + std::log(static_cast<double>(j));
  return table;
}

// i ln eps + r ln(1 - eps), where a power with exponent 0 counts as 1 even at eps = 0 or 1.
double logPowers(int32_t i, int32_t r, double eps) {
  // Skipping a zero exponent avoids 0 times minus infinity, which would turn the whole term into
  // NaN.
  double value = 0.0;
  if (i > 0) value += i * std::log(eps);
  if (r > 0) value += r * std::log1p(-eps);
  return value;
}
}  // namespace

double binomialTail(int32_t k, int32_t n, double eps) {
  if (n < 0 || k < 0) return 0.0;
  // With k above n the sum stops at n, where it covers all outcomes and comes to 1.
  const int32_t last = std::min(k, n);
  const std::vector<double> lnFact = logFactorials(n);
  double sum = 0.0;
  for (int32_t i = 0; i <= last; ++i)
    sum += std::exp(lnFact[n] - lnFact[i] - lnFact[n - i] + logPowers(i, n - i, eps));
  return sum;
}

double compressionTail(int32_t k, int32_t n, int32_t m, double eps) {
  if (n < 0 || k < 0 || m < 0 || m > n) return 0.0;
  constexpr double kLogLargest = 709.782712893384;
  const int32_t rest = n - m;
  const int32_t last = std::min(k, rest);
  const std::vector<double> lnFact = logFactorials(n);
  const double lnChooseNM = lnFact[n] - lnFact[m] - lnFact[rest];
  double sum = 0.0;
  for (int32_t i = 0; i <= last; ++i) {
    const double logTerm =
        lnChooseNM + lnFact[rest] - lnFact[i] - lnFact[rest - i] + logPowers(i, rest - i, eps);
    // Tested on the logarithm, since exp would already give infinity beyond this point.
    if (logTerm > kLogLargest) return DBL_MAX;
    const double term = std::exp(logTerm);
    // The comparison is rearranged so that it cannot overflow itself; the product with n below is
    // guarded the same way.
    if (sum > DBL_MAX - term) return DBL_MAX;
    sum += term;
  }
  if (n > 0 && sum > DBL_MAX / n) return DBL_MAX;
  return n * sum;
}

double invertTail(int32_t k, int32_t n, double delta, int32_t m, bool compression) {
  auto tail = [&](double eps) {
    return compression ? compressionTail(k, n, m, eps) : binomialTail(k, n, eps);
  };
  // For k = 0, n = 10, delta = 0.05: the tail at 0.5 is about 0.001, so hi becomes 0.5; at 0.25 it
  // is about 0.056, so lo becomes 0.25, closing in on 0.2589.
  double lo = 0.0, hi = 1.0, eps = 0.5;
  double f = tail(eps);
  // A level no tail reaches (delta of 1 or more, or not a number) would let the interval
  // shrink towards 0 for ever; the count bounds the search well past double precision.
  for (int iteration = 0; iteration < 2000; ++iteration) {
    if (f == delta) {
      lo = hi = eps;
    } else if (f > delta) {
      lo = eps;
      eps = (eps + hi) / 2.0;
    } else if (f < delta) {
      hi = eps;
      eps = (lo + eps) / 2.0;
    } else {
      // Reached when a NaN makes all three comparisons false; hi is returned as it stands.
      break;
    }
    // If the tail stays below delta, hi halves until it underflows to 0, and the first test then
    // prevents a division by zero.
    if (hi <= 0.0 || (hi - lo) / hi <= 1e-6) break;
    f = tail(eps);
  }
  return hi;
}

}  // namespace korsvm

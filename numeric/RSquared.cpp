/*
 * Computes the squared correlation of two columns and the lower tail probability of the chi-square
 * distribution. RSquaredF hands its arguments to rSquared, which picks the columns, drops pairs
 * with a missing value and correlates either the values in place or their ranks in work arrays.
 * Too few pairs, a column without spread or a failed allocation all give 0, so the caller can't
 * tell these from a true zero correlation. chi_squared is separate and rests on the incomplete
 * gamma function, which in turn uses the log gamma and normal tail functions.
 */
#include "numeric/RSquared.h"

#include "numeric/Internal.h"

#include <cmath>
#include <limits>
#include <new>
#include <vector>

namespace {

// A plain sum of products, not divided by n - 1; PearsonR brings its variances to the same scale.
// Needs n above 0.
double CovarianceSum(const double* x, const double* y, int32_t n) {
  double sumX = 0, sumY = 0;
  for (int32_t i = 0; i < n; ++i) {
    sumX += x[i];
    sumY += y[i];
  }
  const double meanX = sumX / n, meanY = sumY / n;
  double sum = 0;
  for (int32_t i = 0; i < n; ++i) sum += (x[i] - meanX) * (y[i] - meanY);
  return sum;
}

double SampleVariance(const double* x, int32_t n) {
  // A single value has no spread, and dividing by n - 1 would divide by zero.
  if (n <= 1) return 0.0;
  double sum = 0;
  for (int32_t i = 0; i < n; ++i) sum += x[i];
  const double mean = sum / n;
  double squares = 0;
  for (int32_t i = 0; i < n; ++i) squares += (x[i] - mean) * (x[i] - mean);
  return squares / (n - 1);
}

// NaN for a column without spread, where no correlation exists.
double PearsonR(const double* x, const double* y, int32_t n) {
  // Multiplying by n - 1 turns each variance back into a sum of squares. For x = 1, 2, 3 and y =
  // 2, 4, 6 these are 2 and 8, the root of their product is 4, the covariance sum is 4 and r is 1.
  const double product = (n - 1) * SampleVariance(x, n) * ((n - 1) * SampleVariance(y, n));
  if (product == 0.0) return std::numeric_limits<double>::quiet_NaN();
  return CovarianceSum(x, y, n) / std::sqrt(product);
}

// ln Gamma(x) for x > 0 by a Lanczos sum.
double LogGamma(double x) {
  static const double c[9] = {0.9999999999995183,  676.5203681218835,     -1259.139216722289,
                              771.3234287757674,   -176.6150291498386,    12.50734324009056,
                              -0.1385710331296526, 9.934937113930748e-06, 1.659470187408462e-07};
  double a = c[0];
  for (int k = 1; k <= 8; ++k) a += c[k] / (x + k - 1);
  return (x - 0.5) * std::log(x + 6.5) - (x + 6.5) + 0.9189385332046727 + std::log(a);
}

// Standard normal tail area (Applied Statistics AS 66); upper false gives Phi(z).
double NormalTail(double z, bool upper) {
  constexpr double ltone = 7.0, utzero = 18.66, con = 1.28;
  constexpr double p = 0.398942280444, q = 0.39990348504, r = 0.398942280385;
  constexpr double a1 = 5.75885480458, a2 = 2.62433121679, a3 = 5.92885724438;
  constexpr double b1 = -29.8213557807, b2 = 48.6959930692;
  constexpr double c1 = -3.8052e-8, c2 = 3.98064794e-4, c3 = -0.151679116635, c4 = 4.8385912808,
                   c5 = 0.742380924027, c6 = 3.99019417011;
  constexpr double d1 = 1.00000615302, d2 = 1.98615381364, d3 = 5.29330324926, d4 = -15.1508972451,
                   d5 = 30.789933034;
  bool up = upper;
  // By symmetry the area on one side of z is the area on the other side of -z. For z = -1 and
  // upper false, this becomes the upper area at 1, about 0.159.
  if (z < 0) {
    up = !up;
    z = -z;
  }
  double area;
  // A small upper area is still worth computing up to 18.66. When the result is 1 minus the area,
  // anything beyond 7 is treated as exactly 1.
  if (z <= ltone || (up && z <= utzero)) {
    const double y = 0.5 * z * z;
    if (z > con)
      area = r * std::exp(-y) /
             (z + c1 + d1 / (z + c2 + d2 / (z + c3 + d3 / (z + c4 + d4 / (z + c5 + d5 / (z + c6))))));
    else
      area = 0.5 - z * (p - q * y / (y + a1 + b1 / (y + a2 + b2 / (y + a3))));
  } else {
    area = 0.0;
  }
  return up ? area : 1.0 - area;
}

// Regularised lower incomplete gamma P(p, x) (Applied Statistics AS 239).
double IncompleteGamma(double x, double p) {
  constexpr double tol = 1e-14, overflow = 1e37, exponentFloor = -88.0;
  // Both loops converge in far fewer steps for any finite input; the bound only keeps a
  // value the arithmetic cannot handle from holding the caller.
  constexpr int maxSteps = 100000;
  // Has to come first: NaN fails every comparison below, so with p up to 1000 it would run the
  // second loop to its step bound.
  if (std::isnan(x)) return x;
  if (p <= 0 || x <= 0) return 0.0;
  // For large p the cube root of x / p is close to normally distributed, which avoids a long sum.
  // With x = p = 1024, z is 96 / 9216, about 0.0104, and the result is just above one half.
  if (p > 1000) {
    const double z = 3.0 * std::sqrt(p) * (std::cbrt(x / p) + 1.0 / (9.0 * p) - 1.0);
    return NormalTail(z, false);
  }
  if (x > 1e8) return 1.0;
  // The series converges quickly for small x and gives P directly. Otherwise a continued fraction
  // gives the upper part, which is subtracted from 1.
  if (x <= 1 || x < p) {
    // Logarithm of the factor before the series 1 + x/(p+1) + x²/((p+1)(p+2)) and so on. For x = p
    // = 1 it is -1, the series sums to e - 1 and the result is 1 - 1/e, about 0.632.
    double arg = p * std::log(x) - x - LogGamma(p + 1.0);
    double c = 1.0, g = 1.0, a = p;
    for (int step = 0; step < maxSteps; ++step) {
      a += 1.0;
      c *= x / a;
      g += c;
      if (c < tol) break;
    }
    arg += std::log(g);
    return arg >= exponentFloor ? std::exp(arg) : 0.0;
  }
  double arg = p * std::log(x) - x - LogGamma(p);
  double a = 1.0 - p, b = a + x + 1.0, c = 0.0;
  // The fraction is built from successive numerators and denominators: pn1 / pn2 and pn3 / pn4 are
  // the last two approximations, and pn5 / pn6 is the next.
  double pn1 = 1.0, pn2 = x, pn3 = x + 1.0, pn4 = x * b;
  double g = pn3 / pn4;
  for (int step = 0; step < maxSteps; ++step) {
    a += 1.0;
    b += 2.0;
    c += 1.0;
    const double an = a * c;
    const double pn5 = b * pn3 - an * pn1;
    const double pn6 = b * pn4 - an * pn2;
    // A zero denominator gives no usable approximation; the recurrence still moves on.
    if (std::fabs(pn6) > 0.0) {
      const double rn = pn5 / pn6;
      // The tighter of the absolute and relative tolerance applies, so a small g is resolved as
      // well as a large one.
      if (std::fabs(g - rn) <= std::min(tol, tol * rn)) break;
      g = rn;
    }
    pn1 = pn3;
    pn2 = pn4;
    pn3 = pn5;
    pn4 = pn6;
    // Only the ratios matter, so dividing all four terms by the same number prevents overflow
    // without changing the result.
    if (std::fabs(pn5) >= overflow) {
      pn1 /= overflow;
      pn2 /= overflow;
      pn3 /= overflow;
      pn4 /= overflow;
    }
  }
  arg += std::log(g);
  return arg >= exponentFloor ? 1.0 - std::exp(arg) : 1.0;
}

// The square of PearsonR over the pairs where neither value is missing, read in place: the
// same sums in the same order as over a gathered copy of those pairs, so the same result,
// without writing two copies of the columns (which cost far more than the arithmetic).
double PearsonSquaredPresent(const double* x, const double* y, int32_t n, double missing) {
  int32_t k = 0;
  double sumX = 0, sumY = 0;
  for (int32_t i = 0; i < n; ++i) {
    if (x[i] == missing || y[i] == missing) continue;
    ++k;
    sumX += x[i];
    sumY += y[i];
  }
  // Two pairs with spread in both columns always lie on a line and would give 1 whatever the data.
  if (k < 3) return 0.0;
  const double meanX = sumX / k, meanY = sumY / k;
  double squaresX = 0, squaresY = 0, cross = 0;
  for (int32_t i = 0; i < n; ++i) {
    if (x[i] == missing || y[i] == missing) continue;
    squaresX += (x[i] - meanX) * (x[i] - meanX);
    squaresY += (y[i] - meanY) * (y[i] - meanY);
    cross += (x[i] - meanX) * (y[i] - meanY);
  }
  // Dividing by k - 1 and multiplying back repeats PearsonR's arithmetic. Cancelling the factors
  // could change the last bits of the result.
  const double product = (k - 1) * (squaresX / (k - 1)) * ((k - 1) * (squaresY / (k - 1)));
  if (product == 0.0) return 0.0;
  const double r = cross / std::sqrt(product);
  return std::isnan(r) ? 0.0 : r * r;
}

// Column numbers start at 1, and a number above nFields stands for the targets. With nFields 5,
// columns 3 and 6 compare column 3 with the targets, in either order.
double rSquared(const double* patterns, const double* targets, int32_t n, int32_t nFields, int32_t columnA,
                int32_t columnB, double missing, int32_t kind) {
  if (n < 3 || columnA < 1 || columnB < 1) return 0.0;
  const double* x;
  const double* y;
  if (columnA <= nFields && columnB <= nFields) {
    // The offset is computed in 64 bits, since columns times rows can exceed the 32-bit range in a
    // large matrix.
    x = patterns + int64_t{columnA - 1} * n;
    y = patterns + int64_t{columnB - 1} * n;
  } else {
    const int32_t column = std::min(columnA, columnB);
    if (column > nFields) return 0.0;  // both beyond the matrix
    x = patterns + int64_t{column - 1} * n;
    y = targets;
  }
  // Kind 1 correlates the values themselves and needs no work arrays; any other kind goes on to
  // ranks.
  if (kind == 1) return PearsonSquaredPresent(x, y, n, missing);
  std::vector<double> xs, ys;
  xs.reserve(static_cast<size_t>(n));
  ys.reserve(static_cast<size_t>(n));
  for (int32_t i = 0; i < n; ++i) {
    if (x[i] == missing || y[i] == missing) continue;
    xs.push_back(x[i]);
    ys.push_back(y[i]);
  }
  const int32_t k = static_cast<int32_t>(xs.size());
  if (k < 3) return 0.0;
  double r;
  {
    std::vector<double> sortedX(static_cast<size_t>(k)), sortedY(static_cast<size_t>(k));
    std::vector<double> rankX(static_cast<size_t>(k)), rankY(static_cast<size_t>(k));
    std::vector<int32_t> order(static_cast<size_t>(k));
    korlog::SortPairs(xs.data(), ys.data(), sortedX.data(), sortedY.data(), static_cast<int32_t>(missing), k, true);
    korlog::rankValues(sortedY.data(), order.data(), k);
    // Ranks count from 1 and compare neighbours only, which relies on sorted input. Sorted x
    // values 2, 5, 5, 9 get the ranks 1, 2, 2, 4.
    for (int32_t i = 0; i < k; ++i) {
      // A run of equal values takes the position of its first member.
      rankX[i] = (i > 0 && sortedX[i] == sortedX[i - 1]) ? rankX[i - 1] : i + 1;
      rankY[i] = (i > 0 && sortedY[order[i] - 1] == sortedY[order[i - 1] - 1]) ? rankY[i - 1] : order[i];
    }
    r = PearsonR(rankX.data(), rankY.data(), k);
  }
  return std::isnan(r) ? 0.0 : r * r;
}

}  // namespace

KORLOG_API double RSquaredF(const double* patterns, const double* targets, const int32_t* nPatterns,
                            const int32_t* nFields, const int32_t* columnA, const int32_t* columnB,
                            const int32_t* missingCode, const int32_t* correlationKind) {
  try {
    return rSquared(patterns, targets, *nPatterns, *nFields, *columnA, *columnB, *missingCode, *correlationKind);
  } catch (const std::bad_alloc&) {
    // The exception must not leave an exported function, so running out of memory is reported as
    // 0.
    return 0.0;
  }
}

// A chi-square value with d degrees of freedom follows a gamma distribution with shape d / 2 after
// halving, so both arguments are halved. The result is the probability of a value up to chiSquare;
// the significance level is 1 minus it.
KORLOG_API double chi_squared(const int32_t* degreesOfFreedom, const double* chiSquare) {
  return IncompleteGamma(*chiSquare / 2.0, *degreesOfFreedom / 2.0);
}

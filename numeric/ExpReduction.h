#pragma once
// The pieces of e^y that tanh and the logistic tails share: y = k ln 2 + r with k the nearest
// integer to y / ln 2 and |r| <= ln 2 / 2, then e^r - 1 by its Taylor series to r^13
// (truncation below 0.1 ulp), so that e^y = 2^k (1 + p) with 2^k exact. Their register
// routines repeat these operations lane by lane, so both must use these very constants.
#include <cstdint>
#include <cstring>

namespace korlog::expreduction {
constexpr double kLog2e = 1.44269504088896338700e+00;
// Cody-Waite split of ln 2: k * kLn2Hi is exact for every k used here.
constexpr double kLn2Hi = 6.93147180369123816490e-01, kLn2Lo = 1.90821492927058770002e-10;
// Adding 1.5 x 2^52 rounds a value below 2^51 to the nearest integer, which then sits in
// the low bits of the sum: k as a double and as an integer without a conversion.
constexpr double kRound = 6755399441055744.0;
constexpr int64_t kRoundBits = 0x4338000000000000;
// kC[n] = 1/n!.
constexpr double kC[14] = {1.0,         1.0,          1.0 / 2.0,      1.0 / 6.0,       1.0 / 24.0,
                           1.0 / 120.0, 1.0 / 720.0,  1.0 / 5040.0,   1.0 / 40320.0,   1.0 / 362880.0,
                           1.0 / 3628800.0, 1.0 / 39916800.0, 1.0 / 479001600.0, 1.0 / 6227020800.0};

inline double twoTo(int64_t k) {
  const uint64_t bits = static_cast<uint64_t>(k + 1023) << 52;
  double value;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

// k (as a double) and p = e^r - 1 for y.
inline void reduce(double y, double& kd, double& p) {
  kd = (y * kLog2e + kRound) - kRound;
  const double r = (y - kd * kLn2Hi) - kd * kLn2Lo;
  // (e^r - 1 - r) / r^2 = sum of kC[n] r^(n-2), n = 2..13, by Estrin's scheme: a short
  // chain of dependent operations.
  const double r2 = r * r, r4 = r2 * r2, r8 = r4 * r4;
  const double a0 = kC[2] + kC[3] * r, a1 = kC[4] + kC[5] * r, a2 = kC[6] + kC[7] * r;
  const double a3 = kC[8] + kC[9] * r, a4 = kC[10] + kC[11] * r, a5 = kC[12] + kC[13] * r;
  const double b0 = a0 + a1 * r2, b1 = a2 + a3 * r2, b2 = a4 + a5 * r2;
  const double q = (b0 + b1 * r4) + b2 * r8;
  p = r + r2 * q;
}
}  // namespace korlog::expreduction

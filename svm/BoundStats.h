#pragma once
// Statistics of the error bounds: the normal quantile, the binomial and sample-compression
// tails, and the bisection that turns a tail into an upper confidence bound on an error
// rate. Pure functions, no state.
#include <cstdint>

namespace korsvm {

// The quantile z with Phi(z) = p of the standard normal distribution; 0 for p outside (0, 1).
double inverseNormal(double p);

// Probability of at most k errors in n independent trials of error rate eps.
double binomialTail(int32_t k, int32_t n, double eps);

// n * sum over i = 0..k of C(n, m) C(n - m, i) eps^i (1 - eps)^(n - m - i): the tail of the
// sample-compression bound for a machine kept by m of n patterns. Saturates at the largest
// double.
double compressionTail(int32_t k, int32_t n, int32_t m, double eps);

// The error rate in (0, 1] at which the binomial tail (compression clear) or the compression
// tail with m (compression set) equals delta: the upper end of a bisection interval whose
// relative width is at most 1e-6, so never below the exact root.
double invertTail(int32_t k, int32_t n, double delta, int32_t m, bool compression);

}  // namespace korsvm

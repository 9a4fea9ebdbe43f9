#pragma once
// Whether a regression training step made its pattern's error larger, decided from the
// changed weights without the exact forward pass whenever the answer is certain. The
// check takes a cheap tanh and an upper bound on how far its error (output minus target)
// can lie from the one the library's forward pass gives (every rounding of both and the
// error of each tanh counted); only an answer inside that bound is left open.
#include <cstdint>

enum class StepVerdict { Worse, NotWorse, TooClose };

// units: the hidden units with the bias unit last (output 1.0). sums and magnitudes: each
// computing unit's sum of its rows inputs times its changed weights, added in any order,
// and the sum of those terms' absolute values (as dllChangeWIHSums gives them); who and
// linear as the network steps take them; oldError the error before the step. More than
// 64 computing units are always TooClose.
StepVerdict quickStepVerdict(int32_t units, int32_t rows, const double* sums, const double* magnitudes,
                             const double* who, const double* linear, double target, double oldError);

// tanh(x) within kQuickTanhError, for |x| <= 20 (beyond it the network uses +-1).
void quickTanh(const double* x, double* out, int32_t n);
constexpr double kQuickTanhError = 1e-14;

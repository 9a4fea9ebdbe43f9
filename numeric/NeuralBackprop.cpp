/*
 * Trains a two-class network with one hidden tanh layer and scores patterns with it. The first
 * exported function hands its arguments to train, which splits the patterns into two class lists,
 * draws random start weights and then updates the weights after each single pattern. Some epochs
 * end with an evaluation of the squared error over all patterns, and that result raises or halves
 * the learning rate, restores the best weights or ends the run. The second exported function
 * scores with given weights through the same forward pass, so equal weights give equal scores. The
 * matrix is stored by column.
 */
#include "numeric/NeuralBackprop.h"

#include "numeric/Internal.h"
#include "numeric/Random.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <vector>

namespace korlog {

// The two counts size the arrays that ListClassPatterns fills, so both must test for the same
// value. A negative n gives zero for both.
void CountClassPatterns(int32_t n, const int32_t* codes, int32_t* countEqual, int32_t* countOther,
                        int32_t value) {
  int32_t equal = 0;
  for (int32_t i = 0; i < n; ++i)
    if (codes[i] == value) ++equal;
  *countEqual = equal;
  *countOther = std::max(n, 0) - equal;
}

// Stores positions counted from 1, because PickFromList returns them and train subtracts 1 to get
// the row. With codes 0, 1, 1 and value 1, listEqual receives 2, 3 and listOther receives 1.
void ListClassPatterns(int32_t n, const int32_t* codes, int32_t* listEqual, int32_t* listOther,
                       int32_t value) {
  for (int32_t i = 0; i < n; ++i) {
    if (codes[i] == value)
      *listEqual++ = i + 1;
    else
      *listOther++ = i + 1;
  }
}

// Needs count of at least 1, since an empty list would be read before its start. With count 4 and
// r 0.5, 1.5 rounds to 2, the position is 3 and list[2] is returned.
int32_t PickFromList(const int32_t* list, int32_t count, double r) {
  const int32_t position = static_cast<int32_t>(std::round(r * (count - 1))) + 1;
  return list[std::min(position, count) - 1];
}

}  // namespace korlog

namespace {
// Keeps exp(-net) finite, because exp overflows a double a little above 709.
constexpr double kNetLimit = 600.0;
constexpr double kWeightLimit = 15.0;
constexpr double kImprovement = 0.9999998807907104;  // 0.9999999 in single precision
constexpr double kRateGrowth = 1.0099999904632568;   // 1.01 in single precision
constexpr int32_t kEvaluationEvery = 5;
constexpr int32_t kEarliestEarlyStop = 400;

// Kept between calls as the library always has; no caller reads them.
struct NeuralShared {
  int32_t trueCount = 0;
  int32_t falseCount = 0;
  double bestError = 0.0;
} shared;

struct Net {
  int32_t n;      // patterns (rows of the matrix)
  int32_t vars;
  int32_t hidden;
  const double* x;

  // Offset of row i in the weights of hidden neuron j, where j counts from 1 and row 0 is the
  // bias. With vars 2, at(1, 2) is 1 * 3 + 1 = 4.
  int64_t at(int32_t i, int32_t j) const { return static_cast<int64_t>(j - 1) * (vars + 1) + i; }

  // Hidden activations into h (h[0] = 1) and the output's net input, unbounded.
  double forward(const double* inputWeights, const double* outputWeights, int32_t p, double* h) const {
    h[0] = 1.0;
    for (int32_t j = 1; j <= hidden; ++j) {
      const double* w = inputWeights + at(0, j);
      double a = w[0];
      // Input i of row p lies n values after input i - 1 of the same row, so n must be the row
      // count the matrix was stored with.
      for (int32_t i = 1; i <= vars; ++i) a += x[static_cast<int64_t>(i - 1) * n + p] * w[i];
      h[j] = std::tanh(a);
    }
    double net = 0.0;
    for (int32_t k = 0; k <= hidden; ++k) net += h[k] * outputWeights[k];
    return net;
  }
  // Leaves the activations in h as well as returning the probability; the weight updates in train
  // need both from the same pass.
  double output(const double* inputWeights, const double* outputWeights, int32_t p, double* h) const {
    const double net = std::clamp(forward(inputWeights, outputWeights, p, h), -kNetLimit, kNetLimit);
    return 1.0 / (1.0 + std::exp(-net));
  }
};

void train(int32_t earlyStop, int32_t iterations, const Net& net, const int32_t* targets,
           double* wIn, double* wOut, double* scores, double* learningRate, KorProgress progress) {
  using namespace korlog;
  const int32_t n = std::max(net.n, 0), H = net.hidden, V = net.vars;
  const size_t hiddenWeights = static_cast<size_t>(V + 1) * H;
  std::vector<double> h(H + 1), bestOut(H + 1), bestIn(hiddenWeights);
  CountClassPatterns(n, targets, &shared.trueCount, &shared.falseCount, 1);
  std::vector<int32_t> trueList(shared.trueCount), falseList(shared.falseCount);
  ListClassPatterns(n, targets, trueList.data(), falseList.data(), 1);
  // Every epoch's odd steps take a false pattern, its even steps (n >= 2) a true one: a
  // class without patterns leaves nothing to pick, so return with the outputs untouched.
  if (iterations >= 1 && n >= 1 && (falseList.empty() || (n >= 2 && trueList.empty()))) return;

  // The output weights are drawn before the hidden ones, and the steps draw after both. A given
  // seed repeats a run only while this order stays the same.
  for (int32_t k = 0; k <= H; ++k) wOut[k] = (uniform() - 0.5) * 2.0 / 10.0;
  for (size_t k = 0; k < hiddenWeights; ++k) wIn[k] = (uniform() - 0.5) * 2.0 / 5.0;
  std::copy_n(wOut, H + 1, bestOut.begin());
  std::copy_n(wIn, hiddenWeights, bestIn.begin());

  double rate = *learningRate;
  // Both rates are later multiplied by the same factors, so the output layer keeps learning at a
  // tenth of the hidden rate.
  double outputRate = rate / 10.0;
  int32_t sinceEvaluation = 0;
  for (int32_t c = 1; c <= iterations; ++c) {
    if (progress) {
      // The callback gets a pointer to a copy, so writing through it can't change the epoch loop.
      int32_t counter = c;
      progress(&counter);
    }
    ++sinceEvaluation;
    for (int32_t s = 1; s <= n; ++s) {
      const double r = uniform();
      const int32_t p = s % 2 == 0 ? PickFromList(trueList.data(), shared.trueCount, r)
                                   : PickFromList(falseList.data(), shared.falseCount, r);
      const int32_t row = p - 1;
      const double out = net.output(wIn, wOut, row, h.data());
      const double e = out - targets[row];
      // The hidden weights go first because their step uses wOut[j] as it was in the forward pass.
      // Updating wOut before this loop would mix old activations with new weights.
      for (int32_t j = 1; j <= H; ++j) {
        const double d = rate * e * wOut[j] * (1.0 - h[j] * h[j]);
        double* w = wIn + net.at(0, j);
        w[0] = std::clamp(w[0] - d, -kWeightLimit, kWeightLimit);
        for (int32_t i = 1; i <= V; ++i) {
          const double xi = net.x[static_cast<int64_t>(i - 1) * net.n + row];
          w[i] = std::clamp(w[i] - d * xi, -kWeightLimit, kWeightLimit);
        }
      }
      const double g = outputRate * e * out * (1.0 - out);
      for (int32_t k = 0; k <= H; ++k)
        wOut[k] = std::clamp(wOut[k] - g * h[k], -kWeightLimit, kWeightLimit);
    }

    // Evaluations fall on epochs 1, 6, 11 and so on, as the counter restarts at each one.
    if (c == 1 || sinceEvaluation == kEvaluationEvery) {
      sinceEvaluation = 0;
      double error = 0.0;
      for (int32_t p = 0; p < n; ++p) {
        const double d = net.output(wIn, wOut, p, h.data()) - targets[p];
        error += d * d;
      }
      if (c == 1) {
        // The weights that gave the best error are kept with it: falling back to the start
        // weights instead would undo the first epoch, and halving the rate each time after
        // could leave a run of any length with its random start weights.
        shared.bestError = error;
        std::copy_n(wOut, H + 1, bestOut.begin());
        std::copy_n(wIn, hiddenWeights, bestIn.begin());
      } else if (error < shared.bestError * kImprovement) {
        shared.bestError = error;
        rate *= kRateGrowth;
        outputRate *= kRateGrowth;
        std::copy_n(wOut, H + 1, bestOut.begin());
        std::copy_n(wIn, hiddenWeights, bestIn.begin());
      } else if (c > kEarliestEarlyStop && earlyStop == 1) {
        // First possible at epoch 401, the first evaluation beyond 400.
        break;
      } else {
        // Goes back to the best weights and tries smaller steps from there; bestError stays as it
        // was. Without patterns the error is 0, which is never below 0, so each evaluation after
        // the first ends here.
        std::copy(bestOut.begin(), bestOut.end(), wOut);
        std::copy(bestIn.begin(), bestIn.end(), wIn);
        rate *= 0.5;
        outputRate *= 0.5;
      }
    }
  }
  // Scores come from the weights as the loop left them, also when no epoch ran, so rescoring the
  // returned weights reproduces them.
  for (int32_t p = 0; p < n; ++p) scores[p] = net.forward(wIn, wOut, p, h.data());
  *learningRate = rate;
}
}  // namespace

KORLOG_API void fneuralbackprop(const int32_t* earlyStop, const int32_t* iterations,
                                const int32_t* nPatterns, const double* patterns,
                                const int32_t* nVars, const int32_t* hiddenNeurons,
                                const int32_t* targets, const int32_t* patternFlags,
                                double* inputWeights, double* outputWeights, double* scores,
                                double* learningRate, KorProgress progress) {
  // Negative sizes become 0, so the buffer for the activations has at least its bias slot.
  const Net net{*nPatterns, std::max(*nVars, 0), std::max(*hiddenNeurons, 0), patterns};
  try {
    train(*earlyStop, *iterations, net, targets, inputWeights, outputWeights, scores,
          learningRate, progress);
  } catch (const std::bad_alloc&) {
    // Nothing written yet: every work array is obtained before the first output.
  }
}

KORLOG_API void fcalcneuralbackprop(const int32_t* nPatterns, const double* patterns,
                                    const int32_t* nVars, const int32_t* hiddenNeurons,
                                    const double* inputWeights, const double* outputWeights,
                                    double* scores) {
  const int32_t H = std::max(*hiddenNeurons, 0);
  const Net net{*nPatterns, std::max(*nVars, 0), H, patterns};
  try {
    // One slot more than there are hidden neurons, because forward puts the constant 1 for the
    // output bias in h[0].
    std::vector<double> h(H + 1);
    for (int32_t p = 0; p < *nPatterns; ++p)
      scores[p] = net.forward(inputWeights, outputWeights, p, h.data());
  } catch (const std::bad_alloc&) {
  }
}

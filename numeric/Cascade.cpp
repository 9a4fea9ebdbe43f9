/*
 * Trains a chain of tanh units one after another by single-pattern gradient steps, where each
 * unit's scaled output becomes an input of the next. The patterns are first shuffled and split
 * into training, validation and test lists, by class if asked. After training, a unit's score for
 * each pattern goes into the last column of the pattern matrix, or into the output array for the
 * final unit, and its mean square errors are recorded. Training and test lists are then mixed
 * again before the next unit starts. A separate routine finds the extremes of three arrays.
 */
#include "numeric/Cascade.h"

#include "numeric/Internal.h"
#include "numeric/Random.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace {

using List = std::vector<int32_t>;  // 1-based pattern numbers
using Sets = korlog::CascadeSets;

// Splits an already shuffled list into consecutive stretches of the given sizes.
Sets splitList(const List& source, int64_t nTrain, int64_t nValid, int64_t nTest) {
  // The three sizes must not add up to more than the source holds, since nothing here checks them.
  // Any surplus at the end of the list is left out of every set.
  Sets sets;
  auto from = source.begin();
  sets.train.assign(from, from + nTrain);
  sets.valid.assign(from + nTrain, from + nTrain + nValid);
  sets.test.assign(from + nTrain + nValid, from + nTrain + nValid + nTest);
  return sets;
}

// Pools training and test patterns, shuffles the pool and deals it back, sizes kept.
void redrawSets(Sets& sets) {
  // Validation patterns stay out of the pool, so they remain the same for the whole cascade.
  List pool = sets.train;
  pool.insert(pool.end(), sets.test.begin(), sets.test.end());
  korlog::ShuffleList(pool.data(), static_cast<int32_t>(pool.size()));
  const auto nTrain = static_cast<std::ptrdiff_t>(sets.train.size());
  sets.train.assign(pool.begin(), pool.begin() + nTrain);
  sets.test.assign(pool.begin() + nTrain, pool.end());
}

// A random entry of a list: position round(r (count - 1)), halves away from zero.
int32_t pick(const List& list) {
  // The list must not be empty, because size() - 1 would wrap around. With five entries and r =
  // 0.3 the position is round(1.2) = 1, the second entry.
  const double r = korlog::uniform();
  const auto position = static_cast<size_t>(std::round(r * static_cast<double>(list.size() - 1)));
  return list[position];
}

double meanSquare(const List& set, const std::vector<double>& score, const std::vector<double>& target) {
  // An empty set reports an error of 0 instead of dividing by zero.
  if (set.empty()) return 0.0;
  double sum = 0.0;
  for (int32_t p : set) {
    const double e = score[static_cast<size_t>(p - 1)] - target[static_cast<size_t>(p - 1)];
    sum += e * e;
  }
  return sum / static_cast<double>(set.size());
}

}  // namespace

namespace korlog {
// Returns one element without classes. With classes it returns two, targets above zero first and
// the rest second, and the training loop relies on that order.
std::vector<CascadeSets> drawCascadeSets(const double* targets, int32_t n, int32_t nTrain, int32_t nValid,
                                         int32_t nTest, bool byClass) {
  std::vector<Sets> sets;
  if (byClass) {
    List trueList, falseList;
    for (int32_t p = 1; p <= n; ++p) (targets[p - 1] > 0.0 ? trueList : falseList).push_back(p);
    for (List* list : {&trueList, &falseList}) {
      ShuffleList(list->data(), static_cast<int32_t>(list->size()));
      const int64_t m = static_cast<int64_t>(list->size());
      // Integer division rounds each share down and the test set takes the remainder. With n = 10,
      // nTrain = 6, nValid = 2 and m = 7, the class gets 4, 1 and 2 patterns.
      const int64_t classTrain = m * nTrain / n, classValid = m * nValid / n;
      sets.push_back(splitList(*list, classTrain, classValid, m - classTrain - classValid));
    }
  } else {
    List all(static_cast<size_t>(n));
    for (int32_t p = 1; p <= n; ++p) all[static_cast<size_t>(p - 1)] = p;
    ShuffleList(all.data(), n);
    sets.push_back(splitList(all, nTrain, nValid, nTest));
  }
  return sets;
}
}  // namespace korlog

KORLOG_API void fRarorOze(double* patterns, const double* targets, double* output,
                          double* trainError, double* validError, double* testError,
                          const int32_t* nPatterns, const int32_t* nCols, const int32_t* firstSlot,
                          const int32_t* lastSlot, const int32_t* maxNeurons, double* inputWeights,
                          double* outputWeights, const int32_t* epochs,
                          const int32_t* reductionPercent, const int32_t* nTrain,
                          const int32_t* nValid, const int32_t* nTest, const int16_t* isClassifier,
                          KorProgress /*trainProgress*/, KorProgress /*validProgress*/,
                          KorProgress /*testProgress*/, KorProgress neuronProgress) {
  try {
    const int64_t n = *nPatterns, cols = *nCols;
    const int64_t train = *nTrain, valid = *nValid, test = *nTest;
    // Sizes that do not fit the patterns would read outside the lists and the matrix.
    if (n < 1 || cols < 1 || train < 0 || valid < 0 || test < 0 || train + valid + test > n) return;
    // Widened before subtracting so that extreme slot numbers cannot overflow. Slots 3 to 7 give
    // 5, and a reversed range gives 0.
    const int64_t slots = std::max<int64_t>(0, int64_t{*lastSlot} - *firstSlot + 1);
    // Capped so that no unit reads weights beyond the slots.
    const int64_t neurons = std::min<int64_t>(*maxNeurons, slots);
    const bool byClass = *isClassifier == korlog::kTrue;

    if (byClass) {
      // A class with steps to take but no training pattern to take them from.
      int64_t nTrue = 0;
      for (int64_t p = 0; p < n; ++p) nTrue += targets[p] > 0.0 ? 1 : 0;
      // Repeats the rounded-down share used for the split, which keeps pick() from getting an
      // empty list. Step 1 needs a false pattern and step 2 a true one; redrawing keeps the sizes,
      // so the check holds for every unit.
      if ((train >= 2 && nTrue * train / n == 0) || (train >= 1 && (n - nTrue) * train / n == 0)) return;
    }
    std::vector<Sets> sets = korlog::drawCascadeSets(targets, static_cast<int32_t>(n), static_cast<int32_t>(train),
                                                     static_cast<int32_t>(valid), static_cast<int32_t>(test), byClass);

    // Start weights of every slot; each unit reads the cascade column with weight 1.
    korlog::seedFromClock();
    for (int64_t i = 0; i < slots * cols; ++i) inputWeights[i] = (korlog::uniform() - 0.5) / 20.0;
    for (int64_t s = 0; s < slots; ++s) outputWeights[s] = (korlog::uniform() - 0.5) / 20.0;
    for (int64_t s = 0; s < slots; ++s) inputWeights[s * cols + cols - 1] = 1.0;

    const std::vector<double> target(targets, targets + n);
    std::vector<double> w(static_cast<size_t>(cols)), row(static_cast<size_t>(cols));
    std::vector<double> score(static_cast<size_t>(n));
    const auto readRow = [&](int64_t p) {
      // The matrix is stored column by column, while inputWeights holds one run of cols values per
      // slot.
      for (int64_t i = 0; i < cols; ++i) row[static_cast<size_t>(i)] = patterns[i * n + (p - 1)];
    };
    const auto net = [&]() {
      double sum = 0.0;
      for (int64_t i = 0; i < cols; ++i) sum += row[static_cast<size_t>(i)] * w[static_cast<size_t>(i)];
      return sum;
    };

    for (int32_t k = 1; k <= neurons; ++k) {
      std::copy(inputWeights + (k - 1) * cols, inputWeights + k * cols, w.begin());
      double v = outputWeights[k - 1];
      for (int32_t epoch = 1; epoch <= *epochs; ++epoch) {
        for (int64_t s = 1; s <= train; ++s) {
          // With classes the steps alternate, a false pattern first.
          const List& from = byClass ? (s % 2 == 0 ? sets[0].train : sets[1].train) : sets[0].train;
          const int32_t p = pick(from);
          readRow(p);
          const double h = std::tanh(net());
          const double e = v * h - target[static_cast<size_t>(p - 1)];
          if (std::fabs(e) < 0.2) continue;  // close enough: leave the weights alone
          // The output weight moves first, and the input step below uses its new value. For v =
          // 0.02, h = 0.5 and target 1, e is -0.99, v becomes about 0.0547 and g about -0.0284.
          v -= 0.07 * h * e;
          const double g = 0.7 * (1.0 - h * h) * v * e;
          // Stops before the last column, so the weight on the previous unit's score stays at 1.
          for (int64_t i = 0; i + 1 < cols; ++i) w[static_cast<size_t>(i)] -= g * row[static_cast<size_t>(i)];
        }
      }
      // Shrinks the unit's contribution: a reduction of 10 percent leaves 0.9 v.
      const double scaled = (100.0 - *reductionPercent) * v / 100.0;
      for (int64_t p = 1; p <= n; ++p) {
        readRow(p);
        const double c = scaled * std::tanh(net());
        score[static_cast<size_t>(p - 1)] = c;
        // Overwriting the column is harmless to this unit, since each row is copied before its own
        // entry changes.
        if (k < neurons) patterns[(cols - 1) * n + (p - 1)] = c;
        else output[p - 1] = c;
      }

      // Error of the score so far on the sets this unit was trained with.
      List trainSet, validSet, testSet;
      for (const Sets& part : sets) {
        trainSet.insert(trainSet.end(), part.train.begin(), part.train.end());
        validSet.insert(validSet.end(), part.valid.begin(), part.valid.end());
        testSet.insert(testSet.end(), part.test.begin(), part.test.end());
      }
      // Class parts are joined first, so the mean weights every pattern equally, not every class.
      trainError[k - 1] = meanSquare(trainSet, score, target);
      validError[k - 1] = meanSquare(validSet, score, target);
      testError[k - 1] = meanSquare(testSet, score, target);

      if (neuronProgress) {
        int32_t counter = k;
        neuronProgress(&counter);
      }
      // Must follow the error calculation, which needs the lists this unit was trained on.
      if (k < neurons)
        for (Sets& part : sets) redrawSets(part);
    }
  } catch (...) {
    // Work storage could not be had.
  }
}

// The bounds only set the count, hi - lo + 1; reading starts at index 0 of each array. A count of
// zero or less leaves the starting extremes in the results, with largest below smallest.
KORLOG_API void fGetMax(const double* a, const double* b, const double* c, const int32_t* lo,
                        const int32_t* hi, double* largest, double* smallest) {
  const int64_t m = int64_t{*hi} - *lo + 1;
  // lowest() is the most negative double, whereas min() would be a tiny positive one and hide
  // negative maxima.
  double high = std::numeric_limits<double>::lowest(), low = std::numeric_limits<double>::max();
  for (const double* values : {a, b, c}) {
    for (int64_t i = 0; i < m; ++i) {
      // A NaN fails the comparison in both calls and is thereby passed over.
      high = std::max(high, values[i]);
      low = std::min(low, values[i]);
    }
  }
  *largest = high;
  *smallest = low;
}

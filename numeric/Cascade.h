#pragma once
// The cascade network trainer: hidden tanh units grown one at a time, each fitting the
// targets on its own from the inputs plus the scaled output of the unit before it (read
// through the last column of the pattern matrix with a fixed weight of 1).
#include "numeric/Frame.h"
#include "numeric/Internal.h"

#include <vector>

// patterns: nPatterns x nCols, column nCols the cascade column (overwritten with each
// unit's scaled output but the last's). output: the last unit's scaled output, the score.
// inputWeights (nCols per slot) and outputWeights (one per slot) are passed by the
// element of slot firstSlot and receive every slot's start weights; units take slots
// firstSlot, firstSlot + 1, ... (at most lastSlot - firstSlot + 1 of them).
// The patterns are split at random into training, validation and test sets (class by
// class when isClassifier is -1: a target above 0 is the true class); after each unit the
// training and test sets are redrawn from their pool. trainError, validError and
// testError receive, at position k, the mean squared error of the score with units 1..k
// on the set unit k was trained with (0 for an empty set).
// Nothing is done when the set sizes do not fit nPatterns, or when a class would have
// training steps but no training pattern. Only neuronProgress is called, after every unit.
KORLOG_API void fRarorOze(double* patterns, const double* targets, double* output,
                          double* trainError, double* validError, double* testError,
                          const int32_t* nPatterns, const int32_t* nCols, const int32_t* firstSlot,
                          const int32_t* lastSlot, const int32_t* maxNeurons, double* inputWeights,
                          double* outputWeights, const int32_t* epochs,
                          const int32_t* reductionPercent, const int32_t* nTrain,
                          const int32_t* nValid, const int32_t* nTest, const int16_t* isClassifier,
                          KorProgress trainProgress, KorProgress validProgress,
                          KorProgress testProgress, KorProgress neuronProgress);

// The largest (into largest) and smallest (into smallest) of hi - lo + 1 elements of each
// of a, b and c; with none, the lowest and the highest Double.
KORLOG_API void fGetMax(const double* a, const double* b, const double* c, const int32_t* lo,
                        const int32_t* hi, double* largest, double* smallest);

namespace korlog {
// The training, validation and test lists (1-based pattern numbers) of one class, or of
// all patterns.
struct CascadeSets {
  std::vector<int32_t> train, valid, test;
};
// The trainer's random split: with classes one entry per class, the true class (target
// above 0) first, each class's counts m nTrain / n and m nValid / n, the test set taking
// the rest; without classes one entry. Shuffles through ShuffleList. Throws std::bad_alloc.
KORLOG_INTERNAL std::vector<CascadeSets> drawCascadeSets(const double* targets, int32_t n, int32_t nTrain,
                                                         int32_t nValid, int32_t nTest, bool byClass);
}  // namespace korlog

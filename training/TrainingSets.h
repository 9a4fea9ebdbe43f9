#pragma once
// The split of the usable patterns into training and test sets.
#include "platform/VbArray.h"

#include <cstdint>
#include <vector>

struct TrainingSets {
  int16_t TrainPatsSelection = 0;  // 0 all train, 1 a random share, 2 a range
  double RandomTrainPercent = 100.0;
  int32_t StartTrainPat = 1;
  int32_t EndTrainPat = 0;
  // Pattern numbers from index 1; an empty list is the single placeholder 0 at index 0,
  // so NumTrainPats / NumTestPats (the upper bounds) are 0 then.
  Array1<int32_t> TrainPats{0, 0}, TestPats{0, 0};
  int32_t NumTrainPats = 0;
  int32_t NumTestPats = 0;
  int32_t NumExcludedPats = 0;
  bool OfferRecoding = false;
  bool TrainingBlocked = false;
  // A reopened model's random split as it was saved: its test records (ascending) among
  // StoredSplitPatternCount loaded records. The next random split takes it instead of a new
  // draw when as many records were loaded; either way it is used once.
  bool SplitStored = false;
  int32_t StoredSplitPatternCount = 0;
  std::vector<int32_t> StoredTestPats;
};

TrainingSets& trainingSets();
void resetTrainingSets();

// Fills a list from pattern numbers (the placeholder when there are none) and its count.
void setPatternList(Array1<int32_t>& list, int32_t& count, const int32_t* patterns, int32_t n);

// A training pattern drawn uniformly from the training list, or for a balanced classifier
// from one of the two class lists with probability 1/2 each.
int32_t PickTrainingPattern();

// The pattern that the draw-th next PickTrainingPattern() will return (draw from 1), read
// from numbers not yet drawn, so nothing is used up; 0 past the generator's lookahead.
int32_t PeekTrainingPattern(int draw);
// Asks the processor to fetch the list entry that draw will read (nothing else happens).
void PrefetchTrainingDraw(int draw);

// Builds the two class lists of balanced classifier training (larger class first) when
// balancing is on; a class without training patterns switches balancing off.
void EqualiseSetSizes(bool showMessage);

// Takes every excluded pattern out of the training list (and the test list when alsoTest),
// clearing its set flags and counting it once in NumExcludedPats.
void RemoveExcludedFromSets(bool alsoTest);

// True flags at indices from .. to - 1.
int32_t CountTrueFlags(int32_t from, int32_t to, const Array1<VbBool>& flags);

#pragma once
// The split of the usable patterns into training and test sets.
#include <cstdint>
#include <vector>

struct TrainingSets {
  int16_t TrainPatsSelection = 0;  // 0 all train, 1 a random share, 2 a range
  double RandomTrainPercent = 100.0;
  int32_t StartTrainPat = 1;
  int32_t EndTrainPat = 0;
  std::vector<int32_t> TrainPats, TestPats;
  bool OfferRecoding = false;    // after the load the data is better recoded first
  bool TrainingBlocked = false;  // no or too few training patterns
};

TrainingSets& trainingSets();
void resetTrainingSets();

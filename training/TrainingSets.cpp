#include "training/TrainingSets.h"

#include "data/PatternSet.h"
#include "shell/ProgramRandom.h"
#include "training/Evaluation.h"

#include <cmath>
#include <vector>

namespace {
TrainingSets sets;
}

TrainingSets& trainingSets() { return sets; }
void resetTrainingSets() { sets = TrainingSets(); }

void setPatternList(Array1<int32_t>& list, int32_t& count, const int32_t* patterns, int32_t n) {
  if (n <= 0) {
    list.redim(0, 0);
    count = 0;
    return;
  }
  list.redim(1, n);
  for (int32_t i = 0; i < n; ++i) list(i + 1) = patterns[i];
  count = n;
}

int32_t PickTrainingPattern() {
  ClassifierSettings& c = classifierSettings();
  if (c.Classifier && c.EqualiseSetSizesOn) {
    ClassTrainList& list = c.ClassTrainLists[Rnd() <= 0.5 ? 1 : 0];
    const int32_t position = static_cast<int32_t>(std::floor(Rnd() * list.Count)) + 1;
    return list.Patterns(position);
  }
  const int64_t lb = sets.TrainPats.lbound(), ub = sets.TrainPats.ubound();
  return sets.TrainPats(static_cast<int64_t>(Rnd() * (static_cast<double>(ub - lb) + 0.99999)) + lb);
}

namespace {
// Keeps the patterns of a list that are not excluded; returns how many left it.
int32_t dropExcluded(Array1<int32_t>& list, int32_t& count) {
  PatternSet& p = patternSet();
  std::vector<int32_t> kept;
  int32_t removed = 0;
  for (int32_t i = 1; i <= count; ++i) {
    const int32_t pattern = list(i);
    if (p.IsExcluded(pattern) != vbFalse) {
      p.IsTrain(pattern) = vbFalse;
      p.IsTest(pattern) = vbFalse;
      ++removed;
    } else {
      kept.push_back(pattern);
    }
  }
  if (removed > 0) setPatternList(list, count, kept.data(), static_cast<int32_t>(kept.size()));
  return removed;
}
}  // namespace

void RemoveExcludedFromSets(bool alsoTest) {
  sets.NumExcludedPats += dropExcluded(sets.TrainPats, sets.NumTrainPats);
  if (alsoTest) sets.NumExcludedPats += dropExcluded(sets.TestPats, sets.NumTestPats);
}

int32_t CountTrueFlags(int32_t from, int32_t to, const Array1<VbBool>& flags) {
  int32_t count = 0;
  for (int32_t i = from; i <= to - 1; ++i)
    if (flags(i) != vbFalse) ++count;
  return count;
}

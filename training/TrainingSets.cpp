/*
 * Holds the program's one record of training and test lists and draws training patterns from it at
 * random. Picking, peeking and prefetching share one index formula, and a change to one must be
 * made in the others or the peeked pattern will differ from the drawn one. For balanced classifier
 * training, EqualiseSetSizes splits the training list into two class lists that the picks then
 * use. Removing excluded patterns rewrites the main lists but not those class lists.
 */
#include "training/TrainingSets.h"

#include "data/PatternSet.h"
#include "core/ProgramRandom.h"
#include "core/MenuItems.h"
#include "platform/MsgBox.h"
#include "training/EvaluationState.h"
#include "training/TrainingUi.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {
TrainingSets sets;
}

TrainingSets& trainingSets() { return sets; }
// Assigns in place, so references already obtained from trainingSets() stay valid and see the
// defaults.
void resetTrainingSets() { sets = TrainingSets(); }

void setPatternList(Array1<int32_t>& list, int32_t& count, const int32_t* patterns, int32_t n) {
  if (n <= 0) {
    // Loops from 1 to count do nothing on the placeholder; patterns is not read here and may be
    // null.
    list.redim(0, 0);
    count = 0;
    return;
  }
  // The list is resized before the copy, so patterns must not point into that same list.
  list.redim(1, n);
  std::copy(patterns, patterns + n, list.first());
  count = n;
}

int32_t PickTrainingPattern() {
  ClassifierSettings& c = classifierSettings();
  if (c.Classifier && c.EqualiseSetSizesOn) {
    // The smaller class (second list) and the larger one are drawn equally often.
    ClassTrainList& list = c.ClassTrainLists[static_cast<float>(Rnd()) <= 0.5f ? 1 : 0];
    // A balanced pick uses two random numbers, class first and entry second; PeekTrainingPattern
    // counts on that order.
    const double u = Rnd();
    // The fraction just under 1 lets truncation reach the last entry: for Count 4, u * 3.99999
    // truncates to 0 .. 3, giving indices 1 .. 4.
    return list.Patterns(static_cast<int64_t>(u * (list.Count - 1 + 0.99999)) + 1);
  }
  const int64_t lb = sets.TrainPats.lbound(), ub = sets.TrainPats.ubound();
  return sets.TrainPats(static_cast<int64_t>(Rnd() * (static_cast<double>(ub - lb) + 0.99999)) + lb);
}

int32_t PeekTrainingPattern(int draw) {
  // Never throws: a list that the draw itself will fail on gives 0 here.
  auto entry = [](const Array1<int32_t>& list, int64_t index) {
    return list.empty() || index < list.lbound() || index > list.ubound() ? 0 : list(index);
  };
  ClassifierSettings& c = classifierSettings();
  if (c.Classifier && c.EqualiseSetSizesOn) {
    // Draw k of a balanced pick reads numbers 2k - 1 and 2k, so the lookahead covers half as many
    // draws.
    if (2 * draw > kRndLookahead) return 0;
    // The cast to float has to match the one in PickTrainingPattern, or a number close to 0.5
    // could choose the other class.
    const ClassTrainList& list = c.ClassTrainLists[static_cast<float>(RndAhead(2 * draw - 1)) <= 0.5f ? 1 : 0];
    const double u = RndAhead(2 * draw);
    return entry(list.Patterns, static_cast<int64_t>(u * (list.Count - 1 + 0.99999)) + 1);
  }
  if (draw > kRndLookahead || sets.TrainPats.empty()) return 0;
  const int64_t lb = sets.TrainPats.lbound(), ub = sets.TrainPats.ubound();
  return entry(sets.TrainPats, static_cast<int64_t>(RndAhead(draw) * (static_cast<double>(ub - lb) + 0.99999)) + lb);
}

void PrefetchTrainingDraw(int draw) {
  ClassifierSettings& c = classifierSettings();
  if ((c.Classifier && c.EqualiseSetSizesOn) || draw > kRndLookahead || sets.TrainPats.empty()) return;
  const int64_t lb = sets.TrainPats.lbound(), ub = sets.TrainPats.ubound();
  const int64_t index = static_cast<int64_t>(RndAhead(draw) * (static_cast<double>(ub - lb) + 0.99999)) + lb;
  // The address is formed from the first entry only once the index is known to lie in the list.
  if (index >= lb && index <= ub) __builtin_prefetch(sets.TrainPats.first() + (index - lb));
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
      // Cleared flags are how AddExcludedPatternsBack tells a pattern taken out of its list from
      // one still in it.
      p.IsTrain(pattern) = vbFalse;
      p.IsTest(pattern) = vbFalse;
      ++removed;
    } else {
      kept.push_back(pattern);
    }
  }
  // Skipped when nothing was dropped; the kept patterns stay in their order.
  if (removed > 0) setPatternList(list, count, kept.data(), static_cast<int32_t>(kept.size()));
  return removed;
}
}  // namespace

void EqualiseSetSizes(bool showMessage) {
  ClassifierSettings& c = classifierSettings();
  if (!c.PotentialClassifier || !c.EqualiseSetSizesOn) return;
  const PatternSet& p = patternSet();
  std::vector<int32_t> trueList, falseList;
  // Room for every pattern in each: pages never written cost nothing, regrowing copies.
  trueList.reserve(static_cast<size_t>(std::max(0, sets.NumTrainPats)));
  falseList.reserve(trueList.capacity());
  for (int32_t i = 1; i <= sets.NumTrainPats; ++i) {
    const int32_t pattern = sets.TrainPats(i);
    if (p.IsExcluded(pattern) != vbFalse) continue;
    // Every counted pattern goes into one list: an output of exactly 0 is class False.
    (p.OutputData(pattern) > 0 ? trueList : falseList).push_back(pattern);
  }
  // On a tie the True class counts as the larger and goes into list 0.
  const bool falseLarger = falseList.size() > trueList.size();
  const std::vector<int32_t>& larger = falseLarger ? falseList : trueList;
  const std::vector<int32_t>& smaller = falseLarger ? trueList : falseList;
  if (smaller.empty()) {
    // With the switch off, PickTrainingPattern draws from the whole training list again; the class
    // lists are left as they were.
    c.EqualiseSetSizesOn = false;
    trainingUi().setMenuChecked(MenuItem::EqualiseSetSizes, false);
    return;
  }
  // Rounded to two decimals: 30 patterns against 7 give 4.29.
  const double boost = std::round(100.0 * larger.size() / smaller.size()) / 100.0;
  if (showMessage)
    MsgBox(QStringLiteral("One of the sets will be boosted by a factor of ") + QString::number(boost), vbOKOnly);
  setPatternList(c.ClassTrainLists[0].Patterns, c.ClassTrainLists[0].Count, larger.data(),
                 static_cast<int32_t>(larger.size()));
  setPatternList(c.ClassTrainLists[1].Patterns, c.ClassTrainLists[1].Count, smaller.data(),
                 static_cast<int32_t>(smaller.size()));
}

void RemoveExcludedFromSets(bool alsoTest) {
  // The count is added to, not recomputed: a dropped pattern is no longer in the list, so a second
  // call does not count it again.
  sets.NumExcludedPats += dropExcluded(sets.TrainPats, sets.NumTrainPats);
  if (alsoTest) sets.NumExcludedPats += dropExcluded(sets.TestPats, sets.NumTestPats);
}

int32_t CountTrueFlags(int32_t from, int32_t to, const Array1<VbBool>& flags) {
  int32_t count = 0;
  for (int32_t i = from; i <= to - 1; ++i)
    if (flags(i) != vbFalse) ++count;
  return count;
}

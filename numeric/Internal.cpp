/*
 * Shuffling and pair sorting built on rankValues: each function ranks its keys and then reads the
 * data through the ranks, which are 1-based, hence the minus one at each lookup.
 */
#include "numeric/Internal.h"

#include "numeric/Random.h"

#include <vector>

namespace korlog {

void ShuffleList(int32_t* list, int32_t n) {
  if (n <= 0) return;
  seedFromClock();
  std::vector<double> keys(static_cast<size_t>(n));
  std::vector<int32_t> order(static_cast<size_t>(n));
  // The entries are read from a copy, since writing list in place would destroy values that later
  // ranks still point to.
  std::vector<int32_t> old(list, list + n);
  for (double& key : keys) key = uniform();
  rankValues(keys.data(), order.data(), n);
  for (int32_t i = 0; i < n; ++i) list[i] = old[static_cast<size_t>(order[i] - 1)];
}

int32_t SortPairs(const double* x, const double* y, double* sortedX, double* sortedY,
                  int32_t missingCode, int32_t n, bool keepAll) {
  if (n < 2) return 0;
  std::vector<int32_t> order(static_cast<size_t>(n));
  std::vector<double> runY;
  std::vector<int32_t> runOrder, runIndexes;
  rankValues(x, order.data(), n);
  // Runs of equal x are put in y order, stably.
  for (int32_t start = 0; start < n;) {
    int32_t end = start + 1;
    while (end < n && x[order[end] - 1] == x[order[start] - 1]) ++end;
    const int32_t length = end - start;
    // With x = 2, 1, 2 and y = 5, 0, 3 the first ranking gives 2, 1, 3; the run of twos holds y 5,
    // 3, so the order becomes 2, 3, 1.
    if (length > 1) {
      runY.resize(static_cast<size_t>(length));
      runOrder.resize(static_cast<size_t>(length));
      runIndexes.assign(order.begin() + start, order.begin() + end);
      for (int32_t k = 0; k < length; ++k) runY[k] = y[runIndexes[k] - 1];
      rankValues(runY.data(), runOrder.data(), length);
      for (int32_t k = 0; k < length; ++k) order[start + k] = runIndexes[runOrder[k] - 1];
    }
    start = end;
  }

  for (int32_t i = 0; i < n; ++i) sortedX[i] = sortedY[i] = 0.0;
  const double missing = static_cast<double>(missingCode);
  int32_t count = 0;
  for (int32_t i = 0; i < n; ++i) {
    const double xi = x[order[i] - 1], yi = y[order[i] - 1];
    if (!keepAll) {
      // Equal pairs are adjacent after the ordering, so comparing with the predecessor, even a
      // dropped one, leaves one of three equal pairs.
      if (i > 0 && xi == x[order[i - 1] - 1] && yi == y[order[i - 1] - 1]) continue;
      if (xi == missing || yi == missing) continue;
    }
    sortedX[count] = xi;
    sortedY[count] = yi;
    ++count;
  }
  return count;
}

}  // namespace korlog

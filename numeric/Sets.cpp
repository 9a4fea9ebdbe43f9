#include "numeric/Sets.h"

#include "numeric/Internal.h"
#include "numeric/Random.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <random>
#include <vector>

KORLOG_API void fAllocateSets(const double* targets, int32_t* setCodes, const int32_t* nA, const int32_t* nB,
                              const double* classA, const double* classB, const int32_t* codeA,
                              const int32_t* codeB, int32_t* status) {
  const int64_t total = int64_t{*nA} + *nB;
  int64_t countA = 0, countB = 0;
  for (int64_t i = 0; i < total; ++i) {
    if (targets[i] == *classA) ++countA;
    if (targets[i] == *classB) ++countB;
  }
  *status = kSetsDone;
  if (countA + countB != total) {
    *status = kSetsBadTarget;
    return;
  }
  if (total == 0) return;  // nothing to divide (and no share to compute)
  try {
    std::vector<int32_t> listA, listB;
    listA.reserve(static_cast<size_t>(countA));
    listB.reserve(static_cast<size_t>(countB));
    for (int64_t i = 0; i < total; ++i) (targets[i] == *classA ? listA : listB).push_back(static_cast<int32_t>(i + 1));
    const int64_t kA = static_cast<int64_t>(std::floor(static_cast<double>(countA) * (double(*nA) / double(total))));
    const int64_t kB = *nA - kA;
    korlog::ShuffleList(listA.data(), static_cast<int32_t>(listA.size()));
    korlog::ShuffleList(listB.data(), static_cast<int32_t>(listB.size()));
    for (int64_t k = 0; k < static_cast<int64_t>(listA.size()); ++k) setCodes[listA[k] - 1] = k < kA ? *codeA : *codeB;
    for (int64_t k = 0; k < static_cast<int64_t>(listB.size()); ++k) setCodes[listB[k] - 1] = k < kB ? *codeA : *codeB;
  } catch (const std::bad_alloc&) {
    *status = kSetsNoMemory;
  }
}

KORLOG_API void fSplitSets(const int32_t* setCodes, const double* patterns, double* patternsA, double* patternsB,
                           const double* targets, double* targetsA, double* targetsB, const int32_t* nA,
                           const int32_t* nB, const int32_t* nVars, const int32_t* codeA, const int32_t*) {
  const int64_t rowsA = std::max(*nA, 0), rowsB = std::max(*nB, 0), total = rowsA + rowsB;
  // Column by column, the targets as one more column: each pass reads one column and writes
  // two in order, where a pattern at a time would touch every column's cache lines at once.
  for (int64_t v = -1; v < *nVars; ++v) {
    const double* from = v < 0 ? targets : patterns + v * total;
    double* toA = v < 0 ? targetsA : patternsA + v * rowsA;
    double* toB = v < 0 ? targetsB : patternsB + v * rowsB;
    int64_t nextA = 0, nextB = 0;
    for (int64_t i = 0; i < total; ++i) {
      if (setCodes[i] == *codeA) {
        // Codes that do not match the sizes would otherwise write past the set's matrix.
        if (nextA < rowsA) toA[nextA++] = from[i];
      } else if (nextB < rowsB) {
        toB[nextB++] = from[i];
      }
    }
  }
}

KORLOG_API void fSplitSubPop(const int32_t* memberColumn, const double*, int32_t* memberFlags,
                             const int32_t* nPatterns, const int32_t* halfColumn) {
  if (*halfColumn < 2 || *memberColumn < 1) return;
  const int64_t n = std::max(*nPatterns, 0);
  const int32_t* members = memberFlags + (*memberColumn - 1) * n;
  int32_t* upper = memberFlags + (*halfColumn - 1) * n;
  int32_t* lower = memberFlags + (*halfColumn - 2) * n;
  korlog::seedFromClock();
  if (!korlog::seedIsFixed()) {
    // Seeded afresh, nothing can tell one split from another of the same odds: each member
    // takes one bit of a generator of its own (calls on several threads never share one).
    std::mt19937_64 own(korlog::freshSeed());
    uint64_t bits = 0;
    int left = 0;
    for (int64_t i = 0; i < n; ++i) {
      const int32_t member = members[i] != 0 ? 1 : 0;
      if (left == 0) {
        bits = own();
        left = 64;
      }
      const auto half = static_cast<int32_t>(bits & static_cast<uint64_t>(member));
      bits >>= member;
      left -= member;
      upper[i] = half;
      lower[i] = member - half;
    }
    return;
  }
  // A fixed seed's sequence: one draw per member, in record order, as uniform() > 0.5; drawn a
  // block of members at a time.
  constexpr int64_t kBlock = 4096;
  unsigned char draws[kBlock];
  for (int64_t from = 0; from < n;) {
    int64_t to = from, count = 0;
    for (; to < n && count < kBlock; ++to) count += members[to] != 0 ? 1 : 0;
    korlog::aboveHalf(draws, count);
    for (int64_t i = from, k = 0; i < to; ++i) {
      const int32_t member = members[i] != 0 ? 1 : 0;
      const int32_t half = member != 0 ? draws[k] : 0;
      k += member;
      upper[i] = half;
      lower[i] = member - half;
    }
    from = to;
  }
}

KORLOG_API void fSetSubPopFlagAll(int32_t* memberFlags, const int32_t* nPatterns) {
  for (int32_t i = 0; i < *nPatterns; ++i) memberFlags[i] = 1;
}

#pragma once
// Set division through libkorLog.so, bound by name on first use (throws MissingRoutine).
// Arrays shorter than their stated sizes throw std::invalid_argument before any call.
#include <cstdint>
#include <span>
#include <vector>

namespace korlog_facade {

struct SetAllocation {
  int32_t status = 0;  // 0 done, 1 a target in neither class, 2 no memory
  std::vector<int32_t> setCodes;
};
// targets holds nA + nB values.
SetAllocation fAllocateSets(std::span<const double> targets, int32_t nA, int32_t nB, double classA, double classB,
                            int32_t codeA = 1, int32_t codeB = 2);

struct SplitSets {
  std::vector<double> patternsA, patternsB, targetsA, targetsB;  // nA x nVars, nB x nVars, nA, nB
};
// patterns is (nA + nB) x nVars, pattern index fastest.
SplitSets fSplitSets(std::span<const int32_t> setCodes, std::span<const double> patterns,
                     std::span<const double> targets, int32_t nA, int32_t nB, int32_t nVars, int32_t codeA = 1);

// memberFlags is nPatterns x at least halfColumn, pattern index fastest.
void fSplitSubPop(int32_t memberColumn, std::span<const double> targets, std::span<int32_t> memberFlags,
                  int32_t nPatterns, int32_t halfColumn);
void fSetSubPopFlagAll(std::span<int32_t> memberFlags);

}  // namespace korlog_facade

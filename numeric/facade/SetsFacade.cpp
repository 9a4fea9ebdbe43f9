/*
 * Divides patterns into two sets and manages membership flags. fAllocateSets yields one code per
 * pattern, and fSplitSets takes such codes to copy patterns and targets into separate arrays. Both
 * calls need the same nA, nB and codeA, because the result arrays are sized from the counts and
 * not from the codes.
 */
#include "numeric/facade/SetsFacade.h"
#include "numeric/facade/Bind.h"
#include "numeric/facade/Checks.h"

#include "numeric/LargeZeros.h"
#include "numeric/korLog.h"
#include "platform/Library.h"

#include <algorithm>
#include <cstdint>
#include <stdexcept>


namespace korlog_facade {
SetAllocation fAllocateSets(std::span<const double> targets, int32_t nA, int32_t nB, double classA, double classB,
                            int32_t codeA, int32_t codeB) {
  KOR_BIND(fAllocateSets);
  // Adding in 64 bits keeps two large int32_t counts from overflowing.
  const size_t total = count(int64_t{nA} + nB);
  require(nA >= 0 && nB >= 0 && targets.size() >= total);
  SetAllocation a;
  a.setCodes.assign(total, 0);
  // The library fills the codes and the status in place; a failed division comes back as a status,
  // not as an exception.
  fn(targets.data(), a.setCodes.data(), &nA, &nB, &classA, &classB, &codeA, &codeB, &a.status);
  return a;
}

SplitSets fSplitSets(std::span<const int32_t> setCodes, std::span<const double> patterns,
                     std::span<const double> targets, int32_t nA, int32_t nB, int32_t nVars, int32_t codeA) {
  KOR_BIND(fSplitSets);
  const size_t total = count(int64_t{nA} + nB);
  require(nA >= 0 && nB >= 0 && nVars >= 0 && setCodes.size() >= total && targets.size() >= total &&
          patterns.size() >= total * count(nVars));
  using korlog::largeZeros;
  // The initialisers follow the member order of SplitSets: both pattern arrays, then both target
  // arrays.
  SplitSets s{largeZeros(count(nA) * count(nVars)), largeZeros(count(nB) * count(nVars)), largeZeros(count(nA)),
              largeZeros(count(nB))};
  const int32_t reserved = 0;
  fn(setCodes.data(), patterns.data(), s.patternsA.data(), s.patternsB.data(), targets.data(), s.targetsA.data(),
     s.targetsB.data(), &nA, &nB, &nVars, &codeA, &reserved);
  return s;
}

void fSplitSubPop(int32_t memberColumn, std::span<const double> targets, std::span<int32_t> memberFlags,
                  int32_t nPatterns, int32_t halfColumn) {
  KOR_BIND(fSplitSubPop);
  // The flags must reach the higher of the two columns: 10 patterns with columns 1 and 2 need 20
  // flags.
  require(nPatterns >= 0 && memberColumn >= 1 && halfColumn >= 2 &&
          memberFlags.size() >= count(nPatterns) * count(std::max(memberColumn, halfColumn)));
  fn(&memberColumn, targets.data(), memberFlags.data(), &nPatterns, &halfColumn);
}

void fSetSubPopFlagAll(std::span<int32_t> memberFlags) {
  KOR_BIND(fSetSubPopFlagAll);
  const int32_t n = static_cast<int32_t>(memberFlags.size());
  fn(memberFlags.data(), &n);
}

}  // namespace korlog_facade

#include "numeric/facade/SetsFacade.h"
#include "numeric/facade/Bind.h"
#include "numeric/facade/Checks.h"

#include "numeric/korLog.h"
#include "platform/Library.h"

#include <algorithm>
#include <cstdint>
#include <stdexcept>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace {
// n zeros in storage the kernel may back with huge pages where it offers them on request
// (Linux's transparent huge pages): the set matrices are large and written once, and on some
// machines the first touches of their small pages cost more than the copying itself.
std::vector<double> zeros(size_t n) {
  std::vector<double> v;
  v.reserve(n);
#if defined(__linux__) && defined(MADV_HUGEPAGE)
  constexpr uintptr_t kHugePage = uintptr_t{1} << 21;
  const uintptr_t begin = (reinterpret_cast<uintptr_t>(v.data()) + kHugePage - 1) & ~(kHugePage - 1);
  const uintptr_t end = reinterpret_cast<uintptr_t>(v.data() + n) & ~(kHugePage - 1);
  // A hint only: where it is refused the pages are small ones, as without it.
  if (n > 0 && end > begin) madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
#endif
  v.resize(n);
  return v;
}
}  // namespace

namespace korlog_facade {
SetAllocation fAllocateSets(std::span<const double> targets, int32_t nA, int32_t nB, double classA, double classB,
                            int32_t codeA, int32_t codeB) {
  KOR_BIND(fAllocateSets);
  const size_t total = count(int64_t{nA} + nB);
  require(nA >= 0 && nB >= 0 && targets.size() >= total);
  SetAllocation a;
  a.setCodes.assign(total, 0);
  fn(targets.data(), a.setCodes.data(), &nA, &nB, &classA, &classB, &codeA, &codeB, &a.status);
  return a;
}

SplitSets fSplitSets(std::span<const int32_t> setCodes, std::span<const double> patterns,
                     std::span<const double> targets, int32_t nA, int32_t nB, int32_t nVars, int32_t codeA) {
  KOR_BIND(fSplitSets);
  const size_t total = count(int64_t{nA} + nB);
  require(nA >= 0 && nB >= 0 && nVars >= 0 && setCodes.size() >= total && targets.size() >= total &&
          patterns.size() >= total * count(nVars));
  SplitSets s{zeros(count(nA) * count(nVars)), zeros(count(nB) * count(nVars)), zeros(count(nA)), zeros(count(nB))};
  const int32_t reserved = 0;
  fn(setCodes.data(), patterns.data(), s.patternsA.data(), s.patternsB.data(), targets.data(), s.targetsA.data(),
     s.targetsB.data(), &nA, &nB, &nVars, &codeA, &reserved);
  return s;
}

void fSplitSubPop(int32_t memberColumn, std::span<const double> targets, std::span<int32_t> memberFlags,
                  int32_t nPatterns, int32_t halfColumn) {
  KOR_BIND(fSplitSubPop);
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

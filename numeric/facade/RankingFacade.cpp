/*
 * Ranks doubles or 32-bit integers by giving the library a result vector already sized to the
 * input.
 */
#include "numeric/facade/RankingFacade.h"

#include "numeric/korLog.h"
#include "platform/Library.h"

namespace korlog_facade {

std::vector<int32_t> MRGRNK(std::span<const double> values) {
  // The static is initialised on the first call only; if binding throws, the next call tries
  // again.
  static auto* fn = bindRoutine<decltype(::MRGRNK)>(BoundLibrary::korLog(), "MRGRNK");
  std::vector<int32_t> ranks(values.size(), 0);
  const int32_t n = static_cast<int32_t>(values.size());
  fn(values.data(), ranks.data(), &n);
  return ranks;
}

std::vector<int32_t> MRGRNKlong(std::span<const int32_t> values) {
  static auto* fn = bindRoutine<decltype(::MRGRNKlong)>(BoundLibrary::korLog(), "MRGRNKlong");
  std::vector<int32_t> ranks(values.size(), 0);
  const int32_t n = static_cast<int32_t>(values.size());
  fn(values.data(), ranks.data(), &n);
  return ranks;
}

}  // namespace korlog_facade

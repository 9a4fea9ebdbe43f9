/*
 * Passes spans as raw pointers and scalars by address to routines bound at run time; the R squared
 * wrapper checks sizes first, because no span length crosses that call.
 */
#include "numeric/facade/RSquaredFacade.h"
#include "numeric/facade/Bind.h"

#include "numeric/korLog.h"
#include "platform/Library.h"

#include <stdexcept>


namespace korlog_facade {

double RSquaredF(std::span<const double> patterns, std::span<const double> targets, int32_t nPatterns,
                 int32_t nFields, int32_t columnA, int32_t columnB, int32_t missingCode, int32_t correlationKind) {
  KOR_BIND(RSquaredF);
  // Signs are tested before the casts, since a negative count would become a huge size_t.
  if (nPatterns < 0 || nFields < 0 || targets.size() < static_cast<size_t>(nPatterns) ||
      patterns.size() < static_cast<size_t>(nPatterns) * static_cast<size_t>(nFields))
    throw std::invalid_argument("pattern matrix or targets smaller than their stated size");
  return fn(patterns.data(), targets.data(), &nPatterns, &nFields, &columnA, &columnB, &missingCode, &correlationKind);
}

double chi_squared(int32_t degreesOfFreedom, double chiSquare) {
  KOR_BIND(chi_squared);
  return fn(&degreesOfFreedom, &chiSquare);
}

}  // namespace korlog_facade

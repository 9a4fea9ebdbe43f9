/*
 * Checks the arrays for one turning point search, then passes them to the library, which writes
 * the knots into the caller's table.
 */
#include "numeric/facade/TurningPointFacade.h"
#include "numeric/facade/Bind.h"

#include "numeric/korLog.h"
#include "platform/Library.h"

#include <stdexcept>


namespace korlog_facade {

void FIND_TURNING_POINT(int32_t field, std::span<double> knotTable, std::span<const double> patterns,
                        std::span<const double> response, const TurningPointSettings& s,
                        KorProgress windowCallback, KorProgress scanCallback) {
  KOR_BIND(FIND_TURNING_POINT);
  const size_t n = response.size();
  // The patterns must reach through the chosen column, and the table holds three values per knot;
  // a negative maxKnots counts as 0.
  if (field < 1 || patterns.size() < n * static_cast<size_t>(field) ||
      knotTable.size() < 3 * static_cast<size_t>(s.maxKnots > 0 ? s.maxKnots : 0))
    throw std::invalid_argument("array smaller than its stated size");
  // The chosen field is also given as the number of inputs, so later columns need not exist.
  const int32_t nPatterns = static_cast<int32_t>(n), inputs = field;
  fn(&field, knotTable.data(), patterns.data(), response.data(), &nPatterns, &inputs, &s.windowSize, &s.smoothing,
     &s.maxKnots, &s.noiseReduction, &s.missingCode, "", 0, windowCallback, scanCallback);
}

}  // namespace korlog_facade

#pragma once
// The turning-point finder through libkorLog.so, bound by name on first use (throws
// MissingRoutine). Arrays shorter than their stated sizes throw std::invalid_argument
// before any call.
#include "numeric/Frame.h"

#include <cstdint>
#include <span>

namespace korlog_facade {

struct TurningPointSettings {
  int32_t windowSize = 10;    // in patterns
  int32_t smoothing = 80;     // per cent of the steps on each side that must agree
  int32_t maxKnots = 10;
  int32_t noiseReduction = 0; // moving-average length; below 2 none
  int32_t missingCode = -2;
};

// knotTable: maxKnots x 3 (field, position, type), row index fastest, filled by the
// caller beforehand; rows the result does not need keep their values. patterns:
// response.size() x at least field.
void FIND_TURNING_POINT(int32_t field, std::span<double> knotTable, std::span<const double> patterns,
                        std::span<const double> response, const TurningPointSettings& settings,
                        KorProgress windowCallback = nullptr, KorProgress scanCallback = nullptr);

}  // namespace korlog_facade

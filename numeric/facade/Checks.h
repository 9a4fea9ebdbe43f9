#pragma once
// Argument checks the facade entries share: a short array never reaches the library.
#include <cstddef>
#include <cstdint>
#include <span>
#include <stdexcept>

namespace korlog_facade {

inline void require(bool condition) {
  if (!condition) throw std::invalid_argument("array smaller than its stated size");
}

// A stated size as an element count; a negative size counts nothing.
inline size_t count(int64_t n) { return n > 0 ? static_cast<size_t>(n) : 0; }

// A column-major pattern matrix holds at least nPatterns x nVars values.
inline void checkSizes(std::span<const double> patterns, int32_t nPatterns, int32_t nVars) {
  if (nPatterns < 0 || nVars < 0 ||
      patterns.size() < static_cast<size_t>(nPatterns) * static_cast<size_t>(nVars))
    throw std::invalid_argument("pattern matrix smaller than its stated size");
}

}  // namespace korlog_facade

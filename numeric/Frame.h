#pragma once
// What every export of korLog shares: the export macro, the value codes, the
// progress-procedure type, and the test routines.
#include <cstdint>

#if defined(KORLOG_BUILDING)
#define KORLOG_API extern "C" __attribute__((visibility("default")))
#else
#define KORLOG_API extern "C"
#endif

namespace korlog {
constexpr double kMissing = -2.0;      // missing value in data, target and flag arrays
constexpr double kTrueClass = 1.0;
constexpr double kFalseClass = -1.0;
constexpr int16_t kTrue = -1;          // 16-bit Booleans
constexpr int16_t kFalse = 0;

// Column-major pattern-by-field matrix, 1-based like the callers: field f of pattern p.
inline double& at(double* matrix, int32_t nPatterns, int32_t p, int32_t f) {
  return matrix[static_cast<int64_t>(f - 1) * nPatterns + (p - 1)];
}
inline double at(const double* matrix, int32_t nPatterns, int32_t p, int32_t f) {
  return matrix[static_cast<int64_t>(f - 1) * nPatterns + (p - 1)];
}
}  // namespace korlog

// Text: a single text is passed by value as the address of its single-byte characters and
// its length in bytes. A text array is an array of NUL-terminated single-byte strings
// (const char* const*, column by column for two dimensions; a null entry is an empty
// text), with its row count beside it where the routine cannot know it. A text array the
// routine fills is a caller buffer of fixed-size entries, as the routine's header says.

// A procedure of the caller, given the address of the routine's 32-bit counter.
using KorProgress = void (*)(int32_t* counter);

KORLOG_API int32_t dlltest();
KORLOG_API int32_t Fdlltest();
KORLOG_API int32_t Flogdlltest();

// Seeds the library-wide uniform generator with a fixed value (tests; the program never
// calls it). Until a negative seed is given, the routines that would reseed from the
// clock continue the fixed sequence instead, so a seeded run reproduces exactly.
KORLOG_API void korSetSeed(const int32_t* seed);

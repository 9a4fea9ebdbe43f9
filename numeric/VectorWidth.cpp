#include "numeric/VectorWidth.h"

#include <atomic>

namespace {
std::atomic<bool> allowed{true}, allowedWidest{true};

bool processorHasThem() {
#if defined(KOR_WIDE_VECTORS)
  static const bool has = __builtin_cpu_supports("avx2");
  return has;
#else
  return false;
#endif
}

bool processorHasWidest() {
#if defined(KOR_WIDE_VECTORS)
  static const bool has = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("avx512f");
  return has;
#else
  return false;
#endif
}
}  // namespace

namespace korlog {

bool wideVectors() { return processorHasThem() && allowed.load(std::memory_order_relaxed); }

void allowWideVectors(bool allow) { allowed.store(allow, std::memory_order_relaxed); }

bool widestVectors() {
  return wideVectors() && processorHasWidest() && allowedWidest.load(std::memory_order_relaxed);
}

void allowWidestVectors(bool allow) { allowedWidest.store(allow, std::memory_order_relaxed); }

}  // namespace korlog

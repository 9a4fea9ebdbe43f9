#pragma once
// n zeros in storage the kernel may back with huge pages where it offers them on request
// (Linux's transparent huge pages): for large arrays written once, or per-record work
// arrays, the first touches of small pages cost a good part of the work on some machines.
// Header only: the library and the program's binding to it both use it.
#include <cstddef>
#include <cstdint>
#include <vector>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace korlog {
inline std::vector<double> largeZeros(size_t n) {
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
}  // namespace korlog

#include "platform/ZeroedMemory.h"

#include <sys/mman.h>

#include <cstdint>
#include <cstdlib>

namespace {
// Below this a block is an ordinary heap allocation.
constexpr size_t kMappedFrom = size_t{4} << 20;
constexpr size_t kHugePage = size_t{2} << 20;
}  // namespace

void* allocateZeroed(size_t bytes) {
  if (bytes < kMappedFrom) return std::calloc(bytes ? bytes : 1, 1);
  // Over-map by one huge page so the block can start on a huge-page boundary.
  const size_t mapped = bytes + kHugePage;
  void* raw = mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (raw == MAP_FAILED) return nullptr;
  const auto start = reinterpret_cast<uintptr_t>(raw);
  const uintptr_t aligned = (start + kHugePage - 1) & ~(uintptr_t(kHugePage) - 1);
  if (aligned > start) munmap(raw, aligned - start);
  const size_t tail = (start + mapped) - (aligned + bytes);
  if (tail) munmap(reinterpret_cast<void*>(aligned + bytes), tail);
  madvise(reinterpret_cast<void*>(aligned), bytes, MADV_HUGEPAGE);
  return reinterpret_cast<void*>(aligned);
}

void freeZeroed(void* block, size_t bytes) {
  if (!block) return;
  if (bytes < kMappedFrom) std::free(block);
  else munmap(block, bytes);
}

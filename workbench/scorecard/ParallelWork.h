#pragma once
// Independent pieces of work (one per input) on a few threads.
#include <cstdint>
#include <functional>

// work(j) for j in [0, n): on this thread, helped by up to seven threads (one fewer than the
// processors) kept asleep between calls when `size` (the work's total, in values handled)
// is worth waking them. Each j is worked exactly as in a plain loop, so results do not
// depend on the threads. Of the failures, the lowest j's is thrown here once all pieces are
// done, as a plain loop would have met it first.
void forEachInParallel(int32_t n, int64_t size, const std::function<void(int32_t)>& work);
// Whether forEachInParallel wakes helpers for work of that size.
bool helpersPay(int64_t size);

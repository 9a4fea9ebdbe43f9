#pragma once
// The program's one worker pool: independent pieces of work (one per index) on this thread
// and up to seven helpers (one fewer than the processors), kept asleep between calls.
// Each index is worked exactly as in a plain loop, so results do not depend on the threads.
// korSVM keeps a pool of its own, as that library stands alone.
#include <cstddef>
#include <cstdint>
#include <functional>

// work(j) for j in [0, n), helped when `size` (the work's total, in values handled) is worth
// waking the helpers. Of the failures, the lowest j's is thrown here once all pieces are
// done, as a plain loop would have met it first.
void forEachInParallel(int32_t n, int64_t size, const std::function<void(int32_t)>& work);
// Whether forEachInParallel wakes helpers for work of that size.
bool helpersPay(int64_t size);
// The threads that work one call's pieces at once: this one and the helpers (1 on a single
// processor, where no helper is made). Pieces begun beyond these only queue.
int32_t threadsAtWork();

// The processors this process may run on (taskset narrows them), not all the machine's;
// at least 1. The helpers are counted from it, and so should any split of work into blocks.
int32_t allowedProcessors();

// job(0) .. job(count - 1), always helped: for the few large blocks a caller has already
// judged worth spreading (a text file's slices, a table's columns). On this thread alone when
// no helper thread can be had. Failures as forEachInParallel's.
void onThreads(size_t count, const std::function<void(size_t)>& job);

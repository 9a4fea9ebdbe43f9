#include "svm/WorkerPool.h"

#include <sched.h>

#include <algorithm>
#include <chrono>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

namespace korsvm {

namespace {

constexpr uint64_t kIndexMask = 0xFFFF;
constexpr int kCountShift = 16;
constexpr int kRoundShift = 32;
// How long a thread watches for work before it sleeps: longer than the gap between the
// two columns of a solver step, shorter than the serial pass over the patterns between
// steps, during which a spinning thread would only burn processor time.
constexpr std::chrono::nanoseconds kSpinFor = std::chrono::microseconds(20);

inline void relax() {
#if defined(__x86_64__) || defined(__i386__)
  _mm_pause();
#else
  std::this_thread::yield();
#endif
}

// Spins until done() holds or the spin time is over; done()'s last answer.
template <typename Done>
bool spinUntil(Done done) {
  const auto until = std::chrono::steady_clock::now() + kSpinFor;
  for (;;) {
    for (int k = 0; k < 32; ++k) {
      if (done()) return true;
      relax();
    }
    if (std::chrono::steady_clock::now() >= until) return done();
  }
}

uint32_t ticketRound(uint64_t ticket) { return static_cast<uint32_t>(ticket >> kRoundShift); }
uint64_t ticketChunks(uint64_t ticket) { return (ticket >> kCountShift) & kIndexMask; }
uint64_t ticketIndex(uint64_t ticket) { return ticket & kIndexMask; }

}  // namespace

int32_t allowedProcessors() {
  cpu_set_t allowed;
  CPU_ZERO(&allowed);
  if (sched_getaffinity(0, sizeof allowed, &allowed) == 0 && CPU_COUNT(&allowed) > 0) return CPU_COUNT(&allowed);
  return std::max(1, static_cast<int32_t>(std::thread::hardware_concurrency()));
}

WorkerPool::WorkerPool(int32_t threads) {
  // A few threads at most by default: the desktop keeps processors for its other work,
  // and a thread the system parks while it holds a chunk holds up the whole loop. Counted
  // from the processors this process may run on: on one processor (taskset) a worker
  // would only spin where the caller could work.
  if (threads <= 0) threads = std::min(allowedProcessors() - 1, 3);
  threads = std::clamp(threads, 0, 31);
  for (int32_t k = 0; k < threads; ++k) workers_.emplace_back([this] { workerLoop(); });
}

WorkerPool::~WorkerPool() {
  quit_.store(true);
  round_.fetch_add(1);
  round_.notify_all();
  for (std::thread& worker : workers_) worker.join();
}

void WorkerPool::finishChunk() {
  if (left_.fetch_sub(1) == 1 && callerAsleep_.load()) left_.notify_one();
}

void WorkerPool::workChunks(uint32_t round, bool fromBack) {
  uint64_t ticket = ticket_.load(std::memory_order_acquire);
  for (;;) {
    if (ticketRound(ticket) != round || ticketIndex(ticket) >= ticketChunks(ticket)) return;
    // The caller takes chunks from the front, the workers from the back: from one step to
    // the next each thread mostly works the same patterns, whose values stay in its cache.
    const uint64_t claimed = fromBack ? ticket - (uint64_t{1} << kCountShift) : ticket + 1;
    if (!ticket_.compare_exchange_weak(ticket, claimed, std::memory_order_acq_rel, std::memory_order_acquire))
      continue;
    // The chunk is ours: the round cannot end, nor the run change, before it is finished.
    const uint64_t chunk = fromBack ? ticketChunks(ticket) - 1 : ticketIndex(ticket);
    const int64_t begin = static_cast<int64_t>(chunk) * chunk_;
    (*work_)(begin, std::min(n_, begin + chunk_));
    finishChunk();
    ticket = ticket_.load(std::memory_order_acquire);
  }
}

void WorkerPool::workerLoop() {
  uint32_t seen = 0;
  for (;;) {
    uint32_t round = round_.load(std::memory_order_acquire);
    if (round == seen) spinUntil([&] { return (round = round_.load(std::memory_order_acquire)) != seen; });
    while (round == seen) {
      // Counted before the last look, so that a caller raising the round after it
      // sees the sleeper and wakes it.
      sleepers_.fetch_add(1);
      round_.wait(seen);
      sleepers_.fetch_sub(1);
      round = round_.load();
    }
    if (quit_.load()) return;
    seen = round;
    workChunks(round, true);
  }
}

void WorkerPool::run(int64_t n, int64_t minChunk, const std::function<void(int64_t, int64_t)>& work) {
  if (n <= 0) return;
  const int64_t parts = threads();
  work_ = &work;
  n_ = n;
  chunk_ = std::max<int64_t>(std::max<int64_t>(minChunk, 1), (n + parts * 4 - 1) / (parts * 4));
  const uint64_t chunks = static_cast<uint64_t>((n + chunk_ - 1) / chunk_);
  const uint32_t round = round_.load(std::memory_order_relaxed) + 1;
  left_.store(static_cast<uint32_t>(chunks), std::memory_order_relaxed);
  ticket_.store((uint64_t{round} << kRoundShift) | (chunks << kCountShift), std::memory_order_release);
  round_.store(round);
  if (sleepers_.load() > 0) round_.notify_all();
  workChunks(round, false);
  if (!spinUntil([&] { return left_.load(std::memory_order_acquire) == 0; })) {
    callerAsleep_.store(true);
    for (uint32_t v = left_.load(); v != 0; v = left_.load()) left_.wait(v);
    callerAsleep_.store(false);
  }
  work_ = nullptr;
}

void forRange(WorkerPool* pool, int64_t n, int64_t minChunk, const std::function<void(int64_t, int64_t)>& work) {
  if (!pool || pool->threads() < 2 || n < 2 * minChunk) {
    if (n > 0) work(0, n);
    return;
  }
  pool->run(n, minChunk, work);
}

}  // namespace korsvm

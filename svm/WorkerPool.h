#pragma once
// A few worker threads for the loops whose iterations are independent (a kernel column,
// the decision values of many patterns). Each index is worked by exactly the same
// operations as in a plain loop, so the results do not depend on the number of threads.
// The pool lives for one job; the caller's procedure is only ever called on the caller's
// thread.
#include <atomic>
#include <cstdint>
#include <functional>
#include <thread>
#include <vector>

namespace korsvm {

class WorkerPool {
 public:
  // threads = 0: up to three, fewer when fewer processors are allowed (none on one).
  explicit WorkerPool(int32_t threads = 0);
  ~WorkerPool();
  WorkerPool(const WorkerPool&) = delete;
  WorkerPool& operator=(const WorkerPool&) = delete;

  // Runs work(begin, end) over [0, n) in chunks of at least minChunk indices, on the
  // workers and the calling thread; returns when every chunk is done. One caller at a time.
  void run(int64_t n, int64_t minChunk, const std::function<void(int64_t, int64_t)>& work);
  int32_t threads() const { return static_cast<int32_t>(workers_.size()) + 1; }

 private:
  void workerLoop();
  // Works chunks of the given round until none is left to hand out, taking each from the
  // front of those left (the caller) or from their back (the workers).
  void workChunks(uint32_t round, bool fromBack);
  void finishChunk();

  std::vector<std::thread> workers_;
  // The current run; written by the caller only while no chunk of a round is out.
  const std::function<void(int64_t, int64_t)>* work_ = nullptr;
  int64_t n_ = 0, chunk_ = 1;
  // Round in the high 32 bits, then the end of the chunks not yet handed out (16 bits) and
  // their start (16 bits): a worker that wakes late sees another round and cannot take a
  // later run's chunk.
  alignas(64) std::atomic<uint64_t> ticket_{0};
  // The round the workers wait on (spinning a moment, then asleep: a solver asks for a
  // column every few microseconds and a wake-up costs about that, but between jobs and
  // in the serial stretches of a solver a spinning thread only burns processor time).
  alignas(64) std::atomic<uint32_t> round_{0};
  std::atomic<int32_t> sleepers_{0};
  // Chunks of the round not yet finished; the caller waits on it.
  alignas(64) std::atomic<uint32_t> left_{0};
  std::atomic<bool> callerAsleep_{false};
  std::atomic<bool> quit_{false};
};

// The processors this process may run on (narrowed by taskset), at least 1.
int32_t allowedProcessors();

// Runs work over [0, n) on the pool when there is one and the loop is long enough,
// otherwise as a plain loop on this thread.
void forRange(WorkerPool* pool, int64_t n, int64_t minChunk, const std::function<void(int64_t, int64_t)>& work);

}  // namespace korsvm

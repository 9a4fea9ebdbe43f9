#pragma once
// A few worker threads for the loops whose iterations are independent (a kernel column,
// the decision values of many patterns). Each index is worked by exactly the same
// operations as in a plain loop, so the results do not depend on the number of threads.
// The pool lives for one job; the caller's procedure is only ever called on the caller's
// thread.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace korsvm {

class WorkerPool {
 public:
  // threads = 0: up to three, fewer on a machine with fewer processors.
  explicit WorkerPool(int32_t threads = 0);
  ~WorkerPool();
  WorkerPool(const WorkerPool&) = delete;
  WorkerPool& operator=(const WorkerPool&) = delete;

  // Runs work(begin, end) over [0, n) in chunks of at least minChunk indices, on the
  // workers and the calling thread; returns when every chunk is done.
  void run(int64_t n, int64_t minChunk, const std::function<void(int64_t, int64_t)>& work);
  int32_t threads() const { return static_cast<int32_t>(workers_.size()) + 1; }

 private:
  void workerLoop();
  bool takeChunk(int64_t& begin, int64_t& end);

  std::vector<std::thread> workers_;
  std::mutex mutex_;
  std::condition_variable wake_, done_;
  const std::function<void(int64_t, int64_t)>* work_ = nullptr;
  int64_t n_ = 0, chunk_ = 1, next_ = 0;
  int32_t busy_ = 0;
  // Raised for every run; workers watch it for a moment before they sleep, since a
  // solver asks for a column every few microseconds and a wake-up costs more than that.
  std::atomic<uint64_t> generation_{0};
  int32_t sleeping_ = 0;
  bool quit_ = false;
};

// Runs work over [0, n) on the pool when there is one and the loop is long enough,
// otherwise as a plain loop on this thread.
void forRange(WorkerPool* pool, int64_t n, int64_t minChunk, const std::function<void(int64_t, int64_t)>& work);

}  // namespace korsvm

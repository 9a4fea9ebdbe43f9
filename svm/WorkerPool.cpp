#include "svm/WorkerPool.h"

#include <algorithm>

namespace korsvm {

WorkerPool::WorkerPool(int32_t threads) {
  // A few threads at most by default: the desktop keeps processors for its other work,
  // and a thread the system parks while it holds a chunk holds up the whole loop.
  if (threads <= 0) threads = std::min(static_cast<int32_t>(std::thread::hardware_concurrency()) - 1, 3);
  threads = std::clamp(threads, 0, 31);
  for (int32_t k = 0; k < threads; ++k) workers_.emplace_back([this] { workerLoop(); });
}

WorkerPool::~WorkerPool() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    quit_ = true;
    generation_.fetch_add(1);
  }
  wake_.notify_all();
  for (std::thread& worker : workers_) worker.join();
}

bool WorkerPool::takeChunk(int64_t& begin, int64_t& end) {
  if (next_ >= n_) return false;
  begin = next_;
  end = std::min(n_, begin + chunk_);
  next_ = end;
  return true;
}

void WorkerPool::workerLoop() {
  uint64_t seen = 0;
  for (;;) {
    for (int spin = 0; spin < 4000 && generation_.load(std::memory_order_acquire) == seen; ++spin)
      if (spin > 500) std::this_thread::yield();
    std::unique_lock<std::mutex> lock(mutex_);
    ++sleeping_;
    wake_.wait(lock, [&] { return quit_ || generation_.load() != seen; });
    --sleeping_;
    if (quit_) return;
    seen = generation_.load();
    int64_t begin, end;
    while (takeChunk(begin, end)) {
      ++busy_;
      lock.unlock();
      (*work_)(begin, end);
      lock.lock();
      --busy_;
    }
    if (busy_ == 0) done_.notify_all();
  }
}

void WorkerPool::run(int64_t n, int64_t minChunk, const std::function<void(int64_t, int64_t)>& work) {
  if (n <= 0) return;
  const int64_t parts = threads();
  std::unique_lock<std::mutex> lock(mutex_);
  work_ = &work;
  n_ = n;
  next_ = 0;
  chunk_ = std::max<int64_t>(std::max<int64_t>(minChunk, 1), (n + parts * 2 - 1) / (parts * 2));
  generation_.fetch_add(1, std::memory_order_release);
  if (sleeping_ > 0) wake_.notify_all();
  int64_t begin, end;
  while (takeChunk(begin, end)) {
    ++busy_;
    lock.unlock();
    work(begin, end);
    lock.lock();
    --busy_;
  }
  done_.wait(lock, [&] { return busy_ == 0 && next_ >= n_; });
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

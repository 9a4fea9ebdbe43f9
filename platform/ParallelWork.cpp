#include "platform/ParallelWork.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#include <pthread.h>
#include <sched.h>

namespace {

// Below this many values in all, waking helpers costs more than they save.
constexpr int64_t kParallelFrom = 40'000;
constexpr int32_t kMostThreads = 8;
constexpr std::chrono::microseconds kWatch{200};

// One call's pieces: whoever takes a piece (the caller or a helper) works it.
struct Job {
  const std::function<void(int32_t)>* work = nullptr;
  int32_t n = 0;
  std::atomic<int32_t> next{0}, finished{0};
  std::vector<std::exception_ptr> failures;
  std::mutex doneMutex;
  std::condition_variable done;

  void takePieces() {
    for (int32_t j = next++; j < n; j = next++) {
      try {
        (*work)(j);
      } catch (...) {
        failures[static_cast<size_t>(j)] = std::current_exception();
      }
      if (++finished == n) {
        std::lock_guard lock(doneMutex);
        done.notify_all();
      }
    }
  }

  // Most pieces a helper takes are short: wait for them by yielding, and sleep only when
  // they run longer (a large block).
  void waitForAll() {
    const auto until = std::chrono::steady_clock::now() + kWatch;
    while (finished.load() < n && std::chrono::steady_clock::now() < until) std::this_thread::yield();
    std::unique_lock lock(doneMutex);
    done.wait(lock, [&] { return finished.load() == n; });
  }
};

// Helpers kept for the program's life, asleep between calls. The caller works pieces itself
// and waits only for those a helper has taken, never for a helper the system has not yet
// run (on a busy machine that wait would cost more than the whole piece of work).
class Helpers {
 public:
  Helpers() {
    const int32_t processors = allowedProcessors();
    try {
      for (int32_t t = 1; t < std::min(kMostThreads, processors); ++t) threads_.emplace_back([this] { serve(); });
    } catch (const std::system_error&) {
      // No more threads to be had: those made do, or the caller works alone.
    }
  }
  ~Helpers() {
    {
      std::lock_guard lock(mutex_);
      quit_ = true;
    }
    wake_.notify_all();
    for (std::thread& t : threads_) t.join();
  }
  bool any() const { return !threads_.empty(); }
  int32_t count() const { return static_cast<int32_t>(threads_.size()); }
  void offer(const std::shared_ptr<Job>& job) {
    {
      std::lock_guard lock(mutex_);
      job_ = job;
      ++round_;
    }
    wake_.notify_all();
  }

 private:
  void serve() {
    pthread_setname_np(pthread_self(), "kor-helper");  // apart from the caller in a profile
    uint64_t seen = 0;
    std::unique_lock lock(mutex_);
    while (true) {
      // Work often comes in runs of short calls: watch a moment for the next before sleeping,
      // as waking a sleeper takes longer than a short piece.
      if (round_ == seen) {
        lock.unlock();
        const auto until = std::chrono::steady_clock::now() + kWatch;
        while (round_ == seen && std::chrono::steady_clock::now() < until) std::this_thread::yield();
        lock.lock();
      }
      wake_.wait(lock, [&] { return quit_ || round_ != seen; });
      if (quit_) return;
      seen = round_;
      const std::shared_ptr<Job> job = job_;
      lock.unlock();
      if (job) job->takePieces();
      lock.lock();
    }
  }

  std::mutex mutex_;
  std::condition_variable wake_;
  std::shared_ptr<Job> job_;
  std::atomic<uint64_t> round_{0};
  bool quit_ = false;
  std::vector<std::thread> threads_;
};

Helpers& helpers() {
  static Helpers pool;
  return pool;
}

void runPieces(int32_t n, bool helped, const std::function<void(int32_t)>& work) {
  if (n <= 0) return;
  auto job = std::make_shared<Job>();
  job->work = &work;
  job->n = n;
  job->failures.resize(static_cast<size_t>(n));
  if (helped && n > 1 && helpers().any()) helpers().offer(job);
  job->takePieces();
  job->waitForAll();
  for (const std::exception_ptr& e : job->failures)
    if (e) std::rethrow_exception(e);
}

}  // namespace

bool helpersPay(int64_t size) { return size >= kParallelFrom; }

int32_t threadsAtWork() { return 1 + helpers().count(); }

int32_t allowedProcessors() {
  cpu_set_t allowed;
  CPU_ZERO(&allowed);
  if (sched_getaffinity(0, sizeof allowed, &allowed) == 0 && CPU_COUNT(&allowed) > 0) return CPU_COUNT(&allowed);
  return std::max(1, static_cast<int32_t>(std::thread::hardware_concurrency()));
}

void forEachInParallel(int32_t n, int64_t size, const std::function<void(int32_t)>& work) {
  runPieces(n, helpersPay(size), work);
}

void onThreads(size_t count, const std::function<void(size_t)>& job) {
  runPieces(static_cast<int32_t>(count), true, [&](int32_t k) { job(static_cast<size_t>(k)); });
}

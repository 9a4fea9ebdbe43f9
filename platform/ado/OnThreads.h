#pragma once
// A few jobs at once on threads of their own, for the readers' column and block work.
#include <cstddef>
#include <system_error>
#include <thread>
#include <vector>

namespace ado {

// Runs job(0) .. job(count - 1), each on its own thread; here, when no thread can be had.
template <typename Job>
void onThreads(size_t count, Job job) {
  std::vector<std::thread> threads;
  threads.reserve(count);
  for (size_t k = 0; k < count; ++k) {
    try {
      threads.emplace_back(job, k);
    } catch (const std::system_error&) {
      job(k);
    }
  }
  for (std::thread& t : threads) t.join();
}

}  // namespace ado

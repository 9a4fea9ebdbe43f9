#include "svm/WorkerPool.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <sched.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

using namespace korsvm;

namespace {

// Runs over [0, n) and checks each index was worked exactly once, in chunks of at least
// minChunk (the last may be shorter), the run over when run() returns.
void expectEachIndexOnce(WorkerPool& pool, int64_t n, int64_t minChunk) {
  std::vector<std::atomic<int>> seen(static_cast<size_t>(n));
  std::atomic<bool> shortChunk{false};
  pool.run(n, minChunk, [&](int64_t begin, int64_t end) {
    if (end - begin < minChunk && end != n) shortChunk = true;
    for (int64_t k = begin; k < end; ++k) seen[k].fetch_add(1);
  });
  for (int64_t k = 0; k < n; ++k) ASSERT_EQ(seen[k].load(), 1) << "index " << k << " of " << n;
  EXPECT_FALSE(shortChunk.load()) << n;
}

std::set<pid_t> threadIds() {
  std::set<pid_t> ids;
  if (DIR* dir = opendir("/proc/self/task")) {
    while (dirent* entry = readdir(dir))
      if (entry->d_name[0] != '.') ids.insert(static_cast<pid_t>(std::stol(entry->d_name)));
    closedir(dir);
  }
  return ids;
}

// State letter and processor ticks (user + system) of one thread of this process.
struct ThreadStat {
  char state = '?';
  long long ticks = -1;
};

ThreadStat threadStat(pid_t id) {
  std::ifstream in("/proc/self/task/" + std::to_string(id) + "/stat");
  std::string line;
  std::getline(in, line);
  ThreadStat stat;
  const size_t close = line.rfind(')');
  if (close == std::string::npos) return stat;
  std::istringstream rest(line.substr(close + 2));
  std::string field;
  rest >> stat.state;
  // Fields 4 to 13 come before utime (14) and stime (15).
  for (int k = 4; k <= 13; ++k) rest >> field;
  long long user = 0, system = 0;
  rest >> user >> system;
  stat.ticks = user + system;
  return stat;
}

}  // namespace

// Every index exactly once for lengths around the chunk edges, pool sizes from none to
// many, and runs back to back (workers still watching) as well as after a pause (workers
// asleep), so that a worker waking late never works a chunk twice or of another run.
TEST(WorkerPool, EveryIndexOnceInEveryRun) {
  for (int32_t threads : {1, 2, 4, 8}) {
    WorkerPool pool(threads);
    EXPECT_EQ(pool.threads(), threads + 1);
    for (int64_t n : {1, 2, 3, 7, 16, 17, 100, 1001, 65536}) {
      SCOPED_TRACE("threads " + std::to_string(threads) + " n " + std::to_string(n));
      for (int64_t minChunk : {1, 5, 64}) expectEachIndexOnce(pool, n, minChunk);
    }
    for (int round = 0; round < 2000; ++round) expectEachIndexOnce(pool, 1 + round % 97, 1);
    for (int round = 0; round < 5; ++round) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
      expectEachIndexOnce(pool, 4096, 16);
    }
  }
}

// Work longer on some chunks than others: run() must not return before the slowest one.
TEST(WorkerPool, RunWaitsForTheSlowestChunk) {
  WorkerPool pool(3);
  for (int round = 0; round < 20; ++round) {
    std::atomic<int> finished{0};
    pool.run(8, 1, [&](int64_t begin, int64_t end) {
      if (begin == 5 || (round % 2 && begin == 0)) std::this_thread::sleep_for(std::chrono::milliseconds(3));
      finished.fetch_add(static_cast<int>(end - begin));
    });
    ASSERT_EQ(finished.load(), 8) << round;
  }
}

// A short loop or no pool: one plain call on this thread.
TEST(WorkerPool, ShortLoopsStayOnTheCallingThread) {
  WorkerPool pool(3);
  const std::thread::id self = std::this_thread::get_id();
  struct Case { WorkerPool* pool; int64_t n, minChunk; };
  for (const Case& c : {Case{nullptr, 1000, 1}, Case{&pool, 15, 8}, Case{&pool, 1, 1}}) {
    int calls = 0;
    forRange(c.pool, c.n, c.minChunk, [&](int64_t begin, int64_t end) {
      ++calls;
      EXPECT_EQ(std::this_thread::get_id(), self);
      EXPECT_EQ(begin, 0);
      EXPECT_EQ(end, c.n);
    });
    EXPECT_EQ(calls, 1) << c.n;
  }
  int calls = 0;
  forRange(&pool, 0, 1, [&](int64_t, int64_t) { ++calls; });
  EXPECT_EQ(calls, 0);
}

// Idle workers go to sleep instead of spinning: once the pool has had nothing to do for a
// while, none of its threads is running and none gains processor time.
TEST(WorkerPool, IdleWorkersSleep) {
  const std::set<pid_t> before = threadIds();
  WorkerPool pool(3);
  expectEachIndexOnce(pool, 10000, 1);
  std::vector<pid_t> workers;
  for (pid_t id : threadIds())
    if (!before.count(id)) workers.push_back(id);
  ASSERT_EQ(workers.size(), 3u);
  bool allAsleep = false;
  for (int tries = 0; tries < 200 && !allAsleep; ++tries) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    allAsleep = true;
    for (pid_t id : workers) allAsleep = allAsleep && threadStat(id).state == 'S';
  }
  ASSERT_TRUE(allAsleep) << "a worker is still running with nothing to do";
  std::vector<long long> ticks;
  for (pid_t id : workers) ticks.push_back(threadStat(id).ticks);
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  for (size_t k = 0; k < workers.size(); ++k) EXPECT_LE(threadStat(workers[k]).ticks - ticks[k], 1) << k;
  // Asleep, they still wake for the next run.
  expectEachIndexOnce(pool, 10000, 1);
}

// Under taskset to one processor the default pool has no workers: a worker could only
// spin on the processor the caller works on.
TEST(WorkerPool, DefaultPoolFollowsTheAllowedProcessors) {
  cpu_set_t saved;
  CPU_ZERO(&saved);
  ASSERT_EQ(sched_getaffinity(0, sizeof saved, &saved), 0);
  EXPECT_EQ(allowedProcessors(), CPU_COUNT(&saved));
  int first = 0;
  while (!CPU_ISSET(first, &saved)) ++first;
  cpu_set_t one;
  CPU_ZERO(&one);
  CPU_SET(first, &one);
  ASSERT_EQ(sched_setaffinity(0, sizeof one, &one), 0);
  EXPECT_EQ(allowedProcessors(), 1);
  {
    WorkerPool pool;
    EXPECT_EQ(pool.threads(), 1);
    expectEachIndexOnce(pool, 1000, 1);
  }
  ASSERT_EQ(sched_setaffinity(0, sizeof saved, &saved), 0);
  WorkerPool pool;
  EXPECT_EQ(pool.threads(), std::min(CPU_COUNT(&saved) - 1, 3) + 1);
}

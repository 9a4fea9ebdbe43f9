/*
 * Checks that pieces are worked exactly once, and that a failure reaches the caller after the rest
 * are done. The size of 1,000,000 lies above the limit of 40,000 from which helpers are woken.
 */
#include "platform/ParallelWork.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

TEST(ParallelWorkTest, EveryIndexIsWorkedOnceInEveryCall) {
  // Repeated calls reuse the same helpers, so a piece lost or repeated between rounds would show.
  for (int round = 0; round < 50; ++round) {
    std::vector<std::atomic<int>> worked(200);
    forEachInParallel(200, 1'000'000, [&](int32_t j) { ++worked[static_cast<size_t>(j)]; });
    for (size_t j = 0; j < worked.size(); ++j) ASSERT_EQ(worked[j].load(), 1) << round << ' ' << j;
  }
}

TEST(ParallelWorkTest, TheLowestFailureIsThrownOnceAllPiecesAreDone) {
  std::atomic<int> worked{0};
  try {
    forEachInParallel(100, 1'000'000, [&](int32_t j) {
      // Counted before the throw, so the two failing pieces are part of the 100.
      ++worked;
      if (j == 70 || j == 30) throw std::runtime_error(std::to_string(j));
    });
    FAIL() << "nothing thrown";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "30");
  }
  EXPECT_EQ(worked.load(), 100);
}

TEST(ParallelWorkTest, BlocksOnThreadsAreEachWorkedOnceWhateverTheirSize) {
  std::vector<std::atomic<int>> worked(5);
  onThreads(worked.size(), [&](size_t b) { ++worked[b]; });
  for (size_t b = 0; b < worked.size(); ++b) EXPECT_EQ(worked[b].load(), 1) << b;
  EXPECT_THROW(onThreads(3, [](size_t b) { if (b == 1) throw std::runtime_error("block"); }), std::runtime_error);
}

}  // namespace

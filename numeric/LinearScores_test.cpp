#include "numeric/LinearScores.h"

#include "numeric/VectorWidth.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

namespace {
// The running score a column at a time, as the fits summed it before the blocks.
std::vector<double> columnByColumn(double init, const std::vector<double>& c, const std::vector<double>& x, int64_t n,
                                   int32_t k, int64_t j0, int32_t count) {
  std::vector<double> t(count, init);
  for (int32_t i = 1; i <= k; ++i)
    for (int32_t r = 0; r < count; ++r) t[r] += x[(i - 1) * n + j0 + r] * c[i];
  return t;
}
}  // namespace

// Blocks of every length around the register widths, at offsets that are and are not
// multiples of 4, for column counts around the four-column visits: the same bits with
// 256-bit and 128-bit registers as the plain column-by-column sum.
TEST(LinearScores, SameBitsAsAColumnAtATimeOnEitherRegisterWidth) {
  const int64_t n = 301;
  std::mt19937_64 random(11u);
  std::uniform_real_distribution<double> value(-5.0, 5.0);
  for (int32_t k : {0, 1, 3, 4, 5, 8, 11}) {
    std::vector<double> x(static_cast<size_t>(n) * k), c(k + 1);
    for (double& v : x) v = value(random);
    for (double& v : c) v = value(random);
    for (int64_t j0 : {0, 3, 44}) {
      for (int32_t count : {1, 2, 3, 5, 8, 257}) {
        SCOPED_TRACE(testing::Message() << "k " << k << " from " << j0 << " count " << count);
        const std::vector<double> expected = columnByColumn(c[0], c, x, n, k, j0, count);
        for (bool wide : {true, false}) {
          korlog::allowWideVectors(wide);
          std::vector<double> t(count + 1, -1.0);  // one guard value past the block
          korlog::linearScores(c[0], c.data(), x.data(), n, k, j0, count, t.data());
          EXPECT_EQ(std::memcmp(t.data(), expected.data(), count * sizeof(double)), 0) << wide;
          EXPECT_EQ(t[count], -1.0) << wide;
        }
        korlog::allowWideVectors(true);
      }
    }
  }
}

#include "numeric/CrossProduct.h"

#include "numeric/VectorWidth.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

using korlog::CrossProduct;

namespace {
struct Sums {
  std::vector<double> gram, moments;
};

// 1,003 rows (not a multiple of a block or of 4) x k columns, added in two calls.
Sums crossProduct(int32_t k, const std::vector<double>& x, const std::vector<double>& c,
                  const std::vector<double>& d, int64_t n) {
  CrossProduct cp(k);
  cp.add(x.data(), n, 0, 512, c.data(), d.data());
  cp.add(x.data(), n, 512, n, c.data() + 512, d.data() + 512);
  Sums s{std::vector<double>(static_cast<size_t>(k + 1) * (k + 2) / 2), std::vector<double>(k + 1)};
  cp.gram(s.gram.data());
  cp.moments(s.moments.data());
  return s;
}

bool sameBits(const std::vector<double>& a, const std::vector<double>& b) {
  return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(double)) == 0;
}
}  // namespace

// Every sum is the one a plain loop gives to rounding, and the same to the last bit with
// 512-bit, 256-bit and 128-bit registers, for widths around the tile sizes (a tile takes up to
// 8 weighted columns, and the vector row's pair all z columns).
TEST(CrossProduct, SumsAgreeWithAPlainLoopAndAcrossRegisterWidths) {
  const int64_t n = 1003;
  std::mt19937_64 random(5u);
  std::uniform_real_distribution<double> value(-3.0, 3.0), weight(0.0, 2.0);
  for (int32_t k : {0, 1, 2, 3, 4, 6, 7, 8, 13, 14, 30, 41}) {
    SCOPED_TRACE(k);
    std::vector<double> x(static_cast<size_t>(n) * k), c(n), d(n);
    for (double& v : x) v = value(random);
    for (int64_t i = 0; i < n; ++i) c[i] = weight(random), d[i] = value(random);
    const Sums wide = crossProduct(k, x, c, d, n);
    korlog::allowWidestVectors(false);
    const Sums quads = crossProduct(k, x, c, d, n);
    korlog::allowWideVectors(false);
    const Sums narrow = crossProduct(k, x, c, d, n);
    korlog::allowWideVectors(true);
    korlog::allowWidestVectors(true);
    for (const Sums* other : {&quads, &narrow}) {
      EXPECT_TRUE(sameBits(wide.gram, other->gram));
      EXPECT_TRUE(sameBits(wide.moments, other->moments));
    }
    auto z = [&](int64_t i, int32_t j) { return j == 0 ? 1.0 : x[static_cast<size_t>(j - 1) * n + i]; };
    size_t pos = 0;
    for (int32_t a = 0; a <= k; ++a) {
      double m = 0.0;
      for (int64_t i = 0; i < n; ++i) m += d[i] * z(i, a);
      EXPECT_NEAR(wide.moments[a], m, 1e-12 * n) << a;
      for (int32_t b = a; b <= k; ++b, ++pos) {
        double g = 0.0;
        for (int64_t i = 0; i < n; ++i) g += c[i] * z(i, a) * z(i, b);
        EXPECT_NEAR(wide.gram[pos], g, 1e-12 * n) << a << "," << b;
      }
    }
  }
}

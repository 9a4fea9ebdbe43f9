/*
 * Measures the block routine against a long double reference, then demands identical bits from a
 * block and from single values, and lastly checks zeros, infinities, NaN and tiny arguments. The
 * first two tests share one argument list, generated from a fixed seed so that a failure can be
 * repeated.
 */
#include "numeric/Tanh.h"

#include "numeric/Ulps_test.h"
#include "numeric/VectorWidth.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

namespace {
// The first 60000 values are spread evenly over -22 to 22. The other 30000 alternate in sign with
// magnitudes from 1e-30 to 10, even in the exponent, because even spacing gives hardly any
// arguments close to 0.
std::vector<double> sampleArguments() {
  std::mt19937_64 engine(11);
  std::uniform_real_distribution<double> wide(-22.0, 22.0), exponent(-30.0, 1.0);
  std::vector<double> x;
  for (int i = 0; i < 60000; ++i) x.push_back(wide(engine));
  for (int i = 0; i < 30000; ++i) x.push_back((i % 2 ? -1 : 1) * std::pow(10.0, exponent(engine)));
  return x;
}
}  // namespace

// Reference: tanhl, the C library's tanh in 64-bit-mantissa long double, eleven bits more
// than a double carries.
TEST(Tanh, StaysWithinTwoAndAHalfUlpOfTheExactValue) {
  const std::vector<double> x = sampleArguments();
  std::vector<double> got(x.size());
  korlog::tanhBlock(x.data(), got.data(), static_cast<int64_t>(x.size()));
  double worst = 0, worstAt = 0;
  for (size_t i = 0; i < x.size(); ++i) {
    const double error = ulpsFrom(got[i], tanhl(static_cast<long double>(x[i])));
    if (error > worst) {
      worst = error;
      worstAt = x[i];
    }
  }
  EXPECT_LE(worst, 2.5) << "at " << worstAt;
}

// A value's tanh does not depend on where it sits in the block, nor on the value beside it:
// the network's outputs must not change when a neuron is added or removed.
TEST(Tanh, BlockGivesEachValueWhatItGetsAlone) {
  const std::vector<double> x = sampleArguments();
  for (const bool wide : {true, false})
    for (const int64_t n : {int64_t{1}, int64_t{2}, int64_t{3}, int64_t{5}, int64_t{1001}}) {
      // Length 1 takes only the single-value tail, 3 a pair and the tail, and 5 with wide
      // registers a group of four and the tail.
      korlog::allowWideVectors(wide);
      std::vector<double> block(static_cast<size_t>(n));
      korlog::tanhBlock(x.data() + 1, block.data(), n);
      for (int64_t i = 0; i < n; ++i) {
        const double alone = korlog::tanhScalar(x[static_cast<size_t>(i) + 1]);
        // Comparing bytes is stricter than ==, which takes 0.0 and -0.0 as equal.
        ASSERT_EQ(std::memcmp(&block[static_cast<size_t>(i)], &alone, sizeof alone), 0)
            << n << " values, at " << i << (wide ? ", wide registers" : "");
      }
      korlog::allowWideVectors(true);
    }
}

TEST(Tanh, SpecialArguments) {
  const double inf = std::numeric_limits<double>::infinity(), tiny = std::numeric_limits<double>::denorm_min();
  struct Case { double x, expected; };
  // For denorm_min, t is 2|x| and t + 2 rounds to 2, so the division gives x back exactly.
  for (const Case c : {Case{0.0, 0.0}, {20.0, 1.0}, {-20.0, -1.0}, {25.0, 1.0}, {inf, 1.0}, {-inf, -1.0},
                       {1e-300, 1e-300}, {tiny, tiny}, {-tiny, -tiny}}) {
    double out = 99;
    korlog::tanhBlock(&c.x, &out, 1);
    EXPECT_EQ(out, c.expected) << c.x;
  }
  double negativeZero = -0.0, out = 1;
  korlog::tanhBlock(&negativeZero, &out, 1);
  EXPECT_TRUE(out == 0.0 && std::signbit(out));
  const double nan = std::numeric_limits<double>::quiet_NaN();
  korlog::tanhBlock(&nan, &out, 1);
  EXPECT_TRUE(std::isnan(out));
  EXPECT_TRUE(std::isnan(korlog::tanhScalar(nan)));
}

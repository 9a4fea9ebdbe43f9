#include "numeric/LogisticTails.h"

#include "numeric/Ulps_test.h"
#include "numeric/VectorWidth.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

namespace {
// Scores of both signs over the whole range, dense near 0 and around ln 2 (where e crosses
// 1/2 and the logarithm changes its reduction), and tiny ones.
std::vector<double> sampleTailScores() {
  std::mt19937_64 engine(23);
  std::uniform_real_distribution<double> wide(-720.0, 720.0), near(-3.0, 3.0), edge(0.68, 0.71), exponent(-30.0, 0.0);
  std::vector<double> x;
  for (int i = 0; i < 40000; ++i) x.push_back(wide(engine));
  for (int i = 0; i < 40000; ++i) x.push_back(near(engine));
  for (int i = 0; i < 10000; ++i) x.push_back((i % 2 ? -1 : 1) * edge(engine));
  for (int i = 0; i < 10000; ++i) x.push_back((i % 2 ? -1 : 1) * std::pow(10.0, exponent(engine)));
  return x;
}
}  // namespace

// Reference: expl and log1pl in 64-bit-mantissa long double, eleven bits more than a double.
TEST(LogisticTails, StayWithinTwoUlpOfTheExactValues) {
  const std::vector<double> x = sampleTailScores();
  std::vector<double> e(x.size()), l(x.size());
  korlog::logisticTails(x.data(), e.data(), l.data(), static_cast<int64_t>(x.size()));
  double worstE = 0, worstL = 0;
  for (size_t i = 0; i < x.size(); ++i) {
    const long double a = std::fmin(std::fabs(x[i]), 708.0);
    const long double exact = expl(-a);
    worstE = std::max(worstE, ulpsFrom(e[i], exact));
    // ln(1 + e) of the e returned: the logarithm's own error.
    worstL = std::max(worstL, ulpsFrom(l[i], log1pl(static_cast<long double>(e[i]))));
  }
  EXPECT_LE(worstE, 2.0);
  EXPECT_LE(worstL, 2.0);
}

// A value's terms do not depend on where it sits in the block, on its neighbours or on the
// register width: the fits take the same steps on every machine.
TEST(LogisticTails, BlockGivesEachValueWhatItGetsAlone) {
  std::vector<double> x = sampleTailScores();
  const double inf = std::numeric_limits<double>::infinity();
  x.insert(x.begin() + 1, {0.0, -0.0, inf, -inf, 708.0, 709.0, -1e300, std::log(2.0)});
  for (const bool wide : {true, false})
    for (const int64_t n : {int64_t{1}, int64_t{2}, int64_t{3}, int64_t{5}, int64_t{1001}}) {
      korlog::allowWideVectors(wide);
      std::vector<double> e(static_cast<size_t>(n)), l(static_cast<size_t>(n));
      korlog::logisticTails(x.data() + 1, e.data(), l.data(), n);
      for (int64_t i = 0; i < n; ++i) {
        double eAlone, lAlone;
        korlog::logisticTailsScalar(x[static_cast<size_t>(i) + 1], eAlone, lAlone);
        ASSERT_EQ(std::memcmp(&e[static_cast<size_t>(i)], &eAlone, sizeof eAlone), 0)
            << n << " values, at " << i << (wide ? ", wide registers" : "");
        ASSERT_EQ(std::memcmp(&l[static_cast<size_t>(i)], &lAlone, sizeof lAlone), 0)
            << n << " values, at " << i << (wide ? ", wide registers" : "");
      }
      korlog::allowWideVectors(true);
    }
}

TEST(LogisticTails, SpecialScores) {
  const double inf = std::numeric_limits<double>::infinity(), nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    double x, e, l;
  };
  const double capped = std::exp(-708.0);
  for (const Case c : {Case{0.0, 1.0, std::log(2.0)}, {-0.0, 1.0, std::log(2.0)}, {inf, capped, capped},
                       {-inf, capped, capped}, {1e-300, 1.0, std::log(2.0)}}) {
    double e, l;
    korlog::logisticTails(&c.x, &e, &l, 1);
    EXPECT_NEAR(e, c.e, 4e-16 * c.e) << c.x;
    EXPECT_NEAR(l, c.l, 4e-16 * c.l) << c.x;
  }
  double e, l;
  korlog::logisticTails(&nan, &e, &l, 1);
  EXPECT_TRUE(std::isnan(e));
  EXPECT_TRUE(std::isnan(l));
}

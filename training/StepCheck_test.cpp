#include "training/StepCheck.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

// The quick tanh against the long-double one over the whole range the network uses, with
// room to spare under the error the check counts for it.
TEST(StepCheck, QuickTanhStaysWellWithinItsStatedError) {
  std::vector<double> x;
  for (double v = -20.0; v <= 20.0; v += 1.0 / 4096) x.push_back(v);
  for (double v : {0.0, -0.0, 1e-300, -1e-20, 0.3465735902799726, 20.0, -20.0}) x.push_back(v);
  std::vector<double> out(x.size());
  quickTanh(x.data(), out.data(), static_cast<int32_t>(x.size()));
  double worst = 0;
  for (size_t i = 0; i < x.size(); ++i) worst = std::max(worst, std::fabs(out[i] - static_cast<double>(std::tanh(static_cast<long double>(x[i])))));
  EXPECT_LT(worst, kQuickTanhError / 10) << worst;
  // An odd count runs the last value alone.
  double one = 0.5, result = 0;
  quickTanh(&one, &result, 1);
  EXPECT_NEAR(result, std::tanh(0.5), 1e-15);
}

namespace {
// A network's error after its step as the forward pass computes it, from the same sums.
double exactError(const std::vector<double>& sums, const std::vector<double>& who, const std::vector<double>& linear,
                  double target) {
  double out = 0;
  for (size_t j = 0; j < sums.size(); ++j) {
    const double s = sums[j];
    out += who[j] * (linear[j] != 0 ? s : s > 20 ? 1.0 : s < -20 ? -1.0 : std::tanh(s));
  }
  out += who.back();
  return out - target;
}
}  // namespace

// Every certain answer agrees with the exact comparison, on random networks and with the
// old error placed at every distance from the new one, down to a tie; the answers close
// to a tie are left open.
TEST(StepCheck, CertainAnswersAgreeWithTheExactComparison) {
  std::mt19937_64 engine(11);
  std::uniform_real_distribution<double> uniform(-1.0, 1.0);
  int certain = 0, open = 0;
  for (int trial = 0; trial < 4000; ++trial) {
    const int computing = 1 + trial % 12;
    std::vector<double> sums(computing), magnitudes(computing), who(computing + 1), linear(computing);
    for (int j = 0; j < computing; ++j) {
      sums[j] = uniform(engine) * (trial % 7 == 0 ? 30.0 : 3.0);
      magnitudes[j] = std::fabs(sums[j]) + std::fabs(uniform(engine));
      who[j] = uniform(engine) * 2;
      linear[j] = trial % 5 == 0 && j == 0 ? 1.0 : 0.0;
    }
    who[computing] = uniform(engine);
    const double target = uniform(engine);
    const double exact = exactError(sums, who, linear, target);
    for (const double gap : {0.0, 1e-15, -1e-15, 1e-12, -1e-12, 1e-9, -1e-9, 1e-4, -1e-4, 0.3, -0.3}) {
      const double oldError = (std::fabs(exact) + gap) * (trial % 2 ? 1 : -1);
      const StepVerdict verdict =
          quickStepVerdict(computing + 1, 21, sums.data(), magnitudes.data(), who.data(), linear.data(), target, oldError);
      const bool worse = std::fabs(exact) > std::fabs(oldError);
      if (verdict == StepVerdict::TooClose) {
        ++open;
        EXPECT_LT(std::fabs(gap), 1e-6) << trial;
        continue;
      }
      ++certain;
      EXPECT_EQ(verdict == StepVerdict::Worse, worse) << trial << " gap " << gap;
    }
  }
  EXPECT_GT(certain, 30000);
  EXPECT_GT(open, 0);
}

TEST(StepCheck, NotANumberAndTooManyUnitsAreLeftToTheForwardPass) {
  std::vector<double> sums = {std::nan("")}, magnitudes = {1}, who = {1, 0}, linear = {0};
  EXPECT_EQ(quickStepVerdict(2, 3, sums.data(), magnitudes.data(), who.data(), linear.data(), 0, 5),
            StepVerdict::TooClose);
  std::vector<double> many(70, 0.1), manyWho(71, 0.1), manyLinear(70, 0);
  EXPECT_EQ(quickStepVerdict(71, 3, many.data(), many.data(), manyWho.data(), manyLinear.data(), 0, 100),
            StepVerdict::TooClose);
}

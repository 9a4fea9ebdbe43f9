#include "svm/Kernels.h"
#include "svm/Training.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>

using namespace korsvm;

namespace {

struct Fixture {
  JobData data;
  Machine machine;
};

// n patterns of d features in [-1, 1], every third one a support vector with a multiplier
// of its own (and a few exact zeros, negative zeros and repeated vectors).
Fixture makeFixture(int32_t n, int32_t d, unsigned seed) {
  Fixture f;
  std::mt19937_64 random(seed);
  std::uniform_real_distribution<double> uniform(-1, 1);
  f.data.train.resize(static_cast<size_t>(n) * d);
  for (double& x : f.data.train) x = uniform(random);
  for (int32_t j = 0; j < d; ++j) f.data.train[j] = j % 2 ? -0.0 : 0.0;
  if (n > 2) std::memcpy(&f.data.train[static_cast<size_t>(d)], &f.data.train[static_cast<size_t>(2) * d], sizeof(double) * d);
  f.data.targets.resize(n);
  for (int32_t i = 0; i < n; ++i) {
    f.data.targets[i] = i % 2 ? 1 : -1;
    f.machine.patterns.push_back(i);
    f.machine.alpha.push_back(i % 3 == 0 ? 10 * uniform(random) * uniform(random) + 1e-3 : 0);
  }
  f.machine.b = 0.125;
  return f;
}

}  // namespace

// The block form of the support-vector sum gives every value to the last bit of the plain
// sum, for each kernel, block edges and feature counts over one copy pass.
TEST(SupportSetValues, EqualThePlainSumBitForBit) {
  struct Case { int32_t kind; double g; int32_t p; int32_t n, d; };
  const Case cases[] = {
      {kGaussian, 0.05, 0, 200, 20}, {kGaussian, 1.0, 0, 130, 1}, {kGaussian, 0.01, 0, 70, 97},
      {kLinear, 0, 0, 129, 7},       {kLinear, 0, 0, 64, 64},     {kPolynomial, 3, 2, 65, 5},
  };
  for (const Case& c : cases) {
    const Fixture f = makeFixture(c.n, c.d, 7u + static_cast<unsigned>(c.n));
    const SupportSet support(f.machine, f.data, nullptr, c.d);
    const Kernel kernel{c.kind, c.g, c.p};
    for (int32_t count : {1, 63, 64, c.n}) {
      std::vector<const double*> rows;
      for (int32_t i = 0; i < count; ++i) rows.push_back(f.data.pattern((i * 37) % c.n, c.d));
      std::vector<double> block(count);
      support.values(kernel, rows.data(), count, c.d, block.data());
      for (int32_t i = 0; i < count; ++i) {
        const double plain = support.value(kernel, rows[i], c.d);
        EXPECT_EQ(std::memcmp(&plain, &block[i], sizeof plain), 0)
            << "kernel " << c.kind << " d " << c.d << " value " << i << ": " << plain << " vs " << block[i];
      }
    }
  }
}

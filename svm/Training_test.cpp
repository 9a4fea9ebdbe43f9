#include "svm/Kernels.h"
#include "svm/Training.h"
#include "svm/WorkerPool.h"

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

// The support vectors' own values from their symmetric kernel matrix are the plain sums to
// the last bit: support-vector counts about the 64-vector tile edges, more features than one
// copy pass, with and without threads, and a stop after the first block.
TEST(SupportSetOwnValues, EqualThePlainSumBitForBit) {
  struct Case { int32_t n, d; double g; };
  const Case cases[] = {{3, 2, 0.5}, {190, 3, 0.2}, {192, 10, 0.1}, {195, 4, 1.0}, {600, 20, 0.05}, {400, 70, 0.01}};
  WorkerPool pool(3);
  for (const Case& c : cases) {
    const Fixture f = makeFixture(c.n, c.d, 11u + static_cast<unsigned>(c.n));
    const SupportSet support(f.machine, f.data, nullptr, c.d);
    const Kernel kernel{kGaussian, c.g, 0};
    const int32_t count = static_cast<int32_t>(support.coefficients.size());
    for (WorkerPool* threads : {static_cast<WorkerPool*>(nullptr), &pool}) {
      std::vector<double> own(count, -1.0);
      int32_t next = 0;
      ASSERT_TRUE(support.ownValues(kernel, c.d, threads, [&](int32_t first, int32_t size) {
        EXPECT_EQ(first, next);  // blocks in order, each once
        next = first + size;
        return false;
      }, own.data()));
      EXPECT_EQ(next, count);
      for (int32_t s = 0; s < count; ++s) {
        const double plain = support.value(kernel, support.vectors[s], c.d);
        EXPECT_EQ(std::memcmp(&plain, &own[s], sizeof plain), 0)
            << "n " << c.n << " d " << c.d << " vector " << s << ": " << plain << " vs " << own[s];
      }
      // A stop at the first block ends the pass (nothing to stop without a support vector).
      int32_t calls = 0;
      const bool done =
          support.ownValues(kernel, c.d, threads, [&](int32_t, int32_t) { return ++calls == 1; }, own.data());
      EXPECT_EQ(done, count == 0) << "n " << c.n;
      EXPECT_EQ(calls, count == 0 ? 0 : 1);
    }
  }
}

/*
 * Tests the set-up step of a job and its helpers for coding targets and scaling features, on sets
 * small enough to work out by hand. Inputs owns the caller-side arrays, a recording log and the
 * job; a test fills in options by position, calls run() and then reads the settings, the stored
 * data or the log. The helpers are also called directly, with tables of cases. Only the shuffle
 * test seeds the generator, since it is the one that counts orders.
 */
#include "svm/Setup.h"

#include "svm/Random.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

using namespace korsvm;

namespace {

struct RecordingLog : SvmLogSink {
  // Lines are kept in arrival order, so a test can ask for the last one as well as for presence.
  std::vector<SettingsLine> lines;
  std::vector<std::string> fatals;
  void settingsLine(SettingsLine line, const Settings&) override { lines.push_back(line); }
  void fatal(std::string_view message) override { fatals.emplace_back(message); }
  bool has(SettingsLine line) const { return std::find(lines.begin(), lines.end(), line) != lines.end(); }
};

// The caller's arrays of one set-up, column-major like the workbench sends them.
struct Inputs {
  std::vector<int16_t> io = std::vector<int16_t>(8, 0);
  std::vector<int32_t> lo = std::vector<int32_t>(25, 0);
  std::vector<double> dbl = std::vector<double>(8, 0.0);
  std::vector<double> x, y, vx, vy;
  RecordingLog log;
  SvmJob job;
  int32_t status = -1;

  Inputs(std::vector<double> matrix, std::vector<double> targets, int32_t d) : x(std::move(matrix)), y(std::move(targets)) {
    lo[0] = static_cast<int32_t>(y.size());
    lo[1] = d;
    lo[9] = 1;
    // C = 100 and ratio 1 keep the low-C warning and the ratio line out of tests that do not set
    // them.
    dbl[1] = 100;
    dbl[2] = 1;
  }
  void run() {
    JobInputs in;
    in.integerOptions = io.data();
    in.longOptions = lo.data();
    in.doubleOptions = dbl.data();
    in.trainMatrix = x.data();
    // Points at y itself, so the shuffle's swaps show up in the array the test holds.
    in.trainTargets = y.data();
    in.valMatrix = vx.data();
    in.valTargets = vy.data();
    job.log = &log;
    svmSetup(job, kTwoClassMachine, in, status);
  }
};

}  // namespace

TEST(CodeTargets, SmallerValueBecomesMinusOne) {
  struct Case { std::vector<double> in, out; bool ok; };
  const Case cases[] = {
      {{0, 1, 1, 0}, {-1, 1, 1, -1}, true},
      {{-1, 1}, {-1, 1}, true},
      {{7, 5, 7}, {1, -1, 1}, true},
      {{2, 3, 4}, {2, 3, 4}, false},
      {{1, 1, 1}, {1, 1, 1}, false},
  };
  for (const Case& c : cases) {
    std::vector<double> t = c.in;
    EXPECT_EQ(codeTargets(t.data(), static_cast<int32_t>(t.size())), c.ok);
    // Refused sets are checked by return value only.
    if (c.ok) { EXPECT_EQ(t, c.out); }
  }
}

TEST(Normalisation, ParametersOfTheFourForms) {
  struct Case { int code, k, bits; std::vector<double> values; double scale, offset; };
  const Case cases[] = {
      {1, 1, 2, {2, 4, 6}, 0.5, -2.0},
      {2, 2, 2, {1, 2, 3}, 0.5, -1.0},
      {3, 2, 2, {1, 2, 3}, 0.5, -1.0},
      {4, 1, 2, {0, 4}, 3.0 / 16, 0.0},
      {1, 1, 2, {3, 3, 3}, 0.0, 0.0},
      {2, 1, 2, {0.1, 0.1, 0.1}, 0.0, 0.0},
  };
  for (const Case& c : cases) {
    // Starting at -9 shows that the constant features really write 0.
    double scale = -9, offset = -9;
    normalisationParameters(c.code, c.k, c.bits, c.values.data(), static_cast<int32_t>(c.values.size()), 1,
                            scale, offset);
    EXPECT_DOUBLE_EQ(scale, c.scale) << c.code;
    EXPECT_DOUBLE_EQ(offset, c.offset) << c.code;
  }
}

TEST(Normalisation, RoundTripRecoversTheValues) {
  const std::vector<double> raw = {3.5, -1.25, 0.0, 12.0, 7.75, -4.5};  // 3 patterns x 2 features
  for (int code : {1, 2, 3, 4}) {
    double scale[2], offset[2];
    for (int j = 0; j < 2; ++j) normalisationParameters(code, 2, 8, raw.data() + j, 3, 2, scale[j], offset[j]);
    std::vector<double> x = raw;
    applyNormalisation(code, scale, offset, x.data(), 3, 2);
    for (size_t i = 0; i < x.size(); ++i) {
      const int j = static_cast<int>(i % 2);
      // atanh undoes the saturated form; dividing by the scale is possible because neither feature
      // is constant.
      const double linear = code == 3 ? std::atanh(x[i]) : x[i];
      EXPECT_NEAR((linear - offset[j]) / scale[j], raw[i], 1e-12) << "code " << code << " value " << i;
    }
  }
}

TEST(SvmSetup, TransposesCodesAndNormalisesFromTheTrainingSetOnly) {
  // 3 patterns x 2 features, column-major: feature 1 = 2, 4, 6; feature 2 = 1, 1, 1.
  Inputs in({2, 4, 6, 1, 1, 1}, {5, 9, 5}, 2);
  // Min-max gives feature 1 scale 2 / 4 = 0.5 and offset -8 / 4 = -2, so 2, 4, 6 become -1, 0, 1.
  in.lo[3] = 1;
  in.io[0] = 1;
  in.io[1] = 1;
  in.lo[2] = 2;
  // Column-major again: feature 1 is 8 and 0, feature 2 is 2 and 3. The latter two become 0,
  // because feature 2 is constant in training.
  in.vx = {8, 0, 2, 3};
  in.vy = {0, 1};
  in.run();
  ASSERT_EQ(in.status, 0);
  EXPECT_EQ(in.job.data.train, (std::vector<double>{-1, 0, 0, 0, 1, 0}));
  EXPECT_EQ(in.job.data.targets, (std::vector<double>{-1, 1, -1}));
  EXPECT_EQ(in.job.data.validTargets, (std::vector<double>{-1, 1}));
  // The validation patterns take the training statistics: 8 -> 2, 0 -> -2.
  EXPECT_EQ(in.job.data.valid, (std::vector<double>{2, 0, -2, 0}));
  EXPECT_EQ(in.job.data.positives, (std::vector<int32_t>{1}));
  EXPECT_EQ(in.job.data.negatives, (std::vector<int32_t>{0, 2}));
}

TEST(SvmSetup, ClampsOptionsIntoTheSettings) {
  Inputs in(std::vector<double>(10, 0.5), {0, 1, 0, 1, 0, 1, 0, 1, 0, 1}, 1);
  in.x = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
  in.lo[6] = 1;
  in.dbl[0] = 1e20;
  in.lo[10] = 9999;
  in.lo[11] = 42;
  // Level 3 makes the set-up read the period; at 2 or below the -5 would be ignored.
  in.lo[23] = 3;
  in.lo[24] = -5;
  in.dbl[3] = 0.1;
  in.io[7] = 1;
  in.io[4] = 1;
  in.io[6] = 1;  // degree search ignored for the Gaussian kernel
  in.dbl[4] = 100;
  in.dbl[5] = 50;
  in.lo[18] = 500;
  in.run();
  ASSERT_EQ(in.status, 0);
  const Settings& s = in.job.settings;
  EXPECT_EQ(s.gamma, 1e10);
  EXPECT_EQ(s.cacheMB, 512);
  EXPECT_EQ(s.estimate, kTrainingSet);
  EXPECT_EQ(s.printPeriod, 1);
  EXPECT_EQ(s.confidence, 0.5);
  EXPECT_TRUE(s.searchC);
  EXPECT_FALSE(s.searchDegree);
  EXPECT_EQ(s.cMin, 10);
  EXPECT_EQ(s.cMax, 1e12);
  EXPECT_EQ(s.cSteps, 100);
  EXPECT_FALSE(in.log.has(SettingsLine::C));
  EXPECT_TRUE(in.log.has(SettingsLine::RangeC));
  // The lower limit read is 100, not below 10, and a fixed C is not in use.
  EXPECT_FALSE(s.lowCWarning);
}

TEST(SvmSetup, UnknownKernelIsLinearAndLowCWarns) {
  Inputs in({1, 2, 3, 4}, {0, 1, 0, 1}, 1);
  in.lo[6] = 5;
  in.dbl[1] = 5;
  in.run();
  ASSERT_EQ(in.status, 0);
  EXPECT_EQ(in.job.settings.kernel, kLinear);
  EXPECT_TRUE(in.job.settings.lowCWarning);
  EXPECT_TRUE(in.log.has(SettingsLine::C));
  EXPECT_TRUE(in.log.has(SettingsLine::WarningLowC));
  // The table head closes the block even after warnings.
  EXPECT_EQ(in.log.lines.back(), SettingsLine::TableHead);
}

TEST(SvmSetup, KFoldCutsThePatternsToAMultipleOfK) {
  std::vector<double> x(105), y(105);
  for (int i = 0; i < 105; ++i) {
    x[i] = i;
    y[i] = i % 3 == 0;
  }
  Inputs in(x, y, 1);
  in.lo[11] = 4;
  in.lo[14] = 10;
  in.lo[15] = 2;
  // -1 has its lowest bit set and so counts as on.
  in.io[3] = -1;
  in.io[2] = 1;
  in.run();
  ASSERT_EQ(in.status, 0);
  const Settings& s = in.job.settings;
  EXPECT_EQ(s.n, 100);
  EXPECT_TRUE(s.patternsCutWarning);
  EXPECT_TRUE(s.stratified);
  EXPECT_TRUE(in.log.has(SettingsLine::WarningPatterns));
  EXPECT_EQ(in.job.data.positives.size() + in.job.data.negatives.size(), 100u);
  // The shuffle stays within the first 100: the caller's last five targets are where they were.
  for (int i = 100; i < 105; ++i) EXPECT_EQ(in.y[i], i % 3 == 0) << i;
}

TEST(SvmSetup, RefusalWritesItsMessageAndStopsTheSettingsBlock) {
  Inputs in({1, 2, 3}, {0, 1, 2}, 1);
  in.run();
  EXPECT_EQ(in.status, korsvm_status::kWrongTargets);
  ASSERT_EQ(in.log.fatals.size(), 1u);
  EXPECT_EQ(in.log.fatals[0], "*** ERROR *** Wrong targets for two-class classification");
  // Coding fails before the kernel is read, so the block stops after the pattern and feature
  // lines.
  EXPECT_FALSE(in.log.has(SettingsLine::Kernel));
}

// Every order of three patterns comes out of the shuffle, with about equal frequency; a
// swap with a strictly later pattern would only ever give the two cyclic orders.
TEST(SvmSetup, ShuffleGivesEveryOrderUniformly) {
  std::map<std::vector<double>, int> seen;
  // Seeded once, outside the loop: reseeding in each run would repeat one order. The fixed value
  // makes the counts repeatable.
  seedRandom(11);
  for (int run = 0; run < 1200; ++run) {
    Inputs in({1, 2, 3}, {0, 1, 0}, 1);
    in.io[2] = 1;
    in.run();
    ASSERT_EQ(in.status, 0);
    // Normalisation is off, so the stored patterns are still 1, 2, 3 and can serve as the key.
    ++seen[in.job.data.train];
  }
  EXPECT_EQ(seen.size(), 6u);
  // 1200 runs over 6 orders give 200 each on average, with a standard deviation near 13, so 60 is
  // a wide margin.
  for (const auto& [order, count] : seen) EXPECT_NEAR(count, 200, 60) << order[0] << order[1] << order[2];
}

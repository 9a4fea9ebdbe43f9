// The automatic bin-count trial on an input ranked once, against the plain trial on the same
// halves: the library's bin tables (fInformationValue) and both halves' Ginis as
// binCountTrial has them (fInformationValue, bin profile, MIVaddNewVarToData, GiniLog), to
// the bit; and a whole search through getBestInput choosing what the plain trials choose.
#include "workbench/scorecard/SortedBinTrial.h"

#include "data/PatternSet.h"
#include "numeric/facade/InformationValueFacade.h"
#include "numeric/facade/SetsFacade.h"
#include "numeric/facade/korLogFacade.h"
#include "platform/testing/Responders.h"
#include "workbench/scorecard/BinProfiles.h"
#include "workbench/scorecard/BinnedVariable.h"
#include "workbench/scorecard/Binning.h"
#include "workbench/scorecard/FakeBinningWindow_test.h"
#include "workbench/setup/Workbench.h"

#include <gtest/gtest.h>
#include <bit>
#include <cmath>
#include <numeric>
#include <random>

// Named apart: a unity build compiles this file with its neighbours.
namespace sorted_bin_trial_test {
namespace {

// Values on a grid of `grid` steps over [-1, 1] (0: no grid), a share missing (-2), zeros
// written with either sign when asked, a few targets of neither class and a few records
// outside the sub-population.
struct Shape {
  const char* name;
  int32_t records;
  int32_t grid;
  double missing;
  bool signedZeros;
  double trueShare;  // below 0: the share rises with the value
};

const Shape kShapes[] = {
    {"ties, missing values, zeros of both signs", 3000, 40, 0.05, true, -1},
    // The whole (1,500) and a half (about 700) fall to the library's two ranking methods.
    {"halves ranked apart from the whole", 1500, 10, 0.03, true, -1},
    {"few records", 300, 7, 0.1, true, -1},
    {"no ties", 2500, 0, 0.0, false, -1},
    {"one class", 400, 20, 0.05, false, 0.0},
    {"four records", 4, 3, 0.0, true, 0.5},
};

class SortedTrial : public ::testing::TestWithParam<Shape> {
 protected:
  void SetUp() override {
    resetPatternSet();
    resetWorkbench();
    w.progress().restart();
    const Shape& s = GetParam();
    n = s.records;
    std::mt19937_64 engine(20261216);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    PatternSet& p = patternSet();
    p.PatternCount = n;
    p.OutputData.redim(1, n);
    data.redim(1, n, 1, 1);
    w.flags.redim(1, n, 1, 3);
    for (int32_t r = 1; r <= n; ++r) {
      double x = 2.0 * unit(engine) - 1.0;
      if (s.grid > 0) x = std::round(x * s.grid) / s.grid;
      if (x == 0.0 && s.signedZeros && unit(engine) < 0.5) x = -0.0;
      if (unit(engine) < s.missing) x = -2.0;
      data(r, 1) = x;
      const double share = s.trueShare >= 0 ? s.trueShare : 0.3 + 0.3 * x + 0.2 * (x == -2.0);
      p.OutputData(r) = unit(engine) < 0.01 ? 0.0 : (unit(engine) < share ? 1.0 : -1.0);
      w.flags(r, 1) = r % 13 == 0 ? 0 : 1;
    }
    names.redim(0, 0);
    names(0) = QStringLiteral("x");
  }
  void TearDown() override {
    korlog_facade::korSetSeed(-1);
    resetPatternSet();
    resetWorkbench();
  }
  std::span<const double> column() const { return {data.values().data(), static_cast<size_t>(n)}; }
  std::span<const double> targets() const {
    const auto& t = patternSet().OutputData.values();
    return {t.data(), t.size()};
  }
  const int32_t* flagColumn(int32_t c) const { return w.flags.values().data() + static_cast<int64_t>(c - 1) * n; }
  // A fresh random halving of the members into columns 2 (held) and 3 (binned).
  void split(std::mt19937& engine) {
    for (int32_t r = 1; r <= n; ++r) {
      const bool binned = w.flags(r, 1) != 0 && engine() % 2 == 0;
      w.flags(r, 3) = binned ? 1 : 0;
      w.flags(r, 2) = w.flags(r, 1) != 0 && !binned ? 1 : 0;
    }
  }

  int32_t n = 0;
  FakeBinningWindow w;
  Array2<double> data;
  Array1<QString> names;
  ScopedMsgBoxResponder boxes;
};

bool sameBits(double a, double b) { return std::bit_cast<uint64_t>(a) == std::bit_cast<uint64_t>(b); }

TEST_P(SortedTrial, TablesAndGinisAsThePlainTrial) {
  std::mt19937 engine(5);
  const SortedBinTrial once(column(), targets());
  ASSERT_TRUE(once.exact());
  for (int32_t count : {0, 2, 5, 12, 40}) {
    for (int rep = 0; rep < 3; ++rep) {
      SCOPED_TRACE(testing::Message() << "count " << count << ", split " << rep);
      split(engine);
      SortedBinTrial sorted = once;
      sorted.split(flagColumn(2), flagColumn(3));

      const int32_t slotCount = std::max(w.limitClass, count) + 5;
      const int64_t size = 9LL * slotCount;
      Array3<double> libUp(1, 9, 1, slotCount, 1, 1), libDown = libUp, up = libUp, down = libUp;
      resetBinTables(1, slotCount, libUp, libDown, -99);
      resetBinTables(1, slotCount, up, down, -99);
      korlog_facade::IvField f;
      f.memberColumn = 3;
      f.memberFlags = {w.flags.values().data(), w.flags.values().size()};
      f.patterns = column();
      f.targets = targets();
      f.nBins = count;
      const korlog_facade::IvResult lib =
          korlog_facade::fInformationValue(f, {libUp.first(), static_cast<size_t>(size)},
                                           {libDown.first(), static_cast<size_t>(size)}, slotCount);
      const korlog_facade::IvResult ours = sorted.informationValue(
          count, {up.first(), static_cast<size_t>(size)}, {down.first(), static_cast<size_t>(size)}, slotCount, 1);
      EXPECT_TRUE(sameBits(ours.value, lib.value)) << ours.value << " " << lib.value;
      EXPECT_EQ(ours.usableCount, lib.usableCount);
      if (lib.value != -999.0 && lib.value != 2.0) {
        EXPECT_TRUE(sameBits(ours.missingShare, lib.missingShare));
      }
      for (int64_t i = 0; i < size; ++i) {
        ASSERT_TRUE(sameBits(up.first()[i], libUp.first()[i])) << "up, cell " << i;
        ASSERT_TRUE(sameBits(down.first()[i], libDown.first()[i])) << "down, cell " << i;
      }

      // Both trials start from the same bin profile, the window's.
      const BinProfile before = w.binProfile();
      const BinSearchGinis plain = binCountTrial(w, data, 1, names, count, 2, 3);
      w.binProfile() = before;
      Array1<QString> names1(1, 1);  // the engine's own list is 1-based
      names1(1) = names(0);
      getIVPlotVals(w, names1, up, down, QStringLiteral("x"), w.binProfile());
      SortedBinTrial fresh = once;  // a plain trial's scores start at 0
      fresh.split(flagColumn(2), flagColumn(3));
      fresh.score(w.binProfile().ProfileX, w.binProfile().ProfileProb);
      EXPECT_TRUE(sameBits(fresh.gini(true), plain.binned)) << fresh.gini(true) << " " << plain.binned;
      EXPECT_TRUE(sameBits(fresh.gini(false), plain.held)) << fresh.gini(false) << " " << plain.held;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Shapes, SortedTrial, ::testing::ValuesIn(kShapes),
                         [](const ::testing::TestParamInfo<Shape>& info) { return std::to_string(info.index); });

// Ascending values resume the profile's search where the last value stopped and read the
// same figure as a search from the first point, on profiles in order, with repeated
// points and out of order.
TEST(InterpolateProfileFrom, AscendingValuesReadWhatAFullSearchReads) {
  struct Case {
    std::vector<double> x, y;
  };
  const Case cases[] = {
      {{-2, -1, -0.5, 0, 0.25, 1}, {0.1, 0.2, 0.4, 0.3, 0.9, 0.5}},
      {{-1, 0, 0, 0.5, 0.5, 1}, {0.5, 0.1, 0.7, 0.2, 0.6, 0.3}},
      {{0.5, -1, 0.2, 1, -0.3}, {0.3, 0.1, 0.8, 0.4, 0.6}},
      {{0.3}, {0.7}},
  };
  std::vector<double> values;
  for (int i = -25; i <= 25; ++i) values.push_back(i / 20.0);
  values.insert(values.begin(), -2.0);
  for (const Case& c : cases) {
    Array1<double> x(1, static_cast<int64_t>(c.x.size())), y = x;
    for (size_t i = 0; i < c.x.size(); ++i) {
      x(static_cast<int64_t>(i) + 1) = c.x[i];
      y(static_cast<int64_t>(i) + 1) = c.y[i];
    }
    int64_t from = x.lbound();
    for (double v : values)
      EXPECT_TRUE(sameBits(interpolateProfileFrom(v, x, y, from), interpolateProfile(v, x, y))) << v;
  }
}

// Values the ranked-once trial does not take: the caller keeps the plain trial.
TEST(SortedBinTrialInputs, NanOrInfinityLeavesThePlainTrial) {
  const std::vector<double> targets{1, -1, 1};
  for (double odd : {std::nan(""), HUGE_VAL, -HUGE_VAL})
    EXPECT_FALSE(SortedBinTrial(std::vector<double>{0.5, odd, 0.1}, targets).exact()) << odd;
  EXPECT_TRUE(SortedBinTrial(std::vector<double>{0.5, -0.0, 0.0}, targets).exact());
  EXPECT_FALSE(SortedBinTrial(std::vector<double>{0.5, 0.2, 0.1}, std::vector<double>{1, -1}).exact())
      << "fewer targets than values";
}

// A whole automatic search through getBestInput picks the count that the same search over
// plain trials picks, under one library seed, on data with ties, missing values and zeros
// of both signs (the halves ranked apart from the whole).
TEST(SortedBinSearch, ChoosesTheCountOfThePlainTrials) {
  ScopedMsgBoxResponder boxes;
  constexpr int32_t n = 1500;
  std::mt19937_64 engine(11);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  PatternSet& p = freshBinningPatterns(n);
  Array2<double> data(1, n, 1, 1);
  for (int32_t r = 1; r <= n; ++r) {
    double x = std::round((2.0 * unit(engine) - 1.0) * 15) / 15;
    if (x == 0.0 && unit(engine) < 0.5) x = -0.0;
    if (unit(engine) < 0.04) x = -2.0;
    data(r, 1) = x;
    p.OutputData(r) = unit(engine) < 0.35 + 0.25 * std::sin(3 * x) ? 1.0 : -1.0;
  }
  Array1<QString> names(0, 0);
  names(0) = QStringLiteral("x");
  for (int32_t seed : {20261215, 3, 77}) {
    SCOPED_TRACE(seed);
    FakeBinningWindow w;
    w.limitBins = 14;
    w.flags.redim(1, n, 1, 1);
    for (int32_t r = 1; r <= n; ++r) w.flags(r, 1) = r % 7 == 0 ? 0 : 1;

    w.flags.redimPreserve(1, n, 1, 3);
    const Array1<double>& targets = p.OutputData;
    korlog_facade::korSetSeed(seed);
    const BinSearchResult plain = searchBinCountByGini(
        w.maxBins(),
        [&](int32_t count, bool) {
          korlog_facade::fSplitSubPop(1, {targets.values().data(), targets.values().size()},
                                      {w.flags.values().data(), w.flags.values().size()}, n, 3);
          return binCountTrial(w, data, 1, names, count, 2, 3);
        },
        [](int, int32_t) { return true; });
    w.flags.redimPreserve(1, n, 1, 1);
    w.binProfile() = BinProfile{};

    Array1<int32_t> counts(1, 1);
    double best = 0.0;
    Array1<VbBool> hasMissing;
    korlog_facade::korSetSeed(seed);
    ASSERT_EQ(getBestInput(w, 1, best, data, 1, false, hasMissing, names, 1, -1, false, std::ref(counts)), 1);
    EXPECT_EQ(counts(1), plain.chosen);
    EXPECT_GE(plain.chosen, 2);
  }
  korlog_facade::korSetSeed(-1);
  EXPECT_TRUE(boxes.shown().empty()) << boxes.prompts().join("|").toStdString();
  resetPatternSet();
  resetWorkbench();
}

// Splits seeded afresh: the trials run side by side, several at once, and the search still
// ends with the window as a search one trial at a time leaves it: a count in range, the
// flag columns as they were, the input's profile, and the messages of the plain trials. With
// one class no trial has a profile, so each is worked again the plain way, which reports
// it: one message per trial the search takes, none for those begun ahead and dropped.
TEST(SortedBinSearch, TrialsSideBySideLeaveTheWindowAsTrialsInTurn) {
  struct Case {
    const char* what;
    int32_t records, trues;
  };
  for (const Case& c : {Case{"two classes", 4000, 1500}, Case{"one class", 800, 0}}) {
    SCOPED_TRACE(c.what);
    const int32_t n = c.records;
    std::mt19937_64 engine(5);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    PatternSet& p = freshBinningPatterns(n);
    Array2<double> data(1, n, 1, 1);
    for (int32_t r = 1; r <= n; ++r) {
      data(r, 1) = std::round((2.0 * unit(engine) - 1.0) * 200) / 200;
      p.OutputData(r) = -1.0;
    }
    // The trues where the values are highest, so that the input ranks them.
    std::vector<int32_t> order(static_cast<size_t>(n));
    std::iota(order.begin(), order.end(), 1);
    std::sort(order.begin(), order.end(), [&](int32_t a, int32_t b) { return data(a, 1) > data(b, 1); });
    for (int32_t k = 0; k < c.trues; ++k)
      if (unit(engine) < 0.8) p.OutputData(order[static_cast<size_t>(k)]) = 1.0;
    Array1<QString> names(0, 0);
    names(0) = QStringLiteral("x");
    Array1<VbBool> hasMissing;
    auto search = [&](int32_t seed, std::vector<int32_t>& chosen) {
      ScopedMsgBoxResponder boxes;
      FakeBinningWindow w;
      w.limitBins = 12;
      w.flags.redim(1, n, 1, 1);
      for (int32_t r = 1; r <= n; ++r) w.flags(r, 1) = r % 9 == 0 ? 0 : 1;
      Array1<int32_t> counts(1, 1);
      double best = 0.0;
      korlog_facade::korSetSeed(seed);
      // One class has no information value to rank by: no input is chosen after the search.
      EXPECT_EQ(getBestInput(w, 1, best, data, 1, false, hasMissing, names, 1, -1, false, std::ref(counts)),
                c.trues > 0 ? 1 : -1);
      korlog_facade::korSetSeed(-1);
      EXPECT_EQ(w.flags.cols(), 1);
      for (int32_t r = 1; r <= n; ++r) EXPECT_EQ(w.flags(r, 1), r % 9 == 0 ? 0 : 1) << r;
      EXPECT_EQ(w.binProfile().ProfileVarIndex, 1);
      EXPECT_GE(counts(1), 2);
      EXPECT_LE(counts(1), 12);
      chosen.push_back(counts(1));
      return boxes.prompts();
    };
    std::vector<int32_t> inTurn, sideBySide;
    const QStringList seeded = search(7, inTurn);     // a fixed seed: one trial at a time
    const QStringList afresh = search(-1, sideBySide);  // seeded afresh: side by side
    if (c.trues > 0) {
      EXPECT_TRUE(seeded.isEmpty()) << seeded.join("|").toStdString();
      EXPECT_TRUE(afresh.isEmpty()) << afresh.join("|").toStdString();
      for (int run = 0; run < 4; ++run) EXPECT_TRUE(search(-1, sideBySide).isEmpty());
    } else {
      // Six references and six searches of 2..12 (the Ginis never fall), so the mean of 12s.
      EXPECT_EQ(seeded.size(), 6 + 6 * 11);
      EXPECT_EQ(afresh, seeded);
      EXPECT_EQ(sideBySide, inTurn);
      EXPECT_EQ(inTurn, std::vector<int32_t>{12});
    }
  }
  resetPatternSet();
  resetWorkbench();
}

}  // namespace
}  // namespace sorted_bin_trial_test

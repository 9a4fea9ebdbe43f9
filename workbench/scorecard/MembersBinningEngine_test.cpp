// getBestInputOverMembers against getBestInput over all records with the same flag column:
// the same result, value, information-value table and chosen bin counts under one library
// seed (the random halves draw for the members only, in record order, either way).
#include "workbench/scorecard/Binning.h"

#include "data/PatternSet.h"
#include "numeric/facade/korLogFacade.h"
#include "platform/testing/Responders.h"
#include "workbench/scorecard/FakeBinningWindow_test.h"
#include "workbench/setup/Workbench.h"

#include <gtest/gtest.h>
#include <cmath>
#include <random>

// Named apart: a unity build compiles this file with its neighbours.
namespace members_binning_test {
namespace {

constexpr int32_t kRecords = 1800, kInputs = 3;

// Holds copies of all that a run produced, since the next run resets the workbench and has a
// window of its own.
struct Outcome {
  int32_t result = 0;
  double best = 0.0;
  std::vector<double> ivs, up, down;
  std::vector<QString> names;
  std::vector<int32_t> counts;
};

class MembersBinning : public ::testing::Test {
 protected:
  void SetUp() override {
    resetPatternSet();
    // A fixed seed gives every test the same records. The order of the draws below matters: adding
    // or moving one changes all the data after it.
    std::mt19937_64 engine(42);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    PatternSet& p = patternSet();
    p.PatternCount = kRecords;
    p.OutputData.redim(1, kRecords);
    data.redim(1, kRecords, 1, kInputs);
    flags.redim(1, kRecords, 1, 2);
    for (int32_t r = 1; r <= kRecords; ++r) {
      // Rounding to steps of 0.04 gives the first input many tied values, while the second stays
      // continuous.
      const double a = std::round((2 * unit(engine) - 1) * 25) / 25, b = unit(engine);
      // About one record in twenty gets -2, well apart from the 0 to 1 range of the others.
      const double c = unit(engine) < 0.05 ? -2.0 : unit(engine);
      data(r, 1) = a;
      data(r, 2) = b;
      data(r, 3) = c;
      // The chance of a 1 starts at 0.25, gains 0.3 where a is above 0.2 and up to 0.2 with b. The
      // third input has no influence on it.
      p.OutputData(r) = unit(engine) < 0.25 + 0.3 * (a > 0.2) + 0.2 * b ? 1.0 : -1.0;
      flags(r, 1) = 1;
      flags(r, 2) = (r % 5 == 0 || a < -0.6) ? 0 : 1;  // the node: four fifths, no low a
    }
    // The names start at 0 but the data columns at 1, so names(i) belongs to column i + 1.
    names.redim(0, kInputs - 1);
    for (int i = 0; i < kInputs; ++i) names(i) = QStringLiteral("v%1").arg(i + 1);
  }
  void TearDown() override {
    korlog_facade::korSetSeed(-1);
    resetPatternSet();
    resetWorkbench();
  }

  Outcome run(bool overMembers, int32_t bins, std::optional<int32_t> only) {
    resetWorkbench();
    FakeBinningWindow w;
    w.limitBins = 10;
    w.flags = flags;
    for (int i = 0; i < kInputs; ++i) {
      w.include.push_back({names(i)});
      w.categorical.push_back({names(i)});
    }
    Array1<int32_t> counts(1, kInputs);
    Array1<VbBool> hasMissing;
    Outcome o;
    // Seeded right before the call, so both functions start from the same random sequence;
    // otherwise the second run would go on where the first stopped.
    korlog_facade::korSetSeed(20261215);
    // Both functions share one signature, so the two runs differ in nothing but the function
    // called. Default arguments do not work through a pointer, hence the full list.
    auto call = overMembers ? getBestInputOverMembers : getBestInput;
    o.result = call(w, 2, o.best, data, kInputs, true, hasMissing, names, kInputs, bins, false, std::ref(counts), only);
    EXPECT_EQ(w.flags.cols(), 2);
    const Workbench& bench = workbench();
    o.ivs.assign(bench.IVValue.values().begin(), bench.IVValue.values().end());
    o.names.assign(bench.IVVarName.values().begin(), bench.IVVarName.values().end());
    for (int64_t row = 1; row <= static_cast<int64_t>(o.ivs.size()); ++row)
      for (int64_t slot = w.tables.IVBinsUp.lbound(2); slot <= w.tables.IVBinsUp.ubound(2); ++slot)
        for (int64_t s = 1; s <= 9; ++s) {
          o.up.push_back(w.tables.IVBinsUp(s, slot, row));
          o.down.push_back(w.tables.IVBinsDown(s, slot, row));
        }
    o.counts.assign(counts.values().begin(), counts.values().end());
    return o;
  }

  Array2<double> data;
  Array2<int32_t> flags;
  Array1<QString> names;
  ScopedMsgBoxResponder boxes;
};

TEST_F(MembersBinning, SameTableAsOverAllRecords) {
  struct Case {
    const char* what;
    int32_t bins;
    std::optional<int32_t> only;
  };
  const Case cases[] = {{"20 bins, every input", 20, std::nullopt},
                        {"automatic, one input", -1, 1},
                        {"automatic, another input", -1, 3},
                        {"automatic, every input", -1, std::nullopt}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Outcome all = run(false, c.bins, c.only), members = run(true, c.bins, c.only);
    // Without this, two runs that both found nothing would also compare as equal.
    EXPECT_GT(all.result, 0);
    EXPECT_EQ(members.result, all.result);
    // Compared exactly, with no tolerance for rounding.
    EXPECT_EQ(members.best, all.best);
    EXPECT_EQ(members.ivs, all.ivs);
    EXPECT_EQ(members.names, all.names);
    EXPECT_EQ(members.up, all.up);
    EXPECT_EQ(members.down, all.down);
    EXPECT_EQ(members.counts, all.counts);
    if (c.bins == -1 && c.only) {
      // The input number counts from 1 and the copied vector from 0, so input 3 is read at index
      // 2.
      EXPECT_GE(members.counts[static_cast<size_t>(*c.only - 1)], 2);
    }
  }
  EXPECT_TRUE(boxes.shown().empty()) << boxes.prompts().join("|").toStdString();
}

}  // namespace
}  // namespace members_binning_test

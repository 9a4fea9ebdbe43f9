#include "data/TimeLag.h"

#include "data/DataSelection.h"
#include "data/LoadFixture_test.h"
#include "data/PatternSet.h"

namespace {

TEST(TimeLag, StripLagPrefixCutsBackToTheField) {
  struct Case { const char* name; const char* field; };
  for (auto [name, field] : {Case{"*ld3*Sales", "Sales"}, Case{"*ra12*Unit*Price", "Unit*Price"}, Case{"Sales", "Sales"},
                             Case{"*ld1234567*X", "*ld1234567*X"}, Case{"*ld123456*X", "X"}, Case{"*nostar", "*nostar"}})
    EXPECT_EQ(stripLagPrefix(name), QString(field)) << name;
  resetDataSelection();
  dataSelection().InputColumns = {"a", "*ra2*b"};
  int16_t index = 1;
  StripLagPrefix(index);
  EXPECT_EQ(dataSelection().InputColumns, QStringList({"a", "b"}));
}

class LagColumns : public DataLoadFixture {
 protected:
  // One lag input over the scaled values, the output constant 0.5.
  void prepare(const QString& name, const std::vector<double>& values) {
    resetPatternSet();
    resetDataSelection();
    DataSelection& s = dataSelection();
    s.LastInputIndex = 0;
    s.InputNames = {name};
    s.InputColumns = {stripLagPrefix(name)};
    PatternSet& p = patternSet();
    p.PatternCount = static_cast<int32_t>(values.size());
    p.NumInputs = 1;
    p.NumColumns = 2;
    p.RawPatternData.redim(1, p.PatternCount, 1, 2);
    for (auto* flags : {&p.IsExcluded, &p.IsMissingInputs}) flags->redim(1, p.PatternCount);
    p.MissingByInput.redim(1, 1);
    for (int k = 1; k <= p.PatternCount; ++k) {
      p.RawPatternData(k, 1) = values[k - 1];
      p.RawPatternData(k, 2) = 0.5;
      if (values[k - 1] == -2) {
        p.IsMissingInputs(k) = p.IsExcluded(k) = vbTrue;
        ++p.MissingByInput(1);
      }
    }
  }
  std::vector<double> column() const {
    std::vector<double> out;
    for (int k = 1; k <= patternSet().PatternCount; ++k) out.push_back(patternSet().RawPatternData(k, 1));
    return out;
  }
};

TEST_F(LagColumns, DelayAndRunningAverage) {
  struct Case { const char* name; std::vector<double> values, expected; int missing; };
  const Case cases[] = {
      {"*ra2*v", {0.1, 0.2, 0.3, 0.4}, {-2, -2, 0.15, 0.25}, 2},
      {"*ld1*v", {0.1, 0.2, 0.3, 0.4}, {-2, 0.1, 0.2, 0.3}, 1},
      // A missing value inside the window leaves the average missing, counted once per
      // pattern; pattern 3 (missing in its own field) is missing but was counted by the read.
      {"*ra2*v", {0.1, 0.2, -2, 0.4, 0.6, 0.8}, {-2, -2, -2, -2, -2, 0.5}, 4},
      {"*ld2*v", {0.1, 0.2, -2, 0.4, 0.6, 0.8}, {-2, -2, 0.1, 0.2, -2, 0.4}, 3},
  };
  for (const Case& c : cases) {
    prepare(c.name, c.values);
    {
      ScopedLoadProgress scoped(&progress);
      CalculateLagInputs();
    }
    const std::vector<double> got = column();
    ASSERT_EQ(got.size(), c.expected.size());
    for (size_t k = 0; k < got.size(); ++k) EXPECT_NEAR(got[k], c.expected[k], 1e-12) << c.name << " pattern " << k + 1;
    EXPECT_EQ(patternSet().MissingByInput(1), c.missing) << c.name;
    for (size_t k = 0; k < got.size(); ++k)
      if (c.expected[k] == -2) {
        EXPECT_EQ(patternSet().IsExcluded(static_cast<int>(k) + 1), vbTrue) << k + 1;
      }
  }
  EXPECT_EQ(progress.steps.last(), "Calculating delays...");
  EXPECT_EQ(patternSet().IsExcluded(3), vbTrue);  // the delay holds a value, its own field is still missing
}

TEST_F(LagColumns, WithoutLagInputsNothingChanges) {
  prepare("v", {0.1, -2, 0.3});
  CalculateLagInputs();
  EXPECT_EQ(column(), (std::vector<double>{0.1, -2, 0.3}));
  EXPECT_EQ(patternSet().MissingByInput(1), 1);
  EXPECT_TRUE(progress.steps.isEmpty());
}

TEST_F(LagColumns, LoadedLagInputsReadTheirFieldAndCountAsMissing) {
  // v = 0, 2, 4, (empty), 8, 10 over the range 0..10; output y.
  writeFile("ts.csv", "v,y\n0,1\n2,2\n4,3\n,4\n8,5\n10,6\n");
  open("ts.csv");
  ASSERT_TRUE(commit(lists("ts.csv", {"v", "*ld1*v", "*ra2*v"}, "y")));
  ASSERT_TRUE(load()) << boxes.prompts().join("|").toStdString();
  const PatternSet& p = patternSet();
  auto unscaled = [&](int k, int c) { return p.InputData(k, c) == -2 ? -2 : scaleFromUnit(p.InputData(k, c), 0, 10); };
  EXPECT_NEAR(unscaled(3, 2), 2, 1e-12);   // delay: pattern 2's value
  EXPECT_NEAR(unscaled(3, 3), 1, 1e-12);   // average of patterns 1 and 2
  EXPECT_EQ(unscaled(5, 2), -2);           // pattern 4 is missing
  EXPECT_EQ(unscaled(6, 3), -2);           // its window holds pattern 4
  EXPECT_NEAR(unscaled(6, 2), 8, 1e-12);
  EXPECT_EQ(p.MissingByInput(1), 1);
  EXPECT_EQ(p.MissingByInput(2), 2);        // patterns 1 and 5
  EXPECT_EQ(p.MissingByInput(3), 4);        // patterns 1, 2, 5, 6 (4 is missing in its own field)
  EXPECT_EQ(p.NumCompletePats, 1);          // only pattern 3
}

}  // namespace

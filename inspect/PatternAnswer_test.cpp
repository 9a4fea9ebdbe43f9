// The weights viewer's answer for one pattern, on the hand-set six-record model.
#include "inspect/PatternAnswer.h"

#include "data/PatternSet.h"
#include "inspect/HandModel_test.h"
#include "inspect/InspectFixture_test.h"
#include "core/ProgramSettings.h"
#include "training/Evaluation.h"
#include "training/Network.h"

#include <gtest/gtest.h>

namespace {

class PatternAnswerTest : public InspectTest {};

QStringList valueTexts(int32_t pattern) {
  QStringList texts;
  for (int i = 1; i <= patternSet().NumInputs; ++i) texts << PatternValueText(pattern, i);
  return texts;
}

TEST(FormatCellNumber, FiveDecimalsWithoutTrailingZeros) {
  struct Case { double value; const char* text; };
  for (const Case& c : {Case{1.25, "1.25"}, {2, "2"}, {10, "10"}, {0.000004, "0"}, {-0.000004, "0"},
                        {1.234567, "1.23457"}, {-3.5, "-3.5"}, {100.1, "100.1"}})
    EXPECT_EQ(FormatCellNumber(c.value), c.text) << c.value;
}

// Contributions worked by hand (checked with /usr/bin/python3 numpy: tanh of the weighted
// inputs, WHO x h / 2 x R for each neuron, (WHO_bias + 1) / 2 x R + min for the bias unit),
// with Size 0..10, Age -5..5 and Price 10..110 (R = 100).
TEST_F(PatternAnswerTest, ContributionsAddUpToTheAnswerInFieldUnits) {
  buildHandModel();
  ComputeSeenRanges();
  struct Case {
    int32_t pattern;
    QStringList values, contributions;
    const char *model, *answer, *actual, *error;
  };
  const Case cases[] = {
      // h1 = tanh(0.1), h2 = tanh(0): 0.6 x 0.0996680 x 50 = 2.99004; output 65.49004
      {1, {"5", "0"}, {"2.99004", "0", "62.5"}, "65.49004", "65.4900", "60.0000", "5.4900"},
      // h1 = tanh(0.35), h2 = tanh(0.5): 10.09127 and -9.24234; output 63.348923 (python3),
      // which the model cell shows, not 63.34893, the sum of the rounded contributions.
      {2, {"10", "5"}, {"10.09127", "-9.24234", "62.5"}, "63.34892", "63.3489", "90.0000", "-26.6511"},
      // Age missing: the record has no answer, so its contributions are blank too.
      {5, {"7.5", "missing"}, {"", "", ""}, "missing", "missing", "70.0000", "n/a"},
      // The output is missing: the answer stands, actual and error do not.
      {6, {"1", "-1"}, {}, nullptr, nullptr, "missing", "n/a"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pattern);
    EXPECT_EQ(valueTexts(c.pattern), c.values);
    const PatternAnswer a = ComputePatternAnswer(c.pattern, valueTexts(c.pattern));
    if (!c.contributions.isEmpty()) { EXPECT_EQ(a.contributions, c.contributions); }
    if (c.model) { EXPECT_EQ(a.model, c.model); }
    if (c.answer) { EXPECT_EQ(a.answer, c.answer); }
    EXPECT_EQ(a.actual, c.actual);
    EXPECT_EQ(a.error, c.error);
  }
  EXPECT_TRUE(boxes.shown().empty()) << "every answer lies within the seen range";
  // The evaluation fields hold the last answer in field units; pattern 6 has no target.
  EXPECT_NEAR(evaluation().NetOutput, ComputePatternAnswer(1, valueTexts(1)).answer.toDouble(), 5e-5);
  EXPECT_NEAR(evaluation().PatternTarget, 60.0, 1e-12);
}

TEST_F(PatternAnswerTest, SeenRangesSkipExcludedPatternsAndMissingValues) {
  buildHandModel();
  PatternSet& p = patternSet();
  ComputeSeenRanges();
  // Size over records 1, 2, 4, 5, 6 (3 is excluded): 5, 10, 2.5, 7.5, 1.
  EXPECT_DOUBLE_EQ(p.PredictMin(1), 1.0);
  EXPECT_DOUBLE_EQ(p.PredictMax(1), 10.0);
  // Age: 0, 5, 2.5, (missing), -1; the missing code would have given -10.
  EXPECT_DOUBLE_EQ(p.PredictMin(2), -1.0);
  EXPECT_DOUBLE_EQ(p.PredictMax(2), 5.0);
  // Price: 60, 90, 50, 70, (missing); the missing code would have given -40.
  EXPECT_DOUBLE_EQ(p.PredictMin(3), 50.0);
  EXPECT_DOUBLE_EQ(p.PredictMax(3), 90.0);
}

TEST_F(PatternAnswerTest, AnAnswerOutsideTheSeenRangeIsWarnedAboutOnce) {
  buildHandModel();
  ComputeSeenRanges();
  PatternSet& p = patternSet();
  p.PredictMax(3) = 65.0;  // pattern 1 answers 65.49
  ComputePatternAnswer(1, valueTexts(1));
  EXPECT_EQ(boxes.prompts(),
            QStringList{"WARNING !!!! The predicted value is greater than has previously been experienced. TAKE CARE"});
  boxes.clear();
  p.PredictMax(3) = 90.0;
  p.PredictMin(3) = 66.0;
  ComputePatternAnswer(1, valueTexts(1));
  EXPECT_EQ(boxes.prompts(),
            QStringList{"WARNING !!!! The predicted value is lower than has previously been experienced. TAKE CARE"});
  boxes.clear();
  ComputePatternAnswer(5, valueTexts(5));  // missing inputs: never a warning
  programSettings().ExtrapolationWarnings = false;
  ComputePatternAnswer(1, valueTexts(1));
  EXPECT_TRUE(boxes.shown().empty());
}

TEST_F(PatternAnswerTest, AClassifierAnswerOfExactlyZeroIsFalse) {
  buildHandModel({.classifier = true});
  ComputeSeenRanges();
  const PatternAnswer first = ComputePatternAnswer(1, valueTexts(1));
  EXPECT_EQ(evaluation().NetOutput, 0.0);
  EXPECT_EQ(first.answer, "False");
  EXPECT_EQ(first.actual, "True");
  EXPECT_EQ(first.error, "yes");
  const PatternAnswer missing = ComputePatternAnswer(5, valueTexts(5));
  EXPECT_EQ(missing.answer, "missing");
  EXPECT_EQ(missing.error, "n/a");
  EXPECT_TRUE(boxes.shown().empty()) << "a classifier is never warned about its range";
}

}  // namespace

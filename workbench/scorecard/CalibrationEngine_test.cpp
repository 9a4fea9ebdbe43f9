// The calibration checks on hand-worked field sets, and which target value is good.
#include "workbench/scorecard/Calibration.h"

#include "data/PatternSet.h"
#include "platform/MsgBox.h"
#include "platform/testing/Responders.h"

#include <gtest/gtest.h>
#include <stdexcept>

namespace {

const QString kInvalid = QStringLiteral("Invalid data for calibration selections.");

// Loads the smallest pattern set the checks need: one input, and the output at index 2 with the
// range 0 to 1. In these tests "1" is therefore the output's largest value, "0" its smallest, and
// "0.5" neither.
class CalibrationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    resetPatternSet();
    PatternSet& p = patternSet();
    p.NumInputs = 1;
    p.BiasIndex = 2;
    // The bounds 1 to 2 must take in BiasIndex, or both output values would read as 0.
    p.FieldMax.redim(1, 2);
    p.FieldMin.redim(1, 2);
    p.FieldMax(2) = 1.0;  // the output, in field units
    p.FieldMin(2) = 0.0;
    boxes.clear();
  }
  // The pattern set is shared by the whole program, so the range set above is dropped before
  // another test runs.
  void TearDown() override { resetPatternSet(); }
  // The values follow the order of the struct's members: good flag, good fraction, bad fraction,
  // score at the odds, odds, points. Moving a member in CalibrationFields would silently shift
  // them, since all are strings.
  static CalibrationFields valid() { return {"1", "1", "1", "600", "60", "20"}; }
  ScopedMsgBoxResponder boxes;
};

// Every field in turn made unusable, in the order the checks run; each gives the one
// message with the information icon.
TEST_F(CalibrationTest, EachFieldThatCannotBeUsedIsRefused) {
  struct Case {
    const char* what;
    QString CalibrationFields::*field;
    const char* text;
    bool ok;
  };
  // "6OO" is spelt with two letters O, so it is text and not 600. The blank odds are trimmed to an
  // empty text, which is refused before any conversion.
  const Case cases[] = {
      {"bad fraction empty", &CalibrationFields::badFraction, "", false},
      {"good fraction text", &CalibrationFields::goodFraction, "one", false},
      {"score at odds text", &CalibrationFields::korX, "6OO", false},
      {"odds empty", &CalibrationFields::korY, " ", false},
      {"points text", &CalibrationFields::korZ, "20pts", false},
      {"odds 0", &CalibrationFields::korY, "0", false},
      {"points 0", &CalibrationFields::korZ, "0", false},
      {"good flag text", &CalibrationFields::goodFlag, "good", false},
      {"good flag between", &CalibrationFields::goodFlag, "0.5", false},
      // The scoring code takes log(fraction) and log(odds): both must be above 0.
      {"bad fraction 0", &CalibrationFields::badFraction, "0", false},
      {"good fraction negative", &CalibrationFields::goodFraction, "-2", false},
      {"odds negative", &CalibrationFields::korY, "-60", false},
      // Points per doubling may be negative (a score that falls with the odds).
      {"points negative", &CalibrationFields::korZ, "-20", true},
      {"score at odds negative", &CalibrationFields::korX, "-600", true},
      {"good flag smallest", &CalibrationFields::goodFlag, "0", true},
      {"comma decimal", &CalibrationFields::goodFraction, "0,5", true},
      {"point decimal", &CalibrationFields::badFraction, "2.5", true},
      {"blanks around", &CalibrationFields::korY, " 60 ", true},
  };
  for (const Case& c : cases) {
    boxes.clear();
    CalibrationFields f = valid();
    // Only the field named by the member pointer changes. The other five stay usable, so a refusal
    // can come from that field alone.
    f.*c.field = QString::fromLatin1(c.text);
    EXPECT_EQ(checkCalibrationValues(f), c.ok) << c.what;
    if (c.ok) {
      EXPECT_TRUE(boxes.shown().empty()) << c.what;
    } else {
      // Asserted rather than expected, because front() on the next line needs at least one box.
      ASSERT_EQ(boxes.prompts(), QStringList{kInvalid}) << c.what;
      EXPECT_EQ(boxes.shown().front().buttons, vbInformation | vbOKOnly) << c.what;
    }
  }
}

TEST_F(CalibrationTest, NumbersWithCommaOrPointReadAlike) {
  const struct { const char* text; bool number; double value; } cases[] = {
      {"0,5", true, 0.5}, {"0.5", true, 0.5}, {" 12 ", true, 12}, {"-3,25", true, -3.25},
      {"", false, 0},     {"abc", false, 0},  {"1.2.3", false, 0}, {"5abc", false, 0},
  };
  for (const auto& c : cases) {
    // Both functions are run on the same text: where the first says no number, the second must
    // give 0.
    EXPECT_EQ(isTypedNumber(QString::fromLatin1(c.text)), c.number) << c.text;
    EXPECT_DOUBLE_EQ(typedNumber(QString::fromLatin1(c.text)), c.value) << c.text;
  }
}

TEST_F(CalibrationTest, GoodBadCodeFromTheOutputsLargestOrSmallestValue) {
  EXPECT_EQ(getGoodBadCode("1"), "2");
  EXPECT_EQ(getGoodBadCode("0"), "1");
  EXPECT_EQ(getGoodBadCode("1,0"), "2");
  EXPECT_TRUE(boxes.shown().empty());
  // A number that is neither end of the range still yields "2", but only after the message.
  EXPECT_EQ(getGoodBadCode("0.5"), "2");
  EXPECT_EQ(boxes.prompts(), QStringList{"Invalid target value in calibration"});
  EXPECT_THROW(getGoodBadCode("good"), std::invalid_argument);

  // One output value only: both tests match, the largest wins.
  patternSet().FieldMin(2) = 1.0;
  // Removes the message left by "0.5" above, so the last check covers only the calls made with
  // equal output values.
  boxes.clear();
  EXPECT_TRUE(checkCalibrationValues(valid()));
  EXPECT_EQ(getGoodBadCode("1"), "2");
  EXPECT_TRUE(boxes.shown().empty());
}

}  // namespace

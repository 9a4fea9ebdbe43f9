// The scorecard's SAS step: its drop and keep lists, the calibration constants, the score
// with its constant K, the two options and the konst worked by hand for both good/bad codes.
#include "workbench/codegen/ScorecardCode.h"

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

namespace {

// Fills a code context in memory with one variable, Age, and fixed calibration figures, so that
// the SAS writer and scorecardKonst can be tested without a window or a data file. The tests
// choose the weight, the population log odds and the good/bad code, change further fields on their
// own copy, then compare the returned text or number with literals. The weight sits at index 1 of
// ModelCoefficients, and the spline text at code format 0, step 1.
CodeContext oneVariable(double weight, double population, const char* goodBad) {
  CodeContext c;
  c.View = "credit";
  c.OutputName = "Bad";
  c.Prefixes = SetOutputPrefixes(false);
  c.ScorecardVars = {"Age"};
  c.ModelCoefficients.redim(0, 1);
  c.ModelCoefficients(1) = weight;
  ScorecardModel& m = c.Scorecard;
  m.Stored = true;
  m.PopulationValue = population;
  m.SplineScale = 1;
  m.SplineCode.redim(0, 3, 1, 1);
  m.SplineCode(0, 1) = " /* LOG ODDS Age */\r\n IF Age < 30 THEN Prob_Age = 0.5;";
  m.ScoreName.redim(0, 0);
  m.ScoreName(0) = "Model_Bad";
  m.TransformCoefficients.redim(0, 1);
  m.TransformCoefficients(0) = -0.25;
  m.TransformCoefficients(1) = 1.5;
  m.GoodMultiplier = 4;
  m.GoodBadCode = goodBad;
  m.ScoreAtStandardOdds = 600;
  m.StandardOdds = 60;
  m.PointsToDoubleOdds = 20;
  m.ScoreSplineCode.redim(0, 3);
  m.ScoreSplineCode(0) = " /* PROBABILITY Model_Bad */\r\n IF Model_Bad < 1 THEN Prob_Model_Bad = 0.1;";
  return c;
}

TEST(ScorecardSas, AOneVariableStep) {
  CodeContext c = oneVariable(2.0, -1.75, "2");
  c.Filter.UseSubPop = true;
  // Age is both a scorecard variable and a filter field, and Income has two conditions, so the
  // keep list below meets both kinds of duplicate and must still name each field once.
  c.Filter.Conditions = {{"Age", ">", "20"}, {"Income", ">", "1000"}, {"Income", "<", "90000"}};
  const QString text = writeScorecardSAS(c);
  EXPECT_TRUE(text.startsWith(" /* \r\n\tThis SAS® code generates a probability")) << text.toStdString();
  EXPECT_TRUE(text.contains("\r\n\tA B C M \r\n\talpha_1-alpha_1\r\n\tProb_Age\r\n\tScore_Age\r\n\t);\r\n\r\n SET credit\r\n"
                            "\t(keep = \r\n\tAge\r\n\tIncome\r\n\tBad\r\n\t);\r\n\r\n\r\n"))
      << "a filter field listed once, the output last: " << text.toStdString();
  EXPECT_TRUE(text.contains("\t good_multiplier = 4 ; \t /* how should we")) << text.toStdString();
  EXPECT_TRUE(text.contains("\t kor_gb = 2 ; \t\t /* higher target")) << text.toStdString();
  // The stored spline text has no tabs; the step is expected to indent both of its lines by one.
  // SplineScale 1 is what makes the heading and the population line speak of log odds.
  EXPECT_TRUE(text.contains(" /* STEP 2 - Convert the inputs to log odds using linear splines */\r\n\t\r\n"
                            "\t /* --- population log odds = -1.75 ---*/\r\n\t\r\n\t /* LOG ODDS Age */\r\n\t IF Age < 30"))
      << text.toStdString();
  // K = 2 * -1.75 = -3.5: minus in the sum, a plus sign in option 2's coeff line.
  EXPECT_TRUE(text.contains("\t Model_Bad = \r\n\t (Prob_Age * 2)+\r\n\t -3.5\r\n\t ;")) << text.toStdString();
  // Taking away a K of -3.5 is written as +3.5. For a score of 1 the line gives coeff = -0.25 +
  // 4.5 * 1.5 = 6.5.
  EXPECT_TRUE(text.contains(" coeff = beta0 + (( Model_Bad +3.5 ) * beta1 ) ;")) << text.toStdString();
  EXPECT_TRUE(text.contains("\t n = 1;\t/* number of variables in model */")) << text.toStdString();
  EXPECT_TRUE(text.contains("\t Score_Age\t = C + ( M * alpha_1 * Prob_Age ) ;")) << text.toStdString();
  EXPECT_TRUE(text.contains("\t Korvalen_Calibrated_Score2 = \r\n\t Score_Age + \r\n\t konst ; \r\n\t\r\n\t\r\n Run;"))
      << text.toStdString();
}

TEST(ScorecardSas, KonstByHandForBothGoodBadCodes) {
  // 600 + 20 ln(4 / 60) / ln 2 = 521.8621880878 and 600 - 20 ln(4 * 60) / ln 2 = 441.8621880878
  // (worked with a calculator).
  EXPECT_NEAR(scorecardKonst(oneVariable(1, 0, "2").Scorecard), 521.8621880878, 1e-9);
  // Code "1" turns the odds of 60 into 1/60 and the 20 points into -20, so 4 / 60 becomes 4 * 60 =
  // 240 and the log term is subtracted.
  EXPECT_NEAR(scorecardKonst(oneVariable(1, 0, "1").Scorecard), 441.8621880878, 1e-9);
  // The step also shows konst as a worked number in a SAS comment. The match is by character,
  // blanks included, so a change in number format fails here.
  EXPECT_TRUE(writeScorecardSAS(oneVariable(1, 0, "1")).contains("/* (= 441.86218808783  ) */"));
}

TEST(ScorecardSas, ShortNamesAndNoStoredScorecard) {
  CodeContext c = oneVariable(1, 0, "2");
  c.Prefixes = SetOutputPrefixes(true);
  c.Scorecard.ScoreName(0) = "M_Bad";
  // The spline is finished text that already holds its prefix, so it has to be changed along with
  // Prefixes; left as it was, its Prob_Age would fail the first check below.
  c.Scorecard.SplineCode(0, 1) = " /* LOG ODDS Age */\r\n IF Age < 30 THEN P_Age = 0.5;";
  const QString text = writeScorecardSAS(c);
  EXPECT_FALSE(text.contains("Prob_Age"));
  EXPECT_TRUE(text.contains("\t S_Age\t = C + ( M * alpha_1 * P_Age ) ;"));
  EXPECT_TRUE(text.contains("  P_M_Bad = 1 - prob_bad;"));
  // A default record has Stored false, and the writer must refuse it with an exception even though
  // the rest of the context is still filled.
  c.Scorecard = ScorecardModel();
  EXPECT_THROW(writeScorecardSAS(c), std::runtime_error);
}

}  // namespace

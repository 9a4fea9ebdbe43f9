// The SPSS writer's text: a small logistic model to the byte, the neural clamp lines, the
// recoding-only run and an ensemble member's save list, and names SPSS cannot hold failing
// through the writer's own error path.
#include "workbench/codegen/SpssCode.h"

#include "platform/MsgBox.h"
#include "platform/testing/QStringPrinter.h"
#include "platform/testing/Responders.h"
#include "workbench/codegen/SmallLogisticModel_test.h"
#include "workbench/setup/Workbench.h"
#include "platform/LineBreak.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {


// Gives each test a context of its own with the view named credit, which the test then alters to
// suit its case.
CodeContext smallModel() {
  CodeContext c = smallLogisticModel();
  c.View = "credit";
  return c;
}

TEST(SpssCode, ASmallLogisticModelToTheByte) {
  // Joined with CRLF these lines are the whole syntax, blank lines and trailing blanks included,
  // so a change of spacing in the writer has to be made here too. The coefficient -2E-05 pins the
  // exponent form of small numbers.
  const QStringList lines = {
      "", "*** This SPSS® code is a logistic regression model trained with the BFGS algorithm ***",
      "*** NOTE - do not use user defined missing codes in your SPSS data file, keep missing as missing.", "", "", "",
      "*** recode ***", "", "\t", "\tCompute Age_Missing = 0 .", "\tIF (MISSING(Age)) ", "\t\tAge_Missing = 1 .", "",
      "\tIF (MISSING(Age)) ", "\t\tAge = 33 .", "", "\t", "\tCompute Region_East = 0 .", "\tIF Region = 'East'",
      "\t\tRegion_East = 1 .", "", "", "*** normalise variables ***", "", "\tCOMPUTE var_1 = Age_Missing .",
      "\tCOMPUTE var_2 = 2.0 * ((Age) / (80.0) - 0.5) .", "\tCOMPUTE var_3 = Region_East .", "", "",
      "*** logistic regression - BFGS ***", "", "\tCOMPUTE coeff =", "\t\t-0.5 +", "\t\t(var_1 * 0.25) + ",
      "\t\t(var_2 * 1.5) + ", "\t\t(var_3 * -2E-05) ", "\t\t.", "", "\tCOMPUTE Prob_Bad = 1 / (1 + Exp(-1 * coeff)) .", "",
      "EXECUTE .", "", "", "*** Save the file ***", "", "SAVE OUTFILE = 'C:\\Korvalen_Logistic.sav'", "\t/Keep = ",
      "\tAge", "\tAge", "\tRegion", "\tProb_Bad", "\tBad", "\t."};
  const QStringList got = buildSpssConversion(smallModel(), true).split(kCrLf);
  // Line by line comparison names the place of a difference, where comparing two whole texts would
  // only print both. Going on to the longer list also covers text after the last expected line.
  for (qsizetype i = 0; i < std::max(got.size(), lines.size()); ++i)
    EXPECT_EQ(got.value(i).toStdString(), lines.value(i).toStdString()) << "line " << i;
}

TEST(SpssCode, TheHiddenSumIsHeldAtTwentyAndTheCalibrationComesAfterTheNet) {
  CodeContext c = smallModel();
  c.Algorithm = kNeuralNetwork;
  // In a network ModelCoefficients holds only the calibration, a constant and a slope; the net's
  // own weights are in OutputWeights and HiddenWeights, whose index 0 is the constant.
  c.ModelCoefficients.redim(0, 1);
  c.ModelCoefficients(0) = 0.2;
  c.ModelCoefficients(1) = 1.75;
  c.OutputWeights.redim(0, 1);
  c.OutputWeights(0) = -0.35;
  c.OutputWeights(1) = 1.1;
  c.HiddenWeights.redim(0, 3, 1, 1);
  const QString text = buildSpssConversion(c, true);
  // The two limits must follow the finished sum, since they overwrite hval_1 in place. For a tanh
  // unit this costs nothing: at 20 it differs from 1 by about 8.5E-18, less than a double can show
  // beside 1.
  EXPECT_TRUE(text.contains("(var_3 * 0) .\r\n\tIF (hval_1 > 20) hval_1 = 20 .\r\n\tIF (hval_1 < -20) hval_1 = -20 .\r\n"))
      << text.toStdString();
  EXPECT_TRUE(text.contains("\tCOMPUTE coeff =\r\n\t-0.35\r\n")) << text.toStdString();
  // The slope multiplies the net alone. Adding 0.2 first would scale the constant by 1.75 as well
  // and shift the probabilities.
  EXPECT_TRUE(text.contains("\tCOMPUTE coeff = 0.2 + coeff * 1.75 .")) << text.toStdString();
}

TEST(SpssCode, RecodingOnlyRunAndEnsembleMemberSaveLists) {
  CodeContext c = smallModel();
  c.Algorithm = kDataRecoding;
  c.Filter.UseSubPop = true;
  c.Filter.Conditions = {{"Age", ">", "30"}};
  // The filter is set on purpose before a recoding run, to check that this run ignores it; the
  // same condition is expected in the model's text further down.
  QString text = buildSpssConversion(c, false);
  EXPECT_TRUE(text.startsWith("\r\n*** This SPSS® code converts the source data in the following way..."));
  EXPECT_FALSE(text.contains("var_"));
  EXPECT_FALSE(text.contains("Age > 30")) << "no filter";
  EXPECT_TRUE(text.endsWith("/Keep = \r\n\tAge\r\n\tAge\r\n\tRegion\r\n\tBad\r\n\t.")) << text.toStdString();
  c = smallModel();
  c.Filter.UseSubPop = true;
  c.Filter.Conditions = {{"Age", ">", "30"}};
  text = buildSpssConversion(c, true);
  EXPECT_TRUE(text.contains("\r\n*** IF\t (\r\n*** \tAge > 30\r\n*** \t);\r\n")) << text.toStdString();
  // Member number, model name and key each show up in the text: 3 in Prob_3, model3 in the file's
  // name and ApplicantID at the head of the save list.
  c.EnsembleMode = true;
  c.EnsembleMember = 3;
  c.ModelName = "model3";
  c.PrimaryKeyName = "ApplicantID";
  text = buildSpssConversion(c, true);
  EXPECT_TRUE(text.endsWith("SAVE OUTFILE = 'C:\\model3.sav'\r\n\t/Keep = \r\n\tApplicantID\r\n\tProb_3\r\n\t."))
      << text.toStdString();
  EXPECT_TRUE(text.contains("COMPUTE Prob_3 = 1 / (1 + Exp(-1 * coeff)) ."));
}

TEST(SpssCode, ANameSpssCannotHoldFailsTheWriter) {
  struct Case { const char* name; bool holds; };
  // The refused names each break one rule: a leading digit, a blank, a quote, a closing period, a
  // reserved word or a bracket. WITH and and show that reserved words are caught in either letter
  // case.
  for (const Case& k : {Case{"Age", true}, {"@x.1", true}, {"$a_b#", true}, {"1st", false}, {"two words", false},
                        {"a'b", false}, {"ends.", false}, {"WITH", false}, {"and", false}, {"x)", false}})
    EXPECT_EQ(isSpssName(k.name), k.holds) << k.name;
  CodeContext c = smallModel();
  c.Recode[2] = {"Region East", "Region", "'East'", "Region", "'East'", ""};
  ScopedMsgBoxResponder boxes;
  EXPECT_EQ(GetSPSSConversion(c, true, true, true), "");
  EXPECT_EQ(boxes.prompts(), QStringList{"Error in Sub GetSPSSConversion\n\"Region East\" is not a name SPSS can hold"});
}

}  // namespace

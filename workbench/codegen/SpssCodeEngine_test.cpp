// The SPSS writer's text: a small logistic model to the byte, the neural clamp lines, the
// recoding-only run and an ensemble member's save list, and names SPSS cannot hold tidied
// apart with a comment naming each, run by PSPP.
#include "workbench/codegen/SpssCode.h"

#include "platform/MsgBox.h"
#include "platform/office/SpssSession.h"
#include "platform/testing/Engines.h"
#include "platform/testing/QStringPrinter.h"
#include "platform/testing/Responders.h"
#include "workbench/codegen/SmallLogisticModel_test.h"
#include "workbench/setup/Workbench.h"
#include "platform/LineBreak.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <iterator>

namespace {


// The shared small model, read from a view named credit. It is returned by value, so each test
// changes its own context before the syntax is written.
CodeContext smallModelOnCredit() {
  CodeContext c = smallLogisticModel();
  c.View = "credit";
  return c;
}

// An empty string in the list is a blank line, and the first one stands for the line break the
// syntax opens with. The Age line maps 0..80 to -1..+1 with the zero minimum left out: an Age of
// 20 gives 2.0 * (0.25 - 0.5) = -0.5. The last coefficient has no plus sign after it, and the lone
// period below it ends the COMPUTE.
TEST(SpssCode, ASmallLogisticModelToTheByte) {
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
      "\tAge_Missing", "\tAge", "\tRegion_East", "\tProb_Bad", "\tBad", "\t."};
  const QStringList got = buildSpssConversion(smallModelOnCredit(), true).split(kCrLf);
  // The loop runs to the longer list, and value() gives an empty string past an end, so a surplus
  // or absent line of text is reported as a mismatch and not as an index failure.
  for (qsizetype i = 0; i < std::max(got.size(), lines.size()); ++i)
    EXPECT_EQ(got.value(i).toStdString(), lines.value(i).toStdString()) << "line " << i;
}

TEST(SpssCode, TheHiddenSumIsHeldAtTwentyAndTheCalibrationComesAfterTheNet) {
  CodeContext c = smallModelOnCredit();
  c.Algorithm = kNeuralNetwork;
  c.ModelCoefficients.redim(0, 1);
  c.ModelCoefficients(0) = 0.2;
  c.ModelCoefficients(1) = 1.75;
  c.OutputWeights.redim(0, 1);
  c.OutputWeights(0) = -0.35;
  c.OutputWeights(1) = 1.1;
  // The first index holds the constant and the three inputs, the second the only hidden unit. The
  // weights stay zero, hence the "var_3 * 0" expected below.
  c.HiddenWeights.redim(0, 3, 1, 1);
  const QString text = buildSpssConversion(c, true);
  EXPECT_TRUE(text.contains("(var_3 * 0) .\r\n\tIF (hval_1 > 20) hval_1 = 20 .\r\n\tIF (hval_1 < -20) hval_1 = -20 .\r\n"))
      << text.toStdString();
  EXPECT_TRUE(text.contains("\tCOMPUTE coeff =\r\n\t-0.35\r\n")) << text.toStdString();
  // coeff is assigned twice, first the net and then its calibration: a net of -0.35 becomes 0.2 +
  // -0.35 * 1.75 = -0.4125.
  EXPECT_TRUE(text.contains("\tCOMPUTE coeff = 0.2 + coeff * 1.75 .")) << text.toStdString();
}

TEST(SpssCode, RecodingOnlyRunAndEnsembleMemberSaveLists) {
  CodeContext c = smallModelOnCredit();
  c.Algorithm = kDataRecoding;
  c.Filter.UseSubPop = true;
  c.Filter.Conditions = {{"Age", ">", "30"}};
  QString text = buildSpssConversion(c, false);
  EXPECT_TRUE(text.startsWith("\r\n*** This SPSS® code converts the source data in the following way..."));
  EXPECT_FALSE(text.contains("var_"));
  EXPECT_FALSE(text.contains("Age > 30")) << "no filter";
  EXPECT_TRUE(text.endsWith("/Keep = \r\n\tAge_Missing\r\n\tAge\r\n\tRegion_East\r\n\tBad\r\n\t.")) << text.toStdString();
  // A fresh model is needed here, because the recoding algorithm set above would keep both the
  // filter and the probability out of the text.
  c = smallModelOnCredit();
  c.Filter.UseSubPop = true;
  c.Filter.Conditions = {{"Age", ">", "30"}};
  text = buildSpssConversion(c, true);
  // For a model the filter's condition appears on comment lines only, so it informs the reader and
  // does not select records.
  EXPECT_TRUE(text.contains("\r\n*** IF\t (\r\n*** \tAge > 30\r\n*** \t);\r\n")) << text.toStdString();
  c.EnsembleMode = true;
  c.EnsembleMember = 3;
  c.ModelName = "model3";
  c.PrimaryKeyName = "ApplicantID";
  text = buildSpssConversion(c, true);
  // A member saves just the key and its own probability, in a file named after the model, so the
  // numbered columns of several members can sit side by side.
  EXPECT_TRUE(text.endsWith("SAVE OUTFILE = 'C:\\model3.sav'\r\n\t/Keep = \r\n\tApplicantID\r\n\tProb_3\r\n\t."))
      << text.toStdString();
  EXPECT_TRUE(text.contains("COMPUTE Prob_3 = 1 / (1 + Exp(-1 * coeff)) ."));
}

// A model whose output and one flag have blanks in their names, beside a flag that holds the
// tidied name already.
CodeContext spacedModel() {
  CodeContext c = smallModelOnCredit();
  c.OutputName = "has card";
  // The two flags differ by a blank against an underscore in the name and by letter case in the
  // category. Tidying the first without looking at the second would call both Region_East.
  c.Recode[2] = {"Region East", "Region", "'East'", "Region", "'East'", ""};
  c.Recode.push_back({"Region_East", "Region", "'EAST'", "Region", "'EAST'", ""});
  // Four recoded inputs need coefficients 0 to 4: 0.5, 0.25, 0, -0.25 and -0.5. The region flags
  // get different weights, so swapping them would show in the probability.
  c.ModelCoefficients.redim(0, 4);
  for (int i = 0; i <= 4; ++i) c.ModelCoefficients(i) = 0.5 - 0.25 * i;
  return c;
}

// A name SPSS cannot hold is tidied as the flags are, kept apart from a field that holds the
// tidied name already, and a comment names the original.
TEST(SpssCode, NamesSpssCannotHoldAreTidiedApartAndNamed) {
  struct Case { const char* name; bool holds; };
  for (const Case& k : {Case{"Age", true}, {"@x.1", true}, {"$a_b#", true}, {"1st", false}, {"two words", false},
                        {"a'b", false}, {"ends.", false}, {"WITH", false}, {"and", false}, {"x)", false}})
    EXPECT_EQ(isSpssName(k.name), k.holds) << k.name;
  // A failure inside GetSPSSConversion would surface as a message box, so an empty list of prompts
  // shows that tidying is not treated as an error.
  ScopedMsgBoxResponder boxes;
  const QString text = GetSPSSConversion(spacedModel(), true, true, true);
  EXPECT_TRUE(boxes.prompts().isEmpty()) << boxes.prompts().join("|").toStdString();
  // The flag that already has a valid name keeps it although it stands later in the recode table,
  // and the tidied one takes the suffix _2. The var_ numbers still follow the table's order.
  for (const char* part : {"*** Names SPSS cannot hold are tidied:\r\n*** Region_East_2 is the field Region East\r\n"
                           "*** Prob_has_card is the field Prob_has card\r\n*** has_card is the field has card\r\n\r\n",
                           "\tCompute Region_East_2 = 0 .\r\n\tIF Region = 'East'\r\n\t\tRegion_East_2 = 1 .",
                           "\tCOMPUTE var_3 = Region_East_2 .", "\tCOMPUTE var_4 = Region_East .",
                           "\tCOMPUTE Prob_has_card = 1 / (1 + Exp(-1 * coeff)) ."})
    EXPECT_TRUE(text.contains(part)) << part << "\n" << text.toStdString();
  EXPECT_TRUE(text.endsWith("/Keep = \r\n\tAge_Missing\r\n\tAge\r\n\tRegion_East_2\r\n\tRegion_East\r\n\tProb_has_card\r\n\thas_card\r\n\t."))
      << text.toStdString();
}

// The same syntax, and that of the recoding-only run, run by PSPP on records whose variables
// carry the tidied names: every probability is the model's, worked out here from the
// coefficients, and a missing Age is 33.
TEST(SpssCode, TidiedNamesRunInPspp) {
  KOR_NEED_ENGINE(korHaveProgram("pspp"), "pspp");
  struct Row { const char* age; const char* region; };
  // Between them the records set either region flag or neither, and leave Age missing both with a
  // flag and without one.
  const Row rows[] = {{"20", "East"}, {"", "EAST"}, {"79", "West"}, {"41", "East"}, {"", "South"}};
  QString data;
  for (const Row& r : rows) data += QString::fromLatin1(r.age) + "," + r.region + ",1\n";
  for (int algorithm : {kLogisticRegression, kDataRecoding}) {
    // Each algorithm gets its own directory, so the second run cannot read the file saved by the
    // first.
    QTemporaryDir dir;
    CodeContext c = spacedModel();
    c.Algorithm = algorithm;
    QFile csv(dir.filePath("rows.csv"));
    ASSERT_TRUE(csv.open(QIODevice::WriteOnly));
    csv.write(data.toLatin1());
    csv.close();
    const QString syntax = "GET DATA /TYPE=TXT /FILE='" + dir.filePath("rows.csv") +
                           "' /ARRANGEMENT=DELIMITED /DELCASE=LINE /FIRSTCASE=1 /DELIMITERS=\",\"\n"
                           "  /VARIABLES=Age F8.0 Region A8 has_card F1.0.\n" +
                           buildSpssConversion(c, true) + "\n";
    QFile sps(dir.filePath("score.sps"));
    ASSERT_TRUE(sps.open(QIODevice::WriteOnly));
    sps.write(syntax.toUtf8());
    sps.close();
    QProcess p;
    p.setWorkingDirectory(dir.path());
    p.start(QStringLiteral("pspp"), {QStringLiteral("score.sps")});
    ASSERT_TRUE(p.waitForFinished(120000));
    ASSERT_EQ(p.exitCode(), 0) << algorithm << "\n" << p.readAllStandardOutput().toStdString();
    QStringList names;
    std::vector<std::vector<double>> columns;
    QString error;
    ASSERT_TRUE(readSpssNumbers(dir.filePath("C:\\Korvalen_Logistic.sav"), &names, &columns, &error)) << error.toStdString();
    const qsizetype age = names.indexOf("Age");
    ASSERT_GE(age, 0) << names.join(' ').toStdString();
    const qsizetype prob = names.indexOf("Prob_has_card");
    // The probability column must be there for the logistic run and absent from the recoding run.
    ASSERT_EQ(prob >= 0, algorithm == kLogisticRegression) << names.join(' ').toStdString();
    ASSERT_EQ(columns[size_t(age)].size(), std::size(rows));
    for (size_t k = 0; k < std::size(rows); ++k) {
      const bool missing = QString::fromLatin1(rows[k].age).isEmpty();
      const double ageValue = missing ? 33 : QString::fromLatin1(rows[k].age).toDouble();
      EXPECT_EQ(columns[size_t(age)][k], ageValue) << "row " << k;
      if (prob < 0) continue;
      // The inputs in coefficient order, with the constant's 1 first. For the record 20, East they
      // are 1, 0, -0.5, 1, 0, so z = 0.5 - 0.25 = 0.25 and the probability is about 0.562. Age's
      // own coefficient is 0, so the filled value is proved by the Age comparison above.
      const double x[] = {1, missing ? 1.0 : 0.0, 2.0 * (ageValue / 80.0 - 0.5),
                          QString::fromLatin1(rows[k].region) == "East" ? 1.0 : 0.0,
                          QString::fromLatin1(rows[k].region) == "EAST" ? 1.0 : 0.0};
      double z = 0;
      for (int i = 0; i <= 4; ++i) z += c.ModelCoefficients(i) * x[i];
      EXPECT_NEAR(columns[size_t(prob)][k], 1 / (1 + std::exp(-z)), 1e-12) << "row " << k;
    }
  }
}

}  // namespace

// The code page without a window: a state record filled by hand (a two-unit network on age
// and one Region flag) gives the same SAS text as the writer's own hand-checked case, the
// context's keepers write the SQL Server form and key back into the record, and each
// algorithm and format gives its text, its colouring or its notice.
#include "workbench/codegen/CodePage.h"

#include "data/DataSelection.h"
#include "data/PatternSet.h"
#include "platform/testing/Responders.h"
#include "workbench/codegen/CodeFormats.h"
#include "workbench/codegen/ScorecardModel.h"
#include "workbench/setup/ClassifierState.h"
#include "workbench/setup/RecodeTable.h"
#include "workbench/setup/Workbench.h"
#include "workbench/trainers/LogisticBackprop.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// The shared records and the record as a finished network build leaves them.
struct TwoUnitNetwork {
  // The constructor writes into this record, and the contexts made from it write back into it, so
  // it has to outlive each context a test takes.
  ClassifierState state;
  TwoUnitNetwork() {
    // These three records are shared by the whole program and outlive a test. Without the resets,
    // fields or recode rows left by an earlier test would show up in this network's text.
    resetDataSelection();
    resetPatternSet();
    resetWorkbench();
    DataSelection& s = dataSelection();
    s.View = "credit";
    s.OutputName = "bad";
    s.InputNames = {"age"};
    s.MarkerNames = {"Region"};
    // The index counts from 0, so 0 means one marker, Region.
    s.LastMarkerIndex = 0;
    PatternSet& p = patternSet();
    // Field numbers start at 1: field 1 is age with the range 0 to 80, field 2 the Region flag
    // with 0 to 1. The range drives the normalising line: 2.0 * (age / 80.0 - 0.5) takes age 0 to
    // -1, 40 to 0 and 80 to 1, while the 0 to 1 flag is passed through unscaled as var_2.
    p.FieldMin.redim(1, 2);
    p.FieldMax.redim(1, 2);
    p.FieldMin(1) = 0;
    p.FieldMax(1) = 80;
    p.FieldMin(2) = 0;
    p.FieldMax(2) = 1;
    Workbench& bench = workbench();
    clearRecodeTable(bench, 1);
    // The order of the rows gives the variables their numbers: age becomes var_1 and Region_East
    // var_2. The marker's value keeps its quotes because it goes into the IF statement as it
    // stands.
    addRecodeRow(bench, "age", "age", kContinuousValue, "40", 1, 0);
    addRecodeRow(bench, "Region_East", "Region", "'East'", "", 0, 1);
    state.ModelName = "Korvalen_ProbNet";
    state.Prefixes = SetOutputPrefixes(false);
    // The outer logistic step, coeff = 0.25 + coeff * 1.5, applied to the network's own sum.
    state.Coefficients.redim(0, 1);
    state.Coefficients(0) = 0.25;
    state.Coefficients(1) = 1.5;
    BackpropState& net = backpropState(state);
    net.OutputWeights.redim(0, 2);
    // Element 0 is the constant, elements 1 and 2 weigh the two tanh units.
    net.OutputWeights(0) = -0.5;
    net.OutputWeights(1) = 0.8;
    net.OutputWeights(2) = -1.1;
    net.HiddenWeights.redim(0, 2, 1, 2);
    // Row 0 holds the constants of the hidden units, rows 1 and 2 their weights for var_1 and
    // var_2; a column is a unit. Unit 1 is therefore tanh(0.3 + var_1 * 0.5 + var_2 * -2).
    const double w[3][2] = {{0.3, -0.2}, {0.5, 1.25}, {-2, 0.125}};
    for (int i = 0; i <= 2; ++i)
      for (int h = 1; h <= 2; ++h) net.HiddenWeights(i, h) = w[i][h - 1];
  }
  ~TwoUnitNetwork() {
    resetDataSelection();
    resetPatternSet();
    resetWorkbench();
  }
  // The record does not say which algorithm it is for, so that is added here. Each call reads the
  // record afresh, which lets a test change the record and see the change in its next context.
  CodeContext context() {
    CodeContext c = codeContextFrom(state);
    c.Algorithm = kNeuralNetwork;
    return c;
  }
};

// The writer's own exact text for this network (its SAS writer test).
const char* const kNetworkSas =
    "\r\n /*\r\nThis SAS\u00ae code is a neural network with tanh hidden units and a logistic output unit.\r\n*/\r\n\r\n"
    "DATA Korvalen_ProbNet\r\n\t(Keep = \r\n\tage\r\n\tRegion_East\r\n\tProb_bad\r\n\tbad\r\n\t) ;\r\nSET credit ;"
    "\r\n\r\n\t /* recode */\r\n\tIF Region = 'East' THEN\r\n\t\tRegion_East = 1 ;\r\n\tELSE \r\n\t\tRegion_East = 0 ;"
    "\r\n\r\n\t /* normalise variables */\r\n\tvar_1 = 2.0 * ((age) / (80.0) - 0.5) ;\r\n\tvar_2 = Region_East ;"
    "\r\n\r\n\t /* logistic neural net */\r\n\tcoeff =\r\n\t-0.5\r\n"
    "\t +\r\n\t(tanh(0.3 + \r\n\t(var_1 * 0.5) + \r\n\t(var_2 * -2) \r\n\t) * 0.8)\r\n"
    "\t +\r\n\t(tanh(-0.2 + \r\n\t(var_1 * 1.25) + \r\n\t(var_2 * 0.125) \r\n\t) * -1.1)\r\n"
    "\t;\r\n\tcoeff = 0.25 + coeff * 1.5 ;\r\n\tProb_bad = 1 / (1 + Exp(-1 * coeff));\r\n\r\nRUN ;";

const bool kAllBlocks[3] = {true, true, true};

}  // namespace

// Checks the context on its own first, then the page made from it, so a failure tells whether the
// reading of the record or the writing of the text went wrong.
TEST(CodePageEngine, TheRecordsNetworkWritesTheSameSasAsTheWritersOwnCase) {
  TwoUnitNetwork model;
  const CodeContext c = model.context();
  EXPECT_TRUE(c.TextFields.contains("Region"));
  // A fatal check, because the next line indexes the list.
  ASSERT_EQ(c.Recode.size(), 2u);
  EXPECT_EQ(c.Recode[0].Median, "40");
  const CodePageText page = codePageText([&model] { return model.context(); }, kNeuralNetwork, kCodeSas, kAllBlocks, true);
  EXPECT_TRUE(page.Shown);
  EXPECT_FALSE(page.NotDeveloped);
  ASSERT_TRUE(page.Language.has_value());
  EXPECT_EQ(*page.Language, CodeLanguage::Sas);
  // toStdString gives UTF-8, so the registered sign in the expected literal has to be compiled as
  // UTF-8 as well.
  EXPECT_EQ(page.Text.toStdString(), kNetworkSas);
}

TEST(CodePageEngine, TheContextsKeepersWriteTheKeyAndTheSqlServerFormIntoTheRecord) {
  TwoUnitNetwork model;
  model.state.MergeKey = "ApplicantID";
  EXPECT_EQ(model.context().PrimaryKeyName, "ApplicantID");
  // Once asked, a single model's key is the efficient form's; an ensemble keeps its own.
  model.context().KeepSqlServerForm(true, "CustomerNo");
  EXPECT_TRUE(model.state.SqlServerFormAsked);
  EXPECT_TRUE(model.state.SqlServerEfficient);
  EXPECT_EQ(model.state.SqlServerKey, "CustomerNo");
  EXPECT_EQ(model.context().PrimaryKeyName, "CustomerNo");
  // The record still holds CustomerNo from the efficient form, so getting ApplicantID back shows
  // that the ensemble switch decides which key is read.
  model.state.BuildEnsemble = true;
  EXPECT_EQ(model.context().PrimaryKeyName, "ApplicantID");
  model.context().KeepPrimaryKey("LoanID");
  EXPECT_EQ(model.state.MergeKey, "LoanID");
}

TEST(CodePageEngine, EachAlgorithmAndFormatGivesItsTextColouringOrNotice) {
  const struct {
    int algorithm, format;
    bool listed;
    bool shown;
    const char* text;  // nullptr: the writer's text, whatever it is
    bool coloured, notDeveloped, asksContext;
  } cases[] = {
      {kSupportVectorMachine, kCodeSqlAccess, true, true, "svm Access - too complicated!", false, false, false},
      {kSupportVectorMachine, kCodeMySql, true, true, "svm SQL - too complicated!", false, false, false},
      {kSupportVectorMachine, kCodeSpss, true, true, "SPSS - under development", false, false, false},
      {kSupportVectorMachine, 99, true, true, "undefined", false, false, false},
      {kSupportVectorMachine, kCodeVb6, true, true, nullptr, true, false, true},
      {kScorecardBuilder, kCodeVb2005, true, true, "VB - under development", false, false, false},
      {kScorecardBuilder, kCodeSpss, true, true, "SPSS - under development", false, false, false},
      {kScorecardBuilder, 99, true, true, "undefined", false, false, false},
      {kNeuralNetwork, kCodeSpss, true, true, nullptr, true, false, true},
      {kNeuralNetwork, kCodeVb2005, true, true, nullptr, true, false, true},
      // A format past the list's: a message when the window lists formats, else nothing.
      {kNeuralNetwork, 99, true, false, nullptr, false, true, false},
      {kNeuralNetwork, 99, false, false, nullptr, false, false, false},
      {kDecisionTree, kCodeSas, true, false, nullptr, false, false, false},
  };
  // One model serves all the rows, and its context says neural network even in the support vector
  // and scorecard rows. It is the algorithm passed to codePageText that picks the branch.
  TwoUnitNetwork model;
  for (const auto& k : cases) {
    // Counts the calls for a context. Making one reads the whole record, so a fixed notice has to
    // come out without asking for it.
    int asked = 0;
    const CodePageText page = codePageText(
        [&] {
          ++asked;
          return model.context();
        },
        k.algorithm, k.format, kAllBlocks, k.listed);
    const std::string where = std::to_string(k.algorithm) + "/" + std::to_string(k.format);
    EXPECT_EQ(page.Shown, k.shown) << where;
    if (k.text) EXPECT_EQ(page.Text.toStdString(), k.text) << where;
    // Where the writer's own text is expected, the row only asks that there is some; the exact
    // wording belongs to the writers' tests.
    if (k.shown && !k.text) EXPECT_FALSE(page.Text.isEmpty()) << where;
    EXPECT_EQ(page.Language.has_value(), k.coloured) << where;
    EXPECT_EQ(page.NotDeveloped, k.notDeveloped) << where;
    EXPECT_EQ(asked > 0, k.asksContext) << where;
  }
}

TEST(CodePageEngine, AWriterWithoutItsCodeSaysSoInTheViewAndAFailureGivesItsMessage) {
  TwoUnitNetwork model;
  // The writers are shared by the program, so the set is copied here and put back below. The
  // checks in between are not fatal, so the restoring line is reached even when one fails.
  CodeWriters saved = codeWriters();
  codeWriters().Vb = nullptr;
  codeWriters().ScorecardSql = nullptr;
  // The first two pairs go through the Vb writer, one for each Visual Basic form, and the third
  // through the scorecard's SQL writer. Unlike an unknown format, a missing writer puts its notice
  // in the view and not in a message box.
  for (const auto& [algorithm, format] : {std::pair{kNeuralNetwork, kCodeVb6}, {kSupportVectorMachine, kCodeVb2005},
                                          {kScorecardBuilder, kCodeSqlServer}}) {
    const CodePageText page = codePageText([&model] { return model.context(); }, algorithm, format, kAllBlocks, true);
    EXPECT_TRUE(page.Shown);
    EXPECT_EQ(page.Text, "code not developed yet in this format") << algorithm << "/" << format;
    EXPECT_FALSE(page.Language.has_value());
  }
  codeWriters() = saved;

  ScopedMsgBoxResponder boxes;
  // The exception comes from making the context, before a writer has started, which shows that
  // this step lies inside the guard too.
  const CodePageText failed = codePageText([]() -> CodeContext { throw std::out_of_range("Subscript out of range"); },
                                           kLogisticRegression, kCodeSas, kAllBlocks, true);
  // Shown with an empty text means that the view is cleared, so code from an earlier choice does
  // not stay beside the error message.
  EXPECT_TRUE(failed.Shown);
  EXPECT_TRUE(failed.Text.isEmpty());
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_EQ(boxes.shown()[0].prompt, "Error in Sub GetSASConversion\nSubscript out of range");
}

TEST(CodePageEngine, AnEnsemblesStoredTextsByFormat) {
  ClassifierState state;
  // The second entry is a null string and the third an empty one. Null counts as no text and gives
  // "Undefined", while the empty text is returned as it is. Formats 4, -1 and one past SPSS lie
  // outside the four entries.
  state.EnsembleCode = {"sas text", QString(), "", "sql"};
  const struct {
    int format;
    const char* text;
  } cases[] = {{kCodeSas, "sas text"}, {1, "Undefined"}, {2, ""}, {3, "sql"}, {4, "Undefined"}, {-1, "Undefined"},
               {kCodeSpss + 1, "Undefined"}};
  for (const auto& k : cases) EXPECT_EQ(ensembleCodeText(state, k.format), k.text) << k.format;
}

TEST(CodePageEngine, TheStoredScorecardTakesTheCalibrationAsTyped) {
  resetPatternSet();  // the output's range 0..0: a good flag of 0 is its highest value
  ClassifierState state;
  ScorecardCalibrationTexts typed;
  typed.GoodFraction = "3";
  typed.BadFraction = "0.5";
  typed.GoodFlag = "0";
  typed.ScoreAtStandardOdds = "600";
  typed.StandardOdds = "50";
  typed.PointsToDoubleOdds = "20";
  Array2<QString> code(0, 3, 1, 1);
  Array1<QString> name(0, 0), score(0, 3);
  Array1<double> coef(0, 1);
  coef(0) = -1.25;
  coef(1) = 0.75;
  StoreScorecardModel(state, typed, 0.2, code, name, coef, 1, score);
  const ScorecardModel& stored = scorecardModel(state);
  EXPECT_TRUE(stored.Stored);
  // The good figure divided by the bad one: 3 / 0.5 = 6.
  EXPECT_DOUBLE_EQ(stored.GoodMultiplier, 6.0);
  EXPECT_DOUBLE_EQ(stored.ScoreAtStandardOdds, 600);
  EXPECT_DOUBLE_EQ(stored.StandardOdds, 50);
  EXPECT_DOUBLE_EQ(stored.PointsToDoubleOdds, 20);
  EXPECT_DOUBLE_EQ(stored.TransformCoefficients(1), 0.75);
  EXPECT_EQ(stored.SplineScale, 1);
  EXPECT_EQ(stored.GoodBadCode, "2");
  // A bads figure of 0 leaves the stored model as it was.
  typed.BadFraction = "0";
  typed.ScoreAtStandardOdds = "500";
  // The score typed was changed to 500 along with the bad figure, so finding 600 afterwards shows
  // that the failing call had not stored part of the new calibration.
  EXPECT_THROW(StoreScorecardModel(state, typed, 0.2, code, name, coef, 1, score), std::invalid_argument);
  EXPECT_DOUBLE_EQ(scorecardModel(state).ScoreAtStandardOdds, 600);
}

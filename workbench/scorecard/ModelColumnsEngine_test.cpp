// Training rows and model-score columns on small hand-made flag sets.
#include "workbench/scorecard/ModelColumns.h"

#include "data/PatternSet.h"
#include "platform/testing/Responders.h"

#include <gtest/gtest.h>
#include <stdexcept>

namespace {

// Builds the records-by-one matrix, counted from 1, that the functions under test expect: value i
// of the list becomes the flag of record i.
Array2<int32_t> flagColumn(std::initializer_list<int32_t> values) {
  Array2<int32_t> f(1, static_cast<int64_t>(values.size()), 1, 1);
  int64_t r = 1;
  for (int32_t v : values) f(r++, 1) = v;
  return f;
}

// fillModelScoreColumns takes its record count from the shared pattern set, so each test starts
// from a reset set of 4 records and leaves a reset one behind.
class ModelColumnsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    resetPatternSet();
    patternSet().PatternCount = 4;
  }
  void TearDown() override { resetPatternSet(); }
  ScopedMsgBoxResponder boxes;
};

TEST_F(ModelColumnsTest, TrainingRowsInRecordOrderOtherColumnsAlone) {
  Array2<double> model(1, 4, 1, 2), train(1, 2, 1, 2);
  for (int r = 1; r <= 4; ++r) model(r, 2) = 10.0 * r;
  train(1, 1) = 7.0;
  // Records 2 and 4 are flagged, so their values 20 and 40 have to land in rows 1 and 2 of the
  // shorter matrix.
  MIVLogData(flagColumn({0, 1, 0, 1}), train, model, 2, 4);
  EXPECT_EQ(train(1, 2), 20.0);
  EXPECT_EQ(train(2, 2), 40.0);
  EXPECT_EQ(train(1, 1), 7.0);
  EXPECT_TRUE(boxes.shown().empty());

  // No training record: nothing changes.
  Array2<double> untouched(1, 2, 1, 2);
  untouched.fill(5.0);
  // The flags 2 and -1 show that a record counts as training at exactly 1, not at any nonzero
  // value.
  MIVLogData(flagColumn({0, 0, 2, -1}), untouched, model, 2, 4);
  EXPECT_EQ(untouched(1, 2), 5.0);
  EXPECT_EQ(untouched(2, 2), 5.0);
}

TEST_F(ModelColumnsTest, TooFewTrainingRowsKeepsWhatWasCopiedAndSaysSo) {
  Array2<double> model(1, 4, 1, 1), train(1, 1, 1, 1);
  for (int r = 1; r <= 4; ++r) model(r, 1) = r;
  // Three records are flagged but there is one row to fill. The copy stops at the second, so one
  // box appears rather than one per record that does not fit.
  MIVLogData(flagColumn({1, 1, 1, 0}), train, model, 1, 4);
  EXPECT_EQ(train(1, 1), 1.0);
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_TRUE(boxes.prompts().front().startsWith("error in sub MIVLogData")) << boxes.prompts().front().toStdString();
  EXPECT_EQ(boxes.shown().front().buttons & vbCritical, vbCritical);
}

// Record kinds: training only, both sets, test only, neither.
TEST_F(ModelColumnsTest, ScoreColumnsByRecordKind) {
  Array1<double> trainScores(1, 2), all(1, 4);
  trainScores(1) = 0.1;
  trainScores(2) = 0.2;
  for (int r = 1; r <= 4; ++r) all(r) = r / 10.0 + 0.05;
  Array2<double> trainColumn(1, 4, 1, 1), column(1, 4, 1, 1);
  // Record 2 is in both sets, so its flags add up to 2 and it still gets its own score. Record 4
  // is in neither and gets -2 in both columns.
  fillModelScoreColumns(trainScores, trainColumn, all, column, flagColumn({1, 1, 0, 0}), flagColumn({0, 1, 1, 0}));
  const double expectTrain[] = {0.1, 0.2, -2, -2};
  const double expectAll[] = {0.15, 0.25, 0.35, -2};
  for (int r = 1; r <= 4; ++r) {
    EXPECT_DOUBLE_EQ(trainColumn(r, 1), expectTrain[r - 1]) << r;
    EXPECT_DOUBLE_EQ(column(r, 1), expectAll[r - 1]) << r;
  }
  // With no training records an empty score array is accepted, whatever its lower bound.
  Array1<double> none;
  fillModelScoreColumns(none, trainColumn, all, column, flagColumn({0, 0, 0, 0}), flagColumn({0, 0, 0, 0}));
  for (int r = 1; r <= 4; ++r) EXPECT_EQ(trainColumn(r, 1), -2.0) << r;
}

// Scores of another set of training records are refused before anything is written.
TEST_F(ModelColumnsTest, ScoresThatDoNotMatchTheTrainingRecordsAreRefused) {
  Array1<double> all(1, 4);
  Array2<double> trainColumn(1, 4, 1, 1), column(1, 4, 1, 1);
  trainColumn.fill(9.0);
  column.fill(9.0);
  Array1<double> three(1, 3), two(1, 2);
  // Three scores for two training records fail the count check.
  EXPECT_THROW(fillModelScoreColumns(three, trainColumn, all, column, flagColumn({1, 1, 0, 0}),
                                     flagColumn({0, 0, 1, 1})),
               std::runtime_error);
  Array1<double> shortAll(1, 3);
  // The two training scores fit here, so it is the 3 overall scores for 4 records that cause the
  // refusal.
  EXPECT_THROW(fillModelScoreColumns(two, trainColumn, shortAll, column, flagColumn({1, 1, 0, 0}),
                                     flagColumn({0, 0, 1, 1})),
               std::runtime_error);
  Array2<double> shortColumn(1, 3, 1, 1);
  // trainColumn is long enough and scoreColumn is not. The 9.0 checks below would show it if the
  // first were filled before the second was examined.
  EXPECT_THROW(fillModelScoreColumns(two, trainColumn, all, shortColumn, flagColumn({1, 1, 0, 0}),
                                     flagColumn({0, 0, 1, 1})),
               std::runtime_error);
  for (int r = 1; r <= 4; ++r) {
    EXPECT_EQ(trainColumn(r, 1), 9.0);
    EXPECT_EQ(column(r, 1), 9.0);
  }
}

}  // namespace

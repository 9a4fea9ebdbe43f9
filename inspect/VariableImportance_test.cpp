#include "inspect/VariableImportance.h"

#include "data/PatternSet.h"
#include "inspect/InspectFixture_test.h"
#include "numeric/facade/RankingFacade.h"
#include "platform/MsgBox.h"
#include "core/ProgramRandom.h"
#include "training/Evaluation.h"
#include "training/TrainingSets.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace {
class VariableImportance : public InspectTest {};

std::vector<double> column(int c) {
  const PatternSet& p = patternSet();
  std::vector<double> values;
  for (int32_t i = 1; i <= p.PatternCount; ++i) values.push_back(p.InputData(i, c));
  return values;
}

const ImportanceRow& rowNamed(const ImportanceTable& t, const QString& name) {
  for (const ImportanceRow& row : t.rows)
    if (row.name == name) return row;
  throw std::runtime_error("no such row");
}
}  // namespace

TEST_F(VariableImportance, GiniOfHandWorkedRankings) {
  struct Case { std::vector<double> keys; std::vector<int32_t> classes; int32_t trues; double gini; };
  const Case cases[] = {
      // Every true above every false: the perfect ranking.
      {{1, 2, 3, 4}, {-1, -1, 1, 1}, 2, 1.0},
      // From the top 1, 0, 1, 0: A = 50+50+100+100 = 300, B = 350, 50n = 200.
      {{4, 3, 2, 1}, {1, -1, 1, -1}, 2, 100.0 / 150.0},
      // Reversed: A = 0+0+50+100 = 150.
      {{1, 2, 3, 4}, {1, 1, -1, -1}, 2, -50.0 / 150.0},
      {{}, {}, 0, 0.0},
  };
  for (const Case& c : cases) EXPECT_NEAR(GiniOfRanking(c.keys, c.classes, c.trues), c.gini, 1e-12);
}

// Tied outputs count as half above one another, whichever record comes first. Worked by
// hand: of the two orders of the tie, one is the perfect ranking (Gini 1), the other gives
// A = 50+50+100+100 = 300 against B = 350 (Gini 2/3): the mean is 5/6.
TEST_F(VariableImportance, GiniCountsTiedOutputsAsHalf) {
  struct Case { std::vector<double> keys; std::vector<int32_t> classes; };
  for (const Case& c : {Case{{2, 1, 1, 0}, {1, 1, -1, -1}}, Case{{2, 1, 1, 0}, {1, -1, 1, -1}},
                        Case{{0, 1, 2, 1}, {-1, -1, 1, 1}}})
    EXPECT_NEAR(GiniOfRanking(c.keys, c.classes, 2), 5.0 / 6.0, 1e-12);
  // Every output tied: each order equally likely, no ranking power beyond the walk's own.
  EXPECT_NEAR(GiniOfRanking({3, 3, 3, 3}, {1, -1, 1, -1}, 2), GiniOfRanking({3, 3, 3, 3}, {-1, 1, -1, 1}, 2), 1e-12);
}

TEST_F(VariableImportance, JumbleKeepsTheValuesAndRestoresThemExactly) {
  buildSmallModel({});
  Array2<double>& data = patternSet().InputData;
  const std::vector<double> before = column(1);
  Array1<double> saved;
  jumbleInput(1, data, saved, true);
  std::vector<double> scrambled = column(1);
  EXPECT_NE(scrambled, before);
  std::sort(scrambled.begin(), scrambled.end());
  std::vector<double> sorted = before;
  std::sort(sorted.begin(), sorted.end());
  EXPECT_EQ(scrambled, sorted);
  jumbleInput(1, data, saved, false);
  EXPECT_EQ(column(1), before);
  // Outside the matrix nothing changes.
  const std::vector<double> bias = column(patternSet().BiasIndex);
  jumbleInput(-1, data, saved, true);
  jumbleInput(99, data, saved, true);
  EXPECT_EQ(column(1), before);
  EXPECT_EQ(column(patternSet().BiasIndex), bias);
}

// Records with a missing input (the marker -2 in its column) have no output: scrambling must
// neither hand their marker to a scored record nor move it off its own record.
TEST_F(VariableImportance, ScrambleKeepsMissingMarkersOnTheirRecords) {
  buildSmallModel({.inputs = 2, .patterns = 60});
  PatternSet& p = patternSet();
  std::vector<int32_t> scored;
  for (int32_t i = 1; i <= p.PatternCount; ++i) {
    const bool missing = i % 3 == 0;
    if (missing) {
      p.InputData(i, 1) = -2.0;
      p.IsMissingInputs(i) = vbTrue;
      p.IsExcluded(i) = vbTrue;
      p.IsTrain(i) = vbFalse;
    } else {
      scored.push_back(i);
    }
  }
  TrainingSets& sets = trainingSets();
  setPatternList(sets.TrainPats, sets.NumTrainPats, scored.data(), static_cast<int32_t>(scored.size()));
  double train = 0, test = 0;
  ScrambleAndMeasure(-1, train, test);
  double lowest = 1e300, highest = -1e300;
  for (int32_t k : scored) {
    lowest = std::min(lowest, evaluation().ModelOutputs(k));
    highest = std::max(highest, evaluation().ModelOutputs(k));
  }
  for (int loop = 0; loop < 5; ++loop) {
    ScrambleAndMeasure(1, train, test);
    // The network rises with input 1: any scored output outside the complete records'
    // span came from a marker.
    for (int32_t k : scored) {
      EXPECT_GE(evaluation().ModelOutputs(k), lowest - 1e-12) << "pattern " << k;
      EXPECT_LE(evaluation().ModelOutputs(k), highest + 1e-12) << "pattern " << k;
    }
  }
  for (int32_t i = 3; i <= p.PatternCount; i += 3) EXPECT_EQ(p.InputData(i, 1), -2.0) << i;
}

// The scramble's ranking must be MRGRNK's to the last index: on draws of the program's
// generator, on keys with ties (kept in index order), signed zeros, the largest key below
// 1, keys bunched in one bucket, and keys outside [0, 1) that the general ranking takes.
TEST_F(VariableImportance, UniformKeysRankAsTheGeneralRankingRanksThem) {
  std::vector<std::vector<double>> tables = {{},
                                             {0.5},
                                             {0.5, 0.25, 0.5, 0.0, 0.25, -0.0, 0.0, std::nextafter(1.0, 0.0), 0.75},
                                             {0.3, 0.3, 0.3, 0.3},
                                             {0.2, 1.0, 0.1},
                                             {0.2, -0.1, 0.1},
                                             {0.2, std::nan(""), 0.1}};
  RandomizeSeed(7);
  for (int32_t n : {1000, 200000}) {
    std::vector<double> draws(static_cast<size_t>(n));
    for (double& d : draws) d = Rnd();
    tables.push_back(draws);
    for (size_t i = 0; i < draws.size(); i += 3) draws[i] = draws[i / 2];  // ties scattered through
    tables.push_back(draws);
  }
  std::vector<double> bunched;  // 300 keys within one bucket of 512, with ties
  for (int32_t i = 0; i < 300; ++i) bunched.push_back(0.5 + (i * 37 % 101) * 1e-9);
  tables.push_back(bunched);
  std::vector<int32_t> order;
  for (const std::vector<double>& keys : tables) {
    SCOPED_TRACE(keys.size());
    rankUniformKeys(keys, order);
    EXPECT_EQ(order, korlog_facade::MRGRNK(keys));
  }
}

// The scramble puts row i of the column at the i-th smallest of one Rnd draw per row,
// drawn in row order; the generator is left just past those draws.
TEST_F(VariableImportance, JumbleOrdersTheColumnByTheRankOfOneDrawPerRow) {
  Array2<double> data(1, 5000, 1, 2);
  for (int32_t i = 1; i <= 5000; ++i) data(i, 2) = i * 0.5;
  Array1<double> saved(1, 3);  // bounds of another column: replaced
  RandomizeSeed(11);
  jumbleInput(2, data, saved, true);
  const double next = Rnd();
  RandomizeSeed(11);
  std::vector<double> keys(5000);
  for (double& k : keys) k = Rnd();
  EXPECT_EQ(Rnd(), next);
  const std::vector<int32_t> order = korlog_facade::MRGRNK(keys);
  for (int32_t i = 1; i <= 5000; ++i) ASSERT_EQ(data(i, 2), order[static_cast<size_t>(i - 1)] * 0.5) << i;
  jumbleInput(2, data, saved, false);
  for (int32_t i = 1; i <= 5000; ++i) ASSERT_EQ(data(i, 2), i * 0.5) << i;
  for (int32_t i = 1; i <= 5000; ++i) EXPECT_EQ(data(i, 1), 0.0);
}

TEST_F(VariableImportance, ScrambledColumnIsRestoredWhenAnErrorInterrupts) {
  buildSmallModel({});
  const std::vector<double> before = column(1);
  try {
    ScrambledColumn scrambled(1, patternSet().InputData);
    EXPECT_NE(column(1), before);
    throw std::runtime_error("evaluation failed");
  } catch (const std::runtime_error&) {
  }
  EXPECT_EQ(column(1), before);
}

TEST_F(VariableImportance, FailureInsideTheSweepLeavesTheDataAsItWasAndSaysSo) {
  buildSmallModel({});
  const std::vector<double> before = column(1), second = column(2);
  // A listed training pattern beyond the loaded ones makes the measure fail.
  TrainingSets& sets = trainingSets();
  sets.TrainPats(1) = patternSet().PatternCount + 5;
  const ImportanceTable t = FillImportanceTable(2);
  EXPECT_FALSE(t.finished);
  EXPECT_EQ(t.failure, "error in sub 'FillGridWithErrors'");
  EXPECT_EQ(boxes.prompts(), QStringList{"error in sub 'FillGridWithErrors'"});
  EXPECT_EQ(column(1), before);
  EXPECT_EQ(column(2), second);
}

TEST_F(VariableImportance, RegressionRanksTheInputTheNetworkReads) {
  buildSmallModel({.inputs = 3});
  const ImportanceTable t = FillImportanceTable(3);
  ASSERT_TRUE(t.finished) << t.failure.toStdString();
  ASSERT_EQ(t.rows.size(), 4u);
  EXPECT_EQ(t.rows[0].name, "In1");
  EXPECT_EQ(t.rows[0].rank, 1);
  EXPECT_DOUBLE_EQ(t.rows[0].relative, 1.0);
  EXPECT_EQ(t.rows[0].bar, QString(51, '|'));
  EXPECT_TRUE(t.rows[0].ticked);
  // The unscrambled fit is exact; inputs the network ignores keep it.
  const ImportanceRow& full = rowNamed(t, "Full Model");
  EXPECT_DOUBLE_EQ(full.scrambled, 1.0);
  EXPECT_DOUBLE_EQ(full.relative, 0.0);
  EXPECT_FALSE(full.ticked);
  for (const QString& name : {QStringLiteral("In2"), QStringLiteral("In3")}) {
    const ImportanceRow& row = rowNamed(t, name);
    EXPECT_DOUBLE_EQ(row.scrambled, 1.0) << name.toStdString();
    EXPECT_DOUBLE_EQ(row.relative, 0.0);
    EXPECT_TRUE(row.bar.isEmpty());
    EXPECT_FALSE(row.ticked);
  }
  std::vector<int32_t> ranks;
  for (const ImportanceRow& row : t.rows) ranks.push_back(row.rank);
  EXPECT_EQ(ranks, (std::vector<int32_t>{1, 2, 3, 4}));
  EXPECT_FALSE(t.hasTest);
  EXPECT_EQ(t.headers(), (QStringList{" Select ", "Rank", " Variable ", " Scrambled Correlation ",
                                      " Relative importance ", "F"}));
  EXPECT_TRUE(boxes.shown().empty()) << boxes.prompts().join("|").toStdString();
}

TEST_F(VariableImportance, ClassifierUsesGiniOnTrainingAndTestPatterns) {
  buildSmallModel({.inputs = 2, .testEvery = 4, .classifier = true});
  const ImportanceTable t = FillImportanceTable(2);
  ASSERT_TRUE(t.finished) << t.failure.toStdString();
  ASSERT_TRUE(t.hasTest);
  EXPECT_EQ(t.headers().size(), 9);
  EXPECT_EQ(t.headers()[3], " Scrambled Gini ");
  EXPECT_EQ(t.headers()[8], " Scrambled Gini TEST ");
  const ImportanceRow& full = rowNamed(t, "Full Model");
  // The outputs rank every true pattern above every false one.
  EXPECT_DOUBLE_EQ(full.scrambled, 1.0);
  EXPECT_DOUBLE_EQ(full.scrambledTest, 1.0);
  EXPECT_EQ(t.rows[0].name, "In1");
  EXPECT_DOUBLE_EQ(t.rows[0].relativeTest, 1.0);
  EXPECT_EQ(t.rows[0].barTest, QString(51, '|'));
  EXPECT_DOUBLE_EQ(rowNamed(t, "In2").relativeTest, 0.0);
}

TEST_F(VariableImportance, HugeRegressionOutputsRankWithoutOverflow) {
  // A two-valued output trained as a regression on a field of 0 .. 1e9: outputs x 1e7 pass
  // any 32-bit whole number.
  buildSmallModel({.inputs = 2, .potentialClassifier = true, .outputMax = 1e9});
  const ImportanceTable t = FillImportanceTable(1);
  ASSERT_TRUE(t.finished) << t.failure.toStdString();
  EXPECT_DOUBLE_EQ(rowNamed(t, "Full Model").scrambled, 1.0);
  EXPECT_EQ(t.rows[0].name, "In1");
}

TEST_F(VariableImportance, NothingImportantStopsWithTheTurboMessage) {
  buildSmallModel({});
  classifierSettings().ErrorBeingMininised = QStringLiteral("NONE");  // nothing evaluated: every measure 0
  const ImportanceTable t = FillImportanceTable(1);
  EXPECT_FALSE(t.finished);
  EXPECT_EQ(t.failure, "No variables appear to be important.\r\nIf 'Turbo' is the minimiser then please change.");
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_EQ(boxes.shown()[0].buttons, vbOKOnly);
}

TEST_F(VariableImportance, EqualImportanceIsToldAndNothingIsTicked) {
  buildSmallModel({.classifier = true});
  // The one input the network reads is constant: no scramble can change any output. Every
  // output tied, each pattern counts half above every other; by hand, with N patterns, T
  // true and F false: the walk's sum is 50 (N + 1), the perfect one 50 (T + 1) + 100 F, and
  // less the diagonal 50 N each the Gini is 1 / (F + 1), whatever order the patterns are in.
  for (int32_t i = 1; i <= patternSet().PatternCount; ++i) patternSet().InputData(i, 1) = 0.3;
  CalculateNetworkErrors();
  int falses = 0;
  for (int32_t j = 1; j <= trainingSets().NumTrainPats; ++j)
    falses += patternSet().OutputData(trainingSets().TrainPats(j)) < 0;
  const ImportanceTable t = FillImportanceTable(1);
  ASSERT_TRUE(t.finished) << t.failure.toStdString();
  EXPECT_TRUE(boxes.anyContains("All variables appear to be of equal importance"));
  for (const ImportanceRow& row : t.rows) {
    EXPECT_DOUBLE_EQ(row.scrambled, toEightDecimals(1.0 / (falses + 1)));
    EXPECT_DOUBLE_EQ(row.relative, 0.0);
    EXPECT_FALSE(row.ticked);
    EXPECT_TRUE(row.bar.isEmpty());
  }
}

TEST_F(VariableImportance, BarsRoundHalvesToEven) {
  // 0.01 x 50 = 0.5 rounds to 0, 0.03 x 50 = 1.5 and 0.05 x 50 = 2.5 both to 2.
  struct Case { double relative; int length; };
  for (auto [relative, length] : {Case{1.0, 51}, Case{0.5, 26}, Case{0.01, 1}, Case{0.03, 3}, Case{0.05, 3},
                                  Case{0.0, 0}, Case{-0.2, 0}})
    EXPECT_EQ(importanceBar(relative).size(), length) << relative;
}

TEST(JumbleInput, ARestoreOfAnotherRangeIsRefusedWithAMessage) {
  Array2<double> data(1, 4, 1, 2);
  for (int i = 1; i <= 4; ++i) data(i, 1) = i, data(i, 2) = 10 * i;
  struct Case { int64_t lo, hi; };
  const Case cases[] = {{1, 3}, {2, 4}, {0, 0}};
  for (const Case& c : cases) {
    Array1<double> saved;
    if (c.hi > 0) saved.redim(c.lo, c.hi);
    QString shown;
    MsgBoxResponder old = setMsgBoxResponder([&](const MsgBoxRequest& r) { shown = r.prompt; return MsgBoxAnswer{}; });
    jumbleInput(1, data, saved, false);
    setMsgBoxResponder(old);
    EXPECT_EQ(shown, "error in sub jumbleInput\n") << c.lo << ".." << c.hi;
    for (int i = 1; i <= 4; ++i) EXPECT_EQ(data(i, 1), i) << "nothing restored";
  }
}

#include "training/graphs/LiftChart.h"

#include "data/PatternSet.h"
#include "platform/PictureBox.h"
#include "platform/testing/Responders.h"
#include "training/Evaluation.h"
#include "training/GraphState.h"
#include "training/TrainingSets.h"
#include "training/TrainingState.h"
#include "training/TrainingUi.h"
#include "training/graphs/Plotters.h"

#include <QDir>
#include <gtest/gtest.h>

#include <numeric>
#include <vector>

namespace {

struct Scored {
  double output;
  bool isTrue;
};

struct LiftFixture : ::testing::Test {
  RecordingTrainingUi ui;
  PictureBox pic;

  void SetUp() override {
    resetPatternSet();
    resetEvaluation();
    resetTrainingSets();
    resetTrainingState();
    resetGraphState();
    setTrainingUi(&ui);
    pic.resize(480, 480);
    pic.Scale(-10, 110, 110, -10);
    ui.pictures[QStringLiteral("pic14")] = &pic;
  }
  void TearDown() override { setTrainingUi(nullptr); }

  // Training patterns first, then test patterns.
  void load(const std::vector<Scored>& train, const std::vector<Scored>& test = {}) {
    const int n = static_cast<int>(train.size() + test.size());
    PatternSet& p = patternSet();
    p.PatternCount = n;
    p.OutputData.redim(1, n);
    Evaluation& e = evaluation();
    e.ModelOutputs.redim(1, n);
    std::vector<int32_t> trainList, testList;
    e.TrueCountTr = e.TrueCountTe = 0;
    for (int i = 1; i <= n; ++i) {
      const bool isTrain = i <= static_cast<int>(train.size());
      const Scored& s = isTrain ? train[i - 1] : test[i - 1 - train.size()];
      p.OutputData(i) = s.isTrue ? 1.0 : -1.0;
      e.ModelOutputs(i) = s.output;
      (isTrain ? trainList : testList).push_back(i);
      if (s.isTrue) ++(isTrain ? e.TrueCountTr : e.TrueCountTe);
    }
    TrainingSets& t = trainingSets();
    setPatternList(t.TrainPats, t.NumTrainPats, trainList.data(), static_cast<int32_t>(trainList.size()));
    setPatternList(t.TestPats, t.NumTestPats, testList.data(), static_cast<int32_t>(testList.size()));
    e.TrainPatsEvaluated = t.NumTrainPats;
    e.TestPatsEvaluated = t.NumTestPats;
  }

  void draw(int16_t view) {
    graphState().ClassChartType = view;
    PlotLiftChart(view);
  }
  QString gini() const { return ui.text(QStringLiteral("txtGiniTrain")); }
  bool colourNear(double x, double y, long colour, int pixels = 3) {
    const QImage& image = pic.image();
    const QPointF c = pic.toPixels(x, y);
    const QColor wanted = colourFromPacked(colour);
    for (int dx = -pixels; dx <= pixels; ++dx)
      for (int dy = -pixels; dy <= pixels; ++dy) {
        const QPoint at(static_cast<int>(c.x()) + dx, static_cast<int>(c.y()) + dy);
        if (image.rect().contains(at) && image.pixelColor(at).rgb() == wanted.rgb()) return true;
      }
    return false;
  }
};

std::vector<Scored> ranked(const std::vector<bool>& bestFirst, double scale = 1.0) {
  std::vector<Scored> out;
  const int n = static_cast<int>(bestFirst.size());
  for (int i = 0; i < n; ++i) out.push_back({scale * (n - i) / (n + 1.0), bestFirst[i]});
  return out;
}

TEST(QuickSortWithCompanion, EqualKeysFollowThePartitionSteps) {
  // Traced by hand through the partition: keys 2 1 2 1 2 with companions 1..5.
  Array1<int32_t> keys(1, 5), companion(1, 5);
  const int32_t k[] = {2, 1, 2, 1, 2};
  for (int i = 1; i <= 5; ++i) {
    keys(i) = k[i - 1];
    companion(i) = i;
  }
  QuickSortWithCompanion(keys, companion, 1, 5);
  const int32_t sortedKeys[] = {1, 1, 2, 2, 2}, companions[] = {2, 4, 5, 3, 1};
  for (int i = 1; i <= 5; ++i) {
    EXPECT_EQ(keys(i), sortedKeys[i - 1]) << i;
    EXPECT_EQ(companion(i), companions[i - 1]) << i;
  }
  // The double keys take the same steps.
  Array1<double> dk(1, 5), dc(1, 5);
  for (int i = 1; i <= 5; ++i) {
    dk(i) = k[i - 1];
    dc(i) = i;
  }
  QuickSortWithCompanion(dk, dc, 1, 5);
  for (int i = 1; i <= 5; ++i) EXPECT_EQ(dc(i), companions[i - 1]) << i;
}

TEST(QuickSortWithCompanion, SortedAndReversedInputsOfAnySize) {
  // Sorted input is the worst case of this partition: deep unless the smaller side recurses.
  for (bool reversed : {false, true}) {
    const int32_t n = 30000;
    Array1<int32_t> keys(1, n), companion(1, n);
    for (int32_t i = 1; i <= n; ++i) {
      keys(i) = reversed ? n - i : i;
      companion(i) = -keys(i);
    }
    QuickSortWithCompanion(keys, companion, 1, n);
    for (int32_t i = 2; i <= n; ++i) ASSERT_LE(keys(i - 1), keys(i)) << reversed;
    for (int32_t i = 1; i <= n; ++i) ASSERT_EQ(companion(i), -keys(i)) << reversed;
  }
}

TEST(ReorderByIndexLong, ScalesRoundsAndStopsWhereAValueNoLongerFits) {
  Array1<int32_t> index(1, 4);
  Array1<double> outputs(1, 4), targets(1, 4);
  const int32_t order[] = {3, 1, 4, 2};
  const double out[] = {0.5, -0.25, 300.0, 0.125};  // 300 x 10^7 is beyond 32 bits
  const double tgt[] = {2.5, 3.5, -1.0, 1.0};
  for (int i = 1; i <= 4; ++i) {
    index(i) = order[i - 1];
    outputs(i) = out[i - 1];
    targets(i) = tgt[i - 1];
  }
  Array1<int32_t> keys(1, 4), values(1, 4);
  keys.fill(77);
  values.fill(77);
  ReorderByIndexLong(index, keys, values, outputs, 4, targets);
  // Pattern 3 first: 300 does not fit, so nothing after it is copied either.
  for (int j = 1; j <= 4; ++j) EXPECT_EQ(keys(j), 77) << j;
  index(1) = 1;
  index(2) = 2;
  index(3) = 4;
  index(4) = 3;
  ReorderByIndexLong(index, keys, values, outputs, 4, targets);
  const int32_t wantKeys[] = {5000000, -2500000, 1250000, 77}, wantValues[] = {2, 4, 1, 77};
  for (int j = 1; j <= 4; ++j) {
    EXPECT_EQ(keys(j), wantKeys[j - 1]) << j;
    EXPECT_EQ(values(j), wantValues[j - 1]) << j;
  }
}

// Gini by hand: T F T F over 4 ranks: model sum 50 + 50 + 100 + 100 = 300, perfect sum
// 50 + 100 + 100 + 100 = 350, diagonal 4 x 50 = 200, Gini 100 / 150. T T F T F over 5:
// model 33.3 + 66.7 + 66.7 + 100 + 100 = 366.7, perfect 33.3 + 66.7 + 100 x 3 = 400,
// diagonal 250, Gini 116.7 / 150 = 0.78.
TEST_F(LiftFixture, GiniOfBothSetsAgainstHandWorkedCases) {
  struct Case { const char* name; std::vector<bool> train, test; double scale; const char* text; };
  const Case cases[] = {
      {"small outputs", {true, false, true, false}, {true, true, false, true, false}, 1.0,
       "Gini: Train = 0.67 Test = 0.78"},
      // Outputs far beyond +-214.7 keep their ranking.
      {"large outputs", {true, false, true, false}, {true, true, false, true, false}, 5000.0,
       "Gini: Train = 0.67 Test = 0.78"},
      {"every target true", {true, true, true}, {}, 1.0, "Gini: Train = 1.00"},
      {"perfect ranking", {true, true, false, false}, {}, 1.0, "Gini: Train = 1.00"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    load(ranked(c.train, c.scale), ranked(c.test, c.scale * 7));
    draw(1);
    EXPECT_EQ(gini(), QString::fromLatin1(c.text));
  }
}

// Tied outputs count as half above one another: of the tie's two orders one is perfect
// (Gini 1), the other T F T F (2/3, above); the figure is their mean, 5/6, in either order.
TEST_F(LiftFixture, TiedOutputsGiveOneGiniWhicheverRecordComesFirst) {
  for (const auto& train : {std::vector<Scored>{{0.9, true}, {0.5, true}, {0.5, false}, {0.1, false}},
                            std::vector<Scored>{{0.9, true}, {0.5, false}, {0.5, true}, {0.1, false}},
                            std::vector<Scored>{{0.1, false}, {0.5, false}, {0.9, true}, {0.5, true}}}) {
    load(train);
    draw(1);
    EXPECT_EQ(gini(), QStringLiteral("Gini: Train = 0.83"));
  }
}

TEST_F(LiftFixture, NoTruePatternIsReportedAndGivesMinusOne) {
  ScopedMsgBoxResponder boxes;
  load(ranked({false, false, false}));
  draw(0);
  EXPECT_EQ(boxes.prompts(), QStringList{QStringLiteral("nogain = 0, which is a problem!")});
  EXPECT_EQ(gini(), QStringLiteral("Gini: Train = -1.00"));
  EXPECT_EQ(graphState().LiftTrueCount, 0);
}

TEST_F(LiftFixture, DecileLiftViewShowsNoGini) {
  load(ranked({true, false, true, false}));
  draw(2);
  EXPECT_EQ(gini(), QString());
}

TEST_F(LiftFixture, DecileBoundariesRoundHalvesToEven) {
  struct Case { int n; std::vector<int> cumulativeCases; };
  const Case cases[] = {
      {100, {10, 20, 30, 40, 50, 60, 70, 80, 90, 100}},
      {95, {10, 19, 29, 38, 48, 57, 67, 76, 86, 95}},
      {5, {5}},
  };
  for (const Case& c : cases) {
    std::vector<bool> classes;
    for (int i = 0; i < c.n; ++i) classes.push_back(i % 3 == 0);
    load(ranked(classes));
    draw(3);
    const auto& cells = ui.gridCells.value(QStringLiteral("MSFlexGridLiftDataTrain"));
    ASSERT_EQ(cells.size(), 11u);
    for (int r = 1; r <= 10; ++r) {
      const QString want = r <= static_cast<int>(c.cumulativeCases.size())
                               ? QString::number(c.cumulativeCases[r - 1]) : QString();
      EXPECT_EQ(cells[r][6], want) << c.n << " decile " << r;
    }
    // No test set: its table keeps only its headings.
    const auto& test = ui.gridCells.value(QStringLiteral("MSFlexGridLiftDataTest"));
    ASSERT_EQ(test.size(), 11u);
    EXPECT_EQ(test[0][0], QStringLiteral("Decile"));
    EXPECT_EQ(test[1][0], QString());
  }
}

TEST(DecileTableCells, RowsFromCumulativeCounts) {
  // 100 cases, 20 True: ratio 5.
  const int32_t cumTrue[11] = {0, 5, 9, 12, 14, 15, 16, 17, 18, 19, 20};
  const int32_t cumCases[11] = {0, 10, 20, 30, 40, 50, 60, 70, 80, 90, 100};
  const auto cells = DecileTableCells(cumTrue, cumCases);
  EXPECT_EQ(cells[0].join(QLatin1Char('|')),
            QStringLiteral("Decile|Cases in Decile|Count of 'True'|Count of 'False'|% 'True'|Decile Lift|"
                           "Cumulative Cases|Cumulative 'True'|Cumulative 'False'|Cumulative % 'True'|Cumulative Lift"));
  EXPECT_EQ(cells[1].join(QLatin1Char('|')), QStringLiteral("1|10|5|5|50.00|2.50|10|5|5|50.00|2.50"));
  EXPECT_EQ(cells[2].join(QLatin1Char('|')), QStringLiteral("2|10|4|6|40.00|2.00|20|9|11|45.00|2.25"));
  EXPECT_EQ(cells[10].join(QLatin1Char('|')), QStringLiteral("10|10|1|9|10.00|0.50|100|20|80|20.00|1.00"));

  const int32_t noTrue[11] = {};
  const auto flat = DecileTableCells(noTrue, cumCases);
  EXPECT_EQ(flat[3][5], QStringLiteral("0.00"));
  EXPECT_EQ(flat[3][10], QStringLiteral("0.00"));
  // A set of five patterns closes only its first decile; its totals are that decile's.
  const int32_t fiveTrue[11] = {0, 2}, fiveCases[11] = {0, 5};
  EXPECT_EQ(DecileTableCells(fiveTrue, fiveCases)[1].join(QLatin1Char('|')),
            QStringLiteral("1|5|2|3|40.00|1.00|5|2|3|40.00|1.00"));
  const auto empty = DecileTableCells(noTrue, noTrue);
  EXPECT_EQ(empty[1].join(QString()), QString());

  const QString text = DecileTableText(cells);
  EXPECT_TRUE(text.startsWith(QStringLiteral("Decile\tCases in Decile\t")));
  EXPECT_EQ(text.count(QLatin1Char('\r')), 10);
  EXPECT_EQ(text.count(QLatin1Char('\t')), 110);
}

TEST_F(LiftFixture, ExportHoldsOneRowPerTrainingPattern) {
  load(ranked({true, false, true, false}), ranked({true}));
  graphState().XLExportMode = true;
  draw(1);
  const Array2<QVariant>& x = graphState().XLExportData;
  ASSERT_EQ(x.ubound(1), 4);
  ASSERT_EQ(x.ubound(2), 4);
  EXPECT_EQ(x(1, 0).toString(), QStringLiteral("Percent of Popopulation"));
  const double gains[] = {50, 50, 100, 100}, perfect[] = {50, 100, 100, 100};
  for (int r = 1; r <= 4; ++r) {
    EXPECT_DOUBLE_EQ(x(1, r).toDouble(), r * 25.0) << r;
    EXPECT_DOUBLE_EQ(x(2, r).toDouble(), gains[r - 1]) << r;
    EXPECT_DOUBLE_EQ(x(3, r).toDouble(), perfect[r - 1]) << r;
  }
}

TEST_F(LiftFixture, GainsChartDrawsTheSetsAndTheDiagonal) {
  load(ranked({true, false, true, false}), ranked({false, true}));
  draw(1);
  EXPECT_TRUE(colourNear(25, 50, QBColor(12)));  // first training point
  EXPECT_TRUE(colourNear(10, 10, QBColor(2)));   // the no-gain diagonal
  EXPECT_TRUE(colourNear(100, 100, QBColor(9))); // the test curve ends at the top
  const QString out = QString::fromLocal8Bit(qgetenv("KOR_PROGRAM_DIR"));
  if (!out.isEmpty()) pic.SavePicture(QDir(out).filePath(QStringLiteral("../graph-class1.png")));
}

// The scale beside the chart names each grid line at its own height: the lowest label, "0",
// stands on the bottom line as "30" stands on its own, on the right-hand scale of the
// lift views and on the left-hand one of the gains view.
TEST_F(LiftFixture, TheScalesZeroStandsOnTheBottomLine) {
  load(ranked({true, false, true, false}));
  for (const auto& [view, left] : {std::pair{int16_t(0), 100.5}, std::pair{int16_t(2), 100.5}, std::pair{int16_t(1), -3.5}}) {
    SCOPED_TRACE(view);
    pic.Cls();
    draw(view);
    const QImage& image = pic.image();
    const int x0 = static_cast<int>(pic.toPixels(left, 0).x());
    const int x1 = static_cast<int>(pic.toPixels(left + pic.TextWidth("0"), 0).x());
    // How far above its line a label's first dark row lies, looking from 5 above the level down.
    const auto rise = [&](double level) {
      const int line = static_cast<int>(pic.toPixels(0, level).y());
      for (int y = static_cast<int>(pic.toPixels(0, level + 5).y()); y <= line; ++y)
        for (int x = x0; x <= x1; ++x) {
          const QColor c = image.pixelColor(x, y);
          if (c.red() + c.green() + c.blue() <= 300) return line - y;
        }
      return -1;
    };
    ASSERT_GT(rise(30), 0) << "a label at the line of 30";
    EXPECT_NEAR(rise(0), rise(30), 1);
  }
}

TEST_F(LiftFixture, LiftZoomHidesPointsAboveTheTop) {
  // Cumulative lift of T F F F: 100 % at the first point; zoom 2 puts it at 200, off the chart.
  load(ranked({true, false, false, false}));
  graphState().LiftZoom = 1;
  draw(0);
  EXPECT_TRUE(colourNear(25, 100, QBColor(12)));
  graphState().LiftZoom = 2;
  draw(0);
  EXPECT_FALSE(colourNear(25, 100, QBColor(12), 1));
  EXPECT_TRUE(colourNear(50, 100, QBColor(12)));  // 50 % x 2 at the second point
  EXPECT_DOUBLE_EQ(graphState().LiftBaseLevel, 25.0);
}

}  // namespace

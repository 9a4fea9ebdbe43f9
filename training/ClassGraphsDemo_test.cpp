// The lift chart and the distribution graph drawn for a network trained on the demo credit
// table, through the same preparation steps the dispatcher takes.
#include "data/PatternSet.h"
#include "numeric/facade/GiniFacade.h"
#include "platform/PictureBox.h"
#include "platform/testing/Responders.h"
#include "training/EndOfEpoch.h"
#include "training/Evaluation.h"
#include "training/GraphAreas.h"
#include "training/GraphState.h"
#include "training/TrainingPass.h"
#include "training/TrainingSets.h"
#include "training/TrainingState.h"
#include "training/graphs/Plotters.h"
#include "training/testing/DemoPatterns.h"

#include <QDir>
#include <gtest/gtest.h>

#include <vector>

namespace {
const QStringList kCreditInputs = {"Age", "Income", "YearsAtAddress", "DelinquentPayments", "CreditCards", "LoanAmount"};

class ClassGraphsDemoTest : public ::testing::Test {
 protected:
  void SetUp() override {
    loadDemoPatterns({"credit.csv", kCreditInputs, "Bad", 600, 4, true, 4}, ui);
    TrainingState& t = trainingState();
    t.TrainingStopped = false;
    for (int e = 0; e < 60; ++e) {
      for (int pass = 0; pass < 10; ++pass) TrainingPass();
      EndOfEpoch();
      ++t.Epoch;
    }
    t.TrainingStopped = true;
    CalculateNetworkErrors();
    for (PictureBox* pic : {&pic14, &pic10}) pic->resize(560, 420);
    ui.pictures["pic14"] = &pic14;
    ui.pictures["Pic10"] = &pic10;
    GraphState& g = graphState();
    g.TrueColour = QBColor(12);
    g.FalseColour = QBColor(9);
  }
  void TearDown() override { resetTrainingRecords(); }

  void prepare(const char* kind) {
    GraphState& g = graphState();
    g.GraphType = kind;
    CalcComponentPlotData(g.ZoomFrom, g.ZoomTo);
    SetUpGraphAreas();
  }
  void save(PictureBox& pic, const char* name) {
    const QString out = QString::fromLocal8Bit(qgetenv("KOR_PROGRAM_DIR"));
    if (!out.isEmpty()) pic.SavePicture(QDir(out).filePath(QStringLiteral("../") + name));
  }

  ScopedMsgBoxResponder boxes;
  RecordingTrainingUi ui;
  PictureBox pic14, pic10;
};

TEST_F(ClassGraphsDemoTest, LiftChartGiniAgreesWithTheLibrarysGini) {
  prepare("CLASS1");
  int16_t view = 1;
  graphState().ClassChartType = view;
  PlotLiftChart(view);
  save(pic14, "graph-class1-credit.png");
  const QString text = ui.text("txtGiniTrain");
  ASSERT_TRUE(text.startsWith("Gini: Train = ")) << text.toStdString();
  const double chartGini = text.mid(14, 4).toDouble();

  // The library integrates the gains curve by trapezoids, the chart sums it at each pattern:
  // on hundreds of patterns the two agree to within the chart's two decimals. (Ranked on
  // outputs rounded to 10^-7, as once done, the saturated outputs of this network tie and
  // the chart read 0.36 against the library's 0.34.)
  const Evaluation& e = evaluation();
  const TrainingSets& t = trainingSets();
  std::vector<double> scores;
  std::vector<int32_t> classes;
  for (int32_t k = 1; k <= e.TrainPatsEvaluated; ++k) {
    const int32_t p = t.TrainPats(k);
    scores.push_back(e.ModelOutputs(p));
    classes.push_back(patternSet().OutputData(p) > 0 ? 1 : 0);
  }
  const double libraryGini = korlog_facade::GiniF1(scores, classes).gini;
  EXPECT_GT(libraryGini, 0.2) << "the trained network separates the classes";
  EXPECT_NEAR(chartGini, libraryGini, 0.007);
  EXPECT_EQ(graphState().LiftTrueCount, e.TrueCountTr);
}

TEST_F(ClassGraphsDemoTest, DataViewTablesCoverBothSets) {
  prepare("CLASS1");
  int16_t view = 3;
  PlotLiftChart(view);
  const Evaluation& e = evaluation();
  const auto& train = ui.gridCells.value("MSFlexGridLiftDataTrain");
  const auto& test = ui.gridCells.value("MSFlexGridLiftDataTest");
  ASSERT_EQ(train.size(), 11u);
  ASSERT_EQ(test.size(), 11u);
  EXPECT_EQ(train[10][6], QString::number(e.TrainPatsEvaluated));
  EXPECT_EQ(train[10][7], QString::number(e.TrueCountTr));
  EXPECT_EQ(test[10][6], QString::number(e.TestPatsEvaluated));
  EXPECT_EQ(train[10][10], "1.00");  // the whole set has the set's own share
}

TEST_F(ClassGraphsDemoTest, ModelOutputDistributionByClass) {
  prepare("DIST");
  ui.setItems("lstWhatDistribution", {"Error", "Age", "Income", "YearsAtAddress", "DelinquentPayments", "CreditCards",
                                      "LoanAmount", "Bad", "modelled_Bad"});
  ui.setListIndex("lstWhatDistribution", 8);
  ui.setText("txtColumns", "20");
  ui.setText("cmbDistBinRange(0)", "1");
  ui.setText("cmbDistBinRange(1)", "20");
  graphState().ALLorClass = 2;
  ui.setChecked("chkHistogram", true);
  ui.setChecked("chkHistHist", true);
  PlotDistribution();
  save(pic10, "graph-dist-credit.png");
  EXPECT_TRUE(boxes.shown().empty());
  // Every evaluated pattern not excluded is counted, split into its two classes.
  const Array2<double>& t = graphState().DistTable;
  double total = 0, class1 = 0, class0 = 0;
  for (int64_t b = 1; b <= t.ubound(2); ++b) {
    total += t(1, b);
    class1 += t(2, b);
    class0 += t(3, b);
  }
  EXPECT_EQ(total, patternSet().PatternCount);
  EXPECT_EQ(class1 + class0, total);
  EXPECT_GT(class1, 0);
  EXPECT_GT(class0, 0);
}

}  // namespace

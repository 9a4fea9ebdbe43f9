// Every graph kind drawn in the real training window, chosen through its graph-type options
// and drawn by the dispatcher, on the demo credit (classifier) and housing (regression) tables.
#include "data/PatternSet.h"
#include "training/GraphState.h"
#include "training/graphs/PlotGraph.h"
#include "training/graphs/testing/GraphFixture.h"
#include "core/BatchRun.h"
#include "numeric/facade/GiniFacade.h"
#include "platform/PictureBox.h"
#include "training/Evaluation.h"
#include "training/Network.h"
#include "training/TrainingPass.h"
#include "training/TrainingSets.h"
#include "training/TrainingState.h"
#include "training/frmTrain.h"
#include "training/testing/DemoPatterns.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <vector>

namespace {

struct KindRow {
  int option;
  const char* kind;
  const char* picture;
};
constexpr KindRow kKinds[14] = {
    {0, "ERROR", "pic1"},      {1, "XY", "pic2"},        {2, "ACTUAL", "pic3"},     {3, "WEIGHTS", "pic4"},
    {4, "CONNECTIONS", "pic5"}, {5, "COMPONENTS", "pic6"}, {6, "CADD", "pic7"},      {7, "ERPLOT", "pic8"},
    {8, "INPUTS", "Pic9"},     {9, "DIST", "Pic10"},     {10, "ERRSMOOTH", "Pic11"}, {11, "ERRTIME", "pic12"},
    {12, "XY1", "pic13"},      {13, "CLASS1", "pic14"}};

struct Extent {
  double left, top, right, bottom;
};

bool kindIs(const KindRow& row, const char* kind) { return std::string(row.kind) == kind; }

class GraphWindow : public GraphFixture {
 protected:
  void TearDown() override {
    window.reset();
    GraphFixture::TearDown();
  }

  void open(bool credit) {
    credit_ = credit;
    if (credit) {
      loadDemoPatterns({"credit.csv", {"Age", "Income", "YearsAtAddress", "DelinquentPayments", "CreditCards",
                                       "LoanAmount"},
                        "Bad", 600, 4, true, 4},
                       ui);
    } else {
      loadDemoPatterns({"housing.csv", {"FloorArea", "Bedrooms", "AgeYears", "DistanceToCentre", "GardenArea"},
                        "Price", 300, 5, false, 3},
                       ui);
    }
    window = std::make_unique<frmTrain>();
    window->resize(1200, 800);
    // Trained by the window itself, redrawing at every epoch so the error history has a line;
    // a batch limit ends the run after that many blocks.
    window->Check1->setChecked(true);
    window->TxtReDisplay->setText(QStringLiteral("1"));
    batchRun().BatchRunning = true;
    batchRun().BatchEpochs = 80;
    window->btnStart->click();
    batchRun().BatchRunning = false;
    EXPECT_TRUE(trainingState().TrainingStopped);
    // Both component graphs draw the first hidden neuron; the XY1 graph the first input
    // against the output.
    Network& n = network();
    n.PlotNeuron(n.FirstHidden) = vbTrue;
    graphState().XY1VarX = 1;
    graphState().XY1VarY = static_cast<int16_t>(n.BiasIndex);
  }

  // Chooses the kind with its option button, as a user does; the window then redraws.
  PictureBox& choose(const KindRow& row) {
    QRadioButton* option = window->optGraph[row.option];
    EXPECT_EQ(option->objectName(), QStringLiteral("optGraph(%1)").arg(row.option));
    if (option->isChecked()) window->optGraph_Click(row.option);  // a checked option sends no click
    else option->click();
    EXPECT_EQ(graphState().GraphType, QLatin1String(row.kind));
    PictureBox* pic = window->findChild<PictureBox*>(QLatin1String(row.picture));
    EXPECT_NE(pic, nullptr) << row.picture;
    return *pic;
  }

  void keep(PictureBox& pic, const char* kind) {
    save(pic, QStringLiteral("window-%1-%2.png").arg(QString::fromLatin1(kind).toLower(), QLatin1String(credit_ ? "credit" : "housing")));
  }

  static void expectExtent(PictureBox& pic, const Extent& e, const char* kind) {
    const double tolerance = 1e-9 * std::max({1.0, std::fabs(e.left), std::fabs(e.right), std::fabs(e.top)});
    EXPECT_NEAR(pic.ScaleLeft(), e.left, tolerance) << kind;
    EXPECT_NEAR(pic.ScaleLeft() + pic.ScaleWidth(), e.right, tolerance) << kind;
    EXPECT_NEAR(pic.ScaleTop(), e.top, tolerance) << kind;
    EXPECT_NEAR(pic.ScaleTop() + pic.ScaleHeight(), e.bottom, tolerance) << kind;
  }

  // Lowest and highest of f over the non-excluded patterns.
  static std::pair<double, double> rangeOf(const std::function<double(int32_t)>& f) {
    const PatternSet& p = patternSet();
    double lo = HUGE_VAL, hi = -HUGE_VAL;
    for (int32_t k = 1; k <= p.PatternCount; ++k) {
      if (p.IsExcluded(k) != vbFalse) continue;
      lo = std::min(lo, f(k));
      hi = std::max(hi, f(k));
    }
    return {lo, hi};
  }
  static double output(int32_t k) { return evaluation().ModelOutputs(k); }
  static double target(int32_t k) { return evaluation().ModelOutputs(k) - evaluation().PatternErrors(k); }
  static double error(int32_t k) { return evaluation().PatternErrors(k); }

  int ink(PictureBox& pic) {
    return inkWithin(pic, pic.ScaleLeft(), pic.ScaleTop(), pic.ScaleLeft() + pic.ScaleWidth(),
                     pic.ScaleTop() + pic.ScaleHeight(), pic.BackColor());
  }

  bool credit_ = false;
  std::unique_ptr<frmTrain> window;
};

}  // namespace

class GraphWindowKinds : public GraphWindow, public ::testing::WithParamInterface<bool> {
 public:
  void run() {
    const bool credit = GetParam();
    open(credit);
    const int32_t count = patternSet().PatternCount;
    for (const KindRow& row : kKinds) {
      SCOPED_TRACE(row.kind);
      // A classifier is not offered the per-pattern error graphs and X-Y; they stay drawable,
      // since one shown when the classifier flag is switched on stays the current kind.
      const bool errorKind = kindIs(row, "ERROR") || kindIs(row, "XY") || kindIs(row, "ERRSMOOTH") ||
                             kindIs(row, "ERRTIME");
      // Nor is a regression offered the lift chart.
      EXPECT_EQ(window->optGraph[row.option]->isHidden(), credit ? errorKind : kindIs(row, "CLASS1"));
      boxes.clear();
      PictureBox& pic = choose(row);
      EXPECT_TRUE(boxes.prompts().isEmpty()) << boxes.prompts().join(QLatin1Char('|')).toStdString();
      keep(pic, row.kind);
      EXPECT_FALSE(pic.isHidden()) << "the chosen kind's picture is on show";
      // The error history holds 500 epochs and a classifier's has no current-error series.
      EXPECT_GT(ink(pic), kindIs(row, "ERPLOT") ? 100 : 200) << "something is drawn";
      const GraphState& g = graphState();
      EXPECT_EQ(g.ZoomFrom, 1);
      EXPECT_EQ(g.ZoomTo, count) << "the drawing leaves the zoom range as it was";
      const std::string kind = row.kind;
      const double n = count;

      if (kind == "ERROR" || kind == "ERRSMOOTH") {
        EXPECT_DOUBLE_EQ(pic.ScaleLeft(), 1);
        EXPECT_DOUBLE_EQ(pic.ScaleLeft() + pic.ScaleWidth(), n);
        // A classifier's errors are scaled on the errors too, so every one is on the picture.
        if (kind == "ERROR" || !g.AbsoluteErrors) {
          const auto [lo, hi] = rangeOf(error);
          expectExtent(pic, {1, hi + (hi - lo) / 20, n, lo - (hi - lo) / 20}, row.kind);
        }
        if (credit) {
          EXPECT_GT(pixelsOf(pic, kind == "ERROR" ? QBColor(12) : QBColor(0)), 300) << "points of most patterns";
        }
      } else if (kind == "XY") {
        const auto [a0, b0] = rangeOf(output);
        const auto [a2, b2] = rangeOf(target);
        expectExtent(pic, {a2 - (b2 - a2) / 50, b0 + (b0 - a0) / 50, b2 + (b2 - a2) / 50, a0 - (b0 - a0) / 50}, row.kind);
        // Training and test points in their key colours.
        EXPECT_GT(pixelsOf(pic, QBColor(12)), 50);
        EXPECT_GT(pixelsOf(pic, QBColor(9)), 10);
      } else if (kind == "ACTUAL") {
        if (credit) {
          const auto [a0, b0] = rangeOf(output);
          expectExtent(pic, {1, b0, n, a0}, row.kind);
        } else {
          const auto [ao, bo] = rangeOf(output);
          const auto [at, bt] = rangeOf(target);
          const double lo = std::min(ao, at), hi = std::max(bo, bt);
          expectExtent(pic, {1, hi + (hi - lo) / 20, n, lo - (hi - lo) / 20}, row.kind);
          // The actual values in black, the model of training patterns in red.
          EXPECT_GT(pixelsOf(pic, QBColor(0)), 100);
          EXPECT_GT(pixelsOf(pic, QBColor(12)), 100);
        }
      } else if (kind == "WEIGHTS" || kind == "CONNECTIONS") {
        EXPECT_NEAR(pic.ScaleLeft() + pic.ScaleWidth(), 100, 1e-9);
        EXPECT_NEAR(pic.ScaleTop(), 100, 1e-9);
        EXPECT_LT(pic.ScaleLeft(), 0) << "a label column left of the cells";
      } else if (kind == "COMPONENTS" || kind == "CADD") {
        EXPECT_DOUBLE_EQ(pic.ScaleLeft(), 1);
        EXPECT_DOUBLE_EQ(pic.ScaleLeft() + pic.ScaleWidth(), n);
        EXPECT_DOUBLE_EQ(pic.ScaleTop(), g.ComponentPlotTop);
        EXPECT_LT(g.ComponentPlotBottom, g.ComponentPlotTop);
      } else if (kind == "INPUTS") {
        expectExtent(pic, {1, 1.15, n, -1.1}, row.kind);
        EXPECT_EQ(g.WhichVariable, 1) << "the first column is ticked when none was";
      } else if (kind == "DIST") {
        if (credit) {
          // A classifier has no error distribution: the modelled output's, by class.
          EXPECT_GT(pixelsOf(pic, QBColor(0)), 20) << "the message saying so";
          window->lstWhatDistribution->setCurrentIndex(window->lstWhatDistribution->count() - 1);
          PlotGraph();
          keep(pic, "dist-modelled");
        }
        expectExtent(pic, {0, 1.15, 10, -0.15}, row.kind);
        const int bins = window->txtColumns->text().toInt();
        EXPECT_EQ(g.DistTable.ubound(2), bins) << "one bar per bin of the columns box";
        if (g.DistTable.ubound(2) != bins) continue;
        double all = 0, byClass = 0;
        for (int b = 1; b <= bins; ++b) {
          all += g.DistTable(1, b);
          byClass += g.DistTable(2, b) + g.DistTable(3, b);
        }
        int32_t used = 0;
        for (int32_t k = 1; k <= count; ++k) used += patternSet().IsExcluded(k) == vbFalse;
        EXPECT_EQ(all, used) << "every pattern's error falls in a bin";
        if (credit) {
          EXPECT_EQ(byClass, used) << "each counted pattern in one class";
        }
      } else if (kind == "ERPLOT") {
        EXPECT_GT(pixelsOf(pic, QBColor(12)), 50) << "the best training error";
        EXPECT_GT(pixelsOf(pic, QBColor(9)), 50) << "the test error";
        if (!credit) {
          EXPECT_GT(pixelsOf(pic, QBColor(0)), 50) << "the current training error";
        }
      } else if (kind == "ERRTIME") {
        const auto [lo, hi] = rangeOf(error);
        EXPECT_LE(pic.ScaleTop() + pic.ScaleHeight(), std::min(lo, 0.0));
        EXPECT_GE(pic.ScaleTop(), std::max(hi, 0.0)) << "the averages lie within the errors' range";
        EXPECT_GT(pixelsOf(pic, QBColor(12)), 50) << "the zero line is on the picture";
        EXPECT_DOUBLE_EQ(pic.ScaleLeft(), 0);
        EXPECT_DOUBLE_EQ(pic.ScaleLeft() + pic.ScaleWidth(), window->txtTime->text().toDouble());
      } else if (kind == "XY1") {
        expectExtent(pic, {-1.1, 1.12, 1.1, -1.1}, row.kind);
        if (credit) {
          // Coloured by class: both class colours are there.
          EXPECT_GT(pixelsOf(pic, g.TrueColour), 50);
          EXPECT_GT(pixelsOf(pic, g.FalseColour), 50);
        }
      } else if (kind == "CLASS1") {
        expectExtent(pic, {-10, 110, 110, -10}, row.kind);
        if (credit) {
          const QString text = window->txtGiniTrain->text();
          EXPECT_TRUE(text.startsWith(QStringLiteral("Gini: Train = "))) << text.toStdString();
          const Evaluation& e = evaluation();
          const TrainingSets& sets = trainingSets();
          std::vector<double> scores;
          std::vector<int32_t> classes;
          for (int32_t k = 1; k <= e.TrainPatsEvaluated; ++k) {
            const int32_t p = sets.TrainPats(k);
            scores.push_back(e.ModelOutputs(p));
            classes.push_back(patternSet().OutputData(p) > 0 ? 1 : 0);
          }
          // The chart sums the gains curve at every pattern, the library by trapezoids: on
          // hundreds of patterns they agree within the chart's two decimals.
          const double library = korlog_facade::GiniF1(scores, classes).gini;
          EXPECT_NEAR(text.mid(14, 4).toDouble(), library, 0.007);
          EXPECT_GT(pixelsOf(pic, QBColor(12)), 50) << "the training set's curve";
        }
      }
    }
  }
};

TEST_P(GraphWindowKinds, EveryKindDrawnThroughTheWindowsOptions) { run(); }

INSTANTIATE_TEST_SUITE_P(DemoTables, GraphWindowKinds, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "Credit" : "Housing"; });

// The key samples take the colours the plotters draw with.
TEST_F(GraphWindow, KeyLinesTakeThePlottersColours) {
  open(false);
  choose(kKinds[2]);  // ACTUAL
  auto* omitted = window->findChild<QFrame*>(QStringLiteral("lineOmit"));
  ASSERT_NE(omitted, nullptr);
  EXPECT_EQ(omitted->palette().color(QPalette::Window), colourFromPacked(QBColor(14)));
  choose(kKinds[1]);  // XY
  auto* worst = window->findChild<QFrame*>(QStringLiteral("dotWorst"));
  ASSERT_NE(worst, nullptr);
  EXPECT_EQ(worst->palette().color(QPalette::Window), colourFromPacked(QBColor(10)));
}

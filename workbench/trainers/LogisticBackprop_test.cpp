// The backpropagation / BFGS trainer on a small matrix set into the workbench window, and
// its report pieces.
#include "workbench/trainers/LogisticBackprop.h"

#include "numeric/facade/NeuralBackpropFacade.h"
#include "numeric/facade/korLogFacade.h"
#include "platform/Grid.h"
#include "platform/testing/Responders.h"
#include "shell/modLocale.h"
#include "workbench/setup/formRarorOze.h"
#include "workbench/trainers/Trainers.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QTabWidget>
#include <QTextEdit>
#include <gtest/gtest.h>
#include <cmath>
#include <memory>
#include <vector>

namespace {

// testdata/backprop_reference.py: 60 patterns, 3 inputs, every fourth pattern (from the
// first) held out for validation.
const std::vector<double> kX1 = {1.791, -0.676, -0.321, 0.301, 0.276, 0.168, -0.081, -0.029, -0.664, -0.533, 1.546, -1.831, -0.054, 0.020, 1.349, 1.347, -1.785, -0.846, 1.340, 0.157, 0.210, -1.590, -0.427, -2.374, 0.137, 1.764, 0.947, -0.225, 0.641, 0.406, 0.775, 0.457, 0.189, -0.807, 1.338, -0.976, -1.652, -0.833, -0.271, 2.564, 0.072, -1.276, -0.283, 0.131, 0.133, 1.455, -0.359, -0.239, -1.460, 0.666, -0.266, 1.296, -1.427, 0.041, 0.060, -0.990, 0.347, 0.767, -1.279, 0.255};
const std::vector<double> kX2 = {-2.303, 0.111, 0.455, 2.333, -0.609, -0.936, 0.091, -0.106, -0.037, 0.248, -0.321, -0.673, -0.396, 2.028, -0.504, 0.288, -0.989, 1.854, -0.444, 0.176, 0.345, 2.253, 0.509, 1.363, 2.986, -0.470, 0.644, 1.005, 1.005, 1.576, -0.033, -0.802, -0.979, -0.554, -1.065, -0.184, 0.482, -0.222, 0.360, 0.728, 0.413, 0.796, 0.033, 2.118, -1.215, 0.068, 1.544, 1.417, 0.732, -0.280, -2.366, 0.709, 1.112, -0.351, -0.232, 0.295, 1.636, -0.212, 0.048, -1.508};
const std::vector<double> kX3 = {0.604, 1.606, -0.634, 1.638, 0.288, 1.090, 0.078, -0.213, 0.952, 0.080, 1.057, 0.189, -0.973, 0.052, 1.054, 0.302, -0.457, 1.235, 1.689, -0.941, 0.561, -0.251, -1.101, -1.078, -1.032, 0.356, -0.430, 1.778, 1.735, 1.035, 0.596, 0.043, -1.735, 1.660, 0.661, 0.134, 0.418, 1.163, -0.786, 0.166, 0.838, -0.158, 1.597, -1.052, 0.318, 0.308, -1.315, -0.153, 0.589, 1.039, 0.449, -1.318, -0.944, -0.172, -0.664, 0.547, 0.065, -0.292, -0.230, 0.265};
const std::vector<int> kY = {1, 0, 1, 1, 1, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 1, 0, 0, 1, 0, 1, 0, 1, 0, 0, 1, 0, 0, 1, 0, 1, 1, 1, 1, 1, 1, 0, 0, 0, 1, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 1, 0, 1, 1, 0, 0, 0, 1, 1};
constexpr int kPatterns = 60;
bool isValidation(int pattern) { return (pattern - 1) % 4 == 0; }

class TrainerWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    resetNumberSeparators();
    w = std::make_unique<formRarorOze>(QStringLiteral("ClassifierForm"));
    w->PatternTotal = kPatterns;
    w->VariableCount = 3;
    w->BuildMatrix.redim(1, kPatterns, 1, 3);
    w->BuildTargets.redim(1, kPatterns);
    for (int i = 1; i <= kPatterns; ++i) {
      w->BuildMatrix(i, 1) = kX1[i - 1];
      w->BuildMatrix(i, 2) = kX2[i - 1];
      w->BuildMatrix(i, 3) = kX3[i - 1];
      w->BuildTargets(i) = kY[i - 1];
    }
    w->vaSpreadMaxLogIter->setText(1, 1, QStringLiteral("100"));
    w->CalculateImportance = false;
  }
  // The split a first pass would have drawn, fixed so that the references apply.
  void fixSplit() {
    w->SplitPending = false;
    w->SetAllocation.redim(1, kPatterns);
    for (int i = 1; i <= kPatterns; ++i) w->SetAllocation(i) = isValidation(i) ? 2 : 1;
  }
  QString report() const { return w->txtModel->toPlainText(); }
  ScopedMsgBoxResponder boxes;
  std::unique_ptr<formRarorOze> w;
};

TEST_F(TrainerWindow, BfgsMatchesUnpenalisedLogisticRegression) {
  w->txtTestPercent->setText(QStringLiteral("25"));
  fixSplit();
  bool done = false;
  SN_LogisticBackprop(*w, 1, 0, done);
  EXPECT_TRUE(done);
  EXPECT_TRUE(boxes.shown().empty()) << boxes.prompts().join("|").toStdString();
  // scikit-learn 1.2.1 LogisticRegression(penalty=None, solver="lbfgs", tol=1e-12) on the
  // 45 training patterns (backprop_reference.py).
  const double expected[] = {0.3654672271, 0.7570584838, -1.2693830000, -0.3261545176};
  ASSERT_EQ(w->Coefficients.lbound(), 0);
  ASSERT_EQ(w->Coefficients.ubound(), 3);
  for (int j = 0; j <= 3; ++j) EXPECT_NEAR(w->Coefficients(j), expected[j], 1e-4) << j;
  EXPECT_EQ(w->TrainPercent, 75);
  EXPECT_EQ(w->ValidationPercent, 25);

  // Same script: 2 roc_auc_score - 1 and the root mean square of score - class per set.
  ASSERT_EQ(w->ChartResults.ubound(), 2);
  EXPECT_EQ(seriesLength(w->ChartResults(1)), 45);
  EXPECT_EQ(seriesLength(w->ChartResults(2)), 15);
  EXPECT_NEAR(SeriesGini(w->ChartResults(1)), 0.6719367589, 1e-6);
  EXPECT_NEAR(SeriesRmsError(w->ChartResults(1)), 0.4084958795, 1e-5);
  EXPECT_NEAR(SeriesGini(w->ChartResults(2)), 0.5925925926, 1e-6);
  EXPECT_NEAR(SeriesRmsError(w->ChartResults(2)), 0.4600914296, 1e-5);

  const QString text = report();
  EXPECT_TRUE(text.contains("Training patterns     = 45\t (75%)    Gini = 0.67194\t RMS Error =  0.40850\n"))
      << text.toStdString();
  EXPECT_TRUE(text.contains("Validation patterns  = 15\t (25%)    Gini = 0.59259\t RMS Error =  0.46009\n"
                            "Reasonable generalisation properties"))
      << text.toStdString();
  EXPECT_FALSE(text.contains("WARNING"));
  EXPECT_TRUE(w->CodeBlockSwitches[0] && w->CodeBlockSwitches[1] && w->CodeBlockSwitches[2]);
  // The work arrays are gone after the pass.
  EXPECT_TRUE(backpropState(*w).Work.TrainScores.empty());
  EXPECT_TRUE(backpropState(*w).Work.TrainMatrix.values().empty());
}

}  // namespace

// The importance phase of the BFGS trainer on a small matrix: a column the model cannot use
// (all zero: its coefficient stays 0) scrambles to exactly the base Gini.
#include "workbench/trainers/LogisticBackprop.h"

#include "platform/Grid.h"
#include "platform/testing/Responders.h"
#include "core/ProgramSettings.h"
#include "workbench/setup/RecodeTable.h"
#include "workbench/results/ResultCharts.h"
#include "workbench/setup/Workbench.h"
#include "workbench/setup/formRarorOze.h"
#include "workbench/trainers/Trainers.h"

#include <QGroupBox>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTextEdit>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

constexpr int kImportancePatterns = 80;

// Fixture that gives the form a ready 80 x 3 matrix, with recode rows in column order, so each
// test only calls the trainer. The importance setting and the recode table live outside the form,
// so SetUp fills them anew for every test. The message responder is declared before the form and
// therefore outlives it on destruction.
class Importance : public ::testing::Test {
 protected:
  void SetUp() override {
    w = std::make_unique<formRarorOze>(QStringLiteral("ClassifierForm"));
    w->PatternTotal = kImportancePatterns;
    w->VariableCount = 3;
    w->BuildMatrix.redim(1, kImportancePatterns, 1, 3);
    w->BuildTargets.redim(1, kImportancePatterns);
    for (int i = 1; i <= kImportancePatterns; ++i) {
      const double x1 = std::sin(i * 1.7) * 2, x2 = std::cos(i * 0.9);
      w->BuildMatrix(i, 1) = x1;
      w->BuildMatrix(i, 2) = x2;
      w->BuildMatrix(i, 3) = 0.0;  // no information: its coefficient stays 0
      // The third sine is repeatable noise, so the target does not follow from the two inputs
      // alone. For i = 1 the sum is about 1.983 + 0.497 + 0.491 = 2.97, above 0, so the target is
      // 1.
      w->BuildTargets(i) = (x1 + 0.8 * x2 + std::sin(i * 12.9) * 1.5) > 0 ? 1 : 0;
    }
    Workbench& b = workbench();
    clearRecodeTable(b, 3);
    for (const char* name : {"Alpha", "Beta", "Empty"})
      addRecodeRow(b, QString::fromLatin1(name), QString::fromLatin1(name), QStringLiteral("AllRarorOze"), "0", 1, 0);
    w->vaSpreadMaxLogIter->setText(1, 1, QStringLiteral("100"));
    w->txtTestPercent->setText(QStringLiteral("0"));
    w->CalculateImportance = true;
    // Four differs from the 3 that TearDown puts back, so the "randomised 4 times" in the expected
    // text shows that the setting was read.
    programSettings().ImportanceLoops = 4;
    // TearDown and the stop test cancel the progress, so each set-up has to restart it.
    w->buildProgress().restart();
  }
  void TearDown() override {
    // GoogleTest runs TearDown even when SetUp failed, and then the form may not exist.
    if (w) w->buildProgress().cancel();
    programSettings().ImportanceLoops = 3;
  }
  // Mean scrambled Gini of a variable from the importance text.
  double meanOf(const QString& name) const {
    // A row is rank, Gini and name between tabs. The name must end the line, so a longer name with
    // the same beginning does not match.
    const QRegularExpression row("\n(\\d+)\t([-0-9.]+)\t" + name + "(\n|$)");
    const auto m = row.match(backpropState(*w).ImportanceText);
    // NaN fails both EXPECT_NEAR and EXPECT_LT, so a missing row cannot pass as a value.
    return m.hasMatch() ? m.captured(2).toDouble() : NAN;
  }
  QString report() const { return w->txtModel->toPlainText(); }
  ScopedMsgBoxResponder boxes;
  std::unique_ptr<formRarorOze> w;
};

TEST_F(Importance, AnUnusedVariableKeepsTheBaseGiniAndStaysAboveTheLine) {
  // Starts as the opposite of the expected result, so the trainer has to set it.
  bool done = false;
  SN_LogisticBackprop(*w, 1, 0, done);
  EXPECT_TRUE(done);
  EXPECT_TRUE(boxes.shown().empty()) << boxes.prompts().join("|").toStdString();
  EXPECT_EQ(w->Coefficients(3), 0.0);
  const QString text = backpropState(*w).ImportanceText;
  EXPECT_TRUE(text.startsWith("The average model gini when the input is randomised 4 times (see options menu to "
                              "vary this setting).\n\nRank\tGini\tVariable\n1\t"))
      << text.toStdString();
  // The base Gini is the training Gini of the chart series.
  const double base = SeriesGini(w->ChartResults(1));
  // Rounding to 5 decimals moves a value by up to 5e-6, and the bound leaves a little over that.
  EXPECT_NEAR(meanOf("Empty"), base, 6e-6);  // shown to 5 decimals
  EXPECT_LT(meanOf("Alpha"), base - 0.1);
  EXPECT_FALSE(text.contains("--- removing these variables improves the training set model ---"));
  // Alpha carries most of the target: it ranks first.
  EXPECT_TRUE(text.contains("\n1\t" + QString::number(meanOf("Alpha"), 'f', 5) + "\tAlpha"));
  EXPECT_TRUE(report().contains("Variable Importance")) << report().toStdString();
  EXPECT_TRUE(w->SSTab2->isTabVisible(6)) << "the Importance page";
  EXPECT_EQ(w->vaSpreadImportance->maxRows(), 3);
}

TEST_F(Importance, AutomaticRemovalDropsTheVariableThatDoesNotLowerTheGini) {
  w->InteractiveBuild = true;
  w->RemovePerPass = 1;
  bool done = true;
  SN_LogisticBackprop(*w, 1, 0, done);
  EXPECT_FALSE(done) << "another pass follows";
  EXPECT_EQ(w->VariableCount, 2);
  EXPECT_EQ(w->BuildMatrix.ubound(2), 2);
  EXPECT_TRUE(w->RemovedVariablesText.contains("Empty")) << w->RemovedVariablesText.toStdString();
  // The table has to shrink with the matrix, so that name j still describes column j.
  EXPECT_EQ(workbench().RecodeName(1), "Alpha");
  EXPECT_EQ(workbench().RecodeName(2), "Beta");
  EXPECT_TRUE(w->RecodeStale);
  // The kept columns moved to the front in their order.
  EXPECT_DOUBLE_EQ(w->BuildMatrix(5, 2), std::cos(5 * 0.9));
}

TEST_F(Importance, StopDuringTheSweepsEndsThePassDone) {
  // The stop is already pending when the trainer is called, yet the pass must still report done,
  // keep all three variables and leave no importance text.
  w->buildProgress().cancel();
  bool done = false;
  SN_LogisticBackprop(*w, 1, 0, done);
  EXPECT_TRUE(done);
  EXPECT_EQ(w->VariableCount, 3);
  EXPECT_TRUE(backpropState(*w).ImportanceText.isEmpty());
  EXPECT_TRUE(w->frameProgress->isHidden());
}

}  // namespace

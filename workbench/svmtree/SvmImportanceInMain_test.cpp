// Variable importance of a saved SVM on the workbench window: a hand-made linear machine
// whose inputs matter by design, the Gini against scikit-learn, a stop in the middle of the
// sweeps, and machines that cannot be scored. The build's arrays are never changed.
#include "workbench/svmtree/SvmImportance.h"

#include "workbench/svmtree/SvmHandMachine_test.h"
#include "workbench/svmtree/SvmWindowFixture_test.h"
#include "workbench/setup/ControlByName_test.h"

#include <QGroupBox>
#include <QProgressBar>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

namespace {

// The charts' AUC counts a tie as half a pair. In the first case the ones win 12.5 of 16 pairs, so
// the AUC is 0.78125 and the Gini 2 * 0.78125 - 1 = 0.5625. Leaving out the -2 scores would give
// 5.5 of 6 pairs and 0.8333, so this case shows that they count. The absolute value is compared,
// which leaves the sign open.
TEST(SvmImportanceGini, EqualsTwiceTheAucLessOneWithMinusTwoAsAScore) {
  // scikit-learn 1.2 roc_auc_score(classes, scores) = 0.78125, 0.5, 0.76 (Debian /usr/bin/python3).
  struct Case { std::vector<double> scores; std::vector<int32_t> classes; double gini; };
  const Case cases[] = {
      {{-2, -2, 0.5, 1.5, -2, 3.0, 0.5, -1.0}, {0, 0, 1, 1, 1, 1, 0, 0}, 0.5625},
      {{-2, -2, -2, -2, 1, 1}, {1, 0, 1, 0, 1, 0}, 0.0},
      {{0.3, -2, 2.5, -2, -0.7, 1.1, 0.9, -2, 4.0, 0.0}, {1, 0, 1, 1, 0, 0, 1, 0, 1, 0}, 0.52},
  };
  for (const Case& c : cases) EXPECT_NEAR(std::fabs(svmImportanceGini(c.scores, c.classes)), c.gini, 1e-12);
}

// Runs the importance on a real window. Copies of both input arrays are taken before each run and
// compared after it, whether it finished, stopped or failed.
class SvmImportance : public SvmWindowFixture {
 protected:
  // f = x1 + 0.5 x2 + 7 x3: x1 decides the class most, x2 less, x3 is constant.
  void prepare(formRarorOze* w, const QByteArray& model = "0 0 0 1 1 1 3 1 0.5 7 0") {
    // The model has one support vector (1, 0.5, 7) with alpha 1 and bias 0, which gives f
    // directly. Input 3 is 1.25 in each record, so its large weight only adds 8.75 to each score
    // and leaves their order, and so the Gini, alone.
    ASSERT_TRUE(svm_hand_machine::prepare(*w, dir.filePath(QStringLiteral("hand.svm")), model));
    const SvmArrays& a = *svmWorkingSet(*w).Arrays;
    trainBefore = a.SvmTrainInputs;
    validBefore = a.SvmValidInputs;
    w->buildProgress().restart();
  }
  void expectInputsWhole(formRarorOze* w) {
    const SvmArrays& a = *svmWorkingSet(*w).Arrays;
    // The sizes must agree before memcmp, which reads as many bytes as the earlier copy holds.
    // Comparing bytes asks for identical values, with no tolerance.
    ASSERT_EQ(a.SvmTrainInputs.size(), trainBefore.size());
    EXPECT_EQ(std::memcmp(a.SvmTrainInputs.data(), trainBefore.data(), trainBefore.size() * sizeof(double)), 0);
    ASSERT_EQ(a.SvmValidInputs.size(), validBefore.size());
    EXPECT_EQ(std::memcmp(a.SvmValidInputs.data(), validBefore.data(), validBefore.size() * sizeof(double)), 0);
  }
  // Finds an input by its name in column 1, as its row depends on the ranking. Rows count from 1,
  // so 0 means not found.
  int rowOf(formRarorOze* w, const QString& name) {
    for (int r = 1; r <= control<Grid>(*w, "vaSpreadImportance")->maxRows(); ++r)
      if (control<Grid>(*w, "vaSpreadImportance")->text(1, r) == name) return r;
    return 0;
  }
  std::vector<double> trainBefore, validBefore;
};

TEST_F(SvmImportance, RanksByDesignAndLeavesTheInputsWhole) {
  formRarorOze* w = openSvm("30");
  ASSERT_NE(w, nullptr);
  prepare(w);
  ASSERT_TRUE(CalculateSvmImportance(*w)) << boxes.prompts().join("|").toStdString();
  EXPECT_TRUE(boxes.shown().empty()) << boxes.prompts().join("|").toStdString();
  Grid* grid = control<Grid>(*w, "vaSpreadImportance");
  ASSERT_EQ(grid->maxRows(), 3);
  EXPECT_EQ(grid->text(1, 1), "Decides");
  EXPECT_EQ(grid->text(1, 2), "Helps");
  EXPECT_EQ(grid->text(2, 1), QString(51, '|')) << "the largest drop";
  EXPECT_TRUE(grid->text(2, rowOf(w, "Constant")).isEmpty()) << "a constant input drops the Gini by exactly 0";
  EXPECT_TRUE(grid->text(3, rowOf(w, "Constant")).isEmpty());
  EXPECT_GT(grid->columnWidth(2), 0) << "a validation column with a validation set";
  expectInputsWhole(w);
}

TEST_F(SvmImportance, AStopInTheMiddleScoresNoMoreAndLeavesTheInputsWhole) {
  formRarorOze* w = openSvm("30");
  ASSERT_NE(w, nullptr);
  prepare(w);
  int stepsAfterStop = 0;
  // The count comes before the cancel, so the change to 5 that triggers the stop is not counted
  // itself. A later movement of the bar would be, and the test expects none.
  QObject::connect(control<QProgressBar>(*w, "ProgressBar1"), &QProgressBar::valueChanged, w, [&](int value) {
    if (w->buildProgress().isCancelled()) ++stepsAfterStop;
    if (value == 5) w->buildProgress().cancel();
  });
  EXPECT_FALSE(CalculateSvmImportance(*w));
  EXPECT_EQ(stepsAfterStop, 0) << "the sweep ends at the step that saw the stop";
  EXPECT_EQ(control<Grid>(*w, "vaSpreadImportance")->maxRows(), 0) << "no table of a half run";
  EXPECT_TRUE(boxes.shown().empty());
  EXPECT_TRUE(control<QGroupBox>(*w, "frameProgress")->isHidden());
  expectInputsWhole(w);
}

TEST_F(SvmImportance, AMachineThatCannotBeScoredIsSaidOnce) {
  formRarorOze* w = openSvm("30");
  ASSERT_NE(w, nullptr);
  struct Case { QByteArray model; QString cause; };
  // The first model has two inputs against three in the data, the second is a complete machine
  // followed by another, and the third has a letter where the alpha belongs.
  const Case cases[] = {
      {"0 0 0 1 1 1 2 1 0.5 0", "Data file does not have the same number of inputs as the model file"},
      {"0 0 0 1 1 1 3 1 0.5 7 0 0 0 1 1 1 3 1 0.5 7 0", "Extra info in file: "},
      {"0 0 0 1 1 x 3", "/* invalid data in file, "},
  };
  for (const Case& c : cases) {
    boxes.clear();
    // Each round writes its own model file and takes new copies of the inputs, and the boxes are
    // emptied first so that exactly one prompt can be expected.
    prepare(w, c.model);
    EXPECT_FALSE(CalculateSvmImportance(*w));
    ASSERT_EQ(boxes.prompts().size(), 1) << c.model.data();
    EXPECT_TRUE(boxes.prompts().at(0).startsWith("The variable importance cannot be calculated: " + c.cause))
        << boxes.prompts().at(0).toStdString();
    EXPECT_EQ(control<Grid>(*w, "vaSpreadImportance")->maxRows(), 0);
    expectInputsWhole(w);
  }
  // The file goes while the sweeps run: one message, no table.
  boxes.clear();
  prepare(w);
  const QString model = svmWorkingSet(*w).SvmFileNames[1];
  // Connected after the loop, so the cases above keep their files. The bar moves only once the
  // trial scoring has passed, so removing the file at 4 makes a scoring within the sweeps fail.
  QObject::connect(control<QProgressBar>(*w, "ProgressBar1"), &QProgressBar::valueChanged, w, [&](int value) {
    if (value == 4) QFile::remove(model);
  });
  EXPECT_FALSE(CalculateSvmImportance(*w));
  ASSERT_EQ(boxes.prompts().size(), 1);
  EXPECT_EQ(boxes.prompts().at(0), "The variable importance cannot be calculated: /* can't find critical file, " + model + " */");
  EXPECT_EQ(control<Grid>(*w, "vaSpreadImportance")->maxRows(), 0);
  expectInputsWhole(w);
}

}  // namespace

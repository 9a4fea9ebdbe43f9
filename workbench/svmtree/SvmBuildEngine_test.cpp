// The SVM run's split, calibration and work files, through the numeric library.
#include "workbench/svmtree/SvmBuild.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <vector>

namespace {

// Exercises the split, the calibration and the work files by calling their functions directly,
// with no window and no engine job. The split tests draw on one generator whose input values
// encode the pattern number, so a row that moved or lost its partner shows up. The calibration
// tests pair a fixed list of decision values with reference figures, and the file tests work below
// a temporary directory that is removed when the test ends. Apart from constants, the tests share
// no data.
struct Data {
  std::vector<double> inputs, targets;
};
// n patterns of two inputs; the first `zeros` are class 0.
Data patterns(int32_t n, int32_t zeros) {
  Data d;
  d.inputs.resize(static_cast<size_t>(n) * 2);
  d.targets.resize(static_cast<size_t>(n));
  for (int32_t i = 0; i < n; ++i) {
    // Input 1 fills the first n elements and input 2 the next n, because the pattern index runs
    // fastest. With n = 6, pattern 2 has its inputs at elements 2 and 8, holding 2 and -2.
    d.inputs[static_cast<size_t>(i)] = i;
    d.inputs[static_cast<size_t>(n + i)] = -i;
    d.targets[static_cast<size_t>(i)] = i < zeros ? 0.0 : 1.0;
  }
  return d;
}

TEST(SvmSplit, ThirtyPercentOfAThousandStratifiedByClass) {
  const Data d = patterns(1000, 100);
  SvmSets s;
  ASSERT_EQ(splitSvmSets("30", d.inputs, d.targets, 1000, 2, 0.0, 1.0, s), SvmSplitOutcome::Ok);
  EXPECT_TRUE(s.hasValidation);
  EXPECT_EQ(s.trainCount, 700);
  EXPECT_EQ(s.validCount, 300);
  EXPECT_EQ(s.validationPercent, 30);
  EXPECT_EQ(s.trainingPercent, 70);
  // Class 0 has 100 of the 1000 patterns, so a stratified 70 percent takes exactly 70 of them; an
  // unstratified draw would hit that number only by chance.
  EXPECT_EQ(std::count(s.trainTargets.begin(), s.trainTargets.end(), 0.0), 70);
  EXPECT_EQ(std::count(s.allocation.begin(), s.allocation.end(), 1), 700);
  // Rows keep their pattern: input 2 is minus input 1, in increasing pattern order.
  for (int32_t i = 0; i < s.trainCount; ++i) EXPECT_EQ(s.trainInputs[static_cast<size_t>(700 + i)], -s.trainInputs[static_cast<size_t>(i)]);
  // The range stops at 700 because input 2 follows there with its negative values. Input 1 is the
  // pattern number, so ascending values mean the training patterns kept their order.
  EXPECT_TRUE(std::is_sorted(s.trainInputs.begin(), s.trainInputs.begin() + 700));
}

TEST(SvmSplit, SizesRoundHalfToEven) {
  EXPECT_EQ(svmTrainCount(5, 70), 4) << "3.5 goes to 4";
  // This case tells the rounding rules apart: half up would give 3 here, while 3.5 becomes 4 under
  // either rule.
  EXPECT_EQ(svmTrainCount(5, 50), 2) << "2.5 goes to 2";
  EXPECT_EQ(svmTrainCount(1000, 70), 700);
  EXPECT_EQ(svmTrainCount(7, 100), 7);
  const Data d = patterns(5, 2);
  SvmSets s;
  // One validation pattern is one class: refused, though the sizes are made.
  EXPECT_EQ(splitSvmSets("30", d.inputs, d.targets, 5, 2, 0.0, 1.0, s), SvmSplitOutcome::OneClassValidation);
  // The counts are filled in even for a refused split: 70 percent of 5 is 3.5, rounded to 4, which
  // leaves 1 for validation.
  EXPECT_EQ(s.trainCount, 4);
  EXPECT_EQ(s.validCount, 1);
}

TEST(SvmSplit, NoValidationKeepsEveryPatternInOrder) {
  const Data d = patterns(6, 3);
  SvmSets s;
  ASSERT_EQ(splitSvmSets("0", d.inputs, d.targets, 6, 2, 0.0, 1.0, s), SvmSplitOutcome::Ok);
  EXPECT_FALSE(s.hasValidation);
  EXPECT_EQ(s.trainCount, 6);
  EXPECT_EQ(s.validCount, 0);
  EXPECT_EQ(s.trainInputs, d.inputs);
  EXPECT_EQ(s.trainTargets, d.targets);
  // Without validation the vectors hold a single zero rather than nothing, so their size must not
  // be taken for validCount.
  EXPECT_EQ(s.validInputs, std::vector<double>{0.0});
  EXPECT_EQ(s.validTargets, std::vector<double>{0.0});
}

TEST(SvmSplit, RefusalsSayWhy) {
  struct Case { const char* percent; int32_t zeros; double oddTarget; SvmSplitOutcome expected; };
  // At 99 percent, 200 patterns leave 2 for training, one from each class, which is still enough.
  // The target -2 matches neither class code and is refused only when patterns must be allocated;
  // at 0 percent it passes. With no class 0 at all, both sets would have one class, and the
  // training set is the one reported.
  for (const Case c : {Case{"100", 50, 0, SvmSplitOutcome::BadPercent}, {"-1", 50, 0, SvmSplitOutcome::BadPercent},
                       {"abc", 50, 0, SvmSplitOutcome::BadPercent}, {"99", 100, 0, SvmSplitOutcome::Ok},
                       {"30,0", 50, 0, SvmSplitOutcome::Ok}, {"30", 50, -2, SvmSplitOutcome::AllocationProblem},
                       {"0", 50, -2, SvmSplitOutcome::Ok}, {"0", 0, 1, SvmSplitOutcome::OneClassTraining},
                       {"30", 0, 1, SvmSplitOutcome::OneClassTraining}}) {
    Data d = patterns(200, c.zeros);
    // Zero means the targets stay as generated; another value replaces the target of pattern 7,
    // which is class 0 when `zeros` is 50.
    if (c.oddTarget != 0) d.targets[7] = c.oddTarget;
    SvmSets s;
    EXPECT_EQ(splitSvmSets(QString::fromLatin1(c.percent), d.inputs, d.targets, 200, 2, 0.0, 1.0, s), c.expected)
        << c.percent << " " << c.zeros;
  }
  EXPECT_EQ(svmSplitMessage(SvmSplitOutcome::BadPercent), "Invalid validation percent percentage");
  EXPECT_EQ(svmSplitMessage(SvmSplitOutcome::AllocationProblem),
            "There is a problem allocating this data into train and validation set.");
  EXPECT_TRUE(svmSplitMessage(SvmSplitOutcome::OneClassTraining).contains("one class"));
  EXPECT_TRUE(svmSplitMessage(SvmSplitOutcome::OneClassValidation).contains("one class"));
}

// Decision values and classes; reference from R 4.2:
//   glm(y ~ s, family = binomial) on these 24 pairs gives intercept 0.0636765294943521 and
//   slope 1.34920611325762; predict(type = "response") at s = -0.75, 0.33, 2.2 gives
//   0.279241313921859, 0.624551984464691, 0.953995949499532.
const std::vector<double> kDecisions = {-1.9, -1.6, -1.4, -1.2, -1.1, -0.9, -0.8, -0.6, -0.5, -0.3, -0.2, -0.1,
                                        0.0,  0.1,  0.25, 0.4,  0.5,  0.7,  0.8,  1.0,  1.1,  1.3,  1.5,  1.8};
// Paired with kDecisions by index. The classes overlap (a 1 at -1.2, a 0 at 1.1), which keeps the
// fit finite; perfectly separated classes would drive the slope up without limit.
const std::vector<double> kClasses = {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 1, 0, 1, 0, 1, 1, 0, 1, 1, 1, 0, 1, 1, 1};

TEST(SvmCalibration, MatchesRLogisticRegressionOnTheDecisionValues) {
  const std::vector<double> valid = {-0.75, 0.33, 2.2};
  const SvmCalibration c = calibrateSvmDecisions(kDecisions, kClasses, valid);
  ASSERT_TRUE(c.ok) << c.cause.toStdString();
  EXPECT_NEAR(c.intercept, 0.0636765294943521, 1e-6 * 0.0636765294943521);
  EXPECT_NEAR(c.slope, 1.34920611325762, 1e-6 * 1.34920611325762);
  // For s = 0.33 the linear part is 0.06368 + 1.34921 * 0.33 = 0.50891, and 1 / (1 +
  // exp(-0.50891)) gives 0.62455.
  const double expected[] = {0.279241313921859, 0.624551984464691, 0.953995949499532};
  ASSERT_EQ(c.validProbabilities.size(), 3u);
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(c.validProbabilities[i], expected[i], 1e-6 * expected[i]) << i;
  ASSERT_EQ(c.trainProbabilities.size(), kDecisions.size());
  // These are compared with the fit's own coefficients, not with the reference, so the tolerance
  // can be far tighter than above.
  for (size_t i = 0; i < kDecisions.size(); ++i)
    EXPECT_NEAR(c.trainProbabilities[i], 1 / (1 + std::exp(-(c.intercept + c.slope * kDecisions[i]))), 1e-12);
}

TEST(SvmCalibration, AFitWithoutCoefficientsGivesItsCause) {
  std::vector<double> foreign = kClasses;
  // Only 0 and 1 are valid targets, so a single 2 is enough to leave the fit without coefficients.
  foreign[3] = 2;
  SvmCalibration c = calibrateSvmDecisions(kDecisions, foreign, {});
  EXPECT_FALSE(c.ok);
  EXPECT_FALSE(c.cause.isEmpty());
  // One class only leaves the fit nothing to spread over.
  const std::vector<double> ones(kClasses.size(), 1.0);
  c = calibrateSvmDecisions(kDecisions, ones, {});
  EXPECT_FALSE(c.ok);
  EXPECT_TRUE(c.cause.contains("spread")) << c.cause.toStdString();
}

TEST(SvmWorkFiles, AFreshFolderPerRunWithEmptyCodeCaches) {
  QTemporaryDir root;
  // A long path with characters outside Latin-1: never cut, never mangled.
  QString base = root.path() + QString::fromUtf8("/Données ☂");
  while (base.size() < 300) base += QStringLiteral("/verylongfoldername");
  SvmWorkFiles first, second;
  QString error;
  // Nothing below the temporary root exists yet, so the call has to create the whole chain of
  // parent folders.
  ASSERT_TRUE(prepareSvmWorkFiles(base, QString(), first, error)) << error.toStdString();
  EXPECT_TRUE(first.folder.startsWith(base));
  const char* names[] = {"korvalen_svm.txt", "korvalen_svm.svm", "korvalen_svm.sas", "korvalen_svm.VB2005"};
  // The order of the paths is part of the contract: the checks below reach the model at index 1
  // and the code caches at 2 and 3.
  for (int i = 0; i < 4; ++i) EXPECT_EQ(first.paths[i], first.folder + "/" + names[i]);
  for (int i = 2; i < 4; ++i) {
    QFile cache(first.paths[i]);
    ASSERT_TRUE(cache.open(QIODevice::ReadOnly)) << i;
    EXPECT_EQ(cache.readAll(), QByteArray("Empty"));
  }
  // Preparing a run only reserves the model's path; no file stands there until something writes
  // one.
  EXPECT_FALSE(QFile::exists(first.paths[1]));
  ASSERT_TRUE(prepareSvmWorkFiles(base, first.folder, second, error));
  EXPECT_NE(second.folder, first.folder);
  EXPECT_FALSE(QDir(first.folder).exists()) << "the previous run's folder is removed";
  QFile model(second.paths[1]);
  ASSERT_TRUE(model.open(QIODevice::WriteOnly));
  model.write("0\r\n");
  // Closed before the discard, since Windows would refuse to delete a file that is still open.
  model.close();
  discardSvmModel(second);
  // Starts at 1 because the log at index 0 is not among the files a discard has to remove.
  for (int i = 1; i < 4; ++i) EXPECT_FALSE(QFile::exists(second.paths[i])) << i;
}

TEST(SvmWorkFiles, AFolderThatCannotBeMadeIsNamed) {
  QTemporaryDir root;
  // A plain file stands where a parent folder would be needed, so creation fails whatever rights
  // the test runs with.
  QFile blocker(root.path() + "/file");
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  SvmWorkFiles files;
  QString error;
  EXPECT_FALSE(prepareSvmWorkFiles(root.path() + "/file/below", QString(), files, error));
  EXPECT_TRUE(error.contains(root.path() + "/file/below")) << error.toStdString();
}

}  // namespace

// Scoring a pattern matrix from saved model files against numpy's decision values: every
// kernel with every normalisation and a machine without support vectors.
#include "workbench/svmtree/SvmModelFile.h"

#include "workbench/svmtree/SvmReferenceModels_test.h"

#include "platform/testing/Responders.h"

#include <QFile>
#include <QTemporaryDir>
#include <cmath>
#include <gtest/gtest.h>
#include <vector>

namespace {

TEST(SvmReference, ScoringAgreesWithNumpyForEveryKernelAndNormalisation) {
  QTemporaryDir dir;
  // The engine reads the matrix pattern index fastest.
  const int32_t n = 5, d = 3;
  std::vector<double> x(static_cast<size_t>(n) * d);
  for (int32_t i = 0; i < n; ++i)
    for (int32_t j = 0; j < d; ++j) x[static_cast<size_t>(j) * n + i] = svm_reference::kPatterns[i][j];
  int file = 0;
  for (const svm_reference::Reference& r : svm_reference::kReferences) {
    const QString path = dir.filePath(QStringLiteral("m%1.svm").arg(++file));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(r.model);
    f.close();
    std::vector<double> scored;
    ASSERT_TRUE(ScoreWithSVMModel(path, x, n, d, scored)) << r.model;
    ASSERT_EQ(scored.size(), r.values.size());
    for (size_t i = 0; i < scored.size(); ++i)
      EXPECT_NEAR(scored[i], r.values[i], 1e-12 * std::max(1.0, std::fabs(r.values[i]))) << r.model << " pattern " << i;
  }
}

TEST(SvmReference, AKFoldFileIsNotScored) {
  QTemporaryDir dir;
  ScopedMsgBoxResponder boxes;
  const QString path = dir.filePath(QStringLiteral("kfold.svm"));
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  // Two folds' machines one after the other.
  f.write(QByteArray(svm_reference::kReferences[0].model) + "\r\n" + svm_reference::kReferences[1].model);
  f.close();
  std::vector<double> x(15, 0.5), scored;
  EXPECT_FALSE(ScoreWithSVMModel(path, x, 5, 3, scored));
  ASSERT_EQ(boxes.prompts().size(), 1);
  EXPECT_EQ(boxes.prompts().at(0), "Extra info in file: " + path);
}

}  // namespace

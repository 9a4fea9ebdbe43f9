// The saved SVM read back: the reader's table of file shapes, and scoring against the
// kernel formulas evaluated here from the file's own numbers.
#include "workbench/svmtree/SvmModelFile.h"

#include "numeric/facade/SvmFacade.h"

#include <QFile>
#include <QTemporaryDir>
#include <cmath>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// Gives each test its own temporary directory and a counter that starts at 0, so files written by
// one test cannot be picked up by another.
class ModelFiles : public ::testing::Test {
 protected:
  // Writes the text to a new file, m1.svm, m2.svm and so on, and returns its path. The QFile is
  // destroyed on return, which flushes and closes it, so the reader sees the full text. EXPECT is
  // used because ASSERT needs a function returning void.
  QString write(const char* text) {
    const QString path = dir.filePath(QStringLiteral("m%1.svm").arg(++count));
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text);
    return path;
  }
  QTemporaryDir dir;
  int count = 0;
};

// Runs every text through the reader and then the decoder. The reader must accept all of them, the
// empty one included, because a wrong shape is for the decoder to find.
TEST_F(ModelFiles, ReaderAndDecoderOnEveryShape) {
  struct Case {
    const char* text;
    SvmDecodeOutcome outcome;
    double kernel, parameter, bias;
    int32_t nSV, d;
    bool extra;
  };
  // The fields after the outcome are the expected machine: kernel, parameter, bias, vector count,
  // feature count and whether numbers are left over. In the first text 0.5 is the bias, 2 the
  // vector count, 0.25 and -0.25 the multipliers, the next 2 the feature count, then come the
  // vectors (1, 2) and (3, 4), and the last 0 means no normalisation.
  const Case cases[] = {
      // linear: value 2 passed over, value 3 the bias
      {" 0\r\n 0\r\n 0.5\r\n 2\r\n 1 0.25\r\n 3 -0.25\r\n 2\r\n 1 2\r\n 3 4\r\n 0\r\n", SvmDecodeOutcome::Decoded, 0, 0,
       0.5, 2, 2, false},
      // the same on one line with runs of blanks and blank lines
      {"0 0   0.5 2 1 0.25\n\n   3 -0.25 2 1 2 3 4 0", SvmDecodeOutcome::Decoded, 0, 0, 0.5, 2, 2, false},
      // Gaussian with normalisation: value 3 is gamma, value 4 the bias; exponents and signs
      {" 1\r\n 1\r\n 2.5E-01\r\n -1.25e+00\r\n 1\r\n 4 +1.5\r\n 1\r\n -0.5\r\n 1\r\n 2\r\n 0.5 -1\r\n",
       SvmDecodeOutcome::Decoded, 1, 0.25, -1.25, 1, 1, false},
      // one value more after the normalisation code
      {"0 0 0.5 1 1 1 1 7 0 9", SvmDecodeOutcome::Decoded, 0, 0, 0.5, 1, 1, true},
      // a constant machine: f = b
      {" 2\r\n 1\r\n 3\r\n 0.75\r\n 0\r\n 4\r\n 0\r\n", SvmDecodeOutcome::Decoded, 2, 3, 0.75, 0, 4, false},
      {"", SvmDecodeOutcome::TooShort, 0, 0, 0, 0, 0, false},
      {"0 0 0.5 2 1 0.25", SvmDecodeOutcome::TooShort, 0, 0, 0.5, 2, 0, false},
      // counts far beyond the numbers the file holds
      {"0 0 0.5 100000000 1 1", SvmDecodeOutcome::TooShort, 0, 0, 0.5, 0, 0, false},
      {"0 0 0.5 1 1 1 100000000 7 0", SvmDecodeOutcome::TooShort, 0, 0, 0.5, 1, 0, false},
      {"3 0 0.5", SvmDecodeOutcome::WrongKernelType, 3, 0, 0, 0, 0, false},
      {"0 0 0.5 1 1 1 1 7 5", SvmDecodeOutcome::WrongNormalisationType, 0, 0, 0.5, 1, 1, false},
  };
  for (const Case& c : cases) {
    std::vector<double> numbers;
    QString message;
    ASSERT_TRUE(ReadSVMModelFile(write(c.text), numbers, message)) << c.text;
    SvmModel m;
    EXPECT_EQ(DecodeSVMModel(numbers, m), c.outcome) << c.text;
    // A refused text leaves a partly filled machine, so its fields are not compared; the numbers
    // in those rows are not checked.
    if (c.outcome != SvmDecodeOutcome::Decoded) continue;
    EXPECT_EQ(m.KernelType, c.kernel) << c.text;
    EXPECT_EQ(m.KernelParameter, c.parameter) << c.text;
    EXPECT_EQ(m.Bias, c.bias) << c.text;
    EXPECT_EQ(m.SupportVectorCount, c.nSV) << c.text;
    EXPECT_EQ(m.FeatureCount, c.d) << c.text;
    EXPECT_EQ(m.HasExtraValues, c.extra) << c.text;
  }
  std::vector<double> numbers;
  QString message;
  // Index 2 is the Gaussian row, so inserting a case before it breaks the checks below. After the
  // count 1, the 4 is passed over and 1.5 is the multiplier; then come 1 feature, the vector value
  // -0.5, normalisation 1, a 2 passed over, scale 0.5 and offset -1.
  ASSERT_TRUE(ReadSVMModelFile(write(cases[2].text), numbers, message));
  SvmModel m;
  DecodeSVMModel(numbers, m);
  EXPECT_EQ(m.Alpha, std::vector<double>{1.5});
  EXPECT_EQ(m.SupportVectors, std::vector<double>{-0.5});
  EXPECT_EQ(m.Scale, std::vector<double>{0.5});
  EXPECT_EQ(m.Offset, std::vector<double>{-1});
}

// Goes through the failures one by one and checks the message, and ends with a constant machine
// that must score.
TEST_F(ModelFiles, UnreadableFilesSayWhichFile) {
  std::vector<double> numbers;
  QString message;
  std::string many;
  // With 500 good numbers ahead of the bad piece, the list is well filled when the error comes, so
  // the test for an empty list proves that it is cleared.
  for (int i = 0; i < 500; ++i) many += std::to_string(i) + " ";
  const QString bad = write((many + "1.5x 2").c_str());
  EXPECT_FALSE(ReadSVMModelFile(bad, numbers, message));
  EXPECT_EQ(message, "/* invalid data in file, " + bad + " */");
  EXPECT_TRUE(numbers.empty());
  EXPECT_FALSE(ReadSVMModelFile(QString(), numbers, message));
  EXPECT_EQ(message, "/* can't find critical file,  */");
  std::vector<double> out;
  // Two support vectors need four numbers and one is left, so decoding ends early. The message
  // must hold the counter, which is part of the file name just written.
  EXPECT_FALSE(scoreSvmPatterns(write("0 0 0.5 2 1"), std::vector<double>{1}, 1, 1, out, message));
  EXPECT_TRUE(message.contains(QString::number(count))) << "the short file is named";
  // The file holds one vector of two features while the caller offers one input, so decoding
  // succeeds and the comparison of the input counts refuses it.
  EXPECT_FALSE(scoreSvmPatterns(write("0 0 0.5 1 1 1 2 7 8 0"), std::vector<double>{1}, 1, 1, out, message));
  EXPECT_EQ(message, "Data file does not have the same number of inputs as the model file");
  const QString extra = write("0 0 0.5 1 1 1 1 7 0 9");
  EXPECT_FALSE(scoreSvmPatterns(extra, std::vector<double>{1}, 1, 1, out, message));
  EXPECT_EQ(message, "Extra info in file: " + extra);
  // Two patterns of four inputs: the 0.3 values have no influence, and both outputs are the stored
  // bias.
  EXPECT_TRUE(scoreSvmPatterns(write(" 2\r\n 1\r\n 3\r\n 0.75\r\n 0\r\n 4\r\n 0\r\n"), std::vector<double>(8, 0.3), 2, 4,
                               out, message));
  EXPECT_EQ(out, std::vector<double>(2, 0.75)) << "a constant machine gives b";
}

// f(x) = sum alpha_i K(sv_i, z(x)) + b with z the model's normalisation, by the kernel
// formulas: x.y; exp(-gamma / d |x - y|^2); (x.y + d)^p / sqrt((x.x + d)^p (y.y + d)^p).
// scale: the sum of the magnitudes of the terms, against which rounding is measured.
double byFormula(const SvmModel& m, const std::vector<double>& x, double& scale) {
  const int32_t d = m.FeatureCount;
  std::vector<double> z(x);
  for (int32_t j = 0; j < d && m.NormalisationType > 0; ++j) {
    // Types 1 to 4 share the linear step and only type 3 squashes the result with tanh.
    z[j] = x[j] * m.Scale[j] + m.Offset[j];
    if (m.NormalisationType == 3) z[j] = std::tanh(z[j]);
  }
  double f = m.Bias;
  scale = std::fabs(m.Bias);
  for (int32_t i = 0; i < m.SupportVectorCount; ++i) {
    // Vectors lie one after another, so with d = 3 vector 2 starts at element 6.
    const double* s = &m.SupportVectors[static_cast<size_t>(i) * d];
    double xy = 0, xx = 0, yy = 0, dist = 0;
    for (int32_t j = 0; j < d; ++j) {
      xy += s[j] * z[j];
      xx += s[j] * s[j];
      yy += z[j] * z[j];
      dist += (s[j] - z[j]) * (s[j] - z[j]);
    }
    // The plain product is the linear kernel; the two conditions below replace it for the other
    // types.
    double k = xy;
    if (m.KernelType == 1) k = std::exp(-m.KernelParameter / d * dist);
    if (m.KernelType == 2)
      k = std::pow(xy + d, m.KernelParameter) / std::sqrt(std::pow(xx + d, m.KernelParameter) * std::pow(yy + d, m.KernelParameter));
    f += m.Alpha[i] * k;
    scale += std::fabs(m.Alpha[i] * k);
  }
  return f;
}

// Trains a machine for each of the 15 pairs of kernel and normalisation, then compares its scores
// with two references: the formulas above and the outputs from training.
TEST_F(ModelFiles, ScoringAgreesWithTheKernelFormulasForEveryKernelAndNormalisation) {
  // 60 patterns of 3 features with a class that depends on two of them.
  const int32_t n = 60, d = 3;
  std::vector<double> x(static_cast<size_t>(n) * d), y(n);
  for (int32_t i = 0; i < n; ++i) {
    const double a = std::sin(i * 1.3) * 4, b = std::cos(i * 0.7) * 10 + 3, c = (i % 7) - 3.0;
    // The matrix is stored feature by feature: pattern 5 lies at elements 5, 65 and 125.
    x[i] = a;
    x[n + i] = b;
    x[2 * n + i] = c;
    y[i] = a + 0.2 * b + 0.3 * std::sin(i * 5.1) > 0.5 ? 1 : 0;
  }
  for (int kernel = 0; kernel <= 2; ++kernel) {
    for (int norm = 0; norm <= 4; ++norm) {
      const QString model = dir.filePath(QStringLiteral("k%1n%2.svm").arg(kernel).arg(norm));
      std::vector<int16_t> integers = {0, -1, 0, 0, 0, 0, 0, 0};
      // Only n, d, norm and kernel come from variables; the other entries are the same in every
      // round.
      std::vector<int32_t> longs = {n, d, 0, norm, 2, 12, kernel, 3, 1, 1, 64, 0, 10, 10, 10, 0, 10, 0, 6, 10, 2, 10, 9, 0, 10000000};
      std::vector<double> doubles = {0.5, 100, 1, 0.95, 10, 1e12, 1e-10, 1e10};
      // The targets are copied from y in each round, so a call that changed them could not
      // influence the next one.
      std::vector<double> targets = y, outputs(n), none(1), noneOut(1);
      ASSERT_EQ(korsvm_facade::doCSVM({dir.filePath("log.txt").toStdString(), model.toStdString()}, integers, longs,
                                      doubles, x, targets, outputs, none, none, noneOut, nullptr),
                0);
      std::vector<double> numbers, scored;
      QString message;
      ASSERT_TRUE(ReadSVMModelFile(model, numbers, message));
      SvmModel m;
      ASSERT_EQ(DecodeSVMModel(numbers, m), SvmDecodeOutcome::Decoded);
      // Without support vectors the score would be the bare bias and the kernel formulas would go
      // untested.
      ASSERT_GT(m.SupportVectorCount, 0);
      ASSERT_TRUE(scoreSvmPatterns(model, x, n, d, scored, message)) << message.toStdString();
      for (int32_t i = 0; i < n; ++i) {
        double scale = 0;
        const double expected = byFormula(m, {x[i], x[n + i], x[2 * n + i]}, scale);
        // Large terms can cancel to a small sum, so the tolerance follows their magnitudes: a
        // scale of 1000 allows 1e-9.
        EXPECT_NEAR(scored[i], expected, 1e-12 * std::max(1.0, scale)) << kernel << norm << " " << i;
        // The engine's own decision values of the trained machine, to the file's 15 digits.
        EXPECT_NEAR(scored[i], outputs[i], 1e-9 * std::max(1.0, std::fabs(outputs[i]))) << kernel << norm << " " << i;
      }
    }
  }
}

}  // namespace

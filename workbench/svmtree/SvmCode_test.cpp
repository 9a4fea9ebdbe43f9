// The SAS statements of a saved SVM, checked line by line (no SAS runtime on Debian), with
// the numbers read back out of the text, and the code cache's life.
#include "workbench/svmtree/SvmCode.h"

#include "platform/testing/Responders.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Each test writes a model file and a cache file into a temporary directory of its own and asks
// for the SAS text. The box responder records the prompts, so a test can check what was said as
// well as what was returned.
class SasCode : public ::testing::Test {
 protected:
  // The file closes when f goes out of scope, so its text is complete on disk before a caller
  // reads it. Writing the same name again replaces the content, which is how the cache test swaps
  // models.
  QString write(const QString& name, const QByteArray& text) {
    const QString path = dir.filePath(name);
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text);
    return path;
  }
  // The cache starts as the word Empty, so the text is built from the model and not answered from
  // the cache.
  QString code(const QByteArray& model) {
    return GetSVMSASConversion(write("m.svm", model), write("c.sas", "Empty"), 2, 12);
  }
  QTemporaryDir dir;
  ScopedMsgBoxResponder boxes;
};

TEST_F(SasCode, LinearWithoutNormalisationLineByLine) {
  // The numbers are, in order, kernel 0, no kernel parameter, bias 0.5, 2 support vectors, two
  // pairs ending in an alpha, 2 features, the vectors and normalisation 0. The 1 and 3 that open
  // the pairs do not number the alphas: the second is written as cSVM_alpha(2), by position.
  const QString text = code(" 0\r\n 0\r\n 0.5\r\n 2\r\n 1 0.25\r\n 3 -1.5E-07\r\n 2\r\n 1 2\r\n 3 4\r\n 0\r\n");
  const QString expected =
      "\t/*  SVM...\r\n\tLinear Kernel\r\n\tBias = 0.5\r\n\tNumber of Support Vectors = 2\r\n"
      "\tNumber of Features = 2\r\n\tNormalization : NO\r\n\t*/\r\n\t\r\n\t/* SVM data normalisation */\r\n"
      "\tarray nData(2) var_1-var_2 ;\r\n\t\r\n\t/* SVM alphas */\r\n\tarray cSVM_alpha(2) ;\r\n"
      "\tcSVM_alpha(1) = 0.25 ;\r\n\tcSVM_alpha(2) = -1.5E-07 ;\r\n\t\r\n\t/* Support Vectors */\r\n"
      "\tarray cSVM_sv(2,2) ;\r\n\t\r\n\t/* SVM support vectors 1 */\r\n\tcSVM_sv(1,1) = 1 ;\r\n\tcSVM_sv(1,2) = 2 ;\r\n"
      "\t\r\n\t/* SVM support vectors 2 */\r\n\tcSVM_sv(2,1) = 3 ;\r\n\tcSVM_sv(2,2) = 4 ;\r\n\t\r\n"
      "\tnSupportVectors = 2 ;\r\n\tnInputs = 2 ;\r\n\tsvmBias = 0.5 ;\r\n\t\r\n\tf=0 ;\r\n"
      "\tDo i = 1 To nSupportVectors  ;\r\n\t\td = 0 ;\r\n\t\tDo j = 1 To nInputs  ;\r\n"
      "\t\t\td = d +  nData(j) * cSVM_sv(i,j)  ;\r\n\t\tEnd ;\r\n\t\tf = f + (d * cSVM_alpha(i)) ;\r\n"
      "\tEnd ;\r\n\tf = f + svmBias ;\r\n";
  EXPECT_EQ(text.toStdString(), expected.toStdString());
}

TEST_F(SasCode, KernelsAndNormalisationsNameTheirParameters) {
  struct Case { const char* model; QStringList lines; };
  // Kernels 1 and 2 carry one parameter before the bias: in the first model 0.75 is the width and
  // -0.5 the bias. Its tail 3 1 0.5 -1 is normalisation 3 for one input, with factor 0.5 and
  // offset -1.
  const Case cases[] = {
      {"1 1 0.75 -0.5 1 1 2 1 0.1 3 1 0.5 -1",
       {"\tGaussian Kernel", "\tNormalization : [mean-2*stdev,mean+2stdev] -> [-1,+1] + saturation",
        "\tvar_1 =  tanh((var_1 * 0.5) + -1) ;", "\tKernelWidth = 0.75 ;",
        "\t\tf = f + (cSVM_alpha(i) * Exp(-k*KernelWidth/nInputs)) ;"}},
      {"2 1 3 0.1 1 1 2 1 0.2 2 1 0.5 -1",
       {"\tPolynomial Kernel - degree 3", "\tNormalization : [mean-2*stdev,mean+2stdev] -> [-1,+1]",
        "\tvar_1 =  (var_1 * 0.5) + -1 ;", "\tKernelDegree = 3 ;", "\t\tsvm_a = (dotij+nInputs)**KernelDegree ;"}},
      {"0 0 0.1 1 1 2 1 0.2 4 1 0.5 -1", {"\tNormalization : [min,max] -> [0,(2^12-1)/2^12]"}},
      // A constant machine: one-element arrays, since SAS has none empty, and f = b.
      {"0 0 0.75 0 3 0", {"\tarray cSVM_alpha(1) ;", "\tarray cSVM_sv(1,3) ;", "\tnSupportVectors = 0 ;"}},
  };
  for (const Case& c : cases) {
    const QStringList lines = code(c.model).split("\r\n");
    // A whole line must match, tabs included, but the order of the lines is left to the
    // line-by-line test.
    for (const QString& line : c.lines) EXPECT_TRUE(lines.contains(line)) << c.model << " | " << line.toStdString();
  }
}

TEST_F(SasCode, NumbersReadBackAsTheModelFileHoldsThem) {
  const QByteArray model = " 1\r\n 1\r\n 0.123456789012345\r\n -1.23456789012345E-05\r\n 1\r\n 1 98765.4321098765\r\n"
                           " 2\r\n 0.333333333333333 -7.5E+20\r\n 1\r\n 2\r\n 1.5 -0.25\r\n 2 1E-10\r\n";
  const QString text = code(model);
  auto after = [&text](const QString& head) {
    const QRegularExpression re(QRegularExpression::escape(head) + QStringLiteral("(\\S+) ;"));
    return re.match(text).captured(1).toDouble();
  };
  EXPECT_EQ(after("KernelWidth = "), 0.123456789012345);
  EXPECT_EQ(after("svmBias = "), -1.23456789012345E-05);
  EXPECT_EQ(after("cSVM_alpha(1) = "), 98765.4321098765);
  EXPECT_EQ(after("cSVM_sv(1,1) = "), 0.333333333333333);
  EXPECT_EQ(after("cSVM_sv(1,2) = "), -7.5E+20);
  EXPECT_TRUE(text.contains("\tvar_2 =  (var_2 * 2) + 1E-10 ;")) << text.toStdString();
}

TEST_F(SasCode, CacheAnswersUntilEmptiedAndTheModelMustExist) {
  const QString model = write("m.svm", "0 0 0.5 1 1 1 1 7 0");
  const QString cache = write("c.sas", "Empty");
  const QString first = GetSVMSASConversion(model, cache, 2, 12);
  EXPECT_TRUE(first.startsWith("\t/*  SVM..."));
  write("m.svm", "0 0 0.9 1 1 1 1 7 0");
  EXPECT_EQ(GetSVMSASConversion(model, cache, 3, 4), first) << "the cache answers";
  // The marker counts as empty whatever its case and surrounding white space, so the model with
  // bias 0.9 is converted now.
  write("c.sas", " EMPTY \r\n");
  EXPECT_TRUE(GetSVMSASConversion(model, cache, 2, 12).contains("Bias = 0.9"));
  // The cache holds the 0.9 text at this point, yet the answer is the missing file message: a
  // cached text does not stand in for a model that is gone.
  QFile::remove(model);
  EXPECT_EQ(GetSVMSASConversion(model, cache, 2, 12), "\t/* can't find critical file, " + model + " */");
  EXPECT_EQ(boxes.prompts().last(), "/* can't find critical file, " + model + " */");
  // Two support vectors are announced, but the file ends inside the first pair.
  write("m.svm", "0 0 0.5 2 1");
  write("c.sas", "Empty");
  EXPECT_THROW(GetSVMSASConversion(model, cache, 2, 12), std::runtime_error) << "a short file is an error to report";
  write("m.svm", "7 0 0.5");
  EXPECT_EQ(GetSVMSASConversion(model, cache, 2, 12), "\t/* Error: Wrong kernel type in file; " + model + " */");
  EXPECT_EQ(QFile(cache).size(), 5) << "the cache stays as it was";
}

TEST_F(SasCode, AKFoldFileGivesTheFirstFoldAndSaysSo) {
  boxes.clear();
  // The first machine ends with normalisation 0 after the vector value 7. The numbers behind it
  // cause one prompt, and the conversion still returns text.
  const QString text = code("0 0 0.5 1 1 1 1 7 0 0.25 1 2 1 1 1 2 7");
  EXPECT_TRUE(text.contains("\tThe code holds the first fold machine only")) << text.toStdString();
  ASSERT_EQ(boxes.prompts().size(), 1);
  EXPECT_TRUE(boxes.prompts().at(0).startsWith("Extra info in file: "));
  EXPECT_TRUE(boxes.prompts().at(0).contains("first fold"));
}

}  // namespace

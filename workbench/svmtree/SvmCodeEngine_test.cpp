// The SAS and Visual Basic 2005 statements of a saved SVM, checked line by line (neither
// runtime exists on Debian), with the numbers read back out of the text and the score
// recomputed from them, and the code caches' life.
#include "workbench/svmtree/SvmCode.h"

#include "platform/testing/Responders.h"
#include "workbench/svmtree/SvmReferenceModels_test.h"

#include <QFile>
#include <QMap>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <cmath>
#include <gtest/gtest.h>

namespace {

// Each test gets its own temporary directory and its own record of message boxes. The helpers
// reuse fixed file names, so a second call within a test replaces the model and the cache of the
// first.
class SasCode : public ::testing::Test {
 protected:
  // Opening for writing cuts an existing file to nothing, and the QFile closes when it goes out of
  // scope, so the bytes are on file before the path is used. The check is an EXPECT because an
  // ASSERT cannot stand in a function that returns a value.
  QString write(const QString& name, const QByteArray& text) {
    const QString path = dir.filePath(name);
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text);
    return path;
  }
  // Resets the cache to "Empty" each time, so the text is built from the given model and never
  // answered from an earlier call. The 2 and 12 are k and n, which show up only in the
  // normalisation header.
  QString code(const QByteArray& model) {
    return GetSVMSASConversion(write("m.svm", model), write("c.sas", "Empty"), 2, 12);
  }
  QString vb(const QByteArray& model) {
    return GetSVMVBConversion(write("m.svm", model), write("c.VB2005", "Empty"), 2, 12);
  }
  QTemporaryDir dir;
  ScopedMsgBoxResponder boxes;
};

// The numbers are, in order, the kernel type, a 0 because no kernel parameter follows, the bias,
// the number of support vectors, a pair for each of them with the multiplier second, the number of
// features, the support vectors row by row and the normalisation type. The 3 in the second pair
// does not reach the text: its multiplier is written as cSVM_alpha(2).
TEST_F(SasCode, LinearWithoutNormalisationLineByLine) {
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

// Here the second number is 1 where a kernel parameter follows it, so "1 1 0.75 -0.5" is a
// Gaussian kernel of width 0.75 with bias -0.5. The closing "3 1 0.5 -1" is normalisation type 3
// with scale 0.5 and offset -1 for the single feature.
TEST_F(SasCode, KernelsAndNormalisationsNameTheirParameters) {
  struct Case { const char* model; QStringList lines; };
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
  // The text is split so that whole lines are compared, tabs and spacing included; a line that
  // merely contains the wanted words does not pass.
  for (const Case& c : cases) {
    const QStringList lines = code(c.model).split("\r\n");
    for (const QString& line : c.lines) EXPECT_TRUE(lines.contains(line)) << c.model << " | " << line.toStdString();
  }
}

// The values have up to 15 significant digits and large or small exponents, and are compared with
// EXPECT_EQ. A number format that dropped a digit would therefore fail here, even where a score
// would hardly move.
TEST_F(SasCode, NumbersReadBackAsTheModelFileHoldsThem) {
  const QByteArray model = " 1\r\n 1\r\n 0.123456789012345\r\n -1.23456789012345E-05\r\n 1\r\n 1 98765.4321098765\r\n"
                           " 2\r\n 0.333333333333333 -7.5E+20\r\n 1\r\n 2\r\n 1.5 -0.25\r\n 2 1E-10\r\n";
  const QString text = code(model);
  // The head is escaped because names such as cSVM_alpha(1) hold parentheses. The value must be
  // followed by a blank and a semicolon, which picks the statements and not the header. A line
  // that is not found reads as 0, and since no expected value is 0 that fails too.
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

// The steps build on one another: the cache is filled, answers for a changed model, is emptied and
// filled anew, and is then still full when the model is deleted.
TEST_F(SasCode, CacheAnswersUntilEmptiedAndTheModelMustExist) {
  const QString model = write("m.svm", "0 0 0.5 1 1 1 1 7 0");
  const QString cache = write("c.sas", "Empty");
  const QString first = GetSVMSASConversion(model, cache, 2, 12);
  EXPECT_TRUE(first.startsWith("\t/*  SVM..."));
  write("m.svm", "0 0 0.9 1 1 1 1 7 0");
  // k and n differ from the first call as well, which shows that the cached header keeps the
  // values it was written with.
  EXPECT_EQ(GetSVMSASConversion(model, cache, 3, 4), first) << "the cache answers";
  write("c.sas", " EMPTY \r\n");
  EXPECT_TRUE(GetSVMSASConversion(model, cache, 2, 12).contains("Bias = 0.9"));
  // The cache holds usable code at this point, yet the missing model decides the result, because
  // it is read first.
  QFile::remove(model);
  EXPECT_EQ(GetSVMSASConversion(model, cache, 2, 12), "\t/* can't find critical file, " + model + " */");
  EXPECT_EQ(boxes.prompts().last(), "/* can't find critical file, " + model + " */");
  // The file announces two support vectors and ends after the first number of the first pair, so
  // decoding runs out of numbers.
  write("m.svm", "0 0 0.5 2 1");
  write("c.sas", "Empty");
  EXPECT_THROW(GetSVMSASConversion(model, cache, 2, 12), std::runtime_error) << "a short file is an error to report";
  write("m.svm", "7 0 0.5");
  EXPECT_EQ(GetSVMSASConversion(model, cache, 2, 12), "\t/* Error: Wrong kernel type in file; " + model + " */");
  // Five bytes are the word "Empty": neither the short file nor the wrong kernel type has written
  // anything.
  EXPECT_EQ(QFile(cache).size(), 5) << "the cache stays as it was";
}

TEST_F(SasCode, AKFoldFileGivesTheFirstFoldAndSaysSo) {
  boxes.clear();
  const QString text = code("0 0 0.5 1 1 1 1 7 0 0.25 1 2 1 1 1 2 7");
  EXPECT_TRUE(text.contains("\tThe code holds the first fold machine only")) << text.toStdString();
  ASSERT_EQ(boxes.prompts().size(), 1);
  EXPECT_TRUE(boxes.prompts().at(0).startsWith("Extra info in file: "));
  EXPECT_TRUE(boxes.prompts().at(0).contains("first fold"));
}

// Same model as the SAS test above, so the two expected texts can be compared. The differences are
// the apostrophes, array bounds of 3 for 2 elements, the copy of each input into nData and the Dim
// lines before first use.
TEST_F(SasCode, VisualBasicLinearWithoutNormalisationLineByLine) {
  const QString text = vb(" 0\r\n 0\r\n 0.5\r\n 2\r\n 1 0.25\r\n 3 -1.5E-07\r\n 2\r\n 1 2\r\n 3 4\r\n 0\r\n");
  const QString expected =
      "\t'  SVM...\r\n\t'Linear Kernel\r\n\t'Bias = 0.5\r\n\t'Number of Support Vectors = 2\r\n"
      "\t'Number of Features = 2\r\n\t'Normalization : NO\r\n\t\r\n\t' SVM data normalisation\r\n"
      "\tDim nData(3) as Double\r\n\tnData(1) = var_1\r\n\tnData(2) = var_2\r\n\t\r\n\t' SVM alphas\r\n"
      "\tDim cSVM_alpha(3) as Double\r\n\tcSVM_alpha(1) = 0.25\r\n\tcSVM_alpha(2) = -1.5E-07\r\n\t\r\n"
      "\t'Support Vectors\r\n\tDim cSVM_sv(3,3) as Double\r\n\t\r\n\t' SVM support vector 1\r\n"
      "\tcSVM_sv(1,1) = 1\r\n\tcSVM_sv(1,2) = 2\r\n\t\r\n\t' SVM support vector 2\r\n\tcSVM_sv(2,1) = 3\r\n"
      "\tcSVM_sv(2,2) = 4\r\n\t\r\n\tDim nSupportVectors as Long\r\n\tDim nInputs as Long\r\n"
      "\tDim svmBias as Double\r\n\t\r\n\tnSupportVectors = 2\r\n\tnInputs = 2\r\n\tsvmBias = 0.5\r\n\t\r\n"
      "\tDim i as Long\r\n\tDim j as Long\r\n\tDim d as Double\r\n\tDim f as Double\r\n\t\r\n\tf=0\r\n"
      "\tFor i = 1 To nSupportVectors\r\n\t\td = 0\r\n\t\tFor j = 1 To nInputs\r\n"
      "\t\t\td = d +  nData(j) * cSVM_sv(i,j)\r\n\t\tNext j\r\n\t\tf = f + (d * cSVM_alpha(i))\r\n"
      "\tNext i\r\n\tf = f + svmBias\r\n";
  EXPECT_EQ(text.toStdString(), expected.toStdString());
}

// absent lists declarations that belong to the other kernels. Without it, a builder that declared
// the variables of all three kernels would pass.
TEST_F(SasCode, VisualBasicKernelsAndNormalisationsDeclareWhatTheyUse) {
  struct Case { QByteArray model; QStringList lines, absent; };
  // Builds a linear model with 30 support vectors of 12 features, 360 values in all. The two
  // counts differ, so bounds given in the wrong order would show, and cSVM_sv(30,12) reaches the
  // last stored value.
  QByteArray wide = "0 0 0.5 30";
  for (int i = 1; i <= 30; ++i) wide += " " + QByteArray::number(i) + " 0.5";
  wide += " 12";
  for (int v = 0; v < 30 * 12; ++v) wide += " 1";
  wide += " 0";
  const Case cases[] = {
      {"1 1 0.75 -0.5 1 1 2 1 0.1 3 1 0.5 -1",
       {"\t'Gaussian Kernel", "\t'Normalization : [mean-2*stdev,mean+2stdev] -> [-1,+1] + saturation",
        "\tnData(1) =  Math.Tanh((var_1 * 0.5) + -1)", "\tDim KernelWidth as Double", "\tKernelWidth = 0.75",
        "\tDim k as Double", "\t\t\tk = k +  (nData(j) - cSVM_sv(i,j)) ^ 2",
        "\t\tf = f + (cSVM_alpha(i) * Math.Exp(-k*KernelWidth/nInputs))"},
       {"\tDim d as Double", "\tDim dotii as Double", "\tDim KernelDegree as Integer"}},
      {"2 1 3 0.1 1 1 2 1 0.2 2 1 0.5 -1",
       {"\t'Polynomial Kernel - degree 3", "\t'Normalization : [mean-2*stdev,mean+2stdev] -> [-1,+1]",
        "\tnData(1) =  (var_1 * 0.5) + -1", "\tDim KernelDegree as Integer", "\tKernelDegree = 3", "\tDim dotii as Double",
        "\tDim dotjj as Double", "\tDim dotij as Double", "\tDim svm_a as Double", "\tDim svm_b as Double",
        "\tDim svm_c as Double", "\t\tsvm_a = (dotij+nInputs) ^ KernelDegree",
        "\t\tf = f + (cSVM_alpha(i) * svm_a / Math.Sqrt(svm_b*svm_c))"},
       {"\tDim d as Double", "\tDim k as Double", "\tDim KernelWidth as Double"}},
      {"0 0 0.1 1 1 2 1 0.2 4 1 0.5 -1", {"\t'Normalization : [min,max] -> [0,(2^12-1)/2^12]", "\tnData(1) =  (var_1 * 0.5) + -1"}, {}},
      // A constant machine: the loop runs no time and f = b.
      {"0 0 0.75 0 3 0", {"\tDim cSVM_alpha(1) as Double", "\tDim cSVM_sv(1,4) as Double", "\tnSupportVectors = 0"}, {}},
      // Bounds one above the counts.
      {wide, {"\tDim nData(13) as Double", "\tDim cSVM_alpha(31) as Double", "\tDim cSVM_sv(31,13) as Double",
              "\tcSVM_sv(30,12) = 1"}, {}},
  };
  for (const Case& c : cases) {
    const QStringList lines = vb(c.model).split("\r\n");
    for (const QString& line : c.lines) EXPECT_TRUE(lines.contains(line)) << c.model.left(40).data() << " | " << line.toStdString();
    for (const QString& line : c.absent) EXPECT_FALSE(lines.contains(line)) << c.model.left(40).data() << " | " << line.toStdString();
    // The lines are joined again so that one search covers the whole text, including lines that no
    // case names.
    EXPECT_FALSE(lines.join("").contains(';')) << "Visual Basic has no terminators";
  }
}

// f as the text's own statements compute it, from the numbers read back out of the text
// (SAS or Visual Basic): the normalisation lines, the multipliers, the support vectors, the
// bias and the kernel block the text holds.
double fromText(const QString& text, const double* x) {
  // Matches both languages: var_1 or nData(1) on the left, then two spaces, an optional tanh, the
  // scale and the offset. An nData(1) = var_1 line has one space and no product, so it is passed
  // over and that input stays unscaled. The groups are the index, the tanh, the scale and the
  // offset.
  static const QRegularExpression norm(QStringLiteral("^\t(?:var_|nData\\()(\\d+)\\)? =  (tanh\\(|Math\\.Tanh\\()?\\(var_\\d+ \\* (\\S+)\\) \\+ ([^ )]+)"));
  static const QRegularExpression alpha(QStringLiteral("^\tcSVM_alpha\\((\\d+)\\) = ([^ ;]+)"));
  static const QRegularExpression sv(QStringLiteral("^\tcSVM_sv\\((\\d+),(\\d+)\\) = ([^ ;]+)"));
  // The patterns are anchored to a single leading tab, so the statements inside the loops, which
  // have two or more, are not taken for data. Header lines such as Bias = 0.5 do not match either,
  // because the name has to follow the tab directly.
  static const QRegularExpression scalar(QStringLiteral("^\t(svmBias|KernelWidth|KernelDegree|nInputs) = ([^ ;]+)"));
  QMap<int, double> scale, offset, alphas;
  QMap<int, bool> saturated;
  QMap<QPair<int, int>, double> vectors;
  QMap<QString, double> scalars;
  for (const QString& line : text.split(QStringLiteral("\r\n"))) {
    QRegularExpressionMatch m;
    if ((m = norm.match(line)).hasMatch()) {
      scale[m.captured(1).toInt()] = m.captured(3).toDouble();
      offset[m.captured(1).toInt()] = m.captured(4).toDouble();
      saturated[m.captured(1).toInt()] = !m.captured(2).isEmpty();
    } else if ((m = alpha.match(line)).hasMatch()) {
      alphas[m.captured(1).toInt()] = m.captured(2).toDouble();
    } else if ((m = sv.match(line)).hasMatch()) {
      vectors[{m.captured(1).toInt(), m.captured(2).toInt()}] = m.captured(3).toDouble();
    } else if ((m = scalar.match(line)).hasMatch()) {
      scalars[m.captured(1)] = m.captured(2).toDouble();
    }
  }
  // The number of inputs comes from the text, so x must point to at least that many values. Were
  // the nInputs line missing, d would be 0 and the sums would stay empty.
  const int d = static_cast<int>(scalars.value("nInputs"));
  std::vector<double> z(x, x + d);
  for (int j = 1; j <= d; ++j) {
    if (!scale.contains(j)) continue;
    z[j - 1] = x[j - 1] * scale[j] + offset[j];
    if (saturated[j]) z[j - 1] = std::tanh(z[j - 1]);
  }
  // The kernel is recognised by its formula in the text and not by the header. The Gaussian search
  // string also fits Math.Exp, and when neither string is found the plain dot product is used.
  const bool gaussian = text.contains("Exp(-k*KernelWidth/nInputs)"), polynomial = text.contains("svm_a = (dotij+nInputs)");
  double f = 0;
  // Runs over the multipliers actually found, in index order, and not up to nSupportVectors. A
  // support vector element missing from the text counts as 0 and so shows as a wrong score.
  for (auto a = alphas.cbegin(); a != alphas.cend(); ++a) {
    double dot = 0, xx = 0, yy = 0, dist = 0;
    for (int j = 1; j <= d; ++j) {
      const double s = vectors.value({a.key(), j});
      dot += z[j - 1] * s;
      xx += z[j - 1] * z[j - 1];
      yy += s * s;
      dist += (z[j - 1] - s) * (z[j - 1] - s);
    }
    // Repeats the generated arithmetic: the distance is divided by the number of inputs, and the
    // polynomial is divided by the root of both vectors' own powers. A change to either kernel
    // formula in the builders has to be followed here.
    double k = dot;
    if (gaussian) k = std::exp(-dist * scalars.value("KernelWidth") / d);
    if (polynomial) {
      const double p = scalars.value("KernelDegree");
      k = std::pow(dot + d, p) / std::sqrt(std::pow(xx + d, p) * std::pow(yy + d, p));
    }
    f += k * a.value();
  }
  return f + scalars.value("svmBias");
}

// The line tests fix the wording; this one checks that the numbers and the kernel choice in the
// text lead to the right score, against values computed independently.
TEST_F(SasCode, BothTextsRecomputeTheReferenceScores) {
  // numpy's decision values of the stored reference machines (see SvmReferenceModels_test.h).
  for (const svm_reference::Reference& r : svm_reference::kReferences) {
    const QString sas = code(r.model), visual = vb(r.model);
    for (size_t i = 0; i < r.values.size(); ++i) {
      // The tolerance is relative for scores beyond 1 and absolute below that: a score of 250
      // allows 2.5e-10, while a score near 0 still allows 1e-12 and not almost nothing.
      const double tol = 1e-12 * std::max(1.0, std::fabs(r.values[i]));
      EXPECT_NEAR(fromText(sas, svm_reference::kPatterns[i]), r.values[i], tol) << "SAS " << r.model << " | " << i;
      EXPECT_NEAR(fromText(visual, svm_reference::kPatterns[i]), r.values[i], tol) << "VB " << r.model << " | " << i;
    }
  }
}

// Follows one model and cache through filling, answering, each kind of failure and a file with
// several folds, so the order of the writes matters: each one sets up the calls after it.
TEST_F(SasCode, VisualBasicCacheAndFailures) {
  const QString model = write("m.svm", "0 0 0.5 1 1 1 1 7 0");
  const QString cache = write("c.VB2005", "Empty");
  int starts = 0, steps = 0;
  const QString first = GetSVMVBConversion(model, cache, 2, 12, [&steps] { ++steps; }, [&starts] { ++starts; });
  EXPECT_TRUE(first.startsWith("\t'  SVM...\r\n"));
  EXPECT_TRUE(first.endsWith("\tf = f + svmBias\r\n"));
  EXPECT_EQ(starts, 1);
  EXPECT_EQ(steps, 2) << "one step per multiplier, one per support vector";
  write("m.svm", "0 0 0.9 1 1 1 1 7 0");
  // This call passes the counters again, so the check on starts afterwards proves that start was
  // not called for a cache hit.
  EXPECT_EQ(GetSVMVBConversion(model, cache, 3, 4, [&steps] { ++steps; }, [&starts] { ++starts; }), first)
      << "the cache answers";
  EXPECT_EQ(starts, 1) << "nothing is written when the cache answers";
  QFile::remove(model);
  EXPECT_EQ(GetSVMVBConversion(model, cache, 2, 12), "\t/* can't find critical file, " + model + " */");
  EXPECT_EQ(boxes.prompts().last(), "/* can't find critical file, " + model + " */");
  write("c.VB2005", "Empty");
  write("m.svm", "7 0 0.5");
  EXPECT_EQ(GetSVMVBConversion(model, cache, 2, 12), "\t'Error: Wrong kernel type in file; " + model);
  // The last number is the normalisation type, and 6 is refused. The kernel is valid here, unlike
  // in the case before, so the other message is reached.
  write("m.svm", "0 0 0.5 1 1 1 1 7 6");
  EXPECT_EQ(GetSVMVBConversion(model, cache, 2, 12), "\t' ERROR : Wrong normalization type in file; " + model);
  EXPECT_EQ(QFile(cache).size(), 5) << "the cache stays as it was";
  write("m.svm", "0 0 0.5 2 1");
  EXPECT_THROW(GetSVMVBConversion(model, cache, 2, 12), std::runtime_error) << "a short file is an error to report";
  write("m.svm", "0 0 0.5 1 1 1 1 7 0");
  // A cache with no bytes differs from one that says "Empty": the first is an error, the second a
  // request to build.
  write("c.VB2005", "");
  EXPECT_THROW(GetSVMVBConversion(model, cache, 2, 12), std::runtime_error) << "a cache without a line";
  // The call throws, yet leaves an empty file behind, which the check on the file confirms.
  QFile::remove(cache);
  EXPECT_THROW(GetSVMVBConversion(model, cache, 2, 12), std::runtime_error) << "a missing cache";
  EXPECT_TRUE(QFile::exists(cache)) << "made anew, empty";
  boxes.clear();
  write("c.VB2005", "Empty");
  write("m.svm", "0 0 0.5 1 1 1 1 7 0 0.25 1 2 1 1 1 2 7");
  const QString kfold = GetSVMVBConversion(model, cache, 2, 12);
  EXPECT_TRUE(kfold.contains("\r\n\t'The code holds the first fold machine only")) << kfold.toStdString();
  // The bias of the first machine is 0.5, while the left-over numbers begin with 0.25, so this
  // shows which machine was written.
  EXPECT_TRUE(kfold.contains("\tsvmBias = 0.5\r\n"));
  ASSERT_EQ(boxes.prompts().size(), 1);
  EXPECT_TRUE(boxes.prompts().at(0).startsWith("Extra info in file: " + model));
}

// The cached and in-memory forms hold the same lines and differ only in where the breaks stand:
// before each line here, after each line in the cache.
TEST_F(SasCode, TheInMemoryTextHasNoCacheAndLeadingBreaks) {
  const QByteArray text = "2 1 3 0.1 1 1 2 1 0.2 2 1 0.5 -1";
  const QString model = write("m.svm", text);
  int steps = 0;
  const QString lines = GetSVMSASConversionText(model, 2, 12, [&steps] { ++steps; });
  EXPECT_TRUE(lines.startsWith("\r\n\t/*  SVM...\r\n\tPolynomial Kernel - degree 3\r\n"));
  EXPECT_TRUE(lines.endsWith("\r\n\tf = f + svmBias ;"));
  EXPECT_EQ(steps, 2);
  // Moves the leading break to the end, just as the cached path does before it saves. The call to
  // code also rewrites m.svm, with the same content, so model remains valid.
  EXPECT_EQ(lines.mid(2) + "\r\n", code(text)) << "the same lines as the cached form";
  write("m.svm", "7 0 0.5");
  // A decoding message has the leading CR LF, whereas the unreadable file checked next returns
  // only the tab and the message.
  EXPECT_EQ(GetSVMSASConversionText(model, 2, 12), "\r\n\t/* Error: Wrong kernel type in file; " + model + " */");
  QFile::remove(model);
  EXPECT_EQ(GetSVMSASConversionText(model, 2, 12), "\t/* can't find critical file, " + model + " */");
  write("m.svm", "0 0 0.5 2 1");
  EXPECT_THROW(GetSVMSASConversionText(model, 2, 12), std::runtime_error);
}

}  // namespace

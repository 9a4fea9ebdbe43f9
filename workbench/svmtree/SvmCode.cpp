/*
 * Writes a trained support vector machine out as program text, in SAS or in Visual Basic, so that
 * a score can be computed outside the workbench. A request reads the model file's numbers, decodes
 * them into an SvmModel and passes that to a line builder, which emits normalisation, multipliers,
 * support vectors and a kernel loop in the order the generated program has to run them. The cached
 * requests share one path that answers from a file unless its first line reads "empty"; the
 * in-memory request leaves that file out. Failures come back as text in place of the code, or as
 * exceptions.
 */
#include "workbench/svmtree/SvmCode.h"

#include "platform/MsgBox.h"
#include "platform/NumberFormat.h"
#include "platform/SaveFile.h"
#include "platform/LineBreak.h"

#include <QFile>
#include <stdexcept>

namespace {

// The text carries both its opening and closing mark because it is returned in place of the code
// and has to stand there as a complete SAS comment. Outcomes without a text give an empty string;
// readModelForCode has already dealt with Decoded and TooShort before it asks for a message.
QString decodeMessage(SvmDecodeOutcome outcome, const QString& path) {
  switch (outcome) {
    case SvmDecodeOutcome::WrongKernelType:
      return QStringLiteral("/* Error: Wrong kernel type in file; ") + path + QStringLiteral(" */");
    case SvmDecodeOutcome::WrongNormalisationType:
      return QStringLiteral("/* ERROR : Wrong normalization type in file; ") + path + QStringLiteral(" */");
    default:
      return {};
  }
}

// The decoding messages are comments of the code's own language: no closing mark in VB.
QString vbDecodeMessage(SvmDecodeOutcome outcome, const QString& path) {
  switch (outcome) {
    case SvmDecodeOutcome::WrongKernelType:
      return QStringLiteral("'Error: Wrong kernel type in file; ") + path;
    case SvmDecodeOutcome::WrongNormalisationType:
      return QStringLiteral("' ERROR : Wrong normalization type in file; ") + path;
    default:
      return {};
  }
}

// Goes into the generated header of both languages. In SAS it lands inside an open block comment,
// so it must not contain a closing mark; in Visual Basic it must stay on one line, since a comment
// there ends with the line. The box in extraValuesBox has its own wording, so a change of meaning
// has to be made in both places.
const QString kFirstFoldOnly =
    QStringLiteral("The code holds the first fold machine only; the workbench's outputs combine all folds.");

// The header's normalisation line after its comment mark.
QString normalisationText(int norm, int32_t k, int32_t n) {
  // k is used by types 2 and 3 only and n by type 4 only; with n = 12 type 4 ends in
  // [0,(2^12-1)/2^12]. Both numbers serve the header alone: the generated arithmetic takes its
  // factors from the model's Scale and Offset, so another k or n changes the description and not
  // the score.
  const QString ks = QString::number(k), ns = QString::number(n);
  switch (norm) {
    case 1:
      return QStringLiteral("Normalization : [min,max] -> [-1,+1]");
    case 2:
      return QStringLiteral("Normalization : [mean-") + ks + QStringLiteral("*stdev,mean+") + ks +
             QStringLiteral("stdev] -> [-1,+1]");
    case 3:
      return QStringLiteral("Normalization : [mean-") + ks + QStringLiteral("*stdev,mean+") + ks +
             QStringLiteral("stdev] -> [-1,+1] + saturation");
    case 4:
      return QStringLiteral("Normalization : [min,max] -> [0,(2^") + ns + QStringLiteral("-1)/2^") + ns +
             QStringLiteral("]");
    default:
      return QStringLiteral("Normalization : NO");
  }
}

// The model file read and decoded for a code writer. False with the text to return (a tab
// and the message, after the box); a file that ends early throws, naming it.
bool readModelForCode(const QString& modelPath, SvmModel& m, QString& failure,
                      QString (*message)(SvmDecodeOutcome, const QString&), const QString& lead) {
  // The message function chooses the comment style of the target language, and lead is what goes
  // before the tab: CR LF for the in-memory text, whose lines all begin that way, and nothing for
  // the cached form. An unreadable file gets no lead in either case. m is meant for use only after
  // a true result.
  std::vector<double> numbers;
  QString read;
  if (!ReadSVMModelFile(modelPath, numbers, read)) {
    MsgBox(read, vbCritical);
    failure = kTab + read;
    return false;
  }
  const SvmDecodeOutcome outcome = DecodeSVMModel(numbers, m);
  // This test has to come before the general one below: a short file has no message of its own, so
  // it would otherwise show an empty box and return a lone tab as the code.
  if (outcome == SvmDecodeOutcome::TooShort)
    throw std::runtime_error(("the SVM model file ends early: " + modelPath).toStdString());
  if (outcome != SvmDecodeOutcome::Decoded) {
    MsgBox(message(outcome, modelPath), vbCritical);
    failure = lead + kTab + message(outcome, modelPath);
    return false;
  }
  return true;
}

// Only warns; the caller goes on and writes the first machine. In the cached path it is reached
// only when lines are about to be built, so an answer from the cache shows no box.
void extraValuesBox(const SvmModel& m, const QString& modelPath) {
  if (m.HasExtraValues)
    MsgBox(QStringLiteral("Extra info in file: ") + modelPath +
               QStringLiteral("\nThe code holds only the first fold machine; the workbench's outputs combine all folds."),
           vbCritical);
}

// The cached text, or the lines written into the cache (each ended by CR LF) and read back.
QString throughCache(const QString& modelPath, const QString& cachePath, const std::function<void()>& start,
                     QString (*message)(SvmDecodeOutcome, const QString&),
                     const std::function<QString(const SvmModel&)>& lines) {
  // The model file is read first, also when the cache answers: a deleted model has no code.
  std::vector<double> numbers;
  // The numbers read here are not used further. This read only makes a missing or unreadable model
  // fail before the cache can answer, and readModelForCode reads the file again when lines are
  // really needed.
  QString read;
  if (!ReadSVMModelFile(modelPath, numbers, read)) {
    MsgBox(read, vbCritical);
    return kTab + read;
  }
  QFile cache(cachePath);
  // The new file has no bytes, so this call throws at the isEmpty test, and so do later calls
  // until someone writes "Empty" or a text into it.
  if (!cache.exists() && cache.open(QIODevice::WriteOnly)) cache.close();  // made empty, and so an error below
  if (!cache.open(QIODevice::ReadOnly)) throw std::runtime_error(("cannot read the code cache " + cachePath).toStdString());
  const QByteArray cached = cache.readAll();
  cache.close();
  if (cached.isEmpty()) throw std::runtime_error(("the code cache has no line: " + cachePath).toStdString());
  // Only the first line decides, without regard to case or surrounding blanks, so " EMPTY "
  // followed by CR LF counts as empty. Splitting at the line feed leaves the carriage return,
  // which trimmed() removes.
  const QString first = QString::fromLatin1(cached).section(QLatin1Char('\n'), 0, 0).trimmed().toLower();
  // Everything else is taken as finished code and returned unchanged. It is not compared with the
  // model, k or n, so after a model changes the old text keeps coming back until the cache is
  // emptied.
  if (first != QLatin1String("empty")) return QString::fromLatin1(cached);
  SvmModel m;
  QString failure;
  // Decoding comes before start and before any write, so a wrong kernel or normalisation type
  // leaves the cache holding "Empty" and the next request tries again.
  if (!readModelForCode(modelPath, m, failure, message, QString())) return failure;
  if (start) start();
  extraValuesBox(m, modelPath);
  // The builders put CR LF before each line, while the cache wants it after. Dropping the first
  // two characters and adding a break at the end turns CR LF A CR LF B into A CR LF B CR LF. A
  // builder whose text did not begin with CR LF would lose two characters of code here.
  const QString text = lines(m).mid(2) + kCrLf;
  QString why;
  if (!saveWholeFile(cachePath, text.toLatin1(), &why))
    throw std::runtime_error(("cannot write the code cache " + cachePath + ": " + why).toStdString());
  // Returning what the file now holds, and not the string in memory, gives the first caller the
  // same text that later callers get from the cache.
  QFile back(cachePath);
  if (!back.open(QIODevice::ReadOnly)) throw std::runtime_error(("cannot read the code cache " + cachePath).toStdString());
  return QString::fromLatin1(back.readAll());
}
}  // namespace

// The builder does not check the model: Alpha needs SupportVectorCount entries, SupportVectors
// that count times FeatureCount, and Scale and Offset FeatureCount entries each when a
// normalisation is set. The generated names, such as nData, cSVM_sv and svmBias, appear both where
// values are assigned and in the kernel loop, so a rename has to reach both.
QString svmSasLines(const SvmModel& m, int32_t k, int32_t n, const std::function<void()>& step) {
  QString s;
  auto line = [&s](const QString& text) { s += kCrLf + text; };
  const int kernel = static_cast<int>(m.KernelType);
  const int norm = static_cast<int>(m.NormalisationType);
  const QString d = formatCodeNumber(m.FeatureCount), nSV = formatCodeNumber(m.SupportVectorCount);
  // Opens a block comment that runs over all the header lines until the closing mark is written
  // below. A line added to the header needs no mark of its own, but must come before that closing
  // line.
  line(kTab + QStringLiteral("/*  SVM..."));
  if (kernel == 0) line(kTab + QStringLiteral("Linear Kernel"));
  if (kernel == 1) line(kTab + QStringLiteral("Gaussian Kernel"));
  if (kernel == 2) line(kTab + QStringLiteral("Polynomial Kernel - degree ") + formatCodeNumber(m.KernelParameter));
  line(kTab + QStringLiteral("Bias = ") + formatCodeNumber(m.Bias));
  line(kTab + QStringLiteral("Number of Support Vectors = ") + nSV);
  line(kTab + QStringLiteral("Number of Features = ") + d);
  line(kTab + normalisationText(norm, k, n));
  if (m.HasExtraValues)
    line(kTab + kFirstFoldOnly);
  line(kTab + QStringLiteral("*/"));
  line(kTab);
  line(kTab + QStringLiteral("/* SVM data normalisation */"));
  // Testing norm in the loop condition means Scale and Offset are not indexed when there is no
  // normalisation. Each statement overwrites its own input: scale 0.5 and offset -1 give var_1 =
  // (var_1 * 0.5) + -1, so an input of 4 becomes 1. Type 3 wraps the same expression in tanh.
  for (int32_t j = 1; j <= m.FeatureCount && norm > 0; ++j) {
    const QString v = QStringLiteral("var_") + QString::number(j);
    const QString scaled = QStringLiteral("(") + v + QStringLiteral(" * ") + formatCodeNumber(m.Scale[j - 1]) + QStringLiteral(") + ") +
                           formatCodeNumber(m.Offset[j - 1]);
    line(kTab + v + QStringLiteral(" =  ") + (norm == 3 ? QStringLiteral("tanh(") + scaled + QStringLiteral(")") : scaled) +
         QStringLiteral(" ;"));
  }
  // In SAS this makes nData another name for var_1 to the last input, not a copy. That is why the
  // kernel loop can read nData(j) and see the normalised values.
  line(kTab + QStringLiteral("array nData(") + d + QStringLiteral(") var_1-var_") + d + QStringLiteral(" ;"));
  line(kTab);
  line(kTab + QStringLiteral("/* SVM alphas */"));
  // SAS has no empty array: a constant machine declares one unused element.
  const QString declared = m.SupportVectorCount > 0 ? nSV : QStringLiteral("1");
  line(kTab + QStringLiteral("array cSVM_alpha(") + declared + QStringLiteral(") ;"));
  for (int32_t i = 1; i <= m.SupportVectorCount; ++i) {
    // An empty std::function throws when called, hence the test. Over the whole text step runs
    // twice per support vector, once here and once in the next loop, so 30 support vectors give 60
    // calls.
    if (step) step();
    line(kTab + QStringLiteral("cSVM_alpha(") + QString::number(i) + QStringLiteral(") = ") + formatCodeNumber(m.Alpha[i - 1]) +
         QStringLiteral(" ;"));
  }
  line(kTab);
  line(kTab + QStringLiteral("/* Support Vectors */"));
  line(kTab + QStringLiteral("array cSVM_sv(") + declared + QStringLiteral(",") + d + QStringLiteral(") ;"));
  // SupportVectors holds one row after another, while the generated indices start at 1. With 2
  // features, cSVM_sv(2,1) takes element (2-1)*2 + 0 = 2, the third number. The factors are
  // widened to size_t before they are multiplied, so a large model does not overflow a 32-bit
  // product.
  for (int32_t i = 1; i <= m.SupportVectorCount; ++i) {
    if (step) step();
    line(kTab);
    line(kTab + QStringLiteral("/* SVM support vectors ") + QString::number(i) + QStringLiteral(" */"));
    for (int32_t j = 1; j <= m.FeatureCount; ++j)
      line(kTab + QStringLiteral("cSVM_sv(") + QString::number(i) + QStringLiteral(",") + QString::number(j) +
           QStringLiteral(") = ") +
           formatCodeNumber(m.SupportVectors[static_cast<size_t>(i - 1) * static_cast<size_t>(m.FeatureCount) + (j - 1)]) +
           QStringLiteral(" ;"));
  }
  line(kTab);
  // The real count is written here, not the declared size. With no support vectors the arrays have
  // one element but the loop runs from 1 to 0, so it is skipped and f ends as the bias.
  line(kTab + QStringLiteral("nSupportVectors = ") + nSV + QStringLiteral(" ;"));
  line(kTab + QStringLiteral("nInputs = ") + d + QStringLiteral(" ;"));
  line(kTab + QStringLiteral("svmBias = ") + formatCodeNumber(m.Bias) + QStringLiteral(" ;"));
  if (kernel == 1) line(kTab + QStringLiteral("KernelWidth = ") + formatCodeNumber(m.KernelParameter) + QStringLiteral(" ;"));
  if (kernel == 2) line(kTab + QStringLiteral("KernelDegree = ") + formatCodeNumber(m.KernelParameter) + QStringLiteral(" ;"));
  line(kTab);
  line(kTab + QStringLiteral("f=0 ;"));
  line(kTab + QStringLiteral("Do i = 1 To nSupportVectors  ;"));
  const QString tt = kTab + kTab, ttt = tt + kTab;
  if (kernel == 0) {
    line(tt + QStringLiteral("d = 0 ;"));
    line(tt + QStringLiteral("Do j = 1 To nInputs  ;"));
    line(ttt + QStringLiteral("d = d +  nData(j) * cSVM_sv(i,j)  ;"));
    line(tt + QStringLiteral("End ;"));
    line(tt + QStringLiteral("f = f + (d * cSVM_alpha(i)) ;"));
  } else if (kernel == 1) {
    // k collects the squared distance, which is then divided by the number of inputs. For inputs
    // (1,2), support vector (1,0) and width 0.75 it is 4, and the kernel is Exp(-4*0.75/2), about
    // 0.223.
    line(tt + QStringLiteral("k = 0 ;"));
    line(tt + QStringLiteral("Do j = 1 To nInputs  ;"));
    line(ttt + QStringLiteral("k = k +  (nData(j) - cSVM_sv(i,j))**2 ;"));
    line(tt + QStringLiteral("End ;"));
    line(tt + QStringLiteral("f = f + (cSVM_alpha(i) * Exp(-k*KernelWidth/nInputs)) ;"));
  } else {
    // The polynomial kernel is divided by the root of both vectors' own kernel values, so a vector
    // compared with itself gives 1. With one input 1, support vector 2 and degree 3, the three
    // powers are 27, 8 and 125, and the result is 27/Sqrt(1000), about 0.854.
    line(tt + QStringLiteral("dotii = 0 ;"));
    line(tt + QStringLiteral("dotjj = 0 ;"));
    line(tt + QStringLiteral("dotij = 0 ;"));
    line(tt + QStringLiteral("Do j = 1 To nInputs  ;"));
    line(ttt + QStringLiteral("dotij = dotij +  (nData(j) * cSVM_sv(i,j)) ;"));
    line(ttt + QStringLiteral("dotii = dotii +  (nData(j) * nData(j)) ;"));
    line(ttt + QStringLiteral("dotjj = dotjj +  (cSVM_sv(i,j) * cSVM_sv(i,j)) ;"));
    line(tt + QStringLiteral("End ;"));
    line(tt + QStringLiteral("svm_a = (dotij+nInputs)**KernelDegree ;"));
    line(tt + QStringLiteral("svm_b = (dotii+nInputs)**KernelDegree ;"));
    line(tt + QStringLiteral("svm_c = (dotjj+nInputs)**KernelDegree ;"));
    line(tt + QStringLiteral("f = f + (cSVM_alpha(i) * svm_a / Sqrt(svm_b*svm_c)) ;"));
  }
  line(kTab + QStringLiteral("End ;"));
  line(kTab + QStringLiteral("f = f + svmBias ;"));
  return s;
}


// Follows the same order as svmSasLines, but the helper adds the tab itself and each header line
// needs its own apostrophe. A change to the arithmetic of one builder has to be made in the other
// too, or the two languages would score differently.
QString svmVbLines(const SvmModel& m, int32_t k, int32_t n, const std::function<void()>& step) {
  QString s;
  auto line = [&s](const QString& text) { s += kCrLf + kTab + text; };
  const int kernel = static_cast<int>(m.KernelType);
  const int norm = static_cast<int>(m.NormalisationType);
  const QString d = formatCodeNumber(m.FeatureCount), nSV = formatCodeNumber(m.SupportVectorCount);
  line(QStringLiteral("'  SVM..."));
  if (kernel == 0) line(QStringLiteral("'Linear Kernel"));
  if (kernel == 1) line(QStringLiteral("'Gaussian Kernel"));
  if (kernel == 2) line(QStringLiteral("'Polynomial Kernel - degree ") + formatCodeNumber(m.KernelParameter));
  line(QStringLiteral("'Bias = ") + formatCodeNumber(m.Bias));
  line(QStringLiteral("'Number of Support Vectors = ") + nSV);
  line(QStringLiteral("'Number of Features = ") + d);
  line(QStringLiteral("'") + normalisationText(norm, k, n));
  if (m.HasExtraValues) line(QStringLiteral("'") + kFirstFoldOnly);
  line(QString());
  line(QStringLiteral("' SVM data normalisation"));
  // A Visual Basic Dim gives the highest index and counts from 0, so 2 features declare nData(3),
  // of which elements 1 and 2 are used. Adding 1.0 makes the sum a double, which cannot overflow
  // as an integer sum could.
  line(QStringLiteral("Dim nData(") + formatCodeNumber(m.FeatureCount + 1.0) + QStringLiteral(") as Double"));
  // Unlike the SAS text, this one copies the inputs into a separate array, so a line is needed for
  // each feature even without normalisation. scaled is built before norm is looked at, which is
  // why empty Scale and Offset vectors are replaced by 0; for type 0 that text is then dropped.
  for (int32_t j = 1; j <= m.FeatureCount; ++j) {
    const QString js = QString::number(j), v = QStringLiteral("var_") + js;
    const QString scaled = QStringLiteral("(") + v + QStringLiteral(" * ") + formatCodeNumber(m.Scale.empty() ? 0 : m.Scale[j - 1]) +
                           QStringLiteral(") + ") + formatCodeNumber(m.Offset.empty() ? 0 : m.Offset[j - 1]);
    const QString target = QStringLiteral("nData(") + js + QStringLiteral(") = ");
    if (norm == 0)
      line(target + v);
    else if (norm == 3)
      line(target + QStringLiteral(" Math.Tanh(") + scaled + QStringLiteral(")"));
    else
      line(target + QStringLiteral(" ") + scaled);
  }
  line(QString());
  line(QStringLiteral("' SVM alphas"));
  line(QStringLiteral("Dim cSVM_alpha(") + formatCodeNumber(m.SupportVectorCount + 1.0) + QStringLiteral(") as Double"));
  for (int32_t i = 1; i <= m.SupportVectorCount; ++i) {
    if (step) step();
    line(QStringLiteral("cSVM_alpha(") + QString::number(i) + QStringLiteral(") = ") + formatCodeNumber(m.Alpha[i - 1]));
  }
  line(QString());
  line(QStringLiteral("'Support Vectors"));
  line(QStringLiteral("Dim cSVM_sv(") + formatCodeNumber(m.SupportVectorCount + 1.0) + QStringLiteral(",") + formatCodeNumber(m.FeatureCount + 1.0) +
       QStringLiteral(") as Double"));
  for (int32_t i = 1; i <= m.SupportVectorCount; ++i) {
    if (step) step();
    line(QString());
    line(QStringLiteral("' SVM support vector ") + QString::number(i));
    for (int32_t j = 1; j <= m.FeatureCount; ++j)
      line(QStringLiteral("cSVM_sv(") + QString::number(i) + QStringLiteral(",") + QString::number(j) + QStringLiteral(") = ") +
           formatCodeNumber(m.SupportVectors[static_cast<size_t>(i - 1) * static_cast<size_t>(m.FeatureCount) + (j - 1)]));
  }
  line(QString());
  line(QStringLiteral("Dim nSupportVectors as Long"));
  line(QStringLiteral("Dim nInputs as Long"));
  line(QStringLiteral("Dim svmBias as Double"));
  line(QString());
  line(QStringLiteral("nSupportVectors = ") + nSV);
  line(QStringLiteral("nInputs = ") + d);
  line(QStringLiteral("svmBias = ") + formatCodeNumber(m.Bias));
  if (kernel == 1) {
    line(QStringLiteral("Dim KernelWidth as Double"));
    line(QStringLiteral("KernelWidth = ") + formatCodeNumber(m.KernelParameter));
  }
  if (kernel == 2) {
    line(QStringLiteral("Dim KernelDegree as Integer"));
    line(QStringLiteral("KernelDegree = ") + formatCodeNumber(m.KernelParameter));
  }
  line(QString());
  line(QStringLiteral("Dim i as Long"));
  line(QStringLiteral("Dim j as Long"));
  // Only the variables of the chosen kernel's loop are declared, in step with the branches further
  // down. A new variable in one of those branches needs its Dim here.
  if (kernel == 0) line(QStringLiteral("Dim d as Double"));
  if (kernel == 1) line(QStringLiteral("Dim k as Double"));
  if (kernel == 2)
    for (const char* name : {"dotii", "dotjj", "dotij", "svm_a", "svm_b", "svm_c"})
      line(QStringLiteral("Dim ") + QLatin1String(name) + QStringLiteral(" as Double"));
  line(QStringLiteral("Dim f as Double"));
  line(QString());
  line(QStringLiteral("f=0"));
  line(QStringLiteral("For i = 1 To nSupportVectors"));
  const QString t = kTab, tt = kTab + kTab;
  if (kernel == 0) {
    line(t + QStringLiteral("d = 0"));
    line(t + QStringLiteral("For j = 1 To nInputs"));
    line(tt + QStringLiteral("d = d +  nData(j) * cSVM_sv(i,j)"));
    line(t + QStringLiteral("Next j"));
    line(t + QStringLiteral("f = f + (d * cSVM_alpha(i))"));
  } else if (kernel == 1) {
    line(t + QStringLiteral("k = 0"));
    line(t + QStringLiteral("For j = 1 To nInputs"));
    line(tt + QStringLiteral("k = k +  (nData(j) - cSVM_sv(i,j)) ^ 2"));
    line(t + QStringLiteral("Next j"));
    line(t + QStringLiteral("f = f + (cSVM_alpha(i) * Math.Exp(-k*KernelWidth/nInputs))"));
  } else {
    line(t + QStringLiteral("dotii = 0"));
    line(t + QStringLiteral("dotjj = 0"));
    line(t + QStringLiteral("dotij = 0"));
    line(t + QStringLiteral("For j = 1 To nInputs"));
    line(tt + QStringLiteral("dotij = dotij +  (nData(j) * cSVM_sv(i,j))"));
    line(tt + QStringLiteral("dotii = dotii +  (nData(j) * nData(j))"));
    line(tt + QStringLiteral("dotjj = dotjj +  (cSVM_sv(i,j) * cSVM_sv(i,j))"));
    line(t + QStringLiteral("Next j"));
    line(t + QStringLiteral("svm_a = (dotij+nInputs) ^ KernelDegree"));
    line(t + QStringLiteral("svm_b = (dotii+nInputs) ^ KernelDegree"));
    line(t + QStringLiteral("svm_c = (dotjj+nInputs) ^ KernelDegree"));
    line(t + QStringLiteral("f = f + (cSVM_alpha(i) * svm_a / Math.Sqrt(svm_b*svm_c))"));
  }
  line(QStringLiteral("Next i"));
  line(QStringLiteral("f = f + svmBias"));
  return s;
}

QString GetSVMSASConversion(const QString& modelPath, const QString& cachePath, int32_t k, int32_t n,
                            const std::function<void()>& step, const std::function<void()>& start) {
  // The lambda holds references to k, n and step, which works because throughCache calls it, if at
  // all, before it returns. On a cache hit neither it nor step nor start runs.
  return throughCache(modelPath, cachePath, start, decodeMessage,
                      [&](const SvmModel& m) { return svmSasLines(m, k, n, step); });
}

QString GetSVMSASConversionText(const QString& modelPath, int32_t k, int32_t n, const std::function<void()>& step) {
  SvmModel m;
  QString failure;
  // The CR LF passed as lead makes a decoding message begin as the built lines do, so the caller
  // can append either one to existing text.
  if (!readModelForCode(modelPath, m, failure, decodeMessage, kCrLf)) return failure;
  extraValuesBox(m, modelPath);
  return svmSasLines(m, k, n, step);
}

QString GetSVMVBConversion(const QString& modelPath, const QString& cachePath, int32_t k, int32_t n,
                           const std::function<void()>& step, const std::function<void()>& start) {
  return throughCache(modelPath, cachePath, start, vbDecodeMessage,
                      [&](const SvmModel& m) { return svmVbLines(m, k, n, step); });
}

#include "workbench/svmtree/SvmCode.h"

#include "platform/MsgBox.h"
#include "platform/NumberFormat.h"

#include <QFile>
#include <QSaveFile>
#include <stdexcept>

namespace {
const QString kCrLf = QStringLiteral("\r\n");
const QString kTab = QStringLiteral("\t");

QString num(double value) { return formatCodeNumber(value); }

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
}  // namespace

QString svmSasLines(const SvmModel& m, int32_t k, int32_t n, const std::function<void()>& step) {
  QString s;
  auto line = [&s](const QString& text) { s += kCrLf + text; };
  const int kernel = static_cast<int>(m.KernelType);
  const int norm = static_cast<int>(m.NormalisationType);
  const QString d = num(m.FeatureCount), nSV = num(m.SupportVectorCount);
  const QString ks = QString::number(k), ns = QString::number(n);
  line(kTab + QStringLiteral("/*  SVM..."));
  if (kernel == 0) line(kTab + QStringLiteral("Linear Kernel"));
  if (kernel == 1) line(kTab + QStringLiteral("Gaussian Kernel"));
  if (kernel == 2) line(kTab + QStringLiteral("Polynomial Kernel - degree ") + num(m.KernelParameter));
  line(kTab + QStringLiteral("Bias = ") + num(m.Bias));
  line(kTab + QStringLiteral("Number of Support Vectors = ") + nSV);
  line(kTab + QStringLiteral("Number of Features = ") + d);
  const QString normTexts[] = {
      QStringLiteral("Normalization : NO"), QStringLiteral("Normalization : [min,max] -> [-1,+1]"),
      QStringLiteral("Normalization : [mean-") + ks + QStringLiteral("*stdev,mean+") + ks + QStringLiteral("stdev] -> [-1,+1]"),
      QStringLiteral("Normalization : [mean-") + ks + QStringLiteral("*stdev,mean+") + ks +
          QStringLiteral("stdev] -> [-1,+1] + saturation"),
      QStringLiteral("Normalization : [min,max] -> [0,(2^") + ns + QStringLiteral("-1)/2^") + ns + QStringLiteral("]")};
  line(kTab + normTexts[norm]);
  if (m.HasExtraValues)
    line(kTab + QStringLiteral("The code holds the first fold machine only; the workbench's outputs combine all folds."));
  line(kTab + QStringLiteral("*/"));
  line(kTab);
  line(kTab + QStringLiteral("/* SVM data normalisation */"));
  for (int32_t j = 1; j <= m.FeatureCount && norm > 0; ++j) {
    const QString v = QStringLiteral("var_") + QString::number(j);
    const QString scaled = QStringLiteral("(") + v + QStringLiteral(" * ") + num(m.Scale[j - 1]) + QStringLiteral(") + ") +
                           num(m.Offset[j - 1]);
    line(kTab + v + QStringLiteral(" =  ") + (norm == 3 ? QStringLiteral("tanh(") + scaled + QStringLiteral(")") : scaled) +
         QStringLiteral(" ;"));
  }
  line(kTab + QStringLiteral("array nData(") + d + QStringLiteral(") var_1-var_") + d + QStringLiteral(" ;"));
  line(kTab);
  line(kTab + QStringLiteral("/* SVM alphas */"));
  // SAS has no empty array: a constant machine declares one unused element.
  const QString declared = m.SupportVectorCount > 0 ? nSV : QStringLiteral("1");
  line(kTab + QStringLiteral("array cSVM_alpha(") + declared + QStringLiteral(") ;"));
  for (int32_t i = 1; i <= m.SupportVectorCount; ++i) {
    if (step) step();
    line(kTab + QStringLiteral("cSVM_alpha(") + QString::number(i) + QStringLiteral(") = ") + num(m.Alpha[i - 1]) +
         QStringLiteral(" ;"));
  }
  line(kTab);
  line(kTab + QStringLiteral("/* Support Vectors */"));
  line(kTab + QStringLiteral("array cSVM_sv(") + declared + QStringLiteral(",") + d + QStringLiteral(") ;"));
  for (int32_t i = 1; i <= m.SupportVectorCount; ++i) {
    if (step) step();
    line(kTab);
    line(kTab + QStringLiteral("/* SVM support vectors ") + QString::number(i) + QStringLiteral(" */"));
    for (int32_t j = 1; j <= m.FeatureCount; ++j)
      line(kTab + QStringLiteral("cSVM_sv(") + QString::number(i) + QStringLiteral(",") + QString::number(j) +
           QStringLiteral(") = ") +
           num(m.SupportVectors[static_cast<size_t>(i - 1) * static_cast<size_t>(m.FeatureCount) + (j - 1)]) +
           QStringLiteral(" ;"));
  }
  line(kTab);
  line(kTab + QStringLiteral("nSupportVectors = ") + nSV + QStringLiteral(" ;"));
  line(kTab + QStringLiteral("nInputs = ") + d + QStringLiteral(" ;"));
  line(kTab + QStringLiteral("svmBias = ") + num(m.Bias) + QStringLiteral(" ;"));
  if (kernel == 1) line(kTab + QStringLiteral("KernelWidth = ") + num(m.KernelParameter) + QStringLiteral(" ;"));
  if (kernel == 2) line(kTab + QStringLiteral("KernelDegree = ") + num(m.KernelParameter) + QStringLiteral(" ;"));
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
    line(tt + QStringLiteral("k = 0 ;"));
    line(tt + QStringLiteral("Do j = 1 To nInputs  ;"));
    line(ttt + QStringLiteral("k = k +  (nData(j) - cSVM_sv(i,j))**2 ;"));
    line(tt + QStringLiteral("End ;"));
    line(tt + QStringLiteral("f = f + (cSVM_alpha(i) * Exp(-k*KernelWidth/nInputs)) ;"));
  } else {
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

QString GetSVMSASConversion(const QString& modelPath, const QString& cachePath, int32_t k, int32_t n,
                            const std::function<void()>& step) {
  std::vector<double> numbers;
  QString message;
  if (!ReadSVMModelFile(modelPath, numbers, message)) {
    MsgBox(message, vbCritical);
    return kTab + message;
  }
  QFile cache(cachePath);
  if (!cache.open(QIODevice::ReadOnly)) throw std::runtime_error(("cannot read the code cache " + cachePath).toStdString());
  const QByteArray cached = cache.readAll();
  cache.close();
  const QString first = QString::fromLatin1(cached).section(QLatin1Char('\n'), 0, 0).trimmed().toLower();
  if (first != QLatin1String("empty")) return QString::fromLatin1(cached);
  SvmModel m;
  const SvmDecodeOutcome outcome = DecodeSVMModel(numbers, m);
  if (outcome == SvmDecodeOutcome::TooShort)
    throw std::runtime_error(("the SVM model file ends early: " + modelPath).toStdString());
  if (outcome != SvmDecodeOutcome::Decoded) {
    MsgBox(decodeMessage(outcome, modelPath), vbCritical);
    return kTab + decodeMessage(outcome, modelPath);
  }
  if (m.HasExtraValues)
    MsgBox(QStringLiteral("Extra info in file: ") + modelPath +
               QStringLiteral("\nThe code holds only the first fold machine; the workbench's outputs combine all folds."),
           vbCritical);
  // Each line ended by CR LF, as the file keeps them.
  QString text = svmSasLines(m, k, n, step).mid(2) + kCrLf;
  QSaveFile out(cachePath);
  if (!out.open(QIODevice::WriteOnly) || out.write(text.toLatin1()) < 0 || !out.commit())
    throw std::runtime_error(("cannot write the code cache " + cachePath).toStdString());
  return text;
}

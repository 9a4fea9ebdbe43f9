/*
 * Turns a saved SVM file into decision values for a matrix of patterns. The text is first read
 * into a flat list of numbers, the list is then decoded strictly from front to back into a
 * machine, and the machine is passed to the engine with its parameters rearranged. Each stage
 * stops the next one when it fails, and the failure ends up as a message naming the cause. A
 * machine without support vectors is answered here without calling the engine.
 */
#include "workbench/svmtree/SvmModelFile.h"

#include "numeric/facade/SvmFacade.h"
#include "platform/MsgBox.h"

#include <QCoreApplication>
#include <QFile>
#include <QLocale>
#include <cmath>
#include <exception>

namespace {
// Reads the list once, front to back. It holds a reference, so the vector must outlive the cursor
// and stay unchanged meanwhile.
class Cursor {
 public:
  explicit Cursor(const std::vector<double>& numbers) : numbers_(numbers) {}
  bool next(double& value) {
    if (at_ >= numbers_.size()) return false;
    value = numbers_[at_++];
    return true;
  }
  bool skip() {
    double ignored = 0;
    return next(ignored);
  }
  bool more() const { return at_ < numbers_.size(); }
  size_t left() const { return numbers_.size() - at_; }

 private:
  const std::vector<double>& numbers_;
  size_t at_ = 0;
};

// Counts are stored as ordinary numbers, so the value is rounded first: 2.0000001 gives 2.
// Infinities, NaN and values outside least to 1e8 are refused before the cast, which would be
// undefined for a number beyond int32_t. On failure value keeps its old content.
bool count(Cursor& c, int32_t& value, int32_t least) {
  double raw = 0;
  if (!c.next(raw)) return false;
  const double whole = std::nearbyint(raw);
  if (!std::isfinite(whole) || whole < least || whole > 1e8) return false;
  value = static_cast<int32_t>(whole);
  return true;
}
}  // namespace

bool ReadSVMModelFile(const QString& path, std::vector<double>& numbers, QString& message) {
  numbers.clear();
  if (path.isEmpty() || !QFile::exists(path)) {
    message = QStringLiteral("/* can't find critical file, ") + path + QStringLiteral(" */");
    return false;
  }
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    message = QStringLiteral("/* can't find critical file, ") + path + QStringLiteral(" */");
    return false;
  }
  const QLocale c = QLocale::c();
  while (!file.atEnd()) {
    // Trimming removes the line end, CR included. Only a blank separates numbers, so a tab between
    // two of them leaves one piece that does not convert.
    const QString line = QString::fromLatin1(file.readLine()).trimmed();
    for (const QString& piece : line.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
      const QString number = piece.trimmed();
      if (number.isEmpty()) continue;
      bool ok = false;
      const double value = c.toDouble(number, &ok);
      if (!ok) {
        numbers.clear();
        message = QStringLiteral("/* invalid data in file, ") + path + QStringLiteral(" */");
        return false;
      }
      numbers.push_back(value);
    }
  }
  // An empty file succeeds with an empty list; it is the decoder that reports it as too short.
  return true;
}

SvmDecodeOutcome DecodeSVMModel(const std::vector<double>& numbers, SvmModel& m) {
  // Starting from a fresh machine keeps a reused one from carrying over old vectors. After a
  // failure m holds whatever was decoded up to that point.
  m = SvmModel();
  Cursor c(numbers);
  if (!c.next(m.KernelType) || !c.skip()) return SvmDecodeOutcome::TooShort;
  // Only these two kernels store a parameter, so the bias is the third number for the linear
  // kernel and the fourth for the others.
  if (m.KernelType == 1 || m.KernelType == 2) {
    if (!c.next(m.KernelParameter)) return SvmDecodeOutcome::TooShort;
  } else if (m.KernelType != 0) {
    return SvmDecodeOutcome::WrongKernelType;
  }
  if (!c.next(m.Bias)) return SvmDecodeOutcome::TooShort;
  // The engine writes a constant machine (no support vector) too: it decodes as f = b.
  if (!count(c, m.SupportVectorCount, 0)) return SvmDecodeOutcome::TooShort;
  // A count is believed only as far as the file holds its numbers, so a damaged header
  // cannot ask for gigabytes before the shortfall is seen.
  if (2 * static_cast<size_t>(m.SupportVectorCount) > c.left()) return SvmDecodeOutcome::TooShort;
  m.Alpha.resize(static_cast<size_t>(m.SupportVectorCount));
  for (double& alpha : m.Alpha)
    if (!c.skip() || !c.next(alpha)) return SvmDecodeOutcome::TooShort;
  if (!count(c, m.FeatureCount, 1)) return SvmDecodeOutcome::TooShort;
  if (static_cast<size_t>(m.SupportVectorCount) * static_cast<size_t>(m.FeatureCount) > c.left())
    return SvmDecodeOutcome::TooShort;
  m.SupportVectors.resize(static_cast<size_t>(m.SupportVectorCount) * static_cast<size_t>(m.FeatureCount));
  for (double& v : m.SupportVectors)
    if (!c.next(v)) return SvmDecodeOutcome::TooShort;
  if (!c.next(m.NormalisationType)) return SvmDecodeOutcome::TooShort;
  const double t = m.NormalisationType;
  if (t != 0 && t != 1 && t != 2 && t != 3 && t != 4) return SvmDecodeOutcome::WrongNormalisationType;
  // Scale and offset alternate in the file, feature by feature, after one value that is passed
  // over.
  if (t > 0) {
    if (!c.skip()) return SvmDecodeOutcome::TooShort;
    m.Scale.resize(static_cast<size_t>(m.FeatureCount));
    m.Offset.resize(static_cast<size_t>(m.FeatureCount));
    for (int32_t j = 0; j < m.FeatureCount; ++j)
      if (!c.next(m.Scale[static_cast<size_t>(j)]) || !c.next(m.Offset[static_cast<size_t>(j)]))
        return SvmDecodeOutcome::TooShort;
  }
  m.HasExtraValues = c.more();
  return SvmDecodeOutcome::Decoded;
}

bool scoreSvmPatterns(const QString& path, std::span<const double> patterns, int32_t n, int32_t d,
                      std::vector<double>& outputs, QString& message) {
  std::vector<double> numbers;
  if (!ReadSVMModelFile(path, numbers, message)) return false;
  SvmModel m;
  switch (DecodeSVMModel(numbers, m)) {
    case SvmDecodeOutcome::WrongKernelType:
      message = QStringLiteral("/* Error: Wrong kernel type in file; ") + path + QStringLiteral(" */");
      return false;
    case SvmDecodeOutcome::WrongNormalisationType:
      message = QStringLiteral("/* ERROR : Wrong normalization type in file; ") + path + QStringLiteral(" */");
      return false;
    case SvmDecodeOutcome::TooShort:
      message = QStringLiteral("/* the SVM model file ends early: ") + path + QStringLiteral(" */");
      return false;
    case SvmDecodeOutcome::Decoded:
      break;
  }
  if (m.HasExtraValues) {
    message = QStringLiteral("Extra info in file: ") + path;
    return false;
  }
  if (d != m.FeatureCount) {
    message = QStringLiteral("Data file does not have the same number of inputs as the model file");
    return false;
  }
  if (m.SupportVectorCount == 0) {
    outputs.assign(static_cast<size_t>(n), m.Bias);
    return true;
  }
  const int32_t kernel = static_cast<int32_t>(std::nearbyint(m.KernelType));
  // The engine takes two kernel numbers. Gaussian passes gamma and degree 0; the polynomial passes
  // the number of inputs and p, so d = 3 with p = 2 gives 3 and 2.
  const double kernelParameter = kernel == 1 ? m.KernelParameter : kernel == 2 ? static_cast<double>(d) : 0.0;
  const double degree = kernel == 2 ? m.KernelParameter : 0.0;
  std::vector<double> norm;
  if (m.NormalisationType > 0) {
    // Here the pairs are regrouped: with two features the order becomes scale 1, scale 2, offset
    // 1, offset 2.
    norm = m.Scale;
    norm.insert(norm.end(), m.Offset.begin(), m.Offset.end());
  } else {
    norm.assign(1, 0.0);
  }
  try {
    // Pending window events are handled before the scoring call, so other handlers may run at this
    // point.
    QCoreApplication::processEvents();
    // The result is assigned only when the engine returns, so outputs keeps its former content on
    // every path that returns false.
    outputs = korsvm_facade::fSCM_ScoreUp(patterns, n, d, m.SupportVectors, norm, m.Alpha, kernelParameter, degree,
                                          m.Bias, static_cast<int32_t>(std::nearbyint(m.NormalisationType)),
                                          m.SupportVectorCount, kernel);
  } catch (const std::exception& e) {
    message = QString::fromUtf8(e.what());
    return false;
  }
  return true;
}

bool ScoreWithSVMModel(const QString& path, std::span<const double> patterns, int32_t n, int32_t d,
                       std::vector<double>& outputs) {
  QString message;
  if (scoreSvmPatterns(path, patterns, n, d, outputs, message)) return true;
  MsgBox(message, vbCritical);
  return false;
}

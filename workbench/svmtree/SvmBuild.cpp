#include "workbench/svmtree/SvmBuild.h"

#include "numeric/facade/LogisticFacade.h"
#include "numeric/facade/SetsFacade.h"
#include "platform/SaveFile.h"
#include "workbench/svmtree/SvmOptions.h"

#include <QDateTime>
#include <QDir>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QCoreApplication>
#include <algorithm>
#include <cmath>
#include <exception>
#include <new>

namespace kf = korlog_facade;

namespace {
bool oneClass(const std::vector<double>& targets) {
  return !targets.empty() && std::all_of(targets.begin(), targets.end(), [&](double t) { return t == targets[0]; });
}

QString fitFailure(int32_t status) {
  switch (status) {
    case 1: return QStringLiteral("there was not enough memory for the fit");
    case 2: return QStringLiteral("a training target is neither 0 nor 1");
    case 6: return QStringLiteral("the decision values do not spread");
    default: return QStringLiteral("the fit was refused (status %1)").arg(status);
  }
}

bool writeEmpty(const QString& path) {
  return saveWholeFile(path, QByteArrayLiteral("Empty"));
}
}  // namespace

int32_t svmTrainCount(int32_t patternCount, int32_t trainingPercent) {
  if (trainingPercent >= 100) return patternCount;
  return static_cast<int32_t>(std::nearbyint(static_cast<double>(trainingPercent) * patternCount / 100.0));
}

SvmSplitOutcome splitSvmSets(const QString& percentText, std::span<const double> inputs,
                             std::span<const double> targets, int32_t patternCount, int32_t featureCount,
                             double falseCode, double trueCode, SvmSets& s) {
  double percent = 0;
  if (!parseTypedNumber(percentText, percent) || percent < 0 || percent > 99) return SvmSplitOutcome::BadPercent;
  const int32_t n = patternCount, f = featureCount;
  s = SvmSets();
  s.validationPercent = static_cast<int32_t>(std::nearbyint(percent));
  s.trainingPercent = 100 - s.validationPercent;
  s.featureCount = f;
  s.hasValidation = s.trainingPercent != 100;
  s.trainCount = svmTrainCount(n, s.trainingPercent);
  s.validCount = s.hasValidation ? n - s.trainCount : 0;
  if (s.hasValidation) {
    kf::SetAllocation allocation =
        kf::fAllocateSets(targets.first(static_cast<size_t>(n)), s.trainCount, s.validCount, falseCode, trueCode, 1, 2);
    if (allocation.status != 0) return SvmSplitOutcome::AllocationProblem;
    s.allocation = std::move(allocation.setCodes);
    kf::SplitSets split = kf::fSplitSets(s.allocation, inputs, targets, s.trainCount, s.validCount, f, 1);
    s.trainInputs = std::move(split.patternsA);
    s.validInputs = std::move(split.patternsB);
    s.trainTargets = std::move(split.targetsA);
    s.validTargets = std::move(split.targetsB);
  } else {
    s.trainInputs.assign(inputs.begin(), inputs.begin() + static_cast<size_t>(n) * f);
    s.trainTargets.assign(targets.begin(), targets.begin() + n);
    s.validInputs.assign(1, 0.0);
    s.validTargets.assign(1, 0.0);
  }
  // The engine needs both classes in each set; saying so here beats a bare engine refusal.
  if (oneClass(s.trainTargets)) return SvmSplitOutcome::OneClassTraining;
  if (s.hasValidation && oneClass(s.validTargets)) return SvmSplitOutcome::OneClassValidation;
  return SvmSplitOutcome::Ok;
}

QString svmSplitMessage(SvmSplitOutcome outcome) {
  switch (outcome) {
    case SvmSplitOutcome::Ok: return {};
    case SvmSplitOutcome::BadPercent: return QStringLiteral("Invalid validation percent percentage");
    case SvmSplitOutcome::AllocationProblem:
      return QStringLiteral("There is a problem allocating this data into train and validation set.");
    case SvmSplitOutcome::OneClassTraining:
      return QStringLiteral("The training set holds records of one class only: the SVM needs both classes.");
    case SvmSplitOutcome::OneClassValidation:
      return QStringLiteral(
          "The validation set holds records of one class only: choose another validation percent or "
          "sub-population.");
  }
  return {};
}

SvmCalibration calibrateSvmDecisions(std::span<const double> trainDecisions, std::span<const double> trainTargets,
                                     std::span<const double> validDecisions, KorProgress progress) {
  SvmCalibration c;
  try {
    const auto n = static_cast<int32_t>(trainDecisions.size());
    std::vector<int32_t> classes(trainDecisions.size());
    for (size_t i = 0; i < classes.size(); ++i) classes[i] = static_cast<int32_t>(std::nearbyint(trainTargets[i]));
    kf::BfgsFit fit = kf::fLOG_BFGS(true, trainDecisions, classes, {0.0, 0.0}, 1, n, 0.0, 100, progress);
    c.status = fit.status;
    // Iteration limit and the margin stops still leave their last coefficients.
    if (fit.status != 0 && fit.status != 3 && fit.status != 4 && fit.status != 5) {
      c.cause = fitFailure(fit.status);
      return c;
    }
    c.intercept = fit.coefficients.at(0);
    c.slope = fit.coefficients.at(1);
    c.trainProbabilities = std::move(fit.scores);
    if (!validDecisions.empty())
      c.validProbabilities = kf::fCalcLogisticBackProp(true, validDecisions, static_cast<int32_t>(validDecisions.size()),
                                                       1, std::vector<double>{c.intercept, c.slope});
    c.ok = true;
  } catch (const std::bad_alloc&) {
    c.cause = QStringLiteral("there was not enough memory for the fit");
  } catch (const std::exception& e) {
    c.cause = QString::fromUtf8(e.what());
  }
  return c;
}

QString svmRunsFolder() {
  return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/Korvalen/svm");
}

bool prepareSvmWorkFiles(const QString& base, const QString& previousFolder, SvmWorkFiles& files, QString& error) {
  if (!previousFolder.isEmpty() && QDir(previousFolder).exists()) QDir(previousFolder).removeRecursively();
  files = SvmWorkFiles();
  if (!QDir().mkpath(base)) {
    error = QStringLiteral("Cannot create the folder ") + base;
    return false;
  }
  QTemporaryDir run(base + QStringLiteral("/run-XXXXXX"));
  if (!run.isValid()) {
    error = QStringLiteral("Cannot create a work folder in ") + base;
    return false;
  }
  run.setAutoRemove(false);
  files.folder = run.path();
  const char* names[] = {"korvalen_svm.txt", "korvalen_svm.svm", "korvalen_svm.sas", "korvalen_svm.VB2005"};
  for (int i = 0; i < 4; ++i) files.paths[i] = files.folder + QLatin1Char('/') + QString::fromLatin1(names[i]);
  for (int i = 2; i < 4; ++i) {
    if (!writeEmpty(files.paths[i])) {
      error = QStringLiteral("Cannot write ") + files.paths[i];
      return false;
    }
  }
  return true;
}

void discardSvmModel(const SvmWorkFiles& files) {
  for (int i = 1; i < 4; ++i)
    if (!files.paths[i].isEmpty()) QFile::remove(files.paths[i]);
}

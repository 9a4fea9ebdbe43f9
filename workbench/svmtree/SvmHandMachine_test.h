#pragma once
// A hand-made linear SVM for the importance tests: f = x1 + 0.5 x2 + 7 x3 (the model file's
// weights), so x1 decides the class most, x2 less, and x3 is constant. 200 training and 100
// validation records, the inputs named Decides, Helps, Constant.
#include "workbench/setup/ClassifierState.h"
#include "workbench/setup/Workbench.h"
#include "workbench/svmtree/SvmWorkingSet.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <cmath>
#include <memory>
#include <vector>

namespace svm_hand_machine {

inline void fillRecords(std::vector<double>& x, std::vector<double>& y, int32_t n, int seed) {
  x.assign(static_cast<size_t>(n) * 3, 0.0);
  y.assign(static_cast<size_t>(n), 0.0);
  for (int32_t i = 0; i < n; ++i) {
    const double x1 = std::sin(i * 1.7 + seed) * 3, x2 = std::cos(i * 0.37 + seed) * 2;
    x[i] = x1;
    x[n + i] = x2;
    x[2 * n + i] = 1.25;
    y[i] = x1 + 0.5 * x2 + 0.3 * std::sin(i * 11.3) > 0 ? 1 : 0;
  }
}

// The machine written as modelPath and its records set on the state; false when the file
// cannot be written.
inline bool prepare(ClassifierState& state, const QString& modelPath,
                    const QByteArray& model = "0 0 0 1 1 1 3 1 0.5 7 0") {
  SvmWorkingSet& ws = svmWorkingSet(state);
  ws.SvmFileNames[1] = modelPath;
  QFile f(modelPath);
  if (!f.open(QIODevice::WriteOnly)) return false;
  f.write(model);
  f.close();
  auto a = std::make_shared<SvmArrays>();
  fillRecords(a->SvmTrainInputs, a->SvmTrainTargets, 200, 0);
  fillRecords(a->SvmValidInputs, a->SvmValidTargets, 100, 5);
  ws.Arrays = a;
  ws.SvmTrainCount = 200;
  ws.SvmValidCount = 100;
  ws.SvmFeatureCount = 3;
  ws.SvmHasValidation = true;
  Workbench& bench = workbench();
  bench.RecodeName.redim(1, 3);
  bench.RecodeName(1) = QStringLiteral("Decides");
  bench.RecodeName(2) = QStringLiteral("Helps");
  bench.RecodeName(3) = QStringLiteral("Constant");
  return true;
}

}  // namespace svm_hand_machine

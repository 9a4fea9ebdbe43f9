#include "shell/Stubs.h"

#include "data/DataSelection.h"
#include "data/PatternSet.h"
#include "platform/MsgBox.h"
#include "shell/AppState.h"
#include "shell/Initial.h"
#include "training/Network.h"
#include "training/TrainingSets.h"

#include <QFile>
#include <QFileInfo>

namespace {
Workbench bench;
}  // namespace

void FeatureNotBuiltYet(const QString& feature) {
  MsgBox(feature + QStringLiteral(" is not built yet."), vbInformation);
}

Workbench& workbench() { return bench; }

void StoreDistinctCounts(const Array1<int32_t>& counts) {
  const QStringList& names = dataSelection().InputNames;
  bench.SummaryDistinctCount.assign(static_cast<size_t>(names.size()), 0);
  for (int64_t i = counts.lbound(); i <= counts.ubound(); ++i) {
    const int64_t at = i - counts.lbound();
    if (at < static_cast<int64_t>(bench.SummaryDistinctCount.size())) bench.SummaryDistinctCount[static_cast<size_t>(at)] = counts(i);
  }
  bench.SummaryDistinctReady = true;
}

// The recode table built from the workbench window's input and categorical grids.
#include "data/DataSelection.h"
#include "data/PatternSet.h"
#include "numeric/facade/ColumnStatsFacade.h"
#include "platform/Grid.h"
#include "platform/MsgBox.h"
#include "summary/DataSummary.h"
#include "training/PublicFunctions.h"
#include "workbench/setup/RecodeTable.h"
#include "workbench/setup/Workbench.h"
#include "workbench/setup/formRarorOze.h"

#include <QCoreApplication>
#include <QGroupBox>
#include <QProgressBar>
#include <QRadioButton>
#include <QTabWidget>
#include <span>

namespace {
constexpr int kNameCol = 1, kCategoricalCol = 4, kDistinctCol = 5;

int wholeCell(const Grid* g, int col, int row) {
  bool ok = false;
  const int value = g->text(col, row).trimmed().toInt(&ok);
  return ok ? value : 0;
}

bool mediansReady(const DataSummary& s, int inputs) {
  return !s.MedianValues.empty() && s.MedianValues.lbound() == 1 && s.MedianValues.ubound() >= inputs;
}
}  // namespace

void formRarorOze::SetDefaultGridOrder() {
  optSort[2]->setChecked(true);
  SortInputGrids(2, true);
}

void formRarorOze::ReadFlagCoding() {
  FlagTrueValue = 1.0;
  FlagFalseValue = optCoding[1]->isChecked() ? -1.0 : 0.0;
}

void formRarorOze::ComputeDistinctSummary() {
  const PatternSet& p = patternSet();
  const int inputs = p.NumInputs;
  DataSummary& s = dataSummary();
  // A summary marked ready by the counts alone, without its medians, is made again.
  if ((workbench().SummaryDistinctReady && mediansReady(s, inputs)) || p.PatternCount > kDistinctRecordLimit) return;
  s.DistinctCounts.redim(1, inputs);
  s.ModeCounts.redim(1, inputs);
  s.ModeValues.redim(1, inputs);
  s.MedianValues.redim(1, inputs);
  if (p.PatternCount > 0 && inputs > 0) {
    const std::span<const double> data(p.InputData.values().data(), p.InputData.values().size());
    const korlog_facade::ColumnDistinct d = korlog_facade::FvarDistinct(data, p.PatternCount, inputs, -2);
    for (int i = 1; i <= inputs; ++i) {
      s.DistinctCounts(i) = d.distinctCounts.at(static_cast<size_t>(i - 1));
      s.ModeValues(i) = d.modes.at(static_cast<size_t>(i - 1));
      s.ModeCounts(i) = d.modeFrequencies.at(static_cast<size_t>(i - 1));
      s.MedianValues(i) = d.medians.at(static_cast<size_t>(i - 1));
    }
  }
  StoreDistinctCounts(s.DistinctCounts);
}

int32_t formRarorOze::BuildRecodeTable(bool dropLastCategory) {
  SetDefaultGridOrder();
  ReadFlagCoding();
  const int drop = dropLastCategory ? 1 : 0;
  const DataSelection& sel = dataSelection();
  const PatternSet& p = patternSet();
  Workbench& w = workbench();
  clearRecodeTable(w, p.NumInputs);
  frameProgress->setTitle(QStringLiteral("Thinking..."));
  frameProgress->show();
  ProgressBar1->setValue(ProgressBar1->minimum());
  repaint();
  QCoreApplication::processEvents();
  ComputeDistinctSummary();
  const DataSummary& summary = dataSummary();

  ProgressBar1->setMaximum(std::max(1, vaSpreadInclude->maxRows()));
  for (int i = 1; i <= vaSpreadInclude->maxRows(); ++i) {
    ProgressBar1->setValue(i);
    if (vaSpreadInclude->isGridRowHidden(i)) continue;
    const QString field = vaSpreadInclude->text(kNameCol, i);
    const int categorical = wholeCell(vaSpreadCategorical, kCategoricalCol, i);
    const int distinct = wholeCell(vaSpreadCategorical, kDistinctCol, i);
    const int k = static_cast<int>(sel.InputNames.indexOf(field)) + 1;
    if (k < 1) continue;
    auto missingFlag = [&] { addRecodeRow(w, field + QStringLiteral("_Missing"), field, kMissingFlagValue, QString(), k, -1); };
    if (categorical == 0 && k <= p.MissingByInput.ubound() && !p.MissingByInput.empty() && p.MissingByInput(k) > 0)
      missingFlag();
    if (categorical == 0 || (categorical == 1 && distinct == 2)) {
      const QString median = mediansReady(summary, k) ? scaleup(summary.MedianValues(k), k) : QString();
      addRecodeRow(w, field, field, kContinuousValue, median, k, -1);
      continue;
    }
    w.InputHasMissing(k) = vbTrue;
    for (int v = 1; v <= distinct - drop; ++v) {
      const double value = w.NumericDistinctValues(v, k - 1);
      if (value == kMissingValue) {
        missingFlag();
        continue;
      }
      const QString text = scaleup(value, k);
      addRecodeRow(w, field + QLatin1Char('_') + text, field, text, QString(), k, -1);
    }
  }

  ProgressBar1->setMaximum(std::max(1, vaSpreadCategorical->maxRows()));
  for (int i = 1; i <= vaSpreadCategorical->maxRows(); ++i) {
    ProgressBar1->setValue(i);
    if (variableKind(vaSpreadCategorical, i) == QLatin1String("1")) continue;
    if (vaSpreadCategorical->isGridRowHidden(i)) continue;
    const QString field = vaSpreadCategorical->text(kNameCol, i);
    const int categorical = wholeCell(vaSpreadCategorical, kCategoricalCol, i);
    const int distinct = wholeCell(vaSpreadCategorical, kDistinctCol, i);
    const qsizetype m = sel.MarkerNames.indexOf(field);
    if (m < 0 || m > sel.LastMarkerIndex) continue;
    if (categorical != 1) {
      MsgBox(QStringLiteral("The field ") + field +
                 QStringLiteral(" is either defined as a text field in your database and contains all numeric values, "
                                "or is a numeric field and selected as a 'marker' and not an 'input'.") +
                 QStringLiteral("Please correct these issues to deal with this field correctly."),
             vbOKOnly);
      continue;
    }
    for (int v = 1; v <= distinct - drop; ++v) {
      const QString text = w.TextDistinctValues(v, m);
      addRecodeRow(w, field + QLatin1Char('_') + text, field, QLatin1Char('\'') + text + QLatin1Char('\''), QString(), -1,
                   static_cast<int32_t>(m));
    }
  }

  const int32_t rows = recodeRowCount(w);
  for (int32_t r = 1; r <= rows; ++r) {
    const QString& name = w.RecodeName(r);
    if (name != sel.OutputName && !sel.InputNames.contains(name)) w.RecodeName(r) = cleanRecodeName(name);
  }
  if (rows > 0) {
    frameProgress->hide();
  } else {
    SSTab1->setCurrentIndex(0);
    MsgBox(QStringLiteral("Please select some inputs !"), vbExclamation);
  }
  return rows;
}

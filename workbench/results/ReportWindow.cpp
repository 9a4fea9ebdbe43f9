// The results readers' window half: what reads the window's controls (the filter as drawn,
// the categorical ticks, the profile list) or writes into them (the model box, the charts),
// around the texts the engine halves work out from the record.
#include "workbench/results/ModelSummary.h"
#include "workbench/results/ReportContent.h"

#include "platform/LineBreak.h"
#include "platform/PictureBox.h"
#include "workbench/results/ResultsPage.h"
#include "workbench/results/RunReports.h"
#include "workbench/setup/GiniProgress.h"
#include "workbench/setup/SubPopFilterForm.h"
#include "workbench/setup/Workbench.h"
#include "workbench/setup/formRarorOze.h"
#include "workbench/setup/formRarorOzeControls.h"

#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QRadioButton>
#include <QTextEdit>
#include <exception>

void WriteModelDataSummary(QTextEdit* box, formRarorOze& w) {
  AppendRichText(box, QStringLiteral("Data Summary") + kCrLf + QString(34, QLatin1Char('-')), true, false, false);
  try {
    const SubPopFilterForm& form = w.subPopFilter();
    SummaryFilter filter;
    filter.UseSubPop = form.useSubPop();
    filter.IsValidation = controls(w).chkUseSubPopAsTest && controls(w).chkUseSubPopAsTest->isChecked();
    filter.Join = form.join();
    filter.Conditions = form.conditions();
    AppendRichText(box, modelDataSummaryText(w.state(), filter), false, false, false);
  } catch (const std::exception&) {
    // The heading stays alone, as the summary is appended only when complete.
  }
}

bool UpdateModelSummaryGinis(QTextEdit* box, const ClassifierState& state) {
  return box && UpdateModelSummaryGinis(box->document(), state);
}

QString getRowTableVal(formRarorOze& w, int32_t bin, int32_t statistic, int32_t position, const QString& name) {
  return getRowTableVal(w.state(), w.isMarkerCategorical(name),
                        [&w, &name](int category) { return w.getMarkerCategoryText(category, name); }, bin,
                        statistic, position);
}

QStringList reportSelectedVariables(formRarorOze& w) {
  QStringList names;
  for (int i = 0; i < controls(w).cmbProbDist->count(); ++i) names << controls(w).cmbProbDist->itemText(i);
  return names;
}

void copySummaryCharts(formRarorOze& w, const std::function<void(const QImage&)>& copy) {
  // The report button disables the window while the report is written, and a disabled radio
  // button ignores click(): each view is chosen and drawn as its click would.
  auto* gini = w.findChild<QRadioButton*>(QStringLiteral("optWhichROCPlot_0"));
  auto* lift = w.findChild<QRadioButton*>(QStringLiteral("optWhichROCPlot_1"));
  if (!gini || gini->isChecked()) {
    ReplotResultChart(w);
  } else {
    gini->setChecked(true);
    optWhichROCPlot_Click(w, 0);
  }
  copy(controls(w).picResults->image().copy());
  if (lift) {
    lift->setChecked(true);
    optWhichROCPlot_Click(w, 1);
  }
  copy(controls(w).picResults->image().copy());
  cmdReplotActPred_Click(w);
  copy(controls(w).picActPred->image().copy());
  // The Gini history goes into the report framed; the window keeps it without the frame.
  if (auto* ginis = w.findChild<PictureBox*>(QStringLiteral("picGinis"))) {
    const Array2<double>& steps = workbench().GiniProgress;
    if (!steps.empty() && PlotGiniProgress(*ginis, steps, true)) {
      const QImage framed = ginis->image().copy();
      PlotGiniProgress(*ginis, steps, false);
      copy(framed);
    } else {
      copy(ginis->image().copy());
    }
  }
}

#include "workbench/scorecard/ScorecardWindowHost.h"

#include "core/ProgramSettings.h"
#include "platform/Grid.h"
#include "platform/VbArray.h"
#include "training/PublicFunctions.h"
#include "data/DataSelection.h"
#include "workbench/codegen/ScorecardModel.h"
#include "workbench/codegen/TransformCode.h"
#include "workbench/results/ModelSummary.h"
#include "workbench/results/RunReports.h"
#include "workbench/scorecard/BinProfiles.h"
#include "workbench/scorecard/ScorecardResults.h"
#include "workbench/setup/WorkbenchParts.h"
#include "workbench/setup/formRarorOze.h"
#include "workbench/setup/formRarorOzeControls.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QTextCursor>
#include <QTextEdit>

namespace {
ManualSplineResponder& manualSplineResponder() {
  static ManualSplineResponder responder;
  return responder;
}
BinVariable binVariableOf(formRarorOze& w, const QString& name, bool scorecardVariable) {
  BinVariable v;
  v.varProbPrefix = w.Prefixes.VarProbPrefix;
  // Its bins were made on day numbers: SQL compares the field as one.
  v.isDate = IsDateField(name);
  v.exactNumbers = !scorecardVariable;  // the model's own score
  if (!scorecardVariable || !isInputCategorical(w, name)) return v;
  if (dataSelection().MarkerNames.contains(name)) {
    v.kind = BinVariableKind::MarkerCategory;
    v.categoryText = [&w, name](int category) { return w.getMarkerCategoryText(category, name); };
  } else {
    v.kind = BinVariableKind::NumericCategory;
  }
  return v;
}
}  // namespace

QString TransformCodeWriter::GenerateMIVprobsSAScode(int16_t, const Array1<VbBool>&, const Array1<QString>& names,
                                                     const QString& name, const BinProfile& profile,
                                                     bool scorecardVariable, double prior, int16_t linearity) {
  int16_t scale = linearity;
  return ::GenerateMIVprobsSAScode(names, name, profile.ProfileX, profile.ProfileProb, scorecardVariable, prior, scale,
                                   binVariableOf(w_, name, scorecardVariable));
}

QString TransformCodeWriter::generateMIVprobsSQLcode(int32_t sqlKind, bool access, int16_t, const Array1<VbBool>&,
                                                     const Array1<QString>& names, const QString& name,
                                                     const BinProfile& profile, bool scorecardVariable, double prior,
                                                     int16_t linearity) {
  int16_t scale = linearity;
  return ::generateMIVprobsSQLcode(sqlKind, access, names, name, profile.ProfileX, profile.ProfileProb,
                                   scorecardVariable, prior, scale, binVariableOf(w_, name, scorecardVariable));
}

void setManualSplineResponder(ManualSplineResponder responder) { manualSplineResponder() = std::move(responder); }

ScorecardWindowHost::ScorecardWindowHost(formRarorOze& window)
    : w_(window), code_(window), fitCounter_(window.buildProgress(), CounterStop::Never) {
  if (controls(w_).vaSpreadMaxLogIter) w_.ScorecardDepthText = controls(w_).vaSpreadMaxLogIter->text(1, 1);
}

BinningWindow& ScorecardWindowHost::binning() { return w_; }

CalibrationFields ScorecardWindowHost::calibrationFields() {
  return {controls(w_).cmbGoodFlag->currentText(), controls(w_).txtGoodFraction->text(), controls(w_).txtBADFraction->text(),
          controls(w_).txtKorX->text(),            controls(w_).TxtKorY->text(),         controls(w_).TxtKorZ->text()};
}

int ScorecardWindowHost::checkedLinearityOption() {
  for (int i = 0; i < 3; ++i)
    if (controls(w_).optLinearIn[i] && controls(w_).optLinearIn[i]->isChecked()) return i;
  return -1;
}

bool ScorecardWindowHost::isAutoBuildTicked() { return controls(w_).chkAddAll->checkState() != Qt::Unchecked; }
int ScorecardWindowHost::interactiveBuilderValue() { return controls(w_).chkManualPSpline->checkState() == Qt::Checked ? 1 : 0; }
QString ScorecardWindowHost::giniGainText() { return controls(w_).txtginidecrease1->text(); }
void ScorecardWindowHost::setGiniGainText(const QString& text) { controls(w_).txtginidecrease1->setText(text); }
bool ScorecardWindowHost::isAnyMarkerCategorical() { return w_.isAnyMarkerCategorical(); }
bool ScorecardWindowHost::BuildRecodedData() { return w_.RecodeTextFields(); }

void ScorecardWindowHost::showManualSpline() {
  if (const ManualSplineResponder& responder = manualSplineResponder()) {
    applyManualSplineOutcome(responder());
    return;
  }
  showManualSplineDialog(&w_);
}

QString ScorecardWindowHost::ModelOutputPrefix() { return w_.Prefixes.ModelPrefix; }
void ScorecardWindowHost::clearModelText() { controls(w_).txtModel->clear(); }
void ScorecardWindowHost::AppendRichText(const QString& text, bool bold, bool italic, bool underline) {
  ::AppendRichText(controls(w_).txtModel, text, bold, italic, underline);
}
void ScorecardWindowHost::WriteModelDataSummary() { ::WriteModelDataSummary(controls(w_).txtModel, w_); }
Array2<int32_t>& ScorecardWindowHost::testSubPopFlags() { return w_.SubPopTestFlags; }
bool ScorecardWindowHost::testShareOn() { return w_.RandomTestShareOn; }
bool ScorecardWindowHost::subPopIsTestSet() { return w_.SubPopIsTestSet; }
QString& ScorecardWindowHost::fitStatusText() { return w_.FitStatusText; }
QString& ScorecardWindowHost::shownProfileVar() { return w_.ShownProfileVar; }
Array1<double>& ScorecardWindowHost::logisticCoefficients() { return w_.Coefficients; }
Array1<int32_t>& ScorecardWindowHost::autoBinCounts() { return w_.AutoBinCounts; }
int16_t ScorecardWindowHost::buildDepthCell(int32_t defaultValue, int32_t minimum) {
  const int16_t depth = GridIntegerValue(w_.ScorecardDepthText, defaultValue, minimum);
  controls(w_).vaSpreadMaxLogIter->setText(1, 1, QString::number(depth));  // the depth used, as the cell shows it
  return depth;
}
int16_t ScorecardWindowHost::importanceLoops() { return programSettings().ImportanceLoops; }
int32_t& ScorecardWindowHost::buildRuns() { return w_.ScorecardRuns[0]; }
int32_t& ScorecardWindowHost::runsSinceDrop() { return w_.ScorecardRuns[1]; }
void ScorecardWindowHost::appendProgressReport(const QString& text) { w_.buildProgress().report(text); }
KorProgress ScorecardWindowHost::fitProgress() { return fitCounter_.callback(); }
void ScorecardWindowHost::showScorecardResults(ScorecardWork& work, bool perfectFirst) {
  // The report's data summary was written before the model existed: it gets the model's Ginis now.
  w_.TrainGini = work.giniTrain;
  w_.ValidationGini = work.testOn ? work.giniTest : 0.0;
  UpdateModelSummaryGinis(controls(w_).txtModel, w_);
  ::showScorecardResults(w_, *this, work, perfectFirst);
}
void ScorecardWindowHost::StoreScorecardModel(double prior, const Array2<QString>& varCode,
                                              const Array1<QString>& modelName, const Array1<double>& fineTuneCoef,
                                              int16_t linearity, const Array1<QString>& scoreCode) {
  ::StoreScorecardModel(w_, prior, varCode, modelName, fineTuneCoef, linearity, scoreCode);
}
bool ScorecardWindowHost::chartsLogistic() { return !(controls(w_).optWhichProb[0] && controls(w_).optWhichProb[0]->isChecked()); }
void ScorecardWindowHost::writecode() { workbenchParts().writecode(w_, controls(w_).cmbCodeFormat->currentIndex()); }
void ScorecardWindowHost::setModelCaret(int position) {
  QTextCursor cursor = controls(w_).txtModel->textCursor();
  cursor.setPosition(std::min(position, static_cast<int>(controls(w_).txtModel->document()->characterCount()) - 1));
  controls(w_).txtModel->setTextCursor(cursor);
}

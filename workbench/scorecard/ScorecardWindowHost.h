#pragma once
// The scorecard builder's view of the classifier workbench window.
#include "numeric/facade/ProgressCounter.h"
#include "workbench/scorecard/ScorecardBuilder.h"

#include <functional>

class formRarorOze;

// The workbench's transform code writers behind the builder's code interface: a scorecard
// variable's profile in field units (categories one by one), the score's as it stands.
class TransformCodeWriter : public ScorecardCodeWriter {
 public:
  explicit TransformCodeWriter(formRarorOze& window) : w_(window) {}
  QString GenerateMIVprobsSAScode(int16_t mode, const Array1<VbBool>& hasMissing, const Array1<QString>& names,
                                  const QString& name, const BinProfile& profile, bool scorecardVariable, double prior,
                                  int16_t linearity) override;
  QString generateMIVprobsSQLcode(int32_t sqlKind, bool access, int16_t mode, const Array1<VbBool>& hasMissing,
                                  const Array1<QString>& names, const QString& name, const BinProfile& profile,
                                  bool scorecardVariable, double prior, int16_t linearity) override;

 private:
  formRarorOze& w_;
};

class ScorecardWindowHost : public ScorecardHost {
 public:
  explicit ScorecardWindowHost(formRarorOze& window);
  BinningWindow& binning() override;
  CalibrationFields calibrationFields() override;
  int checkedLinearityOption() override;
  bool isAutoBuildTicked() override;
  int interactiveBuilderValue() override;
  QString giniGainText() override;
  void setGiniGainText(const QString& text) override;
  bool isAnyMarkerCategorical() override;
  bool BuildRecodedData() override;
  void showManualSpline() override;
  QString ModelOutputPrefix() override;
  void clearModelText() override;
  void AppendRichText(const QString& text, bool bold, bool italic, bool underline) override;
  void WriteModelDataSummary() override;
  ScorecardCodeWriter& codeWriter() override { return code_; }
  Array2<int32_t>& testSubPopFlags() override;
  bool testShareOn() override;
  bool subPopIsTestSet() override;
  QString& fitStatusText() override;
  QString& shownProfileVar() override;
  Array1<double>& logisticCoefficients() override;
  Array1<int32_t>& autoBinCounts() override;
  int16_t buildDepthCell(int32_t defaultValue, int32_t minimum) override;
  int16_t importanceLoops() override;
  int32_t& buildRuns() override;
  int32_t& runsSinceDrop() override;
  void appendProgressReport(const QString& text) override;
  KorProgress fitProgress() override;
  void showScorecardResults(ScorecardWork& work, bool perfectFirst) override;
  void StoreScorecardModel(double prior, const Array2<QString>& varCode, const Array1<QString>& modelName,
                           const Array1<double>& fineTuneCoef, int16_t linearity,
                           const Array1<QString>& scoreCode) override;
  void writecode() override;
  void setModelCaret(int position) override;
  bool chartsLogistic() override;

 private:
  formRarorOze& w_;
  TransformCodeWriter code_;
  ProgressCounter fitCounter_;  // the logistic fits' counters, while the host builds
};

// Tests script the interactive variable dialog's outcomes here; empty: the window shows the
// dialog itself (formManualSpline, which writes the record directly).
using ManualSplineResponder = std::function<ManualSplineOutcome()>;
void setManualSplineResponder(ManualSplineResponder responder);
// The modal dialog, implemented with the decision tree's window pieces.
void showManualSplineDialog(QWidget* parent);

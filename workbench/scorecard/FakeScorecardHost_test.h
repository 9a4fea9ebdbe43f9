/*
 * Lets the scorecard builder run without a real window. A test sets the public members, hands the
 * host to the builder and then reads the same members back. Several overrides return references,
 * so whatever the builder writes through them lands directly in the test's members and stays there
 * for a second run on the same host. Calls that would change the screen are only counted or
 * recorded.
 */
#pragma once
// A scripted workbench window for the scorecard builder's tests: calibration fields and
// options as plain members, the report recorded call by call, the dialog's outcome
// scripted, and the binning side from FakeBinningWindow.
#include "workbench/scorecard/FakeBinningWindow_test.h"
#include "workbench/codegen/ScorecardModel.h"
#include "workbench/scorecard/ScorecardBuilder.h"

#include <QString>
#include <functional>
#include <vector>

class FakeScorecardHost : public ScorecardHost {
 public:
  // One call to AppendRichText. Calls are not merged, so a test can check the style of each piece.
  struct Append {
    QString text;
    bool bold = false, italic = false, underline = false;
  };
  FakeBinningWindow window;
  CalibrationFields calibration{QStringLiteral("1"),   QStringLiteral("1"),  QStringLiteral("1"),
                                QStringLiteral("600"), QStringLiteral("60"), QStringLiteral("20")};
  int linearityOption = 1;
  bool autoBuild = false;
  int interactive = 0;
  QString giniGain = QStringLiteral("0.001");
  bool anyCategorical = false;
  bool recodeResult = true;
  int recodeCalls = 0;
  std::function<ManualSplineOutcome()> dialog;
  int dialogShown = 0;
  std::vector<Append> report;  // "<summary>" marks the data summary
  RecordingCodeWriter code;
  Array2<int32_t> testFlags;
  bool randomTestShare = false, subPopAsTest = false;
  // Both start with a text, so a test can tell a run that clears or replaces them from one that
  // leaves them alone.
  QString fitStatus = QStringLiteral("large weights"), shownProfile = QStringLiteral("Old");
  Array1<double> coefficients;
  Array1<int32_t> autoCounts;
  QString buildDepth = QStringLiteral("7");
  int16_t loops = 3;
  int32_t runs = 0, sinceDrop = 0;
  QString progressReport;

  BinningWindow& binning() override { return window; }
  CalibrationFields calibrationFields() override { return calibration; }
  int checkedLinearityOption() override { return linearityOption; }
  bool isAutoBuildTicked() override { return autoBuild; }
  int interactiveBuilderValue() override { return interactive; }
  QString giniGainText() override { return giniGain; }
  void setGiniGainText(const QString& text) override { giniGain = text; }
  bool isAnyMarkerCategorical() override { return anyCategorical; }
  bool BuildRecodedData() override {
    ++recodeCalls;
    return recodeResult;
  }
  void showManualSpline() override {
    ++dialogShown;
    // Calling an empty std::function would throw, so a test that scripts no dialog gets a default
    // outcome applied instead.
    applyManualSplineOutcome(dialog ? dialog() : ManualSplineOutcome{});
  }
  QString ModelOutputPrefix() override { return QStringLiteral("Model_"); }
  // Drops all that was recorded before, so the report holds only what was written since the last
  // clear. The progress report is kept apart and is not emptied here.
  void clearModelText() override { report.clear(); }
  void AppendRichText(const QString& text, bool bold, bool italic, bool underline) override {
    report.push_back({text, bold, italic, underline});
  }
  void WriteModelDataSummary() override { report.push_back({QStringLiteral("<summary>")}); }
  ScorecardCodeWriter& codeWriter() override { return code; }
  Array2<int32_t>& testSubPopFlags() override { return testFlags; }
  bool testShareOn() override { return randomTestShare; }
  bool subPopIsTestSet() override { return subPopAsTest; }
  QString& fitStatusText() override { return fitStatus; }
  QString& shownProfileVar() override { return shownProfile; }
  Array1<double>& logisticCoefficients() override { return coefficients; }
  Array1<int32_t>& autoBinCounts() override { return autoCounts; }
  int16_t buildDepthCell(int32_t defaultValue, int32_t minimum) override {
    bool ok = false;
    const int value = buildDepth.toInt(&ok);
    // The minimum is held against the typed value only. With a default of 5 and a minimum of 2,
    // "7" gives 7, while "1" and "abc" both give 5; the default itself is returned unchecked.
    return static_cast<int16_t>(ok && value >= minimum ? value : defaultValue);
  }
  int16_t importanceLoops() override { return loops; }
  int32_t& buildRuns() override { return runs; }
  int32_t& runsSinceDrop() override { return sinceDrop; }
  void appendProgressReport(const QString& text) override { progressReport += text; }

  // The end of the run.
  ScorecardModel stored;
  // A caret of -1 means that setModelCaret has not been called.
  int storeCalls = 0, codeWritten = 0, caret = -1;
  std::function<void()> onStore;  // a test may fail the store here
  void StoreScorecardModel(double prior, const Array2<QString>& varCode, const Array1<QString>& modelName,
                           const Array1<double>& fineTuneCoef, int16_t linearity,
                           const Array1<QString>& scoreCode) override {
    // Counted before the hook runs, so a store that throws there still counts as a call, while the
    // model stored earlier stays untouched.
    ++storeCalls;
    if (onStore) onStore();
    // Starts from an empty model, so fields not set below hold their defaults rather than values
    // from an earlier store.
    stored = ScorecardModel{};
    stored.Stored = true;
    stored.PopulationValue = prior;
    stored.SplineCode = varCode;
    stored.ScoreName = modelName;
    stored.TransformCoefficients = fineTuneCoef;
    stored.SplineScale = linearity;
    stored.ScoreSplineCode = scoreCode;
  }
  void writecode() override { ++codeWritten; }
  // What the results page was given.
  int resultsShown = 0;
  bool resultsPerfectFirst = false, resultsPerfectModel = false;
  Array1<double> resultsFinalProb, resultsScore, resultsCalibration;
  // Copies what it needs out of work, so the test can look at the results after the builder has
  // changed or released it.
  void showScorecardResults(ScorecardWork& work, bool perfectFirst) override {
    ++resultsShown;
    resultsPerfectFirst = perfectFirst;
    resultsPerfectModel = work.perfectModel;
    resultsFinalProb = work.finalProb;
    resultsScore = work.score;
    resultsCalibration = work.fineTuneCoef;
  }
  void setModelCaret(int position) override { caret = position; }

  // Joins the pieces in call order without their styles; the "<summary>" marker is part of the
  // text.
  QString reportText() const {
    QString all;
    for (const Append& a : report) all += a.text;
    return all;
  }
};

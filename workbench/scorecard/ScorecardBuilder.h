#pragma once
// The stepwise scorecard builder: a logistic scorecard on binned inputs, one input per
// step. One run starts with the options and checks, bins every input on a first run,
// chooses the first variable (automatically, in the interactive dialog, or replayed from
// KeepVarNames) and builds the one-variable model with the head of its report.
#include "platform/VbArray.h"
#include "workbench/scorecard/BinningWindow.h"
#include "numeric/Frame.h"
#include "workbench/scorecard/Calibration.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <exception>
#include <vector>

// The representation of a bin's value in the model and its code.
enum InputLinearity : int16_t { kLinearityProbability = 0, kLinearityLogOdds = 1, kLinearityOdds = 2 };

// The working state of one run, created empty at its start and dropped at its end.
struct ScorecardWork {
  int16_t linearity = kLinearityLogOdds;
  bool useRecoded = false;
  bool autoBuild = false;
  double minGiniGain = 0.0;
  bool interactive = false;
  bool testOn = false;
  int32_t nTrain = 0;
  int32_t nTrainPositives = 0;
  double prior = 0.0;
  int32_t nTest = 0;
  int32_t binsPerVariable = 0;
  int32_t chosenColumn = -1;
  int32_t nModelVars = 0;
  Array2<double> modelData;   // (record, model variable)
  Array2<double> trainData;   // (training row, model variable)
  Array2<QString> varCode;    // (code format 0..3, model variable)
  Array1<double> score, finalProb;
  double giniTrain = 0.0, giniTest = 0.0;
  QString addOrderText;
  Array1<int32_t> trainOut, testOut;
  Array1<QString> savedNames;
  Array3<double> savedUp, savedDown;
  QString modelName;
  QString errMsg;
  // Sized here for the later stages.
  Array1<double> trainScores, fineTuneScores, allScores;
  Array2<double> trainScoreColumn, scoreColumn;
  Array1<double> fineTuneCoef;
  Array1<VbBool> noGainVars, smallGainVars;
  double trialGini[2] = {0.0, 0.0};

  // The stepwise loop.
  int32_t stepBins = 0;
  int32_t binSlots = 0;
  int32_t nColumns = 0;
  int32_t stepsPlanned = 0;
  bool stopBuild = false;
  bool noNewVariable = false;
  bool userFinished = false;
  bool perfectModel = false;
  int32_t newColumn = 0;
  int32_t fallbackColumn = 0;
  int32_t buildDepth = 0;
  int32_t candidateCount = 0;  // K
  Array3<double> candStats;    // (candidate, statistic 1..4, bin 1..2 x binSlots)
  Array1<double> candMIV, candIV, candExplained;
  Array1<QString> candNames;
  Array1<int32_t> candColumns, rankedColumns;

  // Adding, refitting and calibrating.
  Array2<double> coefTrials;  // (1 warm start / 2 zero start / 3 before the pass, coefficient)
  int32_t trialStatus[2] = {0, 0};
  double giniFit = 0.0, prevGiniFit = 0.0;
  int32_t fitStatus = 0;
  double scoreOffset = 0.0;
  Array2<double> fineTuneInput;
  int32_t scoreBins = 0;
  int32_t scoreBinResult = 0;

  // The step tail, importance and removal.
  QString scoreCode[4];
  double prevGiniTrain = 0.0, prevGiniTest = 0.0;
  Array1<double> importanceTrain, importanceTest;
  Array1<int32_t> importanceRanks;
  QString importanceText;
  Array1<double> scrambledColumn;
  int32_t removedCount = 0;
  // The run itself asked for the next run (a removal rule, or a rebuild in the dialog).
  bool rebuildRequested = false;

  // The end of the run.
  bool perfectFirst = false;  // the first variable alone gave a training Gini of 1
  QString corrText;
  // What the current model has had since its last change; the store needs all three.
  bool modelRefit = false, modelCalibrated = false, scoreBinned = false;
};

// The per-variable transform code of a binned variable, by code format (0 SAS, 1 SQL for
// Access, 2 SQL Server, 3 MySQL).
class ScorecardCodeWriter {
 public:
  virtual ~ScorecardCodeWriter() = default;
  // "Silly mistake in checkcodeformat!" unless lower <= 0 and upper >= 3.
  virtual void CHECKCODEFORMAT(int64_t lower, int64_t upper);
  virtual QString GenerateMIVprobsSAScode(int16_t mode, const Array1<VbBool>& hasMissing,
                                          const Array1<QString>& names, const QString& name,
                                          const BinProfile& profile, bool scorecardVariable, double prior,
                                          int16_t linearity) = 0;
  virtual QString generateMIVprobsSQLcode(int32_t sqlKind, bool access, int16_t mode,
                                          const Array1<VbBool>& hasMissing, const Array1<QString>& names,
                                          const QString& name, const BinProfile& profile, bool scorecardVariable,
                                          double prior, int16_t linearity) = 0;
};

// Records each call and writes no code: the builder's tests read what was asked.
class RecordingCodeWriter : public ScorecardCodeWriter {
 public:
  struct Call {
    int32_t format = 0;  // 0 SAS, else the SQL kind
    bool access = false;
    QString name;
    double prior = 0.0;
    int16_t linearity = 0;
    bool scorecardVariable = false;
  };
  std::vector<Call> calls;
  QString GenerateMIVprobsSAScode(int16_t mode, const Array1<VbBool>& hasMissing, const Array1<QString>& names,
                                  const QString& name, const BinProfile& profile, bool scorecardVariable, double prior,
                                  int16_t linearity) override;
  QString generateMIVprobsSQLcode(int32_t sqlKind, bool access, int16_t mode, const Array1<VbBool>& hasMissing,
                                  const Array1<QString>& names, const QString& name, const BinProfile& profile,
                                  bool scorecardVariable, double prior, int16_t linearity) override;
};

// How the interactive variable dialog closes, and what it leaves in the Workbench record.
struct ManualSplineOutcome {
  enum Kind { Chosen, Finish, GiveUp, Rebuild, Closed };
  Kind kind = Closed;
  QString name;           // Chosen: the selected input
  bool lastChoice = false;  // Chosen: exactly one candidate outside the model remained
  QStringList keep;       // Rebuild: the variables kept in the model
};
// What the dialog does to the record when it loads (ManualSelection and ChosenVariable
// cleared) and when it closes with this outcome.
void applyManualSplineOutcome(const ManualSplineOutcome& outcome);

// What the builder needs of the workbench window.
class ScorecardHost {
 public:
  virtual ~ScorecardHost() = default;
  virtual BinningWindow& binning() = 0;
  virtual CalibrationFields calibrationFields() = 0;
  virtual int checkedLinearityOption() = 0;  // optLinearIn index, -1 when none is selected
  virtual bool isAutoBuildTicked() = 0;      // chkAddAll
  virtual int interactiveBuilderValue() = 0; // chkManualPSpline, 1 ticked
  virtual QString giniGainText() = 0;        // txtginidecrease1
  virtual void setGiniGainText(const QString& text) = 0;
  virtual bool isAnyMarkerCategorical() = 0;
  virtual bool BuildRecodedData() = 0;
  virtual void showManualSpline() = 0;       // modal
  virtual QString ModelOutputPrefix() = 0;
  virtual void clearModelText() = 0;         // txtModel
  virtual void AppendRichText(const QString& text, bool bold, bool italic, bool underline) = 0;
  virtual void WriteModelDataSummary() = 0;
  virtual ScorecardCodeWriter& codeWriter() = 0;
  // Window members.
  virtual Array2<int32_t>& testSubPopFlags() = 0;
  virtual bool testShareOn() = 0;
  virtual bool subPopIsTestSet() = 0;
  virtual QString& fitStatusText() = 0;
  virtual QString& shownProfileVar() = 0;
  virtual Array1<double>& logisticCoefficients() = 0;
  virtual Array1<int32_t>& autoBinCounts() = 0;
  // The stepwise loop's window side.
  virtual int16_t buildDepthCell(int32_t defaultValue, int32_t minimum) = 0;  // vaSpreadMaxLogIter
  virtual int16_t importanceLoops() = 0;
  virtual int32_t& buildRuns() = 0;
  virtual int32_t& runsSinceDrop() = 0;
  virtual void appendProgressReport(const QString& text) = 0;  // the build progress's report
  virtual KorProgress fitProgress() { return nullptr; }
  // The results page of a finished run: grids, charts and tabs. perfectFirst: the first
  // variable alone gave a perfect model.
  virtual void showScorecardResults(ScorecardWork& work, bool perfectFirst) {
    (void)work;
    (void)perfectFirst;
  }
  // The end of the run: the scorecard stored for the code writers (with the window's
  // calibration settings), its code in the format chosen in cmbCodeFormat, the report's caret.
  virtual void StoreScorecardModel(double prior, const Array2<QString>& varCode, const Array1<QString>& modelName,
                                   const Array1<double>& fineTuneCoef, int16_t linearity,
                                   const Array1<QString>& scoreCode) = 0;
  virtual void writecode() = 0;
  virtual void setModelCaret(int position) = 0;
  // optWhichProb: the charts show the calibrated logistic probability, not the splined score.
  virtual bool chartsLogistic() { return false; }
};

// Where the start of a run left it.
enum class ScorecardStart { Ended, KnownError, StepwiseLoop, PerfectModel };

// How one run of the builder ended.
enum class ScorecardRun {
  Ended,             // silently: a stop, a dialog answer, a binning result, a name not found
  KnownError,
  EarlyTermination,  // the score carried no information
  Rebuild,           // a removal rule or the dialog asked for a replay run
  Completed,         // the loop, importance and removal ran through (and, from SN_mivBuilder, the end)
  Error,             // a run-time error
};

// One run of the builder: the start, the stepwise loop, importance and removal, then the
// correlations, the stored scorecard and its code, the report and the results page. A
// run-time error ends it with "Error in sub SN_mivBuilder", its description and number (the
// "Unknown Error" text for an error of no known kind) and hides the progress panel. A
// replay run that ends without asking for another clears RebuildScorecard, so the
// dispatcher stops.
ScorecardRun SN_mivBuilder(ScorecardHost& host);
// The stepwise loop on the state the start left, then importance and the removal rules.
ScorecardRun runStepwiseLoop(ScorecardHost& host, ScorecardWork& work);

// A fit whose status says it failed (-1, 1, 2, or no spread in the data); 3 to 5 are warnings.
bool isFailedFitStatus(int32_t status);
// Which coefficients a pass keeps: 1 the warm-start fit, 2 the zero-start fit (also on a
// tie), 3 those before the pass when no fit that did not fail beats giniFit.
int chooseRefitRow(const double trialGini[2], const int32_t trialStatus[2], double giniFit);
// One row of the variable-addition table, CR LF first.
QString addOrderRow(bool fineTuning, bool testOn, int32_t n, double gini, double prevGini, double giniTest,
                    double prevGiniTest, const QString& name);
// The first removal rule tried after that many runs without a drop: 1, 2, or 0 for none.
int removalRulesFrom(int32_t runsSinceDrop);

// The fine-tuning pass's refit, calibration and score binning on the final model, without a
// row in the variable-addition table: Completed, or how the binning ended the run.
ScorecardRun fineTuneForStore(ScorecardHost& host, ScorecardWork& work);
// With the logistic probability charted, the model's Ginis (training and test) become those
// of finalProb, the probability the charts and the SQL code give; the variable-addition
// table gets them as a last row of their own ("L"), after the steps' splined Ginis.
void useChartedGinis(ScorecardHost& host, ScorecardWork& work);
QString logisticGiniRow(bool testOn, double giniTrain, double giniTest);
// The line above the Gini history saying which score its Ginis are of.
QString giniHistoryScoreText(bool logistic, bool testOn, double giniTrain, double giniTest);
// The end of a run that reached the store: the correlations (not after a perfect first
// variable), the stored scorecard and its code, the rest of the report, the results page.
ScorecardRun finishScorecardRun(ScorecardHost& host, ScorecardWork& work);
// The number of a run-time error, 0 when it is none the builder knows.
int32_t runtimeErrorNumber(const std::exception* e);

// The start of one run into work.
ScorecardStart startScorecardRun(ScorecardHost& host, ScorecardWork& work);

// 0, 1 or 2 for the selected option; log odds when none is selected.
int16_t getInputLinearity(int checkedOption);
// The minimum Gini gain of txtginidecrease1: a text that is no number, below 0 or above 5
// becomes "0.001".
double getMinGiniGain(ScorecardHost& host);
// Records flagged 1 in the column; positives those with a target above 0.
int32_t countSubPopRecords(const Array2<int32_t>& flags, int32_t column, int32_t& positives);
int32_t countTestSubPopRecords(const Array2<int32_t>& flags, int32_t column);
// The share of positives in the representation, kept finite at shares 0 and 1.
double scorecardPrior(int32_t positives, int32_t records, int16_t linearity);

// The report head's rule lines.
inline constexpr int kReportDashes = 42;

#pragma once
// The stepwise scorecard builder: a logistic scorecard on binned inputs, one input per
// step. One run starts with the options and checks, bins every input on a first run,
// chooses the first variable (automatically, in the interactive dialog, or replayed from
// KeepVarNames) and builds the one-variable model with the head of its report.
#include "platform/VbArray.h"
#include "workbench/scorecard/BinningWindow.h"
#include "workbench/scorecard/Calibration.h"

#include <QString>
#include <QStringList>
#include <cstdint>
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
  QString trialCode[4];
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

// Stands in for the code writers until they land: records each call and writes no code.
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
  virtual void hideProgressPanel() = 0;
  virtual ScorecardCodeWriter& codeWriter() = 0;
  // Window members.
  virtual Array2<int32_t>& testSubPopFlags() = 0;
  virtual bool testShareOn() = 0;
  virtual bool subPopIsTestSet() = 0;
  virtual QString& fitStatusText() = 0;
  virtual QString& shownProfileVar() = 0;
  virtual Array1<double>& logisticCoefficients() = 0;
  virtual Array1<int32_t>& autoBinCounts() = 0;
};

// Where the start of a run left it.
enum class ScorecardStart { Ended, KnownError, StepwiseLoop, PerfectModel };

// One run of the builder as far as it is built: the start, then a clean stop before the
// stepwise loop. Run-time errors end it with "Error in sub SN_mivBuilder" and the error.
// A replay run clears RebuildScorecard when it ends, so the dispatcher stops.
ScorecardStart SN_mivBuilder(ScorecardHost& host);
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

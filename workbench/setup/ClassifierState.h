#pragma once
// What the classifier workbench builds from and into: the variables, the build's matrix
// and options, the fitted model with its result sets, the code state and the trainers'
// records. No control: a build and its tests work on this alone.
#include "platform/VbArray.h"
#include "workbench/codegen/CodeFormats.h"
#include "workbench/results/ResultCharts.h"
#include "workbench/scorecard/BinningWindow.h"

#include <QColor>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <memory>
#include <vector>

struct BackpropState;
struct ScorecardModel;
struct SvmWorkingSet;

struct ClassifierState {
  ClassifierState();
  ~ClassifierState();
  ClassifierState(const ClassifierState&) = delete;
  ClassifierState& operator=(const ClassifierState&) = delete;

  // The variables of the input grids, from 1.
  Array1<QString> VarNames;
  Array1<QString> VarKinds;            // "1" input, "2" marker
  Array1<double> VarMissingPercent;
  // The grown tree (filled by the tree builder): one comma-separated list of node numbers
  // from the root per rule, and per node number a description that starts with the node's
  // variable name and ":" ("" for a node without a split variable).
  Array1<QString> TreeRules;
  Array1<QString> TreeNodeDescriptions;

  // What the builders and code writers read.
  QString ModelName;
  int32_t DistinctLimit = 30;
  int32_t BinLimit = 40;
  QDateTime BuildStartTime;
  QDateTime BuildEndTime;  // the elapsed-time panel stops here once the build has ended
  bool RecodeStale = false;
  int32_t ZoomLeftSteps = 0;
  int32_t ZoomRightSteps = 0;
  double FlagTrueValue = 1.0;
  double FlagFalseValue = 0.0;
  OutputPrefixes Prefixes;
  std::vector<QColor> ChartPalette;

  // Build state shared by the dispatcher, the recoder and the builders.
  Array2<double> BuildMatrix;          // (1..PatternTotal, 1..VariableCount), column-major
  Array1<double> BuildTargets;         // 1..PatternTotal
  int32_t PatternTotal = 0;
  int32_t VariableCount = 0;
  double TrueClassValue = 1.0;
  double FalseClassValue = 0.0;
  Array1<int32_t> SetAllocation;       // training / validation code per pattern
  bool SplitPending = false;
  int32_t IterationLimit = 0;          // the fits' iteration limit, read when a build starts
  Array1<double> Coefficients;         // from 0, the intercept first
  bool CodeBlockSwitches[3] = {false, false, false};
  // The code page (workbench/codegen/CodePage.cpp): the format last written, and an
  // ensemble's stored texts per format with its key field.
  int32_t CodeFormat = 0;
  QStringList EnsembleCode;
  bool EnsembleCodeReady = false;
  QString MergeKey;
  // The SQL Server form chosen for this window (asked once; choosing the format from the
  // list asks again), and the key of its efficient form.
  bool SqlServerFormAsked = false;
  bool SqlServerEfficient = false;
  QString SqlServerKey;
  QString RemovedVariablesText;
  // Build control: set by Go and the dispatcher, read by the trainers.
  bool BuildEnsemble = false;
  bool CalculateImportance = true;
  bool InteractiveBuild = false;     // automatic variable removal / interactive builder
  // Read at Go: the logistic fit's method (0 BFGS, 1 backpropagation, 2 least squares) and
  // the removal / interactive builder box, which the dispatcher makes InteractiveBuild.
  int32_t LogisticAlgorithm = 0;
  bool ManualRemovalChosen = false;
  int32_t RemovePerPass = 0;
  // Read at Go for the dispatcher and the ensemble, as the controls stood (they stay locked
  // while the build runs).
  int32_t BuildAlgorithm = 0;
  bool ValidationShareShown = false;  // the validation percent's frame: only then is it checked
  QString ValidationPercentText;      // txtTestPercent as typed
  int32_t RemovalPerPassOption = 1000;  // vaSpreadVarRemoval, read with automatic removal
  QString VariablePercentText;        // txtVariablePercent: a member's random removal
  int32_t EnsembleSize = 10;          // vaNumberEnsembleModels
  QString EnsembleTableName;          // txtEnsembleTableName, "Ensemble" when empty
  QString EnsembleMissingKey;         // the key typed when it is no field of the table
  int32_t EnsembleMember = 0;
  int32_t ValidationPercent = 0;
  int32_t TrainPercent = 100;
  QString RemovedDependentNames;     // removed by the least-squares fit
  QString RemovedDivergentNames;
  ResultSets ChartResults;           // the series of the latest build
  QStringList ChartSeriesNames;      // an ensemble's: what each series is (else empty)
  int32_t ScorecardRuns[2] = {0, 0};  // the scorecard builder's two run counters
  double TrainGini = 0.0;            // the scorecard builder's last Ginis, for the summary
  double ValidationGini = 0.0;
  // The sub-population filter's per-record flags (records x columns), for the libraries.
  Array2<int32_t> SubPopTrainFlags;
  Array2<int32_t> SubPopTestFlags;
  int32_t SubPopColumnCount = 0;
  int32_t SubPopColumn = 1;            // the column the filter writes
  bool RandomTestShareOn = false;      // records go into the validation part at random
  bool SubPopIsTestSet = false;        // the sub-population is the validation part
  // Options read from the controls when a build starts, never while it runs. The one cell
  // vaSpreadMaxLogIter means the fits' iteration limit (IterationLimit), the scorecard's
  // build depth or the tree's smallest node.
  QString TestPercentText;          // txtTestPercent as typed
  QString ScorecardDepthText;       // the depth as typed: its default is known only in the build
  int32_t TreeMinClassCount = 100;
  int32_t HiddenNeuronOption = 2;   // the network's hidden neurons (vaSpreadNumNeurons)
  double LearningRate = 0.07;       // txtLearningRate
  bool MinimiseRms = false;         // chkMinimiseRMS: stop early on the validation error
  ResultChartChoice ResultChart;    // the chart whose Gini and RMS error the model report gives

  // The selections file's text, as last written or read.
  QString SelectionsText;

  // The last binning run's bin tables and chart ranges, the shown bin profile, and the
  // automatic bin count per input.
  IVBinTables IVTable;
  BinProfile Profile;
  Array1<int32_t> AutoBinCounts;
  // The last logistic fit's status text, and the variable whose bin profile is shown.
  QString FitStatusText;
  QString ShownProfileVar;

  // The trainers' records, made on first use (backpropState(), svmWorkingSet(),
  // scorecardModel()).
  std::unique_ptr<BackpropState> Backprop;
  std::unique_ptr<SvmWorkingSet> Svm;
  std::unique_ptr<ScorecardModel> Scorecard;
};

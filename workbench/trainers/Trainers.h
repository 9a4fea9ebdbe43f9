#pragma once
// The Go button's build: the single run, the dispatcher with its paths per algorithm, and
// the builders it calls for the logistic regression and the neural network. The build
// works on the state record, its Progress and Messages, and asks the window through
// BuildHost only for what its controls and neighbours hold.
#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

class Messages;
class Progress;
struct ClassifierState;

// What only the window can do while a build runs: its grids' recode table, the
// sub-population count, the recoding, the builders behind workbenchParts(), and its frame
// and pages. The options are in the state record, read when Go was pressed.
class BuildHost {
 public:
  virtual ~BuildHost() = default;
  // The recode table from the input grids: the number of variables (below 1: nothing to build).
  virtual int32_t buildRecodeTable(bool dropLastCategory) = 0;
  // The sub-population's records counted; false when the build must end quietly.
  virtual bool countSubPop() = 0;
  // The records recoded into the state's build matrix and targets.
  virtual void recodeForBuild() = 0;
  // An ensemble member's random removal of a share of the variables.
  virtual bool removeRandomVariables(double share) = 0;
  // One pass of the backpropagation / BFGS trainer, its outcome shown; done False asks for
  // another pass.
  virtual void logisticPass(int16_t kind, int16_t method, bool& done) = 0;
  // One call of the least-squares fit, its outcome shown; done False asks for another call.
  virtual void logisticStandardPass(bool& done) = 0;
  // The builders of the other algorithms; a scorecard pass ends with its frame hidden.
  virtual void runSvm() = 0;
  virtual void runScorecardPass() = 0;
  virtual void hideScorecardFrame() = 0;
  virtual void rankVariables() = 0;
  virtual void buildDecisionTree() = 0;
  // The data-recoding window's build: the recoding code alone on the code page.
  virtual void showRecodingCode() = 0;
  // The busy pointer on, and off with the memory panel brought up to date.
  virtual void beginBusy() = 0;
  virtual void endBusy() = 0;
  // The window's title, for the box that says the build was abandoned.
  virtual QString title() = 0;
  // The frame of one build: the results hidden and the controls locked, then unlocked.
  virtual void beginSingleBuild() = 0;
  virtual void endSingleBuild() = 0;
  // An ensemble: its frame and report before the first member, a finished member's code in
  // one format (written by the code page, whose colouring steps the bar), the combination's
  // charts and pages once it is made, then its code.
  virtual void beginEnsemble() = 0;
  virtual QString memberCode(int format) = 0;
  virtual void showEnsemble() = 0;
  virtual void showEnsembleCode() = 0;
};

// The whole build of Go once its options are read: an ensemble or one build.
void RunBuild(ClassifierState& state, Progress& progress, Messages& messages, BuildHost& host);
// One build framed by the window's busy state; moreToCome is the ensemble's "go on" flag,
// cleared when the user stopped the build.
void RunSingleBuild(ClassifierState& state, Progress& progress, Messages& messages, BuildHost& host,
                    bool& moreToCome);
void DispatchBuild(ClassifierState& state, Progress& progress, Messages& messages, BuildHost& host,
                   bool& moreToCome);
// True when the validation percentage may be used (always while its frame is hidden).
bool CheckValidationPercent(const ClassifierState& state, Messages& messages);
// Variables a trainer pass removes: 0 without automatic removal.
int32_t GetRemovePerPass(const ClassifierState& state);
// The trainer loop of the dispatcher: the random removal of an ensemble member, then pass
// after pass until a pass answers done, with a progress line per further pass. False when
// the user stopped the build between two passes.
bool RunTrainerLoop(ClassifierState& state, Progress& progress, Messages& messages, BuildHost& host, int16_t kind,
                    bool readMethod);
// True when the build was stopped; the progress frame is then hidden.
bool BuildStopped(Progress& progress);

// How a trainer's call ended, and what the window then shows: Done (a model, or the
// reason there is none, on the model page), Again (variables were removed: call again),
// Refused or Failed (a message box says why; a failed fit may say it on the model page
// instead), Stopped (the user stopped the build).
struct TrainerOutcome {
  enum Kind { Done, Again, Refused, Stopped, Failed };
  Kind kind = Done;
  QString message;                   // the box's text; none when empty
  int messageStyle = 0;              // its buttons and icon
  std::optional<QString> modelText;  // the model page's text after the call; none: as it was
  bool fitted = false;               // a model to chart and write code for

  static TrainerOutcome refused(const QString& text, int style) { return {Refused, text, style, {}, false}; }
  static TrainerOutcome failed(const QString& text, int style) { return {Failed, text, style, {}, false}; }
};

// Logistic regression by iteratively reweighted least squares: one fit from the state's
// build matrix, options and removal lists. Again asks for another call.
TrainerOutcome SN_LogisticStandard(ClassifierState& state, Progress& progress, Messages& messages);
// The model text of a fit fault; flags are the fit's removal flags (from 1 in meaning,
// index 0 of the vector is variable 1).
QString LogisticFaultText(int32_t fault, int32_t variable, const std::vector<bool>& flags);

// One pass of the backpropagation / BFGS trainer on the state. kind: 1 logistic, 2 neural
// network; method: 0 BFGS, 1 backpropagation (0 for the network). Again asks for another
// pass; a pass of an ensemble member is Done with no model text (its scores are kept).
TrainerOutcome SN_LogisticBackprop(ClassifierState& state, Progress& progress, Messages& messages, int16_t kind,
                                   int16_t method);

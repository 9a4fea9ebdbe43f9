#pragma once
// The Go button's build: the single run, the dispatcher with its paths per algorithm, and
// the builders it calls for the logistic regression and the neural network. Every entry
// runs on the window's thread inside the click handler.
#include <QString>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

class Messages;
class Progress;
class formRarorOze;
struct ClassifierState;

// Build control.
void cmdGo_Click(formRarorOze& w);
// One build framed by the window's busy state; moreToCome is the ensemble's "go on" flag,
// cleared when the user stopped the build.
void RunSingleBuild(formRarorOze& w, bool& moreToCome);
void DispatchBuild(formRarorOze& w, bool& moreToCome);
// True when the validation percentage may be used (always while frameRandom is hidden).
bool CheckValidationPercent(formRarorOze& w);
// The data-recoding window's build: the recoding code alone on the "Model Code" page.
void ShowRecodingCode(formRarorOze& w);
// Variables a trainer pass removes: 0 without automatic removal.
int32_t GetRemovePerPass(formRarorOze& w);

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
// The same pass on the window (formRarorOzeBuild.cpp): its options read, its outcome shown.
// done False asks for another pass.
void SN_LogisticBackprop(formRarorOze& w, int16_t kind, int16_t method, bool& done);


// The trainer loop of the dispatcher: the random removal of an ensemble member, then pass
// after pass until a pass answers done, with a progress line per further pass. False when
// the user stopped the build between two passes.
using TrainerPass = std::function<void(formRarorOze&, int16_t kind, int16_t method, bool& done)>;
// Without a pass given, the window's backpropagation / BFGS pass.
bool RunTrainerLoop(formRarorOze& w, int16_t kind, bool readMethod, const TrainerPass& trainerPass = {});

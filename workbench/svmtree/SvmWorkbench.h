#pragma once
// The support vector machine run of the workbench window: split, options, work files, the
// engine job, calibration, results. The working set lives with the window; the arrays the
// engine writes are shared with the running job, so they outlive a window closed meanwhile.
#include "svm/korSVMTypes.h"
#include "workbench/svmtree/SvmBuild.h"
#include "workbench/svmtree/SvmOptions.h"
#include "workbench/svmtree/SvmWorkingSet.h"

#include <QString>
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

class Messages;
class Progress;
class QTextEdit;
class formRarorOze;
struct ClassifierState;

// What the run asks of the window it was started from: the controls it reads at Go, its
// progress frame and message box, and the result pages it fills after.
class SvmRunHost {
 public:
  virtual ~SvmRunHost() = default;
  // False once the window is gone (closed while the job ran): the run then touches nothing.
  virtual bool alive() const = 0;
  virtual ClassifierState& state() = 0;
  // The build's progress, and the job's: the same frame, but the job's stops once the
  // window is gone.
  virtual Progress& progress() = 0;
  virtual Progress& jobProgress() = 0;
  virtual Messages& messages() = 0;
  virtual QString testPercentText() = 0;
  virtual SvmPageState readOptionPage() = 0;
  virtual void writeBackOptionPage(const SvmPageState& page) = 0;
  // The bar and its box show one percentage of the whole job while it runs.
  virtual void setProgressShowsPercent(bool on) = 0;
  virtual void showResults() = 0;
};

// The whole run; the build dispatcher calls it with the recoded data filled.
void SN_svm(formRarorOze& w);
void SN_svm(SvmRunHost& host);

// The run's steps around the engine's (SvmBuild.h), in the order SN_svm runs them. The
// option page as read at Go becomes the engine's options; its cells come back corrected.
void GatherSvmOptions(ClassifierState& state, SvmPageState& page, int32_t& stepEstimate);
void RunSvmEngine(SvmRunHost& host, bool& ok);
// The calibrated outputs as the result sets: training, then validation when there is one;
// none without calibration (raw decision values are no probabilities).
void FillSvmChartResults(ClassifierState& state);
void ShowSvmResults(formRarorOze& w);

// The saved machine's SAS and Visual Basic statements from the window's files, with
// "Writing Code" on the progress frame meanwhile (see SvmCode.h).
QString GetSVMSASConversion(formRarorOze& w);
QString GetSVMSASConversionText(formRarorOze& w);
QString GetSVMVBConversion(formRarorOze& w);

// The text file with every line ended by CR LF, or "Can't find " and the path.
QString svmLogText(const QString& path);
// Appends svmLogText to the box.
void ShowSvmLog(QTextEdit* box, const QString& path);

// Where each run's work folder is made; tests point it at a folder of their own.
void setSvmRunsBase(const QString& folder);
